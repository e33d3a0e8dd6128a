/*
 * Reads a unit's properties from the ini header of its own file and files units under named child
 * groups. A header getter resolves the stored file name and reads one key on each call, so the
 * element caches nothing. The group getters all go through Group, which looks the child up by name
 * and adds it when that fails.
 */
#include "kernel/TPascalUnits.h"

#include "kernel/PropInfo.h"
#include "kernel/TextFileLines.h"
#include "platform/IniFile.h"

std::string TPascalUnitElement::ReadHeader(const char* key) const
{
    // Without a file name there is no path to resolve, so every header property reads as empty
    // text.
    if (GetFileName().empty())
        return {};
    return platform::IniFile(kernel::ResolveStoredPath(GetFileName())).ReadString("Unit_Description", key, "");
}

TOwnerEntity* TPascalUnits::Group(const std::string& name)
{
    // A child of that name that is no entity of the kind cannot hold the group: a new one is added beside it.
    if (auto* found = dynamic_cast<TOwnerEntity*>(FindElementName(name)))
        return found;
    auto* group = kernel::NewElement<TOwnerEntity>();
    group->SetName(name);
    AddElement(group);
    return group;
}

namespace {

constexpr kernel::PropInfo kPascalUnitElementProperties[] = {
    kernel::Property<&TPascalUnitElement::GetDescription, &TPascalUnitElement::SetDescription>("Description"),
    kernel::Property<&TPascalUnitElement::GetVersion, &TPascalUnitElement::SetVersion>("Version"),
    kernel::Property<&TPascalUnitElement::GetAdmin, &TPascalUnitElement::SetAdmin>("Admin"),
    kernel::Property<&TPascalUnitElement::GetTechTopic, &TPascalUnitElement::SetTechTopic>("TechTopic"),
    kernel::Property<&TPascalUnitElement::GetTopic, &TPascalUnitElement::SetTopic>("Topic"),
};

// Reading one of the four groups may add it, so even a read can change the catalogue.
constexpr kernel::PropInfo kPascalUnitsProperties[] = {
    kernel::ReadOnly<&TPascalUnits::GetAdmins>("Admins"),
    kernel::ReadOnly<&TPascalUnits::GetTechTopics>("TechTopics"),
    kernel::ReadOnly<&TPascalUnits::GetTopics>("Topics"),
    kernel::ReadOnly<&TPascalUnits::GetUnits>("Units"),
    kernel::WriteOnly<&TPascalUnits::SetNextUnit>("NextUnit"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPascalUnitElement, TFileElement, kPascalUnitElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPascalUnits, TOwnerEntity, kPascalUnitsProperties);
