#include "layers/ShapefileSet.h"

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

/// The journal ends with this line: one without it was cut while it was written and counts as none.
constexpr const char* kJournalEnd = "konec";

void Step(std::string_view step)
{
    if (const auto& hook = ShapefileSet::StepForTests())
        hook(step);
}

/// Puts a file's bytes (or a folder's entries) on disk; failures of a file system that cannot are of no matter.
void Sync(const fs::path& path, bool folder)
{
    const int fd = ::open(path.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

/// How deep below a user's folder and over how many entries the start looks for interrupted exports.
constexpr int kMaxRecoveryDepth = 4;
constexpr std::size_t kMaxRecoveryEntries = 100'000;

constexpr const char* kScratchMark = ".export";

/// The stem of the set a scratch or journal file belongs to (".parcely.export.shp" gives "parcely"), or nothing.
std::optional<std::string> StemOfScratch(const std::string& name)
{
    if (name.size() < 2 || name[0] != '.')
        return std::nullopt;
    const std::size_t mark = name.rfind(kScratchMark);
    if (mark == std::string::npos || mark < 2)
        return std::nullopt;
    const std::string rest = name.substr(mark + std::char_traits<char>::length(kScratchMark));
    const auto& extensions = ShapefileSet::Extensions();
    if (rest != ".journal" && rest != ".journal.new" &&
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
    if (std::find(Extensions().begin(), Extensions().end(), lower) != Extensions().end())
        stem.replace_extension();
    m_stem = stem.string();
    m_scratchStem = (stem.parent_path() / ("." + stem.filename().string() + ".export")).string();
}

const std::vector<std::string>& ShapefileSet::Extensions()
{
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
        journal.close();
        if (!journal)
        {
            Discard();
            throw std::runtime_error("Deník exportu " + written + " nelze zapsat");
        }
    }
    Sync(written, false);
    std::error_code failed;
    fs::rename(written, JournalPath(), failed);
    if (failed)
    {
        Discard();
        throw std::runtime_error("Deník exportu " + JournalPath() + " nelze zapsat: " + failed.message());
    }
    Sync(fs::path(JournalPath()).parent_path().empty() ? fs::path(".") : fs::path(JournalPath()).parent_path(), true);
    Step("deník");
    Carry(extensions, removals);
}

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
    Sync(folder.empty() ? fs::path(".") : folder, true);
    std::error_code ignored;
    fs::remove(JournalPath(), ignored);
    Step("hotovo");
}

ShapefileSet::WriterLock::~WriterLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a program that opened the file meanwhile finds it gone and takes a new one.
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

std::optional<ShapefileSet::WriterLock> ShapefileSet::TryLockWriter() const
{
    const std::string path = ScratchPath(".lock");
    for (int round = 0; round < 8; ++round)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
            return WriterLock(-1, path);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close(fd);
            return std::nullopt;
        }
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
    if (!held)
    {
        if (std::optional<WriterLock> taken = TryLockWriter())
            own.emplace(std::move(*taken));
        else
            return Interrupted::InUse;
    }
    std::vector<std::string> moves;
    std::vector<std::string> removals;
    bool complete = false;
    if (platform::IsRegularFile(JournalPath()))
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
            const std::string extension = line.size() > 1 ? line.substr(1) : "";
            if (std::find(Extensions().begin(), Extensions().end(), extension) == Extensions().end())
                break;
            (line[0] == '+' ? moves : removals).push_back(extension);
        }
    }
    if (complete)
    {
        Carry(moves, removals);
        Discard();
        return Interrupted::Finished;
    }
    std::error_code ignored;
    fs::remove(JournalPath(), ignored); // cut while it was written: the export never began replacing
    bool any = false;
    for (const std::string& extension : Extensions())
        any = fs::exists(ScratchPath(extension), ignored) || any;
    any = fs::exists(JournalPath(), ignored) || fs::exists(JournalPath() + ".new", ignored) || any;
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
    std::vector<fs::path> stems;
    std::size_t entries = 0;
    for (const fs::recursive_directory_iterator end; !failed && walk != end; walk.increment(failed))
    {
        if (++entries > kMaxRecoveryEntries)
            break;
        const std::string name = walk->path().filename().string();
        std::error_code kind;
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
            if (std::find(stems.begin(), stems.end(), target) == stems.end())
                stems.push_back(target);
        }
    }
    for (const fs::path& stem : stems)
    {
        const ShapefileSet set(stem.string());
        Recovered entry{set.FinalPath(".shp"), Interrupted::None, {}};
        try
        {
            entry.found = set.FinishInterrupted();
        }
        catch (const std::exception& error)
        {
            entry.error = error.what();
        }
        // A set another program's export is writing is that program's: left as it is, and said.
        if (entry.found != Interrupted::None || !entry.error.empty())
            recovered.push_back(std::move(entry));
    }
    return recovered;
}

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
        if (failed || size < 100 || (size - 100) % 8 != 0)
            return name + "rejstřík .shx má délku " + std::to_string(size) + " bajtů, jakou rejstřík mít nemůže";
        shxRecords = (size - 100) / 8;
        const auto shpHeader = ReadAt(shpPath, 0, 100);
        if (shpHeader && shpHeader->size() == 100)
        {
            const std::uint64_t shpEnd = std::uint64_t(BigEndian32(*shpHeader, 24)) * 2;
            std::uint64_t indexEnd = 100;
            if (*shxRecords > 0)
            {
                const auto last = ReadAt(shxPath, size - 8, 8);
                if (!last || last->size() != 8)
                    return name + "rejstřík .shx nelze přečíst";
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
            const std::uint64_t rows = LittleEndian32(*dbfHeader, 4);
            if (rows != *shxRecords)
                return name + "rejstřík .shx má záznamů " + std::to_string(*shxRecords) + ", tabulka .dbf řádků " +
                       std::to_string(rows);
        }
    }
    return std::nullopt;
}

} // namespace lumaro
