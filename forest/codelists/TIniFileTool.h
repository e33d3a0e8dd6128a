#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <string>

#include "kernel/TStringListElement.h"

/**
 * Reads and writes one ini file through its published properties, for scripts: set FileName, Section (and Ident,
 * DefaultValue), then read or write Value or the list properties. DoIt does nothing.
 *
 * A bare file name that is missing here but present in the program's configuration folder (where the old program
 * looked in the Windows folder) names that file. A missing file reads as empty values and no lists, and Value
 * never creates one; ValuesElement written does. Lists that IdentsElement and ValuesElement create are the
 * caller's; PreSetStringListElement is not owned (a list freed meanwhile reads as none).
 */
class TIniFileTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TIniFileTool)

    void DoIt() override {}

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName);
    const std::string& GetSection() const { return m_section; }
    void SetSection(const std::string& section) { m_section = section; }
    const std::string& GetIdent() const { return m_ident; }
    void SetIdent(const std::string& ident) { m_ident = ident; }
    const std::string& GetDefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const std::string& value) { m_defaultValue = value; }

    /// The text of Ident in Section (DefaultValue when the key is missing); empty when the file is missing.
    std::string GetValue();
    /// Writes Ident in Section of an existing file; nothing for a missing one.
    void SetValue(const std::string& value);
    /// The section's keys as items with their texts as values; nil for a missing file or an empty section.
    TStringListElement* GetIdentsElement();
    /// The section's texts as items ("ODD=ANO" the item ODD with the value ANO, "DIL" the item DIL with an empty
    /// value); nil for a missing file or an empty section.
    TStringListElement* GetValuesElement();
    /// Writes every item's value under its name into Section.
    void SetValuesElement(TStringListElement* list);
    TStringListElement* GetPreSetStringListElement() const { return m_preSet.Get(); }
    void SetPreSetStringListElement(TStringListElement* list) { m_preSet = list; }

private:
    /// The file as this system opens it; empty when it does not exist.
    std::string ExistingFile() const;
    /// The preset list, else a new one.
    TStringListElement* Target() const;

    std::string m_fileName;
    std::string m_section;
    std::string m_ident;
    std::string m_defaultValue;
    kernel::Ref<TStringListElement> m_preSet;
};
