/*
 * Drives the palette form through its buttons, spin boxes and grid, then checks the rows, files,
 * caption, messages and modified flag that result. GoogleTest builds a fresh fixture for each
 * test, so form, application, notifier, dialogs and folder start anew. A test scripts a dialog's
 * answer first and then clicks the button that opens it. Tests that use the globals
 * SystemColorPalette and PaletFile or the installed editor reset them at their end, because these
 * outlive the fixture.
 */
#include "shell/paletteeditor/TFormColor.h"

#include "graphics/PaletteEditorHook.h"
#include "graphics/PaletteFile.h"
#include "graphics/TColorPalette.h"
#include "shell/HelpJump.h"
#include "shell/paletteeditor/PaletteEditorPackage.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace form_color_tests {

namespace {

using graphics::PaletteRow;
using testsupport::RecordingDialogs;

} // namespace
} // namespace form_color_tests

namespace graphics {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// PaletteRow. The colour is printed in decimal: 0x0000FF reads as 255.
void PrintTo(const PaletteRow& row, std::ostream* out)
{
    *out << "{" << row.color << ", \"" << row.name << "\"}";
}
} // namespace graphics

namespace form_color_tests {
namespace {

// A file that cannot be opened gives an empty string, so it shows up in the callers as a wrong
// line count. Binary mode keeps the bytes as they are on disk.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// form reads it. The folder must already exist.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A line break at the end adds no further line: "a\r\nb\r\n" gives "a" and "b". Empty lines in
// between are kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        // The text was read in binary mode, so the carriage return of a CR LF pair is still there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

/// The file converted by iconv from Windows-1250; empty with `ok` false when iconv refuses it.
std::string ConvertedByIconv(const std::string& path, bool& ok)
{
    // The quotes keep a path with blanks in one argument.
    const std::string command = "iconv -f CP1250 -t UTF-8 '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    for (std::size_t n; pipe && (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        out.append(buffer.data(), n);
    // The exit status is known only after pclose has waited for iconv, so output alone does not
    // count as success.
    ok = pipe && ::pclose(pipe) == 0;
    return out;
}

// Flattens a palette into rows in index order, so that two palettes compare with one EXPECT_EQ.
std::vector<PaletteRow> PaletteRows(const TColorPalette& palette)
{
    std::vector<PaletteRow> rows;
    for (int i = 0; i < palette.ElementsCount(); ++i)
        rows.push_back({palette.GetColor(i), palette.ColorAt(i)->GetName()});
    return rows;
}

class TFormColorFixture : public ::testing::Test
{
protected:
    // Looks the child up by object name and type; an unknown name or another type gives null.
    template <class T> T* Control(const char* name) { return form.findChild<T*>(name); }
    void Click(const char* button) { QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton); }
    // The palette lives only for this call; the form is expected to take over the rows, not the
    // palette.
    void SetRows(const std::vector<PaletteRow>& rows)
    {
        auto palette = kernel::MakeElement<TColorPalette>();
        for (const PaletteRow& row : rows)
            palette->AddColorName(row.color, row.name);
        form.SetPalette(*palette);
    }

    // Members are built in this order and destroyed in reverse. The application must come first
    // and the form last, since a widget may exist only while there is a QApplication.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingDialogs dialogs;
    testsupport::TempFolder folder;
    // Here the name still means the form's class. The alias after the fixture takes the name over,
    // so the tests write ::TFormColor for the form.
    TFormColor form;
};

using TFormColor = TFormColorFixture;

} // namespace

TEST_F(TFormColor, SavesTheStandardPaletteAsSixteenLinesOnTheOldScale)
{
    InitSystemColorPalette();
    form.SetPalette(*SystemColorPalette);
    // The palette is freed before the save, so the lines below can be right only if the form holds
    // its own copy of the rows.
    kernel::Free(SystemColorPalette);
    dialogs->ScriptPath(folder / "Paleta.txt");
    Click("b_Save");

    const std::vector<std::string> lines = Lines(ReadFile(folder / "Paleta.txt"));
    ASSERT_EQ(lines.size(), 16u);
    // Numbers are padded to three places and followed by one blank: 255 becomes 63 and is written
    // as " 63".
    EXPECT_EQ(lines[0], " 63  63  63 Color 0") << "white on the 0..63 scale, then the name of entry 0";
    EXPECT_EQ(lines[15], " 48  48  48 Color 15");
    EXPECT_EQ(form.GetPaletteFileName(), folder / "Paleta.txt");
    EXPECT_EQ(form.windowTitle().toStdString(), folder / "Paleta.txt");

    // The dialog offered the palette filter and, without a file yet, "Paleta.txt" in the program's folder.
    ASSERT_EQ(dialogs->GetRequests().size(), 1u);
    const platform::FileDialogRequest& request = dialogs->GetRequests()[0].file;
    EXPECT_EQ(request.filter, "PALETA.TXT|PALETA.TXT|Texty (*.TXT)|*.TXT");
    EXPECT_EQ(request.fileName, "Paleta.txt");
    EXPECT_FALSE(request.initialDir.empty());
}

