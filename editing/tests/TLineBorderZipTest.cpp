/*
 * Drives the zip tool with simulated mouse input over a small scene of two line levels and checks
 * which vertices border A takes over from border B. A test builds a ZipScene, activates the tool
 * and sends picks in pairs, a point on one border and then its partner on the other. The step
 * counter starts at 1, rises with an accepted pick and stands at 5 after the fourth; one more
 * click then carries out the edit and brings it back to 1. Results are read from the lines'
 * vertices, the hit kind under the mouse, the model's change count and the recorded messages.
 */
#include "editing/TLineBorderZip.h"

#include "EditorScene.h"

#include "editing/ViewMapping.h"
#include "platform/Exception.h"
#include "space/TQTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace editing_tests {

namespace {

constexpr std::uint8_t kRight = 1;

/// A line whose owners cannot be listed while `raise` is set: asking for the far end of its branch raises.
class TRaisingOwnersLine : public TPolyLineElement
{
public:
    QUORDA_ELEMENT_CLASS(TRaisingOwnersLine)

    TEntity* GetOwnerEntity(int index) const override
    {
        // The flag is read at each call, so a test can switch the failure on and off halfway
        // through a session. The counter goes up before the throw, which lets a test prove the
        // query was made even when the tool swallows the exception.
        if (raise)
        {
            ++raised;
            throw platform::Exception("vlastníky linie nelze projít");
        }
        return TPolyLineElement::GetOwnerEntity(index);
    }

    bool raise = false;
    // Mutable because the counting happens in a const override.
    mutable int raised = 0;
};

/**
 * The zip between the scene's level (border A) and a second level (border B), positions in pixels. Border A: `a`
 * from (10, 20) over (20, 22) and (30, 18) to (40, 20), with `head` ending at its first node and `tail` starting
 * at its last. Border B: `b` from (10, 25) over (15, 27), (25, 26), (35, 27) to (40, 25), or the other way round.
 */
class ZipScene
{
public:
    /// With `raisingA`, `a` is a TRaisingOwnersLine.
    explicit ZipScene(bool bReversed = false, bool raisingA = false)
    {
        second = kernel::NewElement<TPolyLineCollection>();
        scene.model->AddElement(second);
        head = scene.AddLine({P(5, 10), P(10, 20)});
        const Points aPoints{P(10, 20), P(20, 22), P(30, 18), P(40, 20)};
        if (raisingA)
        {
            // AddLine takes only points, so a line of another class is built here and put on the
            // level by hand.
            a = NewChain<TRaisingOwnersLine>(aPoints);
            scene.level->AddAndUpdateRect(a);
        }
        else
            a = scene.AddLine(aPoints);
        tail = scene.AddLine({P(40, 20), P(50, 30)});
        Points border{P(10, 25), P(15, 27), P(25, 26), P(35, 27), P(40, 25)};
        if (bReversed)
            std::reverse(border.begin(), border.end());
        b = NewChain<TPolyLineElement>(border);
        second->AddAndUpdateRect(b);
        zip = kernel::NewElement<TLineBorderZip>();
        scene.window->AddTool(zip);
        zip->SetDevice(scene.device);
        // The tool is given its levels as the decimal text of their handles, so both levels must
        // exist before this point.
        zip->SetLevelName(std::to_string(kernel::HandleOf(scene.level)));
        zip->SetLevel1Name(std::to_string(kernel::HandleOf(second)));
        // The closest vertices of A and B, such as (10, 20) and (10, 25), lie 5 pixels apart. With
        // a tolerance of 1 a pick can mean only one of them; a tolerance of 5 or more could make
        // the picks ambiguous.
        zip->SetPixelTolerance(1);
    }

    // The destructor body runs before the members are destroyed, so the scene is still whole while
    // it is pumped.
    ~ZipScene() { scene.Pump(); }

