/*
 * Runs lines of the script language against a small desktop and checks both the properties they
 * set and the messages they cause. Sheet builds the desktop, RunScript runs lines on it and
 * returns what the notifier was shown, and TextOf reads a text back. An empty list of messages is
 * part of the expectation wherever a line must pass silently. The lines change the desktop in
 * place, so runs within one test build on each other.
 */
#include "mapdoc/sheets/SheetsPackage.h"
#include "mapdoc/sheets/TMSCInterpret.h"

#include "graphics/TText.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TTextBlock.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// A desktop "List" with the texts Nazev ("Lokalita") and Poznamka.
ElementPtr<TDesktop> Sheet()
{
    // The package is initialized here, before the first element is made, so a test that starts
    // from this desktop needs no call of its own.
    MapSheets_Initialize();
    auto desktop = MakeElement<TDesktop>();
    desktop->SetName("List");
    // The order matters: the path query over the children lists their names in the order in which
    // they were added.
    for (const char* name : {"Nazev", "Poznamka"})
    {
        auto* text = NewElement<TText>();
        text->SetName(name);
        desktop->AddElement(text);
    }
    return desktop;
}

TText& TextOf(TDesktop& desktop, const std::string& name)
{
    // The name must belong to a TText of the desktop, since the result of the cast is dereferenced
    // without a test.
    return *dynamic_cast<TText*>(desktop.FindElementName(name));
}

/// Runs lines as the script "list.msc" on the desktop; answers the messages shown.
std::vector<std::string> RunScript(TDesktop& desktop, const std::vector<std::string>& lines)
{
    // The notifier lives for one run, so each call returns the messages of its own lines only.
    testsupport::ScopedRecordingNotifier notifier;
    // No file of this name is needed, because RunLines is given the lines directly; the name turns
    // up in the error messages.
    auto script = MakeElement<TMSCInterpret>(std::string("list.msc"));
    script->SetInput(&desktop);
    script->RunLines(lines);
    return notifier->Texts();
}

} // namespace

TEST(TMSCInterpret, LinesSetPropertiesOfTheInputAndItsChildren)
{
    auto desktop = Sheet();
    struct Case
    {
        const char* line;
        const char* expected; ///< the text of Nazev afterwards
    };
    // Quotes around a value and spaces around the equals sign are dropped. A leading "!:" is
    // evaluated on the desktop, so "!:Name" gives "List", and this also works behind the "?:"
    // mark, which stays in the text. Colons in other values, as in a path or a web address, are
    // plain text. All cases write to the same text, each replacing the value before it.
    const Case cases[] = {
        {"Nazev.Text='Lesní úsek'", "Lesní úsek"},
        {"Nazev.Text = ?:Lokalita", "?:Lokalita"},
        {"Nazev.Text=C:\\data\\mapy", "C:\\data\\mapy"},
        {"Nazev.Text=http://mapy.cz/x", "http://mapy.cz/x"},
        {"Nazev.Text=list:?:'a'", "?:a"},
        {"Nazev.Text=!:Name", "List"},
        {"Nazev.Text=?:!:Name", "?:List"},
        {"Nazev.Text=Lines:LIST", "Lines:LIST"},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(RunScript(*desktop, {c.line}).empty()) << c.line;
        EXPECT_EQ(TextOf(*desktop, "Nazev").GetText(), c.expected) << c.line;
    }
    // A line without an object name, such as "MinX=0.5", addresses the desktop itself. The line
    // without an equals sign is passed over silently too.
    EXPECT_TRUE(RunScript(*desktop, {"MinX=0.5", "Nazev.Neznama=1", "bez rovnitka"}).empty())
        << "a property the target lacks is ignored silently";
    EXPECT_DOUBLE_EQ(desktop->GetMinX(), 0.5);

    // A list from a path query goes into an object property: the names of the desktop's children.
    auto* block = NewElement<TTextBlock>();
    // The block is added before the query runs and so appears in its own list: Nazev, Poznamka,
    // Seznam, three lines with Seznam at index 2.
    block->SetName("Seznam");
    desktop->AddElement(block);
    EXPECT_TRUE(RunScript(*desktop, {"Seznam.Lines=!:LIST:ELEMENT.Name"}).empty());
    ASSERT_EQ(block->GetLinesCount(), 3);
    EXPECT_EQ(block->GetLine(0), "Nazev");
    EXPECT_EQ(block->GetLine(2), "Seznam");
}

