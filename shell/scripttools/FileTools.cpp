/*
 * Runs file and folder work for scripts: each tool's `DoIt` calls the base first, sets a default
 * answer where it has one, and overwrites it when a step fails. Names of existing things go
 * through `ResolvedFileName`, names of targets through `GetAbsolutePath`. The copying tools pump
 * the message queue as they work, and a handler run there may free the tool, so `kernel::Alive` is
 * tested after each pump before a member is touched. `TCopyDirectory` builds a listing of the
 * source and hands each file in it to a `TCopyFile` of its own.
 */
#include "shell/scripttools/FileTools.h"

#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "kernel/TDirectoryElement.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "shell/scripttools/ScriptToolText.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

using scripttools::NameAtNumber;

namespace fs = std::filesystem;

namespace {

constexpr kernel::PropInfo kGetAbsoluteFilePathProperties[] = {
    kernel::Property<&TGetAbsoluteFilePath::GetPath, &TGetAbsoluteFilePath::SetPath>("Path"),
    kernel::Property<&TGetAbsoluteFilePath::GetRootPath, &TGetAbsoluteFilePath::SetRootPath>("RootPath"),
};

constexpr kernel::PropInfo kDeleteFileProperties[] = {
    kernel::Property<&TDeleteFile::GetFileName, &TDeleteFile::SetFileName>("FileName"),
};

// `FileName` comes from `TDeleteFile`, so this table holds just the two added names, while
// `NumberToPropertyName` lists all three with the inherited one first.
constexpr kernel::PropInfo kCopyFileProperties[] = {
    kernel::Property<&TCopyFile::GetFileName1, &TCopyFile::SetFileName1>("FileName1"),
    kernel::Property<&TCopyFile::GetProgressSize, &TCopyFile::SetProgressSize>("ProgressSize"),
};

constexpr kernel::PropInfo kCopyDirectoryProperties[] = {
    kernel::Property<&TCopyDirectory::GetDirectory, &TCopyDirectory::SetDirectory>("Directory"),
    kernel::Property<&TCopyDirectory::GetDirectory1, &TCopyDirectory::SetDirectory1>("Directory1"),
};

constexpr kernel::PropInfo kForceDirectoriesProperties[] = {
    kernel::Property<&TForceDirectories::GetDirectory, &TForceDirectories::SetDirectory>("Directory"),
};

/// The bytes copied between two pumps of the message queue: large enough to copy fast, small enough that the
/// program answers while a large file is copied.
constexpr std::size_t kCopyBlock = 64 * 1024;

/// The progress threshold of the files a folder copy copies.
constexpr std::int32_t kFolderFileProgressSize = 500000;

// An empty path answers false before `back()` is reached, which is undefined on an empty string.
bool EndsWithSeparator(std::string_view path)
{
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// False for an empty name, a folder or a path that cannot be examined: the error code overload
// turns a failed query into "no file" instead of an exception.
bool IsFile(const std::string& storedName)
{
    std::error_code error;
    return !storedName.empty() && fs::is_regular_file(scripttools::ResolvedFileName(storedName), error);
}

bool IsFolder(const std::string& storedName)
{
    std::error_code error;
    return !storedName.empty() && fs::is_directory(scripttools::ResolvedFileName(storedName), error);
}

/// Whether a stored path names its place from a root: a drive, a leading separator.
bool IsAbsoluteName(std::string_view path)
{
    // The colon may stand anywhere, so "C:\a" and "/a" are absolute and "a/b" is not.
    return path.find(':') != std::string_view::npos || (!path.empty() && path.front() == '/');
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGetAbsoluteFilePath, TResultTool, kGetAbsoluteFilePathProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TGetRelativeFilePath, TGetAbsoluteFilePath);
QUORDA_DEFINE_ELEMENT_CLASS(TDeleteFile, TResultTool, kDeleteFileProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCopyFile, TDeleteFile, kCopyFileProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRenameFile, TCopyFile);
QUORDA_DEFINE_ELEMENT_CLASS(TFileExists, TDeleteFile);
QUORDA_DEFINE_ELEMENT_CLASS(TDirectoryExists, TDeleteFile);
QUORDA_DEFINE_ELEMENT_CLASS(TCopyDirectory, TResultTool, kCopyDirectoryProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TForceDirectories, TResultTool, kForceDirectoriesProperties);

// --- Paths ---

void TGetAbsoluteFilePath::DoIt()
{
    TTool::DoIt();
    SetResult(kernel::GetAbsolutePath(m_rootPath, m_path));
}

std::string TGetAbsoluteFilePath::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"Path", "RootPath"});
}

