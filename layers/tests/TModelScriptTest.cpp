/*
 * Tests the layer script itself: how keyword and value pairs become layers and properties, and how
 * a layer's description turns into path entries. Name and description are set first, then
 * FillWildNames searches the given data folder and puts the paths found ahead of the layer's
 * property list. The searches run against a real temporary folder whose names mix upper and lower
 * case and pair files with folders of the same extension, so that the matching rules show. The
 * remaining tests cover the "+" flag, the property accessors and the keyword functions.
 */
#include "layers/TModelScript.h"

#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "layers/LumaroPackage.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

/// The values of a layer's path entries, in child order.
std::vector<std::string> Paths(const TLayerScript& layer)
{
    std::vector<std::string> paths;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        if (auto* path = dynamic_cast<TPathElement*>(layer.Get(i)))
        {
            // The entry name is checked in the helper, so each test that collects paths checks it
            // as well.
            EXPECT_EQ(path->GetName(), "PATH");
            paths.push_back(path->GetValue());
        }
    return paths;
}

/**
 * A data folder with block folders in mixed case (a.BLK, b.blk, sub/d.BLK, sub/e.blk), a file named like a block
 * (c.BLK), rasters (x.TIF, Y.tif and a folder z.tif) and a text file in the sub-folder.
 */
class DataFolder
{
public:
    DataFolder()
    {
        // The folders come first because sub/f.txt can be written only once its parent exists.
        for (const char* folder : {"a.BLK", "b.blk", "z.tif", "sub", "sub/d.BLK", "sub/e.blk"})
            std::filesystem::create_directories(m_folder / folder);
        for (const char* file : {"c.BLK", "x.TIF", "Y.tif", "sub/f.txt"})
            testsupport::WriteBytes(m_folder / file, "x");
    }
    std::string Path() const { return m_folder.Path(); }
    std::string operator/(const std::string& name) const { return m_folder / name; }

private:
    testsupport::TempFolder m_folder;
};

// Each call works on a fresh layer, so no entries of an earlier expansion can leak into the
// result. The keyword matters as much as the pattern: "*.BLK" finds folders for LIN but files for
// FILE.
std::vector<std::string> Expand(const std::string& keyword, const std::string& description, const std::string& data)
{
    auto layer = MakeElement<TLayerScript>();
    layer->SetName(keyword);
    layer->SetDescription(description);
    layer->FillWildNames(data);
    return Paths(*layer);
}

} // namespace

TEST(TModelScript, LinesBecomeLayersAndPropertiesByExactKeywords)
{
    auto script = MakeElement<TModelScript>();
    // No layer exists yet, so this property is dropped; its value "1,2" must not turn up in the
    // LIN layer later.
    script->AddLayerOrParameter("!DRUH", "1,2");
    // Keywords are matched in exact case here, so "lin" starts no layer. Neither do FILE, TAB and
    // the empty name below, although OKLayerType accepts TAB.
    script->AddLayerOrParameter("lin", "C:\\data\\*.BLK");
    script->AddLayerOrParameter("FILE", "*.txt");
    script->AddLayerOrParameter("TAB", "*.dbf");
    script->AddLayerOrParameter("", "x");
    script->AddLayerOrParameter("LIN", "+*.BLK");
    script->AddLayerOrParameter("!DRUH", "3, 4");
    script->AddLayerOrParameter("@COLOR", "12");
    script->AddLayerOrParameter("POPIS", "ignored");
    script->AddLayerOrParameter("ELEMENT", "TAreaCollection");
    // The ELEMENT layer is the newest by now, so this property goes there and not to LIN.
    script->AddLayerOrParameter(">X", "kept");

    ASSERT_EQ(script->ElementsCount(), 2);
    auto* lin = dynamic_cast<TLayerScript*>(script->Get(0));
    auto* element = dynamic_cast<TLayerScript*>(script->Get(1));
    ASSERT_TRUE(lin && element);
    EXPECT_EQ(lin->GetName(), "LIN");
    EXPECT_EQ(lin->GetDescription(), "+*.BLK");
    ASSERT_NE(lin->GetProperties(), nullptr);
    // The two items are !DRUH and @COLOR. POPIS has no property prefix and left no trace.
    ASSERT_EQ(lin->GetProperties()->Count(), 2);
    EXPECT_EQ(lin->GetProperties()->GetNameAtIndex(0), "!DRUH");
    EXPECT_EQ(lin->GetProperties()->GetString(0), "3, 4");
    EXPECT_EQ(lin->GetIntegerProp("@COLOR"), 12);
    EXPECT_EQ(element->GetProperties()->GetStringByName(">X"), "kept");
    EXPECT_EQ(script->GetCurrentLayer(), element);
}

