// The forest unit: source detection over fixture folders, the compartment list and a walk of compartments served
// by a fake data module, with the owner transformations applied to each.
#include "forest/model/TLesniCelek.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PathHelpers.h"
#include "platform/Exception.h"
#include "platform/db/Table.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

/** Compartments built in memory, handed out in order; every one given out is watched for its release. */
class FakeSource : public forest::UnitSource
{
public:
    // The list must hold at least one number, because SeznamOddeleni calls front() on it. The
    // order given here is the order in which the walk hands the compartments out.
    explicit FakeSource(std::vector<int> compartments) : m_compartments(std::move(compartments)) {}

    void NactiHlavicku(TLHC& header) override
    {
        header.SetLHC_NAZ("Fake");
        ++headers;
    }
    std::vector<std::string> SeznamOddeleni(TLHC&) override
    {
        // The numbers go out unpadded, in walk order and with the first one repeated, so that
        // padding, sorting and dropping doubles are left to the unit under test.
        std::vector<std::string> list;
        for (int odd : m_compartments)
            list.push_back(std::to_string(odd));
        list.push_back(std::to_string(m_compartments.front())); // a double
        return list;
    }
    void NaPrvniOddeleni() override { m_next = 0; }
    // Builds one compartment with sub-compartments "a" and "b", each with stands "1" and "2", and
    // moves the cursor on. The tree is complete before it is returned, so the caller can go
    // through it at once.
    TOddeleni* NactiOddeleni() override
    {
        // Past the end the cursor stays where it is, so a further call gives null again instead of
        // reading outside the vector.
        if (JeKonec())
            return nullptr;
        auto* odd = kernel::NewElement<TOddeleniMoje>();
        odd->SetODD(m_compartments[m_next]);
        // The increment belongs in this second use of the number: done one line earlier, the name
        // would come from the next compartment.
        odd->SetName("ODD " + std::to_string(m_compartments[m_next++])); // as the set would name it
        for (const char* dil : {"a", "b"})
        {
            // SetNovyPrvek leaves the new element current, which is why the next line can fetch it
            // through GetAktualniPrvek. After both loops the last elements are current, so a unit
            // that shows "a" first must have gone back to the start itself.
            odd->GetDilecMN()->SetNovyPrvek(dil);
            auto* dilec = static_cast<TDilec*>(odd->GetDilecMN()->GetAktualniPrvek());
            dilec->SetDIL(dil);
            for (const char* por : {"1", "2"})
            {
                dilec->GetPorostMN()->SetNovyPrvek(por);
                static_cast<TPorost*>(dilec->GetPorostMN()->GetAktualniPrvek())->SetPOR(por);
            }
        }
        // This reference only watches. The caller gets the raw pointer and decides when the
        // compartment is freed, after which the reference reads as null.
        givenOut.emplace_back(odd);
        return odd;
    }
    bool JeKonec() override { return m_next >= m_compartments.size(); }
    std::string AdresarDat() override { return "/data/lhc"; }
    std::string AdresarPHS() override { return "/data/PHS"; }

    // Counts the compartments handed out and not yet freed. During a walk that replaces each
    // compartment by the next, the result is 1.
    int Zive() const
    {
        int alive = 0;
        for (const auto& odd : givenOut)
            alive += odd ? 1 : 0;
        return alive;
    }

    int headers = 0;
    std::vector<kernel::Ref<TOddeleni>> givenOut;

private:
    std::vector<int> m_compartments;
    std::size_t m_next = 0;
};

/** Services that serve one fake module for every kind and the header columns of JP.FST. */
class FakeServices : public forest::DataSourceServices
{
public:
    // Notes the kind asked for, then gives the caller a new source. The length of kinds therefore
    // tells how many sources were opened, and its entries tell for which kinds.
    std::unique_ptr<forest::UnitSource> VytvorZdroj(::TLesniCelek&, std::uint8_t kind) override
    {
        kinds.push_back(kind);
        auto source = std::make_unique<FakeSource>(compartments);
        // The pointer is borrowed: the caller owns the source, so last may be used only while that
        // owner keeps it alive.
        last = source.get();
        return source;
    }
    std::vector<std::string> SloupceSouboruStandardu(const std::string&) override { return columns; }

