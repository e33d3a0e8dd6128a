/*
 * Runs a grouping tool over records and checks the tree of groups it builds. The criterion names
 * the properties whose values form a key; each run reads them from the input, finds or makes the
 * group of that name under the output, and files the input there. An output made on the first run
 * is kept for later ones, so the tree grows from run to run. Criterion and input must be set
 * before DoIt, otherwise no output appears. Helpers build records and criterion levels without an
 * owner, and a fixture frees the output only when the tool made it.
 */
#include "graphics/TGroupper.h"

#include "PropertySupport.h"

#include "graphics/TRectEntity.h"
#include "graphics/TText.h"
#include "graphics/TessanPackage.h"
#include "kernel/ElementHandle.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "platform/Exception.h"
#include "platform/MessageQueue.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/** A record whose property "Vybuch" cannot be read, as a broken data source would answer. */
class TExplodingRecord : public TStringListElement
{
public:
    QUORDA_ELEMENT_CLASS(TExplodingRecord)

    std::string GetPropertyStringByName(const std::string& name) override
    {
        // The comparison is exact, so just this spelling fails; other names are answered by the
        // list as usual.
        if (name == "Vybuch")
            throw platform::Exception("value unavailable");
        return TStringListElement::GetPropertyStringByName(name);
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TExplodingRecord, TStringListElement);

/// A record of a stand: a list whose entries read as properties (Druh, Vek, ...). Unowned.
template <class T = TStringListElement> T* Record(std::initializer_list<std::pair<const char*, const char*>> values)
{
    // The record belongs to nobody until a run files it into a group. A test whose run files
    // nothing has to free it itself or hold it in a smart pointer.
    auto* record = NewElement<T>();
    for (const auto& [name, value] : values)
        record->SetStringByName(name, value);
    return record;
}

/// A criterion level listing those properties.
template <class T = TPropsAndClass> T* Level(std::initializer_list<const char*> names, const char* delimiter = "")
{
    // The level is handed over as a raw pointer: the tool or a criterion entity becomes its owner.
    // Names are added in the order given, and that order decides how the key is put together.
    auto* level = NewElement<T>();
    for (const char* name : names)
        level->AddName(name);
    level->SetDelimiter(delimiter);
    return level;
}

/// The names of the entity's children, in order.
std::vector<std::string> ChildNames(const TEntity& entity)
{
    // Repeated names are kept, so two groups of the same name show up as two entries.
    std::vector<std::string> names;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        names.push_back(entity.Get(i)->GetName());
    return names;
}

// Accepts null and returns null for a missing child or one that is no entity, so lookups can be
// nested without a check at each level.
TEntity* Child(const TEntity* entity, const std::string& name)
{
    return entity ? dynamic_cast<TEntity*>(entity->FindElementName(name)) : nullptr;
}

/** A grouping tool run over records; owns the output when the tool made it. */
class Grouping
{
public:
    explicit Grouping(TEntity* criterion)
    {
        // The tool member and the criterion argument exist before this body runs, so tests that
        // want the package started earlier call it themselves. It therefore runs repeatedly within
        // one process.
        Tessan_Initialize();
        tool->SetCriterion(criterion);
    }
    // The output goes while the tool still exists, since members are destroyed after this body.
    // For an output supplied by the test the pointer is still null here.
    ~Grouping() { kernel::Free(m_output); }
    // A copy would hold the same output pointer and free it a second time.
    Grouping(const Grouping&) = delete;
    Grouping& operator=(const Grouping&) = delete;

    void Run(TElement* input)
    {
        // Must be asked before DoIt, which may create the output. Afterwards a made output and a
        // given one look the same, and the fixture would free an entity that belongs to the test.
        const bool made = !tool->GetOutput();
        tool->SetInput(input);
        tool->DoIt();
        if (made)
            m_output = tool->GetOutput();
    }
    /// The output the tool made (null when the test gave one).
    TEntity* Output() const { return dynamic_cast<TEntity*>(m_output); }

    // Public so that a test can set the output, owner class or assignments directly between runs.
    kernel::ElementPtr<TGroupper> tool = MakeElement<TGroupper>();

private:
    TElement* m_output = nullptr;
};

} // namespace

