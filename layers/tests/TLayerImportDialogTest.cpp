/*
 * Checks the editing of a list of "KEY=value" layer lines and the dialog around it. The dialog
 * copies its input list into a grid, lends the grid to an installed form, and on OK turns the rows
 * into a new output list; on cancel it hands the input back. The grid's commands and the helpers
 * that make, filter and describe lines need no window and are tested directly. The installed form
 * is shared by the whole process, so tests exchange it for a scope and put the former one back.
 */
#include "layers/TLayerImportDialog.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "layers/LayerImportGrid.h"
#include "layers/LumaroPackage.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using kernel::MakeElement;
using lumaro::LayerImportGrid;

namespace {

/// A form that runs `action` on the grid and answers `ok`, standing in for the window.
class ScriptedForm : public lumaro::LayerImportForm
{
public:
    // The string behind initialDir belongs to the test and has to outlive the form; null means the
    // test does not ask for it.
    ScriptedForm(bool ok, std::function<void(LayerImportGrid&)> action, std::string* initialDir)
        : m_ok(ok), m_action(std::move(action)), m_initialDir(initialDir)
    {
    }
    // The action runs whatever the answer will be, so a cancelling form can still change the grid
    // and show that the change is dropped.
    bool ShowModal(LayerImportGrid& grid, const std::string& initialDir) override
    {
        if (m_initialDir)
            *m_initialDir = initialDir;
        // Calling an empty std::function would throw std::bad_function_call, and ScopedForm leaves
        // it empty by default.
        if (m_action)
            m_action(grid);
        return m_ok;
    }

private:
    bool m_ok;
    std::function<void(LayerImportGrid&)> m_action;
    std::string* m_initialDir;
};

/// Installs a scripted form for one scope.
class ScopedForm
{
public:
    // Installing returns the form that was there before, and keeping it here makes nested scopes
    // possible as long as they end in reverse order.
    ScopedForm(bool ok, std::function<void(LayerImportGrid&)> action = {}, std::string* initialDir = nullptr)
        : m_previous(lumaro::InstallLayerImportForm(std::make_unique<ScriptedForm>(ok, std::move(action), initialDir)))
    {
    }
    // The scripted form comes back as the unused result of this call and is destroyed with it.
    ~ScopedForm() { lumaro::InstallLayerImportForm(std::move(m_previous)); }

private:
    std::unique_ptr<lumaro::LayerImportForm> m_previous;
};

// The bar keeps name and text apart, so an item without a name reads "|text" and an empty one "|".
std::vector<std::string> Items(const TStringListElement& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.GetNameAtIndex(i) + "|" + list.GetString(i));
    return items;
}

} // namespace

