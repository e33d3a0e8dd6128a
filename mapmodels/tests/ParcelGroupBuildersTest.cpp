/*
 * Checks how parcel parts are gathered into groups and how groups get their geometry. One tool
 * forms a key per part from the reference area, chosen properties and the owner, and joins parts
 * of equal key within a cadastral area; the other shapes groups that already exist. A test lays
 * out parts with Build, changes properties of single parts, runs a tool and reads back keys,
 * numbers and shapes. Both tools write into the same two layers of the fixture. Messages go to a
 * recording notifier, and an answer must be scripted before a run that asks a question.
 */
#include "ParcelMapFixture.h"

#include "mapmodels/TCreateSKPGeometry.h"
#include "mapmodels/TCreateSKPfromPAR.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/RecordingNotifier.h"

#include <geos_c.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Cell = mapmodels_tests::ParcelMapFixture::Cell;

// The result follows the order of the list, which the tests compare directly. A missing cadastral
// area gives an empty vector.
std::vector<Tgis_SkupinaParcel*> GroupsOf(Tgis_Katastr* area)
{
    std::vector<Tgis_SkupinaParcel*> groups;
    TEntity* list = area ? area->GetSkupinyParcel() : nullptr;
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        groups.push_back(static_cast<Tgis_SkupinaParcel*>(list->Get(i)));
    return groups;
}

/// The number of areas of a group's geometry: 0 without, the parts of a multi-area.
int AreaCount(const Tgis_SkupinaParcel& group)
{
    TGeometry* geometry = group.GetGeometry();
    if (!geometry)
        return 0;
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry))
        return multi->ElementsCount();
    return 1;
}

class GroupBuilderFixture : public mapmodels_tests::ParcelMapFixture
{
protected:
    // Each call makes a new tool over the same layers and model, so a second run meets what the
    // first one left. LIN_PAR stays unset here; tests that need shapes set it themselves.
    kernel::ElementPtr<TCreateSKPfromPAR> Tool()
    {
        auto tool = kernel::MakeElement<TCreateSKPfromPAR>();
        tool->SetARE_PAR(arePar.get());
        tool->SetARE_SKP(areSkp.get());
        tool->SetLIN_SKP(linSkp.get());
        tool->SetParcelModel(model.get());
        tool->SetComment("Skupiny");
        tool->SetSKPColor(9);
        return tool;
    }

    // A group's comment holds the key it was made from, so these strings show the grouping itself.
    // Group 0 is different: its comment is NPZ.
    std::vector<std::string> Comments(std::int32_t ku)
    {
        std::vector<std::string> comments;
        for (Tgis_SkupinaParcel* group : GroupsOf(model->FindKatastr(ku)))
            comments.push_back(group->GetComment());
        return comments;
    }

    std::vector<std::int32_t> Numbers(std::int32_t ku)
    {
        std::vector<std::int32_t> numbers;
        for (Tgis_SkupinaParcel* group : GroupsOf(model->FindKatastr(ku)))
            numbers.push_back(group->GetCislo());
        return numbers;
    }

    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TRectEntity> areSkp = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> linSkp = kernel::MakeElement<TRectEntity>();
};

using TCreateSKPfromPAR = GroupBuilderFixture;

TEST_F(TCreateSKPfromPAR, EqualKeysShareAGroupWithinOneCadastralArea)
{
    // The key is the same for all four parts, with nl for no reference area and v0 for no owner.
    // The fourth part lies in 600017 and still gets a group of its own, which makes two entries in
    // the area layer.
    Build({{600016}, {600016}, {600016}, {600017}}, 4, 10);
    auto tool = Tool();
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_EQ(Comments(600016), std::vector<std::string>{"nl|v0"});
    EXPECT_EQ(Comments(600017), std::vector<std::string>{"nl|v0"});
    EXPECT_EQ(parts[0]->GetSkupinaParcel(), parts[2]->GetSkupinaParcel());
    EXPECT_NE(parts[0]->GetSkupinaParcel(), parts[3]->GetSkupinaParcel());
    EXPECT_EQ(areSkp->ElementsCount(), 2);
    EXPECT_EQ(parts[0]->GetSkupinaParcel()->GetBarva(), 9);
    // One warning about the missing reference areas, then the end of the run.
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Nebyly nalezeny žádné referenční plochy (Revíry)\r\n"
                                                           "skupiny budou tvořeny pouze na zákl. KATPAR_KOD a Katastru",
                                                           "Operace se podařila ..."}));
}

