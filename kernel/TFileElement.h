#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

namespace platform {
struct FileEntry;
} // namespace platform

/**
 * One file or folder entry as an element, for scripts and tools: its name parts, size, date and attributes as
 * published properties, renaming by `SetName`.
 *
 * `FileName` is the stored path (old data write "C:\a\b.txt", new data Linux paths); every disk operation
 * translates it and finds an existing file whose name differs only in letter case. The directory-entry record
 * (date, size, attribute bits, entry name) is filled by a directory listing or by `ReadInfo`, and is zero
 * otherwise; writing `FileName` does not refresh it.
 *
 * Attribute bits are the Windows ones (1 read-only, 2 hidden, 4 system, 8 volume label, 16 directory, 32
 * archive) as the platform maps Linux entries onto them; on disk only read-only can be changed (the write
 * permissions), the other bits are kept in the record only. A failed rename, date or attribute change leaves the
 * element as it was.
 *
 * The element's name is the name part of `FileName`, derived, so it is not stored: a model read back must never
 * rename files through it.
 */
class TFileElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TFileElement)

    // --- Virtual slots added by the file element, in slot order ---
    /// The file exists (a folder does not count).
    virtual bool GetExists() const;
    /// Stores the name only: nothing on disk changes and the record stays.
    virtual void SetFileName(const std::string& fileName);

    // --- Overrides ---
    /// The name part of `FileName`.
    std::string GetName() const override;
    /// Renames the file on disk within its folder; an existing file of the new name is never replaced. On success
    /// the record's entry name and `FileName` follow; on failure nothing changes. A name with a folder separator,
    /// "." and ".." are refused.
    void SetName(const std::string& name) override;
    bool StoreName() const override;

    const std::string& GetFileName() const { return m_fileName; }
    std::string GetUpperName() const;
    std::string GetUpperExt() const;
    /// The folder part with its trailing separator; "/" when the name has no folder part.
    std::string GetFilePath() const;
    /// The extension without its dot; empty when there is none.
    std::string GetFileExt() const;
    /// Replaces the extension ("dat" and ".dat" alike; empty leaves the name ending in ".") through the virtual
    /// `SetFileName`.
    void SetFileExt(const std::string& extension);

    /// The record's size, capped at the largest 32-bit number (`GetFileSize64` has the whole size).
    std::int32_t GetFileSize() const;
    std::int64_t GetFileSize64() const { return m_size; }
    /// The record's modification time as a date-time (kernel/DateTimeText.h); 0 when the record is empty.
    double GetFileTime() const { return m_time; }
    /// Dates the file on disk and, when that works, the record.
    void SetFileTime(double dateTime);
    /// `FileTime` as "d.M.yyyy H:mm:ss".
    std::string GetFileTimeString() const;
    /// Text that is no date-time is ignored.
    void SetFileTimeString(const std::string& text);
    std::uint8_t GetAttributes() const { return m_attributes; }
    /// Sets the file's attributes on disk to the byte and, when that works, keeps it in the record.
    void SetAttributes(std::uint8_t attributes);
    bool GetAttrReadOnly() const;
    void SetAttrReadOnly(bool on);
    bool GetAttrHidden() const;
    void SetAttrHidden(bool on);
    bool GetAttrSysFile() const;
    void SetAttrSysFile(bool on);
    bool GetAttrArchive() const;
    void SetAttrArchive(bool on);
    bool GetAttrVolumeID() const;
    bool GetAttrDirectory() const;
    /// True fills the record from the disk entry of `FileName`; false, or a missing entry, changes nothing.
    void SetReadInfo(bool read);

    /// The record's entry name.
    const std::string& GetEntryName() const { return m_entryName; }
    /// Fills the record from a listing's entry.
    void SetRecord(const platform::FileEntry& entry);

protected:
    /// `FileName` as a Linux path of the existing entry (letter case found), or translated when there is none.
    std::string DiskPath() const;
    /// Stores the name without the virtual `SetFileName` (no listing).
    void StoreFileName(const std::string& fileName) { m_fileName = fileName; }
    void SetAttributeBit(std::uint8_t bit, bool on);

private:
    std::string m_fileName;
    // The directory-entry record.
    double m_time = 0;
    std::int64_t m_size = 0;
    std::uint8_t m_attributes = 0;
    std::string m_entryName;
};

/** A file that holds text; it behaves as any file element. */
class TTextFileElement : public TFileElement
{
public:
    QUORDA_ELEMENT_CLASS(TTextFileElement)
};