// Eleven commands are each tried on the same five starting rows. The command under test is a
// pointer to a member function, so a new command needs only a new table row.
TEST(TLayerImportDialog, RowCommandsOnEmptyPlainPlusAndMarkedRows)
{
    using Command = void (LayerImportGrid::*)();
    struct Row
    {
        const char* command;
        Command run;
        const char* empty;
        const char* plain;
        const char* plus;
        const char* exclamation;
        const char* minus;
    };
    // Rows before: "", "ARE=C:\data\X.BLK", "ARE=+C:\data\X.BLK", "!DRUH=1,2", "-DRUH=3".
    const Row rows[] = {
        {"+", &LayerImportGrid::TogglePlus, "", "ARE=+C:\\data\\X.BLK", "ARE=C:\\data\\X.BLK", "!DRUH=+1,2",
         "-DRUH=+3"},
        {"*", &LayerImportGrid::ReplaceNameByWildcard, "", "ARE=*.BLK", "ARE=*.BLK", "!DRUH=*", "-DRUH=*"},
        {"!", &LayerImportGrid::ToggleExclamation, "!=", "ARE=C:\\data\\X.BLK", "ARE=+C:\\data\\X.BLK", "-DRUH=1,2",
         "!DRUH=3"},
        {"-", &LayerImportGrid::ToggleMinus, "-=", "ARE=C:\\data\\X.BLK", "ARE=+C:\\data\\X.BLK", "-DRUH=1,2",
         "!DRUH=3"},
        {"@", &LayerImportGrid::SetAmper, "@=", "@=C:\\data\\X.BLK", "@=+C:\\data\\X.BLK", "@=1,2", "@=3"},
        {"@DRUH=", &LayerImportGrid::SetDruh, "!DRUH=", "!DRUH=C:\\data\\X.BLK", "!DRUH=+C:\\data\\X.BLK", "!DRUH=1,2",
         "!DRUH=3"},
        {"@USECOLOR", &LayerImportGrid::ToggleUseColor, "@USECOLOR=TRUE", "@USECOLOR=TRUE", "@USECOLOR=TRUE",
         "@USECOLOR=TRUE", "@USECOLOR=TRUE"},
        {"@SYMBOL", &LayerImportGrid::SetSymbol, "@SYMBOL=0", "@SYMBOL=0", "@SYMBOL=0", "@SYMBOL=0", "@SYMBOL=0"},
        {"@USESYMBOL", &LayerImportGrid::ToggleUseSymbol, "@USESYMBOL=TRUE", "@USESYMBOL=TRUE", "@USESYMBOL=TRUE",
         "@USESYMBOL=TRUE", "@USESYMBOL=TRUE"},
        {"@CONDITION", &LayerImportGrid::SetCondition, "@CONDITION=", "@CONDITION=C:\\data\\X.BLK",
         "@CONDITION=+C:\\data\\X.BLK", "@CONDITION=1,2", "@CONDITION=3"},
        {"Zkrátit cestu", &LayerImportGrid::ShortenPath, "", "ARE=X.BLK", "ARE=+X.BLK", "!DRUH=1,2", "-DRUH=3"},
    };
    // "!" and "-" act alike on marked rows: each turns "!DRUH" into "-DRUH" and back. They leave
    // unmarked rows alone and differ only on an empty one. The wildcard drops the folder and the
    // plus but keeps the extension, and a value without one, such as "1,2", becomes "*". "@SYMBOL"
    // throws the old value away even when it is a number, while "@", "@DRUH=" and "@CONDITION"
    // keep it.
    const char* before[] = {"", "ARE=C:\\data\\X.BLK", "ARE=+C:\\data\\X.BLK", "!DRUH=1,2", "-DRUH=3"};
    for (const Row& row : rows)
    {
        // Has to stay in the order of before[], since both are read with the same index.
        const char* after[] = {row.empty, row.plain, row.plus, row.exclamation, row.minus};
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(std::string(row.command) + " on \"" + before[i] + "\"");
            // A new grid for each pair, so no command works on another's result. The middle of
            // three rows is used to have a neighbour on both sides.
            LayerImportGrid grid(3);
            grid.SetCurrentRow(1);
            grid.SetActualLayer(before[i]);
            (grid.*row.run)();
            EXPECT_EQ(grid.GetActualLayer(), after[i]);
            // A command may touch only the current row, so both neighbours have to stay empty.
            EXPECT_EQ(grid.GetLayer(0), "");
            EXPECT_EQ(grid.GetLayer(2), "");
        }
    }
}

