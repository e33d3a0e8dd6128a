/*
 * Offers file operations with Windows behaviour on top of POSIX calls and std::filesystem: masks,
 * attribute bits, renames that refuse an existing target, and drives. FindFiles passes each name
 * through MatchesMask, reads the survivors with EntryFor, filters them by attributes and sorts
 * them. The drive functions parse the mount table into Mount records and let Classify judge each
 * one, with sysfs telling whether a device is removable. Failures come back as error codes, empty
 * optionals or special values. No state is kept between calls, so an answer describes the disk
 * only at the moment of asking.
 */
#include "platform/FileSystem.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Processes.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Call it directly after the failed system call, before anything else can change errno.
std::error_code LastError()
{
    return {errno, std::generic_category()};
}

// --- masks ------------------------------------------------------------------------------------------------------

// The Windows file search turns a mask into these before matching: "?" matches one character but none at a "."
// or the end, "*" before a "." stops at the last "." of the name, and a "." before "*", "?" or the end of the
// mask also matches the end of the name.
enum class MaskKind
{
    Literal,
    Star,
    DosStar,
    DosQm,
    DosDot
};

// The character is compared only for Literal; the other kinds are matched by their rule alone.
struct MaskToken
{
    MaskKind kind;
    char32_t c;
};

// Masks and names are compared by code point, so "?" takes one "č" although it is two bytes in
// UTF-8. The loop has no step of its own: it relies on DecodeUtf8 moving the index forward.
std::u32string FoldedCodePoints(std::string_view utf8)
{
    const std::string folded = FoldFileNameCase(utf8);
    std::u32string out;
    for (std::size_t i = 0; i < folded.size();)
        out += DecodeUtf8(folded, i);
    return out;
}

// "*.*" becomes DosStar, DosDot, Star. It matches "readme" too: DosStar runs to the end, DosDot
// accepts the end in place of a dot, and Star takes nothing.
std::vector<MaskToken> CompileMask(const std::u32string& mask)
{
    std::vector<MaskToken> tokens;
    for (std::size_t i = 0; i < mask.size(); ++i)
    {
        const char32_t c = mask[i];
        const bool last = i + 1 == mask.size();
        const char32_t next = last ? 0 : mask[i + 1];
        if (c == U'?')
            tokens.push_back({MaskKind::DosQm, c});
        else if (c == U'*')
            tokens.push_back({next == U'.' ? MaskKind::DosStar : MaskKind::Star, c});
        else if (c == U'.' && (last || next == U'?' || next == U'*'))
            tokens.push_back({MaskKind::DosDot, c});
        else
            tokens.push_back({MaskKind::Literal, c});
    }
    return tokens;
}

// --- entries ----------------------------------------------------------------------------------------------------

FileTime ToFileTime(const timespec& time)
{
    return FileTime(std::chrono::duration_cast<FileTime::duration>(std::chrono::seconds(time.tv_sec) +
                                                                   std::chrono::nanoseconds(time.tv_nsec)));
}

std::optional<FileEntry> EntryFor(const std::string& path, std::string name)
{
    struct stat status
    {
    };
    // lstat sees the link itself, so a link is recognised and a dangling one still gives an entry.
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    FileEntry entry;
    entry.name = std::move(name);
    if (S_ISLNK(status.st_mode))
    {
        entry.isLink = true;
        struct stat target
        {
        };
        if (::stat(path.c_str(), &target) == 0) // a dangling link keeps its own data (and counts as system)
            status = target;
    }
    // For a link that resolves, these bits describe its target: a link to a folder has faDirectory
    // together with isLink.
    if (S_ISDIR(status.st_mode))
        entry.attributes |= faDirectory;
    else if (S_ISREG(status.st_mode))
        entry.attributes |= faArchive;
    else
        entry.attributes |= faSysFile;
    // Only the owner's write bit decides, whoever runs the program; SetFileAttributes works on the
    // same bit.
    if ((status.st_mode & S_IWUSR) == 0)
        entry.attributes |= faReadOnly;
    if (entry.name.starts_with('.') && entry.name != "." && entry.name != "..")
        entry.attributes |= faHidden;
    // The system also gives sizes for folders and links, but those are not lengths of content, so
    // they read as 0.
    entry.size = S_ISREG(status.st_mode) ? static_cast<std::int64_t>(status.st_size) : 0;
    entry.modified = ToFileTime(status.st_mtim);
    return entry;
}

