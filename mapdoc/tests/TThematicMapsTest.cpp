/*
 * Tests thematic map sets against a small world whose object model holds named layer data. A set
 * leads by a textual path to that data, and a reset binds each of its layers to the data entity of
 * the same name. Other sets can be connected, which puts link entities among the layers, and
 * saving or clearing lets the bound data go again. The data stay owned by the object model
 * throughout, so many checks count children on both sides. The last tests cover single layers and
 * the interpret that draws them.
 */
#include "mapdoc/thematic/TThematicMaps.h"

#include "kernel/KernelPackage.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TTool.h"
#include "kernel/TWorld.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/thematic/LayersPath.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace thematic_tests {

namespace {

using kernel::NewElement;

/// A world whose object model holds "DATA" with the layers "Porosty" and "Linie", and a recorder of protocol lines.
class TThematicMaps : public ::testing::Test
{
protected:
    TThematicMaps()
    {
        MapDoc_Initialize();
        Persistence_Initialize();
        // The world is a global which path lookups start from, so it must exist before a test
        // follows a path.
        World = NewElement<TWorld>();
        data = NewElement<TOwnerEntity>();
        // The tests' paths spell this name, and the layer names below are what a reset matches
        // against.
        data->SetName("DATA");
        for (const char* name : {"Porosty", "Linie"})
        {
            auto* layer = NewElement<TOwnerEntity>();
            layer->SetName(name);
            data->AddElement(layer);
        }
        World->GetObjectModel()->AddElement(data);
    }
    // The world goes while the recorder and the folder still exist, since members are destroyed
    // after this body. The test entities added to the object model need no freeing of their own.
    ~TThematicMaps() override
    {
        if (World)
            kernel::Free(World);
    }

    /// A map set with one map "Porosty" of two layers bound through `path`.
    ::TThematicMaps* MakeMaps(const std::string& path)
    {
        // The leading :: is needed because the fixture has the same name as the class under test.
        auto* maps = NewElement<::TThematicMaps>();
        maps->SetName("MAPS");
        maps->SetLayersPath(path);
        // The map is called "Porostni"; "Porosty" and "Chybi" are its layers. "Porosty" has data
        // to bind to, while "Chybi" has none, which gives the tests both outcomes at fixed places:
        // index 0 and the last layer.
        maps->SetNewMap("Porostni");
        maps->GetLastMap()->SetNewLayer("Porosty");
        maps->GetLastMap()->SetNewLayer("Chybi");
        World->GetObjectModel()->AddElement(maps);
        return maps;
    }

    testsupport::ScopedRecordingMainTool recorder;
    testsupport::TempFolder folder;
    // Owned by the world's object model; kept here to compare bound entities by address.
    TOwnerEntity* data = nullptr;
};

} // namespace

