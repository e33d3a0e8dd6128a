/*
 * Keeps a stored file name beside a snapshot of its directory entry and publishes both as
 * properties. The size, time and attribute getters read that snapshot without touching the disk;
 * SetReadInfo or SetRecord refreshes it. Changes run the other way: SetName, SetFileTime and
 * SetAttributes try the disk first, through DiskPath, and update the members once that has worked.
 * SetFileName and SetFileExt change just the stored name, so the snapshot may then describe
 * another file until it is read again.
 */
#include "kernel/TFileElement.h"

#include "kernel/CzechCollation.h"
#include "kernel/DateTimeText.h"
#include "kernel/FileNameParts.h"
#include "kernel/PropInfo.h"
#include "kernel/TextFileLines.h"
#include "kernel/UnsignedProperty.h"
#include "platform/FileSystem.h"

#include <limits>

bool TFileElement::GetExists() const
{
    return !m_fileName.empty() && platform::FileExists(DiskPath());
}

void TFileElement::SetFileName(const std::string& fileName)
{
    m_fileName = fileName;
}

std::string TFileElement::GetName() const
{
    return kernel::ExtractFileName(m_fileName);
}

void TFileElement::SetName(const std::string& name)
{
    // These names are refused before the disk is touched: a separator or a dot name would point to
    // another folder or to a folder itself, not to a file beside the old one.
    if (m_fileName.empty() || name.empty() || name == "." || name == ".." ||
        name.find_first_of("\\/") != std::string::npos)
        return;
    const std::string from = DiskPath();
    const std::size_t slash = from.rfind('/');
    // The target is built from the resolved path, so the rename stays in the folder really found
    // on disk: "/data/a.txt" with the name "b.txt" gives "/data/b.txt". Without a slash the new
    // name stands alone.
    const std::string to = (slash == std::string::npos ? std::string() : from.substr(0, slash + 1)) + name;
    // A true result means the rename failed, so the members below keep their old values.
    if (platform::RenameFile(from, to))
        return;
    m_entryName = name;
    // The folder keeps its stored spelling, not the translated one used for the rename, so a model
    // with old-style paths still holds such a path.
    m_fileName = kernel::ExtractFilePath(m_fileName) + name;
}

bool TFileElement::StoreName() const
{
    return false;
}

std::string TFileElement::GetUpperName() const
{
    return kernel::UpperCase(GetName());
}

std::string TFileElement::GetUpperExt() const
{
    return kernel::UpperCase(GetFileExt());
}

std::string TFileElement::GetFilePath() const
{
    const std::string folder = kernel::ExtractFilePath(m_fileName);
    return folder.empty() ? "/" : folder;
}

std::string TFileElement::GetFileExt() const
{
    const std::string extension = kernel::ExtractFileExt(m_fileName);
    // The empty case is split off because substr(1) on an empty string throws std::out_of_range;
    // otherwise ".txt" becomes "txt".
    return extension.empty() ? extension : extension.substr(1);
}

void TFileElement::SetFileExt(const std::string& extension)
{
    // Unlike SetName, this does not rename anything on disk.
    SetFileName(kernel::ChangeFileExt(m_fileName, extension.starts_with('.') ? extension : "." + extension));
}

std::int32_t TFileElement::GetFileSize() const
{
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    // Capping comes before the cast, which would otherwise change large values: 3000000000 is
    // reported as 2147483647.
    return static_cast<std::int32_t>(m_size > largest ? largest : m_size);
}

void TFileElement::SetFileTime(double dateTime)
{
    const std::optional<platform::WallTime> time = kernel::WallTimeFromDateTime(dateTime);
    // The checks run left to right, so the time is dereferenced only when the conversion gave one,
    // and a true result from the platform call means failure.
    if (!time || m_fileName.empty() || platform::SetFileModified(DiskPath(), *time))
        return;
    m_time = dateTime;
}

std::string TFileElement::GetFileTimeString() const
{
    return kernel::DateTimeToStr(m_time);
}

void TFileElement::SetFileTimeString(const std::string& text)
{
    double dateTime = 0;
    if (kernel::TryStrToDateTime(text, dateTime))
        SetFileTime(dateTime);
}

void TFileElement::SetAttributes(std::uint8_t attributes)
{
    // As with renaming, true means failure, and the record then keeps its old byte.
    if (m_fileName.empty() || platform::SetFileAttributes(DiskPath(), attributes))
        return;
    m_attributes = attributes;
}

