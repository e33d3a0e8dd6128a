/*
 * Runs the map creator on small templates written to a temporary folder and checks the desktop it
 * builds. The tests write a template, and where needed scripts or data files beside it, before the
 * helper sets the creator's properties, hands over the map space, runs it and returns the output.
 * They then look up views and texts by name and read projections, texts or layer paths. The last
 * test drives the creator directly, to follow errors and ownership when no desktop results.
 */
#include "mapdoc/sheets/SheetsPackage.h"
#include "mapdoc/sheets/TMapCreator.h"

#include "graphics/TText.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "layers/TModelScript.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TView.h"
#include "mapdoc/sheets/TSMOSheets.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

// The stream is a temporary that closes at the end of its statement, so the file is complete
// before a creator reads it. An existing file is replaced; a missing folder is not created.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/// The 1:5 000 sheet ROKY 3-4 of the worked example: centre (−733 750, −1 049 000).
TSMO_5* Sheet5()
{
    auto* sheet = NewElement<TSMO_5>();
    // The middle of the rectangle is (−735 000 − 732 500) / 2 = −733 750 and (−1 050 000 − 1 048
    // 000) / 2 = −1 049 000.
    sheet->SetByDoubleRect({-735000, -1050000, -732500, -1048000});
    sheet->SetName("ROKY 3-4");
    return sheet;
}

/// Runs a creator on the map space with the template; answers its output, which the caller owns.
ElementPtr<TDesktop> Create(TElement* space, const std::string& templateFile, bool fillGraphics = false,
                            const std::string& dataDirectory = {})
{
    // Comes before the creator is asked for by its class name. It runs again with each call of
    // this helper, so repeated initialisation has to be harmless.
    MapSheets_Initialize();
    auto creator = kernel::ElementPtr<TElement>(CreateElementByName("TMapCreator"));
    EXPECT_NE(creator, nullptr);
    creator->SetPropertyStringByName("TemplateName", templateFile);
    creator->SetPropertyStringByName("DataDirectory", dataDirectory);
    // Written out even when false, because a new creator starts with filling switched on.
    creator->SetPropertyStringByName("FillGraphics", fillGraphics ? "True" : "False");
    // A null space stays null through the cast, so a test can run a template without a map space.
    static_cast<TMapCreator*>(creator.get())->SetMapSpace(dynamic_cast<TMapSpace*>(space));
    static_cast<TTool*>(creator.get())->DoIt();
    // The creator dies on return, so the desktop has to live on in the returned pointer. An output
    // that is no desktop, or none at all, gives an empty pointer, which the tests assert against.
    return ElementPtr<TDesktop>(dynamic_cast<TDesktop*>(static_cast<TTool*>(creator.get())->GetOutput()));
}

/// The paths a view's layers were pointed at.
std::vector<std::string> LayerPaths(TView& view)
{
    std::vector<std::string> paths;
    TModelScript* script = view.GetModelScript();
    // Paths sit two levels down: the script holds layers, and a layer holds a string element named
    // PATH. Other children are skipped, and only the file name is kept, so expectations need not
    // spell out the temporary folder.
    for (int i = 0; i < script->ElementsCount(); ++i)
        if (auto* layer = dynamic_cast<TEntity*>(script->Get(i)))
            for (int j = 0; j < layer->ElementsCount(); ++j)
                if (auto* path = dynamic_cast<TStringElement*>(layer->Get(j)); path && path->GetName() == "PATH")
                    paths.push_back(std::filesystem::path(path->GetValue()).filename().string());
    return paths;
}

} // namespace