    // Deliberately unsorted and of one, two and three digits, so that walk order, numeric order
    // and plain text order all differ.
    std::vector<int> compartments{12, 7, 3, 101, 45};
    // Stands in for the header of JP.FST whatever file is asked for. A test must set it before
    // UrciZdroj, or the header counts as having no columns.
    std::vector<std::string> columns;
    std::vector<std::uint8_t> kinds;
    FakeSource* last = nullptr;
};

/// The suite is named after the unit; the element class is ::TLesniCelek here.
class TLesniCelek : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The value is copied into a string because a later setenv may invalidate the pointer from
        // getenv. The separate flag keeps an unset variable apart from one set to empty text.
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        m_previousConfig = previous ? previous : "";
        m_hadConfig = previous != nullptr;
        ::setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        auto services = std::make_unique<FakeServices>();
        // The raw pointer has to be taken before the move, which leaves the local unique_ptr
        // empty.
        services_ = services.get();
        m_previousServices = forest::InstallZdroje(std::move(services));
        // The switches are process-wide, so they are renewed once the temporary configuration
        // folder and the fake services are in place, and again in TearDown, to keep one test's
        // settings out of the next.
        forest::ObnovPrepinace();
    }
    void TearDown() override
    {
        // Putting the former services back releases the fake ones, so services_ must not be used
        // after this line.
        forest::InstallZdroje(std::move(m_previousServices));
        if (m_hadConfig)
            ::setenv("XDG_CONFIG_HOME", m_previousConfig.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        forest::ObnovPrepinace();
    }

    std::string Ini(const std::string& key) const
    {
        return forest::CtiZIni(kernel::WinDirStr() + "/zoz.ini", "DATABASE", key, "<none>");
    }
    // Creates the file or cuts an existing one to nothing. Without a text the result is a file of
    // 0 bytes, which matters for PP.FST, where an empty file is refused.
    static void Touch(const std::string& path, const std::string& text = {}) { std::ofstream(path) << text; }

    testsupport::TempFolder m_config;
    testsupport::TempFolder m_data;
    FakeServices* services_ = nullptr;

private:
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
    std::string m_previousConfig;
    bool m_hadConfig = false;
};

TEST_F(TLesniCelek, DetectsTheKindOfEachFolder)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> jpColumns;
        int kind;
    };
    // PP.FST marks a folder of the standard. A POR column in JP.FST then separates 4 and 8 from 3,
    // and the year in KATALOG.FST separates 8 from 4: " 2000 \r\n" gives 8 despite the blanks and
    // line end, while "1998" or no catalogue gives 4. The value 7 means nothing was recognised.
    const std::vector<Case> cases = {
        {"nothing", {{"readme.txt", ""}}, {}, 7},
        {"old plan files", {{"123456.01V", ""}, {"123456.02V", ""}}, {}, 0},
        {"a letter in the version", {{"123456.0aV", ""}}, {}, 7},
        {"standard 97", {{"PP.FST", "1"}}, {"ODD", "DIL"}, 3},
        {"standard 98", {{"PP.FST", "1"}, {"KATALOG.FST", "1998\n"}}, {"ODD", "POR"}, 4},
        {"standard 2000", {{"PP.FST", "1"}, {"KATALOG.FST", " 2000 \r\n"}}, {"ODD", "POR"}, 8},
        {"standard 98 without its catalogue", {{"PP.FST", "1"}}, {"ODD", "POR"}, 4},
        {"standard wins over old files", {{"123456.01V", ""}, {"PP.FST", "1"}}, {}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, since files left by an earlier case would change what is
        // detected.
        testsupport::TempFolder folder;
        for (const auto& [name, text] : c.files)
            Touch(folder / name, text);
        services_->columns = c.jpColumns;
        auto unit = kernel::MakeElement<::TLesniCelek>();
        unit->UrciZdroj(false, folder.Path());
        EXPECT_EQ(unit->GetZdroj(), c.kind);
        // The ini is not checked here: all cases share one configuration folder, so DATA_OBECNE
        // may still hold the folder of an earlier, recognised case.
        if (c.kind == 7)
        {
            EXPECT_EQ(unit->GetadresarObecnychDatLHP(), "");
            continue;
        }
        EXPECT_EQ(unit->GetadresarObecnychDatLHP(), folder.Path());
        EXPECT_EQ(Ini("DATA_OBECNE"), folder.Path());
        // Old plan files carry the unit's code in their name: "123456.01V" gives 123456.
        if (c.kind == 0)
        {
            EXPECT_EQ(unit->GetLHC()->GetLHC_KOD(), 123456);
        }
        if (c.kind >= 3)
        {
            EXPECT_EQ(unit->GetAdresarStandardu(), folder.Path());
        }
    }
}

