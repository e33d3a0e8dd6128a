/*
 * Drives two editors of connector marks on one scene with a DET level of lines and an SLU level of
 * marks. TSluckovani turns a DET line into a mark by moving the same object to SLU and giving it a
 * symbol, and back again; TPulslucky places and deletes pairs of point marks. A test adds its
 * elements, activates the editor, moves the mouse to see which cursor is offered and clicks to
 * act. Answers for dialogs and questions are prepared beforehand, because a click runs the whole
 * dialog before it returns. Levels, geometry, texts and model changes are read afterwards.
 */
#include "editing/TPulslucky.h"
#include "editing/TSluckovani.h"
#include "editing/TSluckovaniDialog.h"

#include "EditorScene.h"

#include "device/TTileDevice.h"
#include "dunel/TDunelElement.h"
#include "editing/ConnectorMarkSupport.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TDunelSymbols.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace editing_tests;

namespace {

constexpr double kPi = std::numbers::pi;
// Has to agree with the number that heads the symbol in the Fonty.txt files written by the tests.
constexpr std::int32_t kMarkSymbol = 1000;

/// The editor's dialog as the editor sees it: answers the queued results in turn (then Storno) and records the
/// mark's symbol and reference point it was shown.
class TScriptedMarkDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TScriptedMarkDialog)

    void DoIt() override
    {
        auto* mark = dynamic_cast<TDunelElement*>(GetInput());
        // An input that is no TDunelElement is noted as −1, which cannot be mistaken for the 0 of
        // an element without a symbol.
        shownSymbols.push_back(mark ? mark->GetSymbol() : -1);
        // Called before a result is set, while the editor still shows its feedback.
        if (during)
            during();
        // As the editor takes them, 1 accepts, 2 is Storno, 3 starts turning and 4 starts moving
        // the mark. With {3, 4, 1} the dialog answers three openings in that order, and a fourth
        // would get 2.
        SetResult(results.empty() ? 2 : results.front());
        if (!results.empty())
            results.erase(results.begin());
    }

    std::vector<std::int32_t> results;
    std::vector<std::int32_t> shownSymbols;
    std::function<void()> during;
};

QUORDA_DEFINE_ELEMENT_CLASS(TScriptedMarkDialog, TMevraDialog);

/// A check of a line's geometry that answers as told.
class TAnsweringCheck : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TAnsweringCheck)

    void DoIt() override
    {
        ++runs;
        SetResult(answer);
    }

    bool answer = true;
    int runs = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TAnsweringCheck, TBooleanTool);

TDunelLineElement* NewDunelLine(const Points& points, std::int32_t kind)
{
    // The new line is in no level yet; the caller adds it to one.
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetGeometry(NewChain<TPolyLineElement>(points));
    line->SetDruh(kind);
    return line;
}

// The role is kept in Presnost: 10 for the first point of a pair and 11 for the second. The tests
// use 0 for a point that is neither.
TDunelPointElement* NewHalfMark(double x, double y, std::int32_t role)
{
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(x);
    point->SetMinY(y);
    auto* mark = kernel::NewElement<TDunelPointElement>();
    mark->SetGeometry(point);
    mark->SetPresnost(role);
    return mark;
}

/**
 * The connector-mark editors over the editing tests' scene (10 m a pixel): a DET and an SLU level held by the
 * model, and a symbol folder whose Fonty.txt holds the mark symbol 1000 (a filled square).
 */
struct MarkScene
{
    MarkScene()
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before anything reads it.
        std::ofstream(std::filesystem::path(folder.Path()) / "Fonty.txt") << "1000\nFILL -1 -1 -1 1 1 1 1 -1\n";
        // This path is global and not the scene's own. The destructor sets it back, and copying is
        // ruled out so that a copy's destructor cannot reset it while the scene is still in use.
        symbol::SetPathOfLibraries(folder.Path());
        det = Level("DET");
        slu = Level("SLU");
    }
    ~MarkScene() { symbol::SetPathOfLibraries(""); }
    MarkScene(const MarkScene&) = delete;
    MarkScene& operator=(const MarkScene&) = delete;

    TRectEntity* Level(const char* name)
    {
        auto* level = kernel::NewElement<TRectEntity>();
        level->SetName(name);
        scene.model->AddElement(level);
        return level;
    }

    // Kind 5 is on the list that Sluckovani sets, so a line added without a kind passes the kind
    // check.
    TDunelLineElement* AddLine(TRectEntity* level, const Points& points, std::int32_t kind = 5)
    {
        TDunelLineElement* line = NewDunelLine(points, kind);
        level->AddAndUpdateRect(line);
        return line;
    }

    template <class Editor> Editor* Add(Editor* editor)
    {
        scene.window->AddTool(editor);
        editor->SetDevice(scene.device);
        // The levels are handed over as the text of their handles, so both must exist before an
        // editor is added.
        editor->SetDetLevel(std::to_string(kernel::HandleOf(det)));
        editor->SetSLULevel(std::to_string(kernel::HandleOf(slu)));
        editor->SetPixelTolerance(1);
        editor->SetSlucka(kMarkSymbol);
        return editor;
    }

    // Each check has a message of its own, so the text shown tells which of them refused the line.
    TSluckovani* Sluckovani(TMevraDialog* dialog)
    {
        auto* editor = Add(kernel::NewElement<TSluckovani>());
        editor->SetDruhyList("5,7");
        editor->SetErrorDruhMessage("Druh nelze");
        editor->SetErrorAreaBorderMessage("Hranice plochy");
        editor->SetErrorToolMessage("Kontrola selhala");
        if (dialog)
            editor->SetDialog(dialog);
        return editor;
    }

    void Move(TTool& tool, int px, int py) { scene.MouseTo(tool, tm_MouseMove, px, py); }
    void Click(TTool& tool, int px, int py, std::uint8_t button = 0) { scene.ClickTo(tool, px, py, button); }
    // Model x depends on the column alone and y on the row alone, so the other pixel coordinate
    // can be 0.
    double X(int px) const { return scene.P(px, 0).first; }
    double Y(int py) const { return scene.P(0, py).second; }
    std::vector<std::string> Shown() { return scene.notifier->Texts(); }

    // Members are built in this order and destroyed in reverse, so the Qt application is there
    // before the scene and outlives it. The folder exists by the time the constructor body writes
    // into it.
    testsupport::ScopedQtApplication application;
    EditorScene scene;
    testsupport::TempFolder folder;
    TRectEntity* det = nullptr;
    TRectEntity* slu = nullptr;
};

