// Saving compartments into a Rur98 set, the failure of a compartment part-way, and the round trip of a unit
// through load, save and load.
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/Rur98Loader.h"

#include "forest/model/ForestSets.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/TOvr98.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include "forest/sources/tests/Rur98Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tests in this fixture work on modules that Open keeps in m_modules, so a reference it returns
// stays usable until TearDown. A typical run opens a source set, loads it into a Unit, saves that
// into a target set and reads the target back, either through the loader or through pxlib.
class Rur98SaveSet : public rur98test::Rur98Environment
{
protected:
    void TearDown() override
    {
        // The modules go before the base class tears its environment down. Left to the destructor,
        // they would outlive that step, because members are destroyed only after TearDown has run.
        m_modules.clear();
        Rur98Environment::TearDown();
    }

    // Opens the builder's set in a new module. With write = false the builder's Write is left out,
    // so the module sees the files as an earlier save left them.
    forest_sources::TOvr98& Open(testsupport::Rur98SetBuilder& builder, bool write = true)
    {
        if (write)
            builder.Write();
        // Held by pointer, so a module keeps its address when the vector grows: a test can still
        // use its source module after opening the target.
        m_modules.push_back(std::make_unique<forest_sources::TOvr98>(builder.Umisteni()));
        forest_sources::TOvr98& module = *m_modules.back();
        module.FormCreate();
        // Both tables start on their first record. LoadAll depends on this, since it reads from
        // the current position and does not rewind.
        module.TB_LHC.First();
        module.TB_ODD.First();
        return module;
    }

    // The model side of a set: the header and the compartments in table order, owned here and
    // independent of one another.
    struct Unit
    {
        kernel::ElementPtr<TLHC> header = kernel::MakeElement<TLHC>();
        std::vector<kernel::ElementPtr<TOddeleni>> compartments;
    };

    static Unit LoadAll(forest_sources::TOvr98& module)
    {
        Unit unit;
        forest_sources::NactiLHC_DB98(*unit.header, module);
        // There is no Next in this loop: NactiOddeleni_DB98 itself has to move TB_ODD past the
        // compartment it read, or the loop would not end.
        while (!module.TB_ODD.Eof())
            unit.compartments.emplace_back(forest_sources::NactiOddeleni_DB98(module));
        return unit;
    }

    // Header first, then the compartments in their loaded order, which the comparison by index
    // relies on later. The unit is not const because saving writes back into the model, for
    // instance the compartment's RId and the species areas.
    static void SaveAll(Unit& unit, forest_sources::TOvr98& module)
    {
        forest_sources::UlozLHC_DB98(*unit.header, module);
        for (auto& compartment : unit.compartments)
            forest_sources::UlozOddeleni_DB98(*compartment, module);
    }

    std::vector<std::unique_ptr<forest_sources::TOvr98>> m_modules;
};

// An empty class that only gives the tests their suite name. It is spelled like the function under
// test, so calls to that function need the forest_sources:: qualifier.
class UlozOddeleni_DB98 : public Rur98SaveSet
{
};
class Rur98RoundTrip : public Rur98SaveSet
{
};

/// The values of one column of a table as pxlib reads them.
std::vector<std::string> Column(const std::string& file, const std::string& name)
{
    // The file is read by pxlib and not through TOvr98, so that what a test sees does not pass
    // through the code it checks.
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(file);
    const auto it = std::find(view.fieldNames.begin(), view.fieldNames.end(), name);
    std::vector<std::string> values;
    // A column the table does not have gives the same empty vector as a table without rows.
    // Callers that index into the result check its size first.
    if (it == view.fieldNames.end())
        return values;
    for (const auto& record : view.records)
        values.push_back(record[static_cast<std::size_t>(it - view.fieldNames.begin())]);
    return values;
}

/**
 * The differences between two element trees: classes, names and every stored published property, children in
 * order. Properties in `allowed` are the ones a save changes on purpose.
 */
