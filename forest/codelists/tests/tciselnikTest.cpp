// The code-list store: tables opened once from the "ciselnik" folder, assigned tables and the element lists.
#include "forest/codelists/tciselnik.h"

#include "testsupport/forest/CodeListFixture.h"
#include "forest/codelists/CodeListTables.h"
#include "forest/codelists/TDatabaseMel_DrevClass.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using codelists_test::CodeListFolder;
using codelists_test::OpenTable;
using codelists_test::Rows;

// Gives each test an empty code-list folder and a store. Members are destroyed in reverse order,
// so the store goes before the folder its tables were opened in, and the notifier outlasts both.
class tciselnikTest : public ::testing::Test
{
protected:
    testsupport::ScopedRecordingNotifier m_notifier;
    CodeListFolder m_folder;
    kernel::ElementPtr<tciselnik> m_store = kernel::MakeElement<tciselnik>();
};

TEST_F(tciselnikTest, OpensItsFileOnFirstReadFindingTheNameWithoutRegardToCase)
{
    // WriteCodeList takes rows of a code and its description, read back as the fields KOD and
    // POPIS.
    m_folder.WriteCodeList("CIS_LT.DB", {{"1A", "suchá bor"}});
    platform::db::Table* table = m_store->GetTable("Tb_LT");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->FieldByName("POPIS").AsString(), "suchá bor");
    EXPECT_EQ(m_store->GetTable("Tb_LT"), table) << "opened once, kept";
    // An unknown property name answers null, the same as a table whose file is missing.
    EXPECT_EQ(m_store->GetTable("No_Such_Property"), nullptr);
}

TEST_F(tciselnikTest, AMissingFileIsTriedOnceForTheLifeOfTheStore)
{
    // This read spends the store's one attempt at the file. Writing the file afterwards does not
    // help this store, because the failure is remembered per store and not per file.
    EXPECT_EQ(m_store->GetTable("Tb_SLT"), nullptr);
    m_folder.WriteCodeList("CIS_SLT.DB", {{"1", "x"}});
    EXPECT_EQ(m_store->GetTable("Tb_SLT"), nullptr) << "a failed attempt is final";

    auto fresh = kernel::MakeElement<tciselnik>();
    EXPECT_NE(fresh->GetTable("Tb_SLT"), nullptr) << "another store tries again";
}

TEST_F(tciselnikTest, AnAssignedTableIsReturnedUnchangedAndTheFolderIsNeverOpened)
{
    // The folder holds a usable CIS_LT.DB on purpose: if the store looked there despite the
    // assignment, GetTable would answer another table than the assigned one.
    m_folder.WriteCodeList("CIS_LT.DB", {{"1A", "x"}});
    platform::db::Table assigned;
    assigned.SetTableName(m_folder.Other("elsewhere.db"));
    ASSERT_TRUE(m_store->SetTable("Tb_LT", &assigned));
    EXPECT_EQ(m_store->GetTable("Tb_LT"), &assigned);
    EXPECT_FALSE(assigned.Active()) << "the store does not open an assigned table";

    // One table may stand under several properties at once. Tb_PorZvl has no file to fall back on,
    // so it stays null until something is assigned.
    ASSERT_TRUE(m_store->SetTable("Tb_PorKtg", &assigned));
    EXPECT_EQ(m_store->GetTable("Tb_PorKtg"), &assigned);
    EXPECT_EQ(m_store->GetTable("Tb_PorZvl"), nullptr) << "assigned tables are nil until set";
    // SetTable reports an unknown property by returning false, so callers can tell a misspelt name
    // from a successful assignment.
    EXPECT_FALSE(m_store->SetTable("Tb_Unknown", &assigned));
}

TEST_F(tciselnikTest, AssignedTablesOutliveTheStore)
{
    // The comma operator makes the order certain: the file is written first, and only then is its
    // path handed to OpenTable.
    auto assigned = OpenTable((m_folder.WriteCodeList("KOD.DB", {{"1", "a"}}), m_folder.File("KOD.DB")));
    m_store->SetTable("tb_Majetky", assigned.get());
    // The store only refers to an assigned table. Destroying it must neither close nor free the
    // table, which still belongs to the test's pointer.
    m_store.reset();
    EXPECT_TRUE(assigned->Active());
    assigned->First();
    EXPECT_EQ(assigned->FieldByName("POPIS").AsString(), "a");
}

