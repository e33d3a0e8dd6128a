#pragma once

#include "kernel/PropInfo.h"
#include "kernel/TDirectoryElement.h"

#include <string>

/// The kinds of drives, numbered as the old drive-type query answered them.
enum class TDriveType
{
    Unknown = 0,
    DontExists = 1,
    Removable = 2,
    HardDisk = 3,
    Network = 4,
    CDROM = 5,
    RAM = 6
};

inline constexpr const char* kTDriveTypeIds[] = {"Unknown", "DontExists", "Removable", "HardDisk",
                                                 "Network", "CDROM",      "RAM"};
constexpr kernel::EnumInfo EnumInfoOf(TDriveType)
{
    return kernel::EnumTable<TDriveType::RAM>("TDriveType", kTDriveTypeIds);
}

/**
 * A drive as a directory element. On Linux a drive is a file-system root: "/" or the mount point of removable
 * media or a share (platform::ListDrives); `RootName` holds that path where the old program held a letter.
 * Activating the drive lists its whole tree (as setting a directory element's `FileName` does); deactivating frees
 * the listing, and activating again lists the drive afresh.
 *
 * Its name is stored (not derived from `FileName`), so renaming a drive element never touches the disk.
 */
class TLogicalDriveElement : public TDirectoryElement
{
public:
    QUORDA_ELEMENT_CLASS(TLogicalDriveElement)

    std::string GetName() const override;
    void SetName(const std::string& name) override;
    bool StoreName() const override;

    const std::string& GetRootName() const { return m_rootName; }
    void SetRootName(const std::string& rootName) { m_rootName = rootName; }
    bool GetActive() const { return m_active; }
    /// True lists the drive, false frees the listing; the same value again does nothing. While a loader sets
    /// properties (kernel::IsLoadingModel) the value is only stored.
    void SetActive(bool active);
    /// The kind of the file system mounted at `RootName`.
    TDriveType GetDriveType() const;
    /// "UnKnown", "not found ", "Removable disk", "HD", "REMOTE disk", "CDROM" or "RAM Disk".
    std::string GetDriveTypeString() const;

private:
    std::string m_rootName;
    bool m_active = false;
};

/**
 * The computer's drives: on creation one inactive `TLogicalDriveElement` per file-system root the user sees as a
 * drive ("/" first, then removable media and shares), named by its root and its kind ("/ HD").
 */
class TLocalComputerElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLocalComputerElement)

    using TOwnerEntity::Create;
    void Create() override;
};
