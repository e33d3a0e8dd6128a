/*
 * Checks the line dialog from its published flags to the values it hands back, using real Qt
 * widgets and clicks. A test arms a callback for the next modal window, calls DoIt, and reads the
 * result number and the snap tool once the window has closed. Arming has to come first, since DoIt
 * returns only after the window is gone. One test swaps the form for a callback that receives and
 * alters the same values in a structure.
 */
#include "editing/TLineDialog.h"

#include "EditorScene.h"

#include "editing/EditingPackage.h"
#include "kernel/NumberText.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "space/TGeometryElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace editing_tests {

namespace {

const std::vector<std::string> kAllButtons = {"b_OK",       "b_Storno",     "b_DeleteLine", "b_DeletePoint", "b_Close",
                                              "b_Continue", "b_CreateCopy", "BitBtn1",      "b_Swap"};

std::set<std::string> Shown(TLineDialog& dialog)
{
    std::set<std::string> shown;
    // The form has not been opened when this runs, and isVisible would be false for every button
    // of an unopened window. isHidden tells only of a button hidden on its own account. A button
    // that is not found counts as not shown.
    for (const std::string& name : kAllButtons)
        if (QPushButton* button = dialog.LineForm()->Button(name.c_str()); button && !button->isHidden())
            shown.insert(name);
    return shown;
}

/// Clicks the named control of the next modal window with QTest.
void ClickWhenModal(const char* name)
{
    // Only registers the click, so it must be called before DoIt. The callback keeps the pointer
    // to the name and not a copy, so the text must live until the window opens; the callers pass
    // string literals or entries of a local table.
    testsupport::WhenModalOpens([name](QWidget* modal) {
        auto* button = modal->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

struct DialogScene
{
    DialogScene()
    {
        Editing_Initialize();
        dialog = kernel::MakeElement<TLineDialog>();
    }

    // Members are built in this order before the constructor body runs, so the Qt application
    // exists by the time the dialog is made. They are destroyed in reverse, which releases the
    // dialog first; moving it above the application would break that.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TLineDialog> dialog;
};

} // namespace

TEST(TLineDialog, ButtonVisibilityFollowsTheFlagsInTheOrderWritten)
{
    DialogScene scene;
    const std::set<std::string> everyButCopy = {"b_OK",    "b_Storno",   "b_DeleteLine", "b_DeletePoint",
                                                "b_Close", "b_Continue", "BitBtn1",      "b_Swap"};
    EXPECT_EQ(Shown(*scene.dialog), everyButCopy) << "before the flags are written";

    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, bool>> writes;
        std::set<std::string> shown;
    };
    // Take "delete only": writing FreeToDelete as True keeps b_DeleteLine, then
    // FreeToChangeGeometry as False hides b_DeletePoint, b_Close, b_Continue and b_Swap and brings
    // up b_CreateCopy. In "neither" the copy button stays hidden because FreeToDelete is already
    // False by then.
    const Case cases[] = {
        {"both", {{"FreeToDelete", true}, {"FreeToChangeGeometry", true}}, everyButCopy},
        {"delete only",
         {{"FreeToDelete", true}, {"FreeToChangeGeometry", false}},
         {"b_OK", "b_Storno", "b_DeleteLine", "b_CreateCopy", "BitBtn1"}},
        {"neither", {{"FreeToDelete", false}, {"FreeToChangeGeometry", false}}, {"b_OK", "b_Storno", "BitBtn1"}},
        {"change only",
         {{"FreeToDelete", false}, {"FreeToChangeGeometry", true}},
         {"b_OK", "b_Storno", "b_DeletePoint", "b_Close", "b_Continue", "BitBtn1", "b_Swap"}},
        // The copy button is decided when FreeToChangeGeometry is written, with the FreeToDelete of that moment.
        {"change written before delete",
         {{"FreeToChangeGeometry", false}, {"FreeToDelete", true}},
         {"b_OK", "b_Storno", "b_DeleteLine", "BitBtn1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, because what is shown depends on the order of the writes and
        // earlier cases would leave traces.
        DialogScene fresh;
        for (auto [name, value] : c.writes)
            ASSERT_TRUE(SetPropStringByName(fresh.dialog.get(), name, value ? "True" : "False"));
        EXPECT_EQ(Shown(*fresh.dialog), c.shown);
    }
}

TEST(TLineDialog, EachButtonGivesItsResultAndTheSnapSettingsGoBack)
{
    DialogScene scene;
    // The segments measure 5 (sides 3 and 4) and 0.3456, giving a length of 5.3456 over three
    // vertices.
    kernel::ElementPtr<TPolyLineElement> line(NewChain<TPolyLineElement>({{0, 0}, {3, 4}, {3, 4.3456}}));
    kernel::ElementPtr<TPointLineSnapTool> snap = kernel::MakeElement<TPointLineSnapTool>();
    snap->SetSnapDistance(2.5);
    scene.dialog->SetSnapTool(snap.get());
    scene.dialog->SetInput(line.get());
    SetPropStringByName(scene.dialog.get(), "FreeToDelete", "True");
    SetPropStringByName(scene.dialog.get(), "FreeToChangeGeometry", "True");
    // Result 7 is left out because it belongs to b_CreateCopy, which is hidden while both flags
    // are True; it gets its own run below.
    const std::pair<const char*, int> buttons[] = {{"b_OK", 1},          {"b_Storno", 2}, {"b_DeleteLine", 3},
                                                   {"b_DeletePoint", 4}, {"b_Close", 5},  {"b_Continue", 6},
                                                   {"BitBtn1", 8},       {"b_Swap", 9}};
    for (auto [name, result] : buttons)
    {
        ClickWhenModal(name);
        scene.dialog->DoIt();
        EXPECT_EQ(scene.dialog->GetResult(), result) << name;
    }
    // FreeToDelete is still True from above, so this write brings up the copy button.
    SetPropStringByName(scene.dialog.get(), "FreeToChangeGeometry", "False");
    ClickWhenModal("b_CreateCopy");
    scene.dialog->DoIt();
    EXPECT_EQ(scene.dialog->GetResult(), 7);

    TLineDialog_Form* form = scene.dialog->LineForm();
    // The expected texts are put together with the kernel's own separator, so they hold for a
    // comma as well as a point.
    const std::string separator(1, kernel::DecimalSeparator);
    EXPECT_EQ(form->Length()->text().toStdString(), "5" + separator + "346") << "5 + 0.3456, three decimals";
    EXPECT_EQ(form->Count()->text().toStdString(), "3");
    EXPECT_EQ(form->SnapDistance()->text().toStdString(), "2" + separator + "5");
    EXPECT_FALSE(form->SnapToLinePoint()->isEnabled()) << "snapping is off";

    // The operator turns snapping on, ticks segments and types a distance; Storno still writes them back.
    testsupport::WhenModalOpens([](QWidget* modal) {
        // A real click, since switching this box on must also enable the dependent boxes, as the
        // next line checks for one of them.
        QTest::mouseClick(modal->findChild<QCheckBox*>("cb_SnapToLine"), Qt::LeftButton);
        EXPECT_TRUE(modal->findChild<QCheckBox*>("cb_SnapToLinePoint")->isEnabled());
        modal->findChild<QCheckBox*>("cb_SnapToLineBody")->setChecked(true);
        modal->findChild<QLineEdit*>("ed_SnapDistance")->setText("7");
        modal->findChild<QPushButton*>("b_Storno")->click();
    });
    scene.dialog->DoIt();
    // Ticking the body box but not the point box shows that each goes back to its own setting. The
    // distance of 7 replaces the 2.5 set at the start.
    EXPECT_TRUE(snap->GetSnapToLine());
    EXPECT_TRUE(snap->GetSnapToLineBody());
    EXPECT_FALSE(snap->GetSnapToLinePoint());
    EXPECT_DOUBLE_EQ(snap->GetSnapDistance(), 7);
}

TEST(TLineDialog, LengthTextsAndInputs)
{
    DialogScene scene;
    const std::string separator(1, kernel::DecimalSeparator);
    struct Case
    {
        Points points;
        std::string length;
    };
    // Two coinciding points and a single point both have no length and give the message in place
    // of a number, while 12.3456 is rounded to three decimals.
    const Case cases[] = {
        {{{0, 0}, {0, 0}}, "Neni co měřit"},
        {{{0, 0}, {12.3456, 0}}, "12" + separator + "346"},
        {{{1, 1}}, "Neni co měřit"},
    };
    for (const Case& c : cases)
    {
        // Through a map object holding the line as its geometry, as the editor hands a picked object.
        kernel::ElementPtr<TGeometryElement> element = kernel::MakeElement<TGeometryElement>();
        element->SetGeometry(NewChain<TPolyLineElement>(c.points));
        scene.dialog->SetInput(element.get());
        ClickWhenModal("b_Continue");
        scene.dialog->DoIt();
        EXPECT_EQ(scene.dialog->LineForm()->Length()->text().toStdString(), c.length);
        // The element goes out of scope at the end of this pass, so the dialog is made to let go
        // of it first.
        scene.dialog->SetInput(nullptr);
    }

    // Nothing to measure: nothing shown and the result stays.
    scene.dialog->SetResult(6);
    scene.dialog->SetInput(nullptr);
    scene.dialog->DoIt();
    EXPECT_EQ(scene.dialog->GetResult(), 6);
}

TEST(TLineDialog, AnExternalDialogReplacesTheForm)
{
    DialogScene scene;
    kernel::ElementPtr<TPolyLineElement> line(NewChain<TPolyLineElement>({{0, 0}, {3, 4}}));
    kernel::ElementPtr<TPointLineSnapTool> snap = kernel::MakeElement<TPointLineSnapTool>();
    snap->SetSnapToLine(true);
    snap->SetSnapDistance(4);
    scene.dialog->SetSnapTool(snap.get());
    scene.dialog->SetInput(line.get());
    LineDialogExchange seen;
    scene.dialog->ExternalDialog = [&seen](LineDialogExchange& exchange) {
        // Copied before the changes below, so `seen` keeps the values the dialog handed in while
        // `exchange` carries the answer back.
        seen = exchange;
        exchange.snapToLine = false;
        exchange.snapToLineBody = true;
        exchange.result = 9;
    };
    scene.dialog->DoIt();
    EXPECT_EQ(seen.count, 2);
    EXPECT_DOUBLE_EQ(seen.length, 5);
    EXPECT_TRUE(seen.hasSnapTool);
    EXPECT_TRUE(seen.snapToLine);
    EXPECT_DOUBLE_EQ(seen.snapDistance, 4);
    EXPECT_EQ(scene.dialog->GetResult(), 9);
    // Both snap flags are the reverse of what the callback received or the tool started with, so
    // they can only have come back through the exchange.
    EXPECT_FALSE(snap->GetSnapToLine());
    EXPECT_TRUE(snap->GetSnapToLineBody());
}

TEST(TLineDialog, TheSimpleDialogIsTheStandardForm)
{
    DialogScene scene;
    // Creation by class name relies on Editing_Initialize, which the scene has already called.
    kernel::ElementPtr<TElement> made(CreateElementByName("TLineDialog"));
    EXPECT_NE(dynamic_cast<TLineDialog*>(made.get()), nullptr);
    kernel::ElementPtr<TSimpleLineDialog> simple = kernel::MakeElement<TSimpleLineDialog>();
    ASSERT_TRUE(SetPropStringByName(simple.get(), "FreeToDelete", "True"));
    EXPECT_TRUE(simple->GetFreeToDelete());
    ClickWhenModal("b_Storno");
    // No input was set on this dialog, and the result 2 of b_Storno is expected all the same.
    simple->DoIt();
    EXPECT_EQ(simple->GetResult(), 2);
}

} // namespace editing_tests