TEST(TLayerImportDialog, RowPartsAndTheBooleanAndColourCommands)
{
    LayerImportGrid grid;
    // Blanks around the key and the value are cut off. The plus stays in the value but is taken
    // out of the path, so the two getters differ by that one sign.
    grid.SetActualLayer("  ARE = +C:\\data\\roads.shp ");
    EXPECT_EQ(grid.GetActualParam(), "ARE");
    EXPECT_EQ(grid.GetActualValue(), "+C:\\data\\roads.shp");
    EXPECT_EQ(grid.GetPlus(), "+");
    EXPECT_EQ(grid.GetPath(), "C:\\data\\roads.shp");
    grid.ReplaceNameByWildcard();
    EXPECT_EQ(grid.GetActualLayer(), "ARE=*.shp");
    // Without an equals sign the whole text counts as the key. The string lists further down do
    // the opposite and treat such a line as a value without a name.
    grid.SetActualLayer("bez rovnitka");
    EXPECT_EQ(grid.GetActualParam(), "bez rovnitka");
    EXPECT_EQ(grid.GetActualValue(), "");

    // "@USECOLOR" twice on a new row: TRUE, then FALSE; any case of true counts.
    grid.SetActualLayer("");
    grid.ToggleUseColor();
    EXPECT_EQ(grid.GetActualLayer(), "@USECOLOR=TRUE");
    grid.ToggleUseColor();
    EXPECT_EQ(grid.GetActualLayer(), "@USECOLOR=FALSE");
    // The toggle reads whatever value the row holds, even one left by another key: "true" under
    // @USECOLOR becomes FALSE under @USESYMBOL.
    grid.SetActualValue("true");
    grid.ToggleUseSymbol();
    EXPECT_EQ(grid.GetActualLayer(), "@USESYMBOL=FALSE");

    // The colour dialog opens at the value's number (0 for no number); cancel gives 0.
    testsupport::ScopedRecordingDialogs dialogs;
    grid.SetActualLayer("@COLOR=255");
    // Only one answer is scripted, so the first PickColor gets 65280 and the second is cancelled.
    dialogs->ScriptColor(65280);
    grid.PickColor();
    EXPECT_EQ(grid.GetActualLayer(), "@COLOR=65280");
    grid.SetActualLayer("ARE=x.shp");
    // "x.shp" is no number, so the dialog would open at 0. The cancel after it still rewrites the
    // row, key included, as "@COLOR=0".
    EXPECT_EQ(grid.ColorOfValue(), 0);
    grid.PickColor();
    EXPECT_EQ(grid.GetActualLayer(), "@COLOR=0");
}

TEST(TLayerImportDialog, InsertDeleteAndMovingRows)
{
    LayerImportGrid grid(3);
    grid.SetLayers({"A=1", "B=2", "C=3"});
    grid.SetCurrentRow(1);
    // The empty row goes in at the current position and pushes "B=2" down; the current row stays
    // 1, so the delete that follows removes exactly that row.
    grid.InsertRow();
    EXPECT_EQ(grid.Rows(), (std::vector<std::string>{"A=1", "", "B=2", "C=3"}));
    grid.DeleteRow();
    EXPECT_EQ(grid.Rows(), (std::vector<std::string>{"A=1", "B=2", "C=3"}));
    // Swaps the row with the one above, and the selection goes with the moved text, from 1 to 0.
    // At either end of the grid the move does nothing.
    grid.MoveUp();
    EXPECT_EQ(grid.Rows(), (std::vector<std::string>{"B=2", "A=1", "C=3"}));
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    grid.MoveUp();
    EXPECT_EQ(grid.GetCurrentRow(), 0) << "not above the first row";
    grid.SetCurrentRow(2);
    grid.MoveDown();
    EXPECT_EQ(grid.GetCurrentRow(), 2) << "not below the last row";
    grid.MoveUp();
    EXPECT_EQ(grid.Rows(), (std::vector<std::string>{"B=2", "C=3", "A=1"}));
    EXPECT_EQ(grid.GetCurrentRow(), 1);

    // Deleting the last row selects the one above; a single row left is emptied instead.
    grid.SetCurrentRow(2);
    grid.DeleteRow();
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    // From "B=2", "C=3" with row 1 current, the first call removes "C=3" and the second only
    // empties "B=2", because the grid never falls below one row.
    grid.DeleteRow();
    grid.DeleteRow();
    EXPECT_EQ(grid.Rows(), (std::vector<std::string>{""}));
    grid.SetActualLayer("X=1");
    grid.DeleteRow();
    EXPECT_EQ(grid.Rows(), (std::vector<std::string>{""}));
}

