// A save into a Rur98 set with a storey row or an afforestation row the tables refuse (a value out of the
// column's range), or a species with one kind of damage twice: the XML import and the data-entry save fail whole,
// every time, leave the set byte for byte as it was and name the table and the row in Czech. Before, the row was
// left out with a box and the save said "uloženo".
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/StandEntryWindow.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPoskozeni.h"
#include "forest/model/TZalesneni.h"
#include "forest/sources/SourceServices.h"
#include "forest/sources/TOvr98.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PathHelpers.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keys are paths relative to root and values are whole contents, so comparing two of these maps
// catches an added, removed or renamed file as well as a changed byte. Folders are walked to any
// depth, but an empty folder leaves no entry and its coming or going goes unseen.
std::map<std::string, std::string> Files(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
        {
            // Binary mode keeps the bytes as they lie on disk, on a platform that translates line
            // ends too.
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return files;
}

// A second view of the set through the pxlib reader: when a table differs, the records can be
// printed and compared, which raw bytes do not allow. Only files ending in exactly ".DB" directly
// in the two folders are read, and the keys are full paths, so two results are comparable only
// when they come from the same set.
std::map<std::string, std::vector<std::vector<std::string>>> PxlibRecords(const testsupport::Rur98SetBuilder& set)
{
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    for (const std::string& folder : {set.Data(), set.Phs()})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".DB")
            {
                const dbtest::PxlibView view = dbtest::ReadWithPxlib(entry.path().string());
                // EXPECT and not ASSERT, because a fatal assertion returns without a value and
                // cannot stand in a function that returns one. A table that did not open still
                // gets its entry.
                EXPECT_TRUE(view.opened) << entry.path();
                tables[entry.path().string()] = view.records;
            }
    return tables;
}

/// A row the tables refuse: how the XML or the model carries it, and what the message must name.
struct RefusedRow
{
    // Used in the trace and, with ".xml" added, as the name of the import file, so it must be fit
    // for a file name.
    const char* name;
    /// The storey element of the XML's second compartment.
    const char* storeyXml;
    /// Puts the refused value into a storey of a unit read from the set.
    std::function<void(TEtaz&)> spoil;
    /// The table, the row's kind and the column the message names.
    const char* table;
    // The trailing space in "etáž " is part of the match: a storey number has to be able to
    // follow, but which number it is stays unchecked.
    const char* row;
    // For the doubled damage no single column is at fault, so this holds the word that tells of
    // the repeat instead.
    const char* column;
};

// A whole number the table cannot hold: -2147483648 is the Paradox marker of an empty number.
const std::vector<RefusedRow>& Cases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid in the loops of the tests.
    static const std::vector<RefusedRow> cases = {
        {"storey",
         "<ETZ ETAZ=\"1\" VEK=\"60\" KVAL_HS=\"-2147483648\"><DRV DR_ZKR=\"BK\" ZAST=\"100\"/></ETZ>",
         [](TEtaz& storey) { storey.SetKVAL_HS(INT32_MIN); },
         "tabulky ETAZ", "etáž ", "sloupec KVAL_HS"},
        {"afforestation",
         "<ETZ ETAZ=\"1\" VEK=\"60\"><DRV DR_ZKR=\"BK\" ZAST=\"100\"/>"
         "<ZAL DR_ZAL=\"SM\" ZAL_P=\"0.5\" ZAL_DR_P=\"-2147483648\"/></ETZ>",
         [](TEtaz& storey) {
             TZalesneni* row = kernel::NewElement<TZalesneni>();
             row->SetName("SM");
             storey.GetZalesneniMN()->AddElement(row);
             row->SetZAL_DR("SM");
             row->SetZAL_P(0.5);
             // The one value out of range. The species and the area 0.5 are the same ordinary
             // values as in the XML variant, so the message has to point to this column and no
             // other.
             row->SetZAL_DR_P(INT32_MIN);
         },
         "tabulky NAVRH", "zalesnění SM", "sloupec N_Procento"},
        // One kind of damage twice on a species: the table keeps one row per kind and dropped the second.
        {"damage",
         "<ETZ ETAZ=\"1\" VEK=\"60\"><DRV DR_ZKR=\"BK\" ZAST=\"100\">"
         "<POS POSKOZ_D=\"3\" POSKOZ_R=\"1\"/><POS POSKOZ_D=\"3\" POSKOZ_R=\"2\"/></DRV></ETZ>",
         [](TEtaz& storey) {
             // The cast is unchecked and needs a first species in the storey; the fixture asks for
             // two per storey when it generates the set.
             auto* species = static_cast<TDrevina*>(storey.GetDrevinaMN()->Get(0));
             // The two rows differ in extent (10 and 20) and share the kind 3, so the clash is
             // over the kind alone and not over identical rows.
             for (int extent : {10, 20})
             {
                 TPoskozeni* damage = kernel::NewElement<TPoskozeni>();
                 species->GetPoskozeniMN()->AddElement(damage);
                 damage->SetPOSKOZ_D(3);
                 damage->SetPOSKOZ_R(extent);
             }
         },
         "tabulka POSKOZ", "poškození 3", "dvakrát"},
    };
    return cases;
}

