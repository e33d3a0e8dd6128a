/*
 * Exercises the deletion tools, the colour dialog tool and a small tool window with two edit
 * boxes. The tests of the class-wide killer work in a throwaway world: the fixture replaces the
 * global World, fills one layer and restores the old World when it is destroyed. A test sets the
 * class name and the path, scripts the answer to the confirmation, and only then calls DoIt.
 * Results are read from the layer's content, the texts the notifier recorded and the message codes
 * recorded by the window and the main tool. The pick-driven killer runs in an EditorScene instead,
 * where a probe selector stands for the user's click.
 */
#include "editing/ElementKillers.h"

#include "EditorScene.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "platform/Dialogs.h"
#include "space/TGeometry.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace editing_tests {

namespace {

// Starts at the global World, so it resolves only while a KillerWorld is installed, and the quoted
// name must stay equal to the one the constructor gives the layer.
constexpr const char* kPath = "World.ObjectModel:FindElementByName(\"VRSTVA\")";

/** A world of the test's own whose object model holds the layer "VRSTVA": two lines and a point. */
struct KillerWorld
{
    // The object model comes from the new World, so World is replaced before the layer is added.
    // The elements go in as line, point, line, the order that Classes() reports and the tests
    // compare against.
    KillerWorld()
    {
        Editing_Initialize();
        Zarvo_Initialize();
        World = kernel::NewElement<TWorld>();
        layer = kernel::NewElement<TRectEntity>();
        layer->SetName("VRSTVA");
        World->GetObjectModel()->AddElement(layer);
        layer->AddAndUpdateRect(NewChain<TPolyLineElement>({{0, 0}, {100, 50}}));
        auto* point = kernel::NewElement<TPointElement>();
        point->SetMinX(10);
        point->SetMinY(10);
        layer->AddAndUpdateRect(point);
        // This line reaches (600, 450), far from the point at (10, 10), so a layer extent that was
        // not recomputed after a deletion would be noticed.
        layer->AddAndUpdateRect(NewChain<TPolyLineElement>({{500, 400}, {600, 450}}));
        killer = kernel::NewElement<TAllElementKiller>();
        window->AddTool(killer);
        killer->SetConfirmText("Smazat vše?");
    }
    // Queued messages are pumped first, while the window and the elements they may refer to still
    // exist. World gets its old value back last, after the test's own world is freed; the
    // recording main tool and notifier are members and so outlive this body.
    ~KillerWorld()
    {
        mainTool.Pump();
        kernel::Free(window);
        kernel::Free(World);
        World = previous;
    }
    KillerWorld(const KillerWorld&) = delete;
    KillerWorld& operator=(const KillerWorld&) = delete;

    // Keeps the layer's order and its duplicates, so a comparison checks which elements remain and
    // also their sequence.
    std::vector<std::string> Classes() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < layer->ElementsCount(); ++i)
            names.push_back(layer->Get(i)->ClassName());
        return names;
    }
    bool Posted(TRecordingMainTool& tool, int code) const
    {
        for (int c : tool.Codes())
            if (c == code)
                return true;
        return false;
    }

    // Members are initialized before the constructor body runs, so this captures the outer World
    // before the body overwrites it.
    TWorld* previous = World;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    TRecordingWindow* window = kernel::NewElement<TRecordingWindow>();
    TRectEntity* layer = nullptr;
    TAllElementKiller* killer = nullptr;
};

/** Colour dialogs that answer a fixed colour (or cancel) and remember the colour they were opened with. */
class AnsweringDialogs : public platform::HeadlessDialogs
{
public:
    // The pointer is borrowed: the variable behind it must outlive the installed dialogs.
    explicit AnsweringDialogs(std::optional<std::int32_t> answer, std::int32_t* seen) : m_answer(answer), m_seen(seen)
    {
    }
    std::optional<std::int32_t> PickColor(std::int32_t initial) override
    {
        *m_seen = initial;
        return m_answer;
    }

private:
    std::optional<std::int32_t> m_answer;
    std::int32_t* m_seen;
};

} // namespace