void Compare(TElement& a, TElement& b, const std::set<std::string>& allowed, const std::string& path,
             std::vector<std::string>& differences)
{
    // Elements of different class or name are reported once and not looked into, because the
    // property list below is taken from a and then used to read b.
    if (a.ClassName() != b.ClassName() || a.GetName() != b.GetName())
    {
        differences.push_back(path + ": " + a.ClassName() + " " + a.GetName() + " / " + b.ClassName() + " " +
                              b.GetName());
        return;
    }
    // The path grows by one name per level. A root named 1 with a child a gives "/1/a", and a
    // difference there reads "/1/a.DIL: a / b".
    const std::string here = path + "/" + a.GetName();
    const kernel::PropertyList& list = kernel::PropertiesOf(a.ClassType());
    for (const kernel::PropInfo* info : list.All())
    {
        const std::string name(info->name);
        // Whether a property is stored is asked of a, which in the round trip is the unit as first
        // loaded.
        if (allowed.count(name) || !kernel::IsStoredProp(a, *info))
            continue;
        // A property that holds another element is not compared as text; the walk through the
        // children below handles the tree.
        if (dynamic_cast<TElement*>(GetObjectPropByName(&a, name)) != nullptr)
            continue;
        // Comparing the values as strings lets one line serve properties of different types and
        // gives text ready for the message.
        const std::string va = GetPropStringByName(&a, name);
        const std::string vb = GetPropStringByName(&b, name);
        if (va != vb)
            differences.push_back(here + "." + name + ": " + va + " / " + vb);
    }
    // An element that is no TEntity has no children to visit, so the comparison ends with its
    // properties.
    auto* ea = dynamic_cast<TEntity*>(&a);
    auto* eb = dynamic_cast<TEntity*>(&b);
    if (ea == nullptr || eb == nullptr)
        return;
    // With unequal counts the pairs would shift and Get could run past the shorter list, so the
    // counts are reported and the children left alone.
    if (ea->ElementsCount() != eb->ElementsCount())
    {
        differences.push_back(here + ": " + std::to_string(ea->ElementsCount()) + " / " +
                              std::to_string(eb->ElementsCount()) + " children");
        return;
    }
    // Children are paired by position, so two siblings with different names that swapped places
    // show up as name differences.
    for (int i = 0; i < ea->ElementsCount(); ++i)
        Compare(*ea->Get(i), *eb->Get(i), allowed, here, differences);
}

TEST_F(Rur98RoundTrip, GeneratedUnitComesBackEqual)
{
    testsupport::Rur98SetBuilder source(m_root / "zdroj");
    testsupport::Rur98UnitSize size;
    // 600 characters need three pieces of at most 255: 255 + 255 + 90. The checks on POR_POZN
    // below count on three pieces per text.
    size.textLength = 600;
    testsupport::GenerateRur98Unit(source, size);
    Unit loaded = LoadAll(Open(source));

    testsupport::Rur98SetBuilder target(m_root / "cil");
    SaveAll(loaded, Open(target));
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    // Opened without writing, so that this load reads what SaveAll has just stored in the target.
    Unit again = LoadAll(Open(target, false));

    EXPECT_TRUE(Messages().empty()) << Messages().front();

    // New row identifiers and the species areas the saver recomputes; besides them only the sets' memory of
    // their previously current element, which is navigation and no data.
    const std::set<std::string> allowed = {"RId", "Vazba", "PLOCHA_DREVINY", "JmenoStarehoPrvku"};
    std::vector<std::string> differences;
    Compare(*loaded.header, *again.header, allowed, "", differences);
    // An assertion and not an expectation, because the loop below uses the same index in both
    // vectors.
    ASSERT_EQ(loaded.compartments.size(), again.compartments.size());
    for (std::size_t i = 0; i < loaded.compartments.size(); ++i)
        Compare(*loaded.compartments[i], *again.compartments[i], allowed, "", differences);
    // Differences are collected first and reported one by one, so a single run shows the whole
    // list and not just the first.
    for (const std::string& difference : differences)
        ADD_FAILURE() << difference;

    // The saved tables, as pxlib reads them: every row under an existing parent, texts in pieces of 255.
    EXPECT_EQ(dbtest::ReadWithPxlib(target.File("ODDELENI")).recordCount, 2);
    const std::vector<std::string> pieces = Column(target.File("POR_POZN"), "Poznamka");
    // 18 rows are six texts of three pieces each.
    ASSERT_EQ(pieces.size(), 18u);
    EXPECT_EQ(pieces[0].size(), 255u);
    // Each stand's text comes back as one text, cut at the same places (without the outer blanks a text line
    // loses when it is read).
    const std::vector<std::string> sourcePieces = Column(source.File("POR_POZN"), "Poznamka");
    ASSERT_EQ(sourcePieces.size(), pieces.size());
    // Steps through one text at a time: i takes 0, 3, up to 15, and the last round reads pieces
    // 15, 16 and 17.
    for (std::size_t i = 0; i + 2 < pieces.size(); i += 3)
    {
        const std::string before = sourcePieces[i] + sourcePieces[i + 1] + sourcePieces[i + 2];
        // Only outer blanks are cut. For "  ab c " the first other character is at 2 and the last
        // at 5, so substr(2, 4) gives "ab c" with its inner blank kept.
        const std::size_t first = before.find_first_not_of(' ');
        const std::string trimmed = before.substr(first, before.find_last_not_of(' ') - first + 1);
        EXPECT_EQ(pieces[i] + pieces[i + 1] + pieces[i + 2], trimmed);
    }
    // Pieces are numbered from 0 within their text, so the third one carries 2.
    EXPECT_EQ(Column(target.File("POR_POZN"), "ID")[2], "2");
    const std::vector<std::string> standIds = Column(target.File("POROST"), "ID");
    // The saver gives rows new identifiers, so parents are looked up among the target's own stand
    // IDs and not among those of the source.
    for (const std::string& vazba : Column(target.File("PS"), "VAZBA"))
        EXPECT_NE(std::find(standIds.begin(), standIds.end(), vazba), standIds.end());
    // Rows added by the saver leave their colour columns empty.
    for (const std::string& colour : Column(target.File("POROST"), "POR_br"))
        EXPECT_EQ(colour, "");
}