TEST_F(TThematicMaps, LayersPathsAreFollowedByPropertiesAndNamesOnly)
{
    struct Case
    {
        const char* path;
        bool found;
    };
    // Accepted are dotted names, a name in brackets, a FindElementByName call with a plain string,
    // a leading return, a closing semicolon, blanks around the dots and another letter case. Other
    // calls, assignments and joined strings find nothing, even where running them as a script
    // would give DATA, as with "DATA".."".
    const Case cases[] = {
        {"World.ObjectModel.DATA", true},
        {"return World.ObjectModel:FindElementByName(\"DATA\")", true},
        {"World.ObjectModel['DATA'];", true},
        {"world . objectmodel . DATA", true},
        {"World.ObjectModel.Chybi", false},
        {"World.ObjectModel:FreeAll()", false},
        {"create(\"TSave\")", false},
        {"World.ObjectModel.DATA.Porosty = nil", false},
        {"World.ObjectModel:FindElementByName(\"DATA\"..\"\")", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapdoc::FindLayersEntity(c.path) == data, c.found) << c.path;
    // The FreeAll() path was refused without being carried out, so DATA is still there.
    EXPECT_EQ(World->GetObjectModel()->ElementsCount(), 1);
    // A tool's properties are not read (some make sub-tools when first read); its children are found.
    auto* tool = NewElement<TTool>();
    auto* entity = NewElement<TOwnerEntity>();
    entity->SetName("Vrstvy");
    tool->AddElement(entity);
    tool->SetName("Nastroj");
    World->GetObjectModel()->AddElement(tool);
    EXPECT_EQ(mapdoc::FindLayersEntity("World.ObjectModel.Nastroj.Vrstvy"), entity);
    // Input is a property of the tool, not a child, so the path ends in null instead of reading
    // it.
    EXPECT_EQ(mapdoc::FindLayersEntity("World.ObjectModel.Nastroj.Input"), nullptr);
}

TEST_F(TThematicMaps, AResetBindsEachLayerToTheDataOfItsName)
{
    ::TThematicMaps* maps = MakeMaps("World.ObjectModel.DATA");
    SetPropStringByName(maps, "Reset", "True");
    // A reset alone selects no map; the current one is looked up by the MapName set below.
    TThematicMap* map = maps->GetActualMap();
    EXPECT_EQ(map, nullptr) << "no MapName yet";
    maps->SetMapName("Porostni");
    map = maps->GetActualMap();
    ASSERT_NE(map, nullptr);
    auto* bound = dynamic_cast<TThematicLayer*>(map->Get(0));
    ASSERT_EQ(bound->ElementsCount(), 1);
    // The layer holds the very entity from DATA, not a copy, so the same address is expected.
    EXPECT_EQ(bound->Get(0), data->FindElementName("Porosty"));
    EXPECT_EQ(map->GetLastLayer()->ElementsCount(), 0) << "a layer name the data lack stays empty";
    EXPECT_EQ(map->GetLayersEntity(), data);

    // A second reset binds again without doubling, and the data stay with their owner.
    maps->SetReset(true);
    EXPECT_EQ(bound->ElementsCount(), 1);
    EXPECT_EQ(data->ElementsCount(), 2);
    EXPECT_TRUE(recorder->Protocol().empty());
}

TEST_F(TThematicMaps, APathThatFindsNothingIsReportedAndLeavesTheLayersEmpty)
{
    ::TThematicMaps* maps = MakeMaps("World.ObjectModel:FindElementByName('DATA')");
    maps->SetReset(true);
    // The path set on the map itself takes precedence over that of the set. It is more than a
    // path, so it is refused as a whole, although its end names existing data.
    maps->GetLastMap()->SetLayersPath("local t = create('TSave') return World.ObjectModel.DATA");
    maps->SetReset(true);
    // Has to run before the protocol is read. One line is expected, since the first reset found
    // its data and had nothing to report.
    recorder.Pump();
    EXPECT_EQ(recorder->Protocol(),
              std::vector<std::string>{"ThematicMap Porostni: Layers entity local t = create('TSave') return "
                                       "World.ObjectModel.DATA not found"});
    // Covers "Porosty" too, which was bound by the first reset: a failed lookup must not leave old
    // data in a layer.
    for (int i = 0; i < maps->GetLastMap()->ElementsCount(); ++i)
        EXPECT_EQ(dynamic_cast<TEntity*>(maps->GetLastMap()->Get(i))->ElementsCount(), 0);
    EXPECT_EQ(data->FindElementName("Porosty")->NoOwners(), false) << "the data stay where they were";
}

TEST_F(TThematicMaps, UserMapsJoinTheSetOnceAndLeaveItForTheFile)
{
    ::TThematicMaps* maps = MakeMaps("World.ObjectModel.DATA");
    auto* user = NewElement<TOwnerEntity>();
    user->SetName("USER");
    auto* userMap = NewElement<TThematicMap>();
    userMap->SetName("Moje");
    // The user map has its own path to the data and does not depend on the set it joins.
    userMap->SetLayersPath("World.ObjectModel.DATA");
    userMap->SetNewLayer("Linie");
    user->AddElement(userMap);
    World->GetObjectModel()->AddElement(user);
    maps->SetUserMapsPath("World.ObjectModel.USER");
    maps->SetReset(true);
    // The repeat must not add the user map twice: one own map and one user map make the 2 below.
    maps->SetReset(true);
    ASSERT_EQ(maps->ElementsCount(), 2);
    EXPECT_EQ(maps->GetLastMap(), userMap);
    EXPECT_TRUE(userMap->GetUserMap());

    // Takes the user map out of the set again, so the last map is "Porostni" once more, and its
    // layers are emptied of the data they showed.
    maps->PrepareForSaving();
    EXPECT_EQ(maps->ElementsCount(), 1);
    EXPECT_EQ(user->ElementsCount(), 1) << "the user map stays with its own entity";
    EXPECT_EQ(dynamic_cast<TEntity*>(maps->GetLastMap()->Get(0))->ElementsCount(), 0) << "data let go";
}

TEST_F(TThematicMaps, AMapsFileRoundTripKeepsMapsLayersAndStoredSettings)
{
    ::TThematicMaps* maps = MakeMaps("World.ObjectModel.DATA");
    maps->SetVersion("2.1");
    maps->SetMapName("Porostni");
    // The last layer is "Chybi"; the settings given here are the ones read back from the file
    // below.
    TThematicLayer* layer = maps->GetLastMap()->GetLastLayer();
    layer->SetLayerType("LIN");
    layer->SetLinePoints(true);
    layer->SetTextSize(2.5);
    layer->SetSetupScript("Ryx\\Vrstva.zarvo");
    // Placed at index 0 ahead of both layers, and without children, so preparing for saving has
    // one entity to drop and the layers return to their places.
    auto* empty = NewElement<TThematicConnection>();
    empty->SetName("Prazdne_CONNECT");
    empty->SetConnectionType(1);
    maps->GetLastMap()->InsertElement(0, empty);
    maps->SetReset(true);
    // Must come before the saver runs: the reset has just bound live data, which belongs to the
    // object model and not in the maps file.
    maps->PrepareForSaving();
    EXPECT_EQ(maps->GetLastMap()->ElementsCount(), 2) << "a connection without content is dropped";

    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(maps);
    saver->SetNoGandalf(true);
    saver->SetFileName(folder / "p.MMP");
    saver->DoIt();
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(folder / "p.MMP");
    loader->DoIt();
    // Takes over the loaded entity, so it is freed when the test ends.
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    auto* read = dynamic_cast<::TThematicMaps*>(loaded.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "MAPS");
    EXPECT_EQ(read->GetVersion(), "2.1");
    EXPECT_EQ(read->GetLayersPath(), "World.ObjectModel.DATA");
    // The current map is found at once because the map name was stored with the set.
    ASSERT_NE(read->GetActualMap(), nullptr);
    ASSERT_EQ(read->GetActualMap()->ElementsCount(), 2);
    TThematicLayer* readLayer = read->GetActualMap()->GetLastLayer();
    ASSERT_NE(readLayer, nullptr);
    EXPECT_EQ(readLayer->GetLayerName(), "Chybi");
    EXPECT_TRUE(readLayer->GetLinePoints());
    EXPECT_DOUBLE_EQ(readLayer->GetTextSize(), 2.5);
    EXPECT_EQ(readLayer->GetSetupScript(), "Ryx\\Vrstva.zarvo");
    // The loaded set was never added to the world, yet its path starts at the world, so a reset
    // binds it to the live data.
    read->SetReset(true);
    EXPECT_EQ(dynamic_cast<TEntity*>(read->GetActualMap()->Get(0))->Get(0), data->FindElementName("Porosty"));
}

TEST_F(TThematicMaps, ClearingLetsGoOfLinksAndFreesOnlyTheMapsOwnConnections)
{
    ::TThematicMaps* maps = MakeMaps("World.ObjectModel.DATA");
    maps->SetReset(true);
    TThematicMap* map = maps->GetLastMap();
    // Type 1 marks a connection that links layers of others; its content must survive the
    // clearing, unlike the type-0 connection made below.
    auto* link = NewElement<TThematicConnection>();
    link->SetConnectionType(1);
    auto* foreign = NewElement<TThematicLayer>();
    link->AddElement(foreign);
    auto* sets = NewElement<TThematicConnection>();
    map->AddElement(link);
    map->AddElement(sets);
    // Two layers and two connections make 4 children; the type-0 one is freed, which leaves 3. The
    // pointer to it must not be used afterwards.
    SetPropStringByName(maps, "ClearIt", "True");
    EXPECT_EQ(map->ElementsCount(), 3) << "the type-0 connection is freed";
    EXPECT_EQ(link->ElementsCount(), 0);
    EXPECT_EQ(dynamic_cast<TEntity*>(map->Get(0))->ElementsCount(), 0);
    EXPECT_EQ(data->ElementsCount(), 2);
    // Once the link has let go of it, this layer has no owner left, so the test has to free it.
    kernel::Free(foreign);
}

namespace {

/// The names of an entity's children in order.
std::vector<std::string> NamesIn(const TEntity& entity)
{
    std::vector<std::string> names;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        names.push_back(entity.Get(i)->GetName());
    return names;
}

/// A map set of another user, held by the object model: map "A" with the given layers, text layers marked "*".
::TThematicMaps* OtherSet(TWorld* world, const std::vector<std::string>& layers)
{
    auto* set = NewElement<::TThematicMaps>();
    set->SetName("CIZI");
    set->SetNewMap("A");
    for (const std::string& name : layers)
    {
        // A trailing "*" becomes the text flag and is cut off: "Popisy*" makes a text layer named
        // "Popisy". Names must not be empty, because back() needs a character.
        const bool text = name.back() == '*';
        set->GetLastMap()->SetNewLayer(text ? name.substr(0, name.size() - 1) : name);
        if (text)
            set->GetLastMap()->GetLastLayer()->SetAsText(true);
    }
    world->GetObjectModel()->AddElement(set);
    return set;
}

// Gives null both when there is no child of that name and when the child is not a connection.
TThematicConnection* LinkIn(const TEntity& map, const std::string& name)
{
    return dynamic_cast<TThematicConnection*>(map.FindElementName(name));
}

} // namespace

TEST_F(TThematicMaps, ConnectedLayersAreLinkedJustBeforeTheOwnLayersOfTheirName)
{
    ::TThematicMaps* own = MakeMaps("World.ObjectModel.DATA");
    // Maps are paired by name: this "A" meets the "A" of the other set, while "Porostni" has no
    // counterpart there.
    own->SetNewMap("A");
    TThematicMap* map = own->GetLastMap();
    map->SetNewLayer("Linie");
    ::TThematicMaps* other = OtherSet(World, {"Porosty", "Linie"});
    SetObjectPropByName(own, "ConnectMaps", other);
    // "Porosty" has no partner in this map and no earlier link to follow, so its link comes first;
    // the link for "Linie" stands directly before the own "Linie".
    EXPECT_EQ(NamesIn(*map), (std::vector<std::string>{"Porosty_CONNECT", "Linie_CONNECT", "Linie"}));
    TThematicConnection* link = LinkIn(*map, "Porosty_CONNECT");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetConnectionType(), 1);
    // A link refers to the other set's own layer and makes no copy of it.
    EXPECT_EQ(link->Get(0), other->GetLastMap()->Get(0));
    // Connections exist on two levels: type 1 inside a map holds the linked layer, while type 0
    // inside the set, named just "_CONNECT", holds the connected sets.
    TThematicConnection* sets = LinkIn(*own, "_CONNECT");
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->GetConnectionType(), 0);
    EXPECT_EQ(NamesIn(*sets), std::vector<std::string>{"CIZI"});

    // Connecting again adds no second connection and no second link.
    own->SetConnectMaps(other);
    EXPECT_EQ(map->ElementsCount(), 3);
    EXPECT_EQ(link->ElementsCount(), 1);
    EXPECT_EQ(sets->ElementsCount(), 1);
}