TEST_F(TCreateSKPfromPAR, KeyPiecesAreKeptApart)
{
    Build({{}, {}, {}}, 3, 10);
    // Written without separators, 1 with 23 and 12 with 3 would both read 123; the bar keeps the
    // two keys apart.
    parts[0]->SetKATPAR_KOD(1);
    parts[0]->SetSuperID(23);
    parts[1]->SetKATPAR_KOD(12);
    parts[1]->SetSuperID(3);
    parts[2]->SetKATPAR_KOD(12);
    parts[2]->SetSuperID(3);
    parts[0]->SetMajitel(owners->FindOrCreateMajitel("305"));
    parts[1]->SetMajitel(owners->FindOrCreateMajitel("305"));
    parts[2]->SetMajitel(owners->FindOrCreateMajitel("305"));
    auto tool = Tool();
    tool->SetUseKATPAR_KOD(true);
    tool->SetUseSuperID(true);
    tool->SetSimpleKatparMode(true);
    EXPECT_EQ(tool->GroupingKey(*parts[0], "l12"), "l12|1|23|v305");
    tool->DoIt();
    EXPECT_EQ(Comments(600016), (std::vector<std::string>{"nl|1|23|v305", "nl|12|3|v305"}));
    EXPECT_EQ(parts[0]->GetSKUPAR_CIS(), 1);
    EXPECT_EQ(parts[2]->GetSKUPAR_CIS(), 2);
    EXPECT_TRUE(notifier->Texts().size() == 1) << "no warning in simple mode";
}

TEST_F(TCreateSKPfromPAR, KeysDifferingInCaseShareAGroup)
{
    Build({{}, {}}, 2, 10);
    parts[0]->SetPoznamka("Buk");
    parts[1]->SetPoznamka("BUK");
    auto tool = Tool();
    tool->SetByPropertyList("Poznamka");
    tool->DoIt();
    // The shared group keeps the spelling of the first part.
    EXPECT_EQ(Comments(600016), std::vector<std::string>{"nl|Buk|v0"});
}

TEST_F(TCreateSKPfromPAR, GroupZeroTakesThePartsThatDoNotCountAndKeepsItsNumber)
{
    Build({{}, {}, {}, {}}, 4, 10);
    // This part goes to group 0. The other three get SuperID 10, 20 and 30, so each forms a key of
    // its own.
    parts[0]->SetParZar(false);
    for (int i = 1; i < 4; ++i)
        parts[static_cast<std::size_t>(i)]->SetSuperID(10 * i);
    auto tool = Tool();
    tool->SetUseSuperID(true);
    tool->DoIt();
    EXPECT_EQ(Numbers(600016), (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Comments(600016)[0], "NPZ");
    EXPECT_EQ(areSkp->ElementsCount(), 4) << "group 0 is listed like the others";

    // The second run takes the numbers from the property: 10, 20 and 30 replace 1, 2 and 3, while
    // group 0 is not renumbered.
    tool->SetNumberByProperty("SuperID");
    tool->DoIt();
    EXPECT_EQ(Numbers(600016), (std::vector<std::int32_t>{0, 10, 20, 30}));
}

TEST_F(TCreateSKPfromPAR, ReferenceAreasNameTheFirstPieceOfTheKey)
{
    Build({{}, {}, {}}, 3, 10);
    auto frames = kernel::MakeElement<TRectEntity>();
    auto* range = kernel::NewElement<TPropertyGeometryElement>();
    auto* outline = kernel::NewElement<TAreaElement>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 10.0}, {20.0, 10.0}, {20.0, 0.0}})
        outline->AddXY(x, y);
    outline->RecalculateRect();
    range->SetGeometry(outline);
    range->SetName("12");
    range->PUpdateNoReset(true);
    frames->AddAndUpdateRect(range);
    auto tool = Tool();
    tool->SetFrameAreas(frames.get());
    tool->DoIt();
    // With reference areas set, nl gives way to l and the name of the matching area, here l12; l-1
    // marks a part that matched none.
    EXPECT_EQ(Comments(600016), (std::vector<std::string>{"l12|v0", "l-1|v0"}));
}