// Gives each test a freshly generated Rur98 set in a temporary folder and a picture of it taken
// before the test acts. The tests then try to save into the set and compare it with that picture.
// The dialogs, data services, root folder and two environment variables are shared by the whole
// process, so SetUp puts its own in place and keeps the old ones for TearDown to hand back.
class Rur98SaveRowFails : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForestPlan_Initialize();
        // Element messages go through this fixture's queue, which is why TearDown has to empty it
        // before anything else is undone.
        kernel::InstallElementDispatcher(application.Queue());
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        auto recording = std::make_unique<testsupport::RecordingForestDialogs>();
        // The plain pointer is taken before the move, as the unique_ptr is empty afterwards; tests
        // need it to script answers.
        dialogs = recording.get();
        m_previousDialogs = forest::InstallDialogs(std::move(recording));
        // The services and the root folder below are both given the set's own program folder, so
        // the two agree on where the program lies.
        m_previousServices =
            forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>(target.Program()));
        m_previousRoot = kernel::RootDirectory;
        kernel::RootDirectory = target.Program();
        // Called only once the environment variables, services and root folder are the test's own;
        // TearDown likewise calls it after the old ones are back.
        forest::ObnovPrepinace();

        // The smallest unit the cases need: 2 stands with 1 group and 1 storey each make 2
        // storeys, and with 2 species in each, 4 species in all.
        testsupport::Rur98UnitSize size;
        size.stands = 2;
        size.groupsPerStand = 1;
        size.storeysPerGroup = 1;
        size.speciesPerStorey = 2;
        size.textLength = 10;
        testsupport::GenerateRur98Unit(target, size);
        target.Write();
        {
            // The first opening brings the set's tables up to date where it lies.
            forest_sources::TOvr98 module(target.Umisteni());
            module.FormCreate();
        }
        // Has to follow the block above: the opening there rewrites tables, and the module is
        // destroyed at the closing brace. A picture taken earlier would show that update as a
        // change made by the failed save.
        Remember();
        // Texts from preparing the set must not count, since tests look at the last text and some
        // at the exact number of them.
        notifier->Clear();
    }
    void TearDown() override
    {
        // Messages still waiting are run while the test's root folder, services and dialogs are in
        // place; after the lines below they would meet the restored ones.
        application.Queue().ProcessMessages();
        mainTool.Pump();
        kernel::RootDirectory = m_previousRoot;
        forest::InstallZdroje(std::move(m_previousServices));
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        forest::ObnovPrepinace();
    }

    // Sets the state that ExpectTargetAsItWas compares with. A test may call it again when a
    // legitimate step, such as opening the unit, comes before the save it examines. The walk
    // starts at the parent of the data folder, so files lying beside that folder count too.
    void Remember()
    {
        before = Files(target.Data() + "/..");
        beforePxlib = PxlibRecords(target);
    }

    void ExpectTargetAsItWas()
    {
        // Compared inside EXPECT_TRUE so that a failure does not print the binary contents of
        // whole files; the records on the next line are left to EXPECT_EQ, which shows them.
        EXPECT_TRUE(Files(target.Data() + "/..") == before) << "a file of the set changed";
        EXPECT_EQ(PxlibRecords(target), beforePxlib);
    }

    // The last text is the one that must explain the refusal and say the set is unchanged, so
    // earlier boxes may say other things. The word for a successful save is looked for in all of
    // them, because a success told at any point would be false.
    void ExpectMessageNames(const RefusedRow& row)
    {
        ASSERT_FALSE(notifier->Texts().empty());
        const std::string message = notifier->Texts().back();
        for (const char* part : {row.table, row.row, row.column, "Sada zůstala beze změny."})
            EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
        EXPECT_EQ(message.find("is not a valid value"), std::string::npos) << "no words of the engine: " << message;
        for (const std::string& text : notifier->Texts())
            EXPECT_EQ(text.find("uloženo"), std::string::npos) << text;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The application outlives everything that may use its queue, and folder must exist
    // before target, whose path is made from it.
    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    testsupport::Rur98SetBuilder target{folder / "cil"};
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;
    // Borrowed: the installed dialogs own the object, so the pointer is good only until TearDown
    // puts the previous dialogs back.
    testsupport::RecordingForestDialogs* dialogs = nullptr;
    std::map<std::string, std::string> before;
    std::map<std::string, std::vector<std::vector<std::string>>> beforePxlib;

private:
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
    std::string m_previousRoot;
};

