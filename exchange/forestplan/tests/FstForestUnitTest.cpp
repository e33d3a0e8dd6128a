// The forest unit on FST folders the tests write: its walk through the real readers and importer, the road
// FST → Rur98 → reload, and the comparison of the unit with a stand map.
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/FstServices.h"
#include "exchange/forestplan/TCHeck_RUR_Ryx.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TQuickEntity.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "platform/Exception.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/FstFiles.h"
#include "testsupport/forest/FstFromRur98.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/forestmap/GraphicForestUnit.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fst_tests {
namespace {

std::string Prop(TElement* element, const char* name)
{
    return element ? GetPropStringByName(element, name) : "<none>";
}

/// One line per record of the compartment held: keys, areas, storeys with their species, land records.
void Digest(TOddeleni& compartment, std::vector<std::string>& lines)
{
    // The lines hold copied text and no pointers, so they stay valid after the unit replaces this
    // compartment with the next one.
    const std::string odd = std::to_string(compartment.GetODD());
    TDilecMN* subCompartments = compartment.GetDilecMN();
    for (int d = 0; d < subCompartments->ElementsCount(); ++d)
    {
        auto* dil = dynamic_cast<TDilec*>(subCompartments->Get(d));
        // The test of dil in the loop condition passes over a member of the set that is not a
        // sub-compartment.
        for (int p = 0; dil && p < dil->GetPorostMN()->ElementsCount(); ++p)
        {
            auto* por = dynamic_cast<TPorost*>(dil->GetPorostMN()->Get(p));
            const std::string stand = odd + " " + Prop(dil, "DIL") + " " + Prop(por, "POR");
            // This line is written for a stand even when it holds no records, so an empty stand
            // still appears. Without an owner code it ends in a blank, as in "1 A 1 MAJ ".
            lines.push_back(stand + " MAJ " + Prop(por, "MAJ_KOD"));
            // Within a stand the groups come first, then non-forest land, then other land. The
            // expected lists in the tests rely on this order.
            for (int g = 0; g < por->GetPorostniSkupinaMN()->ElementsCount(); ++g)
            {
                TElement* group = por->GetPorostniSkupinaMN()->Get(g);
                lines.push_back(stand + " PSK " + Prop(group, "PSK") + " " + Prop(group, "PSK_P0") + " " +
                                Prop(group, "LT"));
            }
            for (int b = 0; b < por->GetBezlesiMN()->ElementsCount(); ++b)
                lines.push_back(stand + " BZL " + Prop(por->GetBezlesiMN()->Get(b), "BZL") + " " +
                                Prop(por->GetBezlesiMN()->Get(b), "BZL_P0"));
            for (int j = 0; j < por->GetJinyPozemekMN()->ElementsCount(); ++j)
                lines.push_back(stand + " JP " + Prop(por->GetJinyPozemekMN()->Get(j), "JP") + " " +
                                Prop(por->GetJinyPozemekMN()->Get(j), "JP_P0"));
        }
    }
}

/// The storeys and species of the compartment held, one line per species.
void SpeciesDigest(TLHC& header, std::vector<std::string>& lines)
{
    // The header must hold a compartment here, since the pointer is used without a check.
    TOddeleni* compartment = header.GetOddeleni();
    TDilecMN* subCompartments = compartment->GetDilecMN();
    for (int d = 0; d < subCompartments->ElementsCount(); ++d)
    {
        auto* dil = dynamic_cast<TDilec*>(subCompartments->Get(d));
        for (int p = 0; p < dil->GetPorostMN()->ElementsCount(); ++p)
        {
            auto* por = dynamic_cast<TPorost*>(dil->GetPorostMN()->Get(p));
            for (int g = 0; g < por->GetPorostniSkupinaMN()->ElementsCount(); ++g)
            {
                auto* group = dynamic_cast<TPorostniSkupina*>(por->GetPorostniSkupinaMN()->Get(g));
                // A storey without species leaves no line, so this digest alone does not show that
                // it exists.
                for (int e = 0; e < group->GetEtazMN()->ElementsCount(); ++e)
                {
                    auto* storey = dynamic_cast<TEtaz*>(group->GetEtazMN()->Get(e));
                    for (int s = 0; s < storey->GetDrevinaMN()->ElementsCount(); ++s)
                    {
                        TElement* species = storey->GetDrevinaMN()->Get(s);
                        // The age belongs to the storey and is repeated for each of its species.
                        // The line names neither the sub-compartment nor the stand, so a species
                        // that moved between stands shows only through the order of the lines.
                        lines.push_back(std::to_string(compartment->GetODD()) + " " + Prop(group, "PSK") + "/" +
                                        Prop(storey, "ETAZ") + " " + Prop(species, "DR_ZKR") + " " +
                                        Prop(species, "ZAST") + " " + Prop(storey, "VEK"));
                    }
                }
            }
        }
    }
}

/// Every compartment of the unit, read to the end.
std::vector<std::string> WholeUnit(TLesniCelek& unit)
{
    // The unit must be freshly opened and still on its first compartment. After a walk this would
    // start at the last compartment and ask for more than there are.
    std::vector<std::string> lines;
    lines.push_back("LHC " + Prop(unit.GetLHC(), "LHC_KOD") + " " + Prop(unit.GetLHC(), "LHC_NAZ"));
    const std::size_t count = unit.GetSeznamOddeleni().size();
    // The next compartment is loaded before each pass but the first, because opening has already
    // loaded that one. With four compartments there are three loads and four digests.
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i > 0)
            unit.NactiDalsiOddeleni(false);
        Digest(*unit.GetLHC()->GetOddeleni(), lines);
        SpeciesDigest(*unit.GetLHC(), lines);
    }
    return lines;
}

