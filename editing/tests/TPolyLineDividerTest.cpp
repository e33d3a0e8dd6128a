#include "editing/TPolyLineDivider.h"

#include "EditorScene.h"

#include "kernel/ElementHandle.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "space/TGeometryElement.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace editing_tests;

namespace {

/// The divider over the editor scene's level (10 m a pixel).
struct DividerScene
{
    DividerScene()
    {
        Zarvo_Initialize(); // the level is named by a script expression
        divider = kernel::NewElement<TPolyLineDivider>();
        scene.window->AddTool(divider);
        divider->SetDevice(scene.device);
        divider->SetLevelName(std::to_string(kernel::HandleOf(scene.level)));
        divider->SetPixelTolerance(1);
    }
    ~DividerScene() { scene.Pump(); }

    std::pair<double, double> P(int px, int py) const { return scene.P(px, py); }
    void Mouse(int code, int x, int y, std::uint8_t button = 0) { scene.MouseTo(*divider, code, x, y, button); }
    void Click(int x, int y, std::uint8_t button = 0) { scene.ClickTo(*divider, x, y, button); }
    /// The vertices of a chain as pixels' model points.
    static std::vector<std::pair<double, double>> Vertices(const TPolyElement& chain)
    {
        std::vector<std::pair<double, double>> vertices;
        for (int i = 0; i < chain.GetCoordsCount(); ++i)
            vertices.emplace_back(chain.GetX(i), chain.GetY(i));
        return vertices;
    }

    EditorScene scene;
    TPolyLineDivider* divider = nullptr;
};

} // namespace

// A zig-zag about y = 10 px with a vertex every 10 pixels; the click picks it on its first segment, the cursor then
// moves near a vertex and the second click cuts there.
TEST(TPolyLineDivider, CutsAtTheInnerVertexNearestTheCursor)
{
    const struct
    {
        const char* name;
        int vertices;
        int cursorX; // pixel
        int split;
    } cases[] = {
        {"five vertices cut at 2", 5, 31, 2},
        {"three vertices only at 1", 3, 21, 1},
        {"the first vertex is never offered", 5, 9, 1},
        {"the last vertex is never offered", 5, 52, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DividerScene d;
        Points points;
        for (int i = 0; i < c.vertices; ++i)
            points.push_back(d.P(10 + 10 * i, 10 + i % 2)); // a zig-zag: a level line has an extent of no height
        TPolyLineElement* line = d.scene.AddLine(points);
        d.divider->Activate();
        EXPECT_FALSE(d.divider->GetCanCreateNewObject());
        d.Click(10, 10);
        ASSERT_EQ(d.divider->GetDivided(), line);
        EXPECT_GE(d.scene.level->IndexOf(line), 0) << "the picked line stays in its level";
        d.Mouse(tm_MouseMove, c.cursorX, 12);
        EXPECT_EQ(d.divider->GetSplitIndex(), c.split);
        d.Click(c.cursorX, 12);
        ASSERT_EQ(d.scene.level->ElementsCount(), 2);
        const Points rest(points.begin() + c.split, points.end());
        EXPECT_EQ(DividerScene::Vertices(*line), rest);
        auto* piece = dynamic_cast<TPolyLineElement*>(d.scene.level->Get(1));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(DividerScene::Vertices(*piece), Points(points.begin(), points.begin() + c.split + 1));
        EXPECT_EQ(d.divider->GetState(), gs_Pointing);
        EXPECT_EQ(d.divider->GetDivided(), nullptr);
    }
}

TEST(TPolyLineDivider, ARightClickLeavesTheLineAsItWas)
{
    DividerScene d;
    TPolyLineElement* line = d.scene.AddLine({d.P(10, 10), d.P(20, 11), d.P(30, 10), d.P(40, 11)});
    const auto before = DividerScene::Vertices(*line);
    d.divider->Activate();
    d.Click(10, 10);
    d.Mouse(tm_MouseMove, 30, 12);
    d.Click(30, 12, 1);
    EXPECT_EQ(DividerScene::Vertices(*line), before);
    EXPECT_EQ(d.scene.level->ElementsCount(), 1);
    EXPECT_EQ(d.divider->GetState(), gs_Pointing);

    // A line of two vertices has nothing to cut at.
    DividerScene two;
    TPolyLineElement* shortLine = two.scene.AddLine({two.P(10, 10), two.P(30, 12)});
    two.divider->Activate();
    two.Click(10, 10);
    two.Click(20, 10);
    EXPECT_EQ(DividerScene::Vertices(*shortLine).size(), 2u);
    EXPECT_EQ(two.scene.level->ElementsCount(), 1);
}

// The map object that holds the line copies itself around the cut-off piece (message 64): the level gets a second
// object of the same class.
TEST(TPolyLineDivider, TheMapObjectCopiesItselfAroundTheNewPiece)
{
    DividerScene d;
    auto* object = kernel::NewElement<TGeometryElement>();
    auto* line = NewChain<TPolyLineElement>({d.P(10, 10), d.P(20, 11), d.P(30, 10), d.P(40, 11)});
    object->AddElement(line);
    object->SetName("Linie");
    d.scene.level->AddAndUpdateRect(object);
    d.divider->Activate();
    d.Click(10, 10);
    ASSERT_EQ(d.divider->GetDivided(), line);
    d.Mouse(tm_MouseMove, 20, 12);
    d.Click(20, 12);
    ASSERT_EQ(d.scene.level->ElementsCount(), 2);
    auto* copy = dynamic_cast<TGeometryElement*>(d.scene.level->Get(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Linie");
    auto* piece = dynamic_cast<TPolyLineElement*>(copy->GetGeometry());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetCoordsCount(), 2);
    EXPECT_EQ(line->GetCoordsCount(), 3);
    const std::vector<int> codes = d.scene.mainTool->Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), tm_ModelChanged), codes.end());
}
