/*
 * Feeds layer lines to a TModelScriptCreator, through published properties, direct calls and list
 * inputs, and checks the TModelScript it builds. A property line belongs to the layer line before
 * it, so the order of feeding decides what each layer holds. DoIt then expands the layers'
 * descriptions to path entries against the data folder. The resulting script goes on to two
 * consumers: one writes it back as a list of lines, the other splits it into one script per data
 * folder. Small helpers turn scripts, paths and lists into string vectors, so one comparison
 * checks both content and order.
 */
#include "layers/TModelScriptCreator.h"

#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "layers/TDynamicModel.h"
#include "layers/TModelScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

// A layer shows as keyword, "=", description, so the fed line "TAB = C:\data\plan.DBF" comes back
// as "TAB=C:\data\plan.DBF". The unchecked casts rely on the script holding nothing but
// TLayerScript children.
std::vector<std::string> LayerNames(const TModelScript& script)
{
    std::vector<std::string> names;
    for (int i = 0; i < script.ElementsCount(); ++i)
        names.push_back(script.Get(i)->GetName() + "=" + static_cast<TLayerScript*>(script.Get(i))->GetDescription());
    return names;
}

// A layer's children can include its property list beside the path entries, so the cast filters by
// type instead of taking every child as a path.
std::vector<std::string> Paths(const TLayerScript& layer)
{
    std::vector<std::string> paths;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        if (auto* entry = dynamic_cast<TPathElement*>(layer.Get(i)))
            paths.push_back(entry->GetValue());
    return paths;
}

// Joins name and value with "|" so that an item with an empty value stays visible: the line "@="
// appears as "@|".
std::vector<std::string> Values(const TStringListElement& list)
{
    std::vector<std::string> values;
    for (int i = 0; i < list.Count(); ++i)
        values.push_back(list.GetNameAtIndex(i) + "|" + list.GetString(i));
    return values;
}

} // namespace

TEST(TModelScriptCreator, KeywordsInAnyCaseStartLayersKeptAsWritten)
{
    Lumaro_Initialize();
    auto creator = MakeElement<TModelScriptCreator>();
    const char* lines[] = {
        "@COLOR=5",                 // before any layer: dropped
        "lin=C:\\data\\*.BLK",      // accepted in any case, kept as written
        "TAB = C:\\data\\plan.DBF", // outer blanks go
        "!DRUH=1,2",
        "Ras=C:\\mapy\\a.tif",
        "File=C:\\x.txt",
        "ELEMENT=TRectEntity",
        "linsym=a.BLK",
        "PNT",      // no "=": ignored
        "=nothing", // empty name: ignored
        "OTHER=1",  // neither keyword nor property: ignored
        "<x=1",
        ">y=2",
        "+z=3",
        "-DRUH=4",
        "@=",
    };
    // NextLayer is write-only and works as a feeder: each assignment handles one line at once, and
    // the layer it starts becomes the target of the property lines after it.
    for (const char* line : lines)
        SetPropStringByName(creator.get(), "NextLayer", line);
    // The script is read without a DoIt, because the layers come into being while the lines are
    // fed. Expansion to paths has not happened yet.
    TModelScript* script = creator->GetScript();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(LayerNames(*script),
              (std::vector<std::string>{"lin=C:\\data\\*.BLK", "TAB=C:\\data\\plan.DBF", "Ras=C:\\mapy\\a.tif",
                                        "File=C:\\x.txt", "ELEMENT=TRectEntity", "linsym=a.BLK"}));
    // Index 1 is the TAB layer, the current one when "!DRUH=1,2" arrived.
    auto* tab = static_cast<TLayerScript*>(script->Get(1));
    ASSERT_NE(tab->GetProperties(), nullptr);
    EXPECT_EQ(Values(*tab->GetProperties()), (std::vector<std::string>{"!DRUH|1,2"}));
    auto* last = static_cast<TLayerScript*>(script->Get(5));
    // The ignored lines "PNT", "=nothing" and "OTHER=1" leave the current layer alone, so the five
    // property lines after them still reach the linsym layer. "@=" counts because its name is "@";
    // a missing value is no reason to drop a line.
    EXPECT_EQ(Values(*last->GetProperties()), (std::vector<std::string>{"<x|1", ">y|2", "+z|3", "-DRUH|4", "@|"}));
    // The leading "@COLOR=5" was not held back for the first layer. A layer that got no property
    // has no list at all, so callers must expect null here.
    EXPECT_EQ(static_cast<TLayerScript*>(script->Get(0))->GetProperties(), nullptr);

    // NextLayerProperty takes any non-empty name for the current layer.
    SetPropStringByName(creator.get(), "NextLayerProperty", "POPIS=les");
    // Neither this text without "=" nor "=x" supplies a name, so the count rises from 5 to 6
    // through POPIS alone.
    SetPropStringByName(creator.get(), "NextLayerProperty", "bez rovnitka");
    SetPropStringByName(creator.get(), "NextLayerProperty", "=x");
    EXPECT_EQ(last->GetProperties()->Count(), 6);
    EXPECT_EQ(last->GetProperties()->GetStringByName("POPIS"), "les");

    // The published table: DataDirectory, then the three write-only feeders.
    const int first = GetPropIndex(creator.get(), "DataDirectory");
    // Positions are taken relative to DataDirectory, so inherited properties listed ahead of it do
    // not disturb the check.
    EXPECT_EQ(GetPropName(creator.get(), first + 1), "NextLayer");
    EXPECT_EQ(GetPropName(creator.get(), first + 2), "NextLayerProperty");
    EXPECT_EQ(GetPropName(creator.get(), first + 3), "Layers");
}