TEST_F(TFormColor, LoadAndSaveKeepCzechNamesAndTheFileIsWindows1250)
{
    const std::vector<PaletteRow> rows = {
        {0x0000FF, "Červená řeka"}, {0x00FF00, " odsazená zelená"}, {0xFF0000, "Modrá ŽLUŤOUČKÁ"}, {0, ""}};
    SetRows(rows);
    form.Grid()->item(3, 2)->setText(""); // a name the user emptied
    dialogs->ScriptPath(folder / "prvni.txt");
    Click("b_Save");
    dialogs->ScriptPath(folder / "prvni.txt");
    Click("b_Load");
    dialogs->ScriptPath(folder / "druhy.txt");
    Click("b_Save");

    // A cycle adds no blanks; the unnamed line comes back named after its index.
    const std::vector<std::string> first = Lines(ReadFile(folder / "prvni.txt"));
    const std::vector<std::string> second = Lines(ReadFile(folder / "druhy.txt"));
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), 4u);
    // The fourth line is left out because it differs by design: its name is empty in the first
    // file and "Color 3" in the second.
    EXPECT_EQ(std::vector(first.begin(), first.begin() + 3), std::vector(second.begin(), second.begin() + 3));
    EXPECT_EQ(first[3], "  0   0   0") << "an empty name is written as nothing after the numbers";
    auto loaded = kernel::MakeElement<TColorPalette>();
    ASSERT_TRUE(graphics::LoadPaletteFile(*loaded, folder / "druhy.txt"));
    std::vector<PaletteRow> expected = rows;
    expected[3].name = "Color 3";
    // The colours must survive the coarser scale: 0xFF is saved as 63 and has to come back as 255,
    // not as 63 * 4 = 252.
    EXPECT_EQ(PaletteRows(*loaded), expected);

    bool converted = false;
    // The form's own reader could undo a wrong encoding made by its writer; iconv checks the bytes
    // independently of both.
    const std::vector<std::string> lines = Lines(ConvertedByIconv(folder / "druhy.txt", converted));
    ASSERT_TRUE(converted) << "iconv reads the file as Windows-1250";
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " 63   0   0 Červená řeka");
    // Two blanks stand before the name: the separator and the blank the name itself begins with.
    EXPECT_EQ(lines[1], "  0  63   0  odsazená zelená");
    EXPECT_EQ(lines[2], "  0   0  63 Modrá ŽLUŤOUČKÁ");
    EXPECT_EQ(lines[3], "  0   0   0 Color 3");
    EXPECT_FALSE(form.GetModified());
}

TEST_F(TFormColor, LoadFailuresLeaveTheRowsAsTheyWere)
{
    SetRows({{0x123456, "jedna"}});
    // An unreadable file changes nothing, not even the caption.
    dialogs->ScriptPath(folder / "chybi.txt");
    Click("b_Load");
    EXPECT_EQ(form.GetPaletteFileName(), "");
    // A component out of range is reported; the caption already names the file, the rows stay.
    WriteFile(folder / "spatna.txt", " 10 10 10 prvni\n 70 0 0 moc\n");
    dialogs->ScriptPath(folder / "spatna.txt");
    Click("b_Load");
    EXPECT_EQ(form.GetPaletteFileName(), folder / "spatna.txt");
    EXPECT_EQ(form.Rows(), (std::vector<PaletteRow>{{0x123456, "jedna"}}));
    // One message after two failed loads: the missing file was passed over silently and only the
    // bad component was reported.
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    // A cancelled dialog does nothing.
    dialogs->ScriptPath(std::nullopt);
    Click("b_Load");
    EXPECT_EQ(form.Rows().size(), 1u);
}