/// Units of the exchange standard's files whose stand file holds nothing.
using EmptyFstUnit = TLesniCelek;

TEST_F(EmptyFstUnit, AnEmptyOrIrregularStandFileIsRefusedWithItsName)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"0 bytes", "je prázdný"}, {"a pipe", "není obyčejný soubor"}, {"a folder", "není obyčejný soubor"}};
    for (const auto& [what, said] : cases)
    {
        SCOPED_TRACE(what);
        testsupport::TempFolder folder;
        const std::string stands = folder / "PP.FST";
        // The label is turned into a string because comparing two char pointers would compare
        // addresses, not text.
        if (std::string(what) == "0 bytes")
            Touch(stands);
        else if (std::string(what) == "a pipe")
            ASSERT_EQ(::mkfifo(stands.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(stands);
        // JP.FST and its POR column would make this a valid folder of the standard, so the refusal
        // can come only from PP.FST. The pipe case also needs the file type checked before
        // reading: a blocking open of a pipe for reading waits until somebody opens it for
        // writing.
        Touch(folder / "JP.FST", "ODD;POR\n");
        services_->columns = {"ODD", "POR"};
        testsupport::ScopedRecordingNotifier notifier;
        auto unit = kernel::MakeElement<::TLesniCelek>();
        unit->UrciZdroj(false, folder.Path());
        EXPECT_EQ(unit->GetZdroj(), ::TLesniCelek::kNeznamy);
        // A refused folder has the same kind as an unrecognised one; this flag is what tells the
        // two apart.
        EXPECT_TRUE(unit->GetZdrojOdmitnut()) << "said already: the callers add nothing";
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Soubor porostů \"" + stands + "\" " + said +
                                                              ": lesní celek z něj nelze otevřít."});
        EXPECT_EQ(Ini("DATA_OBECNE"), "<none>") << "a refused folder is not remembered";
    }
}

TEST_F(TLesniCelek, NothingRecognisedWritesNoIni)
{
    auto unit = kernel::MakeElement<::TLesniCelek>();
    unit->UrciZdroj(false, m_data.Path());
    EXPECT_EQ(unit->GetZdroj(), 7);
    EXPECT_EQ(Ini("DATA_OBECNE"), "<none>");
}

TEST_F(TLesniCelek, AliasAndOracleNameTheServerSources)
{
    auto alias = kernel::MakeElement<::TLesniCelek>();
    // The blanks around the word are dropped before it is compared and stored. The server name
    // goes into DATA_OBECNE alone, whereas a table set also fills DATA.
    alias->UrciZdroj(false, " ALIAS ");
    EXPECT_EQ(alias->GetZdroj(), 5);
    EXPECT_EQ(Ini("DATA_OBECNE"), "ALIAS");
    EXPECT_EQ(Ini("DATA"), "<none>");

    auto oracle = kernel::MakeElement<::TLesniCelek>();
    oracle->UrciZdroj(false, "Trumo-Oracle");
    EXPECT_EQ(oracle->GetZdroj(), 9);
}

TEST_F(TLesniCelek, TwoUnitsAmongOldPlanFilesReadTheFirst)
{
    testsupport::ScopedRecordingNotifier notifier;
    Touch(m_data / "111111.01V");
    Touch(m_data / "222222.01V");
    auto unit = kernel::MakeElement<::TLesniCelek>();
    // The added backslash checks that a path with a trailing separator is found and stored like
    // the same path without one.
    unit->UrciZdroj(false, m_data.Path() + "\\");
    EXPECT_EQ(unit->GetZdroj(), 0);
    EXPECT_EQ(unit->GetLHC()->GetLHC_KOD(), 111111);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"V adresáři " + m_data.Path() +
                                                          "jsou data lhc č.111111 i lhc č.222222. Načítám pouze lhc "
                                                          "č.111111 ."});
    EXPECT_EQ(Ini("DATA_OBECNE"), m_data.Path()) << "the trailing separator is dropped";
}

