/*
 * Translates field types to their identifiers and back through one table, and sorts the types into
 * whole-number, real-number and memo or binary groups. Both lookups walk the same table, so a name
 * produced by one is understood by the other. The groups do not overlap; strings, dates, times,
 * booleans and plain bytes belong to none of them.
 */
#include "platform/db/FieldDef.h"

#include "platform/Text.h"

#include <array>
#include <cctype>

namespace platform::db {

namespace {

struct TypeName
{
    FieldType type;
    const char* name;
};

// A new field type needs both a row here and a larger array size; a size raised without its row
// leaves an entry with a null name.
constexpr std::array<TypeName, 19> kTypeNames = {{
    {FieldType::ftUnknown, "ftUnknown"}, {FieldType::ftString, "ftString"},     {FieldType::ftSmallint, "ftSmallint"},
    {FieldType::ftInteger, "ftInteger"}, {FieldType::ftLargeint, "ftLargeint"}, {FieldType::ftAutoInc, "ftAutoInc"},
    {FieldType::ftFloat, "ftFloat"},     {FieldType::ftCurrency, "ftCurrency"}, {FieldType::ftBCD, "ftBCD"},
    {FieldType::ftDate, "ftDate"},       {FieldType::ftTime, "ftTime"},         {FieldType::ftDateTime, "ftDateTime"},
    {FieldType::ftBoolean, "ftBoolean"}, {FieldType::ftMemo, "ftMemo"},         {FieldType::ftFmtMemo, "ftFmtMemo"},
    {FieldType::ftBlob, "ftBlob"},       {FieldType::ftGraphic, "ftGraphic"},   {FieldType::ftOLE, "ftOLE"},
    {FieldType::ftBytes, "ftBytes"},
}};

} // namespace

const char* FieldTypeName(FieldType type)
{
    for (const TypeName& entry : kTypeNames)
        if (entry.type == type)
            return entry.name;
    return "ftUnknown";
}

std::optional<FieldType> FieldTypeFromName(std::string_view name)
{
    // "ftUnknown" has a row too, so that name yields a type and not an empty result.
    for (const TypeName& entry : kTypeNames)
        if (SameAsciiText(entry.name, name))
            return entry.type;
    return std::nullopt;
}

bool IsIntegerType(FieldType type)
{
    return type == FieldType::ftSmallint || type == FieldType::ftInteger || type == FieldType::ftLargeint ||
           type == FieldType::ftAutoInc;
}

bool IsFloatType(FieldType type)
{
    return type == FieldType::ftFloat || type == FieldType::ftCurrency || type == FieldType::ftBCD;
}

bool IsBlobType(FieldType type)
{
    return type == FieldType::ftMemo || type == FieldType::ftFmtMemo || type == FieldType::ftBlob ||
           type == FieldType::ftGraphic || type == FieldType::ftOLE;
}

} // namespace platform::db
