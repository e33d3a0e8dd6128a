/*
 * Drives TSimpleTextDialog through its published properties and the controls of its form. Some
 * tests look at the form without running the dialog; the last one calls DoIt and answers the modal
 * window with each enabled button in turn. The New flag and the style list decide what the
 * operator can press and choose, and the result number tells a caller which button ended the run.
 */
#include "editing/TSimpleTextDialog.h"

#include "editing/EditingPackage.h"
#include "kernel/PublishedProperties.h"
#include "outside/symbol/TTextStyles.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextDialogScene
{
    TextDialogScene()
    {
        Editing_Initialize();
        // The codes are not the positions: code 4 stands at index 1, so mixing up the two shows in
        // the tests.
        for (auto [code, name] : {std::pair{1, "Porost"}, std::pair{4, "Oddělení"}})
        {
            auto* style = kernel::NewElement<TFontTextStyle>();
            style->code = code;
            style->name = name;
            styles->AddElement(style);
        }
    }

    // Gives the form without DoIt, so its controls can be checked while no modal window is open.
    TSimpleTextDialog_Form& Form() { return *dialog->TextForm(); }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TTextStyles> styles = kernel::MakeElement<TTextStyles>();
    kernel::ElementPtr<TSimpleTextDialog> dialog = kernel::MakeElement<TSimpleTextDialog>();
};

} // namespace

TEST(TSimpleTextDialog, TheFormHasItsControlsAndANewTextCannotBeTurnedCopiedOrDeleted)
{
    TextDialogScene scene;
    TSimpleTextDialog_Form& form = scene.Form();
    EXPECT_EQ(std::string(form.FormClassName()), "TSimpleTextDialog_Form");
    for (const char* name : {"Edit", "ed_Styl", "b_OK", "b_Anchor", "b_JoinNext", "b_Remove", "b_Copy", "b_Storno"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_FALSE(form.JoinNextButton()->isEnabled());

    SetPropStringByName(scene.dialog.get(), "New", "True");
    for (QPushButton* button : {form.RemoveButton(), form.CopyButton(), form.AnchorButton()})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    SetPropStringByName(scene.dialog.get(), "New", "False");
    for (QPushButton* button : {form.RemoveButton(), form.CopyButton(), form.AnchorButton()})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_FALSE(form.JoinNextButton()->isEnabled()) << "never enabled";
}

TEST(TSimpleTextDialog, TheStyleBoxOffersTheStylesAndShowsAnUnknownCodeAsItsNumber)
{
    TextDialogScene scene;
    QComboBox* box = scene.Form().StyleBox();
    // The code is stored while the box still has no styles. Once the list arrives, code 4 must be
    // selected again as the second item.
    scene.dialog->SetStyl(4);
    scene.dialog->SetStyly(scene.styles.get());
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0).toStdString(), "1 Porost");
    EXPECT_EQ(box->currentText().toStdString(), "4 Oddělení") << "a stored code is selected again";

    // No style has code 17, so the box shows the bare number, and the stored code must survive.
    scene.dialog->SetStyl(17);
    EXPECT_EQ(box->currentText().toStdString(), "17");
    EXPECT_EQ(scene.dialog->GetStyl(), 17);

    box->setCurrentIndex(0);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself.
    emit box->activated(0);
    EXPECT_EQ(GetPropStringByName(scene.dialog.get(), "Styl"), "1") << "choosing an item stores its code";
}

TEST(TSimpleTextDialog, EachButtonEndsTheDialogWithItsResultAndTheTypedTextIsRead)
{
    // Result 4 has no row, because b_JoinNext stays disabled in this dialog.
    const struct
    {
        const char* button;
        int result;
    } rows[] = {{"b_OK", 1}, {"b_Storno", 2}, {"b_Anchor", 3}, {"b_Copy", 5}, {"b_Remove", 6}};
    TextDialogScene scene;
    // For a new text b_Anchor, b_Copy and b_Remove are disabled. A click on a disabled button does
    // nothing, so the window would stay open and DoIt would not return.
    SetPropStringByName(scene.dialog.get(), "New", "False");
    for (const auto& row : rows)
    {
        // Putting the old text back before each run makes sure that the text read afterwards was
        // typed in this run. It is read back after b_Storno too, so a caller must go by the
        // result.
        SetPropStringByName(scene.dialog.get(), "Text", "Nový text");
        testsupport::WhenModalOpens([&row](QWidget* modal) {
            auto* edit = modal->findChild<QLineEdit*>("Edit");
            edit->setText(QString::fromUtf8("Dílec 12a"));
            QTest::mouseClick(modal->findChild<QPushButton*>(row.button), Qt::LeftButton);
        });
        scene.dialog->DoIt();
        EXPECT_EQ(scene.dialog->GetResult(), row.result) << row.button;
        EXPECT_EQ(GetPropStringByName(scene.dialog.get(), "Text"), "Dílec 12a") << row.button;
    }
}