// Gives each test its own folders, settings and services, and holds the helpers that write FST
// files and open a unit. The suites below are aliases of this one class, so they share its SetUp
// and TearDown.
class FstFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForestPlan_Initialize();
        // Read before the variables are pointed into the test folder, as afterwards the old values
        // could not be recovered.
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        m_previousServices = forest::InstallZdroje(std::make_unique<forestplan::SluzbyStandardu>(source.Program()));
        // Runs once the folders and services of the test are in place, so that the switches are
        // not taken from the user's own settings.
        forest::ObnovPrepinace();
    }
    void TearDown() override
    {
        // Putting the old services back destroys those of the test while source, on whose program
        // folder they were built, still exists.
        forest::InstallZdroje(std::move(m_previousServices));
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        forest::ObnovPrepinace();
        // SetUp does not set this flag, so a test that turned it on would otherwise pass it to the
        // next one.
        forestplan::RozvinoutMZD() = false;
    }

    // The directory may hold FST files or a Rur98 set, as the unit finds out the kind itself. The
    // result is null when the tool gives no forest unit.
    kernel::ElementPtr<TLesniCelek> Open(const std::string& directory)
    {
        auto tool = kernel::MakeElement<TCreateLesniCelek>();
        tool->SetDirectory(directory);
        tool->DoIt();
        return kernel::ElementPtr<TLesniCelek>(dynamic_cast<TLesniCelek*>(tool->GetOutput()));
    }

    // An existing file of the same name is replaced, which lets a test change one file between two
    // openings. With no rows the file still has its header, from which the edition can be told.
    void WriteData(const std::string& file, const std::vector<std::string>& columns,
                   const std::vector<testsupport::FstRow>& rows)
    {
        std::filesystem::create_directories(folder / "fst");
        testsupport::WriteBytes(folder / "fst" + "/" + file, testsupport::FstDataBytes(columns, rows));
    }

    // The folder comes before the two sets because their paths are built from it, and it is
    // destroyed after them.
    testsupport::TempFolder folder;
    testsupport::Rur98SetBuilder source{folder / "zdroj"};
    testsupport::Rur98SetBuilder target{folder / "cil"};
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;

private:
    // An optional keeps a variable that was not set apart from one that was set to an empty
    // string.
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
};

} // namespace

using TLesniCelekOnFst = FstFolders;

