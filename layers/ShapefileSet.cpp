/*
 * Replaces the files of a shapefile as one set, so that an export cut short can be completed or
 * undone later. The new files are first written under hidden scratch names beside the target;
 * Replace then commits a journal of moves and removals and carries it out. After an interruption,
 * FinishInterrupted carries a readable journal again, and without one throws the scratch files
 * away. A lock file beside them keeps two writers of one set apart. A separate check compares the
 * lengths and record counts that the .shp, .shx and .dbf state.
 */
#include "layers/ShapefileSet.h"

#include "kernel/ErrorSentence.h"
#include "platform/FileSetReplacement.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumaro {

namespace {

namespace fs = std::filesystem;

/// The previous version's journal ends with this line: one without it was cut while it was written.
constexpr const char* kJournalEnd = "konec";

void Step(std::string_view step)
{
    // An empty std::function tests false, so without a hook the call does nothing. An exception
    // thrown by the hook passes through to the caller.
    if (const auto& hook = ShapefileSet::StepForTests())
        hook(step);
}

/// How deep below a user's folder and over how many entries the start looks for interrupted exports.
constexpr int kMaxRecoveryDepth = 4;
constexpr std::size_t kMaxRecoveryEntries = 100'000;

// Must stay equal to the ".export" that the constructor puts into the scratch stem; otherwise the
// recovery walk would no longer recognise the scratch files.
constexpr const char* kScratchMark = ".export";

/// The stem of the set a scratch or journal file belongs to (".parcely.export.shp" gives "parcely"), or nothing.
std::optional<std::string> StemOfScratch(const std::string& name)
{
    if (name.size() < 2 || name[0] != '.')
        return std::nullopt;
    // The last mark counts, so a stem may contain the mark itself: ".a.export.export.shp" gives
    // "a.export". A position below 2 leaves no stem between the leading dot and the mark, as in
    // ".export.shp", and is refused.
    const std::size_t mark = name.rfind(kScratchMark);
    if (mark == std::string::npos || mark < 2)
        return std::nullopt;
    const std::string rest = name.substr(mark + std::char_traits<char>::length(kScratchMark));
    const auto& extensions = ShapefileSet::Extensions();
    // A writer's lock left alone (its removal refused) belongs to the set as much as its scratch files.
    if (rest != ".journal" && rest != ".journal.new" && rest != ".lock" &&
        std::find(extensions.begin(), extensions.end(), rest) == extensions.end())
        return std::nullopt;
    return name.substr(1, mark - 1);
}

/// Up to `count` bytes of the regular file at `path` from `offset`; nothing when it cannot be read.
std::optional<std::string> ReadAt(const std::string& path, std::uint64_t offset, std::size_t count)
{
    const int fd = platform::OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    std::string bytes(count, '\0');
    std::size_t got = 0;
    // pread may deliver less than was asked for, so the loop goes on until the count is reached.
    // End of file or an error ends it early and the result is shorter, which is why callers check
    // its size.
    while (got < count)
    {
        const ssize_t read = ::pread(fd, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

// The caller must make sure that four bytes exist from `at`. Each char goes through uint8_t first,
// because a signed char of 0xFF would otherwise widen to 0xFFFFFFFF and spoil the higher bytes.
// Bytes 0, 0, 0, 50 give 50.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

/// The set's file of that extension as it lies on disk (".SHX" beside "a.SHP" too).
std::string Companion(const std::string& path)
{
    return platform::FindCaseInsensitive(path).value_or(path);
}

} // namespace

ShapefileSet::ShapefileSet(const std::string& target)
{
    fs::path stem(target);
    const std::string extension = stem.extension().string();
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only an extension of the set is cut off, in any case: "Mapa.SHP" gives the stem "Mapa",
    // while "mapa.v2" keeps its whole name.
    if (std::find(Extensions().begin(), Extensions().end(), lower) != Extensions().end())
        stem.replace_extension();
    m_stem = stem.string();
    // The scratch files lie in the target's own folder, so "data/parcely" gives
    // "data/.parcely.export". The recovery walk relies on this when it derives the target from the
    // folder of a scratch file.
    m_scratchStem = (stem.parent_path() / ("." + stem.filename().string() + ".export")).string();
}

const std::vector<std::string>& ShapefileSet::Extensions()
{
    // This list decides what belongs to a set: which old files Replace removes, which scratch
    // files Discard deletes and which steps a journal may name.
    static const std::vector<std::string> extensions{".shp", ".shx", ".dbf", ".cpg", ".prj"};
    return extensions;
}

std::function<void(std::string_view)>& ShapefileSet::StepForTests()
{
    // One hook for the whole process, returned by reference so that a test can assign it and clear
    // it again.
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
    // Errors are ignored one by one, so a file that is missing or cannot be removed does not keep
    // the others from being deleted.
    for (const std::string& extension : Extensions())
        fs::remove(ScratchPath(extension), ignored);
    fs::remove(Journal().UnfinishedJournalPath(), ignored);
}

platform::FileSetReplacement ShapefileSet::Journal() const
{
    return platform::FileSetReplacement(JournalPath());
}

// Builds the steps with all moves before all removals. An empty `from` marks a removal: moving
// ".shp" and removing ".cpg" gives {scratch .shp, final .shp} and {empty, final .cpg}.
std::vector<platform::FileSetReplacement::Step> ShapefileSet::Steps(const std::vector<std::string>& moves,
                                                                      const std::vector<std::string>& removals) const
{
    std::vector<platform::FileSetReplacement::Step> steps;
    for (const std::string& extension : moves)
        steps.push_back({ScratchPath(extension), FinalPath(extension)});
    for (const std::string& extension : removals)
        steps.push_back({{}, FinalPath(extension)});
    return steps;
}

void ShapefileSet::Replace(const std::vector<std::string>& extensions) const
{
    std::vector<std::string> removals;
    // Whatever the new set does not contain is removed, so that an old file does not stay beside
    // new data. With .shp, .shx and .dbf given, .cpg and .prj are removed.
    for (const std::string& extension : Extensions())
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
            removals.push_back(extension);
    Step("zapsáno");
    const auto steps = Steps(extensions, removals);
    try
    {
        Journal().Commit(steps);
    }
    catch (const platform::FileSetReplacementError&)
    {
        // The old set has not been touched yet, so the scratch files can go. Discard still keeps
        // them if a journal is on disk after the failed commit.
        Discard();
        throw;
    }
    Step("deník");
    // Outside the try block on purpose: from here on the journal names the scratch files, and
    // discarding them after a failure would take away what FinishInterrupted needs to complete the
    // set.
    Carry(steps);
}

void ShapefileSet::Carry(const std::vector<platform::FileSetReplacement::Step>& steps) const
{
    Journal().Carry(steps, [](std::string_view what, const platform::FileSetReplacement::Step& step) {
        Step(std::string(what) + " " + fs::path(step.to).extension().string());
    });
    // Reached only when every step was carried out without an exception.
    Step("hotovo");
}

std::optional<std::vector<platform::FileSetReplacement::Step>> ShapefileSet::ReadJournal() const
{
    const platform::FileSetReplacement journal = Journal();
    // Each extension once as a move and once as a removal, ten steps for five extensions: the
    // complete list of what a journal of this set may contain.
    std::vector<platform::FileSetReplacement::Step> all = Steps(Extensions(), Extensions());
    for (auto& step : all)
        for (std::string* path : {&step.from, &step.to})
            if (!path->empty())
            {
                std::error_code failed;
                // Steps are compared as a whole, so the paths are brought to one absolute, normal
                // spelling. The empty `from` of a removal is skipped, because it is what tells a
                // removal from a move.
                const fs::path absolute = fs::absolute(*path, failed);
                *path = (failed ? fs::path(*path) : absolute).lexically_normal().string();
            }
    // A journal names the set's own files and their scratch files, nothing else.
    if (auto steps = journal.Read([&all](const platform::FileSetReplacement::Step& step) {
            return std::find(all.begin(), all.end(), step) != all.end();
        }))
        return steps;
    // The journal of the previous version: a line per extension, "+" moved, "-" removed, and an end line.
    if (!platform::IsRegularFile(JournalPath()))
        return std::nullopt;
    std::ifstream in(JournalPath(), std::ios::binary);
    std::vector<std::string> moves;
    std::vector<std::string> removals;
    std::string line;
    while (in && std::getline(in, line))
    {
        // Only the end line makes the journal count. If the file runs out before it, the loop ends
        // and the result is nothing, even when all lines so far were valid.
        if (line == kJournalEnd)
            return Steps(moves, removals);
        // "+.shp" gives ".shp". An empty line gives an empty extension, and its line[0] is the
        // terminating zero, so it is refused by the test below like any unknown line.
        const std::string extension = line.size() > 1 ? line.substr(1) : "";
        if ((line[0] != '+' && line[0] != '-') ||
            std::find(Extensions().begin(), Extensions().end(), extension) == Extensions().end())
            return std::nullopt;
        (line[0] == '+' ? moves : removals).push_back(extension);
    }
    return std::nullopt;
}

ShapefileSet::WriterLock::~WriterLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a program that opened the file meanwhile finds it gone and takes a new one.
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

// Has three outcomes: a lock with a descriptor when this writer holds the file, a lock with -1
// when the lock file could not be opened, and nothing when flock is refused or the rounds run out.
std::optional<ShapefileSet::WriterLock> ShapefileSet::TryLockWriter() const
{
    const std::string path = ScratchPath(".lock");
    for (int round = 0; round < 8; ++round)
    {
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and with it
        // the lock. O_NOFOLLOW makes the open fail when a symbolic link stands under the lock's
        // name.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
            return WriterLock(-1, path);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close(fd);
            return std::nullopt;
        }
        // Between open and flock the previous holder may have unlinked the file. Equal device and
        // inode numbers prove that the locked file is still the one the name leads to; otherwise
        // the next round opens the name afresh.
        struct stat open = {};
        struct stat named = {};
        if (::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
            open.st_ino == named.st_ino)
            return WriterLock(fd, path);
        ::close(fd); // the file was removed by the writer before: the lock is on a new one
    }
    return std::nullopt;
}

ShapefileSet::Interrupted ShapefileSet::FinishInterrupted(const WriterLock* held) const
{
    std::optional<WriterLock> own;
    // A caller that already has the writer's lock must pass it: flock treats a second open of the
    // file as a rival even within one process, so the answer would be InUse. The lock taken here
    // lasts until the function returns.
    if (!held)
    {
        if (std::optional<WriterLock> taken = TryLockWriter())
            own.emplace(std::move(*taken));
        else
            return Interrupted::InUse;
    }
    if (const auto steps = ReadJournal())
    {
        Carry(*steps);
        Discard();
        return Interrupted::Finished;
    }
    std::error_code ignored;
    // Asked before the journal is removed in the next line, since a journal cut short counts as a
    // trace of an interrupted export even when no scratch file is left.
    bool any = Journal().JournalExists();
    Journal().RemoveJournal(); // cut while it was written: the export never began replacing
    for (const std::string& extension : Extensions())
        any = fs::exists(ScratchPath(extension), ignored) || any;
    if (!any)
        return Interrupted::None;
    Discard();
    return Interrupted::Undone;
}

std::vector<ShapefileSet::Recovered> ShapefileSet::FinishInterruptedIn(const std::string& folder)
{
    std::vector<Recovered> recovered;
    std::error_code failed;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, failed);
    // Targets are collected first and finished after the walk, because finishing renames and
    // deletes files in the very folders being listed.
    std::vector<fs::path> stems;
    std::size_t entries = 0;
    for (const fs::recursive_directory_iterator end; !failed && walk != end; walk.increment(failed))
    {
        if (++entries > kMaxRecoveryEntries)
            break;
        const std::string name = walk->path().filename().string();
        std::error_code kind;
        // Depth counts from 0 for entries directly in `folder`. With a limit of 4, folders at
        // depth 3 are not entered, so entries at depths 0 to 3 are seen.
        if (walk->is_directory(kind) && !walk->is_symlink(kind))
        {
            // Hidden folders hold no one's shapefiles; deep trees are not the user's data folders.
            if (name.starts_with(".") || walk.depth() + 1 >= kMaxRecoveryDepth)
                walk.disable_recursion_pending();
            continue;
        }
        if (const auto stem = StemOfScratch(name))
        {
            const fs::path target = walk->path().parent_path() / *stem;
            // The several scratch files of one set all lead to the same target, which is taken
            // once.
            if (std::find(stems.begin(), stems.end(), target) == stems.end())
                stems.push_back(target);
        }
    }
    for (const fs::path& stem : stems)
    {
        const ShapefileSet set(stem.string());
        Recovered entry{set.FinalPath(".shp"), Interrupted::None, {}};
        // An exception is kept as text in the entry, so one set that fails does not stop the ones
        // after it.
        try
        {
            entry.found = set.FinishInterrupted();
        }
        catch (const std::exception& error)
        {
            entry.error = kernel::SayError(error);
        }
        // A set another program's export is writing is that program's: left as it is, and said.
        if (entry.found != Interrupted::None || !entry.error.empty())
            recovered.push_back(std::move(entry));
    }
    return recovered;
}

// Looks only at the folder itself, not below it; an empty name means the current folder. The names
// are gathered before any lock is taken, because releasing a lock deletes its file from the listed
// folder.
std::size_t ShapefileSet::RemoveStaleLocksIn(const std::string& folder)
{
    std::vector<fs::path> locks;
    std::error_code failed;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), failed), end;
         !failed && it != end; it.increment(failed))
    {
        const std::string name = it->path().filename().string();
        if (name.ends_with(std::string(kScratchMark) + ".lock") && StemOfScratch(name))
            locks.push_back(it->path());
    }
    std::size_t removed = 0;
    for (const fs::path& lock : locks)
    {
        const ShapefileSet set((lock.parent_path() / *StemOfScratch(lock.filename().string())).string());
        // Taken only when no writer holds it; letting it go removes the file.
        if (std::optional<WriterLock> taken = set.TryLockWriter(); taken && taken->Held())
            ++removed;
    }
    return removed;
}