TEST_F(Rur98RoundTrip, OrganisationLevelsKeepTheirPlaces)
{
    // Three level columns of a stand and the single string the model makes of them. Trailing zeros
    // are dropped, but a zero before a used level stays to hold its place: 0, 5, 0 reads "0$5",
    // while 3, 0, 0 reads just "3".
    struct Case
    {
        const char* levels[3];
        const char* read;
    };
    int number = 0;
    for (const Case& c : {Case{{"0", "0", "0"}, ""}, Case{{"3", "0", "0"}, "3"}, Case{{"0", "5", "0"}, "0$5"},
                          Case{{"3", "0", "7"}, "3$0$7"}, Case{{"3", "5", "7"}, "3$5$7"}})
    {
        SCOPED_TRACE(c.read);
        // A number per case keeps the directories apart: zdroj1 and cil1, then zdroj2 and cil2.
        const std::string name = std::to_string(++number);
        testsupport::Rur98SetBuilder source(m_root / ("zdroj" + name));
        // The smallest chain that leads to a stand: one row per table, each lower row pointing
        // with VAZBA 1 to the row with ID 1 above it.
        source.Add("LHC", {{"ID", "1"}, {"LHC_KOD", "123456"}});
        source.Add("ODDELENI", {{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "1"}});
        source.Add("DILEC", {{"ID", "1"}, {"VAZBA", "1"}, {"DIL", "a"}});
        source.Add("POROST", {{"ID", "1"},
                              {"VAZBA", "1"},
                              {"POR", "1"},
                              {"ORG_UROVEN1", c.levels[0]},
                              {"ORG_UROVEN2", c.levels[1]},
                              {"ORG_UROVEN3", c.levels[2]}});
        // Follows the first compartment, its first sub-compartment and that one's first stand. The
        // reference points into the unit, which must outlive it.
        const auto stand = [](Unit& unit) -> TPorost& {
            auto* dilec = dynamic_cast<TDilec*>(unit.compartments.front()->GetDilecMN()->Get(0));
            return *dynamic_cast<TPorost*>(dilec->GetPorostMN()->Get(0));
        };
        Unit loaded = LoadAll(Open(source));
        // Checked before saving too, so that a wrong reading by the loader is not mistaken for an
        // error of the saver.
        EXPECT_EQ(stand(loaded).GetORG_UROVEN(), c.read);

        testsupport::Rur98SetBuilder target(m_root / ("cil" + name));
        SaveAll(loaded, Open(target));
        Unit again = LoadAll(Open(target, false));
        EXPECT_EQ(stand(again).GetORG_UROVEN(), c.read);
    }
}

