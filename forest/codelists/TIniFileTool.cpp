/*
 * Gives access to one key or one whole section of an ini file chosen by the stored settings. Each
 * access opens the file anew, so no content is kept between calls. The getters and SetValue go
 * through ExistingFile and stop on an empty path, while SetValuesElement resolves the path itself
 * and so does not need the file to exist. Both list getters fill the list that Target hands them.
 */
#include "forest/codelists/TIniFileTool.h"

#include "kernel/PropInfo.h"
#include "kernel/TIniFileElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace {

constexpr kernel::PropInfo kIniFileToolProperties[] = {
    kernel::Property<&TIniFileTool::GetFileName, &TIniFileTool::SetFileName>("FileName"),
    kernel::Property<&TIniFileTool::GetSection, &TIniFileTool::SetSection>("Section"),
    kernel::Property<&TIniFileTool::GetIdent, &TIniFileTool::SetIdent>("Ident"),
    kernel::Property<&TIniFileTool::GetDefaultValue, &TIniFileTool::SetDefaultValue>("DefaultValue"),
    kernel::Property<&TIniFileTool::GetValue, &TIniFileTool::SetValue>("Value").NotStored(),
    kernel::ReadOnly<&TIniFileTool::GetIdentsElement>("IdentsElement"),
    kernel::Property<&TIniFileTool::GetValuesElement, &TIniFileTool::SetValuesElement>("ValuesElement").NotStored(),
    kernel::Property<&TIniFileTool::GetPreSetStringListElement, &TIniFileTool::SetPreSetStringListElement>(
        "PreSetStringListElement")
        .NotStored(),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TIniFileTool, TTool, kIniFileToolProperties);

void TIniFileTool::SetFileName(const std::string& fileName)
{
    // The ini element knows where a bare name falls back to; only its resolution is taken.
    kernel::ElementPtr<TIniFileElement> resolver(kernel::NewElement<TIniFileElement>());
    resolver->SetFileName(fileName);
    m_fileName = resolver->GetFileName();
}

std::string TIniFileTool::ExistingFile() const
{
    if (m_fileName.empty())
        return {};
    // The name is kept in its stored form and resolved at each access, so existence must be tested
    // on the resolved path, not on m_fileName.
    const std::string path = kernel::ResolveStoredPath(m_fileName);
    return platform::FileExists(path) ? path : std::string();
}

// A new list belongs to nobody yet, so the getters call this only once they have entries to put
// in; calling it earlier would leak a list on their nil returns.
TStringListElement* TIniFileTool::Target() const
{
    TStringListElement* preset = m_preSet.Get();
    return preset ? preset : kernel::NewElement<TStringListElement>();
}

std::string TIniFileTool::GetValue()
{
    const std::string path = ExistingFile();
    return path.empty() ? std::string() : platform::IniFile(path).ReadString(m_section, m_ident, m_defaultValue);
}

void TIniFileTool::SetValue(const std::string& value)
{
    if (const std::string path = ExistingFile(); !path.empty())
        platform::IniFile(path).WriteString(m_section, m_ident, value);
}

TStringListElement* TIniFileTool::GetIdentsElement()
{
    const std::string path = ExistingFile();
    if (path.empty())
        return nullptr;
    const platform::IniFile ini(path);
    const std::vector<platform::IniEntry> entries = ini.ReadSectionValues(m_section);
    if (entries.empty())
        return nullptr;
    TStringListElement* list = Target();
    // A preset list is not emptied first, so items it already holds under other names stay beside
    // the section's keys.
    for (const auto& [key, value] : entries)
        list->SetStringByName(key, value);
    return list;
}

TStringListElement* TIniFileTool::GetValuesElement()
{
    const std::string path = ExistingFile();
    if (path.empty())
        return nullptr;
    const std::vector<platform::IniEntry> entries = platform::IniFile(path).ReadSectionValues(m_section);
    if (entries.empty())
        return nullptr;
    TStringListElement* list = Target();
    for (const auto& entry : entries)
    {
        // Only the text after the key is used and the key itself is dropped: the line P1=ODD=ANO
        // arrives here as "ODD=ANO".
        const std::string& line = entry.second;
        if (line.find('=') != std::string::npos)
            list->AddNameIsValue(line);
        else
            list->AddName(line);
    }
    return list;
}

void TIniFileTool::SetValuesElement(TStringListElement* list)
{
    if (!list || m_fileName.empty())
        return;
    platform::IniFile ini(kernel::ResolveStoredPath(m_fileName));
    // With write-through off the items are gathered and reach the file together at UpdateFile,
    // which must therefore stay after the loop. Keys of the section that the list does not name
    // are not removed.
    ini.SetWriteThrough(false);
    for (int i = 0; i < list->Count(); ++i)
        ini.WriteString(m_section, list->GetNameAtIndex(i), list->GetString(i));
    ini.UpdateFile();
}