TEST(TModelScriptCreator, PropertyLinesWithoutALayerAreDroppedAndNoScriptIsMade)
{
    Lumaro_Initialize();
    auto creator = MakeElement<TModelScriptCreator>();
    auto previous = MakeElement<TStringElement>();
    // An unrelated element is placed in the output beforehand, which makes it visible whether DoIt
    // replaces or clears it.
    creator->SetOutput(previous.get());
    // Both ways in, as a general line and as a property, need a current layer. With none there is
    // nothing to attach to, and the script is not created just to hold the property.
    creator->AddLayerItem("!DRUH=1");
    creator->AddLayerProperty("@COLOR=3");
    creator->DoIt();
    EXPECT_EQ(creator->GetScript(), nullptr);
    EXPECT_EQ(creator->GetOutput(), previous.get()) << "without a layer line the output stays";
}

TEST(TModelScriptCreator, DoItExpandsAgainstTheDataFolderAndKeepsTheScriptAcrossRuns)
{
    layerstest::ImportWorld world;
    // One byte of content is enough, because expansion works on file names and does not parse the
    // files.
    for (const char* name : {"a.shp", "b.shp", "c.dbf"})
        layerstest::WriteFileBytes(world.File(name), {1});
    auto input = MakeElement<TStringListElement>();
    input->AddNameIsValue("ARE=*.shp");
    input->AddNameIsValue("@COLOR=12");
    input->AddString("PNT=a.shp"); // an unnamed item reads "=PNT=a.shp": no name, ignored
    auto creator = MakeElement<TModelScriptCreator>();
    // Without the trailing separator: the creator adds it.
    creator->SetDataDirectory(world.Folder().Path());
    creator->SetInput(input.get());
    creator->DoIt();
    auto* script = dynamic_cast<TModelScript*>(creator->GetOutput());
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->ElementsCount(), 1);
    auto* layer = static_cast<TLayerScript*>(script->Get(0));
    // Matches are entered in reverse name order, b.shp before a.shp, and c.dbf fails the pattern.
    // Code that relies on drawing or import order depends on this.
    EXPECT_EQ(Paths(*layer), (std::vector<std::string>{world.File("b.shp"), world.File("a.shp")}));
    EXPECT_EQ(layer->GetIntegerProp("@COLOR"), 12);

    // A second run adds the list's lines again and the lines given meanwhile, and expands everything anew.
    auto tables = MakeElement<TStringListElement>();
    tables->AddNameString("TAB", "*.dbf");
    SetObjectPropByName(creator.get(), "Layers", tables.get());
    // With the input cleared, the next run has no input list to read. The two layers expected
    // below are the ARE layer from the first run and the TAB layer given through Layers.
    creator->SetInput(nullptr);
    creator->DoIt();
    // The script object is reused, not rebuilt, which is why the layer pointer taken after the
    // first run may still be used below.
    EXPECT_EQ(creator->GetOutput(), script);
    ASSERT_EQ(script->ElementsCount(), 2);
    EXPECT_EQ(Paths(*static_cast<TLayerScript*>(script->Get(1))), (std::vector<std::string>{world.File("c.dbf")}));
    EXPECT_EQ(Paths(*layer).size(), 2u) << "expanding again does not duplicate entries";

    // A folder that does not exist leaves the layers without entries and no error.
    creator->SetDataDirectory(world.File("chybi"));
    creator->DoIt();
    // The two paths of the previous run must go even though the new search finds nothing,
    // otherwise the layer would point into the old folder.
    EXPECT_TRUE(Paths(*layer).empty());
}