TEST_F(UlozOddeleni_DB98, YearsTextsAndTheCompartmentsNewRow)
{
    // Nothing is added to this builder, so the rows found later come from the saver.
    testsupport::Rur98SetBuilder target(m_root / "cil");
    forest_sources::TOvr98& module = Open(target);
    auto header = kernel::MakeElement<TLHC>();
    SetPropStringByName(header.get(), "LHC_NAZ", "Prazdny");
    forest_sources::UlozLHC_DB98(*header, module);
    EXPECT_EQ(Column(target.File("LHC"), "LHC_NAZ"), std::vector<std::string>{"Prazdny"})
        << "the header of an empty table is a new row";

    // The tree is built from the top down: a new element becomes the current one of its set, and
    // GetAktualniPrvek then hands it out for the next level.
    auto oddeleni = kernel::MakeElement<TOddeleni>();
    SetPropStringByName(oddeleni.get(), "ODD", "7");
    TDilecMN& dilce = *oddeleni->GetDilecMN();
    dilce.SetNovyPrvekVzdy("a");
    SetPropStringByName(dilce.GetAktualniPrvek(), "DIL", "a");
    auto* dilec = dynamic_cast<TDilec*>(dilce.GetAktualniPrvek());
    dilec->GetPorostMN()->SetNovyPrvek("1");
    auto* porost = dynamic_cast<TPorost*>(dilec->GetPorostMN()->GetAktualniPrvek());
    porost->GetPorostniSkupinaMN()->SetNovyPrvek("1");
    auto* skupina = dynamic_cast<TPorostniSkupina*>(porost->GetPorostniSkupinaMN()->GetAktualniPrvek());
    // Exactly the length of one piece, the boundary at which a second, empty piece must not
    // appear.
    SetPropStringByName(skupina, "PSK_TEXT", std::string(255, 'x'));
    // These cover three ways a year is stored: 2003 becomes 3 without a leading zero, 1987 becomes
    // 87, and 0 leaves the column empty.
    for (const char* rok : {"2003", "1987", "0"})
    {
        skupina->GetEtazMN()->SetNovyPrvekVzdy(rok);
        SetPropStringByName(skupina->GetEtazMN()->GetAktualniPrvek(), "Rok_zjisteni_zasoby", rok);
    }
    forest_sources::UlozOddeleni_DB98(*oddeleni, module);

    // The saver writes the identifier of the new row back into the compartment, so model and table
    // agree after the save.
    EXPECT_EQ(GetPropStringByName(oddeleni.get(), "RId"), Column(target.File("ODDELENI"), "ID").front());
    EXPECT_EQ(Column(target.File("ETAZ"), "Rok_zjisteni_zasoby"), (std::vector<std::string>{"3", "87", ""}));
    EXPECT_EQ(Column(target.File("PS_POZN"), "ID"), std::vector<std::string>{"0"}) << "255 characters, one piece";
    EXPECT_EQ(Column(target.File("POR_POZN"), "Poznamka"), std::vector<std::string>{""})
        << "an empty text is one empty piece";
}

/// Whether the class publishes the property: the species records publish their columns once their model is
/// complete.
template <class T> bool Publishes(const char* property)
{
    // Asks a freshly made element; a negative index means the property is not published.
    auto probe = kernel::MakeElement<T>();
    return GetPropIndex(probe.get(), property) >= 0;
}

/// Compartment 1, sub-compartment a, stand 1, group 1 with one storey 1, which it returns.
TEtaz& OneStorey(TOddeleni& oddeleni)
{
    // The storey returned belongs to the compartment passed in, so the caller must keep that
    // compartment alive while using it.
    SetPropStringByName(&oddeleni, "ODD", "1");
    oddeleni.GetDilecMN()->SetNovyPrvekVzdy("a");
    auto* dilec = dynamic_cast<TDilec*>(oddeleni.GetDilecMN()->GetAktualniPrvek());
    dilec->GetPorostMN()->SetNovyPrvek("1");
    auto* porost = dynamic_cast<TPorost*>(dilec->GetPorostMN()->GetAktualniPrvek());
    porost->GetPorostniSkupinaMN()->SetNovyPrvek("1");
    auto* skupina = dynamic_cast<TPorostniSkupina*>(porost->GetPorostniSkupinaMN()->GetAktualniPrvek());
    skupina->GetEtazMN()->SetNovyPrvek("1");
    return *dynamic_cast<TEtaz*>(skupina->GetEtazMN()->GetAktualniPrvek());
}