void TFileElement::SetAttributeBit(std::uint8_t bit, bool on)
{
    // The new byte is built from the record, not from the disk, so the record should be filled
    // first. With 33 (read-only and archive) recorded, switching read-only off gives 33 & ~1 = 32,
    // and the archive bit survives.
    SetAttributes(static_cast<std::uint8_t>(on ? (m_attributes | bit) : (m_attributes & ~bit)));
}

bool TFileElement::GetAttrReadOnly() const
{
    return (m_attributes & platform::faReadOnly) != 0;
}

void TFileElement::SetAttrReadOnly(bool on)
{
    SetAttributeBit(platform::faReadOnly, on);
}

bool TFileElement::GetAttrHidden() const
{
    return (m_attributes & platform::faHidden) != 0;
}

void TFileElement::SetAttrHidden(bool on)
{
    SetAttributeBit(platform::faHidden, on);
}

bool TFileElement::GetAttrSysFile() const
{
    return (m_attributes & platform::faSysFile) != 0;
}

void TFileElement::SetAttrSysFile(bool on)
{
    SetAttributeBit(platform::faSysFile, on);
}

bool TFileElement::GetAttrArchive() const
{
    return (m_attributes & platform::faArchive) != 0;
}

void TFileElement::SetAttrArchive(bool on)
{
    SetAttributeBit(platform::faArchive, on);
}

bool TFileElement::GetAttrVolumeID() const
{
    return (m_attributes & platform::faVolumeID) != 0;
}

bool TFileElement::GetAttrDirectory() const
{
    return (m_attributes & platform::faDirectory) != 0;
}

void TFileElement::SetReadInfo(bool read)
{
    if (!read || m_fileName.empty())
        return;
    if (const std::optional<platform::FileEntry> entry = platform::FindFile(DiskPath()))
        SetRecord(*entry);
}

// The stored file name is not touched here, so a caller filling the element from a listing has to
// set it separately.
void TFileElement::SetRecord(const platform::FileEntry& entry)
{
    m_time = kernel::DateTimeFromWallTime(entry.modified);
    m_size = entry.size;
    // The record holds one byte, so higher bits of the entry are dropped: 0x120 becomes 0x20.
    m_attributes = static_cast<std::uint8_t>(entry.attributes & 0xFF);
    m_entryName = entry.name;
}

std::string TFileElement::DiskPath() const
{
    // The path is worked out anew on each call, so it follows changes to the stored name.
    return kernel::ResolveStoredPath(m_fileName);
}

namespace {

// The date and the attributes are the disk's: they are shown and changed, never stored, so reading a model back
// never re-dates files or changes their permissions. The extension is a part of the stored file name.
constexpr kernel::PropInfo kFileElementProperties[] = {
    kernel::ReadOnly<&TFileElement::GetExists>("Exists"),
    kernel::ReadOnly<&TFileElement::GetUpperName>("UpperName"),
    kernel::ReadOnly<&TFileElement::GetUpperExt>("UpperExt"),
    kernel::Property<&TFileElement::GetFileName, &TFileElement::SetFileName>("FileName"),
    kernel::ReadOnly<&TFileElement::GetFilePath>("FilePath"),
    kernel::Property<&TFileElement::GetFileExt, &TFileElement::SetFileExt>("FileExt").NotStored(),
    kernel::ReadOnly<&TFileElement::GetFileSize>("FileSize"),
    kernel::Property<&TFileElement::GetFileTime, &TFileElement::SetFileTime>("FileTime").NotStored(),
    kernel::Property<&TFileElement::GetFileTimeString, &TFileElement::SetFileTimeString>("FileTimeString").NotStored(),
    kernel::UnsignedProperty<&TFileElement::GetAttributes, &TFileElement::SetAttributes>("Attributes").NotStored(),
    kernel::Property<&TFileElement::GetAttrReadOnly, &TFileElement::SetAttrReadOnly>("AttrReadOnly").NotStored(),
    kernel::Property<&TFileElement::GetAttrHidden, &TFileElement::SetAttrHidden>("AttrHidden").NotStored(),
    kernel::Property<&TFileElement::GetAttrSysFile, &TFileElement::SetAttrSysFile>("AttrSysFile").NotStored(),
    kernel::Property<&TFileElement::GetAttrArchive, &TFileElement::SetAttrArchive>("AttrArchive").NotStored(),
    kernel::ReadOnly<&TFileElement::GetAttrVolumeID>("AttrVolumeID"),
    kernel::ReadOnly<&TFileElement::GetAttrDirectory>("AttrDirectory"),
    kernel::WriteOnly<&TFileElement::SetReadInfo>("ReadInfo"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFileElement, TOwnerEntity, kFileElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTextFileElement, TFileElement);