TEST(TMapCreator, PlacesTheTargetViewOnTheMapSpace)
{
    testsupport::TempFolder folder;
    const std::string file = folder / "list.tpl";
    WriteFile(file, "[TMAPA]\nName=List\nEND\n"
                    "[VIEW]\nName=SMO5\nMaxX=0.2\nMaxY=0.2\nReadAfter=True\nEND\n"
                    "[VIEW]\nName=MAIN\nMaxX=0.2\nMaxY=0.2\nScale=2000\nReadAfter=True\nEND\n");
    TSMO_5* sheet = Sheet5();
    ElementPtr<TDesktop> desktop = Create(sheet, file);
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->GetMapSpace(), sheet) << "the desktop holds the map space";
    TViewProjection* projection = FindViewByName(desktop.get(), "SMO5")->GetViewProjection();
    EXPECT_DOUBLE_EQ(projection->GetCenter_X(), -733750);
    EXPECT_DOUBLE_EQ(projection->GetCenter_Y(), -1049000);
    EXPECT_DOUBLE_EQ(projection->GetScale(), 5000);
    EXPECT_DOUBLE_EQ(FindViewByName(desktop.get(), "MAIN")->GetViewProjection()->GetScale(), 2000)
        << "only the target view is placed";

    // A scale the template set stays; a sheet of another series falls back to MAIN.
    WriteFile(file, "[TMAPA]\nName=List\nEND\n"
                    "[VIEW]\nName=SMO5\nMaxX=0.2\nMaxY=0.2\nScale=10000\nReadAfter=True\nEND\n"
                    "[VIEW]\nName=MAIN\nMaxX=0.2\nMaxY=0.2\nReadAfter=True\nEND\n");
    desktop = Create(Sheet5(), file);
    ASSERT_NE(desktop, nullptr);
    EXPECT_DOUBLE_EQ(FindViewByName(desktop.get(), "SMO5")->GetViewProjection()->GetScale(), 10000);
    auto* user = NewElement<TUserMapSpace>();
    // The centre is (0 + 100) / 2 = 50. The template still has an SMO5 view, but this space does
    // not match it; MAIN now names no scale, so the space's 1 000 applies.
    user->SetByDoubleRect({0, 0, 100, 100});
    user->SetScale(1000);
    desktop = Create(user, file);
    ASSERT_NE(desktop, nullptr);
    EXPECT_DOUBLE_EQ(FindViewByName(desktop.get(), "MAIN")->GetViewProjection()->GetCenter_X(), 50);
    EXPECT_DOUBLE_EQ(FindViewByName(desktop.get(), "MAIN")->GetViewProjection()->GetScale(), 1000);
}

TEST(TMapCreator, ADesktopWithoutATargetViewIsReportedAndStillFilled)
{
    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    const std::string file = folder / "list.tpl";
    WriteFile(file, "[TMAPA]\nName=List\nEND\n[TEXT]\nName=Nazev\nEND\n");
    // The script shares the template's base name and folder; its line addresses an element by
    // name, then the property to set.
    WriteFile(folder / "list.MSC", "Nazev.Text=vyplneno\n");
    ElementPtr<TDesktop> desktop = Create(Sheet5(), file, true);
    ASSERT_NE(desktop, nullptr);
    // Comparing the whole list also proves that nothing else was reported.
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Pro ROKY 3-4 nebyl nalezen cílový pohled"}));
    EXPECT_EQ(dynamic_cast<TText*>(desktop->FindElementName("Nazev"))->GetText(), "vyplneno");
}

TEST(TMapCreator, TheM3CScriptWinsOverTheMSCScript)
{
    testsupport::TempFolder folder;
    const std::string file = folder / "list.tpl";
    WriteFile(file, "[TMAPA]\nName=List\nEND\n[TEXT]\nName=Nazev\nText=sablona\nEND\n");
    WriteFile(folder / "list.MSC", "Nazev.Text=msc\n");
    WriteFile(folder / "list.M3C", "Nazev.Text=m3c\n");
    struct Case
    {
        bool fillGraphics;
        bool withM3C;
        const char* expected;
    };
    // The order of the cases matters: the M3C file is deleted in the second round and not written
    // again. In the third round the MSC file is still there, but with filling off the template's
    // own text stays.
    for (const Case& c : {Case{true, true, "m3c"}, Case{true, false, "msc"}, Case{false, false, "sablona"}})
    {
        if (!c.withM3C)
            std::filesystem::remove(folder / "list.M3C");
        ElementPtr<TDesktop> desktop = Create(nullptr, file, c.fillGraphics);
        ASSERT_NE(desktop, nullptr);
        EXPECT_EQ(dynamic_cast<TText*>(desktop->FindElementName("Nazev"))->GetText(), c.expected) << c.expected;
    }
}