TEST(TLayerImportDialog, ADoubleClickedFileGoesIntoTheFirstEmptyRowFromTheCurrentOne)
{
    // For a file inside a block the line names the block's folder, and the file's extension only
    // chooses the keyword. Other files are named themselves, with the case of the path kept
    // although the extension is matched without regard to it. Unknown extensions become FILE.
    EXPECT_EQ(lumaro::LayerLineForFile("/data/X.BLK/TN.ARE"), "ARE=/data/X.BLK");
    EXPECT_EQ(lumaro::LayerLineForFile("/data/X.BLK/tn.ttx"), "TXT=/data/X.BLK");
    EXPECT_EQ(lumaro::LayerLineForFile("/data/X.BLK/TN.CRD"), "LIN=/data/X.BLK");
    EXPECT_EQ(lumaro::LayerLineForFile("/data/roads.shp"), "ARE=/data/roads.shp");
    EXPECT_EQ(lumaro::LayerLineForFile("/data/plan.DBF"), "TAB=/data/plan.DBF");
    EXPECT_EQ(lumaro::LayerLineForFile("/data/mapa.Tif"), "RAS=/data/mapa.Tif");
    EXPECT_EQ(lumaro::LayerLineForFile("/data/readme.txt"), "FILE=/data/readme.txt");

    LayerImportGrid grid(3);
    // Row 0 is current and empty, so the first file lands there. The second skips "B=2" and takes
    // row 2. The third finds nothing empty, so row 3 is added. The returned number is the row that
    // was filled.
    grid.SetLayers({"", "B=2", ""});
    EXPECT_EQ(grid.AddFileLine("/d/a.shp"), 0) << "the current row when empty";
    EXPECT_EQ(grid.AddFileLine("/d/b.shp"), 2) << "else the first empty row below";
    EXPECT_EQ(grid.AddFileLine("/d/c.shp"), 3) << "a full grid grows by a row";
    EXPECT_EQ(grid.Rows(), (std::vector<std::string>{"ARE=/d/a.shp", "B=2", "ARE=/d/b.shp", "ARE=/d/c.shp"}));
    // Empties the last row and then moves back to row 1: the search goes down past the full rows 1
    // and 2 and reaches row 3, so the count stays 4.
    grid.SetCurrentRow(3);
    grid.SetActualLayer("");
    grid.SetCurrentRow(1);
    EXPECT_EQ(grid.AddFileLine("/d/e.shp"), 3) << "an empty last row is used without growing";
    EXPECT_EQ(grid.RowCount(), 4);
}

TEST(TLayerImportDialog, AShapefilesRowReadsItAsTheShapeTypeItsHeaderGives)
{
    // The main file's header as a writer leaves it: the shape type at byte 32, little-endian.
    const testsupport::TempFolder folder;
    const auto shapefile = [&](const std::string& name, std::int32_t type) {
        // A shapefile's main header is 100 bytes long. All but the type is left at zero, so the
        // keyword can depend on nothing else here.
        std::string header(100, '\0');
        // Writes the lowest byte first: type 11 gives the bytes 11, 0, 0, 0. Going through an
        // unsigned type keeps the shift free of sign questions.
        for (int i = 0; i < 4; ++i)
            header[32 + i] = static_cast<char>((static_cast<std::uint32_t>(type) >> (8 * i)) & 0xFF);
        const std::string path = folder / name;
        testsupport::WriteBytes(path, header);
        return path;
    };
    // Plain, Z and M variants of a shape share a keyword, as with 3, 13 and 23 for lines, and
    // multipoints go with points. Type 0, a file of null shapes, falls back to areas.
    const struct
    {
        const char* name;
        std::int32_t type;
        const char* keyword;
    } kCases[] = {
        {"body.shp", 1, "PNT"},    {"multibody.shp", 8, "PNT"}, {"bodyz.SHP", 11, "PNT"},
        {"linie.shp", 3, "LIN"},   {"liniez.shp", 13, "LIN"},   {"liniem.shp", 23, "LIN"},
        {"plochy.shp", 5, "ARE"},  {"plochyz.shp", 15, "ARE"},  {"prazdny.shp", 0, "ARE"},
    };
    for (const auto& row : kCases)
    {
        const std::string path = shapefile(row.name, row.type);
        EXPECT_EQ(lumaro::LayerLineForFile(path), std::string(row.keyword) + "=" + path) << row.name;
    }
    // A file too short for a header is read as areas, as before.
    const std::string broken = folder / "kratky.shp";
    // Three bytes end long before byte 32, so there is no type to read.
    testsupport::WriteBytes(broken, "SHP");
    EXPECT_EQ(lumaro::LayerLineForFile(broken), "ARE=" + broken);
}