// The unchanged path is set as the answer first, so every way out without a match leaves it. With
// base "C:\data" and path "c:\DATA\maps\a.txt" the base becomes "C:\data\" (8 characters), the
// upper-case forms match, and the answer is "maps\a.txt".
void TGetRelativeFilePath::DoIt()
{
    TTool::DoIt();
    const std::string& path = GetPath();
    SetResult(path);
    if (!IsAbsoluteName(path))
        return;
    std::string base = GetRootPath().empty() ? kernel::GetAbsolutePath("") : GetRootPath();
    // Without the closing separator "C:\data" would also match "C:\database\x". The kind added
    // follows the base: a backslash or a colon in it asks for a backslash, otherwise a slash is
    // used.
    if (!EndsWithSeparator(base))
        base += base.find('\\') != std::string::npos || base.find(':') != std::string::npos ? '\\' : '/';
    // Just the comparison uses the upper-case copies; the cut is made in the path as given, so its
    // letters keep their case. The last size test keeps `substr` from throwing should upper-casing
    // change a string's length.
    const std::string upperPath = kernel::UpperCase(path);
    const std::string upperBase = kernel::UpperCase(base);
    if (upperPath.size() >= upperBase.size() && upperPath.compare(0, upperBase.size(), upperBase) == 0 &&
        path.size() >= base.size())
        SetResult(path.substr(base.size()));
}

// --- Single files ---

void TDeleteFile::DoIt()
{
    TTool::DoIt();
    // A folder's name ends here too, so this tool removes files only.
    if (!IsFile(m_fileName))
        return;
    std::error_code error;
    fs::remove(scripttools::ResolvedFileName(m_fileName), error);
}

std::string TDeleteFile::NumberToPropertyName(int)
{
    return "FileName";
}

// Success gives `Error` 0 and an empty `Result`, not "0"; code 3 gives `Error` 3 and `Result` "3".
void TCopyFile::Answer(std::int32_t code)
{
    SetError(code);
    SetResult(code == 0 ? std::string() : std::to_string(code));
}

void TCopyFile::DoIt()
{
    TTool::DoIt();
    // Clears the answer of an earlier run; a copy that reaches its end without a failure leaves
    // this one standing.
    Answer(0);
    if (!IsFile(GetFileName()))
        return Answer(1);
    const std::string source = scripttools::ResolvedFileName(GetFileName());
    if (!platform::IsRegularFile(source))
        return Answer(2);
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return Answer(2);
    // The copy is written under a temporary name beside the target and replaces it whole at the end: a copy
    // killed, stopped by a full disk or dropped half-way leaves the target as it was, never a short file.
    platform::AtomicFile out;
    // `Open`, `Write` and `Commit` are all tested the same way: a true answer means failure.
    if (out.Open(kernel::GetAbsolutePath(m_fileName1)))
        return Answer(3);

    // Must exist before the first pump. When the tool is gone the code returns at once, dropping
    // the uncommitted `out` without setting an answer.
    kernel::Alive self(this);
    kernel::PumpMessages();
    if (!self)
        return;
    if (m_progressSize == 0)
        m_progressSize = 1024;
    // The size serves the progress display alone; the loop reads to the end of the stream, so a
    // failed size query just hides the progress. With a threshold of 500000 a file of 500000 bytes
    // shows none, one of 500001 does.
    std::error_code sizeError;
    const auto size = static_cast<std::int64_t>(fs::file_size(source, sizeError));
    const bool progress = !sizeError && size > m_progressSize;
    if (progress)
    {
        // Progress positions are 32-bit: beyond 2 GB the display stays at its end until the copy is done.
        StartProgress("Copy " + GetFileName(), 0, static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX)));
        SetProgressText(m_fileName1);
        SetProgress(0);
    }
    std::vector<char> block(kCopyBlock);
    std::int64_t copied = 0;
    while (in)
    {
        // A short last block puts the stream in a failed state but still counts in `gcount`:
        // 150000 bytes arrive as 65536, 65536 and 18928, and the loop ends after the third is
        // written.
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize read = in.gcount();
        if (read <= 0)
            break;
        copied += read;
        if (out.Write(std::string_view(block.data(), static_cast<std::size_t>(read))))
            return Answer(3);
        if (progress)
            SetProgress(static_cast<std::int32_t>(std::min<std::int64_t>(copied, INT32_MAX)));
        kernel::PumpMessages();
        if (!self)
            return;
    }
    // Reaching the end sets the end and fail bits, a real read error the bad bit. Leaving here
    // skips `Commit`, so a partly read source does not replace the target.
    if (in.bad())
        return Answer(2);
    if (out.Commit())
        Answer(3);
}

std::string TCopyFile::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"FileName", "FileName1", "ProgressSize"});
}

