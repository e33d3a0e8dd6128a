/*
 * Runs the template generator over small files written to a temporary folder, then checks the
 * desktop it makes, its error code and the messages shown. A template is a row of bracketed
 * sections whose Key=Value lines run up to END; a companion of the same base name with the
 * extension MSI adds to the result. Tests that check messages set up the recording notifier before
 * the run, because messages are shown while the generator works. Views and texts found in a
 * desktop are plain pointers into it, so the desktop has to be kept while they are used.
 */
#include "mapdoc/sheets/SheetsPackage.h"
#include "mapdoc/sheets/TMSTemplateGenerator.h"

#include "graphics/TText.h"
#include "layers/TModelScript.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TView.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using kernel::ElementPtr;
using kernel::MakeElement;

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps the line ends as written on every platform. The temporary stream closes at
    // the end of the statement, so the text is on disk before the generator opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

/// The desktop a generator builds from `file` with the given offset; the caller owns it.
/// The desktop a template makes; `error`, when given, takes the generator's Error.
ElementPtr<TDesktop> Generate(const std::string& file, double deltaX = 0, double deltaY = 0, int* error = nullptr)
{
    // Runs on every call, so each test can run alone and in any order.
    MapSheets_Initialize();
    auto generator = MakeElement<TMSTemplateGenerator>();
    // The file name and both offsets are inputs of the run and must be set before DoIt.
    generator->SetTemplateFileName(file);
    generator->SetDeltaX(deltaX);
    generator->SetDeltaY(deltaY);
    generator->DoIt();
    if (error)
        *error = generator->GetError();
    // The cast gives null both for a missing output and for one that is not a desktop. The output
    // outlives the generator, which ends with this function.
    return ElementPtr<TDesktop>(dynamic_cast<TDesktop*>(generator->GetOutput()));
}

/// The layer keywords of a view's model script, in order.
std::vector<std::string> Layers(TView& view)
{
    std::vector<std::string> names;
    TModelScript* script = view.GetModelScript();
    // Children that are not layers are passed over. Keyword and description are joined again, so a
    // template line such as ARE=c:\data\porosty.shp comes back in the form it was written. The
    // view must have a model script, as the pointer is used unchecked.
    for (int i = 0; i < script->ElementsCount(); ++i)
        if (auto* layer = dynamic_cast<TLayerScript*>(script->Get(i)))
            names.push_back(layer->GetName() + "=" + layer->GetDescription());
    return names;
}

} // namespace