TEST(TStringListFromModelScript, ListsEachLayerFollowedByItsPropertiesButNoPaths)
{
    layerstest::ImportWorld world;
    layerstest::WriteFileBytes(world.File("a.shp"), {1});
    auto creator = MakeElement<TModelScriptCreator>();
    creator->SetDataDirectory(world.Folder().Path() + "/");
    // The last layer matches nothing in the folder. It is fed to show that a layer without entries
    // is still listed, with its leading "+" intact.
    for (const char* line : {"ARE=a.shp", "@COLOR=3", "!DRUH=1", "PNT=+*.BLK"})
        creator->AddLayerItem(line);
    creator->DoIt();

    auto lister = MakeElement<TStringListFromModelScript>();
    lister->SetInput(creator->GetScript());
    lister->DoIt();
    // The ElementPtr takes ownership of the produced list, so it is freed when the test ends.
    kernel::ElementPtr<TStringListElement> lines(dynamic_cast<TStringListElement*>(lister->GetOutput()));
    ASSERT_NE(lines, nullptr);
    // The lines carry the descriptions as fed: "ARE=a.shp" stays relative although DoIt has
    // expanded it to a full path in the layer.
    EXPECT_EQ(lines->CreateStringList(), (std::vector<std::string>{"ARE=a.shp", "@COLOR=3", "!DRUH=1", "PNT=+*.BLK"}));
    EXPECT_EQ(lines->GetNameAtIndex(0), "") << "unnamed items, the form the import dialog takes";

    // Anything but a model script gives nothing.
    auto other = MakeElement<TStringListElement>();
    auto again = MakeElement<TStringListFromModelScript>();
    again->SetInput(other.get());
    again->DoIt();
    EXPECT_EQ(again->GetOutput(), nullptr);
}

TEST(TModelScriptToDynamicModel, OneScriptPerDataFolderSharingPathsAndProperties)
{
    Lumaro_Initialize();
    auto creator = MakeElement<TModelScriptCreator>();
    // Absolute Windows paths are kept literally by the expansion, so the split can be tested
    // without such files on disk. The third folder differs from the first in letter case alone.
    for (const char* line : {"ARE=C:\\a\\x.shp", "@COLOR=7", "LIN=C:\\b\\y.shp", "PNT=c:\\A\\z.shp"})
        creator->AddLayerItem(line);
    creator->DoIt();
    TModelScript* script = creator->GetScript();

    auto splitter = MakeElement<TModelScriptToDynamicModel>();
    splitter->SetInput(script);
    splitter->DoIt();
    kernel::ElementPtr<TDynamicModel> dynamicModel(dynamic_cast<TDynamicModel*>(splitter->GetOutput()));
    ASSERT_NE(dynamicModel, nullptr);
    // The new model starts inactive and with no script chosen, which the index -1 expresses.
    EXPECT_FALSE(dynamicModel->GetActive());
    EXPECT_EQ(dynamicModel->GetActualIndex(), -1);
    ASSERT_EQ(dynamicModel->ElementsCount(), 2);
    auto* first = static_cast<TModelScript*>(dynamicModel->Get(0));
    auto* second = static_cast<TModelScript*>(dynamicModel->Get(1));
    EXPECT_EQ(first->GetName(), "C:\\a\\");
    EXPECT_EQ(second->GetName(), "C:\\b\\");
    // Folders are compared without regard to case: "c:\A\" joins "C:\a\", so three layers give two
    // scripts. The script takes the spelling of the first folder met, while the layers keep their
    // own.
    EXPECT_EQ(LayerNames(*first), (std::vector<std::string>{"ARE=C:\\a\\x.shp", "PNT=c:\\A\\z.shp"}));
    EXPECT_EQ(LayerNames(*second), (std::vector<std::string>{"LIN=C:\\b\\y.shp"}));

    auto* source = static_cast<TLayerScript*>(script->Get(0));
    auto* copy = static_cast<TLayerScript*>(first->Get(0));
    EXPECT_EQ(copy->GetProperties(), source->GetProperties()) << "the property list is shared, not copied";
    // The same path object hangs in both the source layer and its copy, so a change made through
    // one shows in the other.
    EXPECT_EQ(copy->FindElementClass<TPathElement>(), source->FindElementClass<TPathElement>());

    // Another output class, or an input that is no script, does nothing.
    auto notDynamic = MakeElement<TStringElement>();
    // The input is still the valid script, so the class of the output alone stops this run.
    splitter->SetOutput(notDynamic.get());
    splitter->DoIt();
    EXPECT_EQ(splitter->GetOutput(), notDynamic.get());
}
