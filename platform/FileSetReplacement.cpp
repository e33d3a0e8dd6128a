/*
 * Replaces a set of files through a journal that is written first and acted on second. Commit
 * syncs each new file, serialises the steps and renames the finished journal into place, so a
 * journal under its final name was written in full. Carry performs the renames and removals, syncs
 * the folders they touched and deletes the journal last, which lets the same steps run again after
 * an interruption. After a restart, Read takes the journal back through Parse and the caller's
 * filter, and its result can go to Carry. The object holds only the journal's path; the state
 * shared between calls is on disk.
 */
#include "platform/FileSetReplacement.h"

#include "platform/ErrorKind.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Parse compares these bytes exactly, so changing the text makes journals already on disk
// unreadable.
constexpr std::string_view kHeader = "QUORDA-VYMENA-SOUBORU 1\n";
// Written as the last field, so a journal cut off exactly between two fields is still recognised
// as incomplete.
constexpr std::string_view kEnd = "KONEC";
/// A journal names a set's files: anything larger is no journal of ours.
constexpr std::uintmax_t kMaxJournalBytes = 16u << 20;

// A bare file name has an empty parent, which open cannot take; "." stands for the same folder.
fs::path FolderOf(const fs::path& path)
{
    const fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The normalising is purely lexical: links are not resolved and the file need not exist.
fs::path Absolute(const fs::path& path)
{
    std::error_code ignored;
    const fs::path absolute = fs::absolute(path, ignored);
    return (absolute.empty() ? path : absolute).lexically_normal();
}

/// Puts a file's bytes or a folder's entries on disk; the system's error number when it cannot.
std::optional<int> ToDisk(const fs::path& path)
{
    // Read-only access is enough for fsync, and it is the only way to open a folder.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL) // a file system that cannot sync keeps what it has
        return error;
    return std::nullopt;
}

/// A step that could not be made: the kind of the system's error, its text as the detail.
Named<FileSetReplacementError> Failure(int errorNumber, const std::string& file, const std::string& what)
{
    return Named<FileSetReplacementError>(KindOfErrno(errorNumber, ErrorKind::WriteFailed), file,
                                          what + ": " + std::strerror(errorNumber));
}

/// The path as the journal writes it: relative to the journal's folder where it can be.
std::string Stored(const std::string& path, const fs::path& base)
{
    if (path.empty())
        return {};
    // With base /data/set, /data/set/a.new is stored as "a.new" and /data/b.dbf as "../b.dbf".
    const fs::path relative = Absolute(path).lexically_relative(base);
    return relative.empty() ? Absolute(path).string() : relative.string();
}

// The inverse of Stored. An empty name stays empty, because it marks a removal and must not turn
// into the base folder.
std::string Resolved(const std::string& stored, const fs::path& base)
{
    if (stored.empty())
        return {};
    const fs::path path(stored);
    return (path.is_absolute() ? path : base / path).lexically_normal().string();
}

} // namespace

