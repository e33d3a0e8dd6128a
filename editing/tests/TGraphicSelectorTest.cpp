/*
 * Feeds hand-made mouse messages to the graphic selectors and checks the traces they leave: the
 * elements in the selection level, the Output, the cursor index and the messages recorded by the
 * main tool and the owning window. SelectorScene builds the whole setting for one selector class;
 * its Mouse hands a message straight to the selector and then pumps the main tool, and Click and
 * Band string such messages together. The no-frame selectors get their level names first and are
 * then activated, while the frame selectors get a stub that supplies the frame and are clicked
 * without activation.
 */
#include "editing/TGraphicSelector.h"
#include "editing/LevelExpression.h"
#include "graphics/TRectangle.h"

#include "EditorScene.h"

#include "device/TMevraShiftEvent.h"
#include "kernel/ElementHandle.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace editing_tests;

namespace {

constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kCtrl = 4;

/// A frame selector that finds one frame everywhere (or none).
class TFixedFrameSelector : public TFrameSelector
{
public:
    QUORDA_ELEMENT_CLASS(TFixedFrameSelector)

    void DoIt() override { SetOutput(frame); }

    // DoIt copies this to the Output on each run, so a test can change the answer between two
    // clicks; null stands for no frame found.
    TElement* frame = nullptr;
};

QUORDA_DEFINE_ELEMENT_CLASS(TFixedFrameSelector, TFrameSelector);

// Gives the decimal handle text by which the scene names its levels, since they have no name of
// their own at first.
std::string Handle(TElement* element)
{
    return std::to_string(kernel::HandleOf(element));
}

/// A selector in the 60 × 40 pixel window of 10 m a pixel (pixel (px, py) is the model point (10 px, 400 − 10 py)),
/// over a level of three lines, with a selection level.
///   line A: (100, 100)-(200, 100), pixels (10..20, 30)
///   line B: (300, 300)-(400, 300), pixels (30..40, 10)
///   line C: (450, 100)-(550, 150), pixels (45..55, 30..25)
template <class Selector> struct SelectorScene
{
    SelectorScene()
    {
        Editing_Initialize();
        device = kernel::NewElement<TImageCanvasDevice>();
        model->AddElement(device);
        device->SetBitmap(&bitmap);
        // The 600 by 400 view on the 60 by 40 bitmap gives the ten units a pixel that the tests
        // count on: pixel (15, 30) is x = 150, y = 400 - 300 = 100, the middle of line A.
        device->GetProjection()->SetModelView(TDoubleRect{0, 0, 600, 400});
        level = kernel::NewElement<TRectEntity>();
        model->AddElement(level);
        selection = kernel::NewElement<TRectEntity>();
        model->AddElement(selection);
        a = Add({{100, 100}, {200, 100}});
        b = Add({{300, 300}, {400, 300}});
        c = Add({{450, 100}, {550, 150}});
        window = kernel::NewElement<TRecordingWindow>();
        selector = kernel::NewElement<Selector>();
        window->AddTool(selector);
        selector->SetDevice(device);
        selector->SetLevelName(Handle(level));
        selector->SetSelectLevelName(Handle(selection));
        selector->SetMultiSelect(true);
    }
    // Messages still queued are delivered first, while the window and the selector exist. The
    // device is then taken off the bitmap and the model reset by hand: bitmap is declared after
    // model, so by member order it would be destroyed while the device still pointed to it.
    ~SelectorScene()
    {
        mainTool.Pump();
        kernel::Free(window);
        device->SetBitmap(nullptr);
        model.reset();
    }

    TPolyLineElement* Add(const Points& points)
    {
        auto* line = NewChain<TPolyLineElement>(points);
        level->AddAndUpdateRect(line);
        return line;
    }

    // The message is made and freed here, around a direct call of HandleMessage, so the window's
    // own routing is not exercised. The pump follows so that whatever the selector posted has
    // arrived before a test reads the records.
    bool Mouse(int code, std::int32_t x, std::int32_t y, std::uint8_t shift = 0, std::uint8_t button = 0)
    {
        TMevraMessage* msg = kernel::NewElement<TMevraMouseEvent>(code, window, selector, shift, button, x, y, 1);
        bool handled = false;
        selector->HandleMessage(msg, handled);
        kernel::Free(msg);
        mainTool.Pump();
        return handled;
    }
    void Click(int x, int y, std::uint8_t shift = 0, std::uint8_t button = 0)
    {
        Mouse(tm_MouseMove, x, y, shift);
        Mouse(tm_MouseDown, x, y, shift, button);
        Mouse(tm_MouseUp, x, y, shift, button);
    }
    // The drag ends with EndDrag instead of a mouse up, and StartDrag carries 0, 0, so the first
    // corner has to come from the press. Band(28, 5, 58, 35) drags through the midpoint (43, 20)
    // to (58, 35).
    void Band(int x0, int y0, int x1, int y1, std::uint8_t shift = 0)
    {
        Mouse(tm_MouseDown, x0, y0, shift);
        Mouse(tm_StartDrag, 0, 0, shift);
        Mouse(tm_DragOver, (x0 + x1) / 2, (y0 + y1) / 2, shift);
        Mouse(tm_DragOver, x1, y1, shift);
        Mouse(tm_EndDrag, x1, y1, shift);
    }
    // Sorts by address, because the order inside the selection level is not under test; expected
    // lists of several elements go through Sorted to match.
    std::vector<TElement*> Selected() const
    {
        std::vector<TElement*> selected;
        for (int i = 0; i < selection->ElementsCount(); ++i)
            selected.push_back(selection->Get(i));
        std::sort(selected.begin(), selected.end());
        return selected;
    }
    static std::vector<TElement*> Sorted(std::vector<TElement*> elements)
    {
        std::sort(elements.begin(), elements.end());
        return elements;
    }
    int CountOf(int code)
    {
        // A local vector keeps begin and end on one and the same object. Counts run from the start
        // of the scene, so tests that act first take a baseline and compare the difference.
        const std::vector<int> codes = mainTool->Codes();
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }

    // These three come first so that they are destroyed last, after the model and the elements in
    // it.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TOwnerEntity> model = kernel::MakeElement<TOwnerEntity>();
    device::Bitmap bitmap{60, 40};
    TImageCanvasDevice* device = nullptr;
    TRectEntity* level = nullptr;
    TRectEntity* selection = nullptr;
    TPolyLineElement* a = nullptr;
    TPolyLineElement* b = nullptr;
    TPolyLineElement* c = nullptr;
    TRecordingWindow* window = nullptr;
    Selector* selector = nullptr;
};

using NoFrameScene = SelectorScene<TGraphicSelectorNoFrame>;

} // namespace

