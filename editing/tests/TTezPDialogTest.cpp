/*
 * Tests the felling area dialog together with TPrepareARESymbols, which reads the hatch codes of a
 * library and draws them as pictures into a combo box. HatchFolder supplies a temporary library
 * and the global settings, and its Run passes an input to the dialog, lets the test fill in the
 * form and presses OK. The tests then look at the element the dialog gives out: a new one around a
 * bare area, or the input itself when that is already a felling area. The last test needs only the
 * form and checks how it treats the keys of other windows.
 */
#include "editing/TTezPDialog.h"

#include "editing/EditingPackage.h"
#include "graphics/TColorPalette.h"
#include "kernel/PictureFormat.h"
#include "mapmodels/ThematicForestElements.h"
#include "outside/symbol/SymbolSettings.h"
#include "space/TAreaElement.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forestmap/GraphicForestUnit.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

/// A symbol folder whose hatch library holds hatches 1234 and 1500 (or none: no "Srafy.txt").
struct HatchFolder
{
    explicit HatchFolder(bool withLibrary = true)
    {
        Editing_Initialize();
        InitSystemColorPalette();
        // Each hatch takes two lines, its code and then its values, so the codes listed are 1234
        // and 1500. The stream is a temporary that closes at the end of the statement, so the file
        // is complete before the path is set.
        if (withLibrary)
            std::ofstream(std::filesystem::path(folder.Path()) / "Srafy.txt") << "1234\n0 2\n1500\n45 3\n";
        symbol::SetPathOfLibraries(folder.Path());
    }
    // The path of the libraries and the palette are global, so they must not outlive the test: a
    // path left behind would still name this test's folder. Messages are pumped first, while the
    // main tool, a member, still exists.
    ~HatchFolder()
    {
        mainTool.Pump();
        symbol::SetPathOfLibraries("");
        kernel::Free(SystemColorPalette);
    }
    // A copy would run the destructor's clean-up a second time and free the palette twice.
    HatchFolder(const HatchFolder&) = delete;
    HatchFolder& operator=(const HatchFolder&) = delete;

    // The given function runs inside the modal window, before OK is pressed, so it sees the form
    // as the operator would. The handler keeps its own copy of the function but only a reference
    // to the dialog, which is enough because DoIt runs within this call.
    void Run(TTezPDialog& dialog, TElement* input, const std::function<void(TTezPDialog_Form&)>& answer)
    {
        dialog.SetInput(input);
        testsupport::WhenModalOpens([&dialog, answer](QWidget*) {
            answer(*dialog.TezForm());
            QTest::mouseClick(dialog.TezForm()->OkButton(), Qt::LeftButton);
        });
        dialog.DoIt();
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder folder;
};

// Formats the number with up to four decimals, the form in which the area field is expected to
// show it.
QString Hectares(double value)
{
    return QString::fromStdString(kernel::FormatFloat("0.####", value));
}

} // namespace

TEST(TPrepareARESymbols, EachHatchOfTheLibraryGetsAPictureAfterThePlainFill)
{
    HatchFolder hatches;
    kernel::ElementPtr<TPrepareARESymbols> prepare(kernel::NewElement<TPrepareARESymbols>());
    const std::vector<std::string> codes = prepare->ListCodes();
    ASSERT_EQ(codes, (std::vector<std::string>{"1234", "1500"}));
    QComboBox combo;
    // The height comes before the width: 20 and 30 give pictures 30 wide and 20 high, as the size
    // check below confirms.
    prepare->FillPictureCombo(combo, codes, 20, 30);
    // Three items: the plain fill, shown as "1", and then one for each of the two codes.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "1");
    EXPECT_EQ(combo.itemText(2), "1500");
    EXPECT_EQ(combo.currentIndex(), 0);
    const QImage plain = combo.itemIcon(0).pixmap(30, 20).toImage();
    const QImage hatch = combo.itemIcon(1).pixmap(30, 20).toImage();
    ASSERT_EQ(hatch.size(), QSize(30, 20));
    EXPECT_EQ(plain.pixelColor(15, 10), QColor(Qt::black));
    // The hatch lines cross the light page.
    int lines = 0;
    // The corner pixel stands for the page, and each pixel of another colour adds 1 to the count.
    const QColor page = hatch.pixelColor(0, 0);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 20; ++y)
            lines += hatch.pixelColor(x, y) != page;
    EXPECT_GT(lines, 0);
}

TEST(TPrepareARESymbols, ALibraryThatCannotBeReadGivesNoPicturesAndSaysWhy)
{
    HatchFolder hatches(false);
    kernel::ElementPtr<TPrepareARESymbols> prepare(kernel::NewElement<TPrepareARESymbols>());
    QComboBox combo;
    // The old item shows that filling empties the box first. With no readable library not even the
    // plain fill is offered.
    combo.addItem("old");
    prepare->FillPictureCombo(combo, prepare->ListCodes(), 20, 30);
    EXPECT_EQ(combo.count(), 0) << "never a half-filled list";
    hatches.mainTool.Pump();
    EXPECT_FALSE(hatches.mainTool->Protocol().empty());
}