// The XML holds a good first compartment and the refused row in the second, so the save has
// accepted data in hand when it fails, and a half-done save would show up in the comparison. The
// second run uses a new loader on the same set and must fail in the same way, which shows that the
// first run left nothing behind that changes the outcome.
TEST_F(Rur98SaveRowFails, TheXmlImportFailsWholeEveryTime)
{
    for (const RefusedRow& row : Cases())
    {
        SCOPED_TRACE(row.name);
        const std::string xml = folder / (std::string(row.name) + ".xml");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the loader opens it.
        std::ofstream(xml, std::ios::binary)
            << "<DATAISLH><LHC LHC_KOD=\"7\" LHC_NAZ=\"Les\"><ODD ODD=\"1\"><DIL DIL=\"a\"><POR POR=\"1\"><PSK "
               "PSK=\"1\">"
               "<ETZ ETAZ=\"1\" VEK=\"40\"><DRV DR_ZKR=\"SM\" ZAST=\"100\"/></ETZ></PSK></POR></DIL></ODD>"
               "<ODD ODD=\"2\"><DIL DIL=\"a\"><POR POR=\"1\"><PSK PSK=\"1\">"
            << row.storeyXml << "</PSK></POR></DIL></ODD></LHC></DATAISLH>";
        for (int run = 0; run < 2; ++run)
        {
            SCOPED_TRACE(run == 0 ? "first import" : "second import");
            notifier->Clear();
            // The loader gets plain pointers to the model and the layers, so both are declared
            // first and outlive it.
            auto model = kernel::MakeElement<Tgis_ForestModel>();
            auto layers = kernel::MakeElement<TOwnerEntity>();
            auto reader = kernel::MakeElement<::TLHC_XMLLoader>();
            reader->SetProgramFolder(target.Program());
            reader->SetLHCModel(model.get());
            reader->SetLayers(layers.get());
            // The answer Ano is scripted before the loader is given the target folder, and anew in
            // each run.
            dialogs->ScriptButton(forest::TlacitkoDotazu::Ano);
            reader->SetPripravLesniCelekZAdresare(target.Data());
            ASSERT_NE(reader->GetLesniCelek(), nullptr) << ::testing::PrintToString(notifier->Texts());
            reader->SetFileName(xml);
            reader->DoIt();
            // Finishing the unit is a step of its own after the reading. The error is asked after
            // both, so this test does not tell which of the two refused the row.
            reader->SetUkonciLesniCelek(true);
            EXPECT_EQ(reader->GetError(), 1);
            ExpectMessageNames(row);
            // The loader is destroyed before the comparison, so whatever its destruction does to
            // the set is covered as well.
            reader.reset();
            ExpectTargetAsItWas();
        }
    }
}

