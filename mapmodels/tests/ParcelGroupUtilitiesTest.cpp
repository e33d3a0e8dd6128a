/*
 * Checks four map tools on small models built in the tests. Two of them, which colour and renumber
 * parcel groups, change the model in place, so their tests read the groups back from it. The other
 * two search layers and put hits into an output entity, which is turned into a plain vector for
 * comparison. Inputs are set first and DoIt does the work; the multi-area search keeps adding to
 * its output when run again, while the accuracy tests make a new tool for each search.
 */
#include "ParcelFixture.h"

#include "dunel/TDunelElement.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/TFindMultiAreas.h"
#include "mapmodels/TRenumberSkupinyParcel.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/space/SpaceFixtures.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <string>
#include <vector>

namespace {

// Gives the group numbers in list order, unsorted, because the order is part of what the
// renumbering tests check; an area without a group list gives an empty vector.
std::vector<std::int32_t> Numbers(Tgis_Katastr* area)
{
    std::vector<std::int32_t> numbers;
    TEntity* groups = area->GetSkupinyParcel();
    for (int i = 0; groups && i < groups->ElementsCount(); ++i)
        numbers.push_back(static_cast<Tgis_SkupinaParcel*>(groups->Get(i))->GetCislo());
    return numbers;
}

std::vector<TElement*> Listed(TTool& tool)
{
    std::vector<TElement*> found;
    auto* output = dynamic_cast<TEntity*>(tool.GetOutput());
    for (int i = 0; output && i < output->ElementsCount(); ++i)
        found.push_back(output->Get(i));
    return found;
}

using TSetPSKColorByKatastr = mapmodels_tests::ParcelFixture;

// The colour follows the area's place among the 17: places 1 to 12 take 1 to 12, place 13 takes 14
// and place 14 starts again at 1. Groups of one area share a colour.
TEST_F(TSetPSKColorByKatastr, ColoursRunToTwelveThenFourteenThenAgain)
{
    // The fixture's area comes first; sixteen more follow, one of them without groups.
    std::vector<Tgis_SkupinaParcel*> firstGroups;
    for (int i = 1; i <= 16; ++i)
    {
        Tgis_Katastr* next = model->FindOrCreateKatastr(600100 + i);
        if (i != 5)
            firstGroups.push_back(next->FindOrCreateSkupinaParcel(1));
    }
    Tgis_SkupinaParcel* own = area->FindOrCreateSkupinaParcel(1);
    Tgis_SkupinaParcel* second = area->FindOrCreateSkupinaParcel(2);
    auto tool = kernel::MakeElement<::TSetPSKColorByKatastr>();
    tool->SetParcelModel(model.get());
    tool->DoIt();
    EXPECT_EQ(own->GetBarva(), 1);
    EXPECT_EQ(second->GetBarva(), 1);
    std::vector<std::int32_t> colours;
    for (Tgis_SkupinaParcel* group : firstGroups)
        colours.push_back(group->GetBarva());
    // Area 5 (colour 6) has no groups but takes its colour all the same.
    EXPECT_EQ(colours, (std::vector<std::int32_t>{2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14, 1, 2, 3, 4}));
}

using TRenumberSkupinyParcel = mapmodels_tests::ParcelFixture;

// Group 0 keeps its number and moves to the front, and the others close up from 1: {3, 0, 7}
// becomes {0, 1, 2}, held by former groups 0, 3 and 7.
TEST_F(TRenumberSkupinyParcel, NumbersFromOneWithGroupZeroFirst)
{
    struct Case
    {
        std::vector<std::int32_t> before;
        std::vector<std::int32_t> after;
        std::vector<std::int32_t> order; ///< which former group stands at each place
    };
    const Case cases[] = {
        {{0, 5, 9}, {0, 1, 2}, {0, 5, 9}},
        {{3, 0, 7}, {0, 1, 2}, {0, 3, 7}},
        {{4, 8}, {1, 2}, {4, 8}},
    };
    int parcis = 1;
    for (const Case& c : cases)
    {
        // The counter grows by one per group, so the rounds use three different areas: 700001,
        // 700004 and 700007.
        Tgis_Katastr* katastr = model->FindOrCreateKatastr(700000 + parcis);
        std::vector<Tgis_SkupinaParcel*> groups;
        for (std::int32_t number : c.before)
        {
            Tgis_SkupinaParcel* group = katastr->FindOrCreateSkupinaParcel(number);
            // Without a parcel the group would count as empty and be freed by the tool.
            katastr->FindOrCreateParcela(parcis++, 0, group, -1);
            group->SetComment("was " + std::to_string(number));
            groups.push_back(group);
        }
        auto tool = kernel::MakeElement<::TRenumberSkupinyParcel>();
        tool->SetParcelModel(model.get());
        tool->DoIt();
        EXPECT_EQ(Numbers(katastr), c.after);
        std::vector<std::int32_t> order;
        TEntity* list = katastr->GetSkupinyParcel();
        for (int i = 0; i < list->ElementsCount(); ++i)
            order.push_back(std::stoi(static_cast<Tgis_SkupinaParcel*>(list->Get(i))->GetComment().substr(4)));
        EXPECT_EQ(order, c.order);
        // The bool serves as an index: with group 0 in front, group 1 stands at place 1, otherwise
        // at place 0. For {3, 0, 7} that is former group 3, for {4, 8} former group 4.
        EXPECT_EQ(katastr->FindSkupinaParcel(1)->GetComment(), "was " + std::to_string(c.order[c.after[0] == 0]))
            << "the index follows the new numbers";
    }
}

// Group 2 holds nothing and goes; geometry or a single part is enough to keep groups 4, 6 and 8,
// which become 1, 2 and 3. The pointer to group 2 must not be used after DoIt.
TEST_F(TRenumberSkupinyParcel, FreesOnlyGroupsWithNothingInThem)
{
    Tgis_SkupinaParcel* empty = area->FindOrCreateSkupinaParcel(2);
    Tgis_SkupinaParcel* withGeometry = area->FindOrCreateSkupinaParcel(4);
    auto* square = kernel::NewElement<TAreaElement>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}})
        square->AddXY(x, y);
    withGeometry->SetGeometry(square);
    Tgis_SkupinaParcel* withPart = area->FindOrCreateSkupinaParcel(6);
    Tgis_Parcela* split = Parcel(1, 0, 2);
    PartOf(split, 0)->SetSkupinaParcel(withPart);
    PartOf(split, 1)->SetSkupinaParcel(area->FindOrCreateSkupinaParcel(8));
    (void)empty;
    auto tool = kernel::MakeElement<::TRenumberSkupinyParcel>();
    tool->SetParcelModel(model.get());
    tool->DoIt();
    EXPECT_EQ(Numbers(area), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(withGeometry->GetCislo(), 1);
    EXPECT_EQ(withPart->GetCislo(), 2);
}