TEST_F(UlozOddeleni_DB98, HeaderOfAnOlderSetLacksOnlyTheColumnsItHasNot)
{
    // A column an older set lacks is left out, and only it: the columns after it take the unit's values (they
    // ended the step before, so those columns kept stale values and LHO, which the saver adds, was never written).
    struct Case
    {
        // The column taken out of the LHC table; the empty string stands for a table with nothing
        // removed.
        const char* dropped;
        std::vector<std::pair<const char*, const char*>> columns;
    };
    const Case cases[] = {
        {"", {{"ETAT", "900"}, {"LHC_IND_TO", "6"}, {"LHC_IND_TV", "7"}, {"LHC_KOD_ID", "3"}, {"LHO", "A"}}},
        {"LHP_NEZDAR", {{"ETAT", "900"}, {"LHP_Z_LIC", "Z1"}, {"KU_DATUM", "2001"}, {"LHC_IND_TO", "6"}, {"LHO", "A"}}},
        {"LHC_IND_TO", {{"KU_DATUM", "2001"}, {"LHC_IND_TV", "7"}, {"LHC_KOD_ID", "3"}, {"LHO", "A"}}},
        {"LHC_IND_TV", {{"LHC_IND_TO", "6"}, {"LHC_KOD_ID", "3"}, {"LHO", "A"}}},
        {"LHC_KOD_ID", {{"LHC_IND_TO", "6"}, {"LHC_IND_TV", "7"}, {"LHO", "A"}}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dropped);
        // Directories are numbered because the dropped name is empty in the first case.
        testsupport::Rur98SetBuilder target(m_root / ("hlavicka" + std::to_string(n++)));
        // Drop has to come before Open, which writes the set to disk.
        if (*c.dropped != '\0')
            target.Drop("LHC", c.dropped);
        forest_sources::TOvr98& module = Open(target);
        auto header = kernel::MakeElement<TLHC>();
        // The header gets the same values in each case, including those for LHC_IND_TO, LHC_IND_TV
        // and LHC_KOD_ID when that column is the missing one. The saver must pass over such a
        // value and go on.
        for (const auto& [property, value] : std::vector<std::pair<const char*, const char*>>{{"LHC_NAZ", "Starsi"},
                                                                                              {"ETAT", "900"},
                                                                                              {"LHP_Z_LIC", "Z1"},
                                                                                              {"KU_DATUM", "2001"},
                                                                                              {"LHC_IND_TO", "6"},
                                                                                              {"LHC_IND_TV", "7"},
                                                                                              {"LHC_KOD_ID", "3"},
                                                                                              {"LHO", "A"}})
            SetPropStringByName(header.get(), property, value);
        forest_sources::UlozLHC_DB98(*header, module);
        EXPECT_EQ(Column(target.File("LHC"), "LHC_NAZ"), std::vector<std::string>{"Starsi"});
        // Comparing with a vector of one value also checks that the table holds exactly one row.
        for (const auto& [column, value] : c.columns)
            EXPECT_EQ(Column(target.File("LHC"), column), std::vector<std::string>{value}) << column;
    }
}

TEST_F(UlozOddeleni_DB98, AUnitGoesIntoASetOfTheOlderStoreyLayoutWithoutItsStoreyShares)
{
    // Read from a set of the current layout, saved into one made before 2011, which nothing has read yet: its storey
    // table has ZAKM and no PODIL_ET nor ZAKM_ET.
    testsupport::Rur98SetBuilder source(m_root / "zdroj");
    testsupport::GenerateRur98Unit(source, testsupport::Rur98UnitSize{});
    Unit loaded = LoadAll(Open(source));
    testsupport::Rur98SetBuilder target(m_root / "stary", forest_sources::rur98::Layout::Pre2011);
    ASSERT_NO_THROW(SaveAll(loaded, Open(target)));
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    // The value kept in ZAKM_ET in the current layout goes to ZAKM in the older one, row for row.
    EXPECT_EQ(Column(target.File("ETAZ"), "ZAKM"), Column(source.File("ETAZ"), "ZAKM_ET"));
    Unit again = LoadAll(Open(target, false));
    // Only the number of compartments is compared, since values without a column in the older
    // layout cannot come back.
    EXPECT_EQ(again.compartments.size(), loaded.compartments.size());
}

