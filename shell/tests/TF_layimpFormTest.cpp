/*
 * Checks the layer import form together with the grid model it edits, and then the dialog element
 * that opens it for a script or another caller. The fixture builds a small folder tree with
 * mixed-case file names, and the tests walk it through the form's lists, filter, buttons and menu.
 * Each command acts on the selected row and its result is read from the grid, from the table, or
 * from both. The last two tests run the whole dialog: OK hands out the lines as name and value
 * pairs, while Cancel hands back the input.
 */
#include "shell/TF_layimpForm.h"

#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "layers/LayerImportGrid.h"
#include "layers/LumaroPackage.h"
#include "outside/zarvo/TCommandLine.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "shell/ShellPackage.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace layimp_form_tests {

namespace {

using lumaro::LayerImportGrid;

// The fixture hides the element class of the same name, so the last test writes
// ::TLayerImportDialog to reach the real one.
class TLayerImportDialog : public ::testing::Test
{
protected:
    TLayerImportDialog()
    {
        Lumaro_Initialize();
        Zarvo_Initialize();
        Shell_Initialize();
        // A folder in spite of its extension: the form lists it among the folders, and a layer
        // line names it as a whole.
        std::filesystem::create_directory(folder / "X.BLK");
        std::filesystem::create_directory(folder / "podslozka");
        // Upper and lower case are mixed to test the filters, and some files are there to be left
        // out. Each file holds five bytes, which is the "5" expected in the size label later.
        for (const char* name : {"X.BLK/TN.ARE", "X.BLK/tn.lin", "X.BLK/TN.TBX", "roads.SHP", "roads.shx", "plan.dbf"})
            testsupport::WriteBytes(folder / name, "12345");
    }

    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
};

// Keeps the order of the list, so comparisons check the sorting as well as the content.
std::vector<std::string> Texts(QListWidget* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

/// Double-clicks the entry of that text in the list, as the operator does.
void DoubleClick(QListWidget* list, const char* text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(found.size(), 1) << text;
    // The item must be visible first, or its rectangle could lie outside the viewport and the
    // clicks would miss it.
    list->scrollToItem(found.front());
    const QPoint at = list->visualItemRect(found.front()).center();
    // A real double click starts with a plain click, and the form reacts to that too by showing
    // the file size. The events go to the viewport because that is the widget which receives the
    // mouse in a Qt item view.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void Click(QWidget* form, const char* button)
{
    // Searching for QAbstractButton finds push buttons and tool buttons alike.
    auto* widget = form->findChild<QAbstractButton*>(button);
    ASSERT_NE(widget, nullptr) << button;
    QTest::mouseClick(widget, Qt::LeftButton);
}

void Trigger(QMenu* menu, const char* caption)
{
    for (QAction* action : menu->actions())
        if (action->text() == QString::fromUtf8(caption))
        {
            action->trigger();
            // Leaves after the first match; reaching the end of the loop means that no caption was
            // equal, and that counts as a failure.
            return;
        }
    ADD_FAILURE() << "no menu item " << caption;
}

} // namespace

TEST_F(TLayerImportDialog, FormShowsTheControlsCaptionsHintsAndMenu)
{
    // Declared before the form, which works on this grid and so has to be destroyed first.
    LayerImportGrid grid;
    TF_layimpForm form(grid, folder.Path());
    EXPECT_EQ(form.windowTitle(), "Import vrstev");
    // An empty grid still shows 50 rows, so there are free lines to fill.
    EXPECT_EQ(form.OutLayers()->rowCount(), 50);
    EXPECT_EQ(form.OutLayers()->columnCount(), 2) << "the line and what it reads in words";
    EXPECT_EQ(form.OutLayers()->columnWidth(0), 300);
    const std::vector<std::pair<const char*, const char*>> hints = {
        {"InDrive", "Výběr zařízení"},
        {"InDir", "Výběr adresáře"},
        {"InFile", "Dvojitým kliknutím myši  přidáte vrstvu do předpisu vpravo"},
        {"InFilter", "Výběr typu vrstvy"},
        {"SB_Up", "Přesun vrstvy (řádku) nahoru"},
        {"SB_Down", "Přesun vrstvy (řádku) dolů"},
        {"BitBtn3", "Pokyn k prohledávání podadresářů"},
        {"BitBtn4", "Zkrácení cesty a nahrazení jména souboru divokou značkou"},
        {"BitBtn12", "Vložení podmínkového výrazu"},
        {"BitBtn7", "Průvodce vkládáním vrstev zatím není k dispozici; řádky předpisu vytvoří poklepání na soubor a "
                    "tlačítka nad tímto"},
    };
    for (const auto& [name, hint] : hints)
    {
        auto* widget = form.findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->toolTip().toStdString(), hint) << name;
    }
    EXPECT_EQ(form.findChild<QPushButton*>("BitBtn1")->text(), "OK");
    EXPECT_TRUE(form.findChild<QPushButton*>("BitBtn1")->isDefault());
    EXPECT_EQ(form.findChild<QPushButton*>("BitBtn2")->text(), "Storno");
    std::vector<std::string> menu;
    // Separators are written as "|", so the comparison also covers how the menu is grouped.
    for (QAction* action : form.LayMenu()->actions())
        menu.push_back(action->isSeparator() ? "|" : action->text().toStdString());
    EXPECT_EQ(menu, (std::vector<std::string>{"Vložit řádek", "Smazat řádek", "Zkrátit cestu", "|",
                                              "+ (prohledat i podadresáře)", "* (všechny soubory toho typu)",
                                              "! (jen uvedené hodnoty)", "- (kromě uvedených hodnot)", "|",
                                              "@ (vlastnost vrstvy)", "Druh (@DRUH=)", "Barva (@COLOR=)",
                                              "Použít barvu (@USECOLOR)", "Značka (@SYMBOL=)",
                                              "Použít značku (@USESYMBOL)", "Podmínka (@CONDITION=)"}));
    EXPECT_EQ(form.InFilter()->count(), 9);
    // Index 3 is the filter the other tests choose when they want shapefiles.
    EXPECT_EQ(form.InFilter()->itemText(3).toStdString(), "Soubory Shape (ArcView)");
    ASSERT_GT(form.InDrive()->count(), 0);
    EXPECT_EQ(form.InDrive()->itemText(0).toStdString(), "/") << "the file-system roots stand for the drives";
}

TEST_F(TLayerImportDialog, FoldersAndFilesFollowTheFilterWithoutRegardToCase)
{
    LayerImportGrid grid;
    TF_layimpForm form(grid, folder.Path());
    form.show();
    // Sorted without regard to case, after the parent entry: by plain character codes "X.BLK"
    // would come before "podslozka".
    EXPECT_EQ(Texts(form.InDir()), (std::vector<std::string>{"..", "podslozka", "X.BLK"}));
    form.InFilter()->setCurrentIndex(3);
    // The upper-case extension matches, while roads.shx and plan.dbf stay hidden.
    EXPECT_EQ(Texts(form.InFile()), std::vector<std::string>{"roads.SHP"});

    // Into the block by its folder entry: the first filter lists the record files whatever their case.
    auto* blockEntry = form.InDir()->findItems("X.BLK", Qt::MatchExactly).front();
    // The signal is emitted directly, in place of the mouse, to open the folder.
    emit form.InDir()->itemActivated(blockEntry);
    EXPECT_EQ(form.GetFolder(), folder / "X.BLK");
    form.InFilter()->setCurrentIndex(0);
    // TN.TBX lies in the same folder but is not listed by this filter.
    EXPECT_EQ(Texts(form.InFile()), (std::vector<std::string>{"TN.ARE", "tn.lin"}));

    // A click shows the size; a double click on a record file adds the block folder.
    DoubleClick(form.InFile(), "TN.ARE");
    EXPECT_EQ(form.SizeLabel()->text(), "5");
    // The name before "=" follows the file's extension in upper case, and the value is the folder
    // rather than the file. So TN.ARE gives "ARE=" and tn.lin gives "LIN=", both with the path of
    // X.BLK.
    EXPECT_EQ(grid.GetLayer(0), "ARE=" + folder / "X.BLK");
    DoubleClick(form.InFile(), "tn.lin");
    EXPECT_EQ(grid.GetLayer(1), "LIN=" + folder / "X.BLK");
    EXPECT_EQ(form.OutLayers()->item(1, 0)->text().toStdString(), grid.GetLayer(1));

    // Back up and a double click on the shapefile.
    emit form.InDir()->itemActivated(form.InDir()->findItems("..", Qt::MatchExactly).front());
    EXPECT_EQ(form.GetFolder(), folder.Path());
    form.InFilter()->setCurrentIndex(3);
    // Selecting row 5 sends the next layer there, although rows 2 to 4 are still empty.
    form.OutLayers()->setCurrentCell(5, 0);
    DoubleClick(form.InFile(), "roads.SHP");
    // A shapefile is entered with its own path, unlike the record files above, and its name keeps
    // its case.
    EXPECT_EQ(grid.GetLayer(5), "ARE=" + folder / "roads.SHP");
}

TEST_F(TLayerImportDialog, ButtonsAndMenuRunTheRowCommandsOnTheSelectedRow)
{
    testsupport::ScopedRecordingDialogs dialogs;
    LayerImportGrid grid;
    // The first line carries the "+" mark, so the steps below can show which commands keep it and
    // which remove it.
    grid.SetLayers({"ARE=+/data/X.BLK", "LIN=/data/roads.shp"});
    TF_layimpForm form(grid, folder.Path());
    form.show();
    form.OutLayers()->setCurrentCell(0, 0);
    Trigger(form.LayMenu(), "Zkrátit cestu");
    // Shortening drops the folders but keeps both the mark and the file name.
    EXPECT_EQ(form.OutLayers()->item(0, 0)->text().toStdString(), "ARE=+X.BLK");
    // On a line that already has the "+", this button takes it off again.
    Click(&form, "BitBtn3");
    EXPECT_EQ(grid.GetLayer(0), "ARE=X.BLK");
    Click(&form, "SB_Down");
    EXPECT_EQ(grid.GetLayer(1), "ARE=X.BLK");
    EXPECT_EQ(form.OutLayers()->currentRow(), 1) << "the selection follows the row";
    // Works without selecting again, because the selection moved down together with the row.
    Click(&form, "SB_Up");
    EXPECT_EQ(grid.GetLayer(0), "ARE=X.BLK");

    // An edit typed into the grid reaches the grid model.
    form.OutLayers()->item(2, 0)->setText("PNT=body.shp");
    EXPECT_EQ(grid.GetLayer(2), "PNT=body.shp");

    form.OutLayers()->setCurrentCell(3, 0);
    Trigger(form.LayMenu(), "Vložit řádek");
    // Inserting adds a row to the 50 and does not push the last one out.
    EXPECT_EQ(form.OutLayers()->rowCount(), 51);
    // Pressed twice on the same row: the second press acts on the line left by the first, and the
    // value ends at FALSE.
    Click(&form, "BitBtn9");
    Click(&form, "BitBtn9");
    EXPECT_EQ(grid.GetLayer(3), "@USECOLOR=FALSE");
    // The answer has to be scripted before the click, since the button asks for a colour straight
    // away. The chosen value then replaces the whole line in row 3.
    dialogs->ScriptColor(255);
    Click(&form, "BitBtn8");
    EXPECT_EQ(grid.GetLayer(3), "@COLOR=255");
    // Changes the name and keeps the value, so "@COLOR=255" becomes "@DRUH=255". The next command
    // swaps the "@" for "-", which gives "-DRUH=255".
    Trigger(form.LayMenu(), "Druh (@DRUH=)");
    Trigger(form.LayMenu(), "- (kromě uvedených hodnot)");
    EXPECT_EQ(form.OutLayers()->item(3, 0)->text().toStdString(), "-DRUH=255");
    Trigger(form.LayMenu(), "Smazat řádek");
    EXPECT_EQ(form.OutLayers()->rowCount(), 50);
    EXPECT_FALSE(form.findChild<QPushButton*>("BitBtn7")->isEnabled()) << "Expert, a wizard never built, is greyed";
    // Row 0 is checked last to show that the work on row 3 did not reach it.
    EXPECT_EQ(grid.GetLayer(0), "ARE=X.BLK");
}

TEST_F(TLayerImportDialog, AScriptOpensTheDialogAddsAShapefileShortensItAndTakesTheLines)
{
    // The script creates the dialog by its class name, runs it, puts the output into Input and
    // returns the value of the first line. DoIt does not come back until the form is closed.
    const std::string script = "local dialog = create('TLayerImportDialog')\n"
                               "dialog.InitialDir = '" +
                               folder.Path() +
                               "'\n"
                               "dialog:DoIt()\n"
                               "Input:AddElement(dialog.Output)\n"
                               "return dialog.Output:Get(0).Value\n";
    std::vector<std::string> listed;
    // Must be registered before DoIt of the command line, as the script opens the modal form while
    // it runs.
    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* form = dynamic_cast<TF_layimpForm*>(modal);
        ASSERT_NE(form, nullptr);
        form->InFilter()->setCurrentIndex(3);
        listed = Texts(form->InFile());
        DoubleClick(form->InFile(), "roads.SHP");
        // Unlike the menu's shortening, this button also replaces the file name with a wildcard:
        // the path of roads.SHP becomes "*.SHP".
        Click(form, "BitBtn4");
        Click(form, "BitBtn1");
    });
    auto holder = kernel::MakeElement<TOwnerEntity>();
    auto line = kernel::MakeElement<TCommandLine>();
    // This holder is what the script sees as Input, so the dialog's output can be found there
    // after the run.
    line->SetInput(holder.get());
    line->SetLine(script);
    line->DoIt();
    EXPECT_EQ(line->GetError(), 0) << line->GetErrorText();
    EXPECT_EQ(listed, std::vector<std::string>{"roads.SHP"});
    // Value is the part after "="; the name "ARE" is kept apart and checked below.
    EXPECT_EQ(line->GetResultLine(), "*.SHP");
    ASSERT_EQ(holder->ElementsCount(), 1);
    auto* lines = dynamic_cast<TStringListElement*>(holder->Get(0));
    ASSERT_NE(lines, nullptr);
    // The output has one entry for each of the 50 grid rows, including those left empty.
    EXPECT_EQ(lines->Count(), 50);
    EXPECT_EQ(lines->GetNameAtIndex(0), "ARE");
    EXPECT_EQ(lines->GetString(0), "*.SHP");
}

TEST_F(TLayerImportDialog, CancelThroughTheFormAnswersTheInputSplit)
{
    auto input = kernel::MakeElement<TStringListElement>();
    input->AddString("ARE=X");
    auto dialog = kernel::MakeElement<::TLayerImportDialog>();
    dialog->SetInput(input.get());
    std::string shown;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* form = dynamic_cast<TF_layimpForm*>(modal);
        ASSERT_NE(form, nullptr);
        // Read while the form is open: the name and value of the input are shown joined again as
        // "ARE=X".
        shown = form->OutLayers()->item(0, 0)->text().toStdString();
        Click(form, "BitBtn2");
    });
    dialog->DoIt();
    EXPECT_EQ(shown, "ARE=X");
    // After Cancel the output is the very element given as input, not a copy, and its line can be
    // read in parts: name "ARE", value "X".
    EXPECT_EQ(dialog->GetOutput(), input.get());
    EXPECT_EQ(input->GetNameAtIndex(0), "ARE");
    EXPECT_EQ(input->GetString(0), "X");
}

} // namespace layimp_form_tests
