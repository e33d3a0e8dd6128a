/*
 * Drives the parallel line editor over two line levels and checks which lines it stores, in which
 * level, with which attribute values and at which distance. ParallelScene builds the scene,
 * configures the editor and turns pixel positions into mouse messages; its static helpers unwrap a
 * stored line to its chain, and GEOS measures the distances apart from the editor. The tests
 * either fill the editor's point list and commit it, or pick a stored line and place parallels
 * with the mouse. Activate has to follow the naming of the levels, because the companion level is
 * looked up there.
 */
#include "editing/TMultiParalelLineEditor.h"

#include "EditorScene.h"

#include "dunel/TDunelElement.h"
#include "testsupport/graphics/GeosSupport.h"
#include "kernel/ElementHandle.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "shell/TMevraDialog.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editing_tests;
using graphics::test::Geos;

namespace {

/// A dialog that answers with a result, without a form.
class TAnsweringDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TAnsweringDialog)

    void DoIt() override { SetResult(result); }

    int result = 2;
};

QUORDA_DEFINE_ELEMENT_CLASS(TAnsweringDialog, TMevraDialog);

/// The editor over the scene's level and a second level (10 m a pixel).
struct ParallelScene
{
    ParallelScene()
    {
        Zarvo_Initialize(); // levels are named by script expressions
        second = kernel::NewElement<TPolyLineCollection>();
        scene.model->AddElement(second);
        editor = kernel::NewElement<TMultiParalelLineEditor>();
        scene.window->AddTool(editor);
        editor->SetDevice(scene.device);
        // A level is named by its handle written as a number: the script expression evaluates to
        // the element itself, as GetLevel1 shows in the activation test.
        editor->SetLevelName(std::to_string(kernel::HandleOf(scene.level)));
        editor->SetLevel1Name(std::to_string(kernel::HandleOf(second)));
        editor->SetPixelTolerance(1);
        // The distance is in model units, the tolerance above in pixels: 3.0 is 0.3 pixel at 10 m
        // a pixel, so the tests measure it on coordinates and not on the screen.
        editor->SetDistance(3.0);
        // The central values (11, 2, 7) and the satellite values (12, 4, 8) differ in each field,
        // so a line that received the other set is noticed.
        editor->SetCentralLineGroup(11);
        editor->SetCentralLineColor(2);
        editor->SetCentralLineSymbol(7);
        editor->SetSatelitLineGroup(12);
        editor->SetSatelitLineColor(4);
        editor->SetSatelitLineSymbol(8);
        editor->SetAtrPuv(3);
    }
    ~ParallelScene() { scene.Pump(); }

    std::pair<double, double> P(int px, int py) const { return scene.P(px, py); }
    void Mouse(int code, int x, int y, std::uint8_t button = 0) { scene.MouseTo(*editor, code, x, y, button); }
    void Click(int x, int y, std::uint8_t button = 0) { scene.ClickTo(*editor, x, y, button); }
    static TDunelLineElement* Line(TEntity* level, int index)
    {
        return dynamic_cast<TDunelLineElement*>(level->Get(index));
    }
    static TPolyLineElement* Geometry(TDunelLineElement* line)
    {
        return line ? dynamic_cast<TPolyLineElement*>(line->GetGeometry()) : nullptr;
    }
    /// The largest and smallest distance of the chain's vertices from `from`.
    std::pair<double, double> DistanceRange(const TPolyElement& chain, const TPolyElement& from) const
    {
        std::vector<TDoubleCoord> points;
        for (int i = 0; i < from.GetCoordsCount(); ++i)
            points.push_back({from.GetX(i), from.GetY(i)});
        const Geos::Geometry line = geos.LineString(points);
        // Start values that the first vertex replaces: distances 3 and 5 end as {3, 5}. A chain
        // without vertices returns {1e300, 0}, which fails the comparisons with 3.0.
        double low = 1e300;
        double high = 0;
        for (int i = 0; i < chain.GetCoordsCount(); ++i)
        {
            double distance = 0;
            GEOSDistance_r(geos.Handle(), geos.Point(chain.GetX(i), chain.GetY(i)).get(), line.get(), &distance);
            low = std::min(low, distance);
            high = std::max(high, distance);
        }
        return {low, high};
    }
    /// The side of the chain's first vertex from `from`'s first segment: 1 right, 0 left.
    static int SideOf(const TPolyElement& chain, const TPolyElement& from)
    {
        const double dx = from.GetX(1) - from.GetX(0);
        const double dy = from.GetY(1) - from.GetY(0);
        // The sign of the cross product tells the side: for a segment running east with dx = 100
        // and dy = 0, a vertex 3 lower gives 100 * -3 = -300 and so 1. A vertex exactly on the
        // segment's line gives 0 and counts as left.
        const double cross = dx * (chain.GetY(0) - from.GetY(0)) - dy * (chain.GetX(0) - from.GetX(0));
        return cross < 0 ? 1 : 0;
    }