TEST_F(TLesniCelekOnFst, WalkMergesTheThreeFilesByCompartment)
{
    // Stands of compartments 1 and 3, non-forest land of 1 and 2, other land of 3 and 4 (the older edition).
    WriteData("PP.FST", {"ODD", "DIL", "POR", "PSK"},
              {{"1", "A", "1", "1"}, {"1", "A", "2", "1"}, {"3", "B", "1", "2"}});
    // Compartment 1 is also in PP.FST and must come out once, with both kinds of records.
    // Compartment 2 is found in this file alone.
    WriteData("BZL.FST", {"ODD", "DIL", "POR", "BZL"}, {{"1", "A", "1", "5"}, {"2", "A", "1", "6"}});
    // With no POR column the rows cannot name their stand, and this also marks the folder as the
    // older edition.
    WriteData("JP.FST", {"ODD", "JP"}, {{"3", "7"}, {"4", "8"}});
    auto unit = Open(folder / "fst");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetZdroj(), TLesniCelek::kStandard97);
    // The list is the union of {1, 3}, {1, 2} and {3, 4} in ascending order. The numbers are
    // padded with blanks to three characters.
    EXPECT_EQ(unit->GetSeznamOddeleni(), (std::vector<std::string>{"  1", "  2", "  3", "  4"}));
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 4; ++i)
    {
        // The first compartment came with the opening, so three loads cover all four.
        if (i)
            unit->NactiDalsiOddeleni(false);
        Digest(*unit->GetLHC()->GetOddeleni(), lines);
    }
    // Other land of the older edition joins the stand current in its compartment, or a stand "-" of a
    // sub-compartment "-" where the compartment has none.
    EXPECT_EQ(lines, (std::vector<std::string>{"1 A 1 MAJ ", "1 A 1 PSK  1  0 ", "1 A 1 BZL 5 0", "1 A 2 MAJ ",
                                               "1 A 2 PSK  1  0 ", "2 A 1 MAJ ", "2 A 1 BZL 6 0", "3 B 1 MAJ ",
                                               "3 B 1 PSK  2  0 ", "3 B 1 JP 7 0", "4 - - MAJ ", "4 - - JP 8 0"}));
    // After compartment 4 all three files are used up, so the merged source has to report its end.
    EXPECT_TRUE(unit->JeKonecZdroje());
}

TEST_F(TLesniCelekOnFst, FstUnitSavedToRur98AndLoadedAgainIsTheSame)
{
    testsupport::GenerateRur98Unit(source);
    source.Write();
    // The generator's growth table has no keys, and the saver reads it for species that carry volumes: the files
    // go without them here.
    for (testsupport::Rur98Row& species : source.Rows("DREVINA"))
        for (const char* volume : {"ZAS_TAB_HA", "DR_ZAS_HA", "DR_ZAS_CELK"})
            species.erase(volume);
    // The FST files are made after the volumes have been erased from the rows. In the other order
    // they would still carry them.
    testsupport::WriteFstFolder(source, folder / "fst");
    // The file is decoded from code page 852 without the reader under test, so an encoding mistake
    // shared by writer and reader would not go unseen.
    EXPECT_FALSE(testsupport::ReadWithIconv852(folder / "fst/PP.FST").empty());

    auto fromFst = Open(folder / "fst");
    ASSERT_TRUE(fromFst);
    EXPECT_EQ(fromFst->GetZdroj(), TLesniCelek::kStandard98) << "JP.FST has POR: the newer edition";
    const std::vector<std::string> read = WholeUnit(*fromFst);
    // Two nearly empty digests would also be equal, so this makes sure there is something to
    // compare.
    EXPECT_GT(read.size(), 40U);

    // The target set is written before the conversion, which then saves into its data folder.
    target.Write();
    auto convert = kernel::MakeElement<TConvertLesniCelek>();
    // Despite its name the setter takes the FST folder here: the tool opens its source in either
    // format.
    convert->SetRURDirectory(folder / "fst");
    convert->SetRUROutputDirectory(target.Data());
    convert->DoIt();
    // On a failure the last recorded message is shown, as the error number alone says little.
    ASSERT_EQ(convert->GetError(), 0) << (notifier->Texts().empty() ? "" : notifier->Texts().back());

    auto reloaded = Open(target.Data());
    ASSERT_TRUE(reloaded);
    // Shows that the second reading comes from the saved Rur98 set and not from the FST files.
    EXPECT_EQ(reloaded->GetZdroj(), TLesniCelek::kRur98);
    // The first digest was kept as text, so it can be compared although its unit has since walked
    // to its end.
    EXPECT_EQ(WholeUnit(*reloaded), read);
}

