/*
 * Serves code-list tables and element lists by property name: the name is searched for in one of
 * three constant arrays, and the index found there selects the slot in the matching member array.
 * Reading a first-group table runs through TableOfProperty into OpenOnce, which opens the file on
 * the first try, while second-group tables arrive only through SetTable or a handle. ListAt builds
 * an element list from the table its property holds at that moment, so a list over a first-group
 * table stays nil until that table has been read or assigned. Put holds each table placed in a
 * slot, and the destructor releases them.
 */
#include "forest/codelists/tciselnik.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/CodeListTables.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/TDatabaseMel_DrevClass.h"
#include "forest/codelists/ForestEnvironment.h"
#include "kernel/PropInfo.h"
#include "platform/Paths.h"
#include "platform/db/Table.h"

#include <exception>
#include <filesystem>
#include <utility>

namespace {

// The position of an entry in kOpenedTables is also its index in m_opened and its number among the
// published table properties.
struct OpenedTable
{
    const char* property;
    const char* file;
};

// The array size is fixed by the header, so entries and count must change together: too few
// entries would still compile and leave null names at the end, which the name search cannot
// compare.
constexpr OpenedTable kOpenedTables[tciselnik::kOpenedTableCount] = {
    {"Tb_LT", "Cis_LT.db"},         {"Tb_SLT", "Cis_SLT.db"},         {"Tb_PaOh", "CIS_PAOH.DB"},
    {"tb_nal", "Cis_nale.db"},      {"tb_tvar", "tvar.db"},           {"tb_HZ", "Zpusob.db"},
    {"tb_ZJZ", "CIS_ZJZ.DB"},       {"tb_ZVL_Stat", "ZVL_STAT.DB"},   {"tb_ZVL_StatZkr", "ZVL_St_Zkr.DB"},
    {"tb_Druh_vla", "DRUH_VLA.DB"}, {"tb_LeOb98", "Cis_LeOb.db"},     {"tb_LeOb99", "CisLeOb99.db"},
    {"tb_Podob", "Cis_Podob.db"},   {"tb_sdr_por", "SDR_POR.DB"},     {"tb_Druh_poz", "DRUH_POZ.DB"},
    {"tb_Biotop", "Biotop.DB"},     {"tb_Pot_vla", "POT_VLA.DB"},     {"tb_TeTy1", "CIS_TETY.DB"},
    {"tb_PLT", "CIS_PLT.DB"},       {"tb_EVL", "C_OCHR_EVL.DB"},      {"tb_ZONA", "C_OCHR_ZONY.DB"},
    {"tb_PO", "C_OCHR_PO.DB"},      {"tb_CHKO", "C_OCHR_CHKO.DB"},    {"tb_NP", "C_OCHR_NP.DB"},
    {"tb_NPP", "C_OCHR_NPP.DB"},    {"tb_NPR", "C_OCHR_NPR.DB"},      {"tb_PP", "C_OCHR_PP.DB"},
    {"tb_PR", "C_OCHR_PR.DB"},      {"tb_LVS", "CIS_LVS.DB"},         {"tb_Gen_PUV", "CIS_Gen_PUV.DB"},
    {"tb_TypManag", "CISManag.DB"}, {"tb_TechTyp", "technTyp.DB"},    {"tb_LDU", "CIS_LDU.DB"},
    {"tb_ORP", "ORP.DB"},           {"tb_KuOrpKraj", "KuOrpKraj.DB"}, {"tb_KU6a", "KU6.DB"},
    {"tb_KU6b", "KU.DB"},           {"Tb9_6Win", "9_6_WIN.db"},       {"tbObce6", "Obce.db"},
    {"tb_Kval_P", "Kval_P.db"},     {"tb_Duv_tezb", "Duv_Tezb.db"},   {"Tb_RustTab", "RustTab.DB"},
    {"tb_Druh_Zal", "Druh_Zal.db"}, {"tb_Dan", "Cis_Dan.db"},         {"tb_genKl", "Gen_Klas.db"},
    {"tb_imise98", "Imise.db"},     {"tb_imise99", "Imise99.db"},     {"Tb_Ktg", "Kategori.db"},
    {"Tb_puvod", "PUVOD_DR.DB"},    {"tb_posk", "Cis_Posk.DB"},       {"tb_DrevCis", "CIS_DREV.DB"},
    {"TB_Cis_Bezl", "Cis_Bezl.db"}, {"TB_Cis_Jine", "Cis_Jine.db"},   {"TB_Cis_Ost", "Cis_ost.db"},
    {"TB_Zp_TEZBY", "Zp_TEZBY.db"}, {"TB_ODVOZ_TEZ", "ODV_TEZ.db"},
};

// These names continue the numbering of the opened tables: "Tb_PorPO" is index 0 here and number
// 56 among the published table properties.
constexpr const char* kAssignedTables[tciselnik::kAssignedTableCount] = {
    "Tb_PorPO",    "Tb_PorPR",  "Tb_PorPP",  "Tb_PorNPP",  "Tb_PorNPR",   "Tb_PorEVL",   "Tb_PorSCHU", "Tb_PorNP",
    "Tb_PorCHKO",  "Tb_PorZvl", "Tb_PorKtg", "Tb_PorKtg1", "Tb_PorZvlSt", "tb_PLT_LT",   "Tb_HS",      "tb_Majetky",
    "tb_Katastry", "tb_OLH",    "Tb_OrgUr1", "Tb_OrgUr2",  "Tb_OrgUr3",   "TB_Mel_Drev",
};

struct ListEntry
{
    const char* property;
    const char* elementName; ///< nullptr: the list gets no name
    const char* table;
    const char* adressField; ///< nullptr: not set
    const char* nameField;   ///< nullptr: not set
    // Makes ListAt create a TDatabaseMel_DrevClass instead of a plain TDatabaseClass.
    bool melDrev = false;
};

// Element names repeat, for example "IMISE" for both Tb_Imise98Class and Tb_Imise99Class, so only
// the property name identifies a list. The table column must match a name of the two table arrays
// letter for letter, or the list stays nil.
constexpr ListEntry kLists[tciselnik::kListCount] = {
    {"Tb_LTClass", "LT", "Tb_LT", "KOD", "KOD"},
    {"Tb_SLTClass", "SLT", "Tb_SLT", "KOD", "KOD"},
    {"Tb_KTGClass", "KATEGORIE", "Tb_Ktg", "KOD", "KOD"},
    {"Tb_NalClass", "NALEHAVOST", "tb_nal", "KOD", "KOD"},
    {"Tb_TvarClass", "HOSP_TV", "tb_tvar", "KOD", "KOD"},
    {"Tb_HZClass", "HOSP_ZP", "tb_HZ", "KOD", "KOD"},
    {"Tb_ZJZClass", "ZJZ", "tb_ZJZ", "KOD", "KOD"},
    {"Tb_ZVL_StatClass", "ZVL_STATUT", "tb_ZVL_Stat", "KOD", "KOD"},
    {"Tb_ZVL_StatZkrClass", "ZVL_STATUT", "tb_ZVL_StatZkr", "KOD", "KOD"},
    {"Tb_Druh_vlaClass", "DRUH_VLAST", "tb_Druh_vla", "KOD", "KOD"},
    {"Tb_PaOhClass", "PASMA_OHR", "Tb_PaOh", "KOD", "KOD"},
    {"Tb_LeOb98Class", "LES_OBL", "tb_LeOb98", "KOD", "KOD"},
    {"Tb_LeOb99Class", "LES_OBL", "tb_LeOb99", "KOD", "KOD"},
    {"Tb_PodobClass", "LES_OBL", "tb_Podob", "KOD", "KOD"},
    {"Tb_Sdr_porClass", "Sdr_Por", "tb_sdr_por", "KOD", "KOD"},
    {"Tb_Druh_pozClass", "DRUH_POZ", "tb_Druh_poz", "KOD", "KOD"},
    {"Tb_BiotopClass", "popis", "tb_Biotop", "KOD", "KOD"},
    {"Tb_Pot_vlaClass", "Pot_Vla", "tb_Pot_vla", "KOD", "KOD"},
    {"Tb_TetyClass", "TER_TYPY", "tb_TeTy1", "KOD", "KOD"},
    {"Tb_TypManagClass", "TypManag", "tb_TypManag", "KOD", "KOD"},
    {"Tb_LDUClass", "LES_URADY", "tb_LDU", "KOD", "KOD"},
    {"Tb_Kval_PClass", "KVAL_P", "tb_Kval_P", "KOD", "KOD"},
    {"Tb_Duv_tezbClass", "DUV_TEZBY", "tb_Duv_tezb", "KOD", "KOD"},
    {"Tb_RustTabClass", nullptr, "Tb_RustTab", nullptr, nullptr},
    {"Tb_Druh_zalClass", "DRUH_ZAL", "tb_Druh_Zal", "KOD", "KOD"},
    {"Tb_DanClass", "Dan", "tb_Dan", "KOD", "KOD"},
    {"Tb_KatastryClass", "Katastry", "tb_Katastry", "KOD", "KOD"},
    {"Tb_OLHClass", "OLH", "tb_OLH", "KOD", "KOD"},
    {"Tb_GenKLClass", "GEN_KLAS", "tb_genKl", "KOD", "KOD"},
    {"Tb_Imise98Class", "IMISE", "tb_imise98", "KOD", "KOD"},
    {"Tb_Imise99Class", "IMISE", "tb_imise99", "KOD", "KOD"},
    {"Tb_PuvodClass", "PUVOD_DR", "Tb_puvod", "KOD", "KOD"},
    {"Tb_PoskClass", "SKODY", "tb_posk", "KOD", "KOD"},
    {"Tb_OrgUr1Class", "OrgUr1", "Tb_OrgUr1", "KOD", "KOD"},
    {"Tb_OrgUr2Class", "OrgUr2", "Tb_OrgUr2", "KOD", "KOD"},
    {"Tb_OrgUr3Class", "OrgUr3", "Tb_OrgUr3", "KOD", "KOD"},
    {"Tb_HSClass", "HS", "Tb_HS", "CISLO_HS", "CISLO_HS"},
    {"Tb_PorKtgClass", "PorKtg", "Tb_PorKtg1", "ID", "ID"},
    {"Tb_MAjetkyClass", "Majetky", "tb_Majetky", "MAJ_KOD", "MAJ_KOD"},
    {"Tb_DrevCisClass", "DREVINY", "tb_DrevCis", "", "CKOD"},
    {"Tb_Mel_DrevClass", "Mel_Drev", "TB_Mel_Drev", "Cislo_HS", "Cislo_HS", true},
    {"TB_Cis_BezlClass", "Cis_bezl", "TB_Cis_Bezl", "KOD", "KOD"},
    {"TB_Cis_JineClass", "Cis_Jine", "TB_Cis_Jine", "KOD", "KOD"},
    {"TB_Cis_OstClass", "Cis_ost", "TB_Cis_Ost", "KOD", "KOD"},
    {"TB_Zp_TEZBYClass", "Zp_TEZBY", "TB_Zp_TEZBY", "KOD", "KOD"},
    {"TB_ODVOZ_TEZClass", "ODVOZ_TEZ", "TB_ODVOZ_TEZ", "KOD", "KOD"},
};

// Searches linearly and with regard to letter case. A miss returns the array size, which callers
// detect by comparing with the group's count: "Tb_LT" gives 0 in kOpenedTables, "tb_lt" gives 56.
template <class Array> constexpr std::size_t IndexOfName(const Array& names, std::string_view name, auto nameOf)
{
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (name == nameOf(names[i]))
            return i;
    return std::size(names);
}

std::size_t OpenedIndex(std::string_view property)
{
    return IndexOfName(kOpenedTables, property, [](const OpenedTable& t) { return std::string_view(t.property); });
}

std::size_t AssignedIndex(std::string_view property)
{
    return IndexOfName(kAssignedTables, property, [](const char* t) { return std::string_view(t); });
}

std::size_t ListIndex(std::string_view property)
{
    return IndexOfName(kLists, property, [](const ListEntry& t) { return std::string_view(t.property); });
}

// Zero-based position of the one table with a substitute file in OpenOnce.
constexpr std::size_t kZvlStatZkr = 8;
// Inserting or moving an entry ahead of this one stops the build here instead of giving the
// substitute file to another table.
static_assert(std::string_view(kOpenedTables[kZvlStatZkr].property) == "tb_ZVL_StatZkr");

std::string CodeListFolder()
{
    return forest::AdresarCiselniku();
}

// Letter case is ignored because the spelling in kOpenedTables may differ from the name on disk,
// which matters on a case-sensitive file system.
bool CodeListFileExists(const std::string& file)
{
    const std::string path = (std::filesystem::path(CodeListFolder()) / file).string();
    return platform::FindCaseInsensitive(path).has_value();
}

/// The name of a table property numbered over both groups.
constexpr const char* TablePropertyName(std::size_t index)
{
    // Index 55 is the last opened table and 56 becomes kAssignedTables[0]. There is no range
    // check, so the index must stay below 78, the sum of both counts.
    return index < tciselnik::kOpenedTableCount ? kOpenedTables[index].property
                                                : kAssignedTables[index - tciselnik::kOpenedTableCount];
}

/// The published properties: the list getters in the store's order, then the tables of both groups, each read
/// and written as a handle (never stored: a handle means nothing outside the running program).
template <class Lists, class Tables> struct CiselnikProperties;
// The two index sequences unfold into one entry per list and one per table, so a new row in the
// arrays is published once its count in the header is raised.
template <std::size_t... L, std::size_t... T>
struct CiselnikProperties<std::index_sequence<L...>, std::index_sequence<T...>>
{
    static constexpr kernel::PropInfo table[] = {
        kernel::ReadOnly<&tciselnik::GetListAt<L>>(kLists[L].property)...,
        kernel::Property<&tciselnik::GetTableHandleAt<T>, &tciselnik::SetTableHandleAt<T>>(TablePropertyName(T))
            .NotStored()...,
    };
};
using PublishedProperties =
    CiselnikProperties<std::make_index_sequence<tciselnik::kListCount>,
                       std::make_index_sequence<tciselnik::kOpenedTableCount + tciselnik::kAssignedTableCount>>;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(tciselnik, TOwnerEntity, PublishedProperties::table);

tciselnik::tciselnik() = default;

// Gives back the holds taken by Put. Slots that were never filled are passed on too, so
// ReleaseTable receives null for them.
tciselnik::~tciselnik()
{
    for (Slot& slot : m_opened)
        forest::ReleaseTable(slot.table);
    for (platform::db::Table* table : m_assigned)
        forest::ReleaseTable(table);
}

void tciselnik::Put(platform::db::Table*& slot, platform::db::Table* table)
{
    // Assigning the table already there must change nothing; one slot stands for exactly one hold.
    if (slot == table)
        return;
    // The new table is held before the old one is let go, and std::exchange has already updated
    // the slot by the time ReleaseTable runs, so the slot never points to a released table.
    forest::HoldTable(table);
    forest::ReleaseTable(std::exchange(slot, table));
}

// The number is turned into a name that GetTable looks up again, so both groups share one path: 57
// becomes "Tb_PorPR" and then m_assigned[1].
std::int32_t tciselnik::TableHandleAt(std::size_t index)
{
    return forest::HandleOfTable(GetTable(TablePropertyName(index)));
}

void tciselnik::AssignTableHandleAt(std::size_t index, std::int32_t handle)
{
    platform::db::Table* table = forest::TableOfHandle(handle);
    // A non-zero handle that resolves to no table is ignored and the present table stays. Zero
    // passes this test and goes on to clear the slot.
    if (handle != 0 && !table)
        return;
    SetTable(TablePropertyName(index), table);
}

// An index past the end gives an empty name, so a caller can walk a group from 0 without knowing
// its count; the next two methods behave alike.
std::string_view tciselnik::OpenedTableName(std::size_t index)
{
    return index < kOpenedTableCount ? kOpenedTables[index].property : "";
}

std::string_view tciselnik::AssignedTableName(std::size_t index)
{
    return index < kAssignedTableCount ? kAssignedTables[index] : "";
}

std::string_view tciselnik::ListName(std::size_t index)
{
    return index < kListCount ? kLists[index].property : "";
}

// Returns the slot's table, opening its file if that was not tried before. The index must be below
// kOpenedTableCount.
platform::db::Table* tciselnik::OpenOnce(std::size_t index)
{
    Slot& slot = m_opened[index];
    // A table assigned before the first read is returned without touching the file. Once the file
    // was tried, a slot that is empty, through failure or through SetTable with null, stays empty
    // until another assignment.
    if (slot.table || slot.tried)
        return slot.table;
    // Set before the attempt, so a file that fails to open is not tried again on every look-up.
    slot.tried = true;
    std::string file = kOpenedTables[index].file;
    // Without its own file the short-statute list is a second table on the statute file.
    if (index == kZvlStatZkr && !CodeListFileExists(file))
        file = "ZVL_STAT.DB";
    // Until it is handed over below, the table belongs to this function, so the early return after
    // a failed opening frees it.
    auto table = std::make_unique<platform::db::Table>();
    table->SetTableName((std::filesystem::path(CodeListFolder()) / file).string());
    try
    {
        table->Open();
    }
    catch (const std::exception&)
    {
        // A code list that cannot be opened is simply absent; its look-ups answer their markers.
        return nullptr;
    }
    // Ownership moves to the program-wide keeper; the slot keeps only a plain pointer and its
    // hold.
    Put(slot.table, forest::KeepOpenWhileTheProgramRuns(std::move(table)));
    return slot.table;
}

// Finds the slot by name, first group first. The flag matters only for the first group: without it
// the answer is whatever the slot holds, and no file is opened.
platform::db::Table* tciselnik::TableOfProperty(std::string_view property, bool openOnRead)
{
    if (std::size_t i = OpenedIndex(property); i < kOpenedTableCount)
        return openOnRead ? OpenOnce(i) : m_opened[i].table;
    if (std::size_t i = AssignedIndex(property); i < kAssignedTableCount)
        return m_assigned[i];
    return nullptr;
}

platform::db::Table* tciselnik::GetTable(std::string_view property)
{
    return TableOfProperty(property, true);
}

// Null clears the property. The tried mark is left alone, so clearing a first-group table that was
// never read lets the next read open its file. Lists already made keep the names of the earlier
// table.
bool tciselnik::SetTable(std::string_view property, platform::db::Table* table)
{
    if (std::size_t i = OpenedIndex(property); i < kOpenedTableCount)
    {
        // A table the store opened stays open all the same: a caller may still hold it.
        Put(m_opened[i].table, table);
        return true;
    }
    if (std::size_t i = AssignedIndex(property); i < kAssignedTableCount)
    {
        Put(m_assigned[i], table);
        return true;
    }
    return false;
}

TDatabaseClass* tciselnik::GetList(std::string_view property)
{
    const std::size_t i = ListIndex(property);
    return i < kListCount ? ListAt(i) : nullptr;
}

// Makes the list on its first successful read and keeps it in m_lists.
TDatabaseClass* tciselnik::ListAt(std::size_t index)
{
    // A list made earlier is returned as it is; its data source was copied at creation and does
    // not follow a later SetTable.
    if (TDatabaseClass* list = m_lists[index].Get())
        return list;
    const ListEntry& entry = kLists[index];
    // The list takes the names of its table as the property holds it now, without opening it.
    platform::db::Table* table = TableOfProperty(entry.table, false);
    // Nothing is remembered for a missing table, so a later call succeeds once the table has been
    // opened or assigned.
    if (!table)
        return nullptr;
    TDatabaseClass* list =
        entry.melDrev ? kernel::NewElement<TDatabaseMel_DrevClass>() : kernel::NewElement<TDatabaseClass>();
    list->SetDataSourceType(dstTable);
    list->SetDataSourcePath(table->DatabaseName());
    list->SetDataSource(table->TableName());
    // Null means that the setter is not called at all and the list keeps its own default, as for
    // Tb_RustTabClass.
    if (entry.adressField)
        list->SetAdressField(entry.adressField);
    if (entry.nameField)
        list->SetNameField(entry.nameField);
    if (entry.elementName)
        list->SetName(entry.elementName);
    // The list becomes a child of the store. The qualified name calls the TEntity version
    // directly, past any override in a derived class.
    TEntity::AddElement(list);
    m_lists[index] = list;
    return list;
}

// Uses the ORP table alone when it is there; the way through territory and municipality is taken
// only when that table is absent, not when it lacks the territory.
int tciselnik::LesniUradDleKU(int ku)
{
    using platform::db::Value;
    if (platform::db::Table* orp = GetTable("tb_KuOrpKraj"))
    {
        std::string answer;
        forest::HodnotaZTabulky(orp, "KU_KOD", std::to_string(ku), "ORP", false, answer);
        // A marker answer names no office: its digits would be the marker's and the key's.
        if (answer.find('*') != std::string::npos)
            return 0;
        // ORP "3101" gives 203101.
        return 200000 + forest::TextNaCele(answer);
    }
    platform::db::Table* territories = GetTable("tb_KU6b");
    platform::db::Table* municipalities = GetTable("tbObce6");
    if (!territories || !municipalities)
        return 0;
    // Takes the nearest key, not only an equal one, so an unlisted territory is placed by a
    // neighbouring record. The municipality below must match exactly.
    territories->FindNearest({Value(std::to_string(ku))});
    const std::string municipality = territories->FieldByName("KODOB").AsString();
    // The search is skipped when the table already stands on the municipality. Otherwise the code
    // is compared again afterwards, because FindNearest may stop on a different one.
    if (municipalities->FieldByName("KODOB").AsString() != municipality)
    {
        municipalities->FindNearest({Value(municipality)});
        if (municipalities->FieldByName("KODOB").AsString() != municipality)
            return 0;
    }
    return 200000 + static_cast<int>(municipalities->FieldByName("CISORP").AsInteger());
}