// --- mounts -----------------------------------------------------------------------------------------------------

struct Mount
{
    std::string device;
    std::string mountPoint;
    std::string type;
};

// The mount table writes blanks, tabs, line breaks and backslashes in names as three-digit octal escapes.
std::string Unescape(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        // An escape needs three characters after the backslash; a shorter tail is copied as it
        // stands.
        if (field[i] == '\\' && i + 3 < field.size())
        {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '7'; }))
            {
                // "\040" gives 0 + 32 + 0 = 32, a blank, and "\134" gives 64 + 24 + 4 = 92, a
                // backslash. The digits are then skipped, so a backslash made here cannot begin
                // another escape.
                out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Takes the first three fields of each line and drops lines with fewer. The table's order is kept,
// because the callers let a later mount on the same point win.
std::vector<Mount> ParseMounts(std::string_view text)
{
    std::vector<Mount> mounts;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::vector<std::string_view> fields;
        while (!line.empty() && fields.size() < 3)
        {
            const std::size_t start = line.find_first_not_of(" \t");
            if (start == std::string_view::npos)
                break;
            line.remove_prefix(start);
            const std::size_t stop = line.find_first_of(" \t");
            fields.push_back(line.substr(0, stop));
            line = stop == std::string_view::npos ? std::string_view() : line.substr(stop);
        }
        // Unescaped only after the split, or a blank inside a name would have divided the field.
        if (fields.size() == 3)
            mounts.push_back({Unescape(fields[0]), Unescape(fields[1]), std::string(fields[2])});
    }
    return mounts;
}

// Reads until the end instead of asking for the size, since files under /proc report 0. A file
// that cannot be opened gives an empty text.
std::string ReadSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[4096];
    // The last, partly filled block makes read fail, so gcount decides whether there is still
    // something to append.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > (1u << 22)) // a mount table of megabytes is not one to trust
            break;
    }
    return text;
}

bool IsUnder(std::string_view path, std::string_view folder)
{
    // The slash keeps "/media2" from counting as below "/media". The folder itself is not below
    // itself, and "/" as the folder does not work here, so DriveKindOf tests the root separately.
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

// How many names follow `folder` in `path` (0 when `path` is not below it).
std::size_t DepthBelow(std::string_view path, std::string_view folder)
{
    if (!IsUnder(path, folder))
        return 0;
    std::string_view rest = path.substr(folder.size() + 1);
    while (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    // "/media/user/x" below "/media" leaves "user/x": one slash, two names. Trailing slashes were
    // cut so they do not add a name.
    return rest.empty() ? 0 : static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '/')) + 1;
}

// Where people and the desktop mount media and shares: /mnt/x, /media/x, /media/user/x, /run/media/user/x.
// Deeper mounts there are some program's private business.
bool IsUserMount(std::string_view mountPoint)
{
    const std::size_t media = DepthBelow(mountPoint, "/media");
    return DepthBelow(mountPoint, "/mnt") == 1 || media == 1 || media == 2 || DepthBelow(mountPoint, "/run/media") == 2;
}