// Unlike the import, both saves come from one window over one unit. The spoiled storey is still in
// memory at the second save, which must be refused again and not pass as if there were nothing
// left to write.
TEST_F(Rur98SaveRowFails, TheDataEntrySaveFailsWholeEveryTime)
{
    for (const RefusedRow& row : Cases())
    {
        SCOPED_TRACE(row.name);
        kernel::ElementPtr<TLesniCelek> unit(kernel::MakeElement<TLesniCelek>());
        unit->UrciZdroj(false, target.Data());
        unit->NactiCelek();
        // Guards the meaning of the test: with another source the save would not go into the Rur98
        // tables at all.
        ASSERT_EQ(unit->GetZdroj(), TLesniCelek::kRur98);
        // Taken again after the unit was read, so that only changes made by the saves count.
        Remember();
        {
            // The window works on a reference to the unit, so it lives in an inner block and is
            // gone before the unit is reset.
            forest_forms::StandEntryWindow window(*unit);
            TEtaz* storey = unit->GetLHC()->AktualniEtazVzdy();
            ASSERT_NE(storey, nullptr);
            row.spoil(*storey);
            // The value was put straight into the model, past the window's fields, so the storey
            // is marked as edited here.
            storey->SetBylEditovan(true);
            for (int run = 0; run < 2; ++run)
            {
                SCOPED_TRACE(run == 0 ? "first save" : "second save");
                notifier->Clear();
                EXPECT_FALSE(window.Uloz());
                ExpectMessageNames(row);
                EXPECT_EQ(window.Stav(), notifier->Texts().back()) << "the window's status line says it too";
                ExpectTargetAsItWas();
            }
            window.close();
        }
        unit.reset();
    }
}

using VariantsIntoRur98Set = Rur98SaveRowFails;

// The two compartments numbered 5 differ in age and species (40 and SM, 60 and BK), so it is the
// repeated number that is refused, not repeated content. The 7 after them is in order, and the
// message must name 5.
TEST_F(VariantsIntoRur98Set, AreRefusedNamingTheCompartment)
{
    // A server unit's XML: compartment 5 in two variants, then 7. The set walks its compartments by number and
    // could not give them back.
    const std::string xml = folder / "varianty.xml";
    std::ofstream(xml, std::ios::binary)
        << "<DATAISLH><LHC LHC_KOD=\"123\" LHC_NAZ=\"Lesy u Brodu\">"
           "<ODD ODD=\"5\"><DIL DIL=\"a\"><POR POR=\"1\"><PSK PSK=\"1\"><ETZ ETAZ=\"1\" VEK=\"40\">"
           "<DRV DR_ZKR=\"SM\" ZAST=\"100\"/></ETZ></PSK></POR></DIL></ODD>"
           "<ODD ODD=\"5\"><DIL DIL=\"a\"><POR POR=\"1\"><PSK PSK=\"1\"><ETZ ETAZ=\"1\" VEK=\"60\">"
           "<DRV DR_ZKR=\"BK\" ZAST=\"100\"/></ETZ></PSK></POR></DIL></ODD>"
           "<ODD ODD=\"7\"><DIL DIL=\"a\"><POR POR=\"1\"><PSK PSK=\"1\"><ETZ ETAZ=\"1\" VEK=\"80\">"
           "<DRV DR_ZKR=\"JD\" ZAST=\"100\"/></ETZ></PSK></POR></DIL></ODD></LHC></DATAISLH>";
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run == 0 ? "first import" : "second import");
        notifier->Clear();
        auto model = kernel::MakeElement<Tgis_ForestModel>();
        auto layers = kernel::MakeElement<TOwnerEntity>();
        auto reader = kernel::MakeElement<::TLHC_XMLLoader>();
        reader->SetProgramFolder(target.Program());
        reader->SetLHCModel(model.get());
        reader->SetLayers(layers.get());
        dialogs->ScriptButton(forest::TlacitkoDotazu::Ano);
        reader->SetPripravLesniCelekZAdresare(target.Data());
        ASSERT_NE(reader->GetLesniCelek(), nullptr) << ::testing::PrintToString(notifier->Texts());
        reader->SetFileName(xml);
        reader->DoIt();
        reader->SetUkonciLesniCelek(true);
        EXPECT_EQ(reader->GetError(), 1) << "never 0 with a set that cannot be read back";
        ASSERT_FALSE(notifier->Texts().empty());
        const std::string message = notifier->Texts().back();
        EXPECT_NE(message.find("oddělení 5 je ve zdroji víckrát"), std::string::npos) << message;
        EXPECT_NE(message.find("Sada zůstala beze změny."), std::string::npos) << message;
        // Destroyed first, so that the comparison also covers what the loader does on its way out.
        reader.reset();
        ExpectTargetAsItWas();
    }
}