TEST(TGroupper, ElementsWithEqualValuesShareAGroup)
{
    Grouping grouping(Level({"Druh"}));
    auto* first = Record({{"Druh", "SM"}, {"Vek", "40"}});
    auto* second = Record({{"Druh", "BK"}, {"Vek", "40"}});
    auto* third = Record({{"Druh", "SM"}, {"Vek", "90"}});
    auto* unnamed = Record({{"Vek", "10"}});
    // Groups appear in the order in which their keys are first met: SM, BK, then "___". The third
    // record opens no new group but joins the first one, and Vek plays no part because the level
    // does not name it.
    for (TElement* record : {first, second, third, unnamed})
        grouping.Run(record);

    TEntity* root = grouping.Output();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ClassName(), "TOwnerEntity") << "made on the first run, kept for the next ones";
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"SM", "BK", "___"}));
    TEntity* spruce = Child(root, "SM");
    ASSERT_NE(spruce, nullptr);
    EXPECT_EQ(spruce->ClassName(), "TNameEntity") << "the group class when none was set";
    EXPECT_EQ(spruce->ElementsCount(), 2);
    EXPECT_EQ(spruce->Get(0), first);
    EXPECT_EQ(spruce->Get(1), third);
    EXPECT_EQ(Child(root, "___")->Get(0), unnamed) << "no values: the group \"___\"";
    // The tool had no owner class before the first run; the run has filled in the default.
    EXPECT_EQ(grouping.tool->GetOwnerClass(), "TNameEntity");
}

TEST(TGroupper, SeveralPropertiesJoinIntoOneKey)
{
    struct Case
    {
        std::initializer_list<const char*> properties;
        const char* delimiter;
        std::initializer_list<std::pair<const char*, const char*>> values;
        const char* group;
    };
    // A leading minus turns the sign of the value: "40" becomes "-40" and "-3" becomes "3".
    // Missing values count as empty text while the delimiter is still written, so two of them give
    // "/" with a delimiter and an empty key without one. Only the empty key is renamed to "___".
    const Case cases[] = {
        {{"Druh", "Vek"}, "/", {{"Druh", "SM"}, {"Vek", "40"}}, "SM/40"},
        {{"Druh", "Vek"}, "", {{"Druh", "SM"}, {"Vek", "40"}}, "SM40"},
        {{"Druh", "-Vek"}, ";", {{"Druh", "SM"}, {"Vek", "40"}}, "SM;-40"},
        {{"Druh", "-Vek"}, ";", {{"Druh", "SM"}, {"Vek", "-3"}}, "SM;3"},
        {{"Druh", "Vek"}, "", {{"Jiny", "x"}}, "___"},
        {{"Druh", "Vek"}, "/", {{"Jiny", "x"}}, "/"},
        {{}, "", {{"Druh", "SM"}}, "___"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.group);
        Grouping grouping(Level(c.properties, c.delimiter));
        auto* record = Record(c.values);
        grouping.Run(record);
        ASSERT_NE(grouping.Output(), nullptr);
        EXPECT_EQ(ChildNames(*grouping.Output()), std::vector<std::string>{c.group});
        EXPECT_EQ(Child(grouping.Output(), c.group)->Get(0), record);
    }
}

TEST(TGroupper, LevelsOfAnEntityNestOutermostFirst)
{
    Tessan_Initialize();
    auto* criterion = NewElement<TOwnerEntity>();
    criterion->AddElement(Level({"Druh"}));
    // Sits between the two levels to show that a child which is no level is passed over and adds
    // no depth to the tree.
    criterion->AddElement(NewElement<TStringElement>("Poznamka", "not a level"));
    criterion->AddElement(Level<TPropertyList>({"Vek"}));
    Grouping grouping(criterion);
    auto* a = Record({{"Druh", "SM"}, {"Vek", "40"}});
    auto* b = Record({{"Druh", "SM"}, {"Vek", "90"}});
    auto* c = Record({{"Druh", "BO"}, {"Vek", "40"}});
    for (TElement* record : {a, b, c})
        grouping.Run(record);

    TEntity* root = grouping.Output();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"SM", "BO"}));
    // Keys are looked up inside their own parent: the "40" under SM and the "40" under BO are
    // separate groups, each with its own record.
    EXPECT_EQ(ChildNames(*Child(root, "SM")), (std::vector<std::string>{"40", "90"}));
    EXPECT_EQ(Child(Child(root, "SM"), "90")->Get(0), b);
    EXPECT_EQ(Child(Child(root, "BO"), "40")->Get(0), c);

    // A criterion entity without levels files the element into the output itself.
    Grouping flat(NewElement<TOwnerEntity>());
    auto* d = Record({{"Druh", "JD"}});
    flat.Run(d);
    ASSERT_NE(flat.Output(), nullptr);
    EXPECT_EQ(flat.Output()->Get(0), d);
}

