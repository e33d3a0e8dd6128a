#pragma once

#include "platform/FileSetReplacement.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumaro {

/**
 * The files of one shapefile (.shp, .shx, .dbf, .cpg, .prj) replaced as one unit: an export writes every file under
 * a scratch name beside the target (`ScratchPath`), then `Replace` puts a journal on disk naming the files that come
 * and the ones that go, renames the scratch files over the set, removes the set's files the new set does not write
 * (a table or code page of an earlier export) and removes the journal last (platform/FileSetReplacement.h). A process killed before the journal is
 * on disk leaves the old set whole and scratch files that `FinishInterrupted` removes; one killed after it leaves a
 * replacement `FinishInterrupted` finishes. Either way readers find the old set or the new one, never a mixture
 * (a .shp of the new export beside the .shx and .dbf of the old). Readers finish an interrupted export of the set they
 * open, the start does it for the user's folders (`FinishInterruptedIn`), and a set whose files disagree all the same
 * (copied together from different exports) is told by `RecordCountDisagreement`.
 */
class ShapefileSet
{
public:
    /// What `FinishInterrupted` found of an export that did not end; InUse: another program's export is writing
    /// the set now, and nothing was touched.
    using Interrupted = platform::InterruptedReplacement;

    /**
     * The lock an export holds on its set while it writes, so that another program neither writes the set at the
     * same time nor takes the export for an interrupted one. It is a flock of a hidden file beside the set, which
     * the system lets go when the writer ends in any way; the file goes with the lock.
     */
    class WriterLock
    {
    public:
        WriterLock(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
        WriterLock(WriterLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}
        WriterLock& operator=(WriterLock&&) = delete;
        WriterLock(const WriterLock&) = delete;
        WriterLock& operator=(const WriterLock&) = delete;
        ~WriterLock();

        /// Whether a lock is held (false in a folder where the lock file cannot be made).
        bool Held() const { return m_fd >= 0; }

    private:
        int m_fd = -1;
        std::string m_path;
    };

    /// Takes the set's writer lock without waiting; nothing while another writer holds it. In a folder where the
    /// lock file cannot be made (one the user cannot write to) no export can write either, and a lock that holds
    /// nothing is answered.
    std::optional<WriterLock> TryLockWriter() const;

    /// The set of the target path with or without its extension (a.shp and a stand for a.shp, a.shx, …).
    explicit ShapefileSet(const std::string& target);

    /// The scratch file of that extension (".shp", …), hidden beside the target.
    std::string ScratchPath(std::string_view extension) const;
    /// The set's own file of that extension.
    std::string FinalPath(std::string_view extension) const;

    /// Replaces the set by the scratch files of the extensions given (written and closed); raises std::runtime_error
    /// with a Czech text when the journal cannot be written (the set is then as it was) or a rename fails (the
    /// journal then stays, and the next export or `FinishInterrupted` completes the replacement).
    void Replace(const std::vector<std::string>& extensions) const;
    /// Removes every scratch file; nothing else.
    void Discard() const;
    /// Finishes or undoes an export of this set that did not end; see `Interrupted`. The set's writer lock is taken
    /// for it unless the caller holds it already (`held`); while another writer holds it, InUse and nothing done.
    /// Raises std::runtime_error with a Czech text when a rename or removal of the finishing fails (the journal
    /// then stays for the next attempt).
    Interrupted FinishInterrupted(const WriterLock* held = nullptr) const;

    /// What `FinishInterruptedIn` did to one set: its .shp, what was found, and the error text when it failed.
    struct Recovered
    {
        std::string target;
        Interrupted found = Interrupted::None;
        std::string error;
    };
    /// Finishes or undoes every interrupted export in `folder` and the folders below it (hidden folders and links
    /// are not entered, and the walk stops at a bound of depth and entries, so a start never walks a whole disk).
    /// Answers the sets it found something of.
    static std::vector<Recovered> FinishInterruptedIn(const std::string& folder);

    /// Removes the writer locks in `folder` (not below it) that no writer holds: a lock whose removal was refused
    /// when its export ended stays until the next export into the folder does this. Answers how many went.
    static std::size_t RemoveStaleLocksIn(const std::string& folder);

    /**
     * Why the set's files disagree, as a Czech text, or nothing when they agree: the .shx must list as many records
     * as the .dbf has rows, and its last record must end where the .shp's header says the main file ends (so a .shp
     * of another export does not pass). Companions are found without regard to the case of their extensions; a
     * missing .shx or .dbf is not compared (a reader of the main file needs neither).
     */
    std::optional<std::string> RecordCountDisagreement() const;

    /// Called at each step of `Replace` ("deník", "přesun .shp", …, "odstranění .dbf", "hotovo"): for the tests that
    /// end an exporting process at chosen moments. Empty by default.
    static std::function<void(std::string_view)>& StepForTests();

    static const std::vector<std::string>& Extensions();

private:
    std::string JournalPath() const;
    platform::FileSetReplacement Journal() const;
    /// The journal's steps: each scratch file of `moves` over the set's file, the set's files of `removals` gone.
    std::vector<platform::FileSetReplacement::Step> Steps(const std::vector<std::string>& moves,
                                                          const std::vector<std::string>& removals) const;
    /// The steps of a complete journal on disk (this version's or the previous one's); nothing otherwise.
    std::optional<std::vector<platform::FileSetReplacement::Step>> ReadJournal() const;
    /// Carries out a journal's steps, then removes the journal.
    void Carry(const std::vector<platform::FileSetReplacement::Step>& steps) const;

    std::string m_stem;
    std::string m_scratchStem;
};

} // namespace lumaro