TEST_F(TCreateSKPfromPAR, ASecondIslandBecomesAGroupOfItsOwn)
{
    Build({{}, {}, {}}, 3, 10);
    // The middle part gets another key, so parts 0 and 2 share a key without touching each other.
    parts[1]->SetSuperID(1);
    // Both passes use the same parts, so the simple pass starts from the three groups the first
    // pass made.
    for (bool simple : {false, true})
    {
        SCOPED_TRACE(simple);
        auto tool = Tool();
        tool->SetUseSuperID(true);
        tool->SetSimpleKatparMode(simple);
        tool->SetLIN_PAR(linPar.get());
        tool->DoIt();
        Tgis_SkupinaParcel* first = parts[0]->GetSkupinaParcel();
        // In simple mode both islands stay in one group as two areas, 100 + 110 = 210.
        if (simple)
        {
            EXPECT_EQ(Comments(600016), (std::vector<std::string>{"nl|0|v0", "nl|1|v0"}));
            EXPECT_EQ(parts[2]->GetSkupinaParcel(), first);
            EXPECT_EQ(AreaCount(*first), 2);
            EXPECT_DOUBLE_EQ(first->GetPlocha(), 210);
        }
        else
        {
            // Outside simple mode the second island gets the key with + appended and the next free
            // number, 3.
            EXPECT_EQ(Comments(600016), (std::vector<std::string>{"nl|0|v0", "nl|1|v0", "nl|0|v0+"}));
            EXPECT_EQ(Numbers(600016), (std::vector<std::int32_t>{1, 2, 3}));
            EXPECT_EQ(parts[2]->GetSKUPAR_CIS(), 3);
            EXPECT_EQ(AreaCount(*first), 1);
            EXPECT_EQ(areSkp->ElementsCount(), 3);
        }
        EXPECT_GT(linSkp->ElementsCount(), 0);
    }
}

TEST_F(TCreateSKPfromPAR, SolvingParZarSendsSmallAndExcludedPartsToGroupZero)
{
    Build({{}, {}, {}}, 3, 10);
    // Part 1 is excluded by its code. Part 2 gets another SuperID, so it does not share a key with
    // part 0.
    parts[1]->SetKATPAR_KOD(13);
    parts[2]->SetSuperID(5);
    auto tool = Tool();
    tool->SetUseSuperID(true);
    tool->SetSolveParZar(true);
    tool->SetParzarByKATPAR_KOD13(true);
    tool->SetLIN_PAR(linPar.get());
    tool->DoIt();
    EXPECT_EQ(parts[1]->GetSKUPAR_CIS(), 0) << "large, but of KATPAR_KOD 13";
    EXPECT_FALSE(parts[1]->GetParZar());
    EXPECT_EQ(parts[0]->GetSKUPAR_CIS(), 1);
    Tgis_SkupinaParcel* zero = model->FindKatastr(600016)->FindSkupinaParcel(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->GetNoGeometry()) << "parts that do not count make no boundary and take no area";
}

TEST_F(TCreateSKPfromPAR, NumberingByAPropertyThatHoldsAWordStopsTheRun)
{
    // Such a group kept the mark 1 of a group still to be numbered: two groups of the area came out as group 1.
    Build({{}, {}, {}}, 3, 10);
    // One value reads as a number, one is a word and one is blank. Only the word stops the run:
    // once it is replaced by 7, the run succeeds with the blank still there.
    parts[0]->SetPoznamka("12");
    parts[1]->SetPoznamka("Buk");
    parts[2]->SetPoznamka(" ");
    auto tool = Tool();
    tool->SetByPropertyList("Poznamka");
    tool->SetNumberByProperty("Poznamka");
    const std::vector<std::int32_t> before = Numbers(600016);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), ::TCreateSKPfromPAR::kNumberNotRead);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Skupiny\r\nČást parcely " + parts[1]->GetName() +
                                        " má ve vlastnosti Poznamka hodnotu \"Buk\", která není celé číslo - operace "
                                        "končí!");
    EXPECT_EQ(Numbers(600016), before) << "nothing changed";

    parts[1]->SetPoznamka("7");
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
}