TEST(TGroupper, LevelsChooseGroupClassesAndSockets)
{
    Tessan_Initialize();
    auto* level = Level({"Druh"});
    // Three names shape the result: the class of the group, then the name and class of a child
    // within it that receives the elements. The tree becomes SM, then Prvky, then the records.
    level->SetOwnerClassName("TRectEntity");
    level->SetSocketName("Prvky");
    level->SetSocketClassName("TOwnerEntity");
    Grouping grouping(level);
    auto root = MakeElement<TOwnerEntity>();
    // With an output supplied, the tool builds beneath it and the fixture keeps no claim on it.
    grouping.tool->SetOutput(root.get());
    auto* a = Record({{"Druh", "SM"}});
    auto* b = Record({{"Druh", "SM"}});
    grouping.Run(a);
    grouping.Run(b);

    ASSERT_EQ(root->ElementsCount(), 1);
    TEntity* group = Child(root.get(), "SM");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ClassName(), "TRectEntity");
    // Two runs leave one child in the group, so the second found the socket made by the first.
    ASSERT_EQ(group->ElementsCount(), 1);
    TEntity* socket = Child(group, "Prvky");
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->ClassName(), "TOwnerEntity");
    EXPECT_EQ(ChildNames(*socket).size(), 2u);
    EXPECT_EQ(socket->Get(1), b);

    // A group of that name without the socket is not reused: a second group of the same name takes the element.
    auto* bare = NewElement<TNameEntity>();
    bare->SetName("BK");
    root->AddElement(bare);
    auto* c = Record({{"Druh", "BK"}});
    grouping.Run(c);
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"SM", "BK", "BK"}));
    EXPECT_EQ(bare->ElementsCount(), 0);
    // Index 2 is the newly made group, after SM and the bare BK, which stays empty.
    EXPECT_EQ(Child(dynamic_cast<TEntity*>(root->Get(2)), "Prvky")->Get(0), c);
    // The root is declared after the fixture and so destroyed before it; the tool lets go of the
    // pointer first.
    grouping.tool->SetOutput(nullptr);
}

TEST(TGroupper, UnusableClassNamesFallBackOrLeaveTheElementUnfiled)
{
    struct Case
    {
        const char* ownerClass;
        const char* socketClass;
        const char* groupClass; ///< null: nothing filed
    };
    // A bad owner class is replaced by TOwnerEntity, whether the name is unknown or belongs to
    // something that is no entity. A bad socket class has no such replacement: the record is not
    // filed.
    const Case cases[] = {
        {"TNeznamaTrida", "", "TOwnerEntity"},
        {"TStringElement", "", "TOwnerEntity"}, // registered, but no entity
        {"TEntity", "", "TEntity"},             // unnamed entities: every run makes a new group
        {"", "TNeznamaTrida", nullptr},
        {"", "TStringElement", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.ownerClass) + "/" + c.socketClass);
        auto* level = Level({"Druh"});
        level->SetOwnerClassName(c.ownerClass);
        level->SetSocketClassName(c.socketClass);
        level->SetSocketName("Prvky");
        Grouping grouping(level);
        auto* record = Record({{"Druh", "SM"}});
        grouping.Run(record);
        ASSERT_NE(grouping.Output(), nullptr);
        if (!c.groupClass)
        {
            // The output itself has been made, but no half-built group is left in it.
            EXPECT_EQ(grouping.Output()->ElementsCount(), 0);
            EXPECT_EQ(record->GetOwnersCount(), 0);
            // Without an owner the record would leak, as freeing the output does not reach it.
            kernel::Free(record);
            continue;
        }
        ASSERT_EQ(grouping.Output()->ElementsCount(), 1);
        EXPECT_EQ(grouping.Output()->Get(0)->ClassName(), c.groupClass);
    }
}

