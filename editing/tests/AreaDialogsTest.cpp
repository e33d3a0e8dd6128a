/*
 * Drives three modal dialogs that turn an area outline into a forest type, a district or a water
 * area. The outline goes in as the input and an existing element, if there is one, as the output;
 * after OK the dialog's output holds the element that was created, changed or merged into. The
 * shared scene fills in the form while it is open. The tests then check the resulting element, its
 * geometry and who owns it.
 */
#include "editing/TRevPDialog.h"
#include "editing/TTypPDialog.h"
#include "editing/TVodPDialog.h"

#include "dunel/TDunelElement.h"
#include "editing/EditingPackage.h"
#include "kernel/PictureFormat.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/ThematicForestElements.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "testsupport/forestmap/GraphicForestUnit.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct DialogScene
{
    DialogScene() { Editing_Initialize(); }

    /// Runs `dialog` on the input and output; `answer` acts in the open form, then OK.
    template <class Dialog, class Form>
    void Run(Dialog* dialog, Form* form, TElement* input, TElement* output, const std::function<void(Form&)>& answer)
    {
        dialog->SetInput(input);
        dialog->SetOutput(output);
        // Must be set up before DoIt, which runs the modal form: the callback fills the form in
        // while it is open, and its click on OK lets DoIt return.
        testsupport::WhenModalOpens([form, answer](QWidget*) {
            answer(*form);
            QTest::mouseClick(form->OkButton(), Qt::LeftButton);
        });
        dialog->DoIt();
    }

    // Members are built before the constructor's body runs, so the application exists before any
    // dialog form. Declare the scene first in a test, so that dialogs declared after it are
    // destroyed while the application is still alive.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
};

// Tells a joined district from a plain one: a multi-area counts its members, any other geometry is
// 1 and a missing one 0.
int Parts(TGeometryElement* element)
{
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(element->GetGeometry()))
        return multi->ElementsCount();
    return element->GetGeometry() ? 1 : 0;
}

} // namespace

TEST(TTypPDialog, TheForestTypeGivesItsFirstTwoCharactersAndPastedLinesAreJoinedAndCounted)
{
    DialogScene scene;
    kernel::ElementPtr<TTypPDialog> dialog(kernel::NewElement<TTypPDialog>());
    TTypPDialog_Form* form = dialog->TypForm();
    TAreaElement* area = testsupport::RectangleOutline(0, 0, 50, 50);
    scene.Run<TTypPDialog, TTypPDialog_Form>(dialog.get(), form, area, nullptr, [](TTypPDialog_Form& shown) {
        // This dialog shows the plain area, 50 × 50 = 2500, where the water dialog below converts
        // to hectares.
        EXPECT_EQ(shown.AreaLabel()->text(), "2500");
        EXPECT_EQ(shown.Edit("ed_TVL")->text(), "  -");
        // With no output element there is nothing to delete yet.
        EXPECT_FALSE(shown.DeleteButton()->isEnabled());
        shown.Edit("ed_LT")->setText("3B4");
        EXPECT_EQ(shown.Edit("ed_SLT")->text(), "3B");
        shown.Zmena()->setPlainText("první\ndruhá");
        // The line break is dropped without a space in its place. The label counts characters, 5 +
        // 5 = 10, although the accented letters take two bytes each in UTF-8.
        EXPECT_EQ(shown.Zmena()->toPlainText(), "prvnídruhá");
        EXPECT_EQ(shown.findChild<QLabel*>("l_Zmena")->text(), QString::fromUtf8("Změna [10]"));
    });
    // The dialog was given no output, so it made a new element, which the test has to free. The
    // input area itself becomes the geometry, not a copy.
    kernel::ElementPtr<TElement> output(dialog->GetOutput());
    auto* type = dynamic_cast<Tgis_LT*>(output.get());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetGeometry(), area);
    EXPECT_EQ(type->GetPropertyStringByName("SLT"), "3B");
    EXPECT_EQ(type->GetPropertyStringByName("LT"), "3B4");
    EXPECT_EQ(type->GetPropertyStringByName("Zmena"), "prvnídruhá");
    EXPECT_EQ(type->GetBarva(), 9);
}

/// A district level of districts 1 and 2, reached by the dialog through its level expression.
struct DistrictLevel : DialogScene
{
    DistrictLevel()
    {
        level = kernel::NewElement<TOwnerEntity>();
        for (int number : {1, 2})
        {
            auto* district = kernel::NewElement<Tgis_LS>();
            district->SetCislo(number);
            district->SetNazev(number == 1 ? "Horní" : "Dolní");
            // District 1 spans x 1000 to 1100 and district 2 spans x 2000 to 2100, so they never
            // touch.
            district->SetGeometry(testsupport::RectangleOutline(number * 1000, 0, 100, 100));
            level->AddElement(district);
        }
        dialog = kernel::NewElement<TRevPDialog>();
        // The dialog is told its level as text, here the element's handle written as a number.
        dialog->SetLayerName(std::to_string(kernel::HandleOf(level)));
        dialog->SetColor(7);
    }
    // The body runs before the base class members are destroyed, so the dialog and its form go
    // while the Qt application still exists.
    ~DistrictLevel()
    {
        kernel::Free(dialog);
        kernel::Free(level);
    }
    DistrictLevel(const DistrictLevel&) = delete;
    DistrictLevel& operator=(const DistrictLevel&) = delete;

    // The index is the position in the level, not the district's number: index 0 is district 1.
    Tgis_LS* District(int index) { return dynamic_cast<Tgis_LS*>(level->Get(index)); }