TEST(TGraphicSelectorNoFrame, AClickReplacesTheSelectionAndShiftClickTogglesAnElement)
{
    NoFrameScene scene;
    scene.selector->Activate();
    ASSERT_EQ(scene.selector->GetError(), 0);
    ASSERT_NE(scene.selector->GetLevelTree(), nullptr);
    EXPECT_EQ(scene.selector->GetLevelTree()->GetName(), "LEVEL QT");

    scene.Click(15, 30);
    EXPECT_EQ(scene.Selected(), std::vector<TElement*>{scene.a});
    EXPECT_EQ(scene.selector->GetOutput(), scene.a);
    EXPECT_EQ(scene.CountOf(tm_ModelChanged), 1);
    EXPECT_EQ(scene.level->ElementsCount(), 3) << "the level keeps its lines";

    // Pixel (35, 10) is (350, 300), the middle of line B.
    scene.Click(35, 10, kShift);
    EXPECT_EQ(scene.Selected(), scene.Sorted({scene.a, scene.b}));
    scene.Click(15, 30, kShift);
    EXPECT_EQ(scene.Selected(), std::vector<TElement*>{scene.b}) << "Shift-click on a selected element drops it";
    EXPECT_EQ(scene.level->ElementsCount(), 3);

    scene.Click(15, 30);
    EXPECT_EQ(scene.Selected(), std::vector<TElement*>{scene.a}) << "a plain click replaces the selection";

    // Nothing under the click: the selection goes, and no pick is reported to the owners.
    scene.Click(5, 5);
    EXPECT_TRUE(scene.Selected().empty());
    EXPECT_EQ(scene.selector->GetOutput(), nullptr);
    // The window's records are not cleared in between, so the zero also covers the earlier clicks
    // that did pick something.
    const std::vector<int> owners = scene.window->Codes();
    EXPECT_EQ(std::count(owners.begin(), owners.end(), tm_SelectionDone), 0);
}

