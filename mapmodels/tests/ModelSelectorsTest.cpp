/*
 * Checks that a selector given a point on the map and run with DoIt answers with the unit whose
 * geometry lies under it, and with null where there is none. Small models are built from squares
 * and triangles with round coordinates, so answers can be worked out by hand. The model is filled
 * first, a selector is then bound to it, and At sends points one after another to the same
 * selector. That order matters because a selector carries its last answer into the next query.
 * OwnWorld swaps the global World for the test that looks a model up through the project data.
 */
#include "mapmodels/ModelSelectors.h"

#include "kernel/TWorld.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TAreaElement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using kernel::MakeElement;

namespace {

using Points = std::vector<std::pair<double, double>>;

// Needs at least one point, because front() of an empty vector is undefined.
TAreaElement* Polygon(const Points& points)
{
    auto* area = kernel::NewElement<TAreaElement>();
    for (const auto& [x, y] : points)
        area->AddXY(x, y);
    // Closes the ring by repeating the first point: the square (0, 0) with side 10 is added as
    // five points, the last being (0, 0) again.
    area->AddXY(points.front().first, points.front().second);
    // Comes after the last AddXY so that the rectangle is taken from the whole ring.
    area->RecalculateRect();
    return area;
}

TAreaElement* Square(double x, double y, double a)
{
    return Polygon({{x, y}, {x + a, y}, {x + a, y + a}, {x, y + a}});
}

/// A forest model owned by the test, its stand groups placed by path.
struct Forest
{
    kernel::ElementPtr<Tgis_ForestModel> model;

    Forest()
    {
        MapModels_Initialize();
        model = MakeElement<Tgis_ForestModel>();
    }

    // The four fixed parts of the path put the groups of one compartment into the same stand, so
    // two groups differ only by compartment and group number. FindOrCreate means that a repeated
    // pair addresses the group already there and adds a second geometry to it.
    Tgis_PorostniSkupina* Group(std::int32_t oddeleni, const std::string& skupina, TAreaElement* area)
    {
        Tgis_PorostniSkupina* group = model->FindOrCreateSkupinaPath(1, 1, oddeleni, "A", "1", skupina);
        group->AddGeometry(area);
        return group;
    }

    // Call it after the groups are placed, as the tests do. Each call binds a new selector to the
    // same model, so two selectors can be compared side by side.
    kernel::ElementPtr<TForestModelSelector> Selector()
    {
        model->SetUpdateAll(true);
        auto selector = MakeElement<TForestModelSelector>();
        // The model is passed as a bare pointer. The tests declare the Forest before the selector,
        // so the selector is released first.
        selector->SetForestModel(model.get());
        selector->SetFrameClassName("Tgis_PorostniSkupina");
        selector->SetReferenceFrameClassName("Tgis_Oddeleni");
        return selector;
    }
};

// Leaves the answer in the selector, where the test reads it. Nothing is reset between calls, so
// the second of two calls starts from the frame found by the first.
void At(TFrameSelector& selector, double x, double y)
{
    selector.SetX(x);
    selector.SetY(y);
    selector.DoIt();
}

/// A world of the test's own, with its object model.
struct OwnWorld
{
    // A default member initializer runs before the constructor body, so this holds the old world
    // by the time World is overwritten.
    TWorld* previous = World;
    OwnWorld() { World = kernel::NewElement<TWorld>(); }
    ~OwnWorld()
    {
        // World still points at the world being freed while its elements are torn down; the
        // previous one comes back only afterwards.
        kernel::Free(World);
        World = previous;
    }
    // A copy would free the same world a second time, so copying is ruled out.
    OwnWorld(const OwnWorld&) = delete;
    OwnWorld& operator=(const OwnWorld&) = delete;