// The first rule that fits wins, so the order matters: a disc mounted under /media is a CDROM, not
// a removable disk. The callback is asked only about devices under /dev/ that the earlier rules
// left over.
DriveKind Classify(const Mount& mount, const std::function<bool(const std::string&)>& isRemovable)
{
    static const char* const networkTypes[] = {"nfs",        "nfs4",  "cifs",  "smb3",      "smbfs",
                                               "ncpfs",      "afs",   "ceph",  "9p",        "glusterfs",
                                               "fuse.sshfs", "sshfs", "davfs", "fuse.davfs"};
    const std::string& type = mount.type;
    if (type == "iso9660" || type == "udf" || mount.device.starts_with("/dev/sr"))
        return DriveKind::CDROM;
    if (std::find(std::begin(networkTypes), std::end(networkTypes), type) != std::end(networkTypes))
        return DriveKind::Network;
    if (type == "tmpfs" || type == "ramfs")
        return DriveKind::RAM;
    if (mount.device.starts_with("/dev/") &&
        (isRemovable(mount.device) || IsUnder(mount.mountPoint, "/media") || IsUnder(mount.mountPoint, "/run/media")))
        return DriveKind::Removable; // what the desktop mounts under /media it mounted for a plugged-in medium
    return DriveKind::HardDisk;
}

bool SysfsRemovable(const std::string& device)
{
    std::error_code error;
    // Names such as those under /dev/disk are links; resolving them gives the kernel's name to
    // look up in sysfs.
    const fs::path real = fs::canonical(device, error);
    if (error)
        return false;
    // Entries in /sys/class/block are links too. Only in the resolved device tree is the parent of
    // a partition its disk.
    fs::path node = fs::canonical(fs::path("/sys/class/block") / real.filename(), error);
    if (error)
        return false;
    // The "removable" flag belongs to the whole disk: for sdb1 the folder is .../sdb/sdb1, so the
    // flag is read from .../sdb.
    if (fs::exists(node / "partition", error))
        node = node.parent_path();
    return ReadSmallFile((node / "removable").string()).starts_with('1');
}

} // namespace

// --- masks and listings -----------------------------------------------------------------------------------------

bool MatchesMask(std::string_view name, std::string_view mask)
{
    // Without this an empty mask would match an empty name.
    if (mask.empty())
        return false;
    const std::u32string text = FoldedCodePoints(name);
    const std::vector<MaskToken> tokens = CompileMask(FoldedCodePoints(mask));
    const std::size_t n = text.size();
    // For a name without a dot this is npos, which equals no position, so DosStar may run to the
    // end.
    const std::size_t lastDot = text.rfind(U'.');
    // matches[i][j]: tokens from i on match the name from j on; filled from the ends, so the cost stays
    // tokens × characters whatever the stars.
    std::vector<std::vector<char>> matches(tokens.size() + 1, std::vector<char>(n + 1, 0));
    // The one starting match: tokens and characters run out together.
    matches[tokens.size()][n] = 1;
    for (std::size_t i = tokens.size(); i-- > 0;)
    {
        // Runs backwards because the star rules read the next position of the row being filled.
        for (std::size_t j = n + 1; j-- > 0;)
        {
            const bool atEnd = j == n;
            bool match = false;
            switch (tokens[i].kind)
            {
            case MaskKind::Literal:
                match = !atEnd && text[j] == tokens[i].c && matches[i + 1][j + 1];
                break;
            case MaskKind::Star:
                // Either the star ends here, or it takes one character and stays in force.
                match = matches[i + 1][j] || (!atEnd && matches[i][j + 1]);
                break;
            case MaskKind::DosStar:
                // With "*.txt" and "a.b.txt" the star may pass the dot at 1 but not the last one
                // at 3.
                match = matches[i + 1][j] || (!atEnd && j != lastDot && matches[i][j + 1]);
                break;
            case MaskKind::DosQm:
                match = (atEnd || text[j] == U'.') ? matches[i + 1][j] : matches[i + 1][j + 1];
                break;
            case MaskKind::DosDot:
                // At the end the dot needs no character, so the mask "readme." matches "readme".
                match = atEnd ? matches[i + 1][j] : (text[j] == U'.' && matches[i + 1][j + 1]);
                break;
            }
            matches[i][j] = match ? 1 : 0;
        }
    }
    return matches[0][0] != 0;
}