TEST_F(TFormColor, AFileThatCannotBeWrittenIsReportedAndThePaletteStaysModified)
{
    SetRows({{0x123456, "jedna"}});
    form.SetModified(true);
    // The folders neni/slozka do not exist, so the file cannot be created.
    dialogs->ScriptPath(folder / "neni/slozka/Paleta.txt");
    Click("b_Save");
    EXPECT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_TRUE(form.GetModified());
    // The form takes a file name from a save only when the save succeeds.
    EXPECT_EQ(form.GetPaletteFileName(), "");
}

TEST_F(TFormColor, OrigGivesTheStandardColoursAndTheCaptionColorPalette)
{
    SetRows({{0x123456, "jedna"}});
    // A file name and the modified flag are set beforehand so that the click has something to
    // reset.
    form.SetPaletteFileName(folder / "Paleta.txt");
    form.SetModified(true);
    Click("b_Orig");
    EXPECT_EQ(form.windowTitle(), "Color palette");
    EXPECT_EQ(form.GetPaletteFileName(), "");
    EXPECT_FALSE(form.GetModified());
    // isHidden gives the label's own state. isVisible would be false in any case here, as the form
    // has not been shown.
    EXPECT_TRUE(Control<QLabel>("l_Modified")->isHidden());
    const std::vector<PaletteRow> rows = form.Rows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0], (PaletteRow{0xFFFFFF, "Color 0"}));
    EXPECT_EQ(rows[11], (PaletteRow{0x0000FF, "Color 11"}));
    EXPECT_EQ(form.Grid()->item(11, 0)->text(), "11");
}

TEST_F(TFormColor, OkAsksToSaveAModifiedPalette)
{
    struct Case
    {
        platform::Answer answer;
        bool saved;
    };
    for (const Case& c : {Case{platform::Answer::Yes, true}, Case{platform::Answer::No, false}})
    {
        SCOPED_TRACE(platform::AnswerName(c.answer));
        const std::string path = folder / (c.saved ? "ano.txt" : "ne.txt");
        // Puts back the standard rows and clears the file name, so both cases start alike and a
        // save has to ask for a path.
        form.b_OrigClick();
        form.SetModified(true);
        notifier->ScriptAnswer(c.answer);
        // With the answer No no path is scripted, because no file dialog is expected.
        if (c.saved)
            dialogs->ScriptPath(path);
        Click("b_OK");
        EXPECT_EQ(form.GetModalResult(), ::TFormColor::kModalOk);
        ASSERT_FALSE(notifier->GetShown().empty());
        EXPECT_EQ(notifier->GetShown().back().text, "Paleta byla změněna - uložit?");
        EXPECT_EQ(std::filesystem::exists(path), c.saved);
        // Leaves the next case, and the check for no question at all further down, with an empty
        // record.
        notifier->Clear();
    }
    // Unmodified, OK closes without asking.
    form.b_OrigClick();
    // The last case left kModalOk behind; without this reset the next check would pass even if the
    // click did nothing.
    form.SetModalResult(0);
    Click("b_OK");
    EXPECT_EQ(form.GetModalResult(), ::TFormColor::kModalOk);
    EXPECT_TRUE(notifier->GetShown().empty());
    Click("b_Cancel");
    EXPECT_EQ(form.GetModalResult(), ::TFormColor::kModalCancel);
}

TEST_F(TFormColor, TheCountButtonCutsOrAddsRows)
{
    form.b_OrigClick();
    auto* count = Control<QSpinBox>("ed_CCount");
    QPushButton* confirm = Control<QPushButton>("b_CCountOK");
    EXPECT_EQ(count->value(), 16);
    EXPECT_TRUE(confirm->isHidden());

    count->setValue(18);
    EXPECT_FALSE(confirm->isHidden()) << "shown while the count differs from the rows";
    Click("b_CCountOK");
    std::vector<PaletteRow> rows = form.Rows();
    ASSERT_EQ(rows.size(), 18u);
    // An added row is black and is named after its index.
    EXPECT_EQ(rows[16], (PaletteRow{0, "Color 16"}));
    EXPECT_EQ(rows[17], (PaletteRow{0, "Color 17"}));
    EXPECT_TRUE(form.GetModified());
    EXPECT_TRUE(confirm->isHidden());

    // Going from 18 to 15 drops rows 15 to 17, so one of the standard colours goes as well as the
    // two added ones.
    count->setValue(15);
    Click("b_CCountOK");
    rows = form.Rows();
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[14], (PaletteRow{OrigColorTab[14], "Color 14"}));
}