    /// "Data" of the object model, holding the element.
    void Data(TElement* element)
    {
        auto* data = kernel::NewElement<TRectEntity>();
        data->SetName("Data");
        World->GetObjectModel()->AddElement(data);
        data->AddElement(element);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TForestModelSelector

TEST(TForestModelSelector, FindsTheStandGroupUnderThePointWithItsCompartment)
{
    Forest forest;
    Tgis_PorostniSkupina* first = forest.Group(5, "1", Square(0, 0, 10));
    forest.Group(5, "2", Square(10, 0, 10));
    Tgis_PorostniSkupina* other = forest.Group(6, "1", Square(20, 0, 10));
    auto selector = forest.Selector();

    // The point (25, 5) lies only in the square from x 20 to 30, which belongs to compartment 6.
    // The reference frame is the unit of the reference class above the found group.
    At(*selector, 25, 5);
    EXPECT_EQ(selector->GetActualFrame(), other);
    EXPECT_EQ(selector->GetOutput(), other);
    ASSERT_NE(selector->GetActualReferenceFrame(), nullptr);
    EXPECT_EQ(static_cast<Tgis_Oddeleni*>(selector->GetActualReferenceFrame())->GetCislo(), 6);

    // This point is outside the group held from the query before, so the selector has to search
    // again and both answers must change together.
    At(*selector, 5, 5);
    EXPECT_EQ(selector->GetActualFrame(), first);
    EXPECT_EQ(static_cast<Tgis_Oddeleni*>(selector->GetActualReferenceFrame())->GetCislo(), 5);

    // A miss clears the old answers instead of leaving the last hit in place.
    At(*selector, 50, 50);
    EXPECT_EQ(selector->GetActualFrame(), nullptr);
    EXPECT_EQ(selector->GetActualReferenceFrame(), nullptr);
}

TEST(TForestModelSelector, OfGroupsWhoseExtentsOverlapTheOneThePointHitsAnswers)
{
    Forest forest;
    // Two triangles of one square: both extents hold every point of the square.
    Tgis_PorostniSkupina* lower = forest.Group(1, "1", Polygon({{0, 0}, {10, 0}, {0, 10}}));
    // The shared diagonal is x + y = 10. The point (8, 8) sums to 16 and falls in this triangle,
    // (2, 2) sums to 4 and falls in the other, so a test of extents alone could not tell them
    // apart.
    Tgis_PorostniSkupina* upper = forest.Group(1, "2", Polygon({{10, 0}, {10, 10}, {0, 10}}));
    auto selector = forest.Selector();
    At(*selector, 8, 8);
    EXPECT_EQ(selector->GetActualFrame(), upper);
    At(*selector, 2, 2);
    EXPECT_EQ(selector->GetActualFrame(), lower);
}

// Filed once for a run of points, the selector answers what its walk answers: the same stand group and the same
// reference unit, over groups that overlap, share borders, lie in several compartments and sub-compartments, groups
// without geometry, points on borders and off the map; for each reference class, including one every level is of
// (where the filing steps aside and the walk answers).
TEST(TForestModelSelector, FiledUnitsAnswerWhatTheWalkAnswers)
{
    Forest forest;
    // The fixed seed repeats the same sequence from run to run. The standard fixes the engine but
    // not the distribution, so another standard library may give other sizes.
    std::mt19937 random(175);
    std::uniform_real_distribution<double> size(2.0, 14.0);
    for (int oddeleni = 1; oddeleni <= 6; ++oddeleni)
        for (const char* dilec : {"A", "B"})
            for (int skupina = 1; skupina <= 12; ++skupina)
            {
                // Compartments are 40 wide, sub-compartments 20 and cells 5. Compartment 2,
                // sub-compartment B, group 7 gives x = 40 + 20 + 15 = 75 and, by integer division
                // 7 / 4 = 1, y = 5.
                const double x = (oddeleni - 1) * 40 + (dilec[0] - 'A') * 20 + (skupina % 4) * 5;
                const double y = (skupina / 4) * 5;
                Tgis_PorostniSkupina* group = forest.model->FindOrCreateSkupinaPath(
                    1, 1 + oddeleni / 4, oddeleni, dilec, std::to_string(1 + skupina % 3), std::to_string(skupina));
                if (skupina % 11 == 0)
                    continue; // a group without geometry
                // Groups 5 and 10 get a random size, the rest fill their 5 by 5 cell or half of
                // it. Group 10 starts at offset 10 and can reach almost 24, past the 20 of its own
                // sub-compartment, which makes overlaps across units.
                const double a = skupina % 5 == 0 ? size(random) : 5.0;
                group->AddGeometry(skupina % 3 == 0 ? Polygon({{x, y}, {x + a, y}, {x, y + a}}) : Square(x, y, a));
            }
    Points points;
    // The step of 2.5 is exact in binary, so every second grid line falls exactly on a multiple of
    // 5, where cells meet, and the others run through the middle of the cells. The range goes past
    // the groups on all sides to include misses.
    for (double x = -5; x <= 250; x += 2.5)
        for (double y = -5; y <= 30; y += 2.5)
            points.emplace_back(x, y);
    for (int i = 0; i < 300; ++i)
        points.emplace_back(std::uniform_real_distribution<double>(-10, 250)(random),
                            std::uniform_real_distribution<double>(-10, 30)(random));
    for (const char* reference : {"Tgis_Oddeleni", "Tgis_Porost", "Tgis_Dilec", "Tgis_LHC", "", "Tgis_ForestUnit"})
    {
        SCOPED_TRACE(reference);
        auto walking = forest.Selector();
        walking->SetReferenceFrameClassName(reference);
        auto filed = forest.Selector();
        filed->SetReferenceFrameClassName(reference);
        // Runs after both class names are set, since whether the units can be filed depends on the
        // reference class.
        filed->FileUnits();
        // Every level of the model is a forest unit: reference units at every depth leave the answer to the walk.
        EXPECT_EQ(filed->UnitsFiled(), std::string(reference) != "Tgis_ForestUnit");
        int found = 0;
        for (const auto& [x, y] : points)
        {
            // Both selectors get the same points in the same order. Where groups overlap, the
            // answer may depend on the frame held from the point before, so a different history
            // could make them differ without any error in the filing.
            At(*walking, x, y);
            At(*filed, x, y);
            ASSERT_EQ(filed->GetActualFrame(), walking->GetActualFrame()) << x << " " << y;
            ASSERT_EQ(filed->GetActualReferenceFrame(), walking->GetActualReferenceFrame()) << x << " " << y;
            // The comparison is a bool and adds 0 or 1.
            found += walking->GetActualFrame() != nullptr;
        }
        // Guards against an empty agreement: two selectors that found nothing anywhere would pass
        // the comparisons above.
        EXPECT_GT(found, 100);
    }
}

TEST(TForestModelSelector, ARepeatedQueryInTheLastAnswerKeepsItWithoutASearch)
{
    Forest forest;
    Tgis_PorostniSkupina* group = forest.Group(3, "1", Square(0, 0, 10));
    auto selector = forest.Selector();
    At(*selector, 5, 5);
    ASSERT_EQ(selector->GetActualFrame(), group);
    // Serves as a marker. A search would fill the reference frame again, so finding it still null
    // after the next query shows that the held group answered by itself.
    selector->SetActualReferenceFrame(nullptr);
    At(*selector, 6, 6);
    EXPECT_EQ(selector->GetActualFrame(), group);
    EXPECT_EQ(selector->GetActualReferenceFrame(), nullptr) << "no search ran";

    // While busy (a search pumping the queue), a second DoIt does nothing.
    selector->SetBusy(true);
    // The point lies outside the held group, so a search would have cleared the frame, as a miss
    // does elsewhere.
    At(*selector, 50, 50);
    EXPECT_EQ(selector->GetActualFrame(), group);
    // Has to be switched off before the next check, or the busy state alone would explain why the
    // group stays.
    selector->SetBusy(false);

    // A class name that is not registered keeps no frame class: nothing is searched.
    selector->SetFrameClassName("TNoSuchUnit");
    At(*selector, 50, 50);
    EXPECT_EQ(selector->GetActualFrame(), group);
}

TEST(TForestModelSelector, WritingALevelClearsTheLevelsBelow)
{
    Forest forest;
    forest.Group(3, "1", Square(0, 0, 10));
    Tgis_ForestModel& model = *forest.model;
    auto selector = forest.Selector();
    // The levels are written from the top down. In the opposite order each write would clear the
    // lower levels just set, and the assertion on the group below would fail.
    selector->SetActualLHC(model.GetActualLHC());
    selector->SetActualLS(model.GetActualLS());
    selector->SetActualOddeleni(model.GetActualOddeleni());
    selector->SetActualDilec(model.GetActualDilec());
    selector->SetActualPorost(model.GetActualPorost());
    selector->SetActualSkupina(model.GetActualSkupina());
    ASSERT_NE(selector->GetActualSkupina(), nullptr);
    // Writes the value already held. The levels below are cleared even though the compartment does
    // not change, while the levels above stay.
    selector->SetActualOddeleni(model.GetActualOddeleni());
    EXPECT_NE(selector->GetActualLS(), nullptr);
    EXPECT_EQ(selector->GetActualDilec(), nullptr);
    EXPECT_EQ(selector->GetActualPorost(), nullptr);
    EXPECT_EQ(selector->GetActualSkupina(), nullptr);
}

TEST(TForestModelSelector, TakesTheForestModelOfTheProjectData)
{
    MapModels_Initialize();
    // Declared before the selectors, so they are released before the world and the model in it.
    OwnWorld world;
    auto* model = kernel::NewElement<Tgis_ForestModel>();
    world.Data(model);
    // No model is set on this selector; the only way to it is through the data of the current
    // World.
    auto selector = MakeElement<TForestModelSelector>();
    EXPECT_EQ(selector->GetForestModel(), model);
    auto parcels = MakeElement<TParcelModelSelector>();
    EXPECT_EQ(parcels->GetParcelModel(), nullptr) << "the data holds no parcel model";
}

// ---------------------------------------------------------------------------------------------------------------
// TParcelModelSelector

namespace {

/// A parcel model with one cadastral area: group 1 without geometry of its own, reached through its parcels'
/// parts, and group 2 with its own geometry over one part.
struct Parcels
{
    kernel::ElementPtr<Tgis_ParcelModel> model;
    Tgis_SkupinaParcel* throughParts = nullptr;
    Tgis_SkupinaParcel* withGeometry = nullptr;
    Tgis_ParcelaCast* left = nullptr;
    Tgis_ParcelaCast* right = nullptr;
    Tgis_ParcelaCast* covered = nullptr;

    Parcels()
    {
        MapModels_Initialize();
        model = MakeElement<Tgis_ParcelModel>();
        model->FindOrCreateKatastr(600);
        // Creating a group makes it the model's actual one, and Part files into the actual group.
        // Parts 10 and 11 therefore have to be made before group 2, and part 12 after it.
        throughParts = model->FindOrCreateSkupinaParcel(1);
        left = Part(10, Square(0, 0, 10));
        right = Part(11, Square(10, 0, 10));
        withGeometry = model->FindOrCreateSkupinaParcel(2);
        // The same square as that of part 12 below, so one point hits the group and its part
        // alike.
        withGeometry->AddGeometry(Square(30, 0, 10));
        covered = Part(12, Square(30, 0, 10));
        model->SetUpdateAll(true);
    }

    // Works on the model's actual elements: the parcel found or created becomes the actual one,
    // NewParCast adds the part to it, and the group is whichever was actual at the time of the
    // call.
    Tgis_ParcelaCast* Part(std::int32_t parcis, TAreaElement* area)
    {
        model->FindOrCreateParcela(parcis, 0, -1);
        Tgis_ParcelaCast* part = model->NewParCast();
        part->AddGeometry(area);
        part->SetSkupinaParcel(model->GetActualSkupinaParcel());
        return part;
    }

    kernel::ElementPtr<TParcelModelSelector> Selector()
    {
        auto selector = MakeElement<TParcelModelSelector>();
        selector->SetParcelModel(model.get());
        return selector;
    }
};

} // namespace

TEST(TParcelModelSelector, AGroupWithoutGeometryIsFoundThroughItsParts)
{
    Parcels parcels;
    auto selector = parcels.Selector();
    // The point (15, 5) lies in the square from x 10 to 20, so the part of parcel 11 answers.
    // Group, parcel and cadastral area are then those above that part.
    At(*selector, 15, 5);
    EXPECT_EQ(selector->GetActualSkupinaParcel(), parcels.throughParts);
    EXPECT_EQ(selector->GetActualParCast(), parcels.right);
    EXPECT_EQ(selector->GetActualParcela(), parcels.right->GetParcela());
    ASSERT_NE(selector->GetActualKatastr(), nullptr);
    EXPECT_EQ(selector->GetActualKatastr()->GetCislo(), 600);

    // The repeated query in the held group keeps it and finds the part under the new point.
    At(*selector, 5, 5);
    EXPECT_EQ(selector->GetActualSkupinaParcel(), parcels.throughParts);
    EXPECT_EQ(selector->GetActualParCast(), parcels.left);

    // A miss clears the group, the area and the part together.
    At(*selector, 100, 100);
    EXPECT_EQ(selector->GetActualSkupinaParcel(), nullptr);
    EXPECT_EQ(selector->GetActualKatastr(), nullptr);
    EXPECT_EQ(selector->GetActualParCast(), nullptr);
}

TEST(TParcelModelSelector, AGroupWithItsOwnGeometryGivesItsPartOnlyWhenSelectingByParcels)
{
    for (bool byParcels : {false, true})
    {
        // Built anew for each setting, so the second pass cannot profit from an answer held from
        // the first.
        Parcels parcels;
        auto selector = parcels.Selector();
        selector->SetSelectByParcely(byParcels);
        // The point hits the group's own square and the part under it. With the setting off, the
        // group's geometry settles the answer and neither part nor parcel is given; with it on,
        // the part is looked up as well.
        At(*selector, 35, 5);
        EXPECT_EQ(selector->GetActualSkupinaParcel(), parcels.withGeometry) << byParcels;
        EXPECT_EQ(selector->GetActualParCast(), byParcels ? parcels.covered : nullptr) << byParcels;
        EXPECT_EQ(selector->GetActualParcela() != nullptr, byParcels) << byParcels;
    }
}
