#include "dunel/DunelBlockReplacement.h"

#include "dunel/DunelErrors.h"
#include "dunel/DunelFileWriter.h"
#include "kernel/ErrorSentence.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/WriteFailure.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>

namespace dunel {

namespace {

namespace fs = std::filesystem;
using Step = platform::FileSetReplacement::Step;

constexpr const char* kJournalName = ".dunel.journal";
constexpr const char* kLockName = ".dunel.lock";

/// How deep below a user's folder and over how many entries the start looks for interrupted block exports.
constexpr int kMaxRecoveryDepth = 4;
constexpr std::size_t kMaxRecoveryEntries = 100'000;

/// The replacements running in this program, by their block folder's full path: writers deep in an export find the
/// one of their block here.
std::map<std::string, BlockReplacement*>& Running()
{
    static std::map<std::string, BlockReplacement*> running;
    return running;
}

/// A folder's path made absolute and lexically normal, without a trailing separator.
fs::path Normal(const fs::path& path)
{
    std::error_code error;
    fs::path normal = fs::absolute(path, error).lexically_normal();
    if (error)
        normal = path.lexically_normal();
    if (normal.filename().empty() && normal.has_parent_path())
        normal = normal.parent_path();
    return normal;
}

/// The key of a block folder in Running(): the folder as the disk names it.
std::string KeyOf(const fs::path& directory)
{
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(Normal(directory), error);
    return error ? Normal(directory).string() : Normal(canonical).string();
}

/// The mark in the names of staged files: hidden beside the block's file, and not named as the program's whole-file
/// temporaries, which a start removes by themselves: a journal may name a staged file the finishing still needs.
constexpr std::string_view kStagedMark = ".blok~";

std::string StagedNameFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const fs::path path(target);
    return (path.parent_path() / ("." + path.filename().string() + std::string(kStagedMark) +
                                  std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1))))
        .string();
}

void Tell(std::string_view step)
{
    if (const auto& hook = BlockReplacement::StepForTests())
        hook(step);
}

platform::FileSetReplacement JournalOf(const std::string& directory)
{
    return platform::FileSetReplacement((fs::path(directory) / kJournalName).string());
}

/// A journal names files of its own block folder only.
bool InBlock(const fs::path& folder, const Step& step)
{
    const auto inside = [&folder](const std::string& path) {
        return !path.empty() && Normal(fs::path(path).parent_path()) == folder && fs::path(path).has_filename();
    };
    return inside(step.to) && (step.from.empty() || inside(step.from));
}

bool EndsWithNoCase(const std::string& text, std::string_view end)
{
    if (text.size() < end.size())
        return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

/// Removes what an export that is gone left in the block: its staged files and its kind tables under their working
/// names. Called with the block's lock held; answers how many files went.
std::size_t RemoveLeftovers(const std::string& directory)
{
    std::size_t removed = platform::RemoveStaleTemporaries(directory);
    std::error_code error;
    std::vector<fs::path> left;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        const bool staged = name.starts_with(".") && name.find(kStagedMark) != std::string::npos;
        if (staged || EndsWithNoCase(name, ".part.DBF") || EndsWithNoCase(name, ".part.DBT") ||
            EndsWithNoCase(name, ".part"))
            left.push_back(entry->path());
    }
    for (const fs::path& path : left)
        removed += fs::remove(path, error) ? 1 : 0;
    return removed;
}

/// The block's writer lock taken without waiting: the descriptor, -1 while another writer holds it, -2 when the lock
/// file cannot be made (`failure` then says why).
int TakeLock(const std::string& directory, std::error_code& failure)
{
    const std::string path = (fs::path(directory) / kLockName).string();
    for (int round = 0; round < 8; ++round)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
        {
            failure = {errno, std::generic_category()};
            return -2;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close(fd);
            return -1;
        }
        struct stat open = {};
        struct stat named = {};
        if (::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
            open.st_ino == named.st_ino)
            return fd;
        ::close(fd); // its holder removed the file meanwhile: the lock is on a new one
    }
    return -1;
}

