// What a forester reads and presses in the windows the tasks open on the demo project: Czech captions and labels,
// the decimal comma wherever a number is shown, faults measured to the centimetre, the scale typed in the status
// bar drawn at once, folder dialogs that answer Enter with OK, and the status line saying what a task did.
#include "ProgramOnDemo.h"

#include "device/TPageProjection.h"
#include "processing/TGeometryListForm.h"
#include "shell/TMainForm.h"
#include "shell/TMemoFormDevice.h"
#include "testsupport/device/PdfTools.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using app_tests::ModalAnswerer;

/// Every text a window shows: its title, labels, buttons and the items of its boxes, the hidden ones left out.
std::vector<std::string> TextsOf(const QWidget& window)
{
    // The title goes in even when it is empty, so a caller that checks each text has to accept an
    // empty one.
    std::vector<std::string> texts{window.windowTitle().toStdString()};
    // isVisibleTo asks whether a child would show with its window, so the answer holds even while
    // the window itself is not on screen.
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisibleTo(&window))
            texts.push_back(label->text().toStdString());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&window))
            texts.push_back(button->text().toStdString());
    // Each item of a box is read, not only the current one, so a wrong word further down the list
    // is found without opening it.
    for (const QComboBox* box : window.findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i)
            texts.push_back(box->itemText(i).toStdString());
    return texts;
}

/// A folder's path as one writes it once: "." and ".." resolved, no separator at its end.
std::string NormalFolder(const std::string& folder)
{
    // Works on the text alone: the disk is not asked and links are not followed. "/a/b/../c/"
    // becomes "/a/c/", whose file name is empty because of the last separator, and its parent path
    // is then "/a/c". A root and an empty string stay as they are.
    std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
    if (!path.has_filename() && path != path.root_path())
        path = path.parent_path();
    return path.string();
}

// Compares whole texts, so a caption given with its colon is found only when the window shows the
// colon too.
bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

/// The texts of `texts` that hold one of `words`.
std::vector<std::string> Containing(const std::vector<std::string>& texts, const std::vector<std::string>& words)
{
    // Searches inside each text and minds the case. A text that holds two of the words is listed
    // twice, which does no harm where the result is only expected to be empty.
    std::vector<std::string> found;
    for (const std::string& text : texts)
        for (const std::string& word : words)
            if (text.find(word) != std::string::npos)
                found.push_back(text);
    return found;
}

// Fixture of the tests below: it adds to the demo program a way to tell which windows an action
// opened and a way to read the protocol as plain text.
class TextsOnScreen : public app_tests::ProgramOnDemo
{
protected:
    /// The visible top-level windows.
    static std::set<QWidget*> ShownWindows()
    {
        // The pointers serve only to compare one moment with another. A set taken earlier may name
        // windows deleted since, so look addresses up in it but do not call through them.
        std::set<QWidget*> shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                shown.insert(window);
        return shown;
    }

    std::string Protocol()
    {
        // With no protocol, or no text box in its form, the result is an empty string, so a search
        // in it fails as an ordinary expectation instead of crashing the test.
        if (!tool->GetProtocol())
            return {};
        const auto* memo = tool->GetProtocol()->GetForm()->findChild<QTextEdit*>();
        return memo ? memo->toPlainText().toStdString() : std::string();
    }
};

