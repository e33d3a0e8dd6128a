#include "forest/sources/CompartmentSave.h"

#include "forest/model/TOddeleni.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/TOvr98.h"
#include "forest/sources/TableSetSaving.h"
#include "kernel/PublishedProperties.h"
#include "platform/db/Table.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace forest_sources {

using platform::db::Table;

namespace {

using Klice = std::set<std::string>;

/**
 * Deletes the rows of a table that `patri` picks and answers their `ID`s, the parents of the next level down. A
 * table of its own per file, without the module's detail links, sees every row.
 */
Klice VymazRadky(TOvr98& modul, const Table& tabulka, const std::function<bool(Table&)>& patri)
{
    Klice smazane;
    Table radky(modul.GetSession());
    radky.SetTableName(tabulka.FilePath());
    if (!radky.Exists())
        return smazane;
    radky.Open();
    radky.First();
    while (!radky.Eof() && !radky.IsEmpty())
    {
        if (!patri(radky))
        {
            radky.Next();
            continue;
        }
        if (const platform::db::Field* id = radky.FindField("ID"))
            smazane.insert(id->AsString());
        // The next row becomes current; after the last one the one before it, which was kept already.
        radky.Delete();
    }
    radky.FlushBuffers();
    return smazane;
}

/// Deletes the rows of a table whose `VAZBA` is one of `rodice`.
Klice VymazPod(TOvr98& modul, const Table& tabulka, const Klice& rodice)
{
    if (rodice.empty())
        return {};
    return VymazRadky(modul, tabulka, [&](Table& radek) {
        const platform::db::Field* vazba = radek.FindField("VAZBA");
        return vazba && rodice.count(vazba->AsString()) > 0;
    });
}

/// Takes the compartment's rows and every row below them out of the tables the module points at.
void VymazRadkyOddeleni(TOvr98& modul, TOddeleni& oddeleni)
{
    const std::string id = GetPropStringByName(&oddeleni, "RId");
    const bool podleId = !id.empty() && id != "0";
    const std::string cislo = std::to_string(oddeleni.GetODD());
    const Klice odd = VymazRadky(modul, modul.TB_ODD, [&](Table& radek) {
        return podleId ? radek.FieldByName("ID").AsString() == id : radek.FieldByName("ODD").AsString() == cislo;
    });
    const Klice dilce = VymazPod(modul, modul.TB_DL, odd);
    const Klice porosty = VymazPod(modul, modul.TB_Porost, dilce);
    for (Table* tabulka :
         {&modul.TB_POR_POZN, &modul.TB_PREKRYV1, &modul.Tb_ZvlSt, &modul.Tb_BZL, &modul.Tb_jine, &modul.Tb_OST})
        VymazPod(modul, *tabulka, porosty);
    const Klice skupiny = VymazPod(modul, modul.TB_SK, porosty);
    VymazPod(modul, modul.TB_PS_POZN, skupiny);
    const Klice etaze = VymazPod(modul, modul.TB_ETAZ, skupiny);
    const Klice dreviny = VymazPod(modul, modul.TB_DR, etaze);
    VymazPod(modul, modul.Tb_Poskoz, dreviny);
    VymazPod(modul, modul.Tb_navrh1, etaze);
}

void UlozVKopiich(TOddeleni& oddeleni, TOvr98& modul)
{
    TableSetSaving ukladani(modul);
    // The module's tables are closed while other handles delete from their files, and opened again as they were.
    std::vector<Table*> otevrene;
    for (Table* tabulka : modul.DatoveTabulky())
        if (tabulka->Active())
            otevrene.push_back(tabulka);
    modul.ZavriDatoveTabulky();
    for (Table* tabulka : {&modul.TB_Pror, &modul.TB_TEZOB, &modul.TB_NAVRH, &modul.TB_ZAL, &modul.Tb_navrh1})
        tabulka->Close();
    VymazRadkyOddeleni(modul, oddeleni);
    for (Table* tabulka : otevrene)
        tabulka->Open();
    // The compartment hangs under the unit's header row.
    if (!modul.TB_LHC.Active())
        modul.TB_LHC.Open();
    modul.TB_LHC.First();
    if (!modul.TB_ODD.Active())
        modul.TB_ODD.Open();
    UlozOddeleni_DB98(oddeleni, modul);
    ukladani.Dokonci();
}

} // namespace

void SaveCompartmentToSet(TOddeleni& oddeleni, TOvr98& modul)
{
    // The saver gives the compartment the numbers of its new row; a save that does not happen must leave it those
    // of the row the set still holds, or the next save would not find that row and the set would hold it twice.
    const std::string id = GetPropStringByName(&oddeleni, "RId");
    const std::string vazba = GetPropStringByName(&oddeleni, "Vazba");
    try
    {
        UlozVKopiich(oddeleni, modul);
    }
    catch (...)
    {
        SetPropStringByName(&oddeleni, "RId", id);
        SetPropStringByName(&oddeleni, "Vazba", vazba);
        throw;
    }
}

} // namespace forest_sources