TEST_F(TLesniCelekOnFst, ARowThatCannotBeReadDropsItsCompartmentWhole)
{
    // KAT_SPEC "1a" in the third row is not a number. The second row is sound and belongs to the
    // same compartment 2, so the test can tell whether a compartment is dropped whole or left half
    // filled.
    WriteData("PP.FST", {"ODD", "DIL", "POR", "PSK", "KAT_SPEC"},
              {{"1", "A", "1", "1", "0"}, {"2", "A", "1", "1", "0"}, {"2", "A", "2", "1", "1a"}});
    // Both files have a header and no rows, so the compartments come from PP.FST alone.
    WriteData("BZL.FST", {"ODD", "BZL"}, {});
    WriteData("JP.FST", {"ODD", "JP"}, {});
    auto unit = Open(folder / "fst");
    ASSERT_TRUE(unit);
    // The pointer itself is kept, so that the later check proves it is the same object and not a
    // compartment loaded anew.
    TOddeleni* first = unit->GetLHC()->GetOddeleni();
    ASSERT_NE(first, nullptr);
    // The exception is caught by hand because its text is checked too. If none comes, the next
    // statement reports the failure.
    try
    {
        unit->NactiDalsiOddeleni(false);
        ADD_FAILURE() << "no error";
    }
    catch (const platform::Exception& error)
    {
        // Rows are counted from 1 over the data rows of the file, without the header and not per
        // compartment: the row of compartment 1 is the first, so the bad one is 3.
        EXPECT_NE(std::string(error.what()).find("na řádku 3 ve sloupci KAT_SPEC"), std::string::npos) << error.what();
    }
    EXPECT_EQ(unit->GetLHC()->GetOddeleni(), first) << "the unit keeps the compartment it held";
    // A compartment 2 left behind in the set would make this 2.
    EXPECT_EQ(unit->GetLHC()->GetOddeleniMN()->ElementsCount(), 1);
}

} // namespace fst_tests

namespace fst_tests {
namespace {

/// The folder question answered by the test, with what it was asked.
class AnsweredFolder : public forestplan::SluzbyStandardu
{
public:
    // Takes the place of the folder dialog that VyberAdresarISHUL leads to. It notes the start
    // folder, title and mask and returns the prepared answer, so the logic around the question
    // runs without a user.
    std::string VyberAdresar(bool, const std::string& start, const std::string& titulek, int, bool,
                             const std::string& maska) override
    {
        asked.push_back(start + "|" + titulek + "|" + maska);
        return answer;
    }

    std::vector<std::string> asked;
    std::string answer;
};

} // namespace

using VyberAdresarISHUL = FstFolders;

TEST_F(VyberAdresarISHUL, StartsFromTheLastFolderChosenAndRemembersANewOne)
{
    // HOME is not among the variables the fixture restores, so the test saves it itself.
    const std::optional<std::string> home = testsupport::EnvironmentValue("HOME");
    ::setenv("HOME", (folder / "domov").c_str(), 1);
    // Both folders have to exist, because a remembered folder that is gone is not offered as a
    // start.
    std::filesystem::create_directories(folder / "domov");
    std::filesystem::create_directories(folder / "ishul");
    AnsweredFolder services;
    // Choosing nothing must leave nothing remembered, so the second question starts from the home
    // folder again.
    services.answer = forest::DataSourceServices::kNicSeNevybralo;
    EXPECT_EQ(services.VyberAdresarISHUL(), "NicSeNevybralo");
    services.answer = folder / "ishul";
    // The folder chosen here is remembered after the question was asked, so it first serves as the
    // start of the third question.
    EXPECT_EQ(services.VyberAdresarISHUL(), folder / "ishul");
    EXPECT_EQ(services.VyberAdresarISHUL(), folder / "ishul");
    // The remembered folder disappears, which sends the fourth question back to the home folder.
    std::filesystem::remove_all(folder / "ishul");
    // An empty answer is reported to the caller in the same way as no choice.
    services.answer = "";
    EXPECT_EQ(services.VyberAdresarISHUL(), "NicSeNevybralo");
    const std::string tail = "|Vyhledej adresář IS HÚL .|*.FST";
    EXPECT_EQ(services.asked, (std::vector<std::string>{folder / "domov" + tail, folder / "domov" + tail,
                                                        folder / "ishul" + tail, folder / "domov" + tail}))
        << "the home folder until one is chosen, and in place of one that is gone";
    // The checks above are all EXPECT, which do not leave the test, so HOME is put back even when
    // one of them fails.
    testsupport::RestoreEnvironment("HOME", home);
}

} // namespace fst_tests