std::vector<FileEntry> FindFiles(const std::string& folder, std::string_view mask, std::uint32_t attributes,
                                 std::error_code* error)
{
    std::vector<FileEntry> entries;
    std::error_code failure;
    // The iterator leaves out "." and "..", so they are not in the listing.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), failure);
    if (error)
        *error = failure;
    if (failure)
        return entries;
    // As the Windows search does: special entries only when asked for.
    const std::uint32_t excluded = ~attributes & (faHidden | faSysFile | faDirectory);
    for (; it != fs::directory_iterator(); it.increment(failure))
    {
        std::string name = it->path().filename().string();
        // Tested before EntryFor, so names that do not match cost no system call for their data.
        if (!MatchesMask(name, mask))
            continue;
        std::optional<FileEntry> entry = EntryFor(it->path().string(), std::move(name));
        // An entry that vanished since it was listed gives nothing and is passed over. Being
        // read-only or an archive does not exclude an entry, whatever the caller asked for.
        if (entry && (entry->attributes & excluded) == 0)
            entries.push_back(std::move(*entry));
    }
    // The folded names are made once here rather than in each comparison; the index leads back to
    // the entry.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        order.emplace_back(FoldFileNameCase(entries[i].name), i);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        // Names that differ only in case have equal keys, so their exact bytes decide and the
        // order does not depend on the folder's own.
        return a.first != b.first ? a.first < b.first : entries[a.second].name < entries[b.second].name;
    });
    std::vector<FileEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& [key, index] : order)
        sorted.push_back(std::move(entries[index]));
    return sorted;
}

std::optional<FileEntry> FindFile(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    std::string trimmed = path;
    // With a slash at the end lstat would follow a link, and the file name would be empty. "/"
    // itself is kept.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::string name = fs::path(trimmed).filename().string();
    // "/tmp/" gives the name "tmp"; the root has no file name and is named by its path.
    return EntryFor(trimmed, name.empty() ? trimmed : name);
}

bool FileExists(const std::string& path)
{
    struct stat status
    {
    };
    // Links are followed, so a dangling link does not exist. Anything other than a folder counts
    // as a file, devices and pipes included.
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat status
    {
    };
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<std::int64_t> GetFileSize(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the type
    // is checked afterwards on the opened descriptor.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status
    {
    };
    const bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return static_cast<std::int64_t>(status.st_size);
}

// --- changes ----------------------------------------------------------------------------------------------------

std::error_code SetFileAttributes(const std::string& path, std::uint32_t attributes)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0)
        return LastError();
    mode_t mode = status.st_mode & 07777;
    // Setting read-only takes the write bit from everyone, but clearing it gives back only the
    // owner's: 0664 becomes 0444 and then 0644. The other attribute bits have no effect here.
    if (attributes & faReadOnly)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    // An unchanged mode skips chmod, which would fail on another user's file.
    if (mode != (status.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0)
        return LastError();
    return {};
}

std::error_code SetFileModified(const std::string& path, FileTime time)
{
    const auto since = time.time_since_epoch();
    // Rounded down, not towards zero, because the nanoseconds must not be negative: 0.25 s before
    // 1970 becomes second -1 and 750000000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the time of last access as it is.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds.count());
    times[1].tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        return LastError();
    return {};
}