TEST(TLayerImportDialog, FilterMasksMatchWithoutRegardToCase)
{
    struct Row
    {
        const char* name;
        const char* masks;
        bool matches;
    };
    // Masks are separated by semicolons and one match is enough. A mask has to cover the whole
    // name, so "*.DB" takes "plan.db" but not "plan.dbf". The empty mask between two semicolons
    // does not stop the search for "*.tif" behind it.
    const Row rows[] = {
        {"TN.ARE", "tn.are;tn.pnt;tn.lin;tn.ttx", true},
        {"tn.Ttx", "tn.are;tn.pnt;tn.lin;tn.ttx", true},
        {"TN.TBX", "tn.are;tn.pnt;tn.lin;tn.ttx", false},
        {"roads.shp", "*.SHP", true},
        {"ROADS.SHP", "*.shp", true},
        {"roads.shx", "*.SHP", false},
        {"a.b", "*.*", true},
        {"plan.db", "*.DB", true},
        {"plan.dbf", "*.DB", false},
        {"x.tif", "*.ras;;*.tif", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(lumaro::MatchesFilterMasks(row.name, row.masks), row.matches) << row.name << " " << row.masks;
    // ASSERT, because front() and back() below need a list that is not empty.
    ASSERT_EQ(lumaro::LayerFileFilters().size(), 9u);
    // Masks and labels are C strings, so STREQ is needed to compare the text and not the pointers.
    EXPECT_STREQ(lumaro::LayerFileFilters().front().masks, "tn.are;tn.pnt;tn.lin;tn.ttx");
    EXPECT_STREQ(lumaro::LayerFileFilters().back().label, "Všechny soubory");
}

TEST(TLayerImportDialog, OkReturnsEveryRowAndFreesTheInput)
{
    Lumaro_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("TLayerImportDialog"));
    auto* dialog = dynamic_cast<TLayerImportDialog*>(created.get());
    ASSERT_NE(dialog, nullptr);
    SetPropStringByName(dialog, "InitialDir", "/data");
    // Made as a raw element and not held by an ElementPtr, because on OK the dialog frees its
    // input and a second owner would free it again.
    auto* input = kernel::NewElement<TStringListElement>();
    input->AddString("ARE=/data/X.BLK");
    input->AddString("@COLOR=3");
    std::vector<std::string> shown;
    std::string initialDir;
    // Records the first three rows before changing the second, so the test sees both what the
    // dialog put into the grid and what it takes out of it. The third row is empty because the
    // grid is longer than the input.
    ScopedForm form(
        true,
        [&](LayerImportGrid& grid) {
            shown = {grid.GetLayer(0), grid.GetLayer(1), grid.GetLayer(2)};
            grid.SetCurrentRow(1);
            grid.SetActualLayer("!DRUH=1");
        },
        &initialDir);
    dialog->SetInput(input);
    // Has to be set up before DoIt: afterwards the raw pointer may no longer be followed, and only
    // this watcher can tell that the element is gone.
    kernel::Alive inputAlive(input);
    dialog->DoIt();
    EXPECT_EQ(initialDir, "/data");
    EXPECT_EQ(shown, (std::vector<std::string>{"ARE=/data/X.BLK", "@COLOR=3", ""}));
    EXPECT_FALSE(inputAlive) << "the input list is freed";
    EXPECT_EQ(dialog->GetInput(), nullptr);
    // The new list passes to the caller, so it is put into an ElementPtr at once.
    kernel::ElementPtr<TStringListElement> output(dynamic_cast<TStringListElement*>(dialog->GetOutput()));
    ASSERT_NE(output, nullptr);
    // Empty rows are not dropped, so two lines of input come back as a full grid of items.
    ASSERT_EQ(output->Count(), LayerImportGrid::kInitialRows);
    EXPECT_EQ(Items(*output)[0], "ARE|/data/X.BLK");
    EXPECT_EQ(Items(*output)[1], "!DRUH|1");
    EXPECT_EQ(Items(*output)[2], "|");
}

TEST(TLayerImportDialog, OkWithFiftyEmptyRowsGivesFiftyNamelessItems)
{
    Lumaro_Initialize();
    auto dialog = MakeElement<TLayerImportDialog>();
    // No action is given, so the form just says OK to the untouched grid. With no input either,
    // the output has as many items as a new grid has rows, 50, the last at index 49.
    ScopedForm form(true);
    dialog->DoIt();
    kernel::ElementPtr<TStringListElement> output(dynamic_cast<TStringListElement*>(dialog->GetOutput()));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->Count(), 50);
    EXPECT_EQ(output->GetNameAtIndex(49), "");
}

