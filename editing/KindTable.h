#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace editing {

/// One record of a kind table, as the catalogue takes it.
struct KindRow
{
    std::string name;
    std::int32_t kod = 0;
    std::int32_t barva = 0;
    std::int32_t znacka = 0;
    /// The first character of TYP_OBJEKT, 0 when the field is empty.
    char32_t typ = 0;
    std::string trida;
    std::int32_t zaloha = 0;
};

/// The file name of the kind table in the directory `directory`.
inline constexpr const char* kKindTableName = "znacky.dbf";

/**
 * Every record of the dBase kind table at `path`, in table order, names decoded to UTF-8 from the table's code
 * page. Raises platform::Exception with a Czech text naming the file (and the field, when one is missing) when
 * the table cannot be read whole; nothing is returned in part.
 */
std::vector<KindRow> ReadKindTable(const std::string& path);

} // namespace editing
