// What the forester reads in the program's windows: no empty dialogs, questions that say what they ask, captions in
// words instead of the data's field names, numbers of the map's read-outs with the decimal comma, and paths in the
// status and protocol lines without doubled slashes.
#include "ProgramOnDemo.h"

#include "editing/TPolyElementEditor.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMainForm.h"
#include "shell/TMemoFormDevice.h"
#include "shell/TMevraImage.h"
#include "shell/TMevraProject.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using app_tests::ModalAnswerer;

// Each test drives the running program on the demo project through a menu action or a script, then
// reads back what it shows: labels of a dialog, questions kept by the notifier, or the main tool's
// text and protocol. The dialog tests set up a ModalAnswerer before the step that opens the
// window; its callback copies the texts and closes the window, so the test compares plain strings
// afterwards. The helpers are static and keep no state between tests.
class ReadableTexts : public app_tests::ProgramOnDemo
{
protected:
    /// The texts of a window's labels, in no particular order.
    static std::vector<std::string> Labels(const QWidget& window)
    {
        std::vector<std::string> texts;
        // isVisibleTo asks whether a label would show if the window itself were shown, so labels
        // hidden on purpose are skipped whatever the state of the window on the screen.
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisibleTo(&window) && !label->text().isEmpty())
                texts.push_back(label->text().toStdString());
        return texts;
    }

    // Compares whole texts, not parts: "Projekt" is not found in "Projekt Demo", and a caption
    // that ends in a colon must be asked for with it.
    static bool Holds(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(ReadableTexts, ProjectMoreShowsTheStateOfTheOpenProject)
{
    TMevraLHCProject* project = dynamic_cast<TMevraLHCProject*>(tool->GetProject());
    ASSERT_NE(project, nullptr);
    QAction* more = nullptr;
    // The search does not stop at a hit, so the last action with this text is the one triggered.
    for (QAction* action : tool->GetMainForm()->findChildren<QAction*>())
        if (action->text() == "Další...")
            more = action;
    ASSERT_NE(more, nullptr) << "Projekt → Další...";
    std::string title;
    std::vector<std::string> shown;
    // The callback writes to title and shown by reference, so both are declared before it and
    // outlive it.
    ModalAnswerer closer([&](QWidget* modal) {
        title = modal->windowTitle().toStdString();
        shown = Labels(*modal);
        modal->close();
    });
    more->trigger();
    Pump();
    EXPECT_EQ(title, "Projekt " + project->GetName());
    for (const std::string& caption : {"Projekt", "Složka projektu", "Datový soubor", "Neuložené změny"})
        EXPECT_TRUE(Holds(shown, caption)) << caption;
    EXPECT_TRUE(Holds(shown, project->GetDataDirectory())) << "the project's folder itself";
    // rfind from position 0 matches only at the start of the text; whatever follows the opening
    // bracket is left free.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& text) {
        return text.rfind("Vrstvy mapy (", 0) == 0;
    })) << "and the layers of its data";
}

TEST_F(ReadableTexts, TheLineToolsAskWhetherToKeepAnUnfinishedLineInWords)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // Each tool with a line drawn and not yet stored, as its close query finds it when the user leaves it.
    const std::pair<const char*, const char*> cases[] = {
        {"Silnice", "Uložit rozkreslenou silnici?"},
        {"Paralela", "Uložit rozkreslenou rovnoběžnou linii?"},
        {"Kreslení linie", "Uložit rozkreslenou linii?"},
        {"Úprava linie", "Uložit změny prvku?"}, // a tool set up without a question of its own
    };
    for (const auto& [caption, asked] : cases)
    {
        SCOPED_TRACE(caption);
        ASSERT_NE(TriggerAction("Editace", caption), nullptr);
        auto* editor = dynamic_cast<TPolyElementEditor*>(window->GetActiveTool());
        ASSERT_NE(editor, nullptr);
        // Emptied for each case, so that the count of one below covers this question alone; the
        // answer has to be waiting before QueryClose asks.
        scene.notifier->Clear();
        scene.notifier->ScriptAnswer(platform::Answer::Cancel);
        // The flag alone stands for the drawn line; no point is entered.
        editor->SetModified(true);
        EXPECT_FALSE(editor->QueryClose()) << "Storno keeps the line";
        const auto& shown = scene.notifier->GetShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, caption);
        EXPECT_EQ(shown[0].text, asked);
        // Takes the mark back, so the tool is not left with unsaved changes when the next case
        // picks another one.
        editor->SetModified(false);
    }
}

