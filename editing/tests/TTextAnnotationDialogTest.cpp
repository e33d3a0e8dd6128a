/*
 * Checks the label dialog from both sides: flags set by property name must enable, disable or
 * relabel the buttons of the form, and buttons pressed in the modal window must come back as
 * results. The check boxes work both ways, set through a property and read back through it. The
 * first test needs no run of the dialog, while the second calls DoIt once for each button on one
 * and the same dialog.
 */
#include "editing/TTextAnnotationDialog.h"

#include "editing/EditingPackage.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// The application and the main tool come before the dialog, so they are there when it is built and
// still there when it is destroyed.
struct LabelDialogScene
{
    LabelDialogScene() { Editing_Initialize(); }

    TTextAnnotationDialog_Form& Form() { return *dialog->LabelForm(); }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TTextAnnotationDialog> dialog = kernel::MakeElement<TTextAnnotationDialog>();
};

} // namespace

TEST(TTextAnnotationDialog, TheFlagsEnableTheButtonsTheyConcern)
{
    LabelDialogScene scene;
    TTextAnnotationDialog_Form& form = scene.Form();
    EXPECT_EQ(std::string(form.FormClassName()), "TTextAnnotationDialog_Form");
    for (const char* name : {"cb_Visible", "cb_Fous", "b_Anchor", "b_JoinNext", "b_Remove", "b_Copy", "b_Delete",
                             "b_Link", "b_Angle", "cb_Angle", "b_OK", "b_Storno"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;

    TTextAnnotationDialog* dialog = scene.dialog.get();
    // CanBeLinked alone is not enough: with NoGeometry also set the link button stays disabled. It
    // needs CanBeLinked to be True and NoGeometry to be False.
    SetPropStringByName(dialog, "CanBeLinked", "True");
    SetPropStringByName(dialog, "NoGeometry", "True");
    EXPECT_FALSE(form.AnchorButton()->isEnabled());
    EXPECT_FALSE(form.JoinNextButton()->isEnabled());
    EXPECT_FALSE(form.LinkButton()->isEnabled()) << "a label without geometry has nothing to link by";
    SetPropStringByName(dialog, "NoGeometry", "False");
    EXPECT_TRUE(form.AnchorButton()->isEnabled());
    EXPECT_TRUE(form.JoinNextButton()->isEnabled());
    EXPECT_TRUE(form.LinkButton()->isEnabled());
    SetPropStringByName(dialog, "CanBeLinked", "False");
    EXPECT_FALSE(form.LinkButton()->isEnabled());

    for (const char* value : {"True", "False"})
    {
        SetPropStringByName(dialog, "CanBeDeleted", value);
        EXPECT_EQ(form.DeleteButton()->isEnabled(), std::string(value) == "True");
    }
    // The flag chooses the caption: True shows "Připojit" (connect) and False "Odpojit"
    // (disconnect).
    SetPropStringByName(dialog, "Link", "True");
    EXPECT_EQ(form.LinkButton()->text().toStdString(), "Připojit (text)");
    SetPropStringByName(dialog, "Link", "False");
    EXPECT_EQ(form.LinkButton()->text().toStdString(), "Odpojit (text)");

    for (const char* name : {"IsVisible", "Fous", "ZeroAngle"})
    {
        SetPropStringByName(dialog, name, "True");
        EXPECT_EQ(GetPropStringByName(dialog, name), "True") << name;
        SetPropStringByName(dialog, name, "False");
        EXPECT_EQ(GetPropStringByName(dialog, name), "False") << name;
    }
    // The loop above left IsVisible at False, so the True read next can come only from the box
    // itself.
    form.VisibleBox()->setChecked(true);
    EXPECT_EQ(GetPropStringByName(dialog, "IsVisible"), "True") << "the check box is read back";
}

TEST(TTextAnnotationDialog, EachButtonEndsTheDialogWithItsResult)
{
    // The results run from 1 to 9 without a gap. Those this form shares with the simple text
    // dialog have the same numbers there, for example 3 for b_Anchor and 6 for b_Remove.
    const struct
    {
        const char* button;
        int result;
    } rows[] = {{"b_OK", 1},     {"b_Storno", 2}, {"b_Anchor", 3}, {"b_JoinNext", 4}, {"b_Copy", 5},
                {"b_Remove", 6}, {"b_Delete", 7}, {"b_Link", 8},   {"b_Angle", 9}};
    LabelDialogScene scene;
    // b_Delete and b_Link need these flags. A click on a disabled button is ignored, so the window
    // would stay open and DoIt would not return.
    for (const char* flag : {"CanBeDeleted", "CanBeLinked"})
        SetPropStringByName(scene.dialog.get(), flag, "True");
    for (const auto& row : rows)
    {
        testsupport::WhenModalOpens([&row](QWidget* modal) {
            modal->findChild<QCheckBox*>("cb_Angle")->setChecked(true);
            QTest::mouseClick(modal->findChild<QPushButton*>(row.button), Qt::LeftButton);
        });
        scene.dialog->DoIt();
        EXPECT_EQ(scene.dialog->GetResult(), row.result) << row.button;
        EXPECT_EQ(GetPropStringByName(scene.dialog.get(), "ZeroAngle"), "True") << row.button;
        // The box is cleared again, so that the True of the next row can come only from the tick
        // made in that row. Even b_Storno hands the tick back, which leaves it to the caller to go
        // by the result.
        SetPropStringByName(scene.dialog.get(), "ZeroAngle", "False");
    }
}