TEST_F(TFormColor, TheSpinEditsShowAndChangeTheSelectedRow)
{
    // Red is the lowest byte of a colour: 0x302010 splits into red 0x10, green 0x20 and blue 0x30.
    SetRows({{0x000000, "a"}, {0x302010, "b"}});
    form.Grid()->setCurrentCell(1, 2);
    EXPECT_EQ(form.GetSelecti(), 1);
    EXPECT_EQ(Control<QSpinBox>("ed_R")->value(), 0x10);
    EXPECT_EQ(Control<QSpinBox>("ed_G")->value(), 0x20);
    EXPECT_EQ(Control<QSpinBox>("ed_B")->value(), 0x30);
    EXPECT_FALSE(form.GetModified()) << "filling the edits writes nothing back";

    Control<QSpinBox>("ed_B")->setValue(0xFF);
    // Only the highest byte changes, from 0x30 to 0xFF; green and red keep 0x20 and 0x10.
    EXPECT_EQ(form.Rows()[1].color, 0xFF2010);
    EXPECT_EQ(form.Rows()[0].color, 0);
    EXPECT_TRUE(form.GetModified());
    EXPECT_FALSE(Control<QLabel>("l_Modified")->isHidden());
}

TEST_F(TFormColor, PressingTheSwatchPicksItsColourAndTheGridDrawsIt)
{
    SetRows({{0x000000, "a"}, {0x00FF00, "b"}});
    form.show();
    QTableWidget* grid = form.Grid();
    // Column 1 holds the swatches. The rectangle is in viewport coordinates, which is why the
    // mouse events and the grabbed image below also use the viewport.
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));

    dialogs->ScriptColor(std::nullopt);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(form.Rows()[0].color, 0);
    EXPECT_FALSE(form.GetModified()) << "a cancelled colour dialog changes nothing";

    dialogs->ScriptColor(0x0000FF);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(form.Rows()[0].color, 0x0000FF);
    EXPECT_TRUE(form.GetModified());

    const QImage image = grid->viewport()->grab().toImage();
    // The pixel must match exactly, so a selection highlight drawn over the swatch would fail the
    // test too.
    EXPECT_EQ(image.pixelColor(cell.center()), QColor(255, 0, 0)) << "0x0000FF is red";
    const QRect second = grid->visualRect(grid->model()->index(1, 1));
    EXPECT_EQ(image.pixelColor(second.center()), QColor(0, 255, 0));
    EXPECT_EQ(dialogs->UnscriptedDialogs(), 0);
}

TEST_F(TFormColor, NastavBarvickyWithoutAnEditorLeavesThePalette)
{
    // The installed editor is global to the process, so the previous one is kept and put back at
    // the end.
    const graphics::PaletteEditor previous = graphics::InstallPaletteEditor({});
    InitSystemColorPalette();
    PaletFile = "stary.txt";
    NastavBarvicky();
    EXPECT_EQ(SystemColorPalette->ElementsCount(), 16);
    EXPECT_EQ(PaletFile, "stary.txt");
    kernel::Free(SystemColorPalette);
    PaletFile.clear();
    graphics::InstallPaletteEditor(previous);
}