TEST_F(tciselnikTest, TheShortStatuteListFallsBackToASecondTableOnTheStatuteFile)
{
    // Only the full statute file exists, so both properties read it. They must still be two table
    // objects, otherwise moving to another row through one property would move the other as well.
    m_folder.WriteCodeList("ZVL_STAT.DB", {{"1", "statut"}});
    platform::db::Table* shortList = m_store->GetTable("tb_ZVL_StatZkr");
    platform::db::Table* statute = m_store->GetTable("tb_ZVL_Stat");
    ASSERT_NE(shortList, nullptr);
    ASSERT_NE(statute, nullptr);
    EXPECT_NE(shortList, statute);
    EXPECT_EQ(shortList->FilePath(), statute->FilePath());
}

TEST_F(tciselnikTest, TheShortStatuteListPrefersItsOwnFile)
{
    // With both files present the short list must take ZVL_ST_ZKR.DB. The differing descriptions
    // "statut" and "zkr" show which file was opened.
    m_folder.WriteCodeList("ZVL_STAT.DB", {{"1", "statut"}});
    m_folder.WriteCodeList("ZVL_ST_ZKR.DB", {{"1", "zkr"}});
    platform::db::Table* shortList = m_store->GetTable("tb_ZVL_StatZkr");
    ASSERT_NE(shortList, nullptr);
    shortList->First();
    EXPECT_EQ(shortList->FieldByName("POPIS").AsString(), "zkr");
}

TEST_F(tciselnikTest, TheTwoTerritoryTablesOpenIndependentlyInEitherOrder)
{
    m_folder.WriteCodeList("KU6.DB", {{"1", "a"}});
    m_folder.WriteCodeList("KU.DB", {{"1", "b"}});
    // Each order needs a new store, since tables are kept once opened and a second pass on the
    // same store would open nothing. In both orders tb_KU6a must read KU6.DB and tb_KU6b must read
    // KU.DB.
    for (bool bFirst : {false, true})
    {
        auto store = kernel::MakeElement<tciselnik>();
        platform::db::Table* b = bFirst ? store->GetTable("tb_KU6b") : nullptr;
        platform::db::Table* a = store->GetTable("tb_KU6a");
        if (!bFirst)
            b = store->GetTable("tb_KU6b");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b);
        a->First();
        b->First();
        EXPECT_EQ(a->FieldByName("POPIS").AsString(), "a");
        EXPECT_EQ(b->FieldByName("POPIS").AsString(), "b");
    }
}

TEST_F(tciselnikTest, AListCopiesTheNamesOfItsTableAndReadsTheRows)
{
    m_folder.WriteCodeList("CIS_LT.DB", {{"1A", "a"}, {"2B", "b"}, {"3C", "c"}});
    // The table has to be opened before its list is asked for, because GetList does not open it
    // and would answer null.
    ASSERT_NE(m_store->GetTable("Tb_LT"), nullptr);
    TDatabaseClass* list = m_store->GetList("Tb_LTClass");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetName(), "LT");
    // The list holds no pointer to the store's table but the names needed to open the same data
    // itself: the kind of source, the table name and the fields.
    EXPECT_EQ(list->GetDataSourceType(), dstTable);
    EXPECT_EQ(list->GetDataSource(), m_store->GetTable("Tb_LT")->TableName());
    EXPECT_EQ(list->GetAdressField(), "KOD");
    EXPECT_EQ(list->GetNameField(), "KOD");
    EXPECT_EQ(list->ElementsCount(), 3);
    EXPECT_EQ(m_store->GetList("Tb_LTClass"), list) << "made once, kept";
    EXPECT_EQ(m_store->IndexOf(list), 0) << "a child of the store";
}