TEST_F(TThematicMaps, LinksWithoutAnOwnPartnerFollowTheLastOneAndMapsAreMadeWhereMissing)
{
    ::TThematicMaps* own = MakeMaps("World.ObjectModel.DATA");
    own->SetNewMap("A");
    TThematicMap* map = own->GetLastMap();
    map->SetNewLayer("Linie");
    map->SetNewLayer("Popisy");
    // Layers pair by name and by the text flag together, so without this the other set's "Popisy*"
    // would find no partner here.
    map->GetLastLayer()->SetAsText(true);
    ::TThematicMaps* other = OtherSet(World, {"Linie", "Body", "Popisy*", "Nove", "Linie*"});
    // The own set has no map "B", so connecting has to make one.
    other->SetNewMap("B");
    other->GetLastMap()->SetNewLayer("Cesty");
    // Links are placed in the other set's order. "Linie" goes before the own "Linie", "Body" has
    // no partner and follows it, "Popisy*" goes before the own "Popisy", and "Nove" follows that.
    // Links to text layers get the ending "_txt", which keeps the two links for "Linie" apart.
    own->SetConnectMaps(other);
    // "Linie*" is a text layer: it has no own partner (the own Linie is no text layer) and goes after the last.
    EXPECT_EQ(NamesIn(*map), (std::vector<std::string>{"Linie_CONNECT", "Linie", "Body_CONNECT",
                                                       "Popisy_CONNECT_txt", "Popisy", "Nove_CONNECT",
                                                       "Linie_CONNECT_txt"}));
    TThematicMap* made = dynamic_cast<TThematicMap*>(own->FindElementName("B"));
    ASSERT_NE(made, nullptr);
    // The path comes from the own set, as the other set was given none.
    EXPECT_EQ(made->GetLayersPath(), "World.ObjectModel.DATA");
    EXPECT_EQ(NamesIn(*made), std::vector<std::string>{"Cesty_CONNECT"});
}