TEST(TMSTemplateGenerator, TheFirstDesktopIsTheRootAndLaterElementsItsChildren)
{
    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    const std::string file = folder / "list.tpl";
    // The first [TEXT] stands before [TMAPA] and has the key Neznama, which would bring a message
    // if its lines were applied. The sections after the root cover a nested desktop, a view with a
    // layer line and a text.
    WriteFile(file, "; a sheet\n"
                    "[TEXT]\nNeznama=1\nText=zahozeno\nEND\n"
                    "[TMAPA]\nName=List\nMinX=0\nMinY=0\nMaxX=0.4\nMaxY=0.3\nEND\n"
                    "[DESKTOP]\nName=Vnoreny\nEND\n"
                    "[VIEW]\nName=SMO5\nMinX=10\nMinY=20\nMaxX=30\nMaxY=40\nARE=c:\\data\\porosty.shp\nEND\n"
                    "[TEXT]\nName=Nazev\nText=Lokalita\nEND\n");
    // Starts at a value other than 0, so the check below proves that the generator's own code was
    // taken over.
    int error = -1;
    ElementPtr<TDesktop> desktop = Generate(file, 100, 5, &error);
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(notifier->GetShown().empty()) << "the lines of an element before the root are skipped unread";
    EXPECT_EQ(error, 0);
    EXPECT_EQ(desktop->GetName(), "List");
    EXPECT_DOUBLE_EQ(desktop->GetMinX(), 100);
    EXPECT_DOUBLE_EQ(desktop->GetMinY(), 5);
    ASSERT_EQ(desktop->ElementsCount(), 3);
    // A second desktop section does not replace the root: it becomes a child at its place in the
    // file, here index 0.
    auto* nested = dynamic_cast<TDesktop*>(desktop->Get(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetName(), "Vnoreny");
    TView* view = FindViewByName(desktop.get(), "SMO5");
    ASSERT_NE(view, nullptr);
    // Children are moved by the same offsets as the root: 10 + 100 = 110 and 20 + 5 = 25, so the
    // view keeps its place on the sheet.
    EXPECT_DOUBLE_EQ(view->GetMinX(), 110) << "moved by DeltaX";
    EXPECT_DOUBLE_EQ(view->GetMinY(), 25);
    EXPECT_EQ(Layers(*view), (std::vector<std::string>{"ARE=c:\\data\\porosty.shp"}));
    auto* text = dynamic_cast<TText*>(desktop->FindElementName("Nazev"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Lokalita");
}

TEST(TMSTemplateGenerator, ErrorsAreShownAndTheRestIsRead)
{
    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    const std::string file = folder / "chyby.tpl";
    WriteFile(file, "[TMAPA]\nName=List\nEND\n"
                    "[NEZNAMY]\nText=x\nEND\n"
                    "[MSTemplateGenerator]\nDeltaX=5\nEND\n"
                    "[DrawRectangle]\nBrushStyle=nesmysl\nEND\n"
                    "[TEXT]\nName=T1\nBarva=3\nText=ok\n"
                    "[TEXT]\nName=T2\nEND\n");
    int error = 0;
    ElementPtr<TDesktop> desktop = Generate(file, 0, 0, &error);
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(error, TMSTemplateGenerator::kTemplateIncomplete) << "a sheet that lacks what was skipped";
    const std::vector<std::string> texts = notifier->Texts();
    // The first three messages appear in file order as the lines are read. The refused BrushStyle
    // comes last, although its section stands before the one with Barva: refused values are
    // gathered and reported once for the whole file.
    const std::vector<std::string> expected = {
        "Neregistrovaný element: TNEZNAMY",
        "Neregistrovaný element: MSTEMPLATEGENERATOR",
        "TText: Neregistrovaná vlastnost BARVA",
        "Šablona mapového listu " + file +
            " se nenačetla celá: Vlastnost BrushStyle prvku TDrawRectangle nelze nastavit na hodnotu \"nesmysl\".",
    };
    // Guards the indexing in the loop below.
    ASSERT_EQ(texts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(texts[i].find(expected[i]), std::string::npos) << texts[i];
    // The text without "END" takes the lines of the next section: its name becomes T2.
    ASSERT_EQ(desktop->ElementsCount(), 2);
    // Index 0 is the rectangle, kept in spite of its refused BrushStyle. The two [TEXT] sections
    // make one element: Name is overwritten by T2, while Text=ok stays because the second section
    // does not set it.
    EXPECT_EQ(desktop->Get(1)->GetName(), "T2");
    EXPECT_EQ(dynamic_cast<TText*>(desktop->Get(1))->GetText(), "ok");
}

TEST(TMSTemplateGenerator, NoFileOrNoDesktopGivesNoOutput)
{
    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    EXPECT_EQ(Generate(""), nullptr);
    EXPECT_EQ(Generate(folder / "chybi.tpl"), nullptr);
    const std::string file = folder / "bez.tpl";
    // Without a root desktop there is nothing to hold the text, so the run ends with no output, as
    // it does for a file that does not exist. One notifier covers all three runs and must stay
    // empty.
    WriteFile(file, "[TEXT]\nText=a\nEND\n");
    EXPECT_EQ(Generate(file), nullptr);
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(TMSTemplateGenerator, AnIncludedTemplateIsShiftedByItsOwnOffsets)
{
    testsupport::TempFolder folder;
    const std::string inner = folder / "rohove.tpl";
    WriteFile(inner, "[TMAPA]\nName=Roh\nMinX=1\nMinY=2\nMaxX=3\nMaxY=4\nEND\n"
                     "[TEXT]\nName=Popis\nMinX=1\nMinY=1\nMaxX=2\nMaxY=2\nEND\n");
    const std::string outer = folder / "list.tpl";
    WriteFile(outer, "[TMAPA]\nName=List\nEND\n"
                     "[DeskTopFile]\nFileName=" +
                         inner + "\nDeltaX=10\nDeltaY=20\nEND\n");
    ElementPtr<TDesktop> desktop = Generate(outer, 1000, 1000);
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(desktop->ElementsCount(), 1);
    auto* included = dynamic_cast<TDesktop*>(desktop->Get(0));
    ASSERT_NE(included, nullptr);
    EXPECT_EQ(included->GetName(), "Roh");
    // 1 + 10 = 11 and 2 + 20 = 22; with the outer run's offset added they would be 1011 and 1022.
    // The text inside moves along with its desktop, also from 1 to 11.
    EXPECT_DOUBLE_EQ(included->GetMinX(), 11) << "the desk-top file's offsets only, not the including run's";
    EXPECT_DOUBLE_EQ(included->GetMinY(), 22);
    auto* text = dynamic_cast<TRectEntity*>(included->FindElementName("Popis"));
    ASSERT_NE(text, nullptr);
    EXPECT_DOUBLE_EQ(text->GetMinX(), 11);
}

TEST(TMSTemplateGenerator, TheCompanionAddsAnInformationViewAndRemovesNamedElements)
{
    testsupport::TempFolder folder;
    const std::string file = folder / "list.tpl";
    WriteFile(file, "[TMAPA]\nName=List\nEND\n"
                    "[TEXT]\nName=Prvni\nEND\n[TEXT]\nName=Druhy\nEND\n[TEXT]\nName=Treti\nEND\n");
    // Companion sections have no END line. Layer keys are reduced to their keyword regardless of
    // case or ending: ARE1 and are2 both give ARE, LINIE gives LIN. The elements to remove are
    // numbered from 0 without gaps.
    WriteFile(folder / "list.MSI", "[INFOVIEW]\nScale=2500\nARE1=porosty.shp\nare2=cesty.shp\nLINIE=x\n"
                                   "[REMOVE]\nELEMENT0=prvni\nELEMENT2=Treti\n");
    ElementPtr<TDesktop> desktop = Generate(file);
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->FindElementName("Prvni"), nullptr) << "names compared without regard to case";
    EXPECT_NE(desktop->FindElementName("Druhy"), nullptr);
    EXPECT_NE(desktop->FindElementName("Treti"), nullptr) << "reading stops at the missing ELEMENT1";
    TView* info = FindViewByName(desktop.get(), "INFOVIEW");
    ASSERT_NE(info, nullptr);
    EXPECT_DOUBLE_EQ(info->GetScale(), 2500);
    EXPECT_EQ(Layers(*info), (std::vector<std::string>{"ARE=porosty.shp", "ARE=cesty.shp", "LIN=x"}));
}

TEST(TMSTemplateGenerator, RefusedValuesOfElementsViewsAndTheCompanionAreSaidOnceForTheFile)
{
    // Words where numbers belong: on two texts, a view and the companion's view. The sheet is still made of what
    // was read, and whoever asked for it learns it is incomplete.
    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    const std::string file = folder / "list.tpl";
    WriteFile(file, "[TMAPA]\nName=List\nEND\n"
                    "[TEXT]\nName=Nazev\nMinX=deset\nText=Lokalita\nEND\n"
                    "[VIEW]\nName=SMO5\nScale=1:5000\nMinX=10\nEND\n"
                    "[TEXT]\nName=Datum\nMinY=x\nEND\n");
    WriteFile(folder / "list.MSI", "[INFOVIEW]\nScale=velke\n");
    int error = 0;
    ElementPtr<TDesktop> desktop = Generate(file, 0, 0, &error);
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(error, TMSTemplateGenerator::kTemplateIncomplete);
    // One message names the first refused value, with its element's name, and gives the total:
    // MinX=deset, Scale=1:5000, MinY=x and the companion's Scale=velke make 4. A single refused
    // value, as in the BrushStyle case above, is reported without a total.
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Šablona mapového listu " + file +
                                                          " se nenačetla celá: Vlastnost MinX prvku TText \"Nazev\" "
                                                          "nelze nastavit na hodnotu \"deset\"; odmítnutých hodnot "
                                                          "celkem: 4."});
    auto* text = dynamic_cast<TText*>(desktop->FindElementName("Nazev"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Lokalita") << "the element's other lines are read";
    TView* view = FindViewByName(desktop.get(), "SMO5");
    ASSERT_NE(view, nullptr);
    // MinX follows the refused Scale in the section, so a bad line does not stop the view from
    // being read.
    EXPECT_DOUBLE_EQ(view->GetMinX(), 10);
}