// Two of the three elements are lines, hence the count of 2. With only the point left, the
// extent's maximum must fall from (600, 450) to (10, 10). The confirmation is the first text shown
// and the count is the last.
TEST(TAllElementKiller, DeletesTheClassAndShrinksARectangleLayer)
{
    KillerWorld world;
    world.killer->SetElementClassName("TPolyLineElement");
    world.killer->SetGlobalPath(kPath);
    world.notifier->ScriptAnswer(platform::Answer::Yes);
    world.killer->DoIt();
    world.mainTool.Pump();
    EXPECT_EQ(world.Classes(), std::vector<std::string>{"TPointElement"});
    const TDoubleRect extent = world.layer->GetRect()->GetDoubleRect();
    EXPECT_DOUBLE_EQ(extent.MaxX, 10);
    EXPECT_DOUBLE_EQ(extent.MaxY, 10);
    EXPECT_EQ(world.notifier->Texts().back(), "Bylo odstraněno celkem 2 elementů");
    EXPECT_EQ(world.notifier->GetShown().front().text, "Smazat vše?");
    EXPECT_TRUE(world.Posted(*world.window, 36));
    EXPECT_TRUE(world.Posted(*world.mainTool, 29));
}

// Matching follows inheritance: TGeometry takes both lines and the point, TPolyElement only the
// two lines. An unknown name still leads to a report, with a count of 0. Each case needs a fresh
// world because the previous run has changed the layer.
TEST(TAllElementKiller, ABaseClassTakesItsSubclassesAndAnUnknownOneNothing)
{
    struct Case
    {
        const char* className;
        std::vector<std::string> left;
        const char* report;
    };
    const Case cases[] = {
        {"TGeometry", {}, "Bylo odstraněno celkem 3 elementů"},
        {"TPolyElement", {"TPointElement"}, "Bylo odstraněno celkem 2 elementů"},
        {"TNoSuchElement",
         {"TPolyLineElement", "TPointElement", "TPolyLineElement"},
         "Bylo odstraněno celkem 0 elementů"},
    };
    for (const Case& c : cases)
    {
        KillerWorld world;
        world.killer->SetElementClassName(c.className);
        world.killer->SetGlobalPath(kPath);
        world.notifier->ScriptAnswer(platform::Answer::Yes);
        world.killer->DoIt();
        world.mainTool.Pump();
        EXPECT_EQ(world.Classes(), c.left) << c.className;
        EXPECT_EQ(world.notifier->Texts().back(), c.report) << c.className;
    }
    // An unknown name is rejected when it is set, without any DoIt: the property reads back empty
    // and the main tool's protocol gets one line naming the class.
    KillerWorld world;
    world.killer->SetElementClassName("TNoSuchElement");
    world.mainTool.Pump();
    EXPECT_EQ(world.killer->GetElementClassName(), "");
    EXPECT_EQ(world.mainTool->Protocol(), std::vector<std::string>{"ElementKiller - unknown class: TNoSuchElement"});
}

// Both ways of stopping leave all three elements, but they differ in what is shown: a declined
// question shows just the question, an unresolved path just the message about the path.
TEST(TAllElementKiller, ADeclinedQuestionOrAMissingPathDeletesNothing)
{
    {
        KillerWorld world;
        world.killer->SetElementClassName("TPolyLineElement");
        world.killer->SetGlobalPath(kPath);
        world.notifier->ScriptAnswer(platform::Answer::No);
        world.killer->DoIt();
        EXPECT_EQ(world.Classes().size(), 3u);
        EXPECT_EQ(world.notifier->GetShown().size(), 1u) << "no count after a declined question";
    }
    // The paths are an empty one, a lookup of a name no element bears, and a quoted text in place
    // of an object expression. No answer is scripted, so the zero count of unscripted questions
    // proves that the path is checked before the user is asked.
    for (const char* path : {"", "World.ObjectModel:FindElementByName(\"NIC\")", "'VRSTVA'"})
    {
        KillerWorld world;
        world.killer->SetElementClassName("TPolyLineElement");
        world.killer->SetGlobalPath(path);
        world.killer->DoIt();
        EXPECT_EQ(world.Classes().size(), 3u) << path;
        EXPECT_EQ(world.notifier->Texts(), std::vector<std::string>{std::string("Nemohu nalézt cestu: ") + path});
        EXPECT_EQ(world.notifier->UnscriptedQuestions(), 0);
    }
}