TEST_F(TLesniCelek, AnEmptyFolderIsAskedForAndACancelFindsNothing)
{
    testsupport::ScopedRecordingDialogs dialogs;
    auto unit = kernel::MakeElement<::TLesniCelek>();
    // An empty path together with the true flag leads to a folder dialog. No answer is prepared in
    // the recorder, which the test treats as a cancel.
    unit->UrciZdroj(true, "");
    EXPECT_EQ(unit->GetZdroj(), 7);
    // Has to be an ASSERT, because the next line reads element 0 and must not run on an empty
    // list.
    ASSERT_EQ(dialogs->GetRequests().size(), 1u);
    EXPECT_EQ(dialogs->GetRequests()[0].title, "Obecné hledání");
}

// Reads the key with the external crudini command, so the tests that call this need that program
// installed. The quotes keep a path with blanks in one piece.
std::string Crudini(const std::string& file, const std::string& key)
{
    return testsupport::CommandOutput("crudini --get '" + file + "' DATABASE " + key);
}

// Writes a table with a single record. All columns are text of 20 characters and values are
// matched to fields by position, so row may be shorter than fields but not longer.
void WriteParadox(const std::string& path, const std::vector<std::string>& fields, const std::vector<std::string>& row)
{
    std::vector<platform::db::FieldDef> defs;
    for (const std::string& name : fields)
        defs.push_back({name, platform::db::FieldType::ftString, 20});
    platform::db::Table table;
    table.SetTableName(path);
    table.CreateTable(defs, {});
    table.Open();
    table.Append();
    for (std::size_t i = 0; i < row.size(); ++i)
        table.Fields(static_cast<int>(i)).SetAsString(row[i]);
    // Append only opens a new record for editing; Post stores it, so it has to come after the
    // fields are filled and before the table is closed.
    table.Post();
    table.Close();
}

TEST_F(TLesniCelek, TableSetsAreToldApartByTheirHeaderTable)
{
    for (const bool newer : {false, true})
    {
        SCOPED_TRACE(newer ? "Rur98" : "Rur97");
        testsupport::TempFolder folder;
        // OST_POZ.DB is created with 0 bytes, so only its presence can count in the detection, not
        // its contents.
        Touch(folder / "OST_POZ.DB");
        std::vector<std::string> fields{"LHC_KOD", "LHC_NAZ"};
        if (newer)
            fields.push_back("LHC_PN_PRO");
        // The newer set has three fields but only two values: it is the presence of the column
        // LHC_PN_PRO that turns kind 1 into kind 2, not what it holds. The blank in " 4711" checks
        // that a padded code is still read as 4711.
        WriteParadox(folder / "LHC.DB", fields, {" 4711", "Les"});
        WriteParadox(folder / "ETAZ.DB", {"ODD"}, {"1"});
        auto unit = kernel::MakeElement<::TLesniCelek>();
        unit->UrciZdroj(false, folder.Path());
        EXPECT_EQ(unit->GetZdroj(), newer ? 2 : 1);
        EXPECT_EQ(unit->GetLHC()->GetLHC_KOD(), 4711);
        EXPECT_EQ(Ini("DATA_OBECNE"), folder.Path());
        EXPECT_EQ(Ini("DATA"), "PATH=" + folder.Path());
        // Opening a table set turns this process-wide switch on, one reason why the fixture renews
        // the switches around each test.
        EXPECT_TRUE(forest::Prepinace().rur98BezDotazuNaAdresar);
        // The Rur98 module reads these keys with its own ini reader; an independent one must read them alike.
        const std::string ini = kernel::WinDirStr() + "/zoz.ini";
        EXPECT_EQ(Crudini(ini, "DATA_OBECNE"), folder.Path());
        EXPECT_EQ(Crudini(ini, "DATA"), "PATH=" + folder.Path());
    }
}

