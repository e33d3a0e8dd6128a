#pragma once

#include "kernel/TElement.h"
#include "platform/FileVersion.h"

#include <cstdint>
#include <string>

/**
 * The version data of one program file (the program, the info panel, a plug-in): the version numbers, flags,
 * language and string values the build stores in the file. Setting `FileName` reads them; every failure leaves
 * its text in `Error` ("InfoSize=0" for a file without version data, "No FileVersionInfo", "No FixedInfo",
 * "Bad size of FixedInfo", "No Language Info") and then every value reads 0 or empty. Nothing here raises.
 */
class TFileVersion : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TFileVersion)

    TFileVersion();

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName);
    const std::string& GetError() const { return m_error; }

    std::int32_t GetMajorVersion() const { return HighWord(2); }
    std::int32_t GetMinorVersion() const { return LowWord(2); }
    std::int32_t GetRelease() const { return HighWord(3); }
    std::int32_t GetBuild() const { return LowWord(3); }
    std::int32_t GetFileFlags() const;
    std::int32_t GetFileFlagsMask() const;
    /// The name of the first translation's language, at most 49 characters.
    std::string GetLanguage() const;

    /// The string value of that name for the first translation: "No " + name when it is there but empty, empty
    /// when it is missing or when `Error` is set.
    std::string InfoString(const std::string& name) const;
    std::string GetCompanyName() const { return InfoString("CompanyName"); }
    std::string GetFileDescription() const { return InfoString("FileDescription"); }
    std::string GetFileVersion() const { return InfoString("FileVersion"); }
    std::string GetInternalName() const { return InfoString("InternalName"); }
    std::string GetLegalCopyright() const { return InfoString("LegalCopyright"); }
    std::string GetOriginalFilename() const { return InfoString("OriginalFilename"); }
    std::string GetProductName() const { return InfoString("ProductName"); }
    std::string GetProductVersion() const { return InfoString("ProductVersion"); }

private:
    std::uint32_t FixedWord(int index) const { return m_error.empty() ? m_data.FixedWord(index) : 0; }
    std::int32_t HighWord(int index) const { return static_cast<std::int32_t>(FixedWord(index) >> 16); }
    std::int32_t LowWord(int index) const { return static_cast<std::int32_t>(FixedWord(index) & 0xFFFF); }

    std::string m_fileName;
    std::string m_error;
    platform::FileVersionData m_data;
};