TEST(TGraphicSelectorNoFrame, TheCursorTellsNothingUnselectedOrSelected)
{
    NoFrameScene scene;
    scene.selector->Activate();
    scene.Mouse(tm_MouseMove, 5, 5);
    EXPECT_EQ(scene.selector->GetCursorIndex(), 0);
    scene.Mouse(tm_MouseMove, 15, 30);
    EXPECT_EQ(scene.selector->GetCursorIndex(), 1);
    scene.Click(15, 30);
    // One pixel along, at (160, 100), still on line A but off the point that was clicked.
    scene.Mouse(tm_MouseMove, 16, 30);
    EXPECT_EQ(scene.selector->GetCursorIndex(), 2);
}

// The rubber band's three modes on a selection of A and B; the band covers B and C.
TEST(TGraphicSelectorNoFrame, TheRubberBandAddsTogglesOrRemovesWhatItMeets)
{
    const struct
    {
        const char* name;
        std::uint8_t shift;
        // Letters stand for the lines, since each case builds its own scene and the pointers exist
        // only then.
        std::vector<char> expected; // of "abc"
    } cases[] = {
        {"plain adds", 0, {'a', 'b', 'c'}},
        {"Shift toggles", kShift, {'a', 'c'}},
        {"Ctrl removes only what was selected", kCtrl, {'a'}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NoFrameScene scene;
        scene.selector->Activate();
        scene.Click(15, 30);
        scene.Click(35, 10, kShift);
        const int changes = scene.CountOf(tm_ModelChanged);
        // The band spans x 280 to 580 and y 50 to 350, so it holds B and C, while A ends at x =
        // 200. From the selection of A and B, a toggle drops B and adds C; Ctrl drops B and leaves
        // the unselected C alone.
        scene.Band(28, 5, 58, 35, c.shift);
        EXPECT_FALSE(scene.selector->GetBandShown());
        std::vector<TElement*> expected;
        for (char name : c.expected)
            expected.push_back(name == 'a' ? scene.a : name == 'b' ? scene.b : scene.c);
        EXPECT_EQ(scene.Selected(), scene.Sorted(expected));
        // One notice for the whole band, even where it changes two lines.
        EXPECT_EQ(scene.CountOf(tm_ModelChanged), changes + 1);
        EXPECT_EQ(scene.level->ElementsCount(), 3) << "removing from the selection never frees a line";
    }
}

// An empty band leaves the selection and sends no notice, unlike a plain click on empty ground,
// which clears the selection.
TEST(TGraphicSelectorNoFrame, ABandThatMeetsNothingChangesNothing)
{
    NoFrameScene scene;
    scene.selector->Activate();
    scene.Click(15, 30);
    const int changes = scene.CountOf(tm_ModelChanged);
    // Over line C's extent corner but not the line: its box meets the band, its geometry does not.
    scene.Band(53, 34, 58, 31);
    EXPECT_EQ(scene.Selected(), std::vector<TElement*>{scene.a});
    EXPECT_EQ(scene.CountOf(tm_ModelChanged), changes);
}

TEST(TGraphicSelectorNoFrame, AnUnresolvedLevelIsError1AndTheSelectionScriptRunsOnChange)
{
    NoFrameScene scene;
    scene.selector->SetLevelName("no such level");
    scene.selector->Activate();
    EXPECT_EQ(scene.selector->GetError(), 1);
    scene.Click(15, 30);
    EXPECT_TRUE(scene.Selected().empty());

    NoFrameScene withScript;
    withScript.selector->SetOnSelectScript("Vyber.zarvo");
    withScript.selector->SetDialogScript("Dialog.zarvo");
    withScript.selector->Activate();
    withScript.mainTool.Pump(); // activation starts the script too
    const int scripts = withScript.CountOf(tm_RunScript);
    withScript.Click(15, 30);
    EXPECT_EQ(withScript.CountOf(tm_RunScript), scripts + 1);
    withScript.Click(15, 30, 0, 1); // the right button: the dialog script
    EXPECT_EQ(withScript.CountOf(tm_RunScript), scripts + 2);
    EXPECT_EQ(withScript.mainTool->Records().back().text, "Dialog.zarvo");
}

// A level named by a bare handle is found without running the script, and answers what the script run answers.
TEST(TGraphicSelectorNoFrame, ALevelNamedByItsHandleResolvesAsTheScriptRunDoes)
{
    NoFrameScene scene;
    TRectEntity* freed = kernel::NewElement<TRectEntity>();
    // The text has to be taken while the element lives; afterwards there is nothing to ask for its
    // handle.
    const std::string freedHandle = Handle(freed);
    kernel::Free(freed);
    auto notAnEntity = kernel::MakeElement<TRectangle>();
    const struct
    {
        std::string handle;
        TEntity* expected;
    } cases[] = {
        {Handle(scene.selection), scene.selection}, // a live entity
        {freedHandle, nullptr},                    // a freed one
        {Handle(notAnEntity.get()), nullptr},      // a live element that is no entity
        {"0" + Handle(scene.level), scene.level},  // a leading zero reads as the same number
        {"-" + Handle(scene.level), nullptr},      // no handle is negative
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.handle);
        EXPECT_EQ(editing::EvaluateLevel(test.handle), test.expected);
        // Parentheses make the text more than a bare number, so the look-up goes through the
        // script, and both routes must agree in every row.
        EXPECT_EQ(editing::EvaluateLevel("(" + test.handle + ")"), test.expected) << "the script's own answer";
    }
}