TEST_F(tciselnikTest, AListWhoseTableIsAbsentIsNilUntilTheTableIsThere)
{
    // Unlike a failed table, a missing list is not remembered. The list is looked for again at
    // each read and appears as soon as its table is there.
    EXPECT_EQ(m_store->GetList("Tb_SLTClass"), nullptr);
    m_folder.WriteCodeList("CIS_SLT.DB", {{"1", "x"}});
    EXPECT_EQ(m_store->GetList("Tb_SLTClass"), nullptr) << "reading a list does not open its table";
    ASSERT_NE(m_store->GetTable("Tb_SLT"), nullptr) << "nor does it spend the table's one attempt";
    TDatabaseClass* list = m_store->GetList("Tb_SLTClass");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ElementsCount(), 1);
}

TEST_F(tciselnikTest, AListKeepsTheNamesItCopiedWhenItsTableIsAssignedAgain)
{
    // The key field is called CISLO_HS here and not KOD, so the test also shows that the address
    // field depends on the list.
    codelists_test::WriteTable(m_folder.Other("HS.DB"), codelists_test::TextFields({"CISLO_HS", "POPIS"}), {"CISLO_HS"},
                               {{"01", "a"}});
    EXPECT_EQ(m_store->GetList("Tb_HSClass"), nullptr) << "the table is absent at the first read";
    platform::db::Table first, second;
    // Folder and file name are set separately, so that the list's path can be compared with the
    // table's DatabaseName.
    first.SetDatabaseName(m_folder.Other(""));
    first.SetTableName("HS.DB");
    second.SetTableName("other.db");
    m_store->SetTable("Tb_HS", &first);
    TDatabaseClass* list = m_store->GetList("Tb_HSClass");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetAdressField(), "CISLO_HS");
    EXPECT_EQ(list->GetDataSourcePath(), first.DatabaseName());
    EXPECT_EQ(list->ElementsCount(), 1);
    EXPECT_FALSE(first.Active()) << "the list opens its own table on the file";

    m_store->SetTable("Tb_HS", &second);
    // The list was made while the first table was assigned and keeps "HS.DB", although Tb_HS now
    // holds a table named "other.db". Code that assigns a new table cannot expect an existing list
    // to follow it.
    EXPECT_EQ(m_store->GetList("Tb_HSClass")->GetDataSource(), "HS.DB");
}

TEST_F(tciselnikTest, ListsOfEqualNamesAreDistinctChildrenAndTheFieldsFollowTheirTable)
{
    // One table that is never opened serves all nine properties, because making a list needs only
    // a table's names and not its rows.
    platform::db::Table table;
    table.SetTableName(m_folder.Other("any.db"));
    for (std::string_view property : {"tb_ZVL_Stat", "tb_ZVL_StatZkr", "tb_LeOb98", "tb_LeOb99", "tb_Podob",
                                      "tb_imise98", "tb_imise99", "Tb_RustTab", "tb_DrevCis"})
        m_store->SetTable(property, &table);

    struct Case
    {
        const char* list;
        const char* name; ///< a list without a name of its own reports its class name
        const char* adressField;
        const char* nameField;
    };
    // The names repeat on purpose: ZVL_STATUT and IMISE twice, LES_OBL three times. A child of the
    // store can therefore not be identified by name alone. Tb_RustTabClass has no fields, and
    // Tb_DrevCisClass has a name field but no address field.
    const Case cases[] = {
        {"Tb_ZVL_StatClass", "ZVL_STATUT", "KOD", "KOD"}, {"Tb_ZVL_StatZkrClass", "ZVL_STATUT", "KOD", "KOD"},
        {"Tb_LeOb98Class", "LES_OBL", "KOD", "KOD"},      {"Tb_LeOb99Class", "LES_OBL", "KOD", "KOD"},
        {"Tb_PodobClass", "LES_OBL", "KOD", "KOD"},       {"Tb_Imise98Class", "IMISE", "KOD", "KOD"},
        {"Tb_Imise99Class", "IMISE", "KOD", "KOD"},       {"Tb_RustTabClass", "TDatabaseClass", "", ""},
        {"Tb_DrevCisClass", "DREVINY", "", "CKOD"},
    };
    // Collects the lists met so far. Since names do not tell them apart, the pointers are
    // compared, which would catch one list being answered for two properties.
    std::vector<TDatabaseClass*> seen;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list);
        TDatabaseClass* list = m_store->GetList(c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetName(), c.name);
        EXPECT_EQ(list->GetAdressField(), c.adressField);
        EXPECT_EQ(list->GetNameField(), c.nameField);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), list), 0);
        seen.push_back(list);
    }
    // Every list made above is a child of the store, and nothing else is: nine cases, nine
    // children.
    EXPECT_EQ(m_store->ElementsCount(), static_cast<int>(std::size(cases)));
}