TEST_F(TFormColor, NastavBarvickyTakesTheRowsOfTheConfirmedForm)
{
    PaletteEditor_Initialize();
    InitSystemColorPalette();
    PaletFile = "stary.txt";

    // Cancelled: nothing changes.
    testsupport::WhenModalOpens([](QWidget* modal) {
        auto* editor = dynamic_cast<::TFormColor*>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "stary.txt");
        EXPECT_EQ(editor->Rows().size(), 16u);
        editor->b_CCountOKClick();
        QTest::mouseClick(editor->findChild<QPushButton*>("b_Cancel"), Qt::LeftButton);
    });
    // This call returns only once the modal form is closed, so the callback that clicks the button
    // has to be registered before it.
    NastavBarvicky();
    EXPECT_EQ(SystemColorPalette->ElementsCount(), 16);
    EXPECT_EQ(PaletFile, "stary.txt");

    // Confirmed: the palette is rebuilt from the rows and takes the form's file name.
    testsupport::WhenModalOpens([](QWidget* modal) {
        auto* editor = dynamic_cast<::TFormColor*>(modal);
        ASSERT_NE(editor, nullptr);
        editor->findChild<QSpinBox*>("ed_CCount")->setValue(17);
        editor->b_CCountOKClick();
        editor->Grid()->item(0, 2)->setText("Bílá");
        editor->SetPaletteFileName("novy.txt");
        // Adding a row has marked the form as modified. Without clearing the flag, OK would first
        // ask whether to save.
        editor->SetModified(false);
        QTest::mouseClick(editor->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    NastavBarvicky();
    // An ASSERT, because ColorAt(16) below needs a seventeenth entry.
    ASSERT_EQ(SystemColorPalette->ElementsCount(), 17);
    EXPECT_EQ(SystemColorPalette->ColorAt(0)->GetName(), "Bílá");
    EXPECT_EQ(SystemColorPalette->ColorAt(16)->GetName(), "Color 16");
    EXPECT_EQ(PaletFile, "novy.txt");

    kernel::Free(SystemColorPalette);
    PaletFile.clear();
    graphics::InstallPaletteEditor({});
}

TEST_F(TFormColor, F1OpensTheHelpPageOfTheFocusedControl)
{
    std::filesystem::create_directories(folder / "Ryx");
    // The page lies in the folder named like the help file without its extension, and its name
    // joins the form's class name and the control's object name.
    const std::string page = folder / "Ryx/TFormColor_ed_R.html";
    WriteFile(page, "<html></html>");
    application->SetHelpFile(folder / "Ryx.chm");
    // The handler removes the page it is given: its disappearance shows which page F1 opened.
    form.SetHelpHandler("rm");
    form.show();
    form.activateWindow();
    // Keyboard focus needs an active window, so the test stops here if the form does not become
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* red = Control<QSpinBox>("ed_R");
    red->setFocus();
    QTest::keyClick(red, Qt::Key_F1);
    // The handler runs as a process of its own; it is given a generous while to finish (a loaded machine).
    for (int i = 0; i < 30000 && std::filesystem::exists(page); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above ends as soon as the page is gone and gives up after 30000 turns of 10 ms,
    // some five minutes.
    EXPECT_FALSE(std::filesystem::exists(page));
}

TEST_F(TFormColor, F1FallsBackToTheFormsHelpContextWhereAControlHasNoPage)
{
    std::filesystem::create_directories(folder / "Ryx");
    application->SetHelpFile(folder / "Ryx.chm");
    WriteFile(folder / "Ryx/16.html", "<html></html>");
    WriteFile(folder / "Ryx/TFormColor_ed_R.html", "<html></html>");
    // The form's context number names the fallback page, 16.html.
    EXPECT_EQ(form.GetHelpContext(), 16);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    struct Row
    {
        const char* control;
        std::string page;
    };
    // ed_R has a page of its own; none was written for ed_G, so it must resolve to 16.html.
    for (const Row& row : {Row{"ed_R", folder / "Ryx/TFormColor_ed_R.html"}, Row{"ed_G", folder / "Ryx/16.html"}})
    {
        SCOPED_TRACE(row.control);
        Control<QSpinBox>(row.control)->setFocus();
        EXPECT_EQ(HelpPagePath(form.HelpContextOfFocus()), row.page);
    }
}

TEST_F(TFormColor, NamesAreEditedOnlyWhileTheMouseIsOverTheNameColumn)
{
    form.b_OrigClick();
    form.show();
    QTableWidget* grid = form.Grid();
    QWidget* viewport = grid->viewport();
    const auto moveTo = [&](int column) {
        // A point three pixels inside the column and five below the viewport's top edge.
        const QPoint at(grid->columnViewportPosition(column) + 3, 5);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent delivers at once, so the grid has already reacted when the triggers are
        // checked.
        QApplication::sendEvent(viewport, &move);
    };
    // The current cell stays in the name column for both halves; only the mouse position decides
    // whether typing opens an editor.
    grid->setCurrentCell(0, 2);
    moveTo(1);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    const auto editing = [&] {
        // An item view makes its cell editor a child of the viewport. One that is closed may
        // linger until it is deleted, hence the visibility check.
        const QLineEdit* editor = viewport->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    };
    QTest::keyClick(grid, Qt::Key_A);
    EXPECT_FALSE(editing()) << "a key over the swatches edits nothing";
    moveTo(2);
    EXPECT_NE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QTest::keyClick(grid, Qt::Key_A);
    EXPECT_TRUE(editing());
}

} // namespace form_color_tests