TGeometry* GeometryOf(TElement* element)
{
    // The cast gives null both for null and for an element of another class, so either ends in a
    // null geometry.
    auto* object = dynamic_cast<TGeometryElement*>(element);
    return object ? object->GetGeometry() : nullptr;
}

} // namespace

// --- TSluckovani ---

TEST(TSluckovani, ADetBorderBecomesAMarkAtTheNearestFootAndTurnsBackIntoADetLine)
{
    MarkScene marks;
    auto* dialog = kernel::NewElement<TScriptedMarkDialog>();
    // One answer is enough, since turning the mark back opens no dialog.
    dialog->results = {1};
    TSluckovani* editor = marks.Sluckovani(dialog);
    const double x = marks.X(20);
    const double y = marks.Y(20);
    // A bent line: the nearer foot lies on its second segment, 4 m above the cursor.
    TDunelLineElement* line = marks.AddLine(marks.det, {{x - 200, y + 30}, {x - 100, y + 4}, {x + 100, y + 4}});
    // Filled with values that differ from NedrziSe, so that the comparison further down shows a
    // real reset.
    line->SetDrziSe(TDrziSe{{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    editor->Activate();
    ASSERT_NE(editor->GetDetTree(), nullptr);
    ASSERT_NE(editor->GetSymbols(), nullptr);

    marks.Move(*editor, 20, 20);
    EXPECT_EQ(editor->GetCursorIndex(), 1); // DET_SLU
    marks.Click(*editor, 20, 20);

    // The object itself changes level, so the pointer stays good. IndexOf tells where it is: its
    // position when held, a negative number when not.
    ASSERT_EQ(marks.slu->IndexOf(line), 0);
    EXPECT_LT(marks.det->IndexOf(line), 0);
    EXPECT_EQ(line->GetSymbol(), kMarkSymbol);
    EXPECT_EQ(dialog->shownSymbols, std::vector<std::int32_t>{kMarkSymbol});
    TGeometry* geometry = line->GetGeometry();
    EXPECT_NEAR(geometry->GetRefX(), x, 1e-9);
    EXPECT_NEAR(geometry->GetRefY(), y + 4, 1e-9);
    // The second segment is horizontal, so a mark at a right angle to it points to π/2.
    EXPECT_NEAR(geometry->GetAngle(), kPi / 2, 1e-12);
    EXPECT_TRUE(line->GetDrziSe() == NedrziSe);
    // One accepted change gives one report; turning the mark back adds the second.
    EXPECT_EQ(marks.scene.ModelChanges(), 1);
    EXPECT_FALSE(editor->GetHighActivity());

    // The SLU tree knows the new mark at once: a click turns it back.
    marks.Move(*editor, 20, 20);
    EXPECT_EQ(editor->GetCursorIndex(), 2); // SLU_DET
    marks.Click(*editor, 20, 20);
    EXPECT_EQ(marks.det->IndexOf(line), 0);
    EXPECT_LT(marks.slu->IndexOf(line), 0);
    EXPECT_EQ(line->GetSymbol(), 0);
    EXPECT_EQ(marks.scene.ModelChanges(), 2);
    EXPECT_EQ(dialog->shownSymbols.size(), 1u); // no dialog for turning a mark back
    marks.Move(*editor, 20, 20);
    EXPECT_EQ(editor->GetCursorIndex(), 1);
}

// The checks run in the order kind, area border, tool, and the first failure ends them. The rows
// make one or more of them fail so that the message shown reveals which came first.
TEST(TSluckovani, ALineFailingAChecksShowsTheMessageOfTheFirstFailedCheckOnly)
{
    struct Case
    {
        const char* druhy;
        std::int32_t kind;
        bool areaBorder;
        bool toolAnswer;
        const char* shown; ///< empty: the line passes and the dialog runs
    };
    const Case cases[] = {
        {"", 5, false, true, "Druh nelze"},             // an empty list fails every line
        {"5,7", 9, true, false, "Druh nelze"},          // kind first, though the others fail too
        {"5,7", 7, true, false, "Hranice plochy"},      // area border before the tool
        {"5,7", 5, false, false, "Kontrola selhala"},   // the tool last
        {"5,x,7", 7, false, true, ""},                  // an item that is no number is skipped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.druhy) + " kind " + std::to_string(c.kind));
        MarkScene marks;
        auto* dialog = kernel::NewElement<TScriptedMarkDialog>();
        TSluckovani* editor = marks.Sluckovani(dialog);
        editor->SetDruhyList(c.druhy);
        editor->SetCheckAreaClassName("TAreaElement");
        auto* check = kernel::NewElement<TAnsweringCheck>();
        check->answer = c.toolAnswer;
        // The area class and the tool are set in each row, so the rows differ by their data and
        // not by which checks are in place.
        editor->SetCheckTool(check);
        const double y = marks.Y(20) + 4;
        TDunelLineElement* line = marks.AddLine(marks.det, {{marks.X(10), y}, {marks.X(30), y}}, c.kind);
        auto ring = kernel::MakeElement<TAreaElement>();
        // Makes the line's geometry a piece of an area of the class named above, which is what the
        // border check looks for.
        if (c.areaBorder)
            ring->AddElement(line->GetGeometry());
        editor->Activate();

        marks.Move(*editor, 20, 20);
        // An empty `shown` has the terminator as its first character, so the condition reads:
        // refused or not.
        EXPECT_EQ(editor->GetCursorIndex(), c.shown[0] ? 6 : 1); // SLUVAR or DET_SLU
        marks.Click(*editor, 20, 20);
        if (c.shown[0])
        {
            // The whole list is compared, so a further message from a later check would fail here
            // too.
            EXPECT_EQ(marks.Shown(), std::vector<std::string>{c.shown});
            EXPECT_TRUE(dialog->shownSymbols.empty());
        }
        else
        {
            EXPECT_TRUE(marks.Shown().empty());
            // No results are queued, so the dialog answers Storno and the passing row leaves the
            // line in DET as well.
            EXPECT_EQ(dialog->shownSymbols.size(), 1u);
        }
        // Storno (or a refusal) leaves the line a DET line without a symbol.
        EXPECT_EQ(marks.det->IndexOf(line), 0);
        EXPECT_EQ(line->GetSymbol(), 0);
        EXPECT_EQ(marks.scene.ModelChanges(), 0);
        // The line holds the same geometry, and the ring is destroyed before the scene, so the
        // piece is taken out first.
        if (c.areaBorder)
            ring->RemoveElement(line->GetGeometry());
    }
}

TEST(TSluckovani, TurningAndMovingFollowTheCursorAndACursorBeyondEverySegmentLeavesTheMark)
{
    MarkScene marks;
    auto* dialog = kernel::NewElement<TScriptedMarkDialog>();
    // Turn, then move, then accept. Each click opens the dialog again, and its answer picks the
    // next mode: 3 leads to mode 1, 4 to mode 2, and 1 ends in mode 0.
    dialog->results = {3, 4, 1};
    TSluckovani* editor = marks.Sluckovani(dialog);
    const double y = marks.Y(20) + 4;
    TDunelLineElement* line = marks.AddLine(marks.det, {{marks.X(10), y}, {marks.X(30), y}});
    editor->Activate();
    TGeometry* geometry = line->GetGeometry();

    marks.Click(*editor, 20, 20); // turn (3)
    EXPECT_EQ(editor->GetMode(), 1);
    EXPECT_EQ(editor->GetCursorIndex(), 4); // SLUANGLE
    EXPECT_TRUE(editor->GetHighActivity());
    marks.Move(*editor, 25, 20);
    double distance = 0.0;
    double expected = 0.0;
    // The mark sits at the foot, 4 m above row 20 in column 20, so the way to the cursor is dx =
    // 50 and dy = −4. The mark has to point along it.
    XYToPolar({geometry->GetRefX(), geometry->GetRefY()}, {marks.X(25), marks.Y(20)}, distance, expected);
    EXPECT_NEAR(geometry->GetAngle(), expected, 1e-12);

    marks.Click(*editor, 25, 20); // the dialog again: move (4)
    EXPECT_EQ(editor->GetMode(), 2);
    EXPECT_EQ(editor->GetCursorIndex(), 3); // SLUMOVE
    // The foot slides along the horizontal line to column 14 while y stays that of the line.
    // Moving also sets the angle across the line again, which drops the turn made before.
    marks.Move(*editor, 14, 22);
    EXPECT_NEAR(geometry->GetRefX(), marks.X(14), 1e-9);
    EXPECT_NEAR(geometry->GetRefY(), y, 1e-9);
    const double angle = geometry->GetAngle();
    EXPECT_NEAR(angle, kPi / 2, 1e-12);
    marks.Move(*editor, 40, 25); // past the line's right end: no foot within a segment
    EXPECT_NEAR(geometry->GetRefX(), marks.X(14), 1e-9);
    // Compared without a tolerance: the mark must be left untouched, not computed again to nearly
    // the same value.
    EXPECT_EQ(geometry->GetAngle(), angle);

    // Accepting does not need the cursor near the line; the mark keeps the last place that had a
    // foot.
    marks.Click(*editor, 40, 25); // accept (1)
    EXPECT_EQ(marks.slu->IndexOf(line), 0);
    EXPECT_NEAR(geometry->GetRefX(), marks.X(14), 1e-9);
    EXPECT_EQ(editor->GetMode(), 0);
    EXPECT_FALSE(editor->GetHighActivity());
    EXPECT_EQ(dialog->shownSymbols.size(), 3u);
}

TEST(TSluckovani, RepairOnlyTakesOnlyMarksAndStornoRestoresPositionAngleAndSymbolExactly)
{
    MarkScene marks;
    auto* dialog = kernel::NewElement<TScriptedMarkDialog>();
    TSluckovani* editor = marks.Sluckovani(dialog);
    // With this set, DET lines are out of play: no DET tree is built, the cursor stays 0 over such
    // a line and a click on it opens nothing.
    editor->SetRepairOnly(true);
    const double y = marks.Y(20) + 3;
    TDunelLineElement* detLine = marks.AddLine(marks.det, {{marks.X(10), marks.Y(30)}, {marks.X(30), marks.Y(30)}});
    TDunelLineElement* mark = marks.AddLine(marks.slu, {{marks.X(10), y}, {marks.X(30), y}});
    // Differs from the editor's own symbol, so that putting it back can be seen.
    mark->SetSymbol(1001);
    TGeometry* geometry = mark->GetGeometry();
    // An odd place along the line, and below an angle that is not square to it. Looking for a foot
    // again would give neither, so the exact comparisons at the end pass when the saved values are
    // put back.
    geometry->SetAbsRefX(marks.X(10) + 123.456789);
    geometry->SetAbsRefY(y);
    geometry->SetAngle(0.3);
    // Read back from the geometry and not reused from above, so a rounding in the setters does not
    // count as a difference.
    const double refX = geometry->GetRefX();
    const double refY = geometry->GetRefY();
    editor->Activate();
    EXPECT_EQ(editor->GetDetTree(), nullptr);

    marks.Move(*editor, 20, 30);
    EXPECT_EQ(editor->GetCursorIndex(), 0);
    marks.Click(*editor, 20, 30);
    EXPECT_TRUE(dialog->shownSymbols.empty());
    EXPECT_EQ(marks.det->IndexOf(detLine), 0);

    // The first click starts turning, the second starts moving and the third is Storno. By then
    // both the angle and the position have been changed, as the checks before the last click make
    // sure.
    dialog->results = {3, 4, 2};
    marks.Move(*editor, 20, 20);
    EXPECT_EQ(editor->GetCursorIndex(), 5); // SLUREPAIR
    marks.Click(*editor, 20, 20);
    marks.Move(*editor, 26, 15);
    marks.Click(*editor, 26, 15);
    marks.Move(*editor, 25, 21);
    EXPECT_NE(geometry->GetRefX(), refX);
    EXPECT_NE(geometry->GetAngle(), 0.3);
    marks.Click(*editor, 25, 21); // Storno

    // The dialog showed the editor's symbol in place of the old one.
    EXPECT_EQ(dialog->shownSymbols, (std::vector<std::int32_t>{kMarkSymbol, kMarkSymbol, kMarkSymbol}));
    EXPECT_EQ(mark->GetSymbol(), 1001);
    EXPECT_EQ(geometry->GetRefX(), refX);
    EXPECT_EQ(geometry->GetRefY(), refY);
    EXPECT_EQ(geometry->GetAngle(), 0.3);
    EXPECT_EQ(marks.slu->IndexOf(mark), 0);
    EXPECT_EQ(marks.scene.ModelChanges(), 1); // it had changed while the dialog ran
}

TEST(TSluckovaniDialog, ItsCheckBoxShowsAndHidesTheMarkSymbolWhileTheDialogIsOpen)
{
    MarkScene marks;
    auto* dialog = kernel::NewElement<TSluckovaniDialog>();
    TSluckovani* editor = marks.Sluckovani(dialog);
    const double y = marks.Y(20) + 4;
    TDunelLineElement* line = marks.AddLine(marks.det, {{marks.X(10), y}, {marks.X(30), y}});
    editor->Activate();
    // The form exists before the dialog is opened, so the lambda below can use it.
    TSluckovaniDialog_Form* form = dialog->SluckaForm();
    ASSERT_NE(form, nullptr);

    std::vector<std::int32_t> symbols;
    std::vector<bool> buttons;
    // Registered before the click, because the click does not return until the modal dialog is
    // closed.
    testsupport::WhenModalOpens([&](QWidget*) {
        symbols.push_back(line->GetSymbol());
        buttons.push_back(form->AngleButton()->isEnabled() && form->PositionButton()->isEnabled());
        // The box starts unchecked, so this checks it. The line gets its symbol at once, while the
        // dialog is still open, and both buttons become usable.
        form->SluckaBox()->click();
        symbols.push_back(line->GetSymbol());
        buttons.push_back(form->AngleButton()->isEnabled() && form->PositionButton()->isEnabled());
        // Closes the dialog with acceptance; without it the click below would not come back.
        QTest::mouseClick(form->OkButton(), Qt::LeftButton);
    });
    marks.Click(*editor, 20, 20);

    // Unchecked at first: no symbol, no turning or moving; the click on the box reached the editor (50).
    EXPECT_EQ(symbols, (std::vector<std::int32_t>{0, kMarkSymbol}));
    EXPECT_EQ(buttons, (std::vector<bool>{false, true}));
    EXPECT_TRUE(dialog->GetSlucka());
    EXPECT_EQ(marks.slu->IndexOf(line), 0);
    EXPECT_EQ(line->GetSymbol(), kMarkSymbol);
}

TEST(TSluckovani, AFontyTxtThatDoesNotReadLeavesTheSymbolsOutAndIsReportedOnce)
{
    MarkScene marks;
    const std::filesystem::path library = std::filesystem::path(marks.folder.Path()) / "Fonty.txt";
    std::filesystem::remove(library);
    std::filesystem::create_directory(library); // there, but no file to read
    auto* dialog = kernel::NewElement<TScriptedMarkDialog>();
    dialog->results = {1};
    TSluckovani* editor = marks.Sluckovani(dialog);
    const double y = marks.Y(20) + 4;
    TDunelLineElement* line = marks.AddLine(marks.det, {{marks.X(10), y}, {marks.X(30), y}});
    // Activated twice, and the protocol below still has to hold a single entry.
    editor->Activate();
    editor->Activate();
    // Run before the protocol is read, so that reports still waiting for delivery are in it.
    marks.scene.Pump();
    EXPECT_EQ(editor->GetSymbols(), nullptr);
    const std::vector<std::string> protocol = marks.scene.mainTool->Protocol();
    EXPECT_EQ(protocol, std::vector<std::string>{editing::connector_marks::UnreadableLibraryText(library.string())});

    // The editor works on without symbols.
    marks.Click(*editor, 20, 20);
    EXPECT_EQ(marks.slu->IndexOf(line), 0);
    // The number is set on the line even though there is no symbol to draw for it.
    EXPECT_EQ(line->GetSymbol(), kMarkSymbol);

    // A library with a broken line reads the rest and reports that line itself.
    std::filesystem::remove(library);
    std::ofstream(library) << "1000\nFILL -1 -1 -1 1 1 1 1 -1\nWAVE 1 2\n";
    // Drops the earlier report, so the count of 1 below belongs to the broken line.
    marks.scene.mainTool->Clear();
    editor->Activate();
    marks.scene.Pump();
    ASSERT_NE(editor->GetSymbols(), nullptr);
    EXPECT_TRUE(editor->GetSymbols()->HasSymbol(kMarkSymbol));
    EXPECT_EQ(marks.scene.mainTool->Protocol().size(), 1u);
}

// --- TPulslucky ---

TEST(TPulslucky, APairIsRefusedCloserThanMinDistanceAndElseStoredAsFirstAndSecondHalfMark)
{
    struct Case
    {
        double apart;
        bool created;
    };
    // The default limit is 2.0, so one pair lies under it and the other over it.
    for (const Case c : {Case{1.5, false}, Case{2.5, true}})
    {
        SCOPED_TRACE(c.apart);
        MarkScene marks;
        TPulslucky* editor = marks.Add(kernel::NewElement<TPulslucky>());
        // The group comes back as the Druh of both new marks.
        editor->SetGroup(44);
        const double x = marks.X(20);
        const double y = marks.Y(20);
        marks.AddLine(marks.det, {{x - 100, y}, {x + 100, y}});
        marks.AddLine(marks.det, {{x - 100, y - c.apart}, {x + 100, y - c.apart}});
        // An element that is in the level beforehand. It keeps index 0, and the new pair follows
        // at 1 and 2.
        TDunelLineElement* old = marks.AddLine(marks.slu, {{x + 300, y}, {x + 400, y}});
        editor->Activate();
        EXPECT_EQ(editor->GetMinDistance(), 2.0);

        marks.Move(*editor, 20, 20);
        EXPECT_EQ(editor->GetCursorIndex(), 3); // PULSLUNEW
        // Three clicks make a pair. The first starts it (mode 3), the second sets the first point
        // (mode 4) and the third sets the second point and returns to mode 0. High activity is on
        // in between.
        marks.Click(*editor, 20, 20);
        EXPECT_EQ(editor->GetMode(), 3);
        EXPECT_TRUE(editor->GetHighActivity());
        marks.Click(*editor, 20, 20);
        EXPECT_EQ(editor->GetMode(), 4);
        marks.Click(*editor, 20, 21); // snaps onto the second line
        EXPECT_EQ(editor->GetMode(), 0);
        EXPECT_FALSE(editor->GetHighActivity());

        if (!c.created)
        {
            EXPECT_EQ(marks.Shown(), std::vector<std::string>{TPulslucky::kTooCloseText});
            // A refused pair goes as a whole; its first point is not kept either.
            EXPECT_EQ(marks.slu->ElementsCount(), 1);
            EXPECT_EQ(marks.scene.ModelChanges(), 0);
            continue;
        }
        ASSERT_EQ(marks.slu->ElementsCount(), 3);
        EXPECT_EQ(marks.slu->Get(0), old);
        auto* first = dynamic_cast<TDunelPointElement*>(marks.slu->Get(1));
        auto* second = dynamic_cast<TDunelPointElement*>(marks.slu->Get(2));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->GetPresnost(), 10);
        EXPECT_EQ(second->GetPresnost(), 11);
        for (TDunelPointElement* mark : {first, second})
        {
            EXPECT_EQ(mark->GetBarva(), 13); // GroupColor 0
            EXPECT_EQ(mark->GetZnacka(), kMarkSymbol);
            EXPECT_EQ(mark->GetDruh(), 44);
        }
        EXPECT_NEAR(GeometryOf(first)->GetRefX(), x, 1e-9);
        EXPECT_NEAR(GeometryOf(first)->GetRefY(), y, 1e-9);
        EXPECT_NEAR(GeometryOf(second)->GetRefY(), y - 2.5, 1e-9);
        // Straight down from the first to the second: each turned a quarter towards the other.
        EXPECT_NEAR(GeometryOf(first)->GetAngle(), 3 * kPi / 2 + kPi / 2, 1e-9);
        // The direction from the first to the second is 3π/2, so the first gets 2π, which is not
        // brought back to 0, and the second gets π.
        EXPECT_NEAR(GeometryOf(second)->GetAngle(), 3 * kPi / 2 - kPi / 2, 1e-9);
        // The partner has to be found from either side, as deleting may start at the first or at
        // the second point.
        EXPECT_EQ(TPulslucky::PartnerOf(*first, *marks.slu), second);
        EXPECT_EQ(TPulslucky::PartnerOf(*second, *marks.slu), first);
        EXPECT_EQ(marks.scene.ModelChanges(), 1);
        // Both are found at once.
        marks.Move(*editor, 20, 20);
        EXPECT_EQ(editor->GetCursorIndex(), 1); // PULSLU1
    }
}

TEST(TPulslucky, AnotherButtonCancelsAPairBeingPlaced)
{
    MarkScene marks;
    TPulslucky* editor = marks.Add(kernel::NewElement<TPulslucky>());
    const double y = marks.Y(20);
    marks.AddLine(marks.det, {{marks.X(10), y}, {marks.X(30), y}});
    editor->Activate();
    marks.Click(*editor, 20, 20);
    EXPECT_EQ(editor->GetMode(), 3);
    // Button 1, where the pair was begun with button 0. Nothing has been stored at this stage, so
    // the level stays empty.
    marks.scene.MouseTo(*editor, tm_MouseUp, 20, 20, 1);
    EXPECT_EQ(editor->GetMode(), 0);
    EXPECT_FALSE(editor->GetHighActivity());
    EXPECT_EQ(marks.slu->ElementsCount(), 0);
}

TEST(TPulslucky, DeletingAsksAboutBothPointsOrOneAndDeletesOnlyHalfMarksOnYes)
{
    MarkScene marks;
    TPulslucky* editor = marks.Add(kernel::NewElement<TPulslucky>());
    // A pair at pixels 10 and 12, a first point at 20 whose neighbour is no partner, and a connector-mark line.
    TDunelPointElement* a = NewHalfMark(marks.X(10), marks.Y(20), 10);
    TDunelPointElement* b = NewHalfMark(marks.X(12), marks.Y(20), 11);
    TDunelPointElement* c = NewHalfMark(marks.X(20), marks.Y(20), 10);
    // Role 0 makes this neither a first nor a second point, so c counts as single although d is
    // just two pixels away.
    TDunelPointElement* d = NewHalfMark(marks.X(22), marks.Y(20), 0);
    for (TDunelPointElement* point : {a, b, c, d})
        marks.slu->AddAndUpdateRect(point);
    TDunelLineElement* connector = marks.AddLine(marks.slu, {{marks.X(30), marks.Y(10)}, {marks.X(30), marks.Y(30)}});
    editor->Activate();
    // Taken while the points exist, so that they can be asked at the end, when the plain pointers
    // may no longer be followed.
    const kernel::Alive aliveA(a);
    const kernel::Alive aliveB(b);
    const kernel::Alive aliveC(c);

    struct Step
    {
        int px;
        int cursor;
        platform::Answer answer;
        const char* question;
        int left; ///< elements in the SLU level after the step
    };
    // The steps build on each other. No leaves all 5 elements, Yes on the pair takes 2, Yes on the
    // single point takes 1, and No leaves the remaining 2. The second step clicks the other point
    // of the pair and still removes both.
    const Step steps[] = {
        {10, 1, platform::Answer::No, "Byly nalezeny oba body - Opravdu je chcete zrušit?", 5},
        {12, 2, platform::Answer::Yes, "Byly nalezeny oba body - Opravdu je chcete zrušit?", 3},
        {20, 1, platform::Answer::Yes, "Byl nalezen pouze jeden bod  - Opravdu je chcete zrušit?", 2},
        {22, 4, platform::Answer::No, "Byl nalezen pouze jeden bod  - Opravdu je chcete zrušit?", 2},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.px);
        marks.scene.notifier->Clear();
        // Prepared before the click, because the question is asked and answered inside it.
        marks.scene.notifier->ScriptAnswer(step.answer);
        marks.Move(*editor, step.px, 20);
        EXPECT_EQ(editor->GetCursorIndex(), step.cursor);
        marks.Click(*editor, step.px, 20);
        ASSERT_EQ(marks.scene.notifier->GetShown().size(), 1u);
        EXPECT_EQ(marks.scene.notifier->GetShown()[0].text, step.question);
        EXPECT_EQ(marks.scene.notifier->GetShown()[0].caption, "Potvrzení");
        EXPECT_EQ(marks.slu->ElementsCount(), step.left);
        EXPECT_EQ(editor->GetMode(), 0);
    }
    EXPECT_FALSE(aliveA);
    EXPECT_FALSE(aliveB);
    EXPECT_FALSE(aliveC);
    // With a, b and c gone, d has moved up from index 3 to 0.
    EXPECT_EQ(marks.slu->IndexOf(d), 0);
    // Deleting the pair counts as one change and the single point as another; the two refusals
    // report nothing.
    EXPECT_EQ(marks.scene.ModelChanges(), 2);

    // A connector-mark line is not a half-mark: nothing is offered for deletion.
    marks.scene.notifier->Clear();
    marks.Move(*editor, 30, 20);
    EXPECT_NE(editor->GetCursorIndex(), 4);
    marks.Click(*editor, 30, 20);
    EXPECT_TRUE(marks.scene.notifier->GetShown().empty());
    EXPECT_EQ(marks.slu->IndexOf(connector), 1);
}

TEST(TSluckovani, TheFeedbackDrawsTheMarkSymbolAQuarterTurnFromTheMarksAngle)
{
    MarkScene marks;
    // A stroke of 50 mm along the symbol's y axis.
    std::ofstream(std::filesystem::path(marks.folder.Path()) / "Fonty.txt") << "1000\nLINE 0 0 0 50\n";
    auto* dialog = kernel::NewElement<TScriptedMarkDialog>();
    TSluckovani* editor = marks.Sluckovani(dialog);
    const double y = marks.Y(20) + 4;
    marks.AddLine(marks.det, {{marks.X(0), y}, {marks.X(59), y}});
    // The symbol file is rewritten before this, since activation is when the editor reads it.
    editor->Activate();
    ASSERT_NE(editor->GetSymbols(), nullptr);
    QImage during;
    // A real copy is needed, because the bitmap is drawn over once the dialog closes and a
    // reference would show the later picture.
    dialog->during = [&] { during = marks.scene.bitmap.GetImage().copy(); };
    // With no result queued this ends in Storno, so the feedback is gone afterwards and the pixels
    // that differ are those it had drawn.
    marks.Click(*editor, 40, 20);

    // The mark's angle points up (π/2), so the symbol turns by π: its stroke runs down from the line, not up and
    // not along it.
    const QImage& after = marks.scene.bitmap.GetImage();
    // Rows 19 and 20 are left out of the count, because the line itself runs there, 4 m above the
    // model point of row 20. What differs beyond them belongs to the stroke.
    int below = 0;
    int above = 0;
    for (int px = 0; px < during.width(); ++px)
        for (int py = 0; py < during.height(); ++py)
            if (during.pixel(px, py) != after.pixel(px, py) && (py < 19 || py > 20))
                (py > 20 ? below : above) += 1;
    EXPECT_GT(below, 0);
    EXPECT_EQ(above, 0);
}

TEST(TPulslucky, EscapeDropsAPairBeingPlacedAndItsFeedback)
{
    MarkScene marks;
    TPulslucky* editor = marks.Add(kernel::NewElement<TPulslucky>());
    marks.AddLine(marks.det, {{marks.X(10), marks.Y(20)}, {marks.X(30), marks.Y(20)}});
    marks.AddLine(marks.det, {{marks.X(10), marks.Y(30)}, {marks.X(30), marks.Y(30)}});
    editor->Activate();
    // Sends key 27 straight to the editor, past the window, and answers whether the editor handled
    // it. The lambda made the message and frees it itself.
    const auto escape = [&] {
        TMevraMessage* msg = kernel::NewElement<TMevraKeyEvent>(tm_KeyDown, marks.scene.window, editor, 0, 27);
        bool handled = false;
        editor->HandleMessage(msg, handled);
        kernel::Free(msg);
        return handled;
    };
    EXPECT_FALSE(escape()) << "nothing to drop: the window keeps the key";
    // Brings the cursor to the starting place, so that the picture kept for comparison includes
    // whatever the editor shows there while idle.
    marks.Move(*editor, 20, 20);
    const QByteArray before = marks.scene.ImageHash();
    // One click leaves the first point following the mouse (mode 3), two leave it set with the
    // second following (mode 4). Escape has to clear either state.
    for (const int clicks : {1, 2})
    {
        SCOPED_TRACE(clicks);
        marks.Move(*editor, 20, 20);
        marks.Click(*editor, 20, 20);
        if (clicks == 2)
        {
            marks.Click(*editor, 20, 20); // the first point stays; the second follows the mouse to the other line
            marks.Move(*editor, 20, 30);
        }
        EXPECT_EQ(editor->GetMode(), clicks == 1 ? 3 : 4);
        EXPECT_NE(marks.scene.ImageHash(), before) << "the pair is drawn";
        EXPECT_TRUE(escape());
        EXPECT_EQ(editor->GetMode(), 0);
        EXPECT_FALSE(editor->GetHighActivity());
        // In the second round the mouse ends on row 30 and not on row 20, and the picture still
        // has to match.
        EXPECT_EQ(marks.scene.ImageHash(), before) << "and erased";
        EXPECT_EQ(marks.slu->ElementsCount(), 0);
    }
}

TEST(TPulslucky, ChoosingAnotherToolErasesAPairBeingPlaced)
{
    MarkScene marks;
    TPulslucky* editor = marks.Add(kernel::NewElement<TPulslucky>());
    marks.AddLine(marks.det, {{marks.X(10), marks.Y(20)}, {marks.X(30), marks.Y(20)}});
    editor->Activate();
    marks.Move(*editor, 20, 20);
    const QByteArray before = marks.scene.ImageHash();
    marks.Click(*editor, 20, 20);
    // Takes the pair away from where it was started, so that erasing it has to follow its present
    // place.
    marks.Move(*editor, 25, 20);
    ASSERT_EQ(editor->GetMode(), 3);
    EXPECT_NE(marks.scene.ImageHash(), before);
    // Has to do what Escape does: end the mode, switch high activity off and take the drawing
    // away.
    editor->Deactivate();
    EXPECT_EQ(editor->GetMode(), 0);
    EXPECT_FALSE(editor->GetHighActivity());
    EXPECT_EQ(marks.scene.ImageHash(), before) << "no half-mark is left drawn on the map";
}

// --- Spojky on a half-mark ---

TEST(ConnectorMarkOnHalfMark, SpojkyLeavesAHalfMarkPairAloneAndPointsToPulspojkyButStillTakesAWholeMarkNextToIt)
{
    // Half-marks are refused with and without repair only; what differs is how the whole mark is
    // taken at the end.
    for (const bool repairOnly : {false, true})
    {
        SCOPED_TRACE(repairOnly ? "repair only" : "marks and lines");
        MarkScene marks;
        auto* dialog = kernel::NewElement<TScriptedMarkDialog>();
        TSluckovani* editor = marks.Sluckovani(dialog);
        editor->SetRepairOnly(repairOnly);
        TDunelPointElement* first = NewHalfMark(marks.X(10), marks.Y(20), 10);
        TDunelPointElement* second = NewHalfMark(marks.X(12), marks.Y(20), 11);
        marks.slu->AddAndUpdateRect(first);
        marks.slu->AddAndUpdateRect(second);
        // A whole mark beside the pair.
        TDunelLineElement* whole = marks.AddLine(marks.slu, {{marks.X(30), marks.Y(10)}, {marks.X(30), marks.Y(30)}});
        editor->Activate();

        marks.Move(*editor, 10, 20);
        EXPECT_EQ(editor->GetCursorIndex(), 6); // SLUVAR: refused
        marks.Click(*editor, 10, 20);
        marks.scene.Pump();
        std::vector<std::string> statusTexts;
        // The main tool records other messages as well, so the status texts are picked out by
        // their code.
        for (const auto& record : marks.scene.mainTool->Records())
            if (record.code == tm_StatusText)
                statusTexts.push_back(record.text);
        EXPECT_EQ(statusTexts, std::vector<std::string>{TSluckovani::kHalfMarkText});
        EXPECT_EQ(marks.slu->IndexOf(first), 0);
        EXPECT_EQ(marks.slu->IndexOf(second), 1);
        EXPECT_EQ(marks.det->ElementsCount(), 0);
        EXPECT_TRUE(dialog->shownSymbols.empty());
        EXPECT_EQ(marks.scene.ModelChanges(), 0);
        EXPECT_FALSE(editor->GetHighActivity());

        // The whole mark is still taken: back to the stand lines, or into the repair dialog.
        marks.Move(*editor, 30, 20);
        // 5 offers the repair and 2 the way back to DET. The mark is 18 columns from the nearer
        // half-mark, far beyond the tolerance of one pixel, so the pair does not get in the way.
        EXPECT_EQ(editor->GetCursorIndex(), repairOnly ? 5 : 2);
        marks.Click(*editor, 30, 20);
        // Repair opens the dialog, which answers Storno here. Turning back opens none and moves
        // the line to DET.
        if (repairOnly)
            EXPECT_EQ(dialog->shownSymbols.size(), 1u);
        else
            EXPECT_EQ(marks.det->IndexOf(whole), 0);
    }
}