TEST(TModelScript, PropertyAfterTheCurrentLayerWasFreedIsDropped)
{
    auto script = MakeElement<TModelScript>();
    TLayerScript* layer = script->AddLayerScript("ARE", "*.shp");
    // The script still remembers this layer as current when it is freed. The freeing must reset
    // that reference, or the next property would be written into a dead object.
    script->FreeElement(layer);
    script->AddLayerProp("@COLOR", "3");
    EXPECT_EQ(script->GetCurrentLayer(), nullptr);
    EXPECT_EQ(script->ElementsCount(), 0);
}

TEST(TModelScript, ExpansionFillsEveryLayerOnceAndLeavesElementLayersAlone)
{
    DataFolder data;
    auto script = MakeElement<TModelScript>();
    script->AddLayerOrParameter("ARE", "*.BLK");
    script->AddLayerOrParameter("ELEMENT", "TAreaCollection");
    script->AddLayerOrParameter("RAS", "*.TIF");
    script->FillWildNames(data.Path());
    // The second pass checks that entries are replaced: appending would give four paths per
    // pattern instead of two.
    script->FillWildNames(data.Path());
    const auto* are = static_cast<TLayerScript*>(script->Get(0));
    const auto* element = static_cast<TLayerScript*>(script->Get(1));
    const auto* ras = static_cast<TLayerScript*>(script->Get(2));
    // The file c.BLK is missing because an ARE layer looks for block folders, and sub is not
    // entered without a leading "+".
    EXPECT_EQ(Paths(*are), (std::vector<std::string>{data / "b.blk", data / "a.BLK"}));
    // The description of an ELEMENT layer is a class name, not a path, so expansion must not turn
    // it into an entry.
    EXPECT_EQ(element->ElementsCount(), 0);
    // Y.tif before x.TIF is a case-blind order reversed. A reversed byte order would put x.TIF
    // first, since "x" is 0x78 and "Y" is 0x59. The folder z.tif is left out because rasters are
    // files.
    EXPECT_EQ(Paths(*ras), (std::vector<std::string>{data / "Y.tif", data / "x.TIF"}));
}

TEST(TModelScript, IsCreatedByClassName)
{
    // Classes can be created by name only after the package has registered them.
    Lumaro_Initialize();
    for (const char* name : {"TModelScript", "TLayerScript"})
    {
        SCOPED_TRACE(name);
        kernel::ElementPtr<TElement> created(CreateElementByName(name));
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(created->ClassType().name, name);
    }
}