TEST_F(UlozOddeleni_DB98, ThinningAreaGoesOnTheFirstSpeciesAndImmissionCodeIsShortened)
{
    // The test depends on both properties, so it is skipped, not failed, while the model lacks
    // either of them.
    if (!Publishes<TDrevina>("JedinaProTV_P") || !Publishes<TDrevina>("IMISE"))
        GTEST_SKIP() << "TDrevina does not publish JedinaProTV_P or IMISE yet";
    testsupport::Rur98SetBuilder target(m_root / "cil");
    forest_sources::TOvr98& module = Open(target);
    auto oddeleni = kernel::MakeElement<TOddeleni>();
    TEtaz* etaz = &OneStorey(*oddeleni);
    // The thinning area is a value of the storey, whereas NAVRH gets a row per species. Putting
    // 1.5 on the first row and 0 on the second keeps the sum equal to the storey's area.
    SetPropStringByName(etaz, "TV_P", "1.5");
    for (const char* kod : {"SM", "BK"})
    {
        etaz->GetDrevinaMN()->SetNovyPrvek(kod);
        TElement* drevina = etaz->GetDrevinaMN()->GetAktualniPrvek();
        SetPropStringByName(drevina, "DR_ZKR", kod);
        SetPropStringByName(drevina, "IMISE", "0/1");
    }
    forest_sources::UlozOddeleni_DB98(*oddeleni, module);

    const std::vector<std::string> areas = Column(target.File("NAVRH"), "N_Plocha");
    ASSERT_EQ(areas.size(), 2u);
    // Compared as numbers, so the way the column formats 1.5 or 0 does not matter.
    EXPECT_EQ(std::stod(areas[0]), 1.5);
    EXPECT_EQ(std::stod(areas[1]), 0.0);
    // The choice of the first species is also recorded in the model by the save.
    EXPECT_EQ(GetPropStringByName(etaz->GetDrevinaMN()->Get(0), "JedinaProTV_P"), "True");
    // The code loses its slash on the way to the table: "0/1" is stored as "01".
    EXPECT_EQ(Column(target.File("DREVINA"), "IMISE"), (std::vector<std::string>{"01", "01"}));
}

TEST_F(UlozOddeleni_DB98, ThinningAndFellingRowsCarryTheSpeciesValuesAndNoState)
{
    testsupport::Rur98SetBuilder target(m_root / "cil");
    forest_sources::TOvr98& module = Open(target);
    auto oddeleni = kernel::MakeElement<TOddeleni>();
    TEtaz* etaz = &OneStorey(*oddeleni);
    SetPropStringByName(etaz, "TV_P", "1.5");
    SetPropStringByName(etaz, "TO_P", "0.5");
    etaz->GetDrevinaMN()->SetNovyPrvek("SM");
    TElement* drevina = etaz->GetDrevinaMN()->GetAktualniPrvek();
    // Thinning and felling get different values for the same kind of column, such as 12 and 40 for
    // the volume, so a mix-up of the two rows would show.
    for (const auto& [property, value] : std::vector<std::pair<const char*, const char*>>{{"DR_ZKR", "SM"},
                                                                                          {"DR_TV", "12"},
                                                                                          {"N_ProcentoTV", "30"},
                                                                                          {"N_ObjemHaTV", "8"},
                                                                                          {"ZpZadTV", "2"},
                                                                                          {"TV_STAV_ZPRAC", "5"},
                                                                                          {"DR_TO", "40"},
                                                                                          {"ZpZadTO", "3"},
                                                                                          {"TO_STAV_ZPRAC", "7"}})
        SetPropStringByName(drevina, property, value);
    forest_sources::UlozOddeleni_DB98(*oddeleni, module);

    // One thinning row (11) and one felling row (10); a row written here is in no state of processing.
    const std::string navrh = target.File("NAVRH");
    EXPECT_EQ(Column(navrh, "N_Druh_vykonu"), (std::vector<std::string>{"11", "10"}));
    EXPECT_EQ(Column(navrh, "N_Objem"), (std::vector<std::string>{"12", "40"}));
    // Both rows use the column ZpZadTV; in the felling row it holds the species' ZpZadTO, here 3.
    EXPECT_EQ(Column(navrh, "ZpZadTV"), (std::vector<std::string>{"2", "3"}));
    // Only the thinning row is checked, as the species was given no percentage or volume per
    // hectare for felling.
    EXPECT_EQ(Column(navrh, "N_Procento").front(), "30");
    EXPECT_EQ(Column(navrh, "N_ObjemHa").front(), "8");
    // The species carries the states 5 and 7, and neither may reach the table.
    EXPECT_EQ(Column(navrh, "STAV_ZPRAC"), (std::vector<std::string>{"", ""}));
}

