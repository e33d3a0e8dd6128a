/*
 * Gives scripts keyed access to one section of an ini file. Reads and single-key writes go through
 * ExistingFile, which yields the cached file object or null, so each of them has one test for a
 * missing file. Writing a whole list works on a separate file object instead. Access by name first
 * looks for a published property and otherwise puts the name into m_ident and takes the same path
 * as Value. The section is checked against the file that is current at that moment, so the file
 * name has to be set before the section.
 */
#include "kernel/TIniFileElement.h"

#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TRealIniFile.h"
#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "platform/FileSystem.h"

#include <vector>

namespace {

// A colon counts as a folder part as well, so "C:x.ini" is taken as a path, while "app.ini" is a
// bare name.
bool HasFolderPart(std::string_view name)
{
    return name.find_first_of("\\/:") != std::string_view::npos;
}

} // namespace

TIniFileElement::TIniFileElement() = default;
TIniFileElement::~TIniFileElement() = default;

TRealIniFile& TIniFileElement::File()
{
    const std::string path = kernel::ResolveStoredPath(m_fileName);
    // The path is resolved anew on each call and compared with the cached object's own name, which
    // is why SetFileName need not reset m_file. When the path has changed the old object is
    // destroyed, so a reference or pointer obtained earlier must not be kept across a change of
    // name.
    if (!m_file || m_file->GetFileName() != path)
        m_file = std::make_unique<TRealIniFile>(path);
    return *m_file;
}

TRealIniFile* TIniFileElement::ExistingFile()
{
    // The empty name is refused before File(), which would otherwise build a file object for
    // whatever path an empty name resolves to.
    if (m_fileName.empty())
        return nullptr;
    TRealIniFile& file = File();
    return file.Exists() ? &file : nullptr;
}

void TIniFileElement::SetFileName(const std::string& fileName)
{
    m_fileName = fileName;
    // The plain name is already stored here, so every early return keeps it. A file found under
    // the given name wins over one of the same name in the shared folder, which is tried last.
    if (fileName.empty() || HasFolderPart(fileName) || platform::FileExists(kernel::ResolveStoredPath(fileName)))
        return;
    const std::string shared = kernel::WinDirStr() + "/" + fileName;
    if (platform::FileExists(kernel::ResolveStoredPath(shared)))
        m_fileName = shared;
}

void TIniFileElement::SetSection(const std::string& section)
{
    TRealIniFile* file = ExistingFile();
    // The check happens once: a later SetFileName leaves m_section as it is, and a section set
    // while the file is missing becomes empty and has to be set again.
    m_section = file && file->SectionExists(section) ? section : std::string();
}

TStringListElement* TIniFileElement::GetPreSetStringListElement() const
{
    return m_preSetList.Get();
}

void TIniFileElement::SetPreSetStringListElement(TStringListElement* list)
{
    m_preSetList = list;
}

std::string TIniFileElement::GetValue()
{
    TRealIniFile* file = ExistingFile();
    return file ? file->ReadString(m_section, m_ident, m_defaultValue) : std::string();
}

void TIniFileElement::SetValue(const std::string& value)
{
    // Only an existing file is written: this element never creates an ini file through a single key.
    if (TRealIniFile* file = ExistingFile())
        file->WriteString(m_section, m_ident, value);
}

TStringListElement* TIniFileElement::GetIdentsElement()
{
    TRealIniFile* file = ExistingFile();
    if (!file)
        return nullptr;
    const std::vector<std::string> keys = file->ReadSection(m_section);
    if (keys.empty())
        return nullptr;
    // The result may be the preset list itself and not a new one, so a caller compares it with the
    // preset list before freeing it.
    TStringListElement* list = GetPreSetStringListElement();
    if (!list)
        list = kernel::NewElement<TStringListElement>();
    for (const std::string& key : keys)
        list->AddName(key);
    // This loop runs over the whole list, not just the names added above. With X already in the
    // preset list and a section holding only A=1, A gets "1" and X gets the empty text, because
    // the default passed here is "" and not m_defaultValue.
    for (int i = 0; i < list->Count(); ++i)
        list->PutString(i, file->ReadString(m_section, list->GetNameAtIndex(i), ""));
    return list;
}

TStringListElement* TIniFileElement::GetValuesElement()
{
    TRealIniFile* file = ExistingFile();
    if (!file)
        return nullptr;
    const std::vector<platform::IniEntry> entries = file->ReadSectionValues(m_section);
    if (entries.empty())
        return nullptr;
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    // Just the text half of each entry is taken; the key "Color" with the text "red" adds the line
    // "red".
    for (const auto& entry : entries)
        texts.push_back(entry.second);
    TStringListElement* list = GetPreSetStringListElement();
    if (!list)
        list = kernel::NewElement<TStringListElement>();
    list->AddStringList(texts);
    return list;
}

void TIniFileElement::SetValuesElement(TStringListElement* list)
{
    if (!list || m_fileName.empty())
        return;
    // One write for the whole list, on a file object of its own: when the write fails, no pending change is left
    // behind in the element's file to show up in later reads.
    TRealIniFile file(kernel::ResolveStoredPath(m_fileName));
    // Write-through is switched off before the first key, so that the loop only collects changes
    // and UpdateFile writes them together. Keys of the section that the list does not name are not
    // touched by this loop.
    file.SetWriteThrough(false);
    for (int i = 0; i < list->Count(); ++i)
        file.WriteString(m_section, list->GetNameAtIndex(i), list->GetString(i));
    file.UpdateFile();
}

void TIniFileElement::SetIdentsByStringList(TStringListElement*)
{
}

std::string TIniFileElement::GetPropertyStringByName(const std::string& name)
{
    if (HasPropertyByName(name))
        return TElement::GetPropertyStringByName(name);
    // The name stays in m_ident after the read, so a later GetValue or SetValue works on this key
    // until another one is set.
    m_ident = name;
    return GetValue();
}

void TIniFileElement::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    if (HasPropertyByName(name))
    {
        TElement::SetPropertyStringByName(name, text);
        return;
    }
    // As with reading, m_ident keeps the new key, even when SetValue drops the text because the
    // file is missing.
    m_ident = name;
    SetValue(text);
}

namespace {

// Value and ValuesElement read and write the file: a stored model must not rewrite ini files when it is loaded.
constexpr kernel::PropInfo kIniFileElementProperties[] = {
    kernel::Property<&TIniFileElement::GetFileName, &TIniFileElement::SetFileName>("FileName"),
    kernel::Property<&TIniFileElement::GetSection, &TIniFileElement::SetSection>("Section"),
    kernel::Property<&TIniFileElement::GetIdent, &TIniFileElement::SetIdent>("Ident"),
    kernel::Property<&TIniFileElement::GetDefaultValue, &TIniFileElement::SetDefaultValue>("DefaultValue"),
    kernel::Property<&TIniFileElement::GetPreSetStringListElement, &TIniFileElement::SetPreSetStringListElement>(
        "PreSetStringListElement"),
    kernel::Property<&TIniFileElement::GetValue, &TIniFileElement::SetValue>("Value").NotStored(),
    kernel::ReadOnly<&TIniFileElement::GetIdentsElement>("IdentsElement"),
    kernel::Property<&TIniFileElement::GetValuesElement, &TIniFileElement::SetValuesElement>("ValuesElement")
        .NotStored(),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TIniFileElement, TElement, kIniFileElementProperties);
