/*
 * Turns a folder on disk into a tree of child elements. SetFileName stores the name, frees the old
 * children and calls ListEntries, which makes children for the entries it accepts; a subfolder's
 * own SetFileName repeats this, so its whole subtree is built before it is added to its parent.
 * HasDirectoryOwner and IsSameFolder decide beforehand whether a new name leads to a listing at
 * all.
 */
#include "kernel/TDirectoryElement.h"

#include "kernel/FileNameParts.h"
#include "kernel/PropInfo.h"
#include "kernel/TPascalUnits.h"
#include "kernel/TextFileLines.h"
#include "platform/FileSystem.h"

#include <vector>

bool TDirectoryElement::GetExists() const
{
    return !GetFileName().empty() && platform::DirectoryExists(DiskPath());
}

void TDirectoryElement::SetFileName(const std::string& fileName)
{
    if (HasDirectoryOwner() || IsSameFolder(fileName))
        return;
    // The name is stored first because ListEntries reads the folder from it.
    StoreFileName(fileName);
    FreeAll();
    ListEntries();
}

bool TDirectoryElement::HasDirectoryOwner() const
{
    for (int i = 0; i < GetOwnersCount(); ++i)
    {
        const TEntity* owner = GetOwnerEntity(i);
        if (owner && owner->Is<TDirectoryElement>())
            return true;
    }
    return false;
}

bool TDirectoryElement::IsSameFolder(const std::string& fileName) const
{
    // Equal text settles it without a look at the disk, also for a folder that does not exist.
    if (fileName == GetFileName())
        return true;
    // Old data name one folder in different letter cases; on Linux those are one folder only when the names lead
    // to the same existing folder.
    return !fileName.empty() && !GetFileName().empty() &&
           kernel::ResolveStoredPath(fileName) == kernel::ResolveStoredPath(GetFileName()) &&
           platform::DirectoryExists(kernel::ResolveStoredPath(fileName));
}

void TDirectoryElement::ListEntries()
{
    const std::string& folder = GetFileName();
    if (folder.empty())
        return;
    const std::uint32_t kinds = m_dirOnly ? platform::faDirectory : platform::faAnyFile;
    const std::vector<platform::FileEntry> entries = platform::FindFiles(DiskPath(), "*.*", kinds);
    for (const platform::FileEntry& entry : entries)
    {
        if (entry.attributes & platform::faVolumeID)
            continue;
        const bool isFolder = (entry.attributes & platform::faDirectory) != 0;
        if (!isFolder && m_dirOnly)
            continue;
        const std::string childName = kernel::JoinFileName(folder, entry.name);
        TFileElement* child = nullptr;
        if (isFolder)
        {
            // Not owned yet, so setting its name lists its own entries; a linked folder only gets its name.
            auto* directory = kernel::NewElement<TDirectoryElement>();
            // Must be set before SetFileName, which lists the subfolder at once and passes the
            // setting further down.
            directory->m_dirOnly = m_dirOnly;
            directory->SetRecord(entry);
            if (entry.isLink)
                directory->StoreFileName(childName);
            else
                directory->SetFileName(childName);
            child = directory;
        }
        else
        {
            child = kernel::NewElement<TFileElement>();
            child->SetRecord(entry);
            child->SetFileName(childName);
        }
        // The extension is asked of the element once it has its name, so a plain element is made
        // first and then replaced.
        if (child->GetFileExt() == "PAS")
        {
            kernel::Free(child);
            child = kernel::NewElement<TPascalUnitElement>();
            child->SetFileName(childName);
        }
        // Added last: once a subfolder has a directory element as owner, its SetFileName returns
        // without storing or listing anything.
        AddElement(child);
    }
}

namespace {

constexpr kernel::PropInfo kDirectoryElementProperties[] = {
    kernel::Property<&TDirectoryElement::GetDirOnly, &TDirectoryElement::SetDirOnly>("DirOnly"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDirectoryElement, TFileElement, kDirectoryElementProperties);
