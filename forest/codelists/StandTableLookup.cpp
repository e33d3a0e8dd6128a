#include "forest/codelists/StandTableLookup.h"

#include "forest/codelists/ForestText.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <vector>

namespace forest {

namespace {

using platform::db::Table;
using platform::db::Value;

/// The lowest and highest row numbers a level's range spans.
const Value kPrvniId("-1");
const Value kPosledniId("99999");

Value Cislo(std::int32_t number)
{
    return Value(static_cast<long long>(number));
}

/// Applies the range of one level (its key values, then every row number) and stands on its first row.
bool RozsahMaRadky(Table& table, std::vector<Value> key)
{
    std::vector<Value> start = key;
    start.push_back(kPrvniId);
    key.push_back(kPosledniId);
    table.SetRange(start, key);
    table.First();
    return !table.Eof();
}

void Otevri(Table& table)
{
    if (!table.Active())
        table.Open();
    // A pending edit is posted first, as moving to another record would.
    table.CheckBrowseMode();
}

} // namespace

bool NajdiRadkyPrvku(Table& table, const KlicPrvku& klic)
{
    Otevri(table);
    const Value odd = Cislo(klic.odd), dil(klic.dil), por(klic.por), prazdny("");
    try
    {
        if (RozsahMaRadky(table, {odd, dil, por, Value(klic.prvek)}))
            return true;
    }
    catch (const platform::db::InvalidValue&)
    {
        // The element's designation cannot be a value of the table's element key (a number column and a stand
        // group "1a"), so no row of the table can be the element's own: the stand's rows are the right answer.
        // Any other failure is the caller's to say.
        platform::Notify().ShowInformation("Tabulka :" + table.TableName() + " chyba při ApplyRange");
    }
    return RozsahMaRadky(table, {odd, dil, por, prazdny}) || RozsahMaRadky(table, {odd, dil, prazdny, prazdny}) ||
           RozsahMaRadky(table, {odd, prazdny, prazdny, prazdny}) ||
           RozsahMaRadky(table, {Cislo(0), prazdny, prazdny, prazdny});
}

bool NajdiRadkyPorostu(Table& table, const KlicPrvku& klic)
{
    Otevri(table);
    const Value odd = Cislo(klic.odd), dil(klic.dil), por(klic.por), prazdny("");
    return RozsahMaRadky(table, {odd, dil, por}) || RozsahMaRadky(table, {odd, dil, prazdny}) ||
           RozsahMaRadky(table, {odd, prazdny, prazdny}) || RozsahMaRadky(table, {Cislo(0), prazdny, prazdny});
}

bool ObsahujeBezMezer(std::string_view text, std::string_view part)
{
    return BezMezer(text).find(BezMezer(part)) != std::string::npos;
}

} // namespace forest