void FileSetReplacement::Commit(const std::vector<Step>& steps) const
{
    const fs::path base = Absolute(FolderOf(m_journal));
    std::string bytes(kHeader);
    for (const Step& step : steps)
    {
        // The new files reach the disk before the journal that names them.
        if (!step.from.empty())
            if (const auto failed = ToDisk(step.from))
                throw Failure(*failed, step.from, "Soubor " + step.from + " nelze uložit na disk");
        // A step is three fields, each closed by a zero byte: the kind, the source and the target.
        // A move gives "P", "a.new", "a.dbf"; a removal gives "S", "", "a.dbf". No path can
        // contain a zero byte, so names need no escaping.
        bytes += step.from.empty() ? 'S' : 'P';
        bytes += '\0';
        bytes += Stored(step.from, base);
        bytes += '\0';
        bytes += Stored(step.to, base);
        bytes += '\0';
    }
    bytes += kEnd;
    bytes += '\0';
    const std::string unfinished = UnfinishedJournalPath();
    // Does not return: it deletes the unfinished journal and throws, so the code after a call to
    // it runs only on success.
    auto fail = [&](int errorNumber) {
        std::error_code ignored;
        fs::remove(unfinished, ignored);
        throw Failure(errorNumber, m_journal, "Deník výměny souborů " + m_journal + " nelze zapsat");
    };
    {
        std::ofstream out(unfinished, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed by hand so that a failed flush shows in the stream's state before it is tested.
        out.close();
        if (!out)
            fail(errno);
    }
    // The contents must be on disk before the rename, or a power cut could leave the final name on
    // an incomplete journal.
    if (const auto failed = ToDisk(unfinished))
        fail(*failed);
    std::error_code renamed;
    fs::rename(unfinished, m_journal, renamed);
    if (renamed)
        fail(renamed.value());
    if (const auto failed = ToDisk(FolderOf(m_journal)))
    {
        // Without its folder on disk the journal may vanish in a power cut, and the set with it half replaced.
        std::error_code ignored;
        fs::remove(m_journal, ignored);
        fail(*failed);
    }
}

void FileSetReplacement::Carry(const std::vector<Step>& steps, const StepHook& hook) const
{
    std::set<fs::path> folders;
    for (const Step& step : steps)
    {
        std::error_code failed;
        // Noted even when the step turns out to be done already, since an earlier run may have
        // ended before it synced this folder.
        folders.insert(FolderOf(step.to));
        if (step.from.empty())
        {
            // Removing a file that is already gone sets no error, so a repeated run passes here.
            fs::remove(step.to, failed);
            if (failed)
                throw platform::Named<FileSetReplacementError>(
                    KindOfErrno(failed.value(), ErrorKind::WriteFailed), step.to,
                    "Soubor " + step.to + " nelze odstranit: " + failed.message());
            if (hook)
                hook("odstranění", step);
            continue;
        }
        // A new file already gone was moved before the process ended.
        if (!fs::exists(fs::symlink_status(step.from, failed)))
            continue;
        fs::rename(step.from, step.to, failed);
        if (failed)
            throw platform::Named<FileSetReplacementError>(KindOfErrno(failed.value(), ErrorKind::WriteFailed), step.to,
                                                           "Soubor " + step.to +
                                                               " nelze nahradit: " + failed.message());
        if (hook)
            hook("přesun", step);
    }
    // The renames must be on disk before the journal goes; otherwise a power cut could undo one
    // with no journal left to repeat it.
    for (const fs::path& folder : folders)
        if (const auto failed = ToDisk(folder))
            throw Failure(*failed, folder.string(), "Složku " + folder.string() + " nelze uložit na disk");
    RemoveJournal();
    if (const auto failed = ToDisk(FolderOf(m_journal)))
        throw Failure(*failed, FolderOf(m_journal).string(),
                      "Složku " + FolderOf(m_journal).string() + " nelze uložit na disk");
}

std::optional<std::vector<FileSetReplacement::Step>>
FileSetReplacement::Read(const std::function<bool(const Step&)>& accept) const
{
    if (!IsRegularFile(m_journal))
        return std::nullopt;
    std::error_code failed;
    if (fs::file_size(m_journal, failed) > kMaxJournalBytes || failed)
        return std::nullopt;
    std::ifstream in(m_journal, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto steps = Parse(bytes, Absolute(FolderOf(m_journal)).string());
    if (!steps)
        return std::nullopt;
    // One refused step discards the whole journal, since carrying out the rest would leave a mixed
    // set.
    for (const Step& step : *steps)
        if (accept && !accept(step))
            return std::nullopt;
    return steps;
}

std::optional<std::vector<FileSetReplacement::Step>> FileSetReplacement::Parse(std::string_view bytes,
                                                                               const std::string& folder)
{
    if (!bytes.starts_with(kHeader))
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = kHeader.size();
    while (start < bytes.size())
    {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos)
            return std::nullopt;
        parts.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    // Two steps give 2 × 3 + 1 = 7 fields. The end mark alone is a valid journal with no steps.
    if (parts.empty() || parts.back() != kEnd || (parts.size() - 1) % 3 != 0)
        return std::nullopt;
    const fs::path base(folder);
    std::vector<Step> steps;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 3)
    {
        const bool move = parts[i] == "P";
        // The last test refuses a move without a source and a removal that has one.
        if ((!move && parts[i] != "S") || parts[i + 2].empty() || move == parts[i + 1].empty())
            return std::nullopt;
        steps.push_back({Resolved(std::string(parts[i + 1]), base), Resolved(std::string(parts[i + 2]), base)});
    }
    return steps;
}

bool FileSetReplacement::JournalExists() const
{
    std::error_code ignored;
    // The links themselves are examined, so a dangling link under either name counts as a journal.
    return fs::exists(fs::symlink_status(m_journal, ignored)) ||
           fs::exists(fs::symlink_status(UnfinishedJournalPath(), ignored));
}

void FileSetReplacement::RemoveJournal() const
{
    std::error_code ignored;
    fs::remove(m_journal, ignored);
    fs::remove(UnfinishedJournalPath(), ignored);
}

} // namespace platform
