// The window a map-sheet line script asks its variable texts in, reached by the script's "QUERYTEXTDLG" line.
#include "shell/mapsheets/TVarTextDialog.h"

#include "graphics/TText.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/sheets/TMSCInterpret.h"
#include "shell/mapsheets/MapSheetsFramePackage.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// A desktop "List" with the texts Nazev and Poznamka, the window's class registered.
ElementPtr<TDesktop> Sheet()
{
    // MapSheetsFrame_Initialize comes first so that the QUERYTEXTDLG line finds its window class
    // when a test runs a script on this desktop.
    MapSheetsFrame_Initialize();
    auto desktop = MakeElement<TDesktop>();
    desktop->SetName("List");
    for (const char* name : {"Nazev", "Poznamka"})
    {
        auto* text = NewElement<TText>();
        text->SetName(name);
        desktop->AddElement(text);
    }
    return desktop;
}

// The name must be that of a TText on the desktop, because the result of the lookup and cast is
// dereferenced unchecked.
TText& TextOf(TDesktop& desktop, const std::string& name)
{
    return *dynamic_cast<TText*>(desktop.FindElementName(name));
}

/// Runs lines as the script "list.msc" on the desktop; answers the messages shown.
std::vector<std::string> RunScript(TDesktop& desktop, const std::vector<std::string>& lines)
{
    // The notifier is replaced before the script runs and read before it goes out of scope, so the
    // answer holds the messages of this run.
    testsupport::ScopedRecordingNotifier notifier;
    auto script = MakeElement<TMSCInterpret>(std::string("list.msc"));
    script->SetInput(&desktop);
    script->RunLines(lines);
    return notifier->Texts();
}

/// Answers the next variable-text window: `answer` runs on it, then it is confirmed or cancelled.
void AnswerTheWindow(std::function<void(Tf_AskForText&)> answer, bool confirm)
{
    // This only prepares the answer and must be called before RunScript, which does not return
    // while the modal window is open. The callback keeps its own copy of `answer`, but locals that
    // `answer` captures by reference must live until the window has closed.
    testsupport::WhenModalOpens([answer, confirm](QWidget* modal) {
        auto* form = dynamic_cast<Tf_AskForText*>(modal);
        ASSERT_NE(form, nullptr);
        answer(*form);
        if (confirm)
            form->accept();
        else
            form->reject();
    });
}

} // namespace

TEST(TVarTextDialog, TheVariableTextsAreAskedForAndWrittenBack)
{
    testsupport::ScopedQtApplication application;
    auto desktop = Sheet();
    int rows = 0;
    std::string firstRow;
    AnswerTheWindow(
        [&](Tf_AskForText& form) {
            QTableWidget* grid = form.Grid();
            rows = grid->rowCount();
            // The cells are copied into strings here because the form is at hand only inside this
            // callback; the checks on them follow after the script has ended.
            firstRow = grid->item(0, 0)->text().toStdString() + "=" + grid->item(0, 1)->text().toStdString();
            EXPECT_EQ(form.windowTitle(), "Nastavení proměnných textů");
            EXPECT_EQ(form.Header()->model()->headerData(0, Qt::Horizontal).toString(), "Název");
            grid->item(0, 1)->setText("Hůrka");
        },
        true);
    // The "?:" prefix makes Nazev a variable text, and the grid shows it without the prefix:
    // "?:Lokalita" appears as "Lokalita".
    EXPECT_TRUE(RunScript(*desktop, {"Nazev.Text=?:Lokalita", "QUERYTEXTDLG"}).empty());
    // One variable text still gives nine rows, while the fifteen texts of the next test give
    // fifteen.
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(firstRow, "Nazev=Lokalita");
    EXPECT_EQ(TextOf(*desktop, "Nazev").GetText(), "Hůrka");
    EXPECT_EQ(TextOf(*desktop, "Poznamka").GetText(), "") << "not a variable text";
    EXPECT_GE(desktop->IndexOf(&TextOf(*desktop, "Nazev")), 0) << "the text stays the desktop's";
}

TEST(TVarTextDialog, FifteenTextsGiveFifteenRowsAndCancelKeepsTheirContent)
{
    testsupport::ScopedQtApplication application;
    auto desktop = Sheet();
    std::vector<std::string> lines;
    for (int i = 0; i < 15; ++i)
    {
        auto* text = NewElement<TText>();
        text->SetName("T" + std::to_string(i));
        text->SetText("?:obsah " + std::to_string(i));
        desktop->AddElement(text);
    }
    int rows = 0;
    AnswerTheWindow(
        [&](Tf_AskForText& form) {
            rows = form.Grid()->rowCount();
            form.Grid()->item(3, 1)->setText("zahozeno");
        },
        false);
    // The lower-case spelling checks that the script line is recognised regardless of case.
    EXPECT_TRUE(RunScript(*desktop, {"querytextdlg"}).empty());
    // The desktop holds 17 texts, but Nazev and Poznamka carry no "?:" prefix and so get no row.
    EXPECT_EQ(rows, 15);
    EXPECT_EQ(TextOf(*desktop, "T3").GetText(), "obsah 3") << "the prefix is gone, the content stays";

    // No variable text: no window opens.
    auto plain = Sheet();
    EXPECT_TRUE(RunScript(*plain, {"QUERYTEXTDLG"}).empty());
}