TEST_F(TextsOnScreen, TheWindowsTheTasksOpenSpeakCzech)
{
    struct Case
    {
        const char* task;
        const char* action;
        // An empty list, as for "Tematické mapy", leaves only the general checks: no stray blanks
        // and no foreign words.
        std::vector<std::string> shown; // among the window's texts
    };
    const Case cases[] = {
        {"Data", "Databáze LHP", {"Výběr databáze LHP", "Databáze:", "Uživatel:", "Heslo:"}},
        {"Data", "Import vrstev", {"Soubory Shape (ArcView)"}},
        {"Výstupy", "Tisk", {"Připojit"}},
        {"Lesní mapa", "Tematické mapy", {}},
    };
    // English words and the internal or misspelt captions the windows showed before.
    const std::vector<std::string> foreign = {"ALIAS",      "USER NAME", "PASSWORD", "Vyběr", "database", "Files",
                                              "Properties", "Link",      "Para"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.task) + " → " + c.action);
        std::vector<std::string> texts;
        // The texts are read before the window is closed and are appended, so a task that opens
        // several dialogs has them all judged together. `texts` is declared before the answerer
        // because the callback writes to it by reference.
        ModalAnswerer closer([&texts](QWidget* modal) {
            const std::vector<std::string> seen = TextsOf(*modal);
            texts.insert(texts.end(), seen.begin(), seen.end());
            modal->close();
        });
        // Must be taken before the action runs; whatever is visible afterwards and not in this set
        // counts as opened by the task.
        const std::set<QWidget*> before = ShownWindows();
        ASSERT_NE(TriggerAction(c.task, c.action), nullptr);
        // A window that stays open beside the map (the print viewer) is read and closed as well.
        for (QWidget* window : ShownWindows())
            if (!before.count(window))
            {
                const std::vector<std::string> seen = TextsOf(*window);
                texts.insert(texts.end(), seen.begin(), seen.end());
                // Closing here does not disturb the loop, which walks a set returned by value and
                // not Qt's live list. It also keeps this window out of the next case's `before`.
                window->close();
            }
        Pump();
        for (const std::string& text : c.shown)
            EXPECT_TRUE(Holds(texts, text)) << text;
        // A caption ending in a blank shows a double space before the program's name in the title bar.
        for (const std::string& text : texts)
            EXPECT_TRUE(text.empty() || (text.back() != ' ' && text.find("  ") == std::string::npos))
                << "\"" << text << "\"";
        // Comparing with an empty vector, not testing a flag, makes a failure print the offending
        // captions. "databáze" does not match "database", since its á breaks the match.
        EXPECT_EQ(Containing(texts, foreign), std::vector<std::string>{});
    }
}

TEST_F(TextsOnScreen, BothReadOutsOfTheCursorWriteTheSameNumberWithTheDecimalComma)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* graphic = dynamic_cast<TGraphic_Form*>(window->GetForm());
    ASSERT_NE(graphic, nullptr);
    auto* image = reinterpret_cast<QWidget*>(graphic->GetImage());
    // A point whose coordinates have decimals at the demo's view.
    QMouseEvent move(QEvent::MouseMove, QPointF(101, 77), image->mapToGlobal(QPointF(101, 77)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move before it returns, so the event may live on the stack. What the
    // program queues in response is worked off by the two calls that follow, and only then are the
    // read-outs compared.
    QApplication::sendEvent(image, &move);
    Pump();
    QCoreApplication::processEvents();
    const std::string readOut = tool->GetMainForm()->GetReadOut();
    const QLabel* monitorX = nullptr;
    // The monitor is looked up by object name among all widgets of the application, so the test
    // does not depend on where in the window the frame sits.
    for (const QWidget* frame : QApplication::allWidgets())
        if (frame->objectName() == "CoordMonitor_Frame")
            monitorX = frame->findChild<QLabel*>("l_X");
    ASSERT_NE(monitorX, nullptr) << "the coordinate monitor of the map window's status bar";
    const std::string x = monitorX->text().toStdString();
    ASSERT_NE(x, "0") << "the monitor followed the cursor";
    // The blank after the number makes the match cover all of it: "12,3" from the monitor would
    // not be found in a read-out saying "x: 12,34 ".
    EXPECT_NE(readOut.find("x: " + x + " "), std::string::npos) << readOut << " beside X: " << x;
    EXPECT_EQ(readOut.find('.'), std::string::npos) << readOut;
}

TEST_F(TextsOnScreen, AScaleConfirmedInTheStatusBarIsDrawnAtOnce)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* box = window->GetForm()->findChild<QComboBox*>("ed_Scale");
    auto* confirm = window->GetForm()->findChild<QPushButton*>("BitBtn1");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(confirm, nullptr);
    // Messages are pumped on both sides of Qt's own events, so that work one queue hands to the
    // other is done before the picture is taken. copy() detaches the pixels; without it a later
    // redraw into the same bitmap could change `before` as well.
    const auto picture = [window] {
        Pump();
        QCoreApplication::processEvents();
        Pump();
        return window->GetGraphicForm()->GetImage()->GetBitmap().GetImage().copy();
    };
    const QImage before = picture();
    // If the demo already stood at 1 : 5000, the scale check further down would pass without the
    // button doing anything.
    ASSERT_NE(window->GetProjection()->GetScale(), 5000.0);
    // This only changes the text in the box; the click on the button is what confirms it.
    box->setEditText("5000");
    confirm->click();
    const QImage after = picture();
    EXPECT_DOUBLE_EQ(window->GetProjection()->GetScale(), 5000.0);
    EXPECT_NE(after, before) << "the map is drawn at the new scale";
    EXPECT_NE(tool->GetMainForm()->GetReadOut().find("M 1 : 5000"), std::string::npos);
}