TEST_F(ReadableTexts, TheParcelDialogNamesItsFieldsInWords)
{
    // Katastr → Parcela on a parcel of the demo, as a click inside it opens the dialog.
    TEntity* data = ProjectData();
    ASSERT_NE(data, nullptr);
    auto* parcels = dynamic_cast<TEntity*>(data->FindElementName("Parcely"));
    ASSERT_NE(parcels, nullptr);
    ASSERT_GT(parcels->ElementsCount(), 0);
    auto* part = dynamic_cast<TGeometryElement*>(parcels->Get(0));
    ASSERT_NE(part, nullptr);
    const TRectangle* extent = part->GetGeometry()->GetRect();
    ASSERT_NE(extent, nullptr);
    std::vector<std::string> shown;
    ModalAnswerer closer([&](QWidget* modal) {
        shown = Labels(*modal);
        // Labels reads only QLabel, so the texts of the check boxes are added here to be tested
        // with the rest.
        for (const QCheckBox* box : modal->findChildren<QCheckBox*>())
            if (box->isVisibleTo(modal))
                shown.push_back(box->text().toStdString());
        modal->close();
    });
    // The middle of the parcel's extent serves as the click: 100 to 300 gives 200. The parcel's
    // shape has to cover that point.
    RunScript("require(\"Lesnik\").DialogParcely(" + std::to_string((extent->GetMinX() + extent->GetMaxX()) / 2) +
              ", " + std::to_string((extent->GetMinY() + extent->GetMaxY()) / 2) + ")\n");
    // Without this the underscore check below would pass on an empty list if no dialog had opened.
    ASSERT_EQ(closer.titles.size(), 1u);
    for (const char* caption : {"Kód parcely", "Katastr", "Vlastník", "Druh číslování:", "Původní katastr"})
        EXPECT_TRUE(Holds(shown, caption)) << caption;
    for (const std::string& text : shown)
        EXPECT_EQ(text.find('_'), std::string::npos) << "a field's name instead of words: " << text;
}

TEST_F(ReadableTexts, NumbersOfTheReadOutsTakeTheDecimalComma)
{
    struct Case
    {
        const char* call;
        const char* text;
    };
    // Two decimals are the default, rounded: -1100300.456 gives -1100300,46. A third argument of
    // true drops trailing zeros, and the comma too when nothing is left after it: 100,00 becomes
    // 100.
    const Case cases[] = {
        {"l.CisloTextem(12.5)", "12,50"},
        {"l.CisloTextem(12.5, 2, true)", "12,5"},
        {"l.CisloTextem(100, 2, true)", "100"},
        {"l.CisloTextem(0.1254, 4)", "0,1254"},
        {"l.CisloTextem(-1100300.456)", "-1100300,46"},
        {"l.CisloTextem(0, 1, true)", "0"},
    };
    for (const Case& c : cases)
    {
        RunScript(std::string("local l = require(\"Lesnik\")\nMainTool.Text = ") + c.call + "\n");
        EXPECT_EQ(tool->GetText(), c.text) << c.call;
    }
}

TEST_F(ReadableTexts, PathsInTheStatusAndProtocolLinesHaveOneSlashBetweenFolders)
{
    RunScript("local l = require(\"Lesnik\")\n"
              "MainTool.Text = \"Soubor \" .. l.VeSlozce(\"/data/vystupy/\", \"lhc.xml\") .. \" je zapsán\"\n");
    EXPECT_EQ(tool->GetText(), "Soubor /data/vystupy/lhc.xml je zapsán") << "a folder that ends in a separator";
    // The path is plain text here, not joined by VeSlozce, so the runs of two and three slashes
    // must shrink on the way through MainTool.Text itself.
    RunScript("MainTool.Text = \"Soubor /data//vystupy///lhc.xml, viz http://localhost/\"\n");
    EXPECT_EQ(tool->GetText(), "Soubor /data/vystupy/lhc.xml, viz http://localhost/") << "an address keeps its //";
    RunScript("require(\"Lesnik\").DoProtokolu(\"Načteno z /data//Rur98//LHC1\")\n");
    ASSERT_NE(tool->GetProtocol(), nullptr);
    const auto* memo = tool->GetProtocol()->GetForm()->findChild<QTextEdit*>();
    ASSERT_NE(memo, nullptr);
    // Searched for as a part, since the protocol may hold other lines as well.
    EXPECT_NE(memo->toPlainText().toStdString().find("Načteno z /data/Rur98/LHC1"), std::string::npos)
        << memo->toPlainText().toStdString();
}

} // namespace
