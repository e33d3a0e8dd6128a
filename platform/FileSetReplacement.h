#pragma once

#include "platform/Exception.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// What finishing a replacement of a set of files that did not end found.
enum class InterruptedReplacement
{
    None,
    /// It ended before its new files were complete: they were removed, the set is as before.
    Undone,
    /// It ended while its complete files replaced the set's: the replacing was finished.
    Finished,
    /// Another program is replacing the set now: nothing was touched (only writers that can tell answer this).
    InUse
};

/// A replacement that could not be put on disk or carried out; its text is the user's message, in Czech.
class FileSetReplacementError : public Exception
{
public:
    using Exception::Exception;
};

/**
 * Several files of a set replaced as one step a crash cannot leave half done (the files of a shapefile, the tables
 * of a table set). The writer makes every new file complete under a name of its own, then `Commit` puts a journal
 * on disk naming which new file replaces which file of the set and which files of the set go; from that moment the
 * replacement counts as done, and `Carry` renames and removes, then removes the journal. A process that dies before
 * the journal is on disk leaves the set as it was (the writer removes its new files when it finds them); one that
 * dies after it leaves a journal that `Read` and `Carry` finish, any number of times over.
 *
 * The journal names its files relative to its own folder, so a folder moved or copied whole with a journal in it
 * finishes in its new place and never reaches back into the old one. What the journal may name is for its writer
 * to say (`Read`'s `accept`): a journal is a file in the user's folder, and one that names anything else is not
 * carried out.
 */
class FileSetReplacement
{
public:
    struct Step
    {
        /// The complete new file; empty for a file of the set that goes.
        std::string from;
        /// The set's file it replaces, or that goes.
        std::string to;
        bool operator==(const Step&) const = default;
    };
    /// Told after each step carried out: "přesun" or "odstranění", and the step.
    using StepHook = std::function<void(std::string_view what, const Step& step)>;

    explicit FileSetReplacement(std::string journalPath) : m_journal(std::move(journalPath)) {}

    const std::string& JournalPath() const { return m_journal; }
    /// The name the journal is written under before it counts: one found there is a replacement that never began.
    std::string UnfinishedJournalPath() const { return m_journal + ".new"; }

    /// Puts the new files and then the journal naming `steps` on disk. Raises FileSetReplacementError when it
    /// cannot; no journal is left then and the set is as it was.
    void Commit(const std::vector<Step>& steps) const;
    /// Carries out the steps: each new file still there replaces its file of the set (one gone was moved before),
    /// each file that goes is removed when it is still there; then the folders' entries go to disk and the journal
    /// goes. Raises FileSetReplacementError when a rename or removal fails; the journal then stays.
    void Carry(const std::vector<Step>& steps, const StepHook& hook = {}) const;
    /// The steps of the journal on disk; nothing when there is none, when it was cut while it was written, or
    /// when a step is not one `accept` takes (paths as the journal's folder gives them, made lexically normal).
    std::optional<std::vector<Step>> Read(const std::function<bool(const Step&)>& accept) const;
    /// Whether a journal lies on disk, complete or not.
    bool JournalExists() const;
    /// Removes the journal and its unfinished form; nothing else.
    void RemoveJournal() const;

    /// The steps of journal bytes whose relative paths stand for paths below `folder`; nothing when they are not a
    /// complete journal.
    static std::optional<std::vector<Step>> Parse(std::string_view bytes, const std::string& folder);

private:
    std::string m_journal;
};

} // namespace platform