/// Two areas of shared lines, each line carried by a Dunel line of the given accuracy.
class AccuracyFixture : public ::testing::Test
{
protected:
    // The members already exist when SetUp runs; it joins them. leftOuter ends at (5, 0), where
    // middle starts, and middle closes the ring at (5, 10). The right area takes middle with
    // false, since its outline has to run back from (5, 10) to (5, 0).
    void SetUp() override
    {
        MapModels_Initialize();
        leftArea->AddPolyLine(leftOuter, true);
        leftArea->AddPolyLine(middle, true);
        rightArea->AddPolyLine(rightOuter, true);
        rightArea->AddPolyLine(middle, false);
        hole->AddPolyLine(holeLine, true);
        leftArea->AddHole(hole);
        left->SetGeometry(leftArea);
        right->SetGeometry(rightArea);
        areas->AddElement(left);
        areas->AddElement(right);
        areas->AddElement(kernel::NewElement<TPropertyGeometryElement>());
        Carry(leftOuter, 3);
        Carry(middle, 2);
        Carry(holeLine, 3);
        Carry(rightOuter, 1);
    }

    // The accuracy sits on the Dunel element and not on the line, and the same line object is
    // given to both the area and this element.
    void Carry(TPolyLineElement* line, std::int32_t presnost)
    {
        auto* element = kernel::NewElement<TDunelLineElement>();
        element->SetGeometry(line);
        element->SetPresnost(presnost);
        lines->AddElement(element);
    }