namespace fst_tests {

TEST_F(TLesniCelekOnFst, GeneratedUnitComparedWithItsStandMapMissingACompartment)
{
    testsupport::GenerateRur98Unit(source);
    source.Write();
    testsupport::WriteFstFolder(source, folder / "fst");
    // The records the descriptive data hold in compartment 1: stand groups, non-forest and other land.
    const auto idsUnder = [this](const std::string& table, const std::set<std::string>& parents) {
        // Goes one level down: it returns the ID of the rows whose VAZBA is among the given
        // parents. Calls are nested to follow the path from compartment through sub-compartment to
        // stand.
        std::set<std::string> ids;
        for (const testsupport::Rur98Row& row : source.Rows(table))
            if (parents.count(row.at("VAZBA")))
                ids.insert(row.at("ID"));
        return ids;
    };
    // ODD is compared as text, while the links between tables go by ID, so the number is first
    // turned into the row's ID.
    std::set<std::string> first;
    for (const testsupport::Rur98Row& row : source.Rows("ODDELENI"))
        if (row.at("ODD") == "1")
            first.insert(row.at("ID"));
    // The inner call runs first and gives the sub-compartments of compartment 1, whose stands the
    // outer call then finds.
    const std::set<std::string> stands = idsUnder("POROST", idsUnder("DILEC", first));
    const std::size_t records =
        idsUnder("PS", stands).size() + idsUnder("BEZLESI", stands).size() + idsUnder("JINE_POZ", stands).size();

    auto model = kernel::MakeElement<Tgis_ForestModel>();
    testsupport::GraphicUnitLayout layout;
    // The map gets the unit code of the descriptive data, so that the two describe the same unit
    // and differ just in the compartment left out.
    layout.lhc = std::stoi(source.Rows("LHC").front().at("LHC_KOD"));
    layout.compartmentsLeftOut = {2};
    testsupport::BuildGraphicUnit(*model, testsupport::Rur98Stands(source), layout);
    auto layer = kernel::MakeElement<TQuickEntity>();
    // A lambda held in auto could not call itself by name, hence std::function. The reference
    // capture is enough, since it is called while collect and layer exist.
    std::function<void(TEntity&)> collect = [&](TEntity& entity) {
        for (int i = 0; i < entity.ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(entity.Get(i)))
                layer->AddElement(group);
            else if (auto* inner = dynamic_cast<TEntity*>(entity.Get(i)))
                collect(*inner);
    };
    collect(*model);

    auto check = kernel::MakeElement<TCHeck_RUR_Ryx>();
    // The model, the layer of its groups and the FST folder all have to be set before DoIt
    // compares them.
    check->SetForestModel(model.get());
    check->SetDETLayer(layer.get());
    check->SetRURDirectory(folder / "fst");
    check->Set_Plocha(false);
    check->DoIt();
    auto* output = dynamic_cast<TEntity*>(check->GetOutput());
    ASSERT_NE(output, nullptr);
    const auto names = [output](const char* list) {
        std::vector<std::string> found;
        // A list that is absent gives an empty result, just like a list without entries, so the
        // checks for no differences accept both.
        auto* entity = dynamic_cast<TEntity*>(output->FindElementName(list));
        for (int i = 0; entity && i < entity->ElementsCount(); ++i)
            found.push_back(entity->Get(i)->GetName());
        return found;
    };
    // A compartment missing from the map is reported once as a whole, not once for each of its
    // records.
    EXPECT_EQ(names("Chybí v Grafice"), std::vector<std::string>{"Celé ODD 2"});
    EXPECT_EQ(names("Chybí v TAXu"), std::vector<std::string>{});
    EXPECT_EQ(names("Nesoulad vlastností"), std::vector<std::string>{});
    // Without records in compartment 1 the formula below would give 0, and the check would say
    // nothing about matching records.
    ASSERT_GT(records, 0U);
    // The missing compartment counts as one entry beside the records of compartment 1. With 9
    // records that is one in 10, so 100 - 10 = 90. In the default rounding mode nearbyint takes
    // halves to the even number: 7 records give 12.5, then 12, and the result is 88.
    EXPECT_EQ(check->GetConsistency(),
              100 - static_cast<int>(std::nearbyint(100.0 / static_cast<double>(records + 1))));
    // The groups in the layer are also elements of the model, so the layer is emptied while both
    // still exist.
    layer->Clear();
}

} // namespace fst_tests

