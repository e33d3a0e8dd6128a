/*
 * Drives TRunProcess and THTMLHelp while no process really starts: ProcessScene records the
 * argument vectors, and the tests compare them with expected ones. Files written below the scene's
 * folder act as the root directory's content, which lets the tests see how a name in another
 * letter case or with backslashes is turned into the path on disk.
 */
#include "ScriptToolScene.h"

#include "kernel/PathHelpers.h"
#include "shell/scripttools/ProcessTools.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using scripttools_test::MakeElement;
using Vectors = std::vector<std::vector<std::string>>;

namespace {

/** A scene whose root directory is a fresh folder and whose processes are only recorded. */
class ProcessScene : public scripttools_test::RootFolderScene
{
public:
    testsupport::ScopedRecordingProcesses processes;
};

void Write(const std::string& path)
{
    // Writing a file does not create its folders, so they are made first.
    fs::create_directories(fs::path(path).parent_path());
    testsupport::WriteBytes(path, "x");
}

void RunTool(const std::string& fileName, const std::string& params)
{
    // Property 0 is the program and property 1 its params, the same way a script sets them by
    // number.
    auto tool = MakeElement<TRunProcess>();
    tool->SetPropertyNumber(0, fileName);
    tool->SetPropertyNumber(1, params);
    tool->DoIt();
}

} // namespace

TEST(TRunProcess, StartsTheProgramWithParamsAsOneArgumentWithoutWaiting)
{
    ProcessScene scene;
    Write(scene.folder / "Nastroje/Prevod.sh");
    // Quotes, the semicolon and the tilde must arrive in one argument as they are; a shell in
    // between would split them and run the second command.
    RunTool("gedit", "mapa \"lesy\"; rm -rf ~");
    RunTool("gedit", "");
    // Backslashes and lower case still lead to Nastroje/Prevod.sh under the root, while `gedit`,
    // which is no file there, is passed on as written.
    RunTool("nastroje\\prevod.sh", "a b");
    RunTool("/usr/bin/env", "x");
    EXPECT_EQ(scene.processes->Vectors(), (Vectors{{"gedit", "mapa \"lesy\"; rm -rf ~"},
                                                   {"gedit"},
                                                   {scene.folder / "Nastroje/Prevod.sh", "a b"},
                                                   {"/usr/bin/env", "x"}}));
    for (const auto& started : scene.processes->GetStarted())
        EXPECT_FALSE(started.awaited);
}

TEST(TRunProcess, OpensALoneParamsWithTheDesktopAndReportsNothing)
{
    ProcessScene scene;
    Write(scene.folder / "Zprava.PDF");
    // Without a program the params are what gets opened: a file found under the root by its full
    // path, a URL unchanged, and an empty text not at all.
    RunTool("", "zprava.pdf");
    RunTool("", "https://example.org/lesy?a=1;b=2");
    RunTool("", "");
    EXPECT_EQ(scene.processes->Vectors(),
              (Vectors{{"xdg-open", scene.folder / "Zprava.PDF"}, {"xdg-open", "https://example.org/lesy?a=1;b=2"}}));
    // From here on a start fails with this error, and the tool must still show no box.
    scene.processes->SetAnswer(std::make_error_code(std::errc::no_such_file_or_directory));
    RunTool("quorda-no-such-program", "x");
    EXPECT_TRUE(scene.Shown().empty());
}

TEST(THTMLHelp, OpensThePageBesideTheHelpFileAsADocument)
{
    ProcessScene scene;
    Write(scene.folder / "Ryx/tema.htm");
    Write(scene.folder / "Ryx/index.html");
    Write(scene.folder / "Bez/a.htm");
    const struct
    {
        // Help file and page are parted by `::`. The folder named like the help file holds the
        // pages; with no page given index.html is opened, or the folder itself when it has no
        // index.
        const char* reference;
        std::string opened; ///< empty: nothing opened
    } rows[] = {
        {"Ryx.chm::/tema.htm", scene.folder / "Ryx/tema.htm"},
        {"RYX.CHM::\\TEMA.HTM", scene.folder / "Ryx/tema.htm"},
        {"Ryx.chm", scene.folder / "Ryx/index.html"},
        {"Bez.chm", scene.folder / "Bez"},
        {"Ryx.chm::/chybi.htm", ""},
        {"Nic.chm", ""},
        {"", ""},
    };
    for (const auto& row : rows)
    {
        // Recorded starts pile up over the rows, so each row is judged by the growth since this
        // count.
        const std::size_t before = scene.processes->Vectors().size();
        auto tool = MakeElement<THTMLHelp>();
        tool->SetResult("kept");
        tool->SetPropertyNumber(4, row.reference);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), "kept");
        const Vectors vectors = scene.processes->Vectors();
        if (row.opened.empty())
        {
            EXPECT_EQ(vectors.size(), before) << row.reference;
            continue;
        }
        // Stops here on a wrong count, as back() on an empty vector would be undefined.
        ASSERT_EQ(vectors.size(), before + 1) << row.reference;
        EXPECT_EQ(vectors.back(), (std::vector<std::string>{"xdg-open", row.opened})) << row.reference;
    }
}