TEST(TTezPDialog, ANewFellingAreaShowsItsHectaresAndOkWritesMethodUrgencyAndHatch)
{
    HatchFolder hatches;
    kernel::ElementPtr<TTezPDialog> dialog(kernel::NewElement<TTezPDialog>());
    TAreaElement* area = testsupport::RectangleOutline(0, 0, 50, 50);
    hatches.Run(*dialog, area, [](TTezPDialog_Form& form) {
        // 50 m × 50 m is 2500 m², and at 10 000 m² to the hectare that is 0.25 ha.
        EXPECT_EQ(form.Edit("ed_Area")->text(), Hectares(0.25));
        EXPECT_EQ(form.Label("l_Skupina")->text(), "***");
        // A bare outline is not yet a felling area, so there is nothing to delete. The button is
        // enabled when the input is an existing one.
        EXPECT_FALSE(form.Button("b_Delete")->isEnabled());
        form.Edit("ed_Zpusob")->setText("2");
        form.Edit("ed_Nalehavost")->setText("1");
        form.Edit("ed_Srafa")->setText("1234");
    });
    // The dialog made a new element around the outline, and the test takes it over. The outline
    // itself is held by that element and must not be freed separately.
    kernel::ElementPtr<TElement> output(dialog->GetOutput());
    auto* felling = dynamic_cast<TTEZPlocha*>(output.get());
    ASSERT_NE(felling, nullptr);
    EXPECT_EQ(felling->GetGeometry(), area);
    EXPECT_EQ(felling->GetZpusob(), 2);
    EXPECT_EQ(felling->GetNalehavost(), 1);
    EXPECT_EQ(felling->GetZnacka(), 1234);
    EXPECT_EQ(felling->GetBarva(), 15);
}

TEST(TTezPDialog, AHatchAreaOnlyGetsColourAndSymbol)
{
    HatchFolder hatches;
    kernel::ElementPtr<TTezPDialog> dialog(kernel::NewElement<TTezPDialog>());
    // This flag makes the dialog wrap the outline in a TSRFPlocha instead of a TTEZPlocha, and the
    // area field is hidden.
    dialog->SetSRFOnly(true);
    TAreaElement* area = testsupport::RectangleOutline(0, 0, 50, 50);
    hatches.Run(*dialog, area, [](TTezPDialog_Form& form) {
        EXPECT_TRUE(form.Edit("ed_Area")->isHidden());
        form.Edit("ed_Srafa")->setText("1500");
    });
    kernel::ElementPtr<TElement> output(dialog->GetOutput());
    auto* hatch = dynamic_cast<TSRFPlocha*>(output.get());
    ASSERT_NE(hatch, nullptr);
    EXPECT_EQ(hatch->GetZnacka(), 1500);
    EXPECT_EQ(area->GetPropertyStringByName("FixedArea"), "0") << "no fixed area for a hatch area";
}

/// The pictures are drawn once; a symbol not among them is shown as it is and written back; unticking "Šrafy
/// graficky" applies from the next run.
TEST(TTezPDialog, ThePictureChoiceKeepsAnUnknownSymbolAndAppliesFromTheNextRun)
{
    HatchFolder hatches;
    kernel::ElementPtr<TTezPDialog> dialog(kernel::NewElement<TTezPDialog>());
    dialog->SetSRFPictures(true);
    kernel::ElementPtr<TTEZPlocha> felling(kernel::NewElement<TTEZPlocha>());
    felling->SetGeometry(testsupport::RectangleOutline(0, 0, 50, 50));
    // The library holds 1234 and 1500 only, so no picture belongs to this symbol.
    felling->SetZnacka(4321);
    bool pictureShown = false;
    hatches.Run(*dialog, felling.get(), [&pictureShown](TTezPDialog_Form& form) {
        pictureShown = !form.ComboSRF()->isHidden() && form.Edit("ed_Srafa")->isHidden();
        // The unknown symbol is not added as an item. There are still three, and the box shows
        // "4321" as text.
        EXPECT_EQ(form.ComboSRF()->count(), 3);
        EXPECT_EQ(form.ComboSRF()->currentText(), "4321");
        EXPECT_TRUE(form.Button("b_Delete")->isEnabled());
        form.Check("cb_SRFPictures")->setChecked(false);
    });
    EXPECT_TRUE(pictureShown);
    EXPECT_TRUE(dialog->GetPicturesFilled());
    // The input was already a felling area, so the output is that same element and stays the
    // property of the ElementPtr above.
    EXPECT_EQ(dialog->GetOutput(), felling.get());
    EXPECT_EQ(felling->GetZnacka(), 4321);
    EXPECT_FALSE(dialog->GetSRFPictures()) << "the next run types the number";

    // The same dialog is run again, because the unticked box is remembered in the dialog. Now the
    // number field takes the place of the pictures.
    hatches.Run(*dialog, felling.get(), [](TTezPDialog_Form& form) {
        EXPECT_TRUE(form.ComboSRF()->isHidden());
        EXPECT_EQ(form.Edit("ed_Srafa")->text(), "4321");
    });
}

TEST(TTezPDialog, TheFormLeavesAnEnterOfAnotherWindowToThatWindow)
{
    HatchFolder hatches;
    // The form previews the keys of the whole application while it exists, shown or not.
    TTezPDialog_Form form;
    QWidget other;
    auto* edit = new QLineEdit(&other);
    bool entered = false;
    QObject::connect(edit, &QLineEdit::returnPressed, [&entered] { entered = true; });
    other.show();
    // The form was never shown, yet it sees this key before the field does. The signal arrives
    // only if the form lets an Enter meant for another window pass.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(entered) << "Enter in another window reached that window's field";
}