TEST(TMSCInterpret, ErrorsNameTheLineAndTheRunGoesOn)
{
    auto desktop = Sheet();
    const std::vector<std::string> shown =
        RunScript(*desktop, {"Neznamy.Text=x", "Cosi='nic'", "Nazev.Text=dobre", "Nastroj=FindElementByName(Nazev)"});
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "Čtení souboru list.msc\rChyba na řádku 1: neznámý objekt (Neznamy)");
    EXPECT_NE(shown[1].find("Chyba na řádku 2: "), std::string::npos) << shown[1];
    EXPECT_EQ(shown[2], "Neregistrovaný element: TNastroj");
    EXPECT_EQ(shown[3], "Čtení souboru list.msc\rChyba na řádku 4: neznámá vlastnost (Nastroj)");
    EXPECT_EQ(TextOf(*desktop, "Nazev").GetText(), "dobre");
}

TEST(TMSCInterpret, AValueThePropertyRefusesIsReportedWithItsLine)
{
    auto desktop = Sheet();
    // The starting values differ from anything the script assigns, so a refused line that still
    // changed a property would show.
    desktop->SetMinX(3);
    TextOf(*desktop, "Nazev").SetMinY(4);
    const std::vector<std::string> shown =
        RunScript(*desktop, {"MinX=tri", "Nazev.Text=dobre", "Nazev.MinY=!:Name", "MinY=7"});
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Čtení souboru list.msc\rChyba na řádku 1: Vlastnost MinX nelze nastavit na hodnotu \"tri\".",
                         "Čtení souboru list.msc\rChyba na řádku 3: Vlastnost MinY nelze nastavit na hodnotu \"List\"."}));
    EXPECT_DOUBLE_EQ(desktop->GetMinX(), 3) << "a refused value keeps the property's";
    EXPECT_DOUBLE_EQ(TextOf(*desktop, "Nazev").GetMinY(), 4);
    EXPECT_EQ(TextOf(*desktop, "Nazev").GetText(), "dobre");
    EXPECT_DOUBLE_EQ(desktop->GetMinY(), 7);
}

TEST(TMSCInterpret, AScriptFileRunsOnItsInputWhichIsItsOutput)
{
    testsupport::TempFolder folder;
    auto desktop = Sheet();
    const std::string file = folder / "list.msc";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the script reads it. The lines end in CR LF, and the texts compared below show that
    // no CR gets into a value.
    std::ofstream(file) << "Nazev.Text=Z souboru\r\nPoznamka.Text='druha'\r\n";
    auto script = MakeElement<TMSCInterpret>(file);
    EXPECT_EQ(script->GetName(), file);
    script->DoIt();
    EXPECT_EQ(script->GetOutput(), nullptr) << "nothing without an input";
    script->SetInput(desktop.get());
    script->DoIt();
    EXPECT_EQ(script->GetOutput(), desktop.get());
    EXPECT_EQ(TextOf(*desktop, "Nazev").GetText(), "Z souboru");
    EXPECT_EQ(TextOf(*desktop, "Poznamka").GetText(), "druha");

    // A file that does not exist does not cost the script its output: the input is still passed
    // on.
    auto missing = MakeElement<TMSCInterpret>(folder / "chybi.msc");
    missing->SetInput(desktop.get());
    missing->DoIt();
    EXPECT_EQ(missing->GetOutput(), desktop.get());
}

TEST(TMSCInterpret, WithoutTheVariableTextWindowTheTextsLoseTheirMarkAndTheProtocolSaysSo)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    auto desktop = Sheet();
    // The window belongs to the program's shell; this library alone has none registered.
    EXPECT_TRUE(RunScript(*desktop, {"Nazev.Text=?:Lokalita", "QUERYTEXTDLG"}).empty());
    // An assignment alone keeps the "?:" mark, as the first test shows; here the QUERYTEXTDLG line
    // has removed it.
    EXPECT_EQ(TextOf(*desktop, "Nazev").GetText(), "Lokalita");
    // Pump has to run between the script and the reading of the protocol. The notifier stayed
    // empty, so the missing window is reported in the protocol alone.
    mainTool.Pump();
    const std::vector<std::string> protocol = mainTool->Protocol();
    ASSERT_EQ(protocol.size(), 1U);
    EXPECT_NE(protocol[0].find("dialog proměnných textů není k dispozici"), std::string::npos) << protocol[0];
}