TEST(TMapCreator, DataDirectoriesAreFilledDownNestedDesktopsEvenWithoutGraphics)
{
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder / "data");
    std::filesystem::create_directories(folder / "vlastni");
    WriteFile(folder / "data/porosty.shp", "");
    WriteFile(folder / "vlastni/cesty.shp", "");
    const std::string inner = folder / "vnitrni.tpl";
    WriteFile(inner, "[TMAPA]\nName=Vnitrni\nEND\n[VIEW]\nName=V2\nReadAfter=True\nARE=*.shp\nEND\n");
    const std::string file = folder / "list.tpl";
    WriteFile(file, "[TMAPA]\nName=List\nEND\n"
                    "[VIEW]\nName=V1\nReadAfter=True\nARE=*.shp\nEND\n"
                    "[VIEW]\nName=V3\nReadAfter=True\nDataDirectory=" +
                        (folder / "vlastni") +
                        "\nARE=*.shp\nEND\n"
                        "[DeskTopFile]\nFileName=" +
                        inner + "\nEND\n");
    // Graphics filling is off on purpose: the wildcards must still be resolved against the data
    // directory.
    ElementPtr<TDesktop> desktop = Create(nullptr, file, false, folder / "data");
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(LayerPaths(*FindViewByName(desktop.get(), "V1")), (std::vector<std::string>{"porosty.shp"}));
    EXPECT_EQ(LayerPaths(*FindViewByName(desktop.get(), "V3")), (std::vector<std::string>{"cesty.shp"}))
        << "a view's own data directory wins";
    auto* nested = dynamic_cast<TDesktop*>(desktop->FindElementName("Vnitrni"));
    ASSERT_NE(nested, nullptr);
    // V2 names no directory of its own, so it inherits the outer one across the template boundary.
    EXPECT_EQ(LayerPaths(*FindViewByName(nested, "V2")), (std::vector<std::string>{"porosty.shp"}));
}

TEST(TMapCreator, WithoutADesktopTheMapSpaceStaysTheCallers)
{
    MapSheets_Initialize();
    ElementPtr<TSMO_5> sheet(Sheet5());
    // Declared after the sheet and so destroyed before it; the creator does not outlive the map
    // space it points to.
    auto creator = MakeElement<TMapCreator>();
    EXPECT_TRUE(creator->GetFillGraphics());
    creator->SetMapSpace(sheet.get());
    creator->DoIt();
    EXPECT_EQ(creator->GetOutput(), nullptr) << "no template name";
    EXPECT_EQ(creator->GetMapSpace(), sheet.get());
    // The test's ElementPtr does not count as an owner, so zero means that the failed run left no
    // claim behind.
    EXPECT_EQ(sheet->GetOwnersCount(), 0) << "the filler let go of it";
    EXPECT_EQ(creator->GetError(), TMapSheetFiller::kNoTemplate);
    // A path with no template behind it ends in the same error as no name at all.
    creator->SetTemplateName("/nikde/list.tpl");
    creator->DoIt();
    EXPECT_EQ(creator->GetOutput(), nullptr);
    EXPECT_EQ(creator->GetError(), TMapSheetFiller::kNoTemplate) << "a caller must not take nothing for a sheet";
    {
        // A template that is there but describes no sheet: the generator's box says why, the error tells it apart.
        testsupport::TempFolder folder;
        testsupport::ScopedRecordingNotifier notifier;
        const std::string file = folder / "prazdny.tpl";
        WriteFile(file, "");
        creator->SetTemplateName(file);
        creator->DoIt();
        EXPECT_EQ(creator->GetOutput(), nullptr);
        EXPECT_EQ(creator->GetError(), TMapSheetFiller::kNoSheet);
    }

    // The filler's parameters: a second of the same name replaces the first.
    auto filler = MakeElement<TMapSheetFiller>();
    filler->SetInput(NewElement<TStringElement>("TEMPLATE", "a"));
    filler->SetInput(NewElement<TStringElement>("TEMPLATE", "b"));
    EXPECT_EQ(filler->GetParameter("TEMPLATE"), "b");
    EXPECT_EQ(filler->ElementsCount(), 1);
    EXPECT_EQ(filler->GetParameter("DATADIR"), "");
}