TEST_F(TextsOnScreen, TheCheckDialogsOfferTheirDistancesWithTheDecimalComma)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Překryvy", "0,01"}, {"Přiblížení linií", "0,5"}, {"Blízké body", "0,5"},
        {"Blízké vrcholy", "0,1"}, {"Krátké linie", "0,5"},
    };
    for (const auto& [action, offered] : cases)
    {
        SCOPED_TRACE(action);
        std::vector<std::string> edits;
        ModalAnswerer closer([&edits](QWidget* modal) {
            // Hidden and empty fields are passed over. One of the remaining fields must show
            // exactly the offered text, so "0.5" or "0,50" would not do for "0,5".
            for (const QLineEdit* edit : modal->findChildren<QLineEdit*>())
                if (edit->isVisibleTo(modal) && !edit->text().isEmpty())
                    edits.push_back(edit->text().toStdString());
            modal->close();
        });
        ASSERT_NE(TriggerAction("Kontroly", action), nullptr);
        EXPECT_TRUE(Holds(edits, offered)) << testing::PrintToString(edits);
    }
}

TEST_F(TextsOnScreen, TheStandMapsBuildAndTheFaultListSayWhatTheyFoundInPlainMeasures)
{
    // Lesní mapa → Porostní mapa says what it built, not what the task before said.
    tool->SetText("Lesní celek nebyl otevřen");
    ASSERT_NE(TriggerAction("Lesní mapa", "Porostní mapa"), nullptr);
    // Anchored at both ends, so nothing may precede or follow the sentence; the first captured
    // number is compared with the project's own count.
    const QRegularExpression built("^Porostní mapa je postavena: porostních skupin (\\d+), hraničních linií (\\d+)$");
    const QRegularExpressionMatch said = built.match(QString::fromStdString(tool->GetText()));
    ASSERT_TRUE(said.hasMatch()) << tool->GetText();
    // A missing "Porostni_skupiny" gives -1, which the digits captured above cannot equal, so the
    // comparison fails instead of passing by chance.
    EXPECT_EQ(said.captured(1).toInt(), ProjectData()->FindElementName("Porostni_skupiny")
                                            ? dynamic_cast<TEntity*>(ProjectData()->FindElementName("Porostni_skupiny"))
                                                  ->ElementsCount()
                                            : -1);

    // Lua locals last only for the chunk that declares them, so these lines are put in front of
    // each check that is run.
    const std::string layers = "local lesnik = require(\"Lesnik\")\n"
                               "local linie = lesnik.Data():FindElementByName(\"Porostni_linie\")\n"
                               "local plochy = lesnik.Data():FindElementByName(\"Porostni_skupiny\")\n";
    // The checks run before the fault list is opened, so that it has faults to show. Distances are
    // passed as text with the decimal comma, the way the dialogs offer them.
    for (const char* run : {"lesnik.KontrolaLiniiPloch(plochy, linie)", "lesnik.KontrolaPrekryvu(linie, \"0,01\")",
                            "lesnik.KontrolaPriblizeni(linie, \"0,5\")", "lesnik.KontrolaDelek(linie, \"0,5\")",
                            "lesnik.KontrolaBoduPloch(plochy)"})
        RunScript(layers + run + "\n");
    ASSERT_NE(TriggerAction("Kontroly", "Seznam chyb"), nullptr);
    TGeometryList_Form* form = nullptr;
    for (int i = 0; i < tool->ToolsCount(); ++i)
        if (auto* list = dynamic_cast<TGeometryListForm*>(tool->GetTool(i)))
            form = list->GetListForm();
    ASSERT_NE(form, nullptr);
    // Areas (square metres), lengths (metres) and places to the centimetre: two decimals after the comma.
    const QRegularExpression measure("(-?\\d+)(,\\d+)?");
    int measures = 0;
    std::vector<std::string> raw;
    for (int row = 0; row < form->List->count(); ++row)
    {
        if (!form->ElementAt(row))
            continue; // a heading
        const QString text = form->List->item(row)->text();
        // The row's number ("3. ") aside.
        for (QRegularExpressionMatchIterator it = measure.globalMatch(text.section(QStringLiteral(". "), 1)); it.hasNext();)
        {
            const QRegularExpressionMatch number = it.next();
            ++measures;
            // The second group includes the comma, so two decimals make three characters: "12,25"
            // gives ",25" and passes, "12,5" gives ",5" and is reported, and "12" gives an empty
            // group and is reported. A number with a point, such as "0.25", splits into two whole
            // numbers and is reported twice.
            if (number.captured(2).size() != 3)
                raw.push_back(text.toStdString());
        }
    }
    // Without a minimum, a list showing no numbers at all would pass the check on `raw`.
    EXPECT_GE(measures, 3) << "the demo's faults give areas and distances";
    EXPECT_EQ(raw, std::vector<std::string>{});
}

