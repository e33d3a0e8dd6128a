#pragma once

#include "platform/FileSetReplacement.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dunel {

/**
 * The files of one Dunel block replaced as one unit: an export of several passes (lines, areas, points, texts, each
 * with its kind tables and INFO.TXT) leaves either the block as it was or the whole new block, never the files of
 * one pass beside those of the other.
 *
 * While a replacement of a block lives, every block file writer, kind table and INFO.TXT that finishes a file of
 * that block hands it over (`Stage`) instead of putting it in place: the file stays complete under a hidden name of
 * its own beside the block's file (".TN.CRD.blok~<process>-<n>"; not as AtomicFile names its temporaries, which a
 * start removes by themselves, as a journal may still need it). `Commit` puts a journal naming every new file on disk
 * (platform/FileSetReplacement.h), renames them over the block's files and removes the journal. Freed without `Commit`
 * (a failed pass, a cancel), it removes what it holds and the block stays as it was. A writer that reads a block's file
 * within the replacement reads the file staged for it (`Current`), so a later pass builds on what an earlier one wrote.
 *
 * The replacement holds the block's writer lock (a flock of a hidden file in the block): a second export of the same
 * block, from this program or another, is refused while it runs. A start that finds a journal finishes the
 * replacement; one that finds the lock file of a writer that is gone removes what it left (`FinishInterrupted`).
 */
class BlockReplacement
{
public:
    /// Starts replacing the block in `directory`, made when missing (with the files of an empty block among the
    /// staged ones). EDunelFile with a Czech text when the folder cannot be made or another export writes the block.
    explicit BlockReplacement(const std::string& directory);
    /// Without `Commit`: what was staged goes, and a folder this replacement made is removed when empty.
    ~BlockReplacement();
    BlockReplacement(const BlockReplacement&) = delete;
    BlockReplacement& operator=(const BlockReplacement&) = delete;

    /// Puts every staged file in place in one step a kill cannot leave half done. EDunelFile with a Czech text when
    /// a file of the block was not finished (`MarkIncomplete`) or the journal cannot be written (the block then
    /// stays as it was and the staged files go), or when a rename fails (the journal stays, and the next start
    /// finishes the block).
    void Commit();

    /// The replacement that runs in this program for the block folder holding `path`, or none.
    static BlockReplacement* Of(const std::string& path);
    /// Takes the complete file `finished` (in the block's folder) as the block's new `target`; it is moved under a
    /// name of the replacement's own, and a file staged for the target before goes. EDunelFile when it cannot be.
    void Stage(const std::string& finished, const std::string& target);
    /// Takes it that the block's file `target` goes (a table's memo file the new table does not have).
    void StageRemoval(const std::string& target);
    /// The file holding what the block has for `target` within the replacement: the staged file, else the target.
    std::string Current(const std::string& target) const;
    /// Takes it that a file of the block was begun and not finished (a full disk, a failed write): `Commit` then
    /// refuses, and the block stays as it was. The first reason is kept for the message.
    void MarkIncomplete(const std::string& reason);

    /// Writes `bytes` as the block's file `path` whole: staged when a replacement of its block runs, else written
    /// over the file atomically. EDunelFile with the reason when it cannot.
    static void WriteWhole(const std::string& path, std::string_view bytes);

    /// Finishes or undoes a replacement of the block in `directory` that did not end; InUse while another export
    /// writes the block. EDunelFile when a rename of the finishing fails (the journal then stays).
    static platform::InterruptedReplacement FinishInterrupted(const std::string& directory);

    /// What `FinishInterruptedIn` did to one block: its folder, what was found, the error text when it failed.
    struct Recovered
    {
        std::string block;
        platform::InterruptedReplacement found = platform::InterruptedReplacement::None;
        std::string error;
    };
    /// Finishes or undoes every interrupted block replacement in `folder` and the folders below it (not through
    /// hidden folders or links, within a bound of depth and entries). Answers the blocks something was found of.
    static std::vector<Recovered> FinishInterruptedIn(const std::string& folder);

    /// Called at each step of `Commit` ("zapsáno", "deník", "přesun TN.CRD", …, "hotovo"): for the tests that end an
    /// exporting process at chosen moments. Empty by default.
    static std::function<void(std::string_view)>& StepForTests();

private:
    void Discard() noexcept;

    std::string m_directory;
    std::string m_key; ///< the folder's full path, as `Of` finds it
    std::vector<platform::FileSetReplacement::Step> m_steps;
    std::string m_incomplete; ///< why a file of the block was not finished; empty while all are
    int m_lockFd = -1;
    bool m_madeDirectory = false;
    bool m_committed = false;
};

} // namespace dunel