TEST(TGroupper, AssignmentsCopyPropertiesIntoTheGroup)
{
    Tessan_Initialize();
    Grouping grouping(Level({"Druh"}));
    // The level names no class of its own, so the one set on the tool decides what the group is.
    grouping.tool->SetOwnerClass("TText");
    // Each text reads as target in the group, then source in the input, so "Text=Popis" copies
    // Popis into Text. Setting the property adds to the list instead of replacing it: six texts go
    // in and five remain.
    for (const char* text :
         {"Text=Popis", "bez rovnitka", "Index=Cislo", "Text=Chybi", "FontName=Vybuch", "Orientation=Uhel"})
        grouping.tool->SetPropertyStringByName("NextAssigment", text);
    ASSERT_NE(grouping.tool->GetAssignments(), nullptr);
    EXPECT_EQ(grouping.tool->GetAssignments()->Count(), 5) << "a text without \"=\" is ignored";

    auto* record =
        Record<TExplodingRecord>({{"Druh", "SM"}, {"Popis", "Smrk ztepilý"}, {"Cislo", "7"}, {"Uhel", "0,5"}});
    grouping.Run(record);
    auto* group = dynamic_cast<TText*>(Child(grouping.Output(), "SM"));
    ASSERT_NE(group, nullptr);
    // "Text=Chybi" comes later in the list than "Text=Popis" and has the same target, so copying
    // an empty value would have wiped the text.
    EXPECT_EQ(group->GetText(), "Smrk ztepilý") << "a property the input lacks is skipped, not copied as empty";
    EXPECT_EQ(group->GetIndex(), 7);
    EXPECT_EQ(group->GetOrientation(), 0.5) << "a failing assignment does not stop the next ones";
    // The source of FontName is the property that throws, so the target keeps its initial empty
    // value.
    EXPECT_EQ(group->GetFontName(), "");
    EXPECT_EQ(group->Get(0), record);
}

