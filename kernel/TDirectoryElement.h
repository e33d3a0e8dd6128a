#pragma once

#include "kernel/TFileElement.h"

/**
 * A folder whose entries become its children: setting `FileName` on a directory element that stands alone frees
 * its children and lists the folder, each subfolder as a `TDirectoryElement` that lists its own entries in turn,
 * so the whole tree below it becomes elements. With `DirOnly` only folders are listed. A file whose extension is
 * "PAS" exactly becomes a `TPascalUnitElement`.
 *
 * Children do not list again when their `FileName` is set (only an element without a directory element among its
 * owners lists itself), and the same folder set twice is listed once: the same text, or a text that differs in
 * letter case and finds the same folder on disk. A symbolic link to a folder becomes a directory element that is
 * not listed, so links that point back up the tree cannot make a listing endless. Entries are listed in name
 * order, letters compared without regard to case.
 */
class TDirectoryElement : public TFileElement
{
public:
    QUORDA_ELEMENT_CLASS(TDirectoryElement)

    /// The folder exists.
    bool GetExists() const override;
    /// Lists the folder as described above.
    void SetFileName(const std::string& fileName) override;

    bool GetDirOnly() const { return m_dirOnly; }
    void SetDirOnly(bool dirOnly) { m_dirOnly = dirOnly; }

protected:
    /// Forgets the stored name, so that setting the same folder again lists it again.
    void ForgetFileName() { StoreFileName(std::string()); }

private:
    bool HasDirectoryOwner() const;
    bool IsSameFolder(const std::string& fileName) const;
    void ListEntries();

    bool m_dirOnly = false;
};
