/*
 * Expands wildcard layer descriptions against a temporary folder tree and checks which files come
 * back and what is reported. A leading plus makes the search go down through sub-folders; without
 * it only the named folder is searched. Each test builds a Layout first, since it both creates the
 * files and points the global kernel::RootDirectory at its own root folder, then passes
 * descriptions through Expand. A refused search gives no path and one protocol line with the
 * reason, while an accepted one gives its paths and no line.
 */
#include "layers/ModelScriptPaths.h"

#include "kernel/PathHelpers.h"
#include "kernel/TStringElement.h"
#include "layers/TModelScript.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

struct Expansion
{
    Paths paths;
    std::vector<std::string> protocol;
};

/// Expands one layer against the data folder: the paths found and the protocol lines it reported.
Expansion Expand(const std::string& description, const std::string& dataFolder, const char* keyword = "FILE")
{
    // Stands before the layer is filled, so that what FillWildNames reports reaches this recorder.
    testsupport::ScopedRecordingMainTool recorder;
    auto layer = kernel::MakeElement<TLayerScript>();
    layer->SetName(keyword);
    layer->SetDescription(description);
    layer->FillWildNames(dataFolder);
    Expansion expansion;
    // Runs from the last element to the first, so the expected lists in the tests are in the
    // reverse of the layer's own order.
    for (int i = layer->ElementsCount() - 1; i >= 0; --i)
        if (auto* path = dynamic_cast<TPathElement*>(layer->Get(i)))
            expansion.paths.push_back(path->GetValue());
    // The protocol is read only after pumping, and while the recorder is still alive.
    recorder.Pump();
    expansion.protocol = recorder->Protocol();
    return expansion;
}

/**
 * A project folder with data below it and a neighbour outside it, both inside one temporary folder that plays
 * the program's root folder:  root/project/data/{a.txt, sub/b.txt}, root/shared/c.txt, root/../ (elsewhere).
 */
class Layout
{
public:
    // Uses m_temp while initialising m_previousRoot, so m_temp must stay declared before it.
    Layout() : m_previousRoot(std::exchange(kernel::RootDirectory, m_temp / "root"))
    {
        for (const char* folder : {"root/project/data/sub", "root/shared", "elsewhere"})
            fs::create_directories(m_temp / folder);
        for (const char* file :
             {"root/project/data/a.txt", "root/project/data/sub/b.txt", "root/shared/c.txt", "elsewhere/d.txt"})
            testsupport::WriteBytes(m_temp / file, "x");
    }
    ~Layout() { kernel::RootDirectory = m_previousRoot; }
    // A copy would put the global root back a second time, possibly while another Layout is in
    // use.
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    std::string operator/(const std::string& name) const { return m_temp / name; }
    // Ends with a slash, unlike the results of operator/, and expected paths are built by
    // appending straight to it.
    std::string Data() const { return m_temp / "root/project/data/"; }

private:
    testsupport::TempFolder m_temp;
    std::string m_previousRoot;
};

