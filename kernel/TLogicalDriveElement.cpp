/*
 * Presents file-system roots as directory elements and builds the computer's list of them. Setting
 * the root only stores a path; the disk is listed when the drive is activated, so the root has to
 * be set first. The drive kind is asked from the platform on each call and not kept.
 */
#include "kernel/TLogicalDriveElement.h"

#include "kernel/LoadingScope.h"
#include "platform/FileSystem.h"

// This and the next two overrides go past TDirectoryElement straight to TNameEntity. They belong
// together: reading, writing and storing must all mean the same name.
std::string TLogicalDriveElement::GetName() const
{
    return TNameEntity::GetName();
}

void TLogicalDriveElement::SetName(const std::string& name)
{
    TNameEntity::SetName(name);
}

bool TLogicalDriveElement::StoreName() const
{
    return TNameEntity::StoreName();
}

void TLogicalDriveElement::SetActive(bool active)
{
    if (active == m_active)
        return;
    // A model file must not make the program walk a mounted file system while it is read.
    if (kernel::IsLoadingModel())
    {
        // A drive loaded as active has the flag but no listing, and SetActive(true) then returns
        // at the first test; it takes false and then true to list it.
        m_active = active;
        return;
    }
    if (active)
        SetFileName(m_rootName);
    else
    {
        FreeAll();
        // Without this the next activation would find the same name and list nothing.
        ForgetFileName();
    }
    // The flag changes after the work, so an exception from the listing leaves the old state and
    // the call can be repeated.
    m_active = active;
}

TDriveType TLogicalDriveElement::GetDriveType() const
{
    if (m_rootName.empty())
        return TDriveType::DontExists;
    // The cast relies on the platform numbering its kinds exactly as TDriveType does.
    return static_cast<TDriveType>(platform::DriveKindOf(m_rootName));
}

std::string TLogicalDriveElement::GetDriveTypeString() const
{
    switch (GetDriveType())
    {
    case TDriveType::Unknown:
        return "UnKnown";
    case TDriveType::DontExists:
        return "not found ";
    case TDriveType::Removable:
        return "Removable disk";
    case TDriveType::HardDisk:
        return "HD";
    case TDriveType::Network:
        return "REMOTE disk";
    case TDriveType::CDROM:
        return "CDROM";
    case TDriveType::RAM:
        return "RAM Disk";
    }
    // Reached when the cast in GetDriveType produced a number that has no enumerator.
    return {};
}

void TLocalComputerElement::Create()
{
    TOwnerEntity::Create();
    for (const platform::DriveRoot& root : platform::ListDrives())
    {
        auto* drive = kernel::NewElement<TLogicalDriveElement>();
        // The root goes in before the name is built, since GetDriveTypeString reads it; without it
        // every drive would be called "not found ".
        drive->SetRootName(root.path);
        drive->SetName(root.path + " " + drive->GetDriveTypeString());
        AddElement(drive);
    }
}

namespace {

constexpr kernel::PropInfo kLogicalDriveElementProperties[] = {
    kernel::Property<&TLogicalDriveElement::GetRootName, &TLogicalDriveElement::SetRootName>("RootName"),
    kernel::Property<&TLogicalDriveElement::GetActive, &TLogicalDriveElement::SetActive>("Active"),
    kernel::ReadOnly<&TLogicalDriveElement::GetDriveType>("DriveType"),
    kernel::ReadOnly<&TLogicalDriveElement::GetDriveTypeString>("DriveTypeString"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLogicalDriveElement, TDirectoryElement, kLogicalDriveElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLocalComputerElement, TOwnerEntity);