TEST_F(TThematicMaps, ADisconnectedSetLeavesTheLinksAndTheSetsConnectionAndMayComeBack)
{
    ::TThematicMaps* own = MakeMaps("World.ObjectModel.DATA");
    own->SetNewMap("A");
    TThematicMap* map = own->GetLastMap();
    map->SetNewLayer("Linie");
    ::TThematicMaps* other = OtherSet(World, {"Porosty", "Linie"});
    own->SetConnectMaps(other);
    // Disconnecting empties the links but leaves them in their places, ready for the set to
    // return.
    SetObjectPropByName(own, "DisConnectMaps", other);
    EXPECT_EQ(LinkIn(*map, "Porosty_CONNECT")->ElementsCount(), 0);
    EXPECT_EQ(LinkIn(*map, "Linie_CONNECT")->ElementsCount(), 0);
    EXPECT_EQ(LinkIn(*own, "_CONNECT")->ElementsCount(), 0) << "the set is neither drawn nor saved any more";
    EXPECT_EQ(other->GetLastMap()->ElementsCount(), 2) << "the other set keeps its layers";

    own->SetConnectMaps(other);
    // The emptied links were filled again; new ones would have raised the count to 5.
    EXPECT_EQ(map->ElementsCount(), 3);
    EXPECT_EQ(LinkIn(*map, "Porosty_CONNECT")->ElementsCount(), 1);
    EXPECT_EQ(LinkIn(*own, "_CONNECT")->ElementsCount(), 1);

    // What is no map set with content is ignored either way.
    auto* empty = NewElement<::TThematicMaps>();
    World->GetObjectModel()->AddElement(empty);
    own->SetConnectMaps(empty);
    own->SetDisConnectMaps(data);
    // Neither call changed the set's connection, which still holds the one set connected before.
    EXPECT_EQ(LinkIn(*own, "_CONNECT")->ElementsCount(), 1);
}

