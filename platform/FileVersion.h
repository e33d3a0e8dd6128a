#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/**
 * Version data of a program file. Linux program files carry no version resource, so the build gives the program,
 * the info panel and plug-ins an ELF section of their own, ".quorda_version", holding the same data:
 *
 *     8 bytes   "QVERSION"
 *     u32       size of the fixed record (52)
 *     52 bytes  the fixed record: signature 0xFEEF04BD, structure version, file version (most, least significant
 *               word), product version (most, least), flag mask, flags, system, type, subtype, date (two words)
 *     u32       size of the translation table (4 per translation)
 *     4 bytes   each translation: language id (u16), code page (u16)
 *     then      string values as "name\0value\0" pairs, ended by an empty name or the section's end
 *
 * Every number is little-endian. The reader reads any file with bounded reads and never raises.
 */
namespace platform {

inline constexpr const char* kVersionSectionName = ".quorda_version";
inline constexpr std::size_t kFixedVersionRecordSize = 52;

struct FileVersionData
{
    enum class Status
    {
        /// The section was found and its parts read (each part may still be empty or of an odd size).
        Found,
        /// The file is missing, is no ELF file or has no version section.
        NoSection,
        /// The section is there but cannot be read (cut off, or not "QVERSION").
        Unreadable,
    };
    Status status = Status::NoSection;
    /// The fixed record as stored; its size is what the section says (bounded by the section).
    std::vector<std::uint8_t> fixedRecord;
    /// The translation table's bytes.
    std::vector<std::uint8_t> translations;
    std::map<std::string, std::string> strings;

    /// A 32-bit word of the fixed record (0 when the record is shorter).
    std::uint32_t FixedWord(int index) const;
};

FileVersionData ReadFileVersion(const std::string& path);

/// The section's bytes for the given values, as the build puts them into a program file.
std::vector<std::uint8_t> EncodeVersionSection(const std::uint32_t (&fixedRecord)[13], std::uint16_t language,
                                               std::uint16_t codePage,
                                               const std::vector<std::pair<std::string, std::string>>& strings);

} // namespace platform
