#include "panel/PanelFileVersion.h"

#include "platform/FileVersion.h"

namespace panel {

namespace {

/// Fixed-record words of the file version: most and least significant halves.
constexpr int kFileVersionMsWord = 2;
constexpr int kFileVersionLsWord = 3;
/// A version section is whole when its fixed record has its full size and it names a translation.
constexpr std::size_t kTranslationSize = 4;

std::string Value(const platform::FileVersionData& data, const char* name)
{
    const auto found = data.strings.find(name);
    return found == data.strings.end() ? std::string() : found->second;
}

} // namespace

PanelFileVersion PanelFileVersion::Read(const std::string& path)
{
    PanelFileVersion version;
    const platform::FileVersionData data = platform::ReadFileVersion(path);
    if (data.status != platform::FileVersionData::Status::Found ||
        data.fixedRecord.size() != platform::kFixedVersionRecordSize || data.translations.size() < kTranslationSize)
        return version;
    const std::uint32_t most = data.FixedWord(kFileVersionMsWord);
    const std::uint32_t least = data.FixedWord(kFileVersionLsWord);
    version.numbers = {static_cast<std::int32_t>(most >> 16), static_cast<std::int32_t>(most & 0xFFFF),
                       static_cast<std::int32_t>(least >> 16), static_cast<std::int32_t>(least & 0xFFFF)};
    version.productName = Value(data, "ProductName");
    version.companyName = Value(data, "CompanyName");
    version.fileVersion = Value(data, "FileVersion");
    version.fileDescription = Value(data, "FileDescription");
    version.legalCopyright = Value(data, "LegalCopyright");
    return version;
}

} // namespace panel