TEST_F(TextsOnScreen, EnterInTheFolderDialogsAnswersOkOnTheOfferedFolder)
{
    // Without the stand map both tasks say so once the folder is chosen: the words show that OK was pressed.
    const std::pair<const char*, const char*> cases[] = {
        {"Grafika a TAX", "Porovnání potřebuje porostní mapu projektu (Lesní mapa → Porostní mapa)."},
        {"Věkové stupně", "Věkové stupně potřebují porostní mapu projektu (Lesní mapa → Porostní mapa)."},
    };
    for (const auto& [action, said] : cases)
    {
        SCOPED_TRACE(action);
        // Cleared for each case, because the notifier's whole content is compared with the one
        // expected sentence at the end.
        scene.notifier->Clear();
        int listed = 0;
        std::string offered;
        std::string current;
        ModalAnswerer enter([&](QWidget* modal) {
            auto* form = dynamic_cast<Tf_SelectDir*>(modal);
            ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
            listed = form->DirectoryList()->count();
            offered = form->GetDirectory();
            if (const QListWidgetItem* item = form->DirectoryList()->currentItem())
                current = item->data(Qt::UserRole).toString().toStdString();
            form->DirectoryList()->setFocus();
            QTest::keyClick(form->DirectoryList(), Qt::Key_Return);
            // Reached with the dialog still open only if Enter did not answer it. Closing it lets
            // the action return, and the missing sentence then fails the test instead of leaving
            // it waiting.
            if (modal->isVisible())
                modal->close();
        });
        // The comparison goes through std::string so that it compares characters and not the
        // addresses of two literals.
        ASSERT_NE(TriggerAction(action == std::string("Grafika a TAX") ? "Kontroly" : "Lesní mapa", action), nullptr);
        EXPECT_EQ(enter.titles.size(), 1u);
        EXPECT_GE(listed, 3) << "the way to the offered folder is listed";
        // Only the offered folder is normalised, so the marked row must itself hold the path in
        // normal form, without a separator at its end.
        EXPECT_EQ(current, NormalFolder(offered)) << "the offered folder is the one marked";
        EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{said});
    }
}