    EditorScene scene;
    Geos geos;
    TPolyLineCollection* second = nullptr;
    TMultiParalelLineEditor* editor = nullptr;
};

} // namespace

TEST(TMultiParalelLineEditor, ANewLineGetsASatelliteOnEachSideInTheSecondLevel)
{
    ParallelScene s;
    s.editor->SetCanCreateNewObject(true);
    s.editor->Activate();
    auto* drawn = dynamic_cast<TPolyLineElement*>(s.editor->GetPointList());
    ASSERT_NE(drawn, nullptr);
    for (auto [x, y] : {std::pair{100.0, 100.0}, {200.0, 150.0}, {300.0, 100.0}})
        drawn->AddXY(x, y);
    // The vertices went straight into the point list, past the editor's mouse handling, so the
    // change is reported by hand before Commit.
    s.editor->SetModified(true);
    s.editor->Commit();
    ASSERT_EQ(s.scene.level->ElementsCount(), 1);
    ASSERT_EQ(s.second->ElementsCount(), 2);
    TDunelLineElement* central = ParallelScene::Line(s.scene.level, 0);
    ASSERT_NE(central, nullptr);
    // The drawn chain itself becomes the central line's geometry; the pointer is compared, so a
    // copy would fail.
    EXPECT_EQ(ParallelScene::Geometry(central), drawn);
    EXPECT_EQ(central->GetDruh(), 11);
    EXPECT_EQ(central->GetBarva(), 2);
    EXPECT_EQ(central->GetZnacka(), 7);
    EXPECT_EQ(central->GetPresnost(), 3);
    std::vector<int> sides;
    for (int i = 0; i < 2; ++i)
    {
        TDunelLineElement* satellite = ParallelScene::Line(s.second, i);
        ASSERT_NE(satellite, nullptr);
        EXPECT_EQ(satellite->GetDruh(), 12);
        EXPECT_EQ(satellite->GetZnacka(), 8);
        const auto [low, high] = s.DistanceRange(*ParallelScene::Geometry(satellite), *drawn);
        EXPECT_NEAR(low, 3.0, 1e-6);
        // The upper limit also rules out a pointed outer corner: the line turns by about 53
        // degrees at its middle vertex, where two straight offsets would meet 3 / cos(26.6
        // degrees) = 3.35 from it.
        EXPECT_NEAR(high, 3.0, 1e-6);
        sides.push_back(ParallelScene::SideOf(*ParallelScene::Geometry(satellite), *drawn));
    }
    EXPECT_EQ(sides, (std::vector<int>{1, 0}));
}