TEST_F(UlozOddeleni_DB98, SpeciesAreasAreComputedFromTheStoreyAreaAndShares)
{
    struct Case
    {
        const char* storeyArea;
        // The species area put into the model before the save, which must not survive it.
        const char* stale;
        std::vector<std::string> written;
    };
    // Shares of 33, 33 and 34 per cent of 0.1 round to 0.03 each, 0.09 in all. The missing 0.01
    // goes to the first of the equal areas, giving 0.04, 0.03 and 0.03. With area 1 the rounded
    // values already add up, so nothing is shifted.
    int number = 0;
    // The largest area (the first of equal ones) takes up the rounding; a stale area in the model is replaced.
    for (const Case& c : {Case{"1", "0", {"0.33", "0.33", "0.34"}}, Case{"0.1", "7.5", {"0.04", "0.03", "0.03"}},
                          Case{"0", "2", {"0", "0", "0"}}})
    {
        SCOPED_TRACE(c.storeyArea);
        testsupport::Rur98SetBuilder target(m_root / ("cil" + std::to_string(++number)));
        forest_sources::TOvr98& module = Open(target);
        auto oddeleni = kernel::MakeElement<TOddeleni>();
        TEtaz& etaz = OneStorey(*oddeleni);
        SetPropStringByName(&etaz, "ETAZ_PP", c.storeyArea);
        for (const auto& [kod, zast] : {std::pair{"SM", "33"}, std::pair{"BK", "33"}, std::pair{"JD", "34"}})
        {
            etaz.GetDrevinaMN()->SetNovyPrvek(kod);
            TElement* drevina = etaz.GetDrevinaMN()->GetAktualniPrvek();
            SetPropStringByName(drevina, "DR_ZKR", kod);
            SetPropStringByName(drevina, "ZAST", zast);
            SetPropStringByName(drevina, "PLOCHA_DREVINY", c.stale);
        }
        forest_sources::UlozOddeleni_DB98(*oddeleni, module);

        const std::vector<std::string> stored = Column(target.File("DREVINA"), "PLOCHA_DREVINY");
        ASSERT_EQ(stored.size(), c.written.size());
        for (std::size_t i = 0; i < stored.size(); ++i)
        {
            EXPECT_NEAR(std::stod(stored[i]), std::stod(c.written[i]), 1e-9) << i;
            const auto* drevina = dynamic_cast<TDrevina*>(etaz.GetDrevinaMN()->Get(static_cast<int>(i)));
            // The computed area is written back to the species as well, so the model does not keep
            // the stale value.
            EXPECT_NEAR(drevina->GetPLOCHA_DREVINY(), std::stod(c.written[i]), 1e-9) << "the model keeps it " << i;
        }
    }
}

TEST_F(UlozOddeleni_DB98, FailurePartWayRemovesTheCompartment)
{
    testsupport::Rur98SetBuilder source(m_root / "zdroj");
    testsupport::GenerateRur98Unit(source);
    Unit loaded = LoadAll(Open(source));

    testsupport::Rur98SetBuilder target(m_root / "cil");
    // The column is missing from the table of stand groups, so the save fails at a level below the
    // compartment, its sub-compartments and its stands.
    target.Drop("PS", "HOSP_TVAR");
    forest_sources::TOvr98& module = Open(target);
    EXPECT_ANY_THROW(forest_sources::UlozOddeleni_DB98(*loaded.compartments.front(), module));

    // This compartment is the only one the test saves into the target, so after the failure these
    // tables must be empty, those above PS included.
    for (const char* table : {"ODDELENI", "DILEC", "POROST", "POR_POZN", "PREKRYV", "BEZLESI", "PS"})
        EXPECT_EQ(dbtest::ReadWithPxlib(target.File(table)).recordCount, 0) << table;
    // The handlers must be in place after an exception too, because the module stays open and can
    // be used for another save. The checks tell only that a handler is set, not which one.
    EXPECT_TRUE(static_cast<bool>(module.TB_DR.Events().afterPost)) << "handlers attached again";
    EXPECT_TRUE(static_cast<bool>(module.TB_NAVRH.Events().afterInsert));
}

} // namespace
