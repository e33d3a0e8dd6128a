/*
 * Reads a block's dBase table into memory and uses its group texts to merge groups in the
 * sub-compartments of one compartment. CtiRadky turns the whole table into Radek records first, so
 * a missing column or a bad number raises before the model is touched. NactiSkupinyZBloku then
 * picks the records for each sub-compartment, sorts them and passes their texts on one by one.
 */
#include "forest/sources/BlockGroups.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TOddeleni.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <vector>

namespace forest_sources {
namespace {

struct Radek
{
    std::int32_t oddeleni = 0;
    std::string porost;
    std::string dilec;
    std::string skupina;
    // Tells an absent column from a blank value: without the flags, a sub-compartment with a blank
    // letter would match every row of a table lacking that column.
    bool maPorost = false;
    bool maDilec = false;
};

std::string Orez(const std::string& text)
{
    return std::string(platform::Trim(text, " "));
}

/// The rows of the table, read once for the whole compartment.
std::vector<Radek> CtiRadky(const std::string& soubor)
{
    platform::db::Table table;
    table.SetTableName(soubor);
    table.SetTableType(platform::db::TableType::ttDBase);
    table.SetReadOnly(true);
    table.Open();
    platform::db::Field* odd = table.FindField("ODDELENI");
    platform::db::Field* por = table.FindField("POROST");
    platform::db::Field* dil = table.FindField("DILEC");
    platform::db::Field* skupina = table.FindField("SKUPINA");
    if (odd == nullptr || skupina == nullptr)
        throw platform::db::DbError(soubor + ": the block table has no column ODDELENI or SKUPINA");
    std::vector<Radek> radky;
    for (table.First(); !table.Eof(); table.Next())
    {
        Radek radek;
        // A compartment that is no number would merge the groups of compartment 0, or of none, without a word.
        // A number column holding no number reads as blank; its text is what the row has.
        const std::string cislo = odd->NumberNotRead().value_or(odd->AsString());
        if (!forest::CeleZTextu(cislo, radek.oddeleni))
            throw platform::db::DbError("Tabulka bloku " + soubor + " má na řádku " + std::to_string(radky.size() + 1) +
                                        " ve sloupci ODDELENI hodnotu \"" + Orez(cislo) + "\", která není číslo.");
        radek.maPorost = por != nullptr;
        radek.maDilec = dil != nullptr;
        radek.porost = por ? Orez(por->AsString()) : std::string();
        radek.dilec = dil ? Orez(dil->AsString()) : std::string();
        radek.skupina = skupina->AsString();
        radky.push_back(std::move(radek));
    }
    return radky;
}

} // namespace

void NactiSkupinyZBloku(const std::string& soubor, TOddeleni& oddeleni)
{
    // The selections below hold pointers into this vector, so it must stay unchanged until the
    // loop ends.
    const std::vector<Radek> radky = CtiRadky(soubor);
    const int pocet = oddeleni.GetDilecMN() ? oddeleni.GetDilecMN()->ElementsCount() : 0;
    for (int i = 0; i < pocet; ++i)
    {
        TDilec* dilec = oddeleni.DilecIndexem(i);
        if (dilec == nullptr)
            continue;
        const std::string dil = Orez(dilec->GetDIL());
        std::vector<const Radek*> vybrane;
        // The DILEC pass runs only when the POROST pass found nothing, so the two matches are
        // never mixed and no row is merged twice.
        for (const bool podlePorostu : {true, false})
        {
            for (const Radek& radek : radky)
                if (radek.oddeleni == oddeleni.GetODD() &&
                    (podlePorostu ? radek.maPorost && radek.porost == dil : radek.maDilec && radek.dilec == dil))
                    vybrane.push_back(&radek);
            if (!vybrane.empty())
                break;
        }
        // The order is that of text, not of numbers: "10a/10b" comes before "1a/1b", because '0'
        // sorts before 'a'. Rows with equal texts keep their table order.
        std::stable_sort(vybrane.begin(), vybrane.end(),
                         [](const Radek* a, const Radek* b) { return a->skupina < b->skupina; });
        for (const Radek* radek : vybrane)
            dilec->SlucSkupinyDleTextu(radek->skupina, false);
    }
}

} // namespace forest_sources