namespace fst_tests {

TEST_F(TLesniCelekOnFst, TheCatalogueAndTheOtherLandHeaderTellTheEdition)
{
    const std::vector<std::string> header = {"ODD", "DIL", "POR", "PSK"};
    WriteData("PP.FST", header, {{"1", "A", "1", "1"}});
    WriteData("BZL.FST", {"ODD", "BZL"}, {});
    struct Case
    {
        std::vector<std::string> jp;
        const char* catalogue;
        std::uint8_t kind;
    };
    // In the first case the missing POR column outweighs the catalogue's 2000 and gives the older
    // edition. With POR present the catalogue decides between 98 and 2000, and blanks around its
    // number do not matter.
    for (const Case& test : {Case{{"ODD", "JP"}, "2000", TLesniCelek::kStandard97},
                             Case{{"ODD", "DIL", "POR", "JP"}, "98", TLesniCelek::kStandard98},
                             Case{{"ODD", "DIL", "POR", "JP"}, " 2000 ", TLesniCelek::kStandard2000}})
    {
        // The files are rewritten in each pass, so no header or catalogue of the previous case
        // remains.
        WriteData("JP.FST", test.jp, {});
        testsupport::WriteBytes(folder / "fst/KATALOG.FST", std::string(test.catalogue) + "\r\n");
        WriteData("LHC.FST", {"LHC_KOD"}, {{"7"}});
        auto unit = kernel::MakeElement<TLesniCelek>();
        // The kind is determined directly, without loading a unit. A new unit is used in each
        // pass, so no earlier kind can carry over.
        unit->UrciZdroj(false, folder / "fst");
        EXPECT_EQ(unit->GetZdroj(), test.kind) << test.catalogue << " " << test.jp.size();
    }
}

} // namespace fst_tests

namespace fst_tests {

TEST_F(TLesniCelekOnFst, AFolderOfTheNewerEditionWithoutItsCatalogueLoadsAllItsData)
{
    testsupport::GenerateRur98Unit(source);
    source.Write();
    testsupport::WriteFstFolder(source, folder / "fst");
    auto withCatalogue = Open(folder / "fst");
    ASSERT_TRUE(withCatalogue);
    const std::vector<std::string> read = WholeUnit(*withCatalogue);
    // The first unit is let go before its folder is changed. Its digest is plain text and stays.
    withCatalogue.reset();

    // The removal returns true only if the file was there, which proves that the first reading did
    // have a catalogue.
    ASSERT_TRUE(std::filesystem::remove(folder / "fst/KATALOG.FST"));
    auto unit = Open(folder / "fst");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetZdroj(), TLesniCelek::kStandard98) << "JP.FST has POR: the newer edition";
    // Equal digests show that without the catalogue the column layout of the newer edition is
    // still read in full, land records included.
    EXPECT_EQ(WholeUnit(*unit), read);
}

} // namespace fst_tests
