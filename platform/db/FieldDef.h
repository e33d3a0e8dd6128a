#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::db {

/**
 * The field classes of the engine's tables, named as the engine's data-type identifiers. Paradox alpha and dBase
 * character fields are `ftString`; Paradox short is `ftSmallint`, long `ftInteger`, number `ftFloat`, money
 * `ftCurrency`, logical `ftBoolean`; dBase numeric fields are `ftInteger` up to nine digits without decimals,
 * `ftLargeint` above, `ftFloat` with decimals.
 */
enum class FieldType
{
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftAutoInc,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBoolean,
    ftMemo,
    ftFmtMemo,
    ftBlob,
    ftGraphic,
    ftOLE,
    ftBytes
};

/// The identifier of a field type ("ftString"), as streams and scripts carry it.
const char* FieldTypeName(FieldType type);
/// The field type named by `name` (case ignored); nothing for an unknown name.
std::optional<FieldType> FieldTypeFromName(std::string_view name);

/// True for the types whose values are whole numbers.
bool IsIntegerType(FieldType type);
/// True for the types whose values are real numbers.
bool IsFloatType(FieldType type);
/// True for the types that keep their value outside the record (memo and binary fields).
bool IsBlobType(FieldType type);

/**
 * One column of a table. `size` is the length of text fields (characters), the leader length of Paradox memo and
 * binary fields, the width of dBase numeric fields and the byte length of bytes fields; 0 for the fixed-size types.
 * `precision` is the number of decimals of dBase numeric and Paradox BCD fields.
 */
struct FieldDef
{
    std::string name;
    FieldType type = FieldType::ftUnknown;
    int size = 0;
    int precision = 0;
    bool required = false;
};

} // namespace platform::db