std::error_code RenameFile(const std::string& from, const std::string& to)
{
    // The kernel tests the target and renames in one step, so a file created meanwhile is not
    // overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    // Kept now, since the stat calls below overwrite errno.
    const int error = errno;
    struct stat source
    {
    };
    struct stat target
    {
    };
    if (error == EEXIST)
    {
        // A file system that ignores case finds "A.TXT" when asked to rename "a.txt" to it: that is a change of
        // case of the same entry, which goes through a temporary name. Any other existing target stays.
        const fs::path a(from);
        const fs::path b(to);
        if (::stat(from.c_str(), &source) != 0 || ::stat(to.c_str(), &target) != 0 || source.st_dev != target.st_dev ||
            source.st_ino != target.st_ino || a.parent_path() != b.parent_path() ||
            FoldFileNameCase(a.filename().string()) != FoldFileNameCase(b.filename().string()) ||
            a.filename() == b.filename())
            return {EEXIST, std::generic_category()};
        std::string stepName = a.filename().string();
        // "a.txt" passes through ".a.txt.~rename" in the same folder, so both renames stay on one
        // file system.
        stepName.insert(0, 1, '.');
        stepName += ".~rename";
        const std::string step = (a.parent_path() / stepName).string();
        // A file already lying under the temporary name stops the rename instead of being
        // overwritten.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, step.c_str(), RENAME_NOREPLACE) != 0)
            return LastError();
        if (::rename(step.c_str(), to.c_str()) != 0)
        {
            // Taken before the file gets its old name back, since that rename may change errno.
            const std::error_code failure = LastError();
            ::rename(step.c_str(), from.c_str());
            return failure;
        }
        return {};
    }
    // Only these two errors can mean that the no-replace form is not supported; any other is the
    // answer.
    if (error != EINVAL && error != ENOSYS)
        return {error, std::generic_category()};
    // A file system without the no-replace rename (some network shares): look first, then rename.
    if (::lstat(to.c_str(), &target) == 0)
        return {EEXIST, std::generic_category()};
    if (::rename(from.c_str(), to.c_str()) != 0)
        return LastError();
    return {};
}

std::error_code DeleteFile(const std::string& path)
{
    struct stat status
    {
    };
    if (::lstat(path.c_str(), &status) != 0)
        return LastError();
    // lstat does not follow links, so a link to a folder gets past this test and only the link is
    // removed.
    if (S_ISDIR(status.st_mode))
        return {EISDIR, std::generic_category()};
    if (::unlink(path.c_str()) != 0)
        return LastError();
    return {};
}

std::error_code RemoveDirectory(const std::string& path)
{
    // rmdir refuses a folder that still has entries; DeleteTree is the one that empties it first.
    if (::rmdir(path.c_str()) != 0)
        return LastError();
    return {};
}

std::error_code DeleteTree(const std::string& path, std::string* failedPath)
{
    struct stat status
    {
    };
    // Links are not followed, so the tree's removal does not reach into folders that links in it
    // point to.
    if (::lstat(path.c_str(), &status) != 0)
    {
        // A path that is already gone counts as deleted.
        if (errno == ENOENT)
            return {};
        if (failedPath)
            *failedPath = path;
        return LastError();
    }
    if (S_ISDIR(status.st_mode))
    {
        // Collected before anything is deleted, because changing a folder while iterating over it
        // leaves open which entries still appear.
        std::vector<std::string> children;
        std::error_code error;
        for (fs::directory_iterator it(path, error); !error && it != fs::directory_iterator(); it.increment(error))
            children.push_back(it->path().string());
        if (error)
        {
            if (failedPath)
                *failedPath = path;
            return error;
        }
        // The first failure ends the work; what was deleted before it stays deleted. The call that
        // failed has already set failedPath, so it names the exact entry rather than this folder.
        for (const std::string& child : children)
            if (std::error_code failure = DeleteTree(child, failedPath))
                return failure;
        if (::rmdir(path.c_str()) != 0)
        {
            if (failedPath)
                *failedPath = path;
            return LastError();
        }
        return {};
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    {
        if (failedPath)
            *failedPath = path;
        return LastError();
    }
    return {};
}

std::error_code WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicFile file;
    if (std::error_code error = file.Open(path))
        return error;
    if (std::error_code error = file.Write(bytes))
        return error;
    // Reached only when all the bytes were written; its own error is passed on as the result.
    return file.Commit();
}