using XmlValueRefused = Rur98SaveRowFails;

/// Values of a valid file the forest unit cannot take: where they stand, what the first box names and how the
/// closing message counts them.
struct RefusedValue
{
    // Serves only as the trace text; all cases share one file name.
    const char* name;
    // The compartments alone, to be put between the prologue and the closing tags. A std::string,
    // as the pieces are joined at run time, while the other texts are literals.
    std::string xml;
    const char* element;
    const char* attribute;
    const char* value;
    // The Czech noun changes with the number ("1 hodnotu", "2 hodnoty"), so the whole phrase is
    // kept here and has to agree with refused.
    const char* count;
    // How many boxes the values cause. An import into a set shows one more, the closing message: a
    // case with 2 gives 3 texts there and 2 for a unit in memory.
    std::size_t refused;
};

// Each case is imported twice into the set and once into a unit in memory. All three must end in
// error and name the first refused value exactly as it was written, and the set must stay as it
// was.
TEST_F(XmlValueRefused, FailsTheImportNamingElementAttributeAndValue)
{
    // Valid by the format's DTD (every attribute is text there): the refusal is the model's, not the parser's. A
    // storey's required felling (MZD) is a whole number or nothing.
    const std::string prologue = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAISLH><LHC LHC_KOD=\"7\" LHC_NAZ=\"Les\">";
    const auto compartment = [](int number, const std::string& storeys) {
        return "<ODD ODD=\"" + std::to_string(number) + "\"><DIL DIL=\"a\"><POR POR=\"1\"><PSK PSK=\"1\">" + storeys +
               "</PSK></POR></DIL></ODD>";
    };
    // A storey whose `attribute` holds `value` (its age 40 unless the attribute is the age).
    const auto storeyWith = [](int number, const std::string& attribute, const std::string& value) {
        // XML allows an attribute once per tag, so the default age gives way when the age itself
        // is tested. For "TV_P" and "1,2,3" the tag reads ETAZ="1" VEK="40" TV_P="1,2,3"; for
        // "VEK" and "12a" it reads ETAZ="1" VEK="12a". With both ages present the parser would
        // reject the file before the model saw the value.
        return "<ETZ ETAZ=\"" + std::to_string(number) + "\"" + (attribute == "VEK" ? "" : " VEK=\"40\"") + " " +
               attribute + "=\"" + value + "\"><DRV DR_ZKR=\"SM\" ZAST=\"100\"/></ETZ>";
    };
    const auto storey = [&](int number, const std::string& mzd) { return storeyWith(number, "MZD", mzd); };
    // Several values are chosen because a lenient reader would make something plausible of them:
    // 4294967356 is 4294967296 + 60, so cut to 32 bits it becomes the age 60, and "12a" read up to
    // the letter becomes 12. With two bad storeys the first box must be about "1 2", the one that
    // comes first in the file.
    const std::vector<RefusedValue> cases = {
        // The first compartment is already in the save's copies when the second one's storey is refused.
        {"storey of the second compartment", compartment(1, storey(1, "12")) + compartment(2, storey(1, "hodně")),
         "ETZ", "MZD", "hodně", "nešlo načíst 1 hodnotu", 1},
        {"two storeys of the only compartment", compartment(1, storey(1, "1 2") + storey(2, "x")), "ETZ", "MZD",
         "1 2", "nešlo načíst 2 hodnoty", 2},
        // A whole number or a real that is no number was once stored as 0 and the import answered success.
        {"age in words", compartment(1, storeyWith(1, "VEK", "šedesát")), "ETZ", "VEK", "šedesát",
         "nešlo načíst 1 hodnotu", 1},
        {"age with a letter", compartment(1, storeyWith(1, "VEK", "12a")), "ETZ", "VEK", "12a",
         "nešlo načíst 1 hodnotu", 1},
        {"age beyond 32 bits", compartment(1, storeyWith(1, "VEK", "4294967356")), "ETZ", "VEK", "4294967356",
         "nešlo načíst 1 hodnotu", 1},
        {"area as a list", compartment(1, storeyWith(1, "TV_P", "1,2,3")), "ETZ", "TV_P", "1,2,3",
         "nešlo načíst 1 hodnotu", 1},
        // Site classes and damage codes once kept the digits alone ("2x" as 2, "x" as 0).
        {"site class with a letter",
         compartment(1, "<ETZ ETAZ=\"1\" VEK=\"40\"><DRV DR_ZKR=\"SM\" ZAST=\"100\" BON_A=\"2x\"/></ETZ>"), "DRV",
         "BON_A", "2x", "nešlo načíst 1 hodnotu", 1},
        {"relative site class in words",
         compartment(1, "<ETZ ETAZ=\"1\" VEK=\"40\"><DRV DR_ZKR=\"SM\" ZAST=\"100\" BON_R=\"dva\"/></ETZ>"), "DRV",
         "BON_R", "dva", "nešlo načíst 1 hodnotu", 1},
        {"damage extent as a fraction",
         compartment(1, "<ETZ ETAZ=\"1\" VEK=\"40\"><DRV DR_ZKR=\"SM\" ZAST=\"100\"><POS POSKOZ_D=\"1\" "
                        "POSKOZ_R=\"2.5\"/></DRV></ETZ>"),
         "POS", "POSKOZ_R", "2.5", "nešlo načíst 1 hodnotu", 1},
        {"cadastral area with a letter",
         "<ODD ODD=\"1\"><DIL DIL=\"a\"><POR POR=\"1\"><PSK PSK=\"1\" KU_KOD=\"6123a\">" +
             storeyWith(1, "MZD", "12") + "</PSK></POR></DIL></ODD>",
         "PSK", "KU_KOD", "6123a", "nešlo načíst 1 hodnotu", 1},
    };
    for (const RefusedValue& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string xml = folder / "hodnota.xml";
        std::ofstream(xml, std::ios::binary | std::ios::trunc) << prologue << c.xml << "</LHC></DATAISLH>";
        // With --noout xmllint does not print the document, so empty output is taken to mean that
        // the file is valid. A case that stops here would be testing the parser and not the model.
        ASSERT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) +
                                             "' '" + xml + "'"),
                  "");
        // The start of the expected box, for example: Hodnotu "12a" atributu "VEK" prvku ETZ. The
        // space at the end closes the element's name, so a longer name beginning the same way does
        // not match.
        const std::string box =
            std::string("Hodnotu \"") + c.value + "\" atributu \"" + c.attribute + "\" prvku " + c.element + " ";
        for (int run = 0; run < 2; ++run)
        {
            SCOPED_TRACE(run == 0 ? "first import" : "second import");
            notifier->Clear();
            auto model = kernel::MakeElement<Tgis_ForestModel>();
            auto layers = kernel::MakeElement<TOwnerEntity>();
            auto reader = kernel::MakeElement<::TLHC_XMLLoader>();
            reader->SetProgramFolder(target.Program());
            reader->SetLHCModel(model.get());
            reader->SetLayers(layers.get());
            dialogs->ScriptButton(forest::TlacitkoDotazu::Ano);
            reader->SetPripravLesniCelekZAdresare(target.Data());
            ASSERT_NE(reader->GetLesniCelek(), nullptr) << ::testing::PrintToString(notifier->Texts());
            reader->SetFileName(xml);
            reader->DoIt();
            EXPECT_EQ(reader->GetError(), 1) << "the reading itself answers the refusal";
            reader->SetUkonciLesniCelek(true);
            // Asked a second time because finishing the unit must not clear the error that the
            // reading set.
            EXPECT_EQ(reader->GetError(), 1);
            const std::vector<std::string> texts = notifier->Texts();
            // Fatal, as the lines below take the first and the last text and need both to exist.
            ASSERT_EQ(texts.size(), c.refused + 1) << "each value once, then the set: " << ::testing::PrintToString(texts);
            // rfind with position 0 can match only at the very start, so this is a test for a
            // prefix.
            EXPECT_EQ(texts[0].rfind(box, 0), 0U) << texts[0];
            EXPECT_NE(texts.back().find(c.count), std::string::npos) << texts.back();
            EXPECT_NE(texts.back().find("Sada zůstala beze změny."), std::string::npos) << texts.back();
            reader.reset();
            ExpectTargetAsItWas();
        }

        // Into a unit held in memory only: no set to keep, but the reading still answers the error.
        notifier->Clear();
        // Here the loader gets the unit directly, with no program folder, model, layers or
        // scripted answer. There is no closing message about a set, so the number of texts is
        // exactly the number of refused values.
        auto unit = kernel::MakeElement<TLesniCelek>();
        auto reader = kernel::MakeElement<::TLHC_XMLLoader>();
        reader->SetLesniCelek(unit.get());
        reader->SetFileName(xml);
        reader->DoIt();
        EXPECT_EQ(reader->GetError(), 1);
        ASSERT_EQ(notifier->Texts().size(), c.refused) << ::testing::PrintToString(notifier->Texts());
        EXPECT_EQ(notifier->Texts()[0].rfind(box, 0), 0U) << notifier->Texts()[0];
    }
}