// Gives a sentence for the user at the first disagreement. Nothing is returned when the numbers
// agree, and also when a file needed for a comparison is missing or its header cannot be read in
// full.
std::optional<std::string> ShapefileSet::RecordCountDisagreement() const
{
    const std::string shpPath = Companion(FinalPath(".shp"));
    const std::string shxPath = Companion(FinalPath(".shx"));
    const std::string dbfPath = Companion(FinalPath(".dbf"));
    const std::string name = "Soubory vrstvy " + shpPath + " k sobě nepatří: ";
    std::optional<std::uint64_t> shxRecords;
    if (platform::IsRegularFile(shxPath))
    {
        std::error_code failed;
        const std::uint64_t size = fs::file_size(shxPath, failed);
        // An index is a 100-byte header followed by 8 bytes for each record: 180 bytes mean 10
        // records, 100 bytes mean none, and 104 bytes cannot be an index.
        if (failed || size < 100 || (size - 100) % 8 != 0)
            return name + "rejstřík .shx má délku " + std::to_string(size) + " bajtů, jakou rejstřík mít nemůže";
        shxRecords = (size - 100) / 8;
        const auto shpHeader = ReadAt(shpPath, 0, 100);
        if (shpHeader && shpHeader->size() == 100)
        {
            // The .shp header states the file's length at byte 24 in 16-bit words, hence the
            // doubling: 64 words are 128 bytes.
            const std::uint64_t shpEnd = std::uint64_t(BigEndian32(*shpHeader, 24)) * 2;
            std::uint64_t indexEnd = 100;
            if (*shxRecords > 0)
            {
                const auto last = ReadAt(shxPath, size - 8, 8);
                if (!last || last->size() != 8)
                    return name + "rejstřík .shx nelze přečíst";
                // An index entry holds a record's offset and content length in words, and the
                // record's own header takes 4 more. Offset 50 and length 10 give (50 + 4 + 10) * 2
                // = 128. The sum is formed in 64 bits, so large values do not wrap.
                indexEnd = (std::uint64_t(BigEndian32(*last, 0)) + 4 + BigEndian32(*last, 4)) * 2;
            }
            if (indexEnd != shpEnd)
                return name + "rejstřík .shx (záznamů " + std::to_string(*shxRecords) + ") končí na bajtu " +
                       std::to_string(indexEnd) + ", hlavní soubor .shp na bajtu " + std::to_string(shpEnd);
        }
    }
    if (shxRecords && platform::IsRegularFile(dbfPath))
    {
        const auto dbfHeader = ReadAt(dbfPath, 0, 32);
        if (dbfHeader && dbfHeader->size() == 32)
        {
            // The table's row count lies at byte 4 in little-endian order, unlike the big-endian
            // numbers read above.
            const std::uint64_t rows = LittleEndian32(*dbfHeader, 4);
            if (rows != *shxRecords)
                return name + "rejstřík .shx má záznamů " + std::to_string(*shxRecords) + ", tabulka .dbf řádků " +
                       std::to_string(rows);
        }
    }
    return std::nullopt;
}

} // namespace lumaro