TEST_F(TLesniCelek, ATableSetWhoseUnitCodeIsNoNumberFails)
{
    // Read by its digits the set would open as unit 0 (or "12a" as unit 12), another unit's code.
    for (const char* code : {"Les", "12a"})
    {
        SCOPED_TRACE(code);
        testsupport::TempFolder folder;
        Touch(folder / "OST_POZ.DB");
        WriteParadox(folder / "LHC.DB", {"LHC_KOD", "LHC_PN_PRO"}, {code, "1"});
        WriteParadox(folder / "ETAZ.DB", {"ODD"}, {"1"});
        auto unit = kernel::MakeElement<::TLesniCelek>();
        try
        {
            unit->UrciZdroj(false, folder.Path());
            // Reached only if UrciZdroj did not throw, so a set that opens after all fails the
            // test and shows the code it was given.
            ADD_FAILURE() << "the set opened as unit " << unit->GetLHC()->GetLHC_KOD();
        }
        catch (const platform::Exception& error)
        {
            // The message names the table, the folder, the row counted from 1, the column and the
            // raw value, so a user can find the bad cell.
            EXPECT_EQ(std::string(error.what()), "Tabulka LHC.DB sady " + folder.Path() +
                                                     " má na řádku 1 ve sloupci LHC_KOD hodnotu \"" + code +
                                                     "\", která není celé číslo.");
        }
    }
}

TEST_F(TLesniCelek, ATableSetWithoutStoreysFails)
{
    // The marker table and the header table are there and ETAZ.DB is left out, so the missing
    // storeys are what must stop the opening.
    Touch(m_data / "OST_POZ.DB");
    WriteParadox(m_data / "LHC.DB", {"LHC_KOD"}, {"1"});
    auto unit = kernel::MakeElement<::TLesniCelek>();
    EXPECT_ANY_THROW(unit->UrciZdroj(false, m_data.Path()));
}

TEST_F(TLesniCelek, CompartmentListIsPaddedSortedAndWithoutDoubles)
{
    auto unit = kernel::MakeElement<::TLesniCelek>();
    // Setting the kind directly skips the folder detection; the list then comes from the fake
    // source, without a prior NactiCelek.
    unit->SetZdroj(::TLesniCelek::kRur98);
    // Padding to three places makes text order equal to numeric order: "  3" sorts before " 12"
    // and "101", while unpadded "101" would sort before "12" and "3". The number 12, delivered
    // twice, appears once.
    EXPECT_EQ(unit->GetSeznamOddeleni(), (std::vector<std::string>{"  3", "  7", " 12", " 45", "101"}));

    testsupport::ScopedRecordingNotifier notifier;
    // A new unit has no recognised kind, so there is no source to ask: the list is empty and the
    // user gets one message.
    auto unknown = kernel::MakeElement<::TLesniCelek>();
    EXPECT_TRUE(unknown->GetSeznamOddeleni().empty());
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Neumím načíst seznam oddělení."});
}

TEST_F(TLesniCelek, WalkHoldsOneCompartmentAtATime)
{
    auto unit = kernel::MakeElement<::TLesniCelek>();
    unit->SetZdroj(::TLesniCelek::kRur98);
    // NactiCelek reads the header and also the first compartment, which is why seen starts with 12
    // before the loop.
    unit->NactiCelek();
    FakeSource* source = services_->last;
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(unit->GetJakBylNacten(), "Rur98-Paradox");
    EXPECT_EQ(unit->GetZdrojNazev(), "/data/lhc");
    EXPECT_EQ(unit->GetPHSNazev(), "/data/PHS");
    EXPECT_EQ(unit->GetAdresarStandardu(), "/data/lhc");
    EXPECT_EQ(unit->GetAdresarTabulky_TBSepMaj(), "/data/lhc/TBSepMaj.DB");
    EXPECT_EQ(unit->GetLHC()->GetLHC_NAZ(), "Fake");
    std::vector<int> seen{unit->GetLHC()->GetOddeleni()->GetODD()};
    // The end is reported as soon as the last compartment has been handed out, not after a failed
    // read. With five compartments the loop body runs four times.
    while (!unit->JeKonecZdroje())
    {
        unit->NactiDalsiOddeleni(false);
        TOddeleni* odd = unit->GetLHC()->GetOddeleni();
        seen.push_back(odd->GetODD());
        EXPECT_EQ(source->Zive(), 1) << "the previous compartment is freed";
        EXPECT_EQ(odd->GetDilec()->GetDIL(), "a") << "first elements are current";
    }
    EXPECT_EQ(seen, (std::vector<int>{12, 7, 3, 101, 45}));
    EXPECT_EQ(services_->kinds, std::vector<std::uint8_t>{2}) << "one module for the whole walk";
    // A step past the end must leave the last compartment in place instead of putting a null in
    // the unit.
    unit->NactiDalsiOddeleni(false);
    EXPECT_EQ(unit->GetLHC()->GetOddeleni()->GetODD(), 45);
}