TEST(TLayerScript, ExpandsPathsAgainstTheDataFolder)
{
    DataFolder data;
    struct Row
    {
        const char* name;
        const char* keyword;
        const char* description;
        std::vector<std::string> expected; ///< relative to the data folder unless absolute
    };
    // A name without "*" gives one entry whether or not it exists, and "?" does not make it a
    // pattern. A relative pattern lists what it finds, possibly nothing. An absolute pattern
    // without "+" is kept as it stands. With "+" the result of the whole tree is reversed, so
    // sub/e.blk comes before a.BLK.
    const std::vector<Row> rows = {
        {"block_folders_in_tree_reversed", "ARE", "+*.BLK", {"sub/e.blk", "sub/d.BLK", "b.blk", "a.BLK"}},
        {"block_folders_one_folder", "LIN", "*.BLK", {"b.blk", "a.BLK"}},
        {"block_name_of_file_layer_lists_files", "FILE", "*.BLK", {"c.BLK"}},
        {"rasters_are_files_only", "RAS", "*.tif", {"Y.tif", "x.TIF"}},
        {"relative_folder_part", "FILE", "SUB\\*.TXT", {"sub/f.txt"}},
        {"relative_folder_in_tree", "FILE", "+sub\\*.txt", {"sub/f.txt"}},
        {"plain_name_exists", "ARE", "a.BLK", {"a.BLK"}},
        {"plain_name_missing", "PNT", "body.shp", {"body.shp"}},
        {"plain_name_with_question_mark", "PNT", "bod?.shp", {"bod?.shp"}},
        {"windows_absolute_kept_literally", "ARE", "C:\\data\\*.SHP", {"C:\\data\\*.SHP"}},
        {"linux_absolute_kept_literally", "ARE", "/nowhere/*.shp", {"/nowhere/*.shp"}},
        {"missing_folder", "ARE", "none\\*.shp", {}},
        {"no_match", "ARE", "*.shp", {}},
        {"empty_description", "ARE", "", {}},
    };
    // The rows run with and without a trailing separator on the data folder, and the results must
    // be the same.
    for (const bool trailingSeparator : {true, false})
    {
        const std::string folder = data.Path() + (trailingSeparator ? "/" : "");
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(row.name) + (trailingSeparator ? " with separator" : " without separator"));
            std::vector<std::string> expected;
            // A leading "/" or a ":" marks an expected path as absolute and keeps it unchanged,
            // while "sub/f.txt" gets the data folder in front. front() needs a non-empty string,
            // so a row without matches uses an empty list, not an empty path.
            for (const std::string& path : row.expected)
                expected.push_back(path.front() == '/' || path.find(':') != std::string::npos ? path : data / path);
            EXPECT_EQ(Expand(row.keyword, row.description, folder), expected);
        }
    }
}

TEST(TLayerScript, AbsoluteFolderInTreeSearchIsSearched)
{
    DataFolder data;
    // The "+" makes the difference to the absolute rows above: the folder is really searched, and
    // "/elsewhere" plays no part. The pattern "*.blk" also finds d.BLK.
    EXPECT_EQ(Expand("LIN", "+" + (data / "sub") + "/*.blk", "/elsewhere"),
              (std::vector<std::string>{data / "sub/e.blk", data / "sub/d.BLK"}));
}

TEST(TLayerScript, PathEntriesComeFirstAndAreReplacedByTheNextExpansion)
{
    DataFolder data;
    auto layer = MakeElement<TLayerScript>();
    layer->SetName("LIN");
    layer->SetDescription("*.BLK");
    // The property is set before any expansion, so its list is the layer's first child at this
    // point and the paths must be inserted ahead of it.
    layer->SetIntegerProp("!DRUH", 4);
    layer->FillWildNames(data.Path());
    layer->SetDescription("a.BLK");
    layer->FillWildNames(data.Path());
    // One path and the property list: the two entries from "*.BLK" are gone, but replacing them
    // did not touch the list.
    ASSERT_EQ(layer->ElementsCount(), 2);
    EXPECT_EQ(Paths(*layer), std::vector<std::string>{data / "a.BLK"});
    EXPECT_EQ(layer->Get(1), layer->GetProperties());
    EXPECT_EQ(layer->GetIntegerProp("!DRUH"), 4);
}

TEST(TLayerScript, GoIntoDirsKeepsASingleLeadingPlus)
{
    auto layer = MakeElement<TLayerScript>();
    // The flag is stored as the leading "+" of the description, so on an empty description it has
    // nowhere to go and the call leaves no mark.
    layer->SetGoIntoDirs(true);
    EXPECT_EQ(layer->GetDescription(), "");
    layer->SetDescription("data\\*.BLK");
    layer->SetGoIntoDirs(false);
    EXPECT_EQ(layer->GetDescription(), "data\\*.BLK");
    layer->SetGoIntoDirs(true);
    // Setting the flag twice must not produce "++data\*.BLK".
    layer->SetGoIntoDirs(true);
    EXPECT_EQ(layer->GetDescription(), "+data\\*.BLK");
    EXPECT_TRUE(layer->GetGoIntoDirs());
    // The published property reads and writes the same "+", so the text "False" below strips it
    // from the description.
    EXPECT_EQ(layer->GetPropertyStringByName("GoIntoDirs"), "True");
    layer->SetPropertyStringByName("GoIntoDirs", "False");
    EXPECT_EQ(layer->GetDescription(), "data\\*.BLK");
}