// A picked line, the mouse right of it: the line at the distance gets the central values (second level), the one at
// twice the distance the satellite values (level); with SimpleParalel only the first.
TEST(TMultiParalelLineEditor, APickedLineGetsParallelsOnTheSideOfTheMouse)
{
    for (bool simple : {false, true})
    {
        SCOPED_TRACE(simple ? "simple" : "both");
        ParallelScene s;
        s.editor->SetSimpleParalel(simple);
        TPolyLineElement* line = s.scene.AddLine({s.P(10, 20), s.P(30, 21), s.P(50, 20)});
        s.editor->Activate();
        s.Click(10, 20);
        ASSERT_EQ(s.editor->GetPicked(), line);
        EXPECT_GE(s.scene.level->IndexOf(line), 0) << "the picked line stays in its level";
        s.Mouse(tm_MouseMove, 20, 30); // below the first segment of a line running east: its right
        EXPECT_EQ(s.editor->GetSide(), 1);
        s.Mouse(tm_MouseMove, 30, 30); // beyond every segment's end: the side stays
        EXPECT_EQ(s.editor->GetSide(), 1);
        // The first click picked the line; this press stores the parallels on the side last found
        // by the moves.
        s.Mouse(tm_MouseDown, 30, 30);
        s.Mouse(tm_MouseUp, 30, 30);
        ASSERT_EQ(s.second->ElementsCount(), 1);
        TDunelLineElement* nearLine = ParallelScene::Line(s.second, 0);
        ASSERT_NE(nearLine, nullptr);
        EXPECT_EQ(nearLine->GetDruh(), 11);
        EXPECT_EQ(ParallelScene::SideOf(*ParallelScene::Geometry(nearLine), *line), 1);
        EXPECT_NEAR(s.DistanceRange(*ParallelScene::Geometry(nearLine), *line).first, 3.0, 1e-3);
        // The picked line keeps index 0 of its level, so the far parallel, if made, is found at
        // index 1.
        ASSERT_EQ(s.scene.level->ElementsCount(), simple ? 1 : 2);
        if (!simple)
        {
            TDunelLineElement* farLine = ParallelScene::Line(s.scene.level, 1);
            ASSERT_NE(farLine, nullptr);
            EXPECT_EQ(farLine->GetDruh(), 12);
            EXPECT_NEAR(s.DistanceRange(*ParallelScene::Geometry(farLine), *line).first, 6.0, 1e-3);
        }
        EXPECT_EQ(s.editor->GetPicked(), nullptr);
        EXPECT_EQ(s.editor->GetState(), gs_Pointing);
    }
}

TEST(TMultiParalelLineEditor, StornoOnAPickedLineMakesNothing)
{
    // Qt needs the application object before a widget is made. Declared first, it is also
    // destroyed last, after the scene.
    testsupport::ScopedQtApplication application; // the dialog's form is a widget
    ParallelScene s;
    auto* dialog = kernel::NewElement<TAnsweringDialog>();
    s.editor->SetDialog(dialog);
    TPolyLineElement* line = s.scene.AddLine({s.P(10, 20), s.P(30, 21), s.P(50, 20)});
    s.editor->Activate();
    s.Click(10, 20);
    ASSERT_EQ(s.editor->GetPicked(), line);
    s.Mouse(tm_MouseDown, 30, 30, 1); // the right button opens the dialog, which answers Storno
    EXPECT_EQ(dialog->GetCaption(), "Rovnoběžné linie") << "a tool without a name of its own";
    EXPECT_EQ(s.editor->GetPicked(), nullptr);
    EXPECT_EQ(s.second->ElementsCount(), 0);
    EXPECT_EQ(s.scene.level->ElementsCount(), 1);
    EXPECT_EQ(s.editor->GetState(), gs_Pointing);

    // The task bar's tool (Silnice, Paralela) gives the dialog its name.
    s.editor->SetName("Silnice");
    s.Click(10, 20);
    s.Mouse(tm_MouseDown, 30, 30, 1);
    EXPECT_EQ(dialog->GetCaption(), "Silnice");
}