TEST_F(tciselnikTest, TheListsArePublishedInTheStoresOrder)
{
    // The lists must be published in one unbroken run that starts at Tb_LTClass, in the order of
    // ListName. List number i is then found at first + i, so a property inserted between them or a
    // changed order fails here.
    const kernel::PropertyList& properties = kernel::PropertiesOf(tciselnik::StaticClass());
    const int first = properties.IndexOf("Tb_LTClass");
    ASSERT_GE(first, 0);
    for (std::size_t i = 0; i < tciselnik::kListCount; ++i)
        EXPECT_EQ(properties.IndexOf(tciselnik::ListName(i)), first + static_cast<int>(i)) << tciselnik::ListName(i);

    platform::db::Table table;
    table.SetTableName(m_folder.Other("mel.db"));
    m_store->SetTable("TB_Mel_Drev", &table);
    // Read through its published property, this list must have its own derived type, since the
    // plain TDatabaseClass would lack the joined texts for species and forest types.
    EXPECT_NE(dynamic_cast<TDatabaseMel_DrevClass*>(GetObjectPropByName(m_store.get(), "Tb_Mel_DrevClass")), nullptr);
}

// Has no store of its own, unlike the fixture above: the test makes one after writing its table.
class TDatabaseMel_DrevClassTest : public ::testing::Test
{
protected:
    testsupport::ScopedRecordingNotifier m_notifier;
    CodeListFolder m_folder;
};

TEST_F(TDatabaseMel_DrevClassTest, JoinsTheSpeciesAndForestTypesOfTheCurrentRow)
{
    // Twelve columns: the key, the forest types in one text, and ten species fields Mel_DR1 to
    // Mel_DR10. Each row below has to supply a value for every one of them.
    std::vector<std::string> names{"Cislo_HS", "LT"};
    for (int i = 1; i <= 10; ++i)
        names.push_back("Mel_DR" + std::to_string(i));
    // The first row mixes the awkward inputs: leading, double and trailing blanks and a single
    // character among the forest types, and among the species an empty field between filled ones
    // and a field of blanks only.
    const Rows rows = {
        {"01", " 1A  2B 3C  X ", "BK", "JD", "", "DB", "  ", "", "", "", "", ""},
        {"02", "4D", "SM", "", "", "", "", "", "", "", "", ""},
    };
    codelists_test::WriteTable(m_folder.Other("MEL_DREV.DB"), codelists_test::TextFields(names), {"Cislo_HS"}, rows);
    platform::db::Table table;
    table.SetTableName(m_folder.Other("MEL_DREV.DB"));
    auto store = kernel::MakeElement<tciselnik>();
    store->SetTable("TB_Mel_Drev", &table);
    auto* list = dynamic_cast<TDatabaseMel_DrevClass*>(store->GetList("Tb_Mel_DrevClass"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetName(), "Mel_Drev");

    // Get makes the row current, and the two getters read from the current row. They therefore
    // have to be called after Get and answer differently after the next one.
    ASSERT_NE(list->Get(0), nullptr);
    // Empty and blank fields are passed over without leaving a separator, so JD and DB are joined
    // by a single "&" although an empty field lies between them.
    EXPECT_EQ(list->GetDR_ZKR(), "BK&JD&DB");
    // A run of blanks counts as one gap between codes, and the single character X is left out.
    EXPECT_EQ(list->GetLT_SLT(), "1A&2B&3C");
    ASSERT_NE(list->Get(1), nullptr);
    EXPECT_EQ(list->GetDR_ZKR(), "SM") << "blank fields leave the first species alone";
    EXPECT_EQ(list->GetLT_SLT(), "4");
}

} // namespace

