#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/**
 * A recursive file search: every entry below a root folder that matches a mask and the attribute bits, each
 * folder's matches sorted by name (Czech order, without regard to case), a folder's own matches before those of
 * its subfolders, subfolders in listing order.
 *
 * An entry matches when its name matches the mask (platform::MatchesMask: "*.txt", "*.*") and it is one the
 * Windows search with those attributes finds (hidden, system and folder entries only when asked for) whose
 * attribute bits share a bit with the requested ones (or that has none). Results are Linux paths: the root made
 * absolute, then the folders and the name. Symbolic links to folders are not descended into, so a link back up
 * the tree cannot make the search endless.
 *
 * Descendants narrow the search by overriding `OKFilter`, or collect otherwise through `AddToList` and
 * `AddDirToPaths`. Construct, then `Search`; the paths stay with the surfer until taken.
 */
class TDirSurfer
{
public:
    TDirSurfer(const std::string& root, std::string mask, std::uint16_t attributes);
    virtual ~TDirSurfer() = default;
    TDirSurfer(const TDirSurfer&) = delete;
    TDirSurfer& operator=(const TDirSurfer&) = delete;

    // --- Virtual slots, in slot order ---
    /// Whether a matching path goes into the result; every path in this class.
    virtual bool OKFilter(const std::string& path);
    /// Adds a matching path to the current folder's list when `OKFilter` accepts it.
    virtual void AddToList(const std::string& path);
    /// Sorts the current folder's list and appends it to the result.
    virtual void AddDirToPaths();

    /// Keeps the walk on the root's file system: a folder on another one (a mount point: a network share, /proc)
    /// is not descended into but noted in `SkippedFolders`.
    void SetOneFileSystem(bool oneFileSystem) { m_oneFileSystem = oneFileSystem; }
    /// Walks the tree from the root (the result is not cleared first).
    void Search();
    const std::vector<std::string>& Paths() const { return m_paths; }
    /// The folders left out because they lie on another file system.
    const std::vector<std::string>& SkippedFolders() const { return m_skippedFolders; }
    std::vector<std::string> TakePaths() { return std::move(m_paths); }
    const std::string& GetRoot() const { return m_root; }

protected:
    std::vector<std::string> m_folderList; ///< the matches of the folder being searched

private:
    void SearchFolder(const std::string& folder);
    bool OnRootFileSystem(const std::string& folder) const;

    std::string m_root;
    std::string m_mask;
    std::uint16_t m_attributes;
    std::vector<std::string> m_paths;
    bool m_oneFileSystem = false;
    std::uint64_t m_rootDevice = 0;
    std::vector<std::string> m_skippedFolders;
};

/**
 * File functions on stored paths ("\" or "/" separators; existing names found without regard to letter case).
 */
namespace kernel {

/// `TDirSurfer` from `root`: the paths of every match below it (empty when nothing matched).
std::vector<std::string> GetFilesInSubDirs(const std::string& root, const std::string& mask, std::uint16_t attributes);
/**
 * The matches of `mask` in one folder, `dir` being the folder with its trailing separator ("C:\data\" and
 * "*.dbf"): entries whose attribute bits share a bit with `attributes`, listed as the folder followed by the
 * name, in name order. Empty when nothing matched. Without a trailing separator the last part of `dir` is the
 * beginning of the mask ("data" and "*.txt" search "data*.txt" in the current folder).
 */
std::vector<std::string> GetFilesInDir(const std::string& dir, const std::string& mask, std::uint32_t attributes);
/// The size of a file that can be opened for reading; 0 otherwise.
std::int64_t SizeOfFile(const std::string& path);
/**
 * Deletes a folder with its files (not its subfolders, so a folder that has any stays). A missing folder counts
 * as deleted. At the first file that cannot be deleted the message "Při rušení adresáře nelze smazat soubor "
 * with the file's path on a new line is shown and nothing more is deleted; a folder that cannot be removed shows
 * "Adresář " + folder + "nelze zrušit !". Answers whether the folder is gone. Symbolic links in it are deleted
 * as files, never followed.
 */
bool DeleteDirectory(const std::string& dir);
/// Opens the file in the desktop's program for it (the text editor for text), without waiting.
void UseNotePadFor(const std::string& path);

} // namespace kernel