TEST(TSelectElementKiller, APickedElementLeavesItsLevelForGood)
{
    EditorScene scene;
    TPolyLineElement* line = scene.AddLine({{0, 0}, {100, 100}});
    kernel::Ref<TPolyLineElement> watch(line);
    auto* killer = kernel::NewElement<TSelectElementKiller>();
    scene.window->AddTool(killer);
    killer->SetDevice(scene.device);
    auto* selector = kernel::NewElement<TProbeSelector>();
    killer->SetSelectTool(selector);
    killer->Activate();
    // Pick only posts the message to the selector's owners; the killer acts on it during the
    // following Pump.
    selector->Pick(line);
    scene.Pump();
    EXPECT_EQ(scene.level->IndexOf(line), -1);
    // The window redraws the place the line left, and the project learns of the change.
    EXPECT_EQ(scene.window->redrawn, std::vector<const TElement*>{line});
    const std::vector<int> codes = scene.mainTool->Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), tm_ModelChanged), codes.end());
    EXPECT_TRUE(killer->CanSwitch()) << "the window may choose another tool";
    // Another round of deactivation and activation must not bring the element back. It was the
    // only one in the level, so the count stays 0.
    killer->Deactivate();
    killer->Activate();
    scene.Pump();
    EXPECT_EQ(scene.level->ElementsCount(), 0);
}

TEST(TMevra_ColorDialog, TakesTheChosenColourOrKeepsItsOwn)
{
    Editing_Initialize();
    struct Case
    {
        std::optional<std::int32_t> answer;
        bool result;
        std::int32_t color;
    };
    // The second case is a cancelled dialog: the result turns false and the colour stays
    // 0x000000FF, the 255 set through the property.
    for (const Case& c : {Case{0x00123456, true, 0x00123456}, Case{std::nullopt, false, 0x000000FF}})
    {
        // -1 differs from the expected 255, so the later check fails if the dialog was never
        // opened.
        std::int32_t seen = -1;
        auto previous = platform::InstallDialogs(std::make_unique<AnsweringDialogs>(c.answer, &seen));
        auto dialog = kernel::MakeElement<TMevra_ColorDialog>();
        // Starting from true makes the cancelled case meaningful: DoIt has to reset the result
        // itself.
        dialog->SetResult(true);
        ASSERT_TRUE(SetPropStringByName(dialog.get(), "Color", "255"));
        dialog->DoIt();
        // The previous dialogs go back before the checks, while the local variable the answering
        // dialogs write to is still in scope.
        platform::InstallDialogs(std::move(previous));
        EXPECT_EQ(seen, 255);
        EXPECT_EQ(dialog->GetResult(), c.result);
        EXPECT_EQ(dialog->GetColor(), c.color);
    }
}

TEST(TTestControlTool, BuildsTheToolWindowWithTwoEditBoxes)
{
    // Widgets need a running application object, so it is declared first and destroyed after the
    // tool that owns the controls.
    testsupport::ScopedQtApplication app;
    Editing_Initialize();
    EXPECT_NE(GetMevraClass("TTestControlTool"), nullptr);
    auto made = kernel::MakeElement<TTestControlTool>();
    TTestControlTool* tool = made.get();
    QWidget* window = tool->GetControl();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName().toStdString(), "TB");
    EXPECT_EQ(window->size(), QSize(245, 22));
    auto* ex = window->findChild<QLineEdit*>(QStringLiteral("Ex"));
    auto* ey = window->findChild<QLineEdit*>(QStringLiteral("Ey"));
    ASSERT_TRUE(ex && ey);
    EXPECT_EQ(ex->geometry().left(), 20);
    EXPECT_EQ(ey->geometry().left(), 140);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Ly"))->text().toStdString(), " Y: ");
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Lx"))->text().toStdString(), " X: ");
    // The write has no visible effect: the property still reads as empty.
    SetPropStringByName(tool, "Text", "cokoli");
    EXPECT_EQ(GetPropStringByName(tool, "Text"), "");
}

} // namespace editing_tests
