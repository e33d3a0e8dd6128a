#include "forest/codelists/CodeListLookup.h"

#include "forest/codelists/ForestText.h"
#include "kernel/CzechCollation.h"
#include "platform/db/Table.h"

#include <cctype>
#include <exception>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace forest {

namespace {

using platform::db::Table;
using platform::db::Value;

/**
 * The first record (in the table's order) of each value of one field, so that a look-up is no scan: built on the
 * first search of a table and field, and dropped as soon as the table's change stamp moves (a post, a range, an
 * index, a move of its master, closing). Values are kept upper-cased for searches that ignore letter case.
 */
struct FieldIndex
{
    std::uint64_t stamp = 0;
    std::unordered_map<std::string, platform::db::Bookmark> first;
};

struct FieldIndexKey
{
    const Table* table;
    std::string field;
    bool caseSensitive;
    bool operator<(const FieldIndexKey& other) const
    {
        return std::tie(table, field, caseSensitive) < std::tie(other.table, other.field, other.caseSensitive);
    }
};

/// The indexes of the look-ups, main thread only. An index of a table that is gone is never taken for another's
/// (stamps are never given twice); the whole store is dropped when it grows past a bound, as tables come and go.
std::map<FieldIndexKey, FieldIndex>& FieldIndexes()
{
    static std::map<FieldIndexKey, FieldIndex> indexes;
    return indexes;
}

constexpr std::size_t kMaxFieldIndexes = 512;

std::string FoldedValue(const std::string& value, bool caseSensitive)
{
    return caseSensitive ? value : kernel::UpperCase(value);
}

const FieldIndex& IndexOf(Table& table, platform::db::Field& field, bool caseSensitive)
{
    std::map<FieldIndexKey, FieldIndex>& indexes = FieldIndexes();
    FieldIndexKey key{&table, field.FieldName(), caseSensitive};
    auto found = indexes.find(key);
    if (found != indexes.end() && found->second.stamp == table.ChangeStamp())
        return found->second;
    if (found == indexes.end() && indexes.size() >= kMaxFieldIndexes)
        indexes.clear();
    FieldIndex& index = indexes[std::move(key)];
    index.first.clear();
    for (table.First(); !table.Eof(); table.Next())
        index.first.try_emplace(FoldedValue(field.AsString(), caseSensitive), table.GetBookmark());
    index.stamp = table.ChangeStamp();
    return index;
}

/// Finds the first record in table order whose whole `fieldName` equals `text`, leaving the table on it; on the
/// first record when none does or the field is absent.
bool SearchSequentially(Table& table, std::string_view fieldName, std::string_view text, bool caseSensitive)
{
    if (!table.Active())
        table.Open();
    // A pending edit is posted first, as moving to the first record would.
    table.CheckBrowseMode();
    platform::db::Field* field = table.FindField(fieldName);
    if (!field)
    {
        table.First();
        return false;
    }
    const FieldIndex& index = IndexOf(table, *field, caseSensitive);
    const auto found = index.first.find(FoldedValue(std::string(text), caseSensitive));
    if (found == index.first.end())
    {
        table.First();
        return false;
    }
    table.GotoBookmark(found->second);
    return true;
}

bool Contains(std::string_view text, std::string_view part)
{
    return !part.empty() && text.find(part) != std::string_view::npos;
}

std::string AsciiCase(std::string_view text, bool upper)
{
    std::string out(text);
    for (char& c : out)
    {
        const auto u = static_cast<unsigned char>(c);
        if (upper && u >= 'a' && u <= 'z')
            c = static_cast<char>(u - 'a' + 'A');
        else if (!upper && u >= 'A' && u <= 'Z')
            c = static_cast<char>(u - 'A' + 'a');
    }
    return out;
}

bool RangeHasRecords(Table& table, const std::vector<Value>& start, const std::vector<Value>& end)
{
    table.SetRange(start, end);
    table.First();
    return !table.Eof();
}

/// Applies the ranges of a stand in turn (the stand, its sub-compartment, its compartment row, the whole unit)
/// and collects the first that has records; false when none has.
bool CollectStandRows(std::string_view odd, std::string_view dil, std::string_view por, Table& table,
                      const std::function<void(Table&)>& collect)
{
    if (!table.Active())
        table.Open();
    const Value o(odd), d(dil), p(por), none(""), low("-1"), high("99999");
    auto collectRange = [&]() {
        for (table.First(); !table.Eof(); table.Next())
            collect(table);
        return true;
    };
    if (RangeHasRecords(table, {o, none, none, low}, {o, Value("Z"), Value("z"), high}))
    {
        if (RangeHasRecords(table, {o, d, p, low}, {o, d, p, high}))
            return collectRange();
        if (RangeHasRecords(table, {o, d, none, low}, {o, d, none, high}))
            return collectRange();
        if (RangeHasRecords(table, {o, none, none, low}, {o, none, none, high}))
            return collectRange();
    }
    if (RangeHasRecords(table, {Value("0"), none, none, low}, {Value("0"), none, none, high}))
        return collectRange();
    return false;
}

std::string FieldText(Table& table, std::string_view name)
{
    return table.FieldByName(name).AsString();
}

} // namespace

