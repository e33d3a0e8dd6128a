/*
 * Tests the script tools package as a whole: which classes it registers and in what order, that
 * the class registry can't be reordered by a tool, and that a script can chain the tools. The last
 * test goes the full way, from a script file run by TCommandLine, through tools created by name
 * and set by name or number, to the result line and a new element among the input records.
 */
#include "ScriptToolScene.h"

#include "kernel/NumberText.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "outside/zarvo/TCommandLine.h"
#include "shell/scripttools/ElementTools.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scripttools_test::MakeElement;
using scripttools_test::ScopedDecimalSeparator;
using scripttools_test::ScriptToolScene;

namespace {

TEST(ScriptToolsPackage, RegistersTheToolsInTheLibrarysOrderOnce)
{
    ScriptToolScene scene;
    // A tool added to the package belongs here at its place in the registration order. The check
    // wants rising IDs and not adjacent ones, so classes of other packages may lie between.
    const std::vector<std::string> order = {
        "TNow",
        "TFindOrCreateElement",
        "TFindClassInOwnersWithOwner",
        "TGetPropertyStringByName",
        "TSetPropertyStringByName",
        "TSumProperty",
        "TAverageProperty",
        "TSumVectors",
        "TCat",
        "TStringToInteger",
        "TStringToDelimiter",
        "TStringCopy",
        "TStringReplace",
        "TStringTranslate",
        "TUpperCase",
        "TConvertCodePage",
        "TInc",
        "TRoundTo",
        "TAngle22PI",
        "TDistance",
        "T_Angle",
        "TCreateElementCopy",
        "TGetAbsoluteFilePath",
        "TGetRelativeFilePath",
        "TMoveElement",
        "TRunProcess",
        "TDeleteFile",
        "TCopyFile",
        "TRenameFile",
        "TCopyDirectory",
        "TForceDirectories",
        "THTMLHelp",
        "TPaletteColorToRGB",
        "TDBTableDefinitionFromFile",
        "TCreateTable",
        "TGetSimpleGeometryByXY",
        "TFileExists",
        "TDirectoryExists",
        "TIsMyOwner",
        "TLineAngleAtXY",
        "TLineSwapDirection",
        "TPrinterInfo",
        "TWGS84toJTSK",
        "TJTSKtoWGS84",
        "TGetAreaElement",
        "THashString",
        "TRurToSQLite",
        "TMevra_ExcelWriter",
        "TMevra_ExcelReader",
    };
    // Starts below zero so that an ID of 0 would pass for the first tool.
    std::int32_t previous = -1;
    for (const std::string& name : order)
    {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_GT(entry->GetID(), previous) << name << " is registered after the tool before it";
        previous = entry->GetID();
    }
    ASSERT_NE(GetMevraClass("TCreateElement"), nullptr) << "the script package's base of the element tools";
    // The scene has already initialised the package; a second call must add no class, as each
    // scene in the test program makes that call again.
    const int count = kernel::RegisteredClassCount();
    ScriptTools_Initialize();
    EXPECT_EQ(kernel::RegisteredClassCount(), count);
}

TEST(ScriptToolsPackage, TheRegistryKeepsItsOrderWhenAScriptToolIsToldToMoveAnEntry)
{
    ScriptToolScene scene;
    TMevraClasses* registry = MevraClasses();
    TElement* first = registry->Get(0);
    auto tool = MakeElement<TMoveElement>();
    // The registry is an element with children like others and can therefore be given to
    // TMoveElement as its input.
    tool->SetInput(registry);
    tool->SetAnElement(first);
    tool->SetWhere("L");
    tool->DoIt();
    EXPECT_EQ(registry->Get(0), first);
}

TEST(ScriptToolsPackage, AScriptCreatesToolsByNameSetsTheirPropertiesAndReadsTheirResults)
{
    ScriptToolScene scene;
    // The sum reaches the script as text, so this comma is what makes it 13,8 and not 13.8.
    ScopedDecimalSeparator czech(',');
    testsupport::TempFolder folder;
    const std::string path = folder / "nastroje.zarvo";
    // The steps feed each other: the sum 10 + 2.5 + 1.25 = 13.75 is rounded to one decimal by
    // Digit -1, TCat puts "Součet: " before it, TUpperCase raises the whole, and the text is
    // stored in a found or created element. The hash is separate and joins in the returned line.
    testsupport::WriteBytes(path, R"(
local sum = create("SumProperty")      -- found with the registry's "T" in front
sum.Input = Input
sum.PropertyToSum = "Objem"
sum[1] = -1                            -- Digit, by number
sum:DoIt()

local cat = create("TCat")
cat[0] = "Součet: "
cat[5] = sum.Result                    -- every number appends
cat:DoIt()

local upper = create("TUpperCase")
upper.text = cat.Result                -- names ignore case
upper:DoIt()

local found = create("TFindOrCreateElement")
found.Input = Input
found[0] = "StringElement"
found[1] = "Výsledek"
found:DoIt()
found.Output.Value = upper.Result

local hash = create("THashString")
hash[0] = "abc"
hash[1] = "md5"
hash:DoIt()
return upper.Result .. "|" .. hash.Result
)");
    auto records = MakeElement<TOwnerEntity>();
    // Both the comma and the point must be read as decimal signs, whatever the separator set
    // above.
    for (const char* volume : {"10", "2,5", "1.25"})
    {
        auto* record = kernel::NewElement<TStringListElement>();
        record->AddNameString("Objem", volume);
        records->AddElement(record);
    }
    auto line = MakeElement<TCommandLine>();
    line->SetInput(records.get());
    line->SetFileName(path);
    line->DoIt();

    EXPECT_EQ(line->GetError(), 0) << line->GetErrorText();
    EXPECT_EQ(line->GetResultLine(), "SOUČET: 13,8|900150983cd24fb0d6963f7d28e17f72");
    // Three records plus the element the script created, as none was called Výsledek before. It is
    // appended, hence index 3.
    ASSERT_EQ(records->ElementsCount(), 4);
    auto* made = dynamic_cast<TStringElement*>(records->Get(3));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "Výsledek");
    EXPECT_EQ(made->GetValue(), "SOUČET: 13,8");
    // A script error could also surface as a box, so none may have been shown.
    EXPECT_TRUE(scene.Shown().empty());
}

} // namespace