// Every attribute here reads as a proper number; it is the calculation after the reading that
// fails. With a stock of 1000000000, a stem of 0.1 would mean 10000000000 stems, while 32 bits end
// at 4294967295. Such a species must count as a refused value like any other, both for the set and
// for a unit in memory.
TEST_F(XmlValueRefused, SpeciesWithoutTableValuesFailsTheImport)
{
    // A thin tree holding a stock no stem count of 32 bits can carry: the table values cannot be completed, and the
    // species would otherwise stay in the unit without them.
    const std::string xml = folder / "kmeny.xml";
    std::ofstream(xml, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAISLH><LHC LHC_KOD=\"7\" LHC_NAZ=\"Les\">"
           "<ODD ODD=\"1\"><DIL DIL=\"a\"><POR POR=\"1\"><PSK PSK=\"1\"><ETZ ETAZ=\"1\" VEK=\"40\" ZAKM=\"10\">"
           "<DRV DR_ZKR=\"SM\" ZAST=\"100\" TLOUSTKA=\"7\" VYSKA=\"7\" DR_ZAS_CEL=\"1000000000\"/>"
           "</ETZ></PSK></POR></DIL></ODD></LHC></DATAISLH>";
    // The text must begin with the words about a species; the code SM and the words about the
    // failed completion may stand anywhere after that.
    const auto species = [](const std::string& text) {
        return text.find("U dreviny \"") == 0 && text.find("SM") != std::string::npos &&
               text.find("nemohu dopočítat") != std::string::npos;
    };
    notifier->Clear();
    auto model = kernel::MakeElement<Tgis_ForestModel>();
    auto layers = kernel::MakeElement<TOwnerEntity>();
    auto reader = kernel::MakeElement<::TLHC_XMLLoader>();
    reader->SetProgramFolder(target.Program());
    reader->SetLHCModel(model.get());
    reader->SetLayers(layers.get());
    dialogs->ScriptButton(forest::TlacitkoDotazu::Ano);
    reader->SetPripravLesniCelekZAdresare(target.Data());
    ASSERT_NE(reader->GetLesniCelek(), nullptr) << ::testing::PrintToString(notifier->Texts());
    reader->SetFileName(xml);
    reader->DoIt();
    EXPECT_EQ(reader->GetError(), 1);
    reader->SetUkonciLesniCelek(true);
    EXPECT_EQ(reader->GetError(), 1);
    std::vector<std::string> texts = notifier->Texts();
    // One text for the species and one closing message, which counts the species as 1 value.
    ASSERT_EQ(texts.size(), 2U) << ::testing::PrintToString(texts);
    EXPECT_TRUE(species(texts[0])) << texts[0];
    EXPECT_NE(texts.back().find("nešlo načíst 1 hodnotu"), std::string::npos) << texts.back();
    EXPECT_NE(texts.back().find("Sada zůstala beze změny."), std::string::npos) << texts.back();
    reader.reset();
    ExpectTargetAsItWas();

    notifier->Clear();
    // The same file into a unit in memory: the species text alone is expected, with no closing
    // message. The unit is declared before its loader and so outlives it.
    auto unit = kernel::MakeElement<TLesniCelek>();
    auto inMemory = kernel::MakeElement<::TLHC_XMLLoader>();
    inMemory->SetLesniCelek(unit.get());
    inMemory->SetFileName(xml);
    inMemory->DoIt();
    EXPECT_EQ(inMemory->GetError(), 1);
    texts = notifier->Texts();
    ASSERT_EQ(texts.size(), 1U) << ::testing::PrintToString(texts);
    EXPECT_TRUE(species(texts[0])) << texts[0];
}

} // namespace