TEST(TLayerScript, PropertyAccessorsCreateTheListAndFreeAllForgetsIt)
{
    auto layer = MakeElement<TLayerScript>();
    // Reading a property that was never set gives zero, so callers cannot tell a missing value
    // from a stored 0.
    EXPECT_EQ(layer->GetIntegerProp("@COLOR"), 0);
    EXPECT_EQ(layer->GetDoubleProp("@TRANSPARENCY"), 0.0);
    layer->SetDoubleProp("@TRANSPARENCY", 0.5);
    layer->SetIntegerProp("@COLOR", 7);
    EXPECT_EQ(layer->GetDoubleProp("@TRANSPARENCY"), 0.5);
    // Property names are looked up without regard to case, unlike the layer keywords.
    EXPECT_EQ(layer->GetIntegerProp("@color"), 7);
    EXPECT_EQ(layer->GetIntegerProp(""), 0);
    ASSERT_NE(layer->GetProperties(), nullptr);
    EXPECT_EQ(layer->GetProperties()->Count(), 2);

    layer->SetDescription("*.shp");
    // FreeAll frees the property list along with the other children, so the layer's own reference
    // to it must be cleared too.
    layer->FreeAll();
    EXPECT_EQ(layer->GetProperties(), nullptr);
    EXPECT_EQ(layer->GetDescription(), "");
    layer->AddPropertyByName("@SYMBOL");
    ASSERT_NE(layer->GetProperties(), nullptr);
    // A count of one shows that a new list was made and that @TRANSPARENCY and @COLOR did not
    // survive.
    EXPECT_EQ(layer->GetProperties()->Count(), 1);
}

TEST(TLayerScript, KeywordFunctions)
{
    // The check is exact: lower case is refused, and so is FILE, even though LayerTypeForExt can
    // return it.
    for (const char* type : {"LIN", "ARE", "PNT", "TXT", "LINSYM", "ELEMENT", "RAS", "TAB"})
        EXPECT_TRUE(OKLayerType(type)) << type;
    for (const char* type : {"FILE", "lin", "", "SHP"})
        EXPECT_FALSE(OKLayerType(type)) << type;

    // Extensions include the dot and are compared in exact case: ".SHP" gives ARE, but ".shp"
    // falls through to FILE like an unknown one. A caller with a lower-case extension therefore
    // gets a plain file layer.
    const std::pair<const char*, const char*> extensions[] = {
        {".ARE", "ARE"}, {".LIN", "LIN"}, {".PNT", "PNT"},  {".TBX", "TXT"},  {".TTX", "TXT"}, {".CRD", "LIN"},
        {".RAS", "RAS"}, {".RAK", "RAS"}, {".TIF", "RAS"},  {".CIT", "RAS"},  {".BMP", "RAS"}, {".SHP", "ARE"},
        {".DBF", "TAB"}, {".DB", "TAB"},  {".shp", "FILE"}, {".TXT", "FILE"}, {"", "FILE"},
    };
    for (const auto& [extension, keyword] : extensions)
        EXPECT_EQ(LayerTypeForExt(extension), keyword) << extension;

    for (const char* extension : {".ARE", ".LIN", ".PNT", ".TBX", ".TTX", ".CRD"})
        EXPECT_TRUE(DunelLayer(extension)) << extension;
    // .SHP is refused here although LayerTypeForExt maps it to ARE, so the two functions cannot
    // stand in for each other.
    for (const char* extension : {".SHP", ".are", ".BLK", ".DBF"})
        EXPECT_FALSE(DunelLayer(extension)) << extension;
}