// --- Layers ---

TEST(TThematicLayer, ATextLayerGetsALabelInterpretAndKeepsItsSettingsCurrent)
{
    MapDoc_Initialize();
    auto layer = kernel::MakeElement<TThematicLayer>();
    // Set while the layer has no label interpret yet; switching to text below must hand these
    // values on to the new one.
    layer->SetPropertyName("PSK");
    layer->SetTextSize(0.003);
    SetPropStringByName(layer.get(), "AsText", "True");
    TInterpret* interpret = layer->GetInterpret();
    ASSERT_NE(interpret, nullptr);
    EXPECT_EQ(interpret->ClassName(), "TGeneralTextInterpret");
    // Property name and text layer setting arrive as PropText and ValHeight, and the others are
    // defaults a text layer supplies. Numbers read as strings carry a decimal comma, so 0.003
    // becomes "0,003".
    const std::pair<const char*, const char*> expected[] = {
        {"PropText", "PSK"}, {"PropX", "X"},       {"PropY", "Y"},       {"ValFont", "Arial"},
        {"AbsSize", "True"}, {"UseColor", "True"}, {"ValHeight", "0,003"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(GetPropStringByName(interpret, name), value) << name;

    // The same interpret object is checked again afterwards, so later changes must reach it
    // without it being replaced.
    SetPropStringByName(layer.get(), "PropertyName", "Cislo");
    SetPropStringByName(layer.get(), "TextSize", "0,005");
    EXPECT_EQ(GetPropStringByName(interpret, "PropText"), "Cislo");
    EXPECT_EQ(GetPropStringByName(interpret, "ValHeight"), "0,005");
}

TEST(TThematicLayer, OtherLayersPassOnlyTheirDrawingSwitches)
{
    MapDoc_Initialize();
    // A line layer whose interpret happens to publish label settings: TextSize changes none of them.
    auto layer = kernel::MakeElement<TThematicLayer>();
    layer->SetLayerType("LIN");
    layer->SetInterpretName("TGeneralTextInterpret");
    // Set once the interpret exists, so a value wrongly passed on would show up in it.
    layer->SetTextSize(2.5);
    layer->SetPropertyName("PSK");
    EXPECT_EQ(GetPropStringByName(layer->GetInterpret(), "ValHeight"), "0");
    EXPECT_EQ(GetPropStringByName(layer->GetInterpret(), "PropText"), "");

    // A line layer passes LinePoints to an interpret it is given; another layer does not.
    for (const char* type : {"LIN", "ARE"})
    {
        auto lines = kernel::MakeElement<TThematicLayer>();
        lines->SetLayerType(type);
        // The switch is set before there is an interpret, so it has to be handed over when
        // SetInterpretName provides one.
        lines->SetLinePoints(true);
        lines->SetInterpretName("TPolyLineElementInterpret");
        ASSERT_NE(lines->GetInterpret(), nullptr);
        EXPECT_EQ(GetPropStringByName(lines->GetInterpret(), "LinePoints"), std::string(type) == "LIN" ? "True" : "False")
            << type;
    }
}

} // namespace thematic_tests