void TRenameFile::DoIt()
{
    TTool::DoIt();
    Answer(0);
    if (!IsFile(GetFileName()))
        return Answer(1);
    std::error_code error;
    // The target need not exist, so it is only made absolute; an existing file there is replaced.
    fs::rename(scripttools::ResolvedFileName(GetFileName()), kernel::GetAbsolutePath(GetFileName1()), error);
}

void TFileExists::DoIt()
{
    TTool::DoIt();
    SetResult(scripttools::BooleanText(IsFile(GetFileName())));
}

void TDirectoryExists::DoIt()
{
    TTool::DoIt();
    SetResult(scripttools::BooleanText(IsFolder(GetFileName())));
}

// --- Folders ---

namespace {

/**
 * Copies a listed folder's entries into `target` (created with its parents), counting each entry as one step of
 * the tool's progress. Answers false when the tool was freed meanwhile (a handler ran while the queue was pumped).
 */
bool CopyListedFolder(TTool& tool, const TDirectoryElement& folder, const std::string& target, std::int32_t& counter)
{
    // A failure here is not reported: the copies into the folder then fail one by one, and their
    // answers are not read either.
    std::error_code error;
    fs::create_directories(target, error);
    kernel::Alive self(&tool);
    for (int i = 0; i < folder.ElementsCount(); ++i)
    {
        // Folders pass this cast as well and count as a step; other elements are skipped
        // uncounted.
        auto* entry = dynamic_cast<TFileElement*>(folder.Get(i));
        if (!entry)
            continue;
        tool.SetProgress(++counter);
        tool.SetProgressText(entry->GetName());
        kernel::PumpMessages();
        if (!self)
            return false;
        const std::string entryTarget = target + "/" + entry->GetName();
        if (auto* subfolder = dynamic_cast<TDirectoryElement*>(entry))
        {
            // The call creates the subfolder itself, so empty ones are copied too. The counter is
            // shared by reference and runs on through all levels; false is passed up so that each
            // level stops.
            if (!CopyListedFolder(tool, *subfolder, entryTarget, counter))
                return false;
            continue;
        }
        auto copy = kernel::MakeElement<TCopyFile>();
        copy->SetFileName(entry->GetFileName());
        copy->SetFileName1(entryTarget);
        copy->SetProgressSize(kFolderFileProgressSize);
        copy->DoIt();
        // `TCopyFile::DoIt` pumps messages itself, so the outer tool may have been freed during
        // the copy.
        if (!self)
            return false;
    }
    return true;
}

} // namespace

void TCopyDirectory::DoIt()
{
    TTool::DoIt();
    SetResult("0");
    if (!IsFolder(m_directory))
        return SetResult("1");
    if (!IsFolder(m_directory1))
        return SetResult("2");
    if (!EndsWithSeparator(m_directory1))
        m_directory1 += '\\';

    kernel::Alive self(this);
    // The end is still 0 because the entries are not counted yet; the pump lets the text appear
    // before the listing is read, and `SetMaxProgress` supplies the end afterwards.
    StartProgress("copy Dir " + m_directory + " to " + m_directory1, 0, 0);
    SetProgressText("Čtení složky ...");
    kernel::PumpMessages();
    if (!self)
        return;
    kernel::Ref<TDirectoryElement> listing(kernel::NewElement<TDirectoryElement>());
    AddElement(listing.Get());
    listing->SetFileName(scripttools::ResolvedFileName(m_directory));
    SetMaxProgress(listing->WholeCount());
    // A source ending in a separator has no name of its own: its entries land in the target itself.
    fs::path target = scripttools::ResolvedFileName(m_directory1);
    if (!EndsWithSeparator(m_directory))
        target /= fs::path(scripttools::ResolvedFileName(m_directory)).filename();
    std::int32_t counter = 0;
    if (!CopyListedFolder(*this, *listing.Get(), target.string(), counter))
        return;
    // Handlers ran during the copy, so the reference is asked again and the listing freed only if
    // it is still there.
    if (TDirectoryElement* done = listing.Get())
        FreeElement(done);
}

std::string TCopyDirectory::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"Directory", "Directory1"});
}

void TForceDirectories::DoIt()
{
    TTool::DoIt();
    SetResult("1");
    if (m_directory.empty())
        return;
    const std::string path = kernel::GetAbsolutePath(m_directory);
    std::error_code error;
    // The return value is no use as the answer, being false for a folder that already existed. The
    // check afterwards decides: an existing folder gives "0", a file of that name "1".
    fs::create_directories(path, error);
    if (fs::is_directory(path, error))
        SetResult("0");
}

std::string TForceDirectories::NumberToPropertyName(int)
{
    return "Directory";
}
