/*
 * Reads a program file's version data once, when its name is set, and answers later property reads
 * from that stored copy. SetFileName records the outcome in m_error, and the getters of version
 * values test that text before they touch m_data, so an empty m_error means the data passed the
 * checks. Setting another name replaces both. A new object counts as failed until a name is set.
 */
#include "shell/TFileVersion.h"

#include "kernel/PropInfo.h"

#include <utility>

namespace {

// FileName is the one entry with a setter; the other values follow from the file it names.
constexpr kernel::PropInfo kFileVersionProperties[] = {
    kernel::Property<&TFileVersion::GetFileName, &TFileVersion::SetFileName>("FileName"),
    kernel::ReadOnly<&TFileVersion::GetMajorVersion>("MajorVersion"),
    kernel::ReadOnly<&TFileVersion::GetMinorVersion>("MinorVersion"),
    kernel::ReadOnly<&TFileVersion::GetRelease>("Release"),
    kernel::ReadOnly<&TFileVersion::GetBuild>("Build"),
    kernel::ReadOnly<&TFileVersion::GetFileFlags>("FileFlags"),
    kernel::ReadOnly<&TFileVersion::GetFileFlagsMask>("FileFlagsMask"),
    kernel::ReadOnly<&TFileVersion::GetLanguage>("Language"),
    kernel::ReadOnly<&TFileVersion::GetCompanyName>("CompanyName"),
    kernel::ReadOnly<&TFileVersion::GetFileDescription>("FileDescription"),
    kernel::ReadOnly<&TFileVersion::GetFileVersion>("FileVersion"),
    kernel::ReadOnly<&TFileVersion::GetInternalName>("InternalName"),
    kernel::ReadOnly<&TFileVersion::GetLegalCopyright>("LegalCopyright"),
    kernel::ReadOnly<&TFileVersion::GetOriginalFilename>("OriginalFilename"),
    kernel::ReadOnly<&TFileVersion::GetProductName>("ProductName"),
    kernel::ReadOnly<&TFileVersion::GetProductVersion>("ProductVersion"),
    kernel::ReadOnly<&TFileVersion::GetError>("Error"),
};

/// Fixed-record words of the flags.
constexpr int kFlagsMaskWord = 6;
constexpr int kFlagsWord = 7;

/// Windows names of the languages a translation may carry.
constexpr std::pair<std::uint16_t, const char*> kLanguageNames[] = {
    {0x0000, "Language Neutral"},        {0x0405, "Czech"},
    {0x0407, "German (Germany)"},        {0x0409, "English (United States)"},
    {0x040C, "French (France)"},         {0x0415, "Polish"},
    {0x041B, "Slovak"},                  {0x0809, "English (United Kingdom)"},
    {0x0C07, "German (Austria)"},        {0x0419, "Russian"},
};

/// Windows shows at most this many characters of a language's name here.
constexpr std::size_t kMaxLanguageName = 49;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFileVersion, TElement, kFileVersionProperties);

// This text must not be empty: an empty m_error would let GetLanguage index translations that were
// not read yet.
TFileVersion::TFileVersion() : m_error("Empty FileName")
{
}

void TFileVersion::SetFileName(const std::string& fileName)
{
    m_fileName = fileName;
    m_data = platform::ReadFileVersion(fileName);
    switch (m_data.status)
    {
    // This return and the next leave m_data as it was read; the non-empty m_error keeps the
    // getters away from it.
    case platform::FileVersionData::Status::NoSection:
        m_error = "InfoSize=0";
        return;
    case platform::FileVersionData::Status::Unreadable:
        m_error = "No FileVersionInfo";
        return;
    case platform::FileVersionData::Status::Found:
        break;
    }
    // The first failing check decides the text, so a file lacking both the fixed record and the
    // translations reports "No FixedInfo". GetLanguage relies on the minimum of four for its
    // indexes 0 and 1.
    if (m_data.fixedRecord.empty())
        m_error = "No FixedInfo";
    else if (m_data.fixedRecord.size() != platform::kFixedVersionRecordSize)
        m_error = "Bad size of FixedInfo";
    else if (m_data.translations.size() < 4)
        m_error = "No Language Info";
    else
        m_error.clear();
    if (!m_error.empty())
        m_data = {};
}

std::int32_t TFileVersion::GetFileFlags() const
{
    return static_cast<std::int32_t>(FixedWord(kFlagsWord));
}

std::int32_t TFileVersion::GetFileFlagsMask() const
{
    return static_cast<std::int32_t>(FixedWord(kFlagsMaskWord));
}

std::string TFileVersion::GetLanguage() const
{
    if (!m_error.empty())
        return {};
    // The low byte comes first: 0x05 followed by 0x04 gives 0x0405, which is "Czech" in the table.
    const auto language = static_cast<std::uint16_t>(m_data.translations[0] | m_data.translations[1] << 8);
    for (const auto& [id, name] : kLanguageNames)
    {
        if (id == language)
            return std::string(name).substr(0, kMaxLanguageName);
    }
    return "Unknown language";
}

std::string TFileVersion::InfoString(const std::string& name) const
{
    if (!m_error.empty())
        return {};
    const auto found = m_data.strings.find(name);
    if (found == m_data.strings.end())
        return {};
    // A value that is present but empty reads as, for example, "No CompanyName", which sets it
    // apart from a missing one.
    return found->second.empty() ? "No " + name : found->second;
}