    // Uses a new tool per call so hits do not mix, and logs the output's name in call order, with
    // a fallback when there is no output.
    std::vector<TElement*> Find(std::int32_t presnost)
    {
        auto tool = kernel::MakeElement<TFindAreasWithLinePresnost>();
        tool->SetAreas(areas.get());
        tool->SetLines(lines.get());
        tool->SetPresnost(presnost);
        tool->DoIt();
        names.push_back(tool->GetOutput() ? tool->GetOutput()->GetName() : "");
        return Listed(*tool);
    }

    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TOwnerEntity> areas = kernel::MakeElement<TOwnerEntity>();
    kernel::ElementPtr<TOwnerEntity> lines = kernel::MakeElement<TOwnerEntity>();
    TPropertyGeometryElement* left = kernel::NewElement<TPropertyGeometryElement>();
    TPropertyGeometryElement* right = kernel::NewElement<TPropertyGeometryElement>();
    TPolyLineElement* leftOuter = fixtures::New<TPolyLineElement>({{5, 10}, {0, 10}, {0, 0}, {5, 0}});
    TPolyLineElement* middle = fixtures::New<TPolyLineElement>({{5, 0}, {5, 10}});
    TPolyLineElement* rightOuter = fixtures::New<TPolyLineElement>({{5, 0}, {10, 0}, {10, 10}, {5, 10}});
    TPolyLineElement* holeLine = fixtures::New<TPolyLineElement>({{1, 1}, {2, 1}, {2, 2}, {1, 1}});
    TPolyLineAreaElement* leftArea = kernel::NewElement<TPolyLineAreaElement>();
    TPolyLineAreaElement* rightArea = kernel::NewElement<TPolyLineAreaElement>();
    TPolyLineAreaElement* hole = kernel::NewElement<TPolyLineAreaElement>();
    std::vector<std::string> names;
};

using TFindAreasWithLinePresnost = AccuracyFixture;

// Accuracy 3 occurs on the left outline and on its hole, yet the left area is listed once; 2 is on
// the shared line and finds both areas.
TEST_F(TFindAreasWithLinePresnost, ListsEachAreaOnceForAnyOfItsLines)
{
    EXPECT_EQ(Find(3), std::vector<TElement*>{left});
    EXPECT_EQ(Find(2), (std::vector<TElement*>{left, right}));
    EXPECT_EQ(Find(1), std::vector<TElement*>{right});
    EXPECT_TRUE(Find(5).empty());
    EXPECT_EQ(names, (std::vector<std::string>{"ATR_PUV 3", "ATR_PUV 2", "ATR_PUV 1", ""}));
    // The areas' lines are only looked at.
    EXPECT_TRUE(middle->IsMyOwner(leftArea) && middle->IsMyOwner(rightArea));
    EXPECT_TRUE(holeLine->IsMyOwner(hole));
}

// The areas keep their lines, but with the Dunel elements freed nothing gives those lines an
// accuracy.
TEST_F(TFindAreasWithLinePresnost, LinesOutsideTheLineLayerDoNotCount)
{
    lines->FreeAll();
    EXPECT_TRUE(Find(3).empty());
}

using TFindMultiAreas = mapmodels_tests::ParcelFixture;

// A hit needs a TMultiAreaElement with more than one area: two qualifies, while a multi geometry
// of one square and a plain area do not.
TEST_F(TFindMultiAreas, ListsOnlyGeometriesOfSeveralAreasAndKeepsTheListAcrossRuns)
{
    auto square = [](double x) {
        auto* area = kernel::NewElement<TAreaElement>();
        for (auto [px, py] : {std::pair{x, 0.0}, {x, 1.0}, {x + 1, 1.0}, {x + 1, 0.0}})
            area->AddXY(px, py);
        area->RecalculateRect();
        return area;
    };
    auto layer = kernel::MakeElement<TOwnerEntity>();
    auto* two = kernel::NewElement<Tgis_ParcelaCast>();
    two->AddGeometry(square(0));
    // The second AddGeometry is what turns the part's geometry into a TMultiAreaElement, which the
    // ASSERT below confirms before the search.
    two->AddGeometry(square(2));
    auto* onePartMulti = kernel::NewElement<Tgis_ParcelaCast>();
    onePartMulti->AddGeometry(square(4));
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    multi->AddElement(square(6));
    onePartMulti->SetGeometry(multi);
    auto* single = kernel::NewElement<TPropertyGeometryElement>();
    single->SetGeometry(square(8));
    for (TElement* element :
         {static_cast<TElement*>(two), static_cast<TElement*>(onePartMulti), static_cast<TElement*>(single)})
        layer->AddElement(element);
    ASSERT_TRUE(two->GetGeometry()->Is<TMultiAreaElement>());

    auto tool = kernel::MakeElement<::TFindMultiAreas>();
    tool->SetInput(layer.get());
    tool->DoIt();
    EXPECT_EQ(Listed(*tool), std::vector<TElement*>{two});
    EXPECT_EQ(tool->GetOutput()->GetName(), "Multi-Areas ");
    tool->DoIt();
    EXPECT_EQ(Listed(*tool).size(), 2u) << "a second run adds to the list";
}

} // namespace
