#pragma once

#include "kernel/Ref.h"
#include "kernel/TElement.h"

#include <cstdint>
#include <memory>
#include <string>

class TRealIniFile;
class TStringListElement;

/**
 * One section of an ini file for scripts: `FileName` and `Section` choose it, `Ident` a key, and `Value` reads or
 * writes that key's text. Any other name read or written through property access by name is taken as a key of
 * the section, so a script reads `ini.Barva` for the key Barva; the element's own published properties keep their
 * names (a key that shares one is reached through `Ident` and `Value`).
 *
 * Missing files and sections give empty texts, none or `DefaultValue`; `Value` never creates a file (a write to a
 * missing file is dropped), `ValuesElement` does. A file that exists but cannot be written raises
 * platform::IniFileError, so a lost write is never taken for a done one.
 *
 * `PreSetStringListElement` is not owned: the element keeps its checked handle, so a list freed meanwhile reads as
 * none. Lists that `IdentsElement` and `ValuesElement` create are owned by the caller.
 */
class TIniFileElement : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TIniFileElement)

    TIniFileElement();

    const std::string& GetFileName() const { return m_fileName; }
    /// Stores the name; a bare name of a file that is missing here but present in the configuration folder
    /// (kernel::WinDirStr) becomes the path of that file.
    void SetFileName(const std::string& fileName);
    const std::string& GetSection() const { return m_section; }
    /// Stores the section, or the empty text when the file has no such section.
    void SetSection(const std::string& section);
    const std::string& GetIdent() const { return m_ident; }
    void SetIdent(const std::string& ident) { m_ident = ident; }
    const std::string& GetDefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const std::string& value) { m_defaultValue = value; }
    TStringListElement* GetPreSetStringListElement() const;
    void SetPreSetStringListElement(TStringListElement* list);

    /// The text of `Ident` in `Section`, `DefaultValue` when the key is missing, "" when the file is missing.
    std::string GetValue();
    /// Writes the text to `Ident` in `Section` of an existing file; nothing for a missing file.
    void SetValue(const std::string& value);
    /// The section's keys, each with its text, appended to the preset list or to a new list; none when the file
    /// or the section's keys are missing. Items already in the preset list get the texts of their keys too.
    TStringListElement* GetIdentsElement();
    /// The texts of the section's keys in file order, added as lines ("a=b" becomes name a and value b); none
    /// when the file or the section's keys are missing.
    TStringListElement* GetValuesElement();
    /// Writes every item's value to the key of its name in `Section`, creating the file when needed.
    void SetValuesElement(TStringListElement* list);
    /// Declared for scripts that name it; it neither reads the list nor writes the file.
    void SetIdentsByStringList(TStringListElement* list);

    std::string GetPropertyStringByName(const std::string& name) override;
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;

protected:
    ~TIniFileElement() override;

private:
    /// The ini file of `FileName`, or null when there is no such file.
    TRealIniFile* ExistingFile();
    TRealIniFile& File();

    std::string m_fileName;
    std::string m_section;
    std::string m_ident;
    std::string m_defaultValue;
    kernel::Ref<TStringListElement> m_preSetList;
    std::unique_ptr<TRealIniFile> m_file;
};