/// What the lock file says of its writer: "zapisuje" while it stages and puts the block in place, "hotovo" once the
/// block is whole, so that a start after a kill can tell an export it undoes from one that had ended, even when the
/// staged files went already (with the program's own temporaries at its start).
constexpr std::string_view kWriting = "zapisuje\n";
constexpr std::string_view kDone = "hotovo\n";

void Mark(int fd, std::string_view state)
{
    if (fd < 0 || ::ftruncate(fd, 0) != 0)
        return;
    (void)::pwrite(fd, state.data(), state.size(), 0);
}

bool MarkedWriting(const std::string& directory)
{
    std::ifstream in(fs::path(directory) / kLockName, std::ios::binary);
    std::string text;
    std::getline(in, text);
    return text + "\n" == kWriting;
}

void LetGo(const std::string& directory, int fd)
{
    if (fd < 0)
        return;
    // Removed while still held: a writer that opened the file meanwhile finds it gone and takes a new one.
    ::unlink((fs::path(directory) / kLockName).c_str());
    ::close(fd);
}

/// Finishes or undoes what an export that did not end left in the block; the caller holds the lock. `hadLock`: the
/// lock file was there before the caller took it (an export died holding it).
platform::InterruptedReplacement FinishHeld(const std::string& directory, bool hadLock)
{
    const bool diedWriting = hadLock && MarkedWriting(directory);
    const platform::FileSetReplacement journal = JournalOf(directory);
    const fs::path folder = Normal(directory);
    if (const auto steps = journal.Read([&folder](const Step& step) { return InBlock(folder, step); }))
    {
        try
        {
            journal.Carry(*steps);
        }
        catch (const std::exception& failure)
        {
            throw EDunelFile("Přerušený export do bloku " + directory +
                             " nelze dokončit: " + kernel::SayError(failure));
        }
        RemoveLeftovers(directory);
        return platform::InterruptedReplacement::Finished;
    }
    const bool cut = journal.JournalExists();
    journal.RemoveJournal(); // cut while it was written: the replacing never began
    if (!cut && !hadLock)
        return platform::InterruptedReplacement::None;
    // A writer that died after its block was in place left only its lock: nothing was undone.
    const std::size_t removed = RemoveLeftovers(directory);
    return cut || diedWriting || removed > 0 ? platform::InterruptedReplacement::Undone
                                             : platform::InterruptedReplacement::None;
}

} // namespace

std::function<void(std::string_view)>& BlockReplacement::StepForTests()
{
    static std::function<void(std::string_view)> hook;
    return hook;
}

BlockReplacement::BlockReplacement(const std::string& directory) : m_directory(directory)
{
    std::error_code error;
    if (!fs::is_directory(directory, error))
    {
        MakeBlockDirectory(directory);
        m_madeDirectory = true;
    }
    m_key = KeyOf(directory);
    const auto refuse = [this](const std::string& text) {
        if (m_madeDirectory)
        {
            std::error_code ignored;
            fs::remove(m_directory, ignored);
        }
        throw EDunelFile(text);
    };
    if (Running().count(m_key) != 0)
        refuse("Do bloku " + directory + " už zapisuje jiný export tohoto programu.");
    const bool hadLock = fs::exists(fs::path(directory) / kLockName, error);
    std::error_code failure;
    m_lockFd = TakeLock(directory, failure);
    if (m_lockFd == -1)
        refuse("Do bloku " + directory + " právě zapisuje jiný program; zkuste export znovu, až skončí.");
    if (m_lockFd < 0)
        refuse("Do bloku " + directory + " nelze zapisovat: " + platform::WriteFailureText(failure) + ".");
    try
    {
        // What an earlier export of this block left unfinished is settled before anything new is staged.
        FinishHeld(directory, hadLock);
    }
    catch (...)
    {
        LetGo(m_directory, std::exchange(m_lockFd, -1));
        throw;
    }
    Mark(m_lockFd, kWriting);
    Running()[m_key] = this;
    if (m_madeDirectory)
        try
        {
            CreateEmptyBlock(directory);
        }
        catch (...)
        {
            Discard();
            throw;
        }
}