// Without a selection level the selection is the Output alone.
TEST(TGraphicSelectorNoFrame, WithoutASelectionLevelTheOutputIsTheSelection)
{
    NoFrameScene scene;
    scene.selector->SetSelectLevelName("");
    scene.selector->SetInterpretAlways(true);
    scene.selector->Activate();
    scene.Click(15, 30);
    EXPECT_EQ(scene.selector->GetOutput(), scene.a);
    scene.Mouse(tm_MouseMove, 15, 30);
    EXPECT_EQ(scene.selector->GetCursorIndex(), 2);
    scene.Click(35, 10);
    EXPECT_EQ(scene.selector->GetOutput(), scene.b);
    scene.selector->Deactivate();
    EXPECT_EQ(scene.selector->GetOutput(), nullptr);
    // The -1 after deactivation differs from 0, which means an active selector with nothing under
    // the cursor.
    EXPECT_EQ(scene.selector->GetCursorIndex(), -1);
}

TEST(TPolyLineSelectorNoFrame, PicksOnlyWithASelectionLevel)
{
    SelectorScene<TPolyLineSelectorNoFrame> scene;
    scene.selector->Activate();
    scene.Click(15, 30);
    EXPECT_EQ(scene.Selected(), std::vector<TElement*>{scene.a});
    scene.Mouse(tm_MouseMove, 15, 30);
    EXPECT_EQ(scene.selector->GetCursorIndex(), 2);

    SelectorScene<TPolyLineSelectorNoFrame> without;
    // A name that does not resolve is error 1 here too, unlike the empty name, with which
    // TGraphicSelectorNoFrame works above.
    without.selector->SetSelectLevelName("no such level");
    without.selector->Activate();
    EXPECT_EQ(without.selector->GetError(), 1);
    without.Click(15, 30);
    EXPECT_EQ(without.selector->GetOutput(), nullptr);
}