    TOwnerEntity* level = nullptr;
    TRevPDialog* dialog = nullptr;
};

TEST(TRevPDialog, ANewAreaWithAnExistingNumberJoinsThatDistrictWithoutRenamingIt)
{
    DistrictLevel scene;
    Tgis_LS* first = scene.District(0);
    // The area starts at x 1200, clear of district 1, which ends at 1100. It can therefore only
    // become a second part.
    TAreaElement* area = testsupport::RectangleOutline(1200, 0, 100, 100);
    scene.Run<TRevPDialog, TRevPDialog_Form>(scene.dialog, scene.dialog->RevForm(), area, nullptr,
                                             [](TRevPDialog_Form& form) {
                                                 form.Cislo()->setValue(1);
                                                 form.Nazev()->setText("Jiný");
                                             });
    // The output is a district the level already owns, so it must not be put in an ElementPtr,
    // unlike a newly created one.
    EXPECT_EQ(scene.dialog->GetOutput(), first);
    EXPECT_EQ(Parts(first), 2);
    EXPECT_EQ(first->GetNazev(), "Horní") << "the district keeps its name";
    EXPECT_EQ(scene.level->ElementsCount(), 2);
}

TEST(TRevPDialog, ANewNumberMakesANewDistrictAndARenumberingToAnotherMergesIt)
{
    DistrictLevel scene;
    TAreaElement* area = testsupport::RectangleOutline(5000, 0, 100, 100);
    scene.Run<TRevPDialog, TRevPDialog_Form>(scene.dialog, scene.dialog->RevForm(), area, nullptr,
                                             [](TRevPDialog_Form& form) {
                                                 form.Cislo()->setValue(9);
                                                 form.Nazev()->setText("Nový");
                                             });
    // The dialog does not add the new district to the level, so the test owns it. That is also why
    // the level ends with one district and not two.
    kernel::ElementPtr<TElement> created(scene.dialog->GetOutput());
    auto* fresh = dynamic_cast<Tgis_LS*>(created.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetCislo(), 9);
    EXPECT_EQ(fresh->GetBarva(), 7);
    EXPECT_EQ(fresh->GetGeometry(), area);

    // Both pointers are fetched before the run, because the merge takes district 2 out of the
    // level and its index with it.
    Tgis_LS* second = scene.District(1);
    Tgis_LS* first = scene.District(0);
    // Passing a district as the output together with its own geometry is the case of editing, so
    // the form opens with number 2 filled in.
    scene.Run<TRevPDialog, TRevPDialog_Form>(scene.dialog, scene.dialog->RevForm(), second->GetGeometry(), second,
                                             [](TRevPDialog_Form& form) {
                                                 EXPECT_EQ(form.Cislo()->value(), 2);
                                                 form.Cislo()->setValue(1);
                                             });
    EXPECT_EQ(scene.dialog->GetOutput(), first);
    EXPECT_EQ(scene.level->ElementsCount(), 1) << "the renumbered district leaves the level";
    EXPECT_EQ(Parts(first), 2);
    // The form carried the name of district 2, and the surviving district takes it over. A new
    // area joining a district, as in the test above, leaves the name alone.
    EXPECT_EQ(first->GetNazev(), "Dolní");
}

TEST(TVodPDialog, ANewWaterAreaShowsHectaresAndKeepsItsNameInAFreeProperty)
{
    DialogScene scene;
    kernel::ElementPtr<TVodPDialog> dialog(kernel::NewElement<TVodPDialog>());
    dialog->SetGroup(40);
    dialog->SetColor(3);
    dialog->SetSymbol(1200);
    dialog->SetDynamicProp("REKA_NADRZ");
    TAreaElement* area = testsupport::RectangleOutline(0, 0, 150, 100);
    scene.Run<TVodPDialog, TVODPDialog_Form>(dialog.get(), dialog->VodForm(), area, nullptr,
                                             [](TVODPDialog_Form& form) {
                                                 // 150 × 100 = 15000 square metres is 1.5 hectares.
                                                 // The expected text goes through the same formatting
                                                 // function, so the decimal separator need not be
                                                 // fixed here.
                                                 EXPECT_EQ(form.AreaLabel()->text(), QString::fromStdString(kernel::FormatFloat("0.####", 1.5)));
                                                 form.Name()->setText("Vltava");
                                             });
    kernel::ElementPtr<TElement> output(dialog->GetOutput());
    auto* water = dynamic_cast<TDunelAreaElement*>(output.get());
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->GetDruh(), 40);
    EXPECT_EQ(water->GetZnacka(), 1200);
    EXPECT_EQ(dialog->GetResult(), 1);
    ASSERT_NE(water->GetProperties(), nullptr);
    // The name is stored under the key given to SetDynamicProp, in the element's free properties.
    EXPECT_EQ(water->GetProperties()->GetPropertyStringByName("REKA_NADRZ"), "Vltava");

    // An existing element that is no Dunel area is not shown.
    auto* other = kernel::NewElement<Tgis_LS>();
    kernel::ElementPtr<TElement> held(other);
    dialog->SetInput(water->GetGeometry());
    dialog->SetOutput(other);
    // The first run left 1 here, so without the reset a refused run could not be told from an
    // accepted one.
    dialog->SetResult(0);
    // No answer is set up for this run: if the form did open, nothing would close it. The input is
    // a valid area, which leaves the class of the output as the reason for refusing.
    dialog->DoIt();
    EXPECT_EQ(dialog->GetResult(), 0);
}
