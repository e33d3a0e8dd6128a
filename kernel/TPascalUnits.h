#pragma once

#include "kernel/TFileElement.h"

#include <string>

/**
 * A source unit described by an ini-style header in its file: section "Unit_Description" with the keys
 * "Description", "Version", "Admin", "TechTopic" and "Topic". Each property reads its key from the file at the
 * moment it is read (the empty text when the file or key is missing); the setters are published for scripts and
 * forms that write them but change nothing.
 */
class TPascalUnitElement : public TFileElement
{
public:
    QUORDA_ELEMENT_CLASS(TPascalUnitElement)

    std::string GetDescription() const { return ReadHeader("Description"); }
    void SetDescription(const std::string&) {}
    std::string GetVersion() const { return ReadHeader("Version"); }
    void SetVersion(const std::string&) {}
    std::string GetAdmin() const { return ReadHeader("Admin"); }
    void SetAdmin(const std::string&) {}
    std::string GetTechTopic() const { return ReadHeader("TechTopic"); }
    void SetTechTopic(const std::string&) {}
    std::string GetTopic() const { return ReadHeader("Topic"); }
    void SetTopic(const std::string&) {}

private:
    std::string ReadHeader(const char* key) const;
};

/**
 * A catalogue of source units, grouped under four child entities "Admins", "Tech topics", "Topics" and "Units",
 * each created on first use. `NextUnit` is published but files nothing.
 */
class TPascalUnits : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPascalUnits)

    TOwnerEntity* GetAdmins() { return Group("Admins"); }
    TOwnerEntity* GetTechTopics() { return Group("Tech topics"); }
    TOwnerEntity* GetTopics() { return Group("Topics"); }
    TOwnerEntity* GetUnits() { return Group("Units"); }
    void SetNextUnit(TFileElement*) {}

private:
    /// The child of that name, or a new `TOwnerEntity` so named and added.
    TOwnerEntity* Group(const std::string& name);
};