TEST_F(TLesniCelek, EnterpriseSourcesWalkEveryCompartmentLikeTheTableSets)
{
    auto unit = kernel::MakeElement<::TLesniCelek>();
    unit->SetZdroj(::TLesniCelek::kOracleTrumo);
    unit->NactiCelek();
    std::vector<int> seen{unit->GetLHC()->GetOddeleni()->GetODD()};
    while (!unit->JeKonecZdroje())
    {
        unit->NactiDalsiOddeleni(false);
        seen.push_back(unit->GetLHC()->GetOddeleni()->GetODD());
    }
    EXPECT_EQ(seen, (std::vector<int>{12, 7, 3, 101, 45}));
    EXPECT_EQ(services_->last->Zive(), 1) << "each compartment replaces the one before";
    // The fake source offers "/data/lhc" here too, but for this kind the unit keeps the name a new
    // unit has and builds no table path from the folder.
    EXPECT_EQ(unit->GetZdrojNazev(), "Pěkná blbost");
    EXPECT_EQ(unit->GetAdresarTabulky_TBSepMaj(), "");
}

TEST_F(TLesniCelek, OwnerTransformationsApplyToEachCompartment)
{
    auto unit = kernel::MakeElement<::TLesniCelek>();
    unit->SetZdroj(::TLesniCelek::kRur97);
    unit->SetProvadetTransformace(true);
    unit->GetCiselMevra(); // without "CisDokum.DB" it reports that, before the messages looked at here
    testsupport::ScopedRecordingNotifier notifier;
    TTransforDleMajiteleMN* rows = unit->GetTransforDleMajiteleMN();
    // Adds one row that assigns the owner code kod to the stand given by compartment,
    // sub-compartment and stand.
    auto add = [&](int odd, const char* dil, const char* por, const char* kod) {
        auto* row = kernel::NewElement<TTransforDleMajitele>();
        row->SetODD(odd);
        row->SetDIL(dil);
        row->SetPOR(por);
        row->SetMAJ_KOD(kod);
        rows->AddElement(row);
    };
    add(7, "a", "9", "K1"); // a missing stand: reported, skipped
    add(7, "b", "1", "K2");
    add(12, "z", "1", "K3"); // a missing sub-compartment: ends the compartment's work
    add(12, "a", "1", "K4");
    // The rows were added out of order, so they are sorted before the walk starts to use them.
    rows->Setrid("OddDilPor", true);
    unit->NactiCelek();
    unit->NactiDalsiOddeleni(false);
    // The messages follow the walk, not the rows: NactiCelek loads compartment 12 and reports "z",
    // then the next step loads 7 and reports stand "9".
    EXPECT_EQ(notifier->Texts(),
              (std::vector<std::string>{"V oddělení 12neexistuje dílec \"z\"", "V dílci ODD 7a chybí porost \"9\""}));
    EXPECT_EQ(rows->ElementsCount(), 4) << "the rows stay in the unit's set";
    // Sub-compartment "b" of compartment 7 is the one the K2 row applies to, so leftovers of the
    // transformation would show up here.
    TDilec* b = unit->GetLHC()->GetOddeleni()->DilecJmenem("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetTransformace(), nullptr) << "the temporary rows are gone";
}

TEST_F(TLesniCelek, OwnerPassGivesEachStandItsManager)
{
    auto unit = kernel::MakeElement<::TLesniCelek>();
    TmajetkyMN* owners = unit->GetCiselMevra()->GetMajetky();
    // Recording starts after GetCiselMevra, whose own message about the missing "CisDokum.DB"
    // would otherwise break the check for no messages below.
    testsupport::ScopedRecordingNotifier notifier;
    owners->SetNovyPrvekVzdy("17");
    auto* owner = dynamic_cast<Tmajetky*>(owners->GetAktualniPrvek());
    owner->SetText<Tmajetky::MAJ_DRUH_C>("1");
    owner->SetText<Tmajetky::MAJ_KOD_C>("17");
    // ODB_SPR is the manager for the owner's stands in general, OLH2 the one for stands on the
    // owner's second list. Stand 5/A/2 is put on that list, so it gets "druhy" and stand 1 gets
    // "hlavni".
    owner->SetText<Tmajetky::ODB_SPR_C>("hlavni");
    owner->SetText<Tmajetky::OLH2_C>("druhy");
    auto* listed = kernel::NewElement<TMajPoPorostech>();
    listed->SetODD(5);
    listed->SetDIL("A");
    listed->SetPOR("2");
    owner->GetMajPoPorostech()->AddElement(listed);
    owner->SeznamOLH(2, true)->AddElement(listed);

    // Builds a compartment with stands "1" to "3" in sub-compartment "A". The first two belong to
    // owner 17 and the third to 18, which is not in the code list; each starts with "puvodni", so
    // an untouched stand can be recognised.
    auto build = [](std::int32_t odd) {
        auto* compartment = kernel::NewElement<TOddeleniMoje>();
        compartment->SetODD(odd);
        compartment->GetDilecMN()->SetNovyPrvek("A");
        TDilec* dilec = compartment->GetDilecMN()->GetDilec();
        dilec->SetDIL("A");
        for (const char* por : {"1", "2", "3"})
        {
            dilec->GetPorostMN()->SetNovyPrvek(por);
            TPorost* porost = dilec->GetPorostMN()->GetPorost();
            porost->SetPOR(por);
            porost->SetMAJ_DRUH(1);
            porost->SetMAJ_KOD(por[0] == '3' ? "18" : "17");
            porost->SetOLH_98("puvodni");
        }
        return compartment;
    };
    TOddeleni* compartment = build(5);
    // Belonging to the unit is what lets the compartment reach the code list, so it must be added
    // before the transformation runs.
    unit->GetLHC()->GetOddeleniMN()->AddElement(compartment);
    // The set of rows stays empty, so any change of manager comes from the owner pass and not from
    // a row.
    auto rows = kernel::MakeElement<TTransforDleMajiteleMN>();
    compartment->ProvedTransformaceDleMajitele(*rows);
    TDilec* stands = compartment->DilecJmenem("A");
    EXPECT_EQ(stands->PorostJmenem("1")->GetOLH_98(), "hlavni");
    EXPECT_EQ(stands->PorostJmenem("2")->GetOLH_98(), "druhy");
    EXPECT_EQ(stands->PorostJmenem("3")->GetOLH_98(), "puvodni") << "an owner not in the code list changes nothing";
    EXPECT_TRUE(notifier->Texts().empty());

    // A compartment outside a unit has no code list: each stand says so.
    kernel::ElementPtr<TOddeleni> loose(build(6));
    // The compartment has three stands, hence three equal messages; the missing list does not stop
    // the pass at the first of them.
    loose->ProvedTransformaceDleMajitele(*rows);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>(3, "číselník chybí"));
}

