// The handlers that keep the tables of a Rur98 set consistent while rows are added: every post of the tables the
// set shares with other programs goes to disk at once, the proposal views follow the current storey, and new
// proposal rows take the tree code of the current tree row.
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ModelTreeKinds.h"
#include "forest/sources/RowNumbering.h"
#include "forest/sources/TOvr98.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"

namespace forest_sources {

using platform::db::DataSetState;
using platform::db::Table;

namespace {

void ZapisNaDisk(Table& table)
{
    table.FlushBuffers();
}

void Zaokrouhli(Table& table, std::string_view field)
{
    platform::db::Field& value = table.FieldByName(field);
    if (!value.IsNull())
        value.SetAsFloat(forest::Zaokrouhli2(value.AsFloat()));
}

/// Before a new row: a current row left without its tree code is an unfinished one and goes.
void SmazNedokoncenyRadek(Table& table, std::string_view field)
{
    if (table.Active() && !table.IsEmpty() && platform::Trim(table.FieldByName(field).AsString(), " ").empty())
        table.Delete();
}

} // namespace

void TOvr98::PripojUdalosti()
{
    // Opening re-reads the file whenever no other table of the session holds it; compartments and
    // sub-compartments are opened only through these components, so each opening sees what others wrote.
    for (Table* table : {&TB_ODD, &TB_DL, &TB_Porost, &TB_SK, &TB_ID, &Tb_Poskoz})
        table->Events().afterPost = ZapisNaDisk;

    TB_SK.Events().beforePost = [](Table& table) {
        if (platform::Trim(table.FieldByName("PSK").AsString(), " ").empty())
            table.FieldByName("PSK").SetAsString("vv");
        for (const char* field : {"PSK_P0", "PSK_V", "PSK_P"})
            Zaokrouhli(table, field);
    };

    // Around an edit the posted rows go to disk; the edit itself stays under way.
    const auto rangeAndDisk = [this](Table& table) {
        if (rozsahy)
            rozsahy();
        table.SaveChanges();
    };
    TB_ETAZ.Events().beforeEdit = rangeAndDisk;
    TB_ETAZ.Events().afterEdit = rangeAndDisk;
    TB_ETAZ.Events().afterPost = rangeAndDisk;
    TB_ETAZ.Events().beforePost = [](Table& table) {
        Zaokrouhli(table, "ETAZ_PP");
        Zaokrouhli(table, "ETAZ_PS");
    };

    const auto range = [this](Table&) {
        if (rozsahy)
            rozsahy();
    };
    for (Table* table : {&TB_DR, &TB_TEZOB, &TB_NAVRH, &TB_ZAL})
        table->Events().afterOpen = range;

    TB_DR.Events().beforeInsert = [this](Table& table) { PredVlozenimDreviny(table); };
    TB_DR.Events().afterPost = [this](Table& table) { PoUlozeniDreviny(table); };
    TB_TEZOB.Events().beforeInsert = [this](Table& table) { PredVlozenimNavrhu(table); };
    TB_NAVRH.Events().beforeInsert = [this](Table& table) { PredVlozenimNavrhu(table); };
    TB_NAVRH.Events().afterInsert = [this](Table& table) { PoVlozeniTV(table); };
    // The felling view's after-insert handler is attached by the saver when it restores the handlers.

    const auto counterAndDisk = [this](Table& table) {
        if (TB_ID.Active())
            UlozPokudEdituje(TB_ID);
        table.FlushBuffers();
    };
    for (Table* table : {&TB_NAVRH, &TB_TEZOB, &TB_ZAL})
        table->Events().afterPost = counterAndDisk;

    Tb_Poskoz.Events().afterInsert = [this](Table& table) {
        table.FieldByName("VAZBA").SetAsString(TB_DR.FieldByName("ID").AsString());
    };
    Tb_Poskoz.Events().beforePost = [this](Table& table) { PredUlozenimPoskozeni(table); };
    TB_ZAL.Events().beforePost = [this](Table& table) { PredUlozenimZalesneni(table); };
}

void TOvr98::PredVlozenimDreviny(Table& table)
{
    SmazNedokoncenyRadek(table, "Dr_zkr");
}

void TOvr98::PredVlozenimNavrhu(Table& table)
{
    if (&table == &TB_NAVRH)
    {
        try
        {
            SmazNedokoncenyRadek(table, "N_Zkratka_Dreviny");
        }
        catch (const platform::db::DbError&)
        {
            // A thinning row that cannot be deleted stays; the new row is added all the same.
        }
        return;
    }
    SmazNedokoncenyRadek(table, "N_Zkratka_Dreviny");
}

void TOvr98::PoUlozeniDreviny(Table& table)
{
    for (Table* view : {&TB_NAVRH, &TB_TEZOB})
        if (view->Active() && !view->IsEmpty() && view->RecordCount() < table.RecordCount())
            view->Insert();
    if (TB_ID.Active())
        UlozPokudEdituje(TB_ID);
    table.FlushBuffers();
}

namespace {

void VyplnNovyNavrh(Table& view, Table& storey, Table& trees, int kind, const std::string& urgency)
{
    view.FieldByName("VAZBA").SetAsString(storey.FieldByName("ID").AsString());
    view.FieldByName("N_ZKRATKA_DREVINY").SetAsString(trees.FieldByName("DR_ZKR").AsString());
    view.FieldByName("N_Druh_Vykonu").SetAsString(std::to_string(kind));
    view.FieldByName("N_NALEHAVOST").SetAsString(urgency);
    view.FieldByName("N_OBJEM").SetAsString("0");
    view.FieldByName("N_PLOCHA").SetAsString("0");
    view.FieldByName("POCET_ZASAHU").SetAsString("1");
    view.FieldByName("DUVOD").SetAsString("0");
}

} // namespace

void TOvr98::PoVlozeniTV(Table& table)
{
    const std::string urgency = TB_ETAZ.FieldByName("VEK").AsInteger() <= 40 ? "1" : "2";
    VyplnNovyNavrh(table, TB_ETAZ, TB_DR, 11, urgency);
    CislujNavrh(table);
}

void TOvr98::PoVlozeniTO(Table& table)
{
    VyplnNovyNavrh(table, TB_ETAZ, TB_DR, 10, "2");
    table.FieldByName("ZpZadTV").SetAsString("1");
    CislujNavrh(table);
}

void TOvr98::CislujNavrh(Table& table)
{
    // Numbering may start another row of the view (when the numbered row falls outside its range); that row is
    // left for the caller rather than numbered inside this numbering, whose counter is locked.
    if (m_cislujeNavrh)
        return;
    m_cislujeNavrh = true;
    try
    {
        PridelID(TB_ID, table, "NAVRH");
    }
    catch (...)
    {
        m_cislujeNavrh = false;
        throw;
    }
    m_cislujeNavrh = false;
}

void TOvr98::PredUlozenimPoskozeni(Table& table)
{
    // The row is posted here, with this handler detached, so that a second row of one damage kind for one tree
    // is caught and dropped instead of ending the caller's work.
    auto handler = std::move(table.Events().beforePost);
    table.Events().beforePost = nullptr;
    const bool stored = table.State() == DataSetState::dsEdit;
    try
    {
        table.Post();
        table.Edit();
    }
    catch (const platform::db::KeyViolation&)
    {
        platform::Notify().ShowInformation(
            "U jedné dřeviny se nemůže vyskytovat dvakrát stejny druh poškozeni. Ruším poslední řádek.");
        table.Cancel();
        if (stored)
            table.Delete();
        // Editing an empty table would start a new row, which the post under way would then store empty.
        if (!table.IsEmpty())
            table.Edit();
    }
    catch (...)
    {
        table.Events().beforePost = std::move(handler);
        throw;
    }
    table.Events().beforePost = std::move(handler);
}

void TOvr98::PredUlozenimZalesneni(Table& table)
{
    Zaokrouhli(table, "N_PLOCHA");
    // Only a planting of kinds 1 to 5 with a tree the model does not know is refused; every other row is posted.
    const std::int64_t druh = table.FieldByName("N_Druh_Vykonu").AsInteger();
    const std::string drevina(platform::Trim(table.FieldByName("N_Zkratka_dreviny").AsString(), " "));
    if (druh < 1 || druh > 5 || drevina.empty() || forest::IndexModeloveDreviny(drevina) != forest::kNeznamaDrevina)
        return;
    const auto pole = [](Table& radek, const char* nazev) {
        return radek.Active() && !radek.IsEmpty() ? radek.FieldByName(nazev).AsString() : std::string();
    };
    platform::Notify().ShowInformation("Chybně zales.dřevina " + pole(TB_ODD, "ODD") + pole(TB_DL, "DIL") +
                                       pole(TB_Porost, "POR") + " " + pole(TB_ETAZ, "ETAZ") + " \"" + drevina + "\"");
    // The post under way stores nothing: the row is dropped and the view is edited again when it holds rows.
    table.Cancel();
    if (!table.IsEmpty())
        table.Edit();
}

} // namespace forest_sources