void HodnotaZTabulky(Table* dataSet, std::string_view keyField, std::string_view key, std::string_view resultField,
                     bool caseSensitive, std::string& result)
{
    result = "**" + std::string(key);
    if (!dataSet)
    {
        result = "*zz1*" + std::string(key);
        return;
    }
    // An error while opening is the caller's to see.
    if (!dataSet->Active())
        dataSet->Open();
    std::string step = "i1";
    try
    {
        if (SearchSequentially(*dataSet, keyField, key, caseSensitive))
        {
            step = "i2";
            result = dataSet->FieldByName(resultField).AsString();
            step = "i3";
        }
        else
        {
            step = "i4";
            result = "*zz2*" + std::string(key);
            step = "i5";
        }
    }
    catch (const std::exception&)
    {
        result = step + "*zz3*" + std::string(key);
    }
}

bool JeHodnotaVTabulce(Table* dataSet, std::string_view fieldName, std::string_view text, bool caseSensitive,
                       bool valueIfEmpty)
{
    if (text.empty())
        return valueIfEmpty;
    if (!dataSet)
        return false;
    return SearchSequentially(*dataSet, fieldName, text, caseSensitive);
}

int KodNaCislo(std::string_view code)
{
    const std::string upper = kernel::UpperCase(code);
    std::string digits;
    for (char c : upper.substr(0, 2))
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    int number = digits.empty() ? 0 : std::stoi(digits);
    number *= 10;
    if (upper.size() == 3)
        number += static_cast<unsigned char>(upper[2]) - 64;
    return number;
}

void NajdiPLT(std::string_view lt, std::string_view region, std::string_view subRegion, std::string& plt, Table& table)
{
    const std::string forestType = AsciiCase(BezMezer(lt), true);
    const std::string wholeRegion = BezMezer(region);
    const std::string part = AsciiCase(BezMezer(subRegion), false);
    plt.clear();
    if (forestType.empty() || wholeRegion.empty())
        return;
    try
    {
        if (!table.Active())
            table.Open();
    }
    catch (const std::exception&)
    {
        return;
    }
    table.SetRange({Value(forestType), Value("")}, {Value(forestType + "z"), Value("999")});
    int level = 0;
    for (table.First(); !table.Eof(); table.Next())
    {
        const std::string recordLt = FieldText(table, "LT");
        const std::string bareLt = BezMezer(recordLt);
        const std::string plo = BezMezer(FieldText(table, "PLO"));
        const bool same = bareLt == forestType;
        const bool within = Contains(recordLt, forestType);
        int found = 0;
        if (same && plo == part)
            found = 6;
        else if (same && plo == wholeRegion && level < 6)
            found = 5;
        else if (within && plo == part && level < 5)
            found = 4;
        else if (within && plo == wholeRegion && level < 4)
            found = 3;
        else if (same && Contains(plo, wholeRegion) && level < 3)
            found = 2;
        else if (within && Contains(plo, wholeRegion) && level < 2)
            found = 1;
        // A better level replaces the answer; the same level keeps the first, except the best, where the last wins.
        if (found == 6 || found > level)
        {
            level = found;
            plt = FieldText(table, "PLT");
        }
    }
}

void KategorieZTabulkyPorostu(std::string_view odd, std::string_view dil, std::string_view por, std::string& result,
                              Table& table)
{
    std::string joined;
    CollectStandRows(odd, dil, por, table, [&](Table& t) {
        const std::string value = BezMezer(FieldText(t, "Kategorie"));
        if (!value.empty() && value != "0")
            joined += value + "/";
    });
    result = BezOpakovaniVSeznamu(U'/', joined);
    if (result.empty())
        result = "10";
}

void PoznamkyZTabulkyPorostu(std::string_view odd, std::string_view dil, std::string_view por, std::string& result,
                             Table& table)
{
    result.clear();
    if (!table.Active())
        table.Open();
    if (!table.FindField("Poznamka"))
        return;
    CollectStandRows(odd, dil, por, table, [&](Table& t) {
        result += FieldText(t, "Poznamka");
        if (!result.empty() && result.back() != ';')
            result += ';';
    });
}

void OrgUrovenZTabulkyPorostu(std::string_view odd, std::string_view dil, std::string_view por, std::string& result,
                              Table& table)
{
    std::string joined;
    CollectStandRows(odd, dil, por, table, [&](Table& t) {
        const std::string value = FieldText(t, "Org_Uroven2");
        const std::string bare = BezMezer(value);
        if (!bare.empty() && bare != "0")
        {
            if (!joined.empty())
                joined += "/";
            joined += value;
        }
    });
    if (BezMezer(joined) == "0")
        joined.clear();
    result = BezOpakovaniVSeznamu(U'/', joined);
}

} // namespace forest