TEST_F(TCreateSKPfromPAR, AStoppedRunChangesNothing)
{
    Build({{}, {}}, 2, 10);
    // The output layers hold one element each beforehand, so a stopped run that cleared or filled
    // them would show.
    auto* keptArea = kernel::NewElement<TPropertyGeometryElement>();
    areSkp->AddElement(keptArea);
    linSkp->AddElement(kernel::NewElement<TPropertyGeometryElement>());
    Tgis_SkupinaParcel* group = parts[0]->GetSkupinaParcel();

    // A foreign element in the parcel layer.
    arePar->AddElement(kernel::NewElement<TPropertyGeometryElement>());
    Tool()->DoIt();
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Skupiny\r\nudajná vrstva parcel neobsahuje parcely(resp.části parcel), ale "
                                    "objekty typu TPropertyGeometryElement");
    // Taken out again so that the following runs get past the check of the parcel layer.
    arePar->FreeElementIndex(arePar->GetLastIndex());

    // An empty parcel model.
    auto empty = kernel::MakeElement<Tgis_ParcelModel>();
    auto tool = Tool();
    tool->SetParcelModel(empty.get());
    tool->DoIt();
    EXPECT_EQ(notifier->Texts().back(), "Skupiny\r\nModel parcel není modelem parcel nebo neobsahuje žádné katastry!");

    // A missing parameter: the last one missing is named.
    tool->SetParcelModel(nullptr);
    // Two parameters are missing now, ARE_SKP and the model, and the message names the model.
    tool->SetARE_SKP(nullptr);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 4);
    EXPECT_EQ(notifier->Texts().back(), "Skupiny\r\nPovinný parametr Model parcel chybí");

    EXPECT_EQ(areSkp->ElementsCount(), 1);
    EXPECT_EQ(areSkp->Get(0), keptArea);
    EXPECT_EQ(linSkp->ElementsCount(), 1);
    EXPECT_EQ(parts[0]->GetSkupinaParcel(), group);
}

// --- Geometry of existing groups ---

class GeometryFixture : public GroupBuilderFixture
{
protected:
    // Unlike Tool(), this also runs the tool. A repeated run asks for confirmation first, so its
    // answer has to be scripted before the call.
    kernel::ElementPtr<TCreateSKPGeometry> Geometry(bool useParZar = false, bool freeEmpty = false)
    {
        auto tool = kernel::MakeElement<TCreateSKPGeometry>();
        tool->SetLIN_PAR(linPar.get());
        tool->SetARE_SKP(areSkp.get());
        tool->SetLIN_SKP(linSkp.get());
        tool->SetParcelModel(model.get());
        tool->SetSKPColor(4);
        tool->SetUseParZar(useParZar);
        tool->SetFreeEmptySKP(freeEmpty);
        tool->DoIt();
        return tool;
    }

    /// Each group's number with its area count and geometric area.
    std::map<std::int32_t, std::pair<int, double>> Shapes()
    {
        // Areas are rounded to six decimals so that the maps of two runs can be compared for
        // equality.
        std::map<std::int32_t, std::pair<int, double>> shapes;
        for (Tgis_SkupinaParcel* group : GroupsOf(model->FindKatastr(600016)))
            shapes[group->GetCislo()] = {AreaCount(*group), std::round(group->GetPlocha() * 1e6) / 1e6};
        return shapes;
    }
};

using TCreateSKPGeometry = GeometryFixture;