TEST(TMultiParalelLineEditor, TheArcStepStaysWithinItsRangeAndValuesFitTheirFields)
{
    // Steps of 0 and -1 fall back to 5 and switch the arc step off; 150 is cut to 99 and 20 is
    // kept, both with the switch left on.
    const struct
    {
        double arcStep;
        double expected;
        bool useArcStep;
    } cases[] = {{0, 5, false}, {-1, 5, false}, {150, 99, true}, {20, 20, true}};
    for (const auto& c : cases)
    {
        ParallelScene s;
        s.editor->SetUseArcStep(true);
        s.editor->SetArcStep(c.arcStep);
        s.editor->ApplyArcStepRule();
        EXPECT_EQ(s.editor->GetArcStep(), c.expected) << c.arcStep;
        EXPECT_EQ(s.editor->GetUseArcStep(), c.useArcStep) << c.arcStep;
    }
    // A value that does not fit the line's field is refused: the old one stays.
    ParallelScene s;
    // 70000 and -40000 lie outside a 16-bit range, signed or unsigned, and 256 is one more than a
    // byte holds. The values that stay are those ParallelScene set: 7, 12 and 3.
    s.editor->SetCentralLineSymbol(70000);
    EXPECT_EQ(s.editor->GetCentralLineSymbol(), 7);
    s.editor->SetPropertyStringByName("SatelitLineGroup", "-40000");
    EXPECT_EQ(s.editor->GetSatelitLineGroup(), 12);
    s.editor->SetAtrPuv(256);
    EXPECT_EQ(s.editor->GetAtrPuv(), 3);
}

// The companion level is looked up at activation: without one the editor refuses with a message and no line is
// stored that no level would own.
TEST(TMultiParalelLineEditor, ActivationWithoutTheCompanionLevelRefusesWithAMessage)
{
    ParallelScene s;
    s.editor->SetCanCreateNewObject(true);
    // A level that exists while it is named and is freed before activation. The first GetLevel1
    // proves that the name did resolve, so the later null comes from the freed level and not from
    // a wrong name.
    auto* gone = kernel::NewElement<TPolyLineCollection>();
    s.scene.model->AddElement(gone);
    s.editor->SetLevel1Name(std::to_string(kernel::HandleOf(gone)));
    EXPECT_EQ(s.editor->GetLevel1(), gone);
    s.scene.model->FreeElement(gone);
    s.editor->Activate();
    EXPECT_EQ(s.editor->GetLevel1(), nullptr);
    EXPECT_EQ(s.editor->GetState(), gs_NotReady);
    EXPECT_EQ(s.scene.notifier->Texts(), std::vector<std::string>{TMultiParalelLineEditor::kMissingLevel1Text});
    // A refused activation may leave no point list; if there is one, it gets two vertices, so that
    // Commit would have something to store.
    if (auto* drawn = dynamic_cast<TPolyLineElement*>(s.editor->GetPointList()))
        for (auto [x, y] : {std::pair{100.0, 100.0}, {200.0, 150.0}})
            drawn->AddXY(x, y);
    s.editor->SetModified(true);
    s.editor->Commit();
    EXPECT_EQ(s.scene.level->ElementsCount(), 0) << "nothing is stored without the companion level";
    EXPECT_EQ(s.second->ElementsCount(), 0);

    // With a level again the next activation takes it and the road is stored.
    s.editor->SetLevel1Name(std::to_string(kernel::HandleOf(s.second)));
    s.scene.notifier->Clear();
    s.editor->Activate();
    EXPECT_EQ(s.editor->GetState(), gs_Editing);
    EXPECT_TRUE(s.scene.notifier->Texts().empty());
    auto* drawn = dynamic_cast<TPolyLineElement*>(s.editor->GetPointList());
    ASSERT_NE(drawn, nullptr);
    for (auto [x, y] : {std::pair{100.0, 100.0}, {200.0, 150.0}})
        drawn->AddXY(x, y);
    s.editor->SetModified(true);
    s.editor->Commit();
    EXPECT_EQ(s.scene.level->ElementsCount(), 1);
    EXPECT_EQ(s.second->ElementsCount(), 2);
}
