/*
 * Keeps the demo's drawing kinds as one constant list and writes them out as a dBase table, one
 * row per kind in list order. WriteDemoKindTable takes its rows from DemoKinds, so code reading
 * the list and programs reading the table see the same codes.
 */
#include "testsupport/demo/DemoKindTable.h"

#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <filesystem>

namespace demodata {

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. New road kinds must be added as an axis followed by its edge.
const std::vector<DemoKind>& DemoKinds()
{
    // The road kinds come in pairs, axis and edge, as the road dialog pairs its two kind lists by position.
    static const std::vector<DemoKind> kinds = {
        {"Porostní hranice", 0, 0, 0, "L", "hranice"},
        {"Silnice", 21, 12, 0, "L", "cesty"},
        {"Okraj silnice", 22, 12, 0, "L", "cesty"},
        {"Lesní cesta", 23, 6, 0, "L", "cesty"},
        {"Okraj lesní cesty", 24, 6, 0, "L", "cesty"},
        {"Půlspojka", 0, 13, 1030, "B", "spojky"},
    };
    return kinds;
}

void WriteDemoKindTable(const std::string& folder)
{
    using platform::db::FieldType;
    std::filesystem::create_directories(folder);
    // Folder, name and type are set before CreateTable, which needs them to make a dBase file in
    // the right place.
    platform::db::Session session;
    platform::db::Table table(session);
    table.SetDatabaseName(folder);
    table.SetTableName("znacky.dbf");
    table.SetTableType(platform::db::TableType::ttDBase);
    table.CreateTable({{"NAZEV", FieldType::ftString, 30},
                       {"KOD_OBJEKT", FieldType::ftInteger, 6},
                       {"DISP_BARVA", FieldType::ftInteger, 4},
                       {"DISP_ZNAC", FieldType::ftInteger, 6},
                       {"TYP_OBJEKT", FieldType::ftString, 1},
                       {"TRIDA", FieldType::ftString, 10},
                       {"REZERVA", FieldType::ftInteger, 4}});
    table.Open();
    for (const DemoKind& kind : DemoKinds())
    {
        table.Append();
        table.FieldByName("NAZEV").SetAsString(kind.name);
        table.FieldByName("KOD_OBJEKT").SetAsInteger(kind.kod);
        table.FieldByName("DISP_BARVA").SetAsInteger(kind.barva);
        table.FieldByName("DISP_ZNAC").SetAsInteger(kind.znacka);
        table.FieldByName("TYP_OBJEKT").SetAsString(kind.typ);
        table.FieldByName("TRIDA").SetAsString(kind.trida);
        table.FieldByName("REZERVA").SetAsInteger(0);
        table.Post();
    }
    table.Close();
}

} // namespace demodata