/** A tmpfs mounted on a folder for one test (root only); unmounted at the end. */
class TmpfsMount
{
public:
    explicit TmpfsMount(const std::string& folder) : m_folder(folder)
    {
        fs::create_directories(folder);
        // Without root rights the mount is not even tried; a mount that fails also leaves
        // m_mounted false, so the destructor unmounts nothing.
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~TmpfsMount()
    {
        // MNT_DETACH takes the mount out of the tree at once even if something still holds it
        // busy.
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

bool Mentions(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(ModelScriptPaths, RefusesSearchesOfTheWholeMachine)
{
    Layout layout;
    // Gives the search a way to the root that cannot be seen in the text of the description.
    fs::create_directory_symlink("/", layout / "root/project/data/to-root");
    struct Row
    {
        const char* name;
        std::string description;
        std::string dataFolder;
        const char* refusal;
    };
    // The parent of the root is the root itself, so surplus steps up do no harm and the depth of
    // the temporary folder need not be known.
    const std::string climbToRoot = "+../../../../../../../../../../../../../../*.zzz";
    // No file made here ends in .zzz, so for those rows the protocol line, not the empty result,
    // shows the refusal. From root/project/data three steps up reach the folder holding elsewhere,
    // where d.txt would match. The zero-byte text needs its length of 17, or the string would end
    // after "+sub/".
    const Row rows[] = {
        {"tree_from_the_root", "+/*.zzz", layout.Data(), "od kořene souborového systému"},
        {"tree_from_the_root_written_as_windows", "+C:\\*.zzz", layout.Data(), "od kořene souborového systému"},
        {"tree_climbing_to_the_root", climbToRoot, layout.Data(), "od kořene souborového systému"},
        {"tree_through_a_link_to_the_root", "+to-root/*.zzz", layout.Data(), "od kořene souborového systému"},
        {"tree_of_an_empty_data_folder", "+*.zzz", "", "od kořene souborového systému"},
        {"folder_of_an_empty_data_folder", "*.zzz", "", "od kořene souborového systému"},
        {"tree_in_proc", "+/proc/*.zzz", layout.Data(), "systémové složce /proc"},
        {"tree_in_sys", "+/sys/class/*.zzz", layout.Data(), "systémové složce /sys"},
        {"tree_outside_the_project", "+../../../elsewhere/*.txt", layout.Data(), "mimo složku dat projektu"},
        {"folder_outside_the_project", "../../../elsewhere/*.txt", layout.Data(), "mimo složku dat projektu"},
        {"tree_named_with_a_zero_byte", std::string("+sub/\0../../*.txt", 17), layout.Data(), "nulový bajt"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Expansion expansion = Expand(row.description, row.dataFolder);
        EXPECT_EQ(expansion.paths, Paths{});
        // Stops the test here when nothing was reported, before element 0 is read.
        ASSERT_EQ(expansion.protocol.size(), 1u);
        EXPECT_NE(expansion.protocol[0].find(row.refusal), std::string::npos) << expansion.protocol[0];
        EXPECT_NE(expansion.protocol[0].find("Vrstva FILE=" + row.description), std::string::npos);
    }
}

TEST(ModelScriptPaths, SearchesTheProjectTheRootAndFoldersNamedExplicitly)
{
    Layout layout;
    struct Row
    {
        const char* name;
        std::string description;
        Paths expected;
    };
    // The tree search gives resolved paths, while the single-folder search keeps the "../../" as
    // written: both shared rows find the same c.txt under different spellings. The elsewhere
    // folder, refused when reached by climbing from the data folder, is accepted when named by its
    // absolute path.
    const Row rows[] = {
        {"tree_of_the_data_folder",
         "+*.txt",
         {layout / "root/project/data/a.txt", layout / "root/project/data/sub/b.txt"}},
        {"sub_folder_climbing_back", "+sub/../sub/*.txt", {layout / "root/project/data/sub/b.txt"}},
        {"tree_under_the_program_root", "+../../shared/*.txt", {layout / "root/shared/c.txt"}},
        {"folder_under_the_program_root", "../../shared/*.txt", {layout.Data() + "../../shared/c.txt"}},
        {"tree_named_explicitly", "+" + (layout / "elsewhere") + "/*.txt", {layout / "elsewhere/d.txt"}},
        {"absolute_path_taken_as_written", "/*.zzz", {"/*.zzz"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Expansion expansion = Expand(row.description, layout.Data());
        EXPECT_EQ(expansion.paths, row.expected);
        EXPECT_EQ(expansion.protocol, std::vector<std::string>{});
    }
}

TEST(ModelScriptPaths, TreeSearchStaysOnItsFileSystem)
{
    Layout layout;
    const std::string mountPoint = layout / "root/project/data/sub/network";
    // Declared after layout, so it is unmounted before the temporary folder goes.
    const TmpfsMount mount(mountPoint);
    if (!mount.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // Written after mounting, so the file lies on the tmpfs; its name matches *.txt, and only the
    // change of file system keeps it out of the results.
    testsupport::WriteBytes(mountPoint + "/far.txt", "x");
    // The same tree is searched once relative to the data folder and once by absolute path, as
    // naming a folder explicitly does not lift the limit.
    for (const std::string& description : {std::string("+*.txt"), "+" + (layout / "root/project/data") + "/*.txt"})
    {
        SCOPED_TRACE(description);
        const Expansion expansion = Expand(description, layout.Data());
        EXPECT_EQ(expansion.paths, (Paths{layout / "root/project/data/a.txt", layout / "root/project/data/sub/b.txt"}));
        EXPECT_TRUE(Mentions(expansion.protocol, mountPoint + " leží na jiném souborovém systému"));
    }
    // Started on the other file system, the search keeps to that one.
    EXPECT_EQ(Expand("+sub/network/*.txt", layout.Data()).paths, Paths{mountPoint + "/far.txt"});
}