BlockReplacement::~BlockReplacement()
{
    if (!m_committed)
        Discard();
    else
    {
        Running().erase(m_key);
        LetGo(m_directory, std::exchange(m_lockFd, -1));
    }
}

void BlockReplacement::Discard() noexcept
{
    std::error_code ignored;
    for (const Step& step : m_steps)
        if (!step.from.empty())
            fs::remove(step.from, ignored);
    m_steps.clear();
    Running().erase(m_key);
    LetGo(m_directory, std::exchange(m_lockFd, -1));
    if (m_madeDirectory)
        fs::remove(m_directory, ignored); // only when nothing else came into it
}

BlockReplacement* BlockReplacement::Of(const std::string& path)
{
    if (Running().empty())
        return nullptr;
    const auto found = Running().find(KeyOf(fs::path(path).parent_path()));
    return found == Running().end() ? nullptr : found->second;
}

void BlockReplacement::Stage(const std::string& finished, const std::string& target)
{
    const std::string normal = (Normal(fs::path(target).parent_path()) / fs::path(target).filename()).string();
    const std::string staged = StagedNameFor(normal);
    std::error_code error;
    fs::rename(finished, staged, error);
    if (error)
    {
        MarkIncomplete("soubor " + fs::path(target).filename().string() + ": " + platform::WriteFailureText(error));
        fs::remove(finished, error);
        throw EDunelFile("Soubor " + target + " bloku nelze připravit k zápisu: " + platform::WriteFailureText(error) +
                         ".");
    }
    const auto same =
        std::find_if(m_steps.begin(), m_steps.end(), [&normal](const Step& step) { return step.to == normal; });
    if (same == m_steps.end())
    {
        m_steps.push_back({staged, normal});
        return;
    }
    if (!same->from.empty())
        fs::remove(same->from, error);
    same->from = staged;
}

void BlockReplacement::StageRemoval(const std::string& target)
{
    const std::string normal = (Normal(fs::path(target).parent_path()) / fs::path(target).filename()).string();
    const auto same =
        std::find_if(m_steps.begin(), m_steps.end(), [&normal](const Step& step) { return step.to == normal; });
    if (same == m_steps.end())
    {
        m_steps.push_back({{}, normal});
        return;
    }
    std::error_code ignored;
    if (!same->from.empty())
        fs::remove(same->from, ignored);
    same->from.clear();
}

std::string BlockReplacement::Current(const std::string& target) const
{
    const std::string normal = (Normal(fs::path(target).parent_path()) / fs::path(target).filename()).string();
    for (const Step& step : m_steps)
        if (step.to == normal && !step.from.empty())
            return step.from;
    return target;
}

void BlockReplacement::MarkIncomplete(const std::string& reason)
{
    if (m_incomplete.empty())
        m_incomplete = reason.empty() ? std::string("zápis se nedokončil") : reason;
}