    std::pair<double, double> P(int px, int py) const { return scene.P(px, py); }
    void Mouse(int code, int x, int y, std::uint8_t button = 0) { scene.MouseTo(*zip, code, x, y, button); }
    void Click(int x, int y, std::uint8_t button = 0) { scene.ClickTo(*zip, x, y, button); }
    /// Four picks and the confirming click.
    void Run(const std::vector<std::pair<int, int>>& picks)
    {
        for (auto [x, y] : picks)
            Click(x, y);
        // The point (1, 1) lies far from the lines of the scene, so this click confirms and cannot
        // be taken for a fifth pick.
        Click(1, 1);
    }
    static Points Vertices(const TPolyElement& line) { return VerticesOf(line); }
    int ModelChanges() { return scene.ModelChanges(); }
    // Listed from left to right, the direction of `a`, whichever way `b` itself was built.
    Points BorderB() const { return {P(10, 25), P(15, 27), P(25, 26), P(35, 27), P(40, 25)}; }

    EditorScene scene;
    TPolyLineCollection* second = nullptr;
    TPolyLineElement* head = nullptr;
    TPolyLineElement* a = nullptr;
    TPolyLineElement* tail = nullptr;
    TPolyLineElement* b = nullptr;
    TLineBorderZip* zip = nullptr;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRaisingOwnersLine, TPolyLineElement);

TEST(TLineBorderZip, TheEndNodesOfALineTakeBordersBStretchWhateverThePickOrderOrBsDirection)
{
    struct Row
    {
        const char* name;
        bool bReversed;
        std::vector<std::pair<int, int>> picks;
    };
    // In each row picks 1 and 2 form one pair and picks 3 and 4 the other. In the last row `b`
    // starts at (40, 25), so its stretch has to be read backwards to run from (10, 25) to (40, 25)
    // along A.
    const std::vector<Row> rows = {
        {"line_order", false, {{10, 20}, {10, 25}, {40, 20}, {40, 25}}},
        {"reverse_order", false, {{40, 20}, {40, 25}, {10, 20}, {10, 25}}},
        {"b_against_a", true, {{10, 20}, {10, 25}, {40, 20}, {40, 25}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ZipScene s(row.bReversed);
        // Taken from `b` itself because the reversed row stores the vertices in the opposite order
        // to BorderB().
        const Points before = ZipScene::Vertices(*s.b);
        s.zip->Activate();
        ASSERT_NE(s.zip->GetNodeTree(), nullptr);
        ASSERT_NE(s.zip->GetNode1Tree(), nullptr);
        for (std::size_t i = 0; i < row.picks.size(); ++i)
        {
            s.Click(row.picks[i].first, row.picks[i].second);
            EXPECT_EQ(s.zip->GetStep(), static_cast<int>(i) + 2);
        }
        s.Click(1, 1);
        EXPECT_EQ(s.zip->GetStep(), 1);
        EXPECT_EQ(ZipScene::Vertices(*s.a), s.BorderB()) << "A follows B vertex for vertex";
        EXPECT_EQ(ZipScene::Vertices(*s.b), before) << "B never changes";
        EXPECT_EQ(ZipScene::Vertices(*s.head).back(), s.P(10, 25)) << "the other lines follow the moved nodes";
        EXPECT_EQ(ZipScene::Vertices(*s.tail).front(), s.P(40, 25));
        // The edit moves vertices of `a`, `head` and `tail`, yet it must count as a single model
        // change.
        EXPECT_EQ(s.ModelChanges(), 1);
        EXPECT_TRUE(s.scene.notifier->GetShown().empty());
    }
}

TEST(TLineBorderZip, InnerVertexPicksReplaceOnlyTheStretchBetweenThem)
{
    ZipScene s;
    s.zip->Activate();
    // A is picked at (20, 22) and (30, 18), B at (15, 27) and (35, 27). Those two vertices of A
    // give way to the three of B from (15, 27) to (35, 27), so A grows from four vertices to five
    // while its end nodes stay.
    s.Run({{20, 22}, {15, 27}, {30, 18}, {35, 27}});
    EXPECT_EQ(ZipScene::Vertices(*s.a), (Points{s.P(10, 20), s.P(15, 27), s.P(25, 26), s.P(35, 27), s.P(40, 20)}));
    EXPECT_EQ(ZipScene::Vertices(*s.head).back(), s.P(10, 20)) << "no node moved";
}

TEST(TLineBorderZip, PicksFollowTheStretchRuleAndARightClickRestarts)
{
    ZipScene s;
    s.zip->Activate();
    s.Click(25, 5);
    EXPECT_EQ(s.zip->GetStep(), 1) << "a click on empty space does nothing";
    s.Click(10, 20);
    s.Click(10, 25);
    ASSERT_EQ(s.zip->GetStep(), 3);
    s.Mouse(tm_MouseMove, 50, 30);
    EXPECT_EQ(s.zip->GetHitKind(), TLineBorderZip::hk_None) << "the end of tail is not joined to A1";
    // A refused pick leaves the two earlier ones standing: the step stays at 3 and does not fall
    // back to 1.
    s.Click(50, 30);
    EXPECT_EQ(s.zip->GetStep(), 3);
    s.Click(30, 18);
    EXPECT_EQ(s.zip->GetStep(), 4) << "an inner vertex of the line from A1";
    // Same position as the pick just accepted, so only the button makes the difference between
    // picking and restarting.
    s.Click(30, 18, kRight);
    EXPECT_EQ(s.zip->GetStep(), 1);
    EXPECT_EQ(s.zip->GetLineA(), nullptr);

    // The first pick decides border A; with OnlyLevel it is always the first level.
    s.Mouse(tm_MouseMove, 10, 25);
    EXPECT_EQ(s.zip->GetHitKind(), TLineBorderZip::hk_Node);
    // The mouse then moves to the same B node as before, so the change from a node hit to none
    // comes from this setting alone.
    s.zip->SetOnlyLevel(true);
    s.Mouse(tm_MouseMove, 10, 25);
    EXPECT_EQ(s.zip->GetHitKind(), TLineBorderZip::hk_None);
    s.Mouse(tm_MouseMove, 10, 20);
    EXPECT_EQ(s.zip->GetHitKind(), TLineBorderZip::hk_Node);
}

TEST(TLineBorderZip, TwoPicksOnOneVertexAreRefusedAndChangeNothing)
{
    ZipScene s;
    // A closed line of border A: both its ends lie at the node (20, 5).
    TPolyLineElement* ring = s.scene.AddLine({s.P(20, 5), s.P(30, 5), s.P(30, 12), s.P(20, 5)});
    const Points before = ZipScene::Vertices(*ring);
    s.zip->Activate();
    // The two picks on B differ, which leaves the repeated pick at (20, 5) as the only ground for
    // refusal: there is no stretch of A between a vertex and itself.
    s.Run({{20, 5}, {10, 25}, {20, 5}, {40, 25}});
    EXPECT_EQ(s.scene.notifier->Texts(), (std::vector<std::string>{"Select Error: Point"}));
    EXPECT_EQ(s.zip->GetStep(), 1);
    EXPECT_EQ(ZipScene::Vertices(*ring), before);
    EXPECT_EQ(s.ModelChanges(), 0);
}

TEST(TLineBorderZip, ALineWhoseFarEndCannotBeFoundIsNotOfferedWhileHovering)
{
    ZipScene s(false, true);
    auto* a = static_cast<TRaisingOwnersLine*>(s.a);
    s.zip->Activate();
    // The first pair is picked while the line still answers, so that the failure first appears
    // during the search for the third pick.
    s.Click(10, 20);
    s.Click(10, 25);
    ASSERT_EQ(s.zip->GetStep(), 3);

    // The far node of A1's line: the query of the line's far end raises at every move.
    a->raise = true;
    for (int move = 0; move < 3; ++move)
    {
        s.Mouse(tm_MouseMove, 40, 20);
        EXPECT_EQ(s.zip->GetHitKind(), TLineBorderZip::hk_None);
    }
    s.Click(40, 20);
    a->raise = false;
    // A lower bound, because the click made while the flag was set may ask as well as the three
    // moves.
    EXPECT_GE(a->raised, 3) << "every move asked";
    EXPECT_EQ(s.zip->GetStep(), 3) << "a line not offered is not picked";
    EXPECT_TRUE(s.scene.notifier->GetShown().empty()) << "hovering shows no box";

    s.Mouse(tm_MouseMove, 40, 20);
    EXPECT_EQ(s.zip->GetHitKind(), TLineBorderZip::hk_Node) << "offered again once it can be walked";
    s.Click(40, 20);
    EXPECT_EQ(s.zip->GetStep(), 4);
    EXPECT_EQ(s.zip->GetLineA(), s.a);
}

} // namespace editing_tests