TEST_F(TLesniCelek, NewUnitState)
{
    auto unit = kernel::MakeElement<::TLesniCelek>();
    EXPECT_EQ(unit->GetZdroj(), 7);
    EXPECT_EQ(unit->GetstareOddeleni(), -1);
    EXPECT_EQ(unit->GetZdrojNazev(), "Pěkná blbost");
    EXPECT_EQ(unit->GetPHSNazev(), "");
    unit->SetAdresarStandardu("C:\\std");
    EXPECT_EQ(unit->GetAdresarIshulu(), "C:\\std\\ISHUL");
    unit->SetAdrStandardIniFile("C:\\x\\Trumo.INI");
    // The ini file adds only its bare name to the folder: "C:\\x\\Trumo.INI" loses its path and
    // extension and gives "ISHULTrumo" under the standard's folder.
    EXPECT_EQ(unit->GetAdresarIshulu(), "C:\\std\\ISHULTrumo");
    testsupport::ScopedRecordingNotifier notifier;
    EXPECT_EQ(unit->GetSeznamStandardPP_FST(), nullptr);
    EXPECT_EQ(unit->GetSeznamStandardCPP_FST(), nullptr);
    // Both getters return null for a unit of unknown kind, yet the two calls together leave just
    // one message.
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Nevím jak byl načten lesní celek."});
    // The two getters return different pointer types, so the cast to the base type is needed to
    // check that both lead to the same object.
    EXPECT_EQ(static_cast<TOwnerEntity*>(unit->GetCiselMevra()), unit->GetciselMevraOwnEnt());
    EXPECT_EQ(unit->GetCiselMevra()->GetName(), "CiselMevra");
}

} // namespace