// The frame selectors: the frame under the click is searched (or its child named LocalLevelName), the find goes to
// the owners as the pick (7).
TEST(TPolyLineSelector, PicksInTheFrameAndReportsThePickToItsOwners)
{
    SelectorScene<TPolyLineSelector> scene;
    scene.selector->SetSelectLevelName("");
    auto* frames = kernel::NewElement<TFixedFrameSelector>();
    scene.model->AddElement(frames);
    scene.selector->SetFrameSelector(frames);
    auto* frame = kernel::NewElement<TRectEntity>(); // frames are map objects
    scene.model->AddElement(frame);
    // The scene's level goes under the frame, so it can be reached both by searching the frame and
    // by name as its child.
    frame->AddElement(scene.level);
    frames->frame = frame;
    scene.Click(15, 30);
    EXPECT_EQ(scene.selector->GetOutput(), scene.a);
    ASSERT_FALSE(scene.window->Records().empty());
    const std::vector<int> owners = scene.window->Codes();
    EXPECT_EQ(std::count(owners.begin(), owners.end(), tm_SelectionDone), 1);

    // A local level the frame lacks: nothing is picked.
    scene.selector->SetLocalLevelName("LINIE");
    scene.Click(35, 10);
    // A failed pick leaves the last Output, A, in place, while the no-frame selector sets it to
    // null on an empty click. The checks below rely on this: an unchanged Output is the sign that
    // nothing was picked.
    EXPECT_EQ(scene.selector->GetOutput(), scene.a);
    scene.level->SetName("LINIE");
    scene.Click(35, 10);
    EXPECT_EQ(scene.selector->GetOutput(), scene.b);

    // No frame under the click, no frame selector: nothing.
    frames->frame = nullptr;
    scene.Click(15, 30);
    EXPECT_EQ(scene.selector->GetOutput(), scene.b);
    scene.selector->SetFrameSelector(nullptr);
    scene.Click(15, 30);
    EXPECT_EQ(scene.selector->GetOutput(), scene.b);
}

TEST(TAreaSelector, PicksTheAreaThatHoldsTheClick)
{
    SelectorScene<TAreaSelector> scene;
    scene.selector->SetSelectLevelName("");
    // The ring is closed by repeating its first point. The click at pixel (15, 10) is (150, 300),
    // five pixels from the nearest edge at y = 350, so it is the inside of the area that is hit.
    auto* area = NewChain<TAreaElement>({{50, 200}, {250, 200}, {250, 350}, {50, 350}, {50, 200}});
    scene.level->AddAndUpdateRect(area);
    auto* frames = kernel::NewElement<TFixedFrameSelector>();
    scene.model->AddElement(frames);
    frames->frame = scene.level;
    scene.selector->SetFrameSelector(frames);
    scene.Click(15, 10);
    EXPECT_EQ(scene.selector->GetOutput(), area);
}

TEST(TPointSelector, PicksThePointWithinThePixelTolerance)
{
    SelectorScene<TPointSelector> scene;
    scene.selector->SetSelectLevelName("");
    auto* point = kernel::NewElement<TPointElement>();
    // Places the point at (300, 200), pixel (30, 20), ten pixels from the nearest line, so no line
    // lies close to the click.
    point->SetMinX(300);
    point->SetMinY(200);
    scene.level->AddAndUpdateRect(point);
    auto* frames = kernel::NewElement<TFixedFrameSelector>();
    scene.model->AddElement(frames);
    frames->frame = scene.level;
    scene.selector->SetFrameSelector(frames);
    scene.Click(32, 20); // 20 m off: two pixels, within the four of the tolerance
    EXPECT_EQ(scene.selector->GetOutput(), point);
}