// Both ways of getting no answer have to end alike: the output is the input object itself, not a
// copy, and it is not freed.
TEST(TLayerImportDialog, CancelOrNoFormAnswersTheInputSplitIntoNamesAndValues)
{
    Lumaro_Initialize();
    for (const bool withForm : {true, false})
    {
        SCOPED_TRACE(withForm ? "cancel" : "no form installed");
        // For the second case any installed form is taken out and kept, then put back at the end
        // of the pass so that later tests find it.
        auto previous = withForm ? nullptr : lumaro::InstallLayerImportForm(nullptr);
        std::unique_ptr<ScopedForm> form;
        // The edit is made and then cancelled, so "X=1" must not appear in the items below.
        if (withForm)
            form = std::make_unique<ScopedForm>(false, [](LayerImportGrid& grid) { grid.SetActualLayer("X=1"); });
        auto input = MakeElement<TStringListElement>();
        input->AddString("ARE=X");
        input->AddString("bez rovnitka");
        auto dialog = MakeElement<TLayerImportDialog>();
        dialog->SetInput(input.get());
        dialog->DoIt();
        EXPECT_EQ(dialog->GetOutput(), input.get());
        // The list is changed in place: "ARE=X" is split at the equals sign, and the line without
        // one becomes a nameless item with its whole text as the value.
        EXPECT_EQ(Items(*input), (std::vector<std::string>{"ARE|X", "|bez rovnitka"}));
        if (!withForm)
            lumaro::InstallLayerImportForm(std::move(previous));

        // Without an input the answer is none.
        auto empty = MakeElement<TLayerImportDialog>();
        empty->DoIt();
        EXPECT_EQ(empty->GetOutput(), nullptr);
    }
}

TEST(TLayerImportDialog, EachRowIsSaidInWordsBesideIt)
{
    // A known key is translated whatever its case, and the path is cut to its last part, with
    // either kind of slash and with a closing one ignored. A plus adds the words about subfolders.
    // What is not understood comes back unchanged, so the text beside a row is empty only when the
    // row is.
    const struct
    {
        const char* row;
        const char* words;
    } cases[] = {
        {"LIN=/data/Mapa/cesty.shp", "linie ze souboru cesty.shp"},
        {"PNT=+/data/body.shp", "body ze souboru body.shp (i v podsložkách)"},
        {"ARE=/data/Porosty.BLK/", "plochy z bloku Porosty.BLK"},
        {"TAB=C:\\Data\\plan.dbf", "tabulka ze souboru plan.dbf"},
        {"@COLOR=12", "barva 12"},
        {"@usecolor=TRUE", "použít barvu TRUE"},
        {"!DRUH=3", "jen druh 3"},
        {"", ""},
        {"LIN=", "LIN="}, // a keyword without its file says nothing more than it is
        {"nic zvláštního", "nic zvláštního"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lumaro::RowInWords(c.row), c.words) << c.row;
}
