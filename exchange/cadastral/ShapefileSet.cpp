/*
 * Replaces the files of one shapefile as a set, so that an export cut short can be either
 * completed or dropped. The caller writes new files under the scratch names, then calls Replace,
 * or Discard to give up. Replace records its plan in a journal and Carry executes it by renames
 * and removals. The journal's rename to its final name is the turning point: before it the old set
 * stays untouched, after it the work only goes forward. FinishInterrupted reads what an earlier
 * process left and picks the matching course.
 */
#include "exchange/cadastral/ShapefileSet.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace cadastral {

namespace {

namespace fs = std::filesystem;

/// The journal ends with this line: one without it was cut while it was written and counts as none.
constexpr const char* kJournalEnd = "konec";

void Step(std::string_view step)
{
    // An empty hook is skipped. An exception thrown by a hook passes through Replace and leaves
    // the files just as they stood at that step.
    if (const auto& hook = ShapefileSet::StepForTests())
        hook(step);
}

/// Puts a file's bytes (or a folder's entries) on disk; failures of a file system that cannot are of no matter.
void Sync(const fs::path& path, bool folder)
{
    // A folder is synced as well as the files because a rename lasts through a power loss only
    // once the folder's entries are on disk.
    const int fd = ::open(path.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

ShapefileSet::ShapefileSet(const std::string& target)
{
    // Only a known extension is cut, in any letter case: "out/plan.SHP" gives the stem "out/plan"
    // and the scratch stem "out/.plan.export", while "out/plan.v2" keeps its ".v2". The scratch
    // files share the target's folder, so renaming them stays within one file system.
    fs::path stem(target);
    const std::string extension = stem.extension().string();
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (std::find(Extensions().begin(), Extensions().end(), lower) != Extensions().end())
        stem.replace_extension();
    m_stem = stem.string();
    m_scratchStem = (stem.parent_path() / ("." + stem.filename().string() + ".export")).string();
}

const std::vector<std::string>& ShapefileSet::Extensions()
{
    // Replace must be given extensions from this list, spelled the same way, because
    // FinishInterrupted stops reading a journal at one it does not find here.
    static const std::vector<std::string> extensions{".shp", ".shx", ".dbf", ".cpg", ".prj"};
    return extensions;
}

std::function<void(std::string_view)>& ShapefileSet::StepForTests()
{
    static std::function<void(std::string_view)> hook;
    return hook;
}

std::string ShapefileSet::ScratchPath(std::string_view extension) const
{
    return m_scratchStem + std::string(extension);
}

std::string ShapefileSet::FinalPath(std::string_view extension) const
{
    return m_stem + std::string(extension);
}

std::string ShapefileSet::JournalPath() const
{
    return m_scratchStem + ".journal";
}

void ShapefileSet::Discard() const
{
    std::error_code ignored;
    // Scratch files a journal names are the new set itself: only finishing may take them.
    if (fs::exists(JournalPath(), ignored))
        return;
    for (const std::string& extension : Extensions())
        fs::remove(ScratchPath(extension), ignored);
    fs::remove(JournalPath() + ".new", ignored);
}

void ShapefileSet::Replace(const std::vector<std::string>& extensions) const
{
    // Parts the new set lacks are removed, so no old file stays beside new ones. With .shp, .shx
    // and .dbf given, .cpg and .prj become removals, and the journal reads +.shp, +.shx, +.dbf,
    // -.cpg, -.prj, then the end line.
    std::vector<std::string> removals;
    for (const std::string& extension : Extensions())
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
            removals.push_back(extension);
    Step("zapsáno");
    // The scratch files reach the disk before the journal that names them.
    for (const std::string& extension : extensions)
        Sync(ScratchPath(extension), false);
    const std::string written = JournalPath() + ".new";
    {
        std::ofstream journal(written, std::ios::binary | std::ios::trunc);
        for (const std::string& extension : extensions)
            journal << "+" << extension << "\n";
        for (const std::string& extension : removals)
            journal << "-" << extension << "\n";
        journal << kJournalEnd << "\n";
        // Closing comes before the test because buffered bytes may fail to reach the file only at
        // this point.
        journal.close();
        if (!journal)
        {
            Discard();
            throw std::runtime_error("Deník exportu " + written + " nelze zapsat");
        }
    }
    Sync(written, false);
    std::error_code failed;
    // Up to this rename a failure discards the scratch files. After it they must stay, since the
    // journal promises them to the final names.
    fs::rename(written, JournalPath(), failed);
    if (failed)
    {
        Discard();
        throw std::runtime_error("Deník exportu " + JournalPath() + " nelze zapsat: " + failed.message());
    }
    // The journal's name must be on disk before any final file changes. A bare file name has an
    // empty parent path, hence the current folder.
    Sync(fs::path(JournalPath()).parent_path().empty() ? fs::path(".") : fs::path(JournalPath()).parent_path(), true);
    Step("deník");
    Carry(extensions, removals);
}

// Can be run again from the start after stopping anywhere: moves already made are skipped, and
// removing a file that is already gone is no error. A failure throws with the journal still in
// place, so FinishInterrupted can take up the rest.
void ShapefileSet::Carry(const std::vector<std::string>& moves, const std::vector<std::string>& removals) const
{
    for (const std::string& extension : moves)
    {
        std::error_code failed;
        // A scratch file already gone was moved before the process ended.
        if (!fs::exists(ScratchPath(extension), failed))
            continue;
        fs::rename(ScratchPath(extension), FinalPath(extension), failed);
        if (failed)
            throw std::runtime_error("Soubor " + FinalPath(extension) + " nelze nahradit: " + failed.message());
        Step("přesun " + extension);
    }
    for (const std::string& extension : removals)
    {
        std::error_code failed;
        fs::remove(FinalPath(extension), failed);
        if (failed)
            throw std::runtime_error("Starý soubor " + FinalPath(extension) + " nelze odstranit: " + failed.message());
        Step("odstranění " + extension);
    }
    const fs::path folder = fs::path(m_stem).parent_path();
    // The renames and removals are synced before the journal goes; otherwise a crash could lose
    // them together with the record needed to repeat them.
    Sync(folder.empty() ? fs::path(".") : folder, true);
    std::error_code ignored;
    fs::remove(JournalPath(), ignored);
    Step("hotovo");
}

ShapefileSet::Interrupted ShapefileSet::FinishInterrupted() const
{
    std::vector<std::string> moves;
    std::vector<std::string> removals;
    bool complete = false;
    {
        std::ifstream journal(JournalPath(), std::ios::binary);
        std::string line;
        while (journal && std::getline(journal, line))
        {
            if (line == kJournalEnd)
            {
                complete = true;
                break;
            }
            // The first character is the action and the rest the extension: "+.shp" is a move of
            // ".shp". An empty or one-character line gives no known extension and ends the reading
            // as incomplete.
            const std::string extension = line.size() > 1 ? line.substr(1) : "";
            if (std::find(Extensions().begin(), Extensions().end(), extension) == Extensions().end())
                break;
            (line[0] == '+' ? moves : removals).push_back(extension);
        }
    }
    if (complete)
    {
        Carry(moves, removals);
        // Carry has removed the journal by now, which lets Discard past its own check to clear
        // stray scratch files.
        Discard();
        return Interrupted::Finished;
    }
    std::error_code ignored;
    fs::remove(JournalPath(), ignored); // cut while it was written: the export never began replacing
    bool any = false;
    for (const std::string& extension : Extensions())
        any = fs::exists(ScratchPath(extension), ignored) || any;
    // A journal not yet renamed also counts as a leftover, so the caller learns of an interrupted
    // export even when no scratch file remains.
    any = fs::exists(JournalPath(), ignored) || fs::exists(JournalPath() + ".new", ignored) || any;
    if (!any)
        return Interrupted::None;
    Discard();
    return Interrupted::Undone;
}

} // namespace cadastral