TEST_F(TCreateSKPGeometry, IslandsMakeOneGeometryAndARepeatedRunIsConfirmed)
{
    // Group 1 holds parts 0 and 2 with part 1 between them, which gives two areas of 210 together.
    // Group 5, added below, has no parts but is listed as well, so the layer ends up with 4
    // entries.
    Build({{600016, 1}, {600016, 2}, {600016, 1}, {600016, 3}}, 4, 10);
    area->FindOrCreateSkupinaParcel(5); // without parts
    Geometry();
    const auto first = Shapes();
    EXPECT_EQ(first.at(1), (std::pair<int, double>{2, 210}));
    EXPECT_EQ(first.at(2), (std::pair<int, double>{1, 105}));
    EXPECT_EQ(first.at(5), (std::pair<int, double>{0, 0})) << "kept without geometry";
    EXPECT_EQ(areSkp->ElementsCount(), 4);
    EXPECT_EQ(notifier->Texts().back(), "Operace se podařila (patrně)...");

    notifier->ScriptAnswer(platform::Answer::No);
    const int lines = linSkp->ElementsCount();
    Geometry();
    EXPECT_EQ(Shapes(), first) << "declined: nothing changed";
    EXPECT_EQ(linSkp->ElementsCount(), lines);

    notifier->ScriptAnswer(platform::Answer::Yes);
    Geometry(false, true);
    EXPECT_EQ(notifier->PendingAnswers(), 0u);
    auto again = Shapes();
    EXPECT_EQ(again.count(5), 0u) << "freed as empty";
    // Group 5 is put back into the copy so that one comparison covers the remaining groups.
    again[5] = first.at(5);
    EXPECT_EQ(again, first);
    EXPECT_EQ(areSkp->ElementsCount(), 3);
    // An unchanged count shows that the lines were replaced, not added to the old ones.
    EXPECT_EQ(linSkp->ElementsCount(), lines);
}

TEST_F(TCreateSKPGeometry, AnAreaWhoseReferencePointLiesBetweenTwoPartsStillFindsItsGroup)
{
    // Equal squares side by side: the area of both lies centred on the line between them.
    Build({{600016, 1}, {600016, 1}, {600016, 2}, {600016, 2}}, 2, 10, true);
    Geometry();
    EXPECT_EQ(Shapes().at(1), (std::pair<int, double>{1, 200}));
    EXPECT_EQ(Shapes().at(2), (std::pair<int, double>{1, 200}));
}

TEST_F(TCreateSKPGeometry, GroupZeroGetsGeometryOnlyWhenItsPartsCount)
{
    Build({{600016, 0}, {600016, 0}, {600016, 1}}, 3, 10);
    parts[0]->SetParZar(false);
    parts[1]->SetParZar(false);
    Geometry();
    // Without the switch the ParZar flags are ignored, so group 0 takes 100 + 105 = 205.
    EXPECT_EQ(Shapes().at(0), (std::pair<int, double>{1, 205}));
    notifier->ScriptAnswer(platform::Answer::Yes);
    // With the switch on, the two parts drop out and group 0 loses its shape, while group 1 keeps
    // its 110.
    Geometry(true);
    EXPECT_EQ(Shapes().at(0), (std::pair<int, double>{0, 0}));
    EXPECT_EQ(Shapes().at(1), (std::pair<int, double>{1, 110}));
    EXPECT_EQ(areSkp->ElementsCount(), 2) << "group 0 is listed all the same";
}

TEST_F(TCreateSKPGeometry, MissingParametersAndAnEmptyModelStopTheRun)
{
    // The plain name is the fixture alias here, so the tool class needs the leading ::.
    auto tool = kernel::MakeElement<::TCreateSKPGeometry>();
    tool->SetComment("G");
    tool->SetLIN_SKP(linSkp.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 4);
    EXPECT_EQ(notifier->Texts().back(), "G\r\nPovinný parametr Model parcel chybí");
    tool->SetLIN_PAR(linPar.get());
    tool->SetARE_SKP(areSkp.get());
    auto empty = kernel::MakeElement<Tgis_ParcelModel>();
    tool->SetParcelModel(empty.get());
    tool->DoIt();
    EXPECT_EQ(notifier->Texts().back(), "G\r\nModel parcel není modelem parcel nebo neobsahuje žádné katastry!");
}