namespace {

TEST_F(tciselnikTest, TheTablesOfBothGroupsArePublishedAsHandlesByName)
{
    const kernel::PropertyList& properties = kernel::PropertiesOf(tciselnik::StaticClass());
    // One index runs over both groups: below kOpenedTableCount it names an opened table, and from
    // there on the count is subtracted to get the index among the assigned ones.
    for (std::size_t i = 0; i < tciselnik::kOpenedTableCount + tciselnik::kAssignedTableCount; ++i)
    {
        const std::string name(i < tciselnik::kOpenedTableCount
                                   ? tciselnik::OpenedTableName(i)
                                   : tciselnik::AssignedTableName(i - tciselnik::kOpenedTableCount));
        EXPECT_GE(properties.IndexOf(name), 0) << name;
    }

    m_folder.WriteCodeList("CIS_LT.DB", {{"1A", "suchá bor"}});
    // As text, a table property is the decimal number of the table's handle. Reading it opens the
    // file just as GetTable does, so the number already names a live table.
    const std::string handle = GetPropStringByName(m_store.get(), "Tb_LT");
    platform::db::Table* opened = m_store->GetTable("Tb_LT");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(forest::TableOfHandle(std::stoll(handle)), opened) << "reading opened the table and named it";
    EXPECT_EQ(GetPropStringByName(m_store.get(), "Tb_SLT"), "0") << "a missing file reads as nil";

    // A script hands a table from one property to another by its handle; 0 clears, a number of no table is
    // refused and changes nothing.
    SetPropStringByName(m_store.get(), "Tb_PorKtg", handle);
    EXPECT_EQ(m_store->GetTable("Tb_PorKtg"), opened);
    SetPropStringByName(m_store.get(), "Tb_PorKtg", std::to_string(kernel::HandleOf(m_store.get())));
    EXPECT_EQ(m_store->GetTable("Tb_PorKtg"), opened) << "an element's handle is no table";
    SetPropStringByName(m_store.get(), "Tb_PorKtg", "0");
    EXPECT_EQ(m_store->GetTable("Tb_PorKtg"), nullptr);
}

TEST_F(tciselnikTest, TablesTheStoreOpenedStayOpenAfterIt)
{
    m_folder.WriteCodeList("CIS_LT.DB", {{"1A", "suchá bor"}});
    platform::db::Table* opened = m_store->GetTable("Tb_LT");
    ASSERT_NE(opened, nullptr);
    // The handle is taken while the store still exists, so that the check at the end can show it
    // outlives the store along with the table.
    const std::int32_t handle = forest::HandleOfTable(opened);
    m_store.reset();
    EXPECT_TRUE(opened->Active()) << "a look-up that still holds it reads on";
    EXPECT_EQ(opened->FieldByName("POPIS").AsString(), "suchá bor");
    EXPECT_EQ(forest::TableOfHandle(handle), opened);

    // An assigned table is its owner's: once no store holds it, its handle names nothing.
    platform::db::Table assigned;
    assigned.SetTableName(m_folder.Other("elsewhere.db"));
    auto store = kernel::MakeElement<tciselnik>();
    store->SetTable("tb_Majetky", &assigned);
    // The handle can be resolved now only because the store holds the table. The table itself
    // lives on to the end of the test, so the null expected below comes from the store's end and
    // not from the table's.
    const std::int32_t assignedHandle = forest::HandleOfTable(&assigned);
    EXPECT_EQ(forest::TableOfHandle(assignedHandle), &assigned);
    store.reset();
    EXPECT_EQ(forest::TableOfHandle(assignedHandle), nullptr);
}

} // namespace