// --- drives -----------------------------------------------------------------------------------------------------

std::vector<DriveRoot> DrivesFromMounts(std::string_view mounts,
                                        const std::function<bool(const std::string& device)>& isRemovable)
{
    // Stands when the table is empty or names no root, so the result has at least one drive.
    DriveRoot root{"/", {}, {}, DriveKind::HardDisk};
    std::map<std::string, DriveRoot> others; // a later mount on the same point hides the earlier one
    for (const Mount& mount : ParseMounts(mounts))
    {
        DriveRoot drive{mount.mountPoint, mount.device, mount.type, Classify(mount, isRemovable)};
        if (mount.mountPoint == "/")
        {
            // The root is where the system runs from, so even on a USB stick or a disc it is
            // listed as a hard disk; only RAM and network roots keep their kind.
            if (drive.kind != DriveKind::RAM && drive.kind != DriveKind::Network)
                drive.kind = DriveKind::HardDisk;
            root = std::move(drive);
        }
        else if (drive.kind == DriveKind::Removable || drive.kind == DriveKind::CDROM || IsUserMount(mount.mountPoint))
        {
            others[mount.mountPoint] = std::move(drive);
        }
        else
        {
            // A mount that is not listed still hides whatever was mounted on the same point before
            // it.
            others.erase(mount.mountPoint);
        }
    }
    std::vector<DriveRoot> drives{std::move(root)};
    // The map is ordered by mount point, so the drives after the root come sorted by path.
    for (auto& [path, drive] : others)
        drives.push_back(std::move(drive));
    return drives;
}

std::vector<DriveRoot> ListDrives()
{
    return DrivesFromMounts(ReadSmallFile("/proc/mounts"), SysfsRemovable);
}

DriveKind DriveKindOf(const std::string& path)
{
    std::error_code error;
    // Links are resolved first, so the answer is for the drive where the file really lies; a path
    // that cannot be resolved gives DontExists.
    const fs::path real = fs::canonical(path.empty() ? fs::path(".") : fs::path(path), error);
    if (error)
        return DriveKind::DontExists;
    const std::string text = real.string();
    std::optional<Mount> best;
    for (Mount& mount : ParseMounts(ReadSmallFile("/proc/mounts")))
    {
        const bool holds = mount.mountPoint == "/" || text == mount.mountPoint || IsUnder(text, mount.mountPoint);
        // The longest mount point is the nearest: for /media/user/x/f, "/media/user/x" beats "/".
        // On equal length the later mount wins, as it covers the earlier one.
        if (holds && (!best || mount.mountPoint.size() >= best->mountPoint.size()))
            best = std::move(mount);
    }
    if (!best)
        return DriveKind::HardDisk;
    const DriveKind kind = Classify(*best, SysfsRemovable);
    // Keeps a removable root a hard disk, in agreement with DrivesFromMounts.
    return (best->mountPoint == "/" && kind == DriveKind::Removable) ? DriveKind::HardDisk : kind;
}

std::optional<SpaceInfo> GetSpace(const std::string& path)
{
    struct statvfs info
    {
    };
    if (::statvfs(path.c_str(), &info) != 0)
        return std::nullopt;
    // f_bavail leaves out the blocks reserved for the administrator, so it is what an ordinary
    // user can fill. The casts make the products 64-bit even where the counts are narrower.
    return SpaceInfo{static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize,
                     static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize};
}

// --- desktop ----------------------------------------------------------------------------------------------------

std::error_code OpenInDesktop(const std::string& path, const std::string& handler)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error); // also keeps a name like "-x" from reading as an option
    if (error)
        return error;
    // exists gives false both for a missing file and for a failed check; only the second sets the
    // error, so the first needs one made here.
    if (!fs::exists(absolute, error))
        return error ? error : std::make_error_code(std::errc::no_such_file_or_directory);
    return Processes().Start({handler, absolute.string()});
}

} // namespace platform