TEST(TGroupper, DoItEmptyBuildsGroupsButFilesNothing)
{
    Tessan_Initialize();
    auto* level = Level({"Text"});
    level->SetOwnerClassName("TRectEntity");
    Grouping grouping(level);
    grouping.tool->SetDoItEmpty(true);
    // Source and target may share a name: the Index of the text, 3, goes to the Index of the
    // group.
    grouping.tool->SetNextAssigment("Index=Index");
    auto root = MakeElement<TRectEntity>();
    grouping.tool->SetOutput(root.get());

    auto text = MakeElement<TText>();
    text->SetText("12a");
    text->SetIndex(3);
    text->SetByDoubleRect({10, 10, 20, 12});
    // The input is held by the test's own pointer and may be passed because this mode leaves it
    // without an owner.
    grouping.Run(text.get());

    auto* group = dynamic_cast<TRectEntity*>(Child(root.get(), "12a"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetIndex(), 3) << "assignments are made";
    EXPECT_EQ(group->ElementsCount(), 0);
    EXPECT_EQ(text->GetOwnersCount(), 0);
    // The input spans 10 to 20, yet the group gets no extent: growing goes with filing, which is
    // left out here.
    EXPECT_FALSE(group->GetIsValid()) << "no extent changes";
    EXPECT_FALSE(root->GetIsValid());
    grouping.tool->SetOutput(nullptr);
}

TEST(TGroupper, RectangleGroupsAndTheirRectangleOwnersGrowByTheElement)
{
    Tessan_Initialize();
    auto* criterion = NewElement<TOwnerEntity>();
    auto* outer = Level({"FontName"});
    outer->SetOwnerClassName("TRectEntity");
    // Kept out of the first criterion and used only in the second half. It names no class, so its
    // groups become plain TNameEntity.
    auto* middle = Level({"Text"});
    auto* inner = Level({"Index"});
    inner->SetOwnerClassName("TRectEntity");
    criterion->AddElement(outer);
    criterion->AddElement(inner);
    Grouping grouping(criterion);
    auto root = MakeElement<TRectEntity>();
    grouping.tool->SetOutput(root.get());

    // Index is left unset and reads as 0, which is why the innermost group is called "0". Only the
    // X range varies between elements.
    const auto text = [](double minX, double maxX) {
        auto* element = NewElement<TText>();
        element->SetFontName("Arial");
        element->SetByDoubleRect({minX, 0, maxX, 1});
        return element;
    };
    grouping.Run(text(0, 10));
    grouping.Run(text(-5, 2));
    TEntity* arial = Child(root.get(), "Arial");
    auto* leaf = dynamic_cast<TRectEntity*>(Child(arial, "0"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->ElementsCount(), 2);
    // The ranges 0 to 10 and -5 to 2 join into -5 to 10. The same bounds are then looked for on
    // the group above and on the output.
    EXPECT_EQ(leaf->GetMinX(), -5.0);
    EXPECT_EQ(leaf->GetMaxX(), 10.0);
    EXPECT_EQ(dynamic_cast<TRectEntity*>(arial)->GetMinX(), -5.0);
    EXPECT_EQ(root->GetMaxX(), 10.0) << "the output grows too: it owns the outer group";

    // A level of plain named entities stops the walk upwards.
    auto* stopped = NewElement<TOwnerEntity>();
    // The outer and inner levels join the new criterion before the old one is replaced, so they
    // still have an owner when it goes; the next run needs them.
    stopped->AddElement(outer);
    stopped->AddElement(middle);
    stopped->AddElement(inner);
    grouping.tool->SetCriterion(stopped);
    auto other = MakeElement<TRectEntity>();
    grouping.tool->SetOutput(other.get());
    auto* far = text(100, 110);
    far->SetText("Popis");
    grouping.Run(far);
    auto* named = Child(Child(other.get(), "Arial"), "Popis");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->ClassName(), "TNameEntity");
    // The innermost group grows to 110, but its owner "Popis" has no rectangle. The walk ends
    // there, so Arial and the output keep no valid extent although both could hold one.
    EXPECT_EQ(dynamic_cast<TRectEntity*>(Child(named, "0"))->GetMaxX(), 110.0);
    EXPECT_FALSE(dynamic_cast<TRectEntity*>(Child(other.get(), "Arial"))->GetIsValid());
    EXPECT_FALSE(other->GetIsValid());
    grouping.tool->SetOutput(nullptr);
}

TEST(TGroupper, WithoutInputOrCriterionNothingHappens)
{
    Tessan_Initialize();
    auto tool = MakeElement<TGroupper>();
    // Held by a smart pointer because none of the runs below files the record, so no group ever
    // takes it over.
    auto record = kernel::ElementPtr<TStringListElement>(Record({{"Druh", "SM"}}));
    tool->SetInput(record.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
    // The default class is not filled in either, so the tool has stopped before touching its
    // settings.
    EXPECT_EQ(tool->GetOwnerClass(), "");

    tool->SetCriterion(Level({"Druh"}));
    tool->SetInput(nullptr);
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);

    // An output that is no entity cannot hold groups.
    auto notEntity = MakeElement<TStringElement>("x");
    tool->SetInput(record.get());
    tool->SetOutput(notEntity.get());
    tool->DoIt();
    // The output is set but cannot take children; the record stays without an owner and no other
    // output is made in its place.
    EXPECT_EQ(record->GetOwnersCount(), 0);
}

TEST(TGroupper, CriterionIsAChildReplacedAndFreedWithTheTool)
{
    Tessan_Initialize();
    auto tool = MakeElement<TGroupper>();
    auto* first = Level({"Druh"});
    tool->SetCriterion(first);
    EXPECT_EQ(tool->GetCriterion(), first);
    EXPECT_EQ(tool->IndexOf(first), 0);
    tool->SetCriterion(first);
    EXPECT_EQ(tool->ElementsCount(), 1) << "setting the same criterion again keeps one child";

    // Set by handle, as scripts do; the old criterion is freed.
    auto* second = Level({"Vek"});
    // The handle has to be taken while the first level is alive. After the replacement the pointer
    // must not be used, and looking up the handle is the way to see that the level is gone.
    const std::int32_t firstHandle = kernel::HandleOf(first);
    // The property carries the handle as decimal text, both when set and when read back.
    tool->SetPropertyStringByName("Criterion", std::to_string(kernel::HandleOf(second)));
    EXPECT_EQ(tool->GetCriterion(), second);
    EXPECT_EQ(kernel::ElementOfHandle(firstHandle), nullptr);
    EXPECT_EQ(tool->GetPropertyStringByName("Criterion"), std::to_string(kernel::HandleOf(second)));

    // A criterion shared with another owner is only detached.
    auto keeper = MakeElement<TOwnerEntity>();
    // The second owner must be added before the criterion is cleared; with the tool as sole owner
    // the level would be freed, as the first one was.
    keeper->AddElement(second);
    tool->SetCriterion(nullptr);
    EXPECT_EQ(tool->GetCriterion(), nullptr);
    EXPECT_EQ(keeper->Get(0), second);
    EXPECT_EQ(second->GetOwnersCount(), 1);

    // Freed through the tool's list, it is no longer the criterion.
    auto* third = Level({"Bonita"});
    tool->SetCriterion(third);
    tool->FreeElement(third);
    // The tool must notice that its child was freed from outside the setter, or it would keep a
    // dangling pointer.
    EXPECT_EQ(tool->GetCriterion(), nullptr);
    tool->SetCriterion(tool.get());
    EXPECT_EQ(tool->ElementsCount(), 0) << "the tool is not its own criterion";
    tool->SetCriterion(Level({"Druh"})); // freed with the tool
}

TEST(TGroupper, PublishesItsSettingsAndRemembersOnlyRegisteredClasses)
{
    Tessan_Initialize();
    auto tool = MakeElement<TGroupper>();
    const std::vector<std::string> stored = properties::StoredNames(*tool);
    // Compares just the last three stored names, so the properties listed before them may change
    // without breaking the test.
    const std::vector<std::string> tail(stored.end() - 3, stored.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Criterion", "OwnerClass", "DoItEmpty"}));

    // The name is matched without regard to case and kept in its registered spelling. The unknown
    // name that follows clears it instead of leaving the earlier class in place.
    tool->SetPropertyStringByName("OwnerClass", "trectentity");
    EXPECT_EQ(tool->GetPropertyStringByName("OwnerClass"), "TRectEntity");
    tool->SetPropertyStringByName("OwnerClass", "TNeznamaTrida");
    EXPECT_EQ(tool->GetOwnerClass(), "") << "an unknown name stores none";
    tool->SetPropertyStringByName("DoItEmpty", "True");
    EXPECT_TRUE(tool->GetDoItEmpty());

    auto level = MakeElement<TPropsAndClass>();
    EXPECT_EQ(properties::StoredNamesAfter(*level, "Delimiter"),
              (std::vector<std::string>{"OwnerClassName", "SocketName", "SocketClassName"}));
    kernel::ElementPtr<TElement> created(CreateElementByName("Groupper"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Is<TTool>());
}

TEST(TGroupper, DoItLetsPendingMessagesRunFirst)
{
    // Swaps in a private queue and keeps the one it replaces, so messages of other tests cannot
    // disturb the count.
    auto previous = platform::InstallQueue(std::make_unique<platform::HeadlessMessageQueue>());
    int delivered = 0;
    // The dispatcher refers to the local counter, so this queue must be out of service before the
    // test returns.
    platform::Queue().SetDispatcher([&](const platform::PostedMessage&) { ++delivered; });
    platform::Queue().Post({1, 0, 0});

    auto tool = MakeElement<TGroupper>();
    // Neither input nor criterion is set, yet the message is delivered: the queue is served before
    // the tool checks whether it has work.
    tool->DoIt();
    EXPECT_EQ(delivered, 1);
    // Puts the former queue back for the tests that follow. The check above does not end the test
    // on failure, so this line is still reached.
    platform::InstallQueue(std::move(previous));
}