void BlockReplacement::Commit()
{
    if (m_committed)
        return;
    if (!m_incomplete.empty())
    {
        Discard();
        throw EDunelFile("Blok " + m_directory + " nebyl zapsán celý (" + m_incomplete +
                         "), a proto se nezměnil: zůstal, jak byl.");
    }
    Tell("zapsáno");
    const platform::FileSetReplacement journal = JournalOf(m_directory);
    try
    {
        if (!m_steps.empty())
            journal.Commit(m_steps);
    }
    catch (const std::exception& failure)
    {
        Discard();
        throw EDunelFile("Blok " + m_directory + " nelze zapsat, zůstal, jak byl: " + kernel::SayError(failure));
    }
    // From here the new block counts as written: its files are the journal's, for finishing, never for removal.
    m_committed = true;
    Tell("deník");
    try
    {
        if (!m_steps.empty())
            journal.Carry(m_steps, [](std::string_view what, const Step& step) {
                Tell(std::string(what) + " " + fs::path(step.to).filename().string());
            });
    }
    catch (const std::exception& failure)
    {
        throw EDunelFile(
            "Blok " + m_directory +
            " se nepodařilo celý dopsat, dopíše se při příštím spuštění programu: " + kernel::SayError(failure));
    }
    Mark(m_lockFd, kDone);
    Tell("hotovo");
}

void BlockReplacement::WriteWhole(const std::string& path, std::string_view bytes)
{
    BlockReplacement* replacement = Of(path);
    if (!replacement)
    {
        if (const std::error_code error = platform::WriteFileAtomically(path, bytes))
            throw EDunelFile("Soubor " + path + " nelze zapsat: " + platform::WriteFailureText(error) + ".");
        return;
    }
    const std::string draft = platform::TemporaryNameFor(path);
    {
        std::ofstream out(draft, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out)
        {
            out.close();
            std::error_code ignored;
            fs::remove(draft, ignored);
            throw EDunelFile("Soubor " + path + " nelze zapsat.");
        }
    }
    replacement->Stage(draft, path);
}

platform::InterruptedReplacement BlockReplacement::FinishInterrupted(const std::string& directory)
{
    std::error_code error;
    const bool hadLock = fs::exists(fs::path(directory) / kLockName, error);
    if (!hadLock && !JournalOf(directory).JournalExists())
        return platform::InterruptedReplacement::None;
    if (Running().count(KeyOf(directory)) != 0)
        return platform::InterruptedReplacement::InUse;
    std::error_code failure;
    const int fd = TakeLock(directory, failure);
    if (fd == -1)
        return platform::InterruptedReplacement::InUse;
    if (fd < 0)
        throw EDunelFile("Přerušený export do bloku " + directory +
                         " nelze dokončit: " + platform::WriteFailureText(failure) + ".");
    try
    {
        const platform::InterruptedReplacement found = FinishHeld(directory, hadLock);
        LetGo(directory, fd);
        return found;
    }
    catch (...)
    {
        LetGo(directory, fd);
        throw;
    }
}

std::vector<BlockReplacement::Recovered> BlockReplacement::FinishInterruptedIn(const std::string& folder)
{
    std::vector<Recovered> recovered;
    std::error_code failed;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, failed);
    std::vector<fs::path> blocks;
    std::size_t entries = 0;
    for (const fs::recursive_directory_iterator end; !failed && walk != end; walk.increment(failed))
    {
        if (++entries > kMaxRecoveryEntries)
            break;
        const std::string name = walk->path().filename().string();
        std::error_code kind;
        if (walk->is_directory(kind) && !walk->is_symlink(kind))
        {
            if (name.starts_with(".") || walk.depth() + 1 >= kMaxRecoveryDepth)
                walk.disable_recursion_pending();
            continue;
        }
        if (name == kLockName || name == kJournalName || name == std::string(kJournalName) + ".new")
            if (const fs::path block = walk->path().parent_path();
                std::find(blocks.begin(), blocks.end(), block) == blocks.end())
                blocks.push_back(block);
    }
    for (const fs::path& block : blocks)
    {
        Recovered entry{block.string(), platform::InterruptedReplacement::None, {}};
        try
        {
            entry.found = FinishInterrupted(block.string());
        }
        catch (const std::exception& error)
        {
            entry.error = kernel::SayError(error);
        }
        if (entry.found != platform::InterruptedReplacement::None || !entry.error.empty())
            recovered.push_back(std::move(entry));
    }
    return recovered;
}

} // namespace dunel