TEST_F(TextsOnScreen, ImportXmlStartsWhereExportXmlWroteAndSaysWhatItRead)
{
    ASSERT_NE(TriggerAction("Lesní mapa", "Porostní mapa"), nullptr);
    std::string offered;
    ModalAnswerer exporter([&offered](QWidget* modal) {
        auto* form = dynamic_cast<Tf_SelectDir*>(modal);
        ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
        // Read before Enter is pressed, while the dialog is still open; the export is then looked
        // for in this folder.
        offered = form->GetDirectory();
        QTest::keyClick(form->DirectoryList(), Qt::Key_Return); // Enter answers OK
    });
    ASSERT_NE(TriggerAction("Výstupy", "Export XML"), nullptr);
    ASSERT_FALSE(offered.empty());
    std::string written;
    // Found by its extension, so the test does not fix the name the export chooses. If nothing was
    // written, `written` stays empty and the assertion below stops the test.
    for (const auto& entry : std::filesystem::directory_iterator(offered))
        if (entry.path().extension() == ".xml")
            written = entry.path().string();
    ASSERT_FALSE(written.empty()) << tool->GetText();

    std::string startedIn;
    // Answers in place of the file dialog: it notes the folder the import would start in, hands
    // back the exported file through `chosen` and returns true for a choice made.
    tool->SetOnSelectFileEvent([&](const std::string&, const std::string& initialDir, std::string& chosen,
                                   const std::string&) {
        startedIn = initialDir;
        chosen = written;
        return true;
    });
    // Emptied so that the sentence checked below can come only from the import, not from an
    // earlier task.
    tool->SetText("");
    ASSERT_NE(TriggerAction("Výstupy", "Import XML"), nullptr);
    // The handler refers to local variables of this test, so it must not stay set once they are
    // gone.
    tool->SetOnSelectFileEvent(nullptr);
    EXPECT_EQ(NormalFolder(startedIn), NormalFolder(offered));
    const std::string said = "Výměnný formát LHP " + written + " je načten do projektu jako porostní mapa";
    EXPECT_EQ(tool->GetText(), said);
    EXPECT_NE(Protocol().find(said), std::string::npos) << Protocol();
}

TEST_F(TextsOnScreen, APdfOfTheMapSheetIsTitledAfterTheSheet)
{
    ASSERT_NE(TriggerAction("Lesní mapa", "Porostní mapa"), nullptr);
    // A folder of its own under the scene's temporary one, created before the dialog is pointed at
    // it.
    const std::string folder = scene.temp / "tisk";
    std::filesystem::create_directories(folder);
    ModalAnswerer chooser([&folder](QWidget* modal) {
        auto* form = dynamic_cast<Tf_SelectDir*>(modal);
        ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
        form->SetDirectory(folder);
        form->OkButton()->click();
    });
    ASSERT_NE(TriggerAction("Výstupy", "Tisk do PDF"), nullptr);
    // The sheet is printed while the action's messages are pumped; should it ever end later, the test waits for a
    // whole file (one pdfinfo reads), as long as a loaded machine needs.
    const auto whole = [&] {
        // The file's existence is tested first, so pdfinfo is not run on a path that is not there
        // yet; a page count in its answer is taken as the sign of a finished file.
        return std::filesystem::exists(folder + "/mapa.pdf") &&
               testsupport::PdfInfo(folder + "/mapa.pdf").count("Pages") == 1;
    };
    // At most 6000 waits of 100 ms, about ten minutes plus the time of the checks. The condition
    // is tested before each wait, so a sheet already printed costs no delay.
    for (int pass = 0; pass < 6000 && !whole(); ++pass)
    {
        QTest::qWait(100);
        Pump();
    }
    ASSERT_TRUE(whole()) << tool->GetText();
    const auto info = testsupport::PdfInfo(folder + "/mapa.pdf");
    // A file without a title is compared as an empty string, so the failure shows both values
    // instead of an exception from at().
    EXPECT_EQ(info.count("Title") ? info.at("Title") : "", "Porostní mapa");
}

} // namespace