/// On a generated map each group's geometry has the area and the part count of GEOS's union of its parts.
TEST_F(TCreateSKPfromPAR, GroupGeometryMatchesTheUnionOfItsParts)
{
    constexpr int kColumns = 8;
    constexpr int kRows = 6;
    std::vector<Cell> cells;
    // Columns 0 to 4 go to 600016 and columns 5 to 7 to 600017, as the integer division by 5 gives
    // 0 or 1.
    for (int i = 0; i < kColumns * kRows; ++i)
        cells.push_back({600016 + (i % kColumns) / 5, 1});
    Build(cells, kColumns, 7.5);
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        // The formulas spread codes 0 to 3, owners 100 and 101, and four parts that do not count
        // (i = 4, 15, 26 and 37) over the grid, so that groups can take irregular shapes and fall
        // into islands.
        parts[i]->SetKATPAR_KOD(static_cast<std::int32_t>((i * 7 + i / 3) % 4));
        parts[i]->SetMajitel(owners->FindOrCreateMajitel(std::to_string(100 + (i % 5) / 3)));
        parts[i]->SetParZar(i % 11 != 4);
    }
    auto tool = Tool();
    tool->SetUseKATPAR_KOD(true);
    tool->SetSimpleKatparMode(true);
    tool->SetLIN_PAR(linPar.get());
    tool->DoIt();

    GEOSContextHandle_t handle = GEOS_init_r();
    int checked = 0;
    for (std::int32_t ku : {600016, 600017})
        for (Tgis_SkupinaParcel* group : GroupsOf(model->FindKatastr(ku)))
        {
            SCOPED_TRACE(group->GetComment());
            // The parts of group 0 do not count and give it no shape, so there is nothing to
            // compare.
            if (group->GetCislo() == 0)
                continue;
            std::vector<GEOSGeometry*> polygons;
            for (Tgis_ParcelaCast* part : parts)
            {
                if (part->GetSkupinaParcel() != group)
                    continue;
                // The extent is used as the outline, which holds only while the parts are
                // axis-aligned rectangles.
                const double x = part->GetMinX();
                const double y = part->GetMinY();
                const double right = part->GetMaxX();
                const double top = part->GetMaxY();
                // Five points for four corners, because a GEOS linear ring must end at its first
                // point.
                GEOSCoordSequence* ring = GEOSCoordSeq_create_r(handle, 5, 2);
                const double xs[] = {x, x, right, right, x};
                const double ys[] = {y, top, top, y, y};
                for (unsigned k = 0; k < 5; ++k)
                    GEOSCoordSeq_setXY_r(handle, ring, k, xs[k], ys[k]);
                // Ownership passes on at each step: the ring takes the coordinates, the polygon
                // takes the ring, and the collection below takes the polygons. That is why only
                // the union and the collection are destroyed at the end.
                polygons.push_back(
                    GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, ring), nullptr, 0));
            }
            GEOSGeometry* collection = GEOSGeom_createCollection_r(handle, GEOS_GEOMETRYCOLLECTION, polygons.data(),
                                                                   static_cast<unsigned>(polygons.size()));
            // The union dissolves shared edges, so parts with a common side become one polygon and
            // islands stay apart. Its geometry count can therefore be compared with AreaCount.
            GEOSGeometry* united = GEOSUnaryUnion_r(handle, collection);
            double area = 0;
            GEOSArea_r(handle, united, &area);
            EXPECT_NEAR(group->GetPlocha(), area, 1e-6);
            EXPECT_EQ(AreaCount(*group), GEOSGetNumGeometries_r(handle, united));
            GEOSGeom_destroy_r(handle, united);
            GEOSGeom_destroy_r(handle, collection);
            ++checked;
        }
    GEOS_finish_r(handle);
    // Keeps the test from passing when grouping yields so few groups that the loop compared next
    // to nothing.
    EXPECT_GT(checked, 6);
}

} // namespace
