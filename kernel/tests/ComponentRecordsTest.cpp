/*
 * Checks how elements are saved as component records and read back. Expected bytes are put
 * together from small helpers for text, integers and list marks, then compared with what Save
 * writes or fed to the reader as hand-made streams. References between elements travel as stream
 * positions, so the tests write children before the entities that hold them. The later tests feed
 * refused, cut and altered streams and watch which errors come out and that nothing is leaked or
 * freed twice.
 */
#include "kernel/ComponentRecords.h"

#include "kernel/KernelPackage.h"
#include "kernel/TAliases.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TSuperList.h"
#include "platform/StreamError.h"
#include "testsupport/kernel/StreamRoundTrip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using kernel::ComponentRecordReader;
using kernel::MakeElement;
using kernel::NewElement;
using testsupport::WriteStream;

namespace {

/// The elements of a stream read back with the kernel classes registered; freed with it.
using Loaded = testsupport::LoadedStream<Kernel_Initialize>;

/// The bytes of a short text value ("vaString").
std::string Text(const std::string& text)
{
    // Tag, length in one byte, then the characters: "Les" gives 06 03 4C 65 73. The one-byte
    // length limits this helper to texts of at most 255 bytes.
    return std::string("\x06", 1) + static_cast<char>(text.size()) + text;
}

/// The bytes of a small integer ("vaInt8").
std::string Int8(int value)
{
    // Holds -128 to 127 only; -1 gives 02 FF. A larger number has another tag and must be spelled
    // out, as the 300 below is.
    return std::string("\x02", 1) + static_cast<char>(value);
}

const std::string kListBegin("\x01", 1);
// The explicit length is needed, because a string made from "\x00" alone would be empty.
const std::string kListEnd("\x00", 1);

// Saves one element directly, so the result has neither the "TPF0" signature nor the outer list of
// a whole stream.
std::string RecordBytes(TElement& element)
{
    std::ostringstream out;
    platform::ComponentWriter writer(out);
    element.Save(writer);
    return out.str();
}

} // namespace

TEST(ComponentRecords, RecordsOfTheKernelClassesHaveTheirLayout)
{
    auto element = MakeElement<TElement>();
    element->SetID(5);
    auto* nameElement = NewElement<TNameElement>();
    nameElement->SetID(1);
    // NewElement gives a raw pointer, which the test never deletes; it is handed to the entity
    // below. MakeElement gives a smart pointer for what the test keeps itself.
    auto* named = NewElement<TOwnerElement>();
    named->SetName("Porost");
    named->SetID(0);
    auto entity = MakeElement<TEntity>();
    entity->AddElement(named);
    entity->AddElement(nameElement);
    // The same child again: slots 0 and 2 both hold it, so the child list is written as 0, 1, 0
    // from the IDs set above.
    entity->AddElement(named);
    entity->SetID(-1);
    auto emptyEntity = MakeElement<TOwnerEntity>();
    emptyEntity->SetName("Les");
    // 300 is 0x012C and does not fit one signed byte, so the expected record has tag 03 and the
    // two bytes 2C 01, the low one first.
    emptyEntity->SetID(300);

    struct Row
    {
        const char* name;
        TElement& element;
        std::string bytes;
    };
    // The parts come in a fixed order: class name, ID, child list, name. A class that has no
    // children or keeps no name leaves that part out altogether.
    const Row rows[] = {
        {"element", *element, Text("TElement") + Int8(5)},
        {"unnamed_writes_class_name", *nameElement, Text("TNameElement") + Int8(1) + Text("TNameElement")},
        {"owner_element", *named, Text("TOwnerElement") + Int8(0) + Text("Porost")},
        {"entity_children_in_slot_order", *entity,
         Text("TEntity") + Int8(-1) + kListBegin + Int8(0) + Int8(1) + Int8(0) + kListEnd},
        {"empty_named_entity", *emptyEntity,
         Text("TOwnerEntity") + std::string("\x03\x2C\x01", 3) + kListBegin + kListEnd + Text("Les")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RecordBytes(row.element), row.bytes);
    }
}

TEST(ComponentRecords, EveryRegisteredKernelClassRoundTrips)
{
    // Each Kernel class as the stream reader makes it (plain constructor), named where it keeps a name: its record
    // reads back into the same class with the same name, and saving the copy writes the same bytes again. This
    // holds the Save and Load of every class (typed values, file elements, tools, models) to the same layout.
    Kernel_Initialize();
    std::vector<const kernel::ElementClass*> classes;
    for (int i = 0; i < MevraClasses()->ElementsCount(); ++i)
    {
        const auto* entry = dynamic_cast<const TMevraClass*>(MevraClasses()->Get(i));
        const kernel::ElementClass* cls = entry ? entry->GetElementClass() : nullptr;
        // Without a unit path the class cannot be assigned to a folder, so it is passed over.
        if (!cls || !cls->unit)
            continue;
        const std::filesystem::path unit(cls->unit);
        // Takes units whose folder is "kernel" but not those in testsupport/kernel, so the probe
        // classes of the tests stay out even when they are registered.
        if (unit.parent_path().filename() == "kernel" && unit.parent_path().parent_path().filename() != "testsupport")
            classes.push_back(cls);
    }
    // Guards against a filter that matches nothing, with which the loop below would pass without
    // testing a class.
    ASSERT_GT(classes.size(), 50u);

    for (const kernel::ElementClass* cls : classes)
    {
        SCOPED_TRACE(cls->name);
        kernel::ElementPtr<TElement> element(cls->NewInstance());
        if (!element)
            continue; // abstract
        element->SetName("Prvek Č. 1");
        const std::string bytes = WriteStream({element.get()});

        Loaded loaded(bytes);
        ASSERT_EQ(loaded.Count(), 1u);
        TElement* copy = loaded[0];
        EXPECT_EQ(copy->ClassName(), cls->name);
        // The only element of the stream stands at position 0, and the reader gives it that as its
        // ID.
        EXPECT_EQ(copy->GetID(), 0);
        // Compared with the element and not with the literal, because some classes keep no name
        // and ignore the one set above.
        EXPECT_EQ(copy->GetName(), element->GetName());
        // Finds differences in fields that the checks above do not look at, as long as Save writes
        // them.
        EXPECT_EQ(WriteStream({copy}), bytes);
    }
}

TEST(ComponentRecords, TreeRoundTripKeepsNamesOrderAndOwners)
{
    // root > [unnamed, shared, plain entity > [leaf], shared]; children are written before their entity.
    auto* unnamed = NewElement<TNameElement>();
    auto* shared = NewElement<TOwnerElement>();
    shared->SetName("Sdílený");
    auto* leaf = NewElement<TStringEntity>();
    leaf->SetName("list");
    auto* inner = NewElement<TNameEntity>();
    inner->AddElement(leaf);
    auto root = MakeElement<TOwnerEntity>();
    root->SetName("Model");
    root->AddElement(unnamed);
    root->AddElement(shared);
    root->AddElement(inner);
    root->AddElement(shared);

    // Positions become 0 unnamed, 1 shared, 2 leaf, 3 inner and 4 root. An entity can only refer
    // to elements read before it, hence leaf before inner, and root last.
    Loaded loaded(WriteStream({unnamed, shared, leaf, inner, root.get()}));
    ASSERT_EQ(loaded.Count(), 5u);
    for (std::size_t i = 0; i < loaded.Count(); ++i)
        EXPECT_EQ(loaded[i]->GetID(), static_cast<std::int32_t>(i)) << "the ID is the stream position";

    auto* model = loaded.As<TOwnerEntity>(4);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetName(), "Model");
    ASSERT_EQ(model->ElementsCount(), 4);
    // Slots 0 to 3 must lead to positions 0, 1, 3 and 1. Comparing pointers shows that the shared
    // child is one object again and not two copies.
    EXPECT_EQ(model->Get(0), loaded[0]);
    EXPECT_EQ(model->Get(1), loaded[1]);
    EXPECT_EQ(model->Get(2), loaded[3]);
    EXPECT_EQ(model->Get(3), loaded[1]);

    EXPECT_TRUE(loaded.As<TNameElement>(0)->StoreName()) << "an unnamed element comes back named after its class";
    EXPECT_EQ(loaded[0]->GetName(), "TNameElement");
    EXPECT_EQ(loaded[1]->GetName(), "Sdílený");
    EXPECT_EQ(loaded[1]->GetOwnersCount(), 2) << "the shared child records its owner once per slot";
    EXPECT_EQ(loaded[1]->GetOwnerEntity(1), model);

    auto* innerLoaded = loaded.As<TNameEntity>(3);
    ASSERT_EQ(innerLoaded->ElementsCount(), 1);
    EXPECT_EQ(innerLoaded->Get(0), loaded[2]);
    // The owner link is not part of the child's record; it comes back when the child is added to
    // the loaded entity.
    EXPECT_TRUE(loaded[2]->IsMyOwner(innerLoaded));
    EXPECT_EQ(loaded[2]->GetName(), "list");
    EXPECT_EQ(innerLoaded->GetName(), "TNameEntity");
}

TEST(ComponentRecords, EmptyEntityAndNullSlotsReadBackWithoutChildren)
{
    auto empty = MakeElement<TEntity>();
    auto withNull = MakeElement<TEntity>();
    withNull->Put(0, nullptr); // a null slot before the child
    auto* child = NewElement<TOwnerElement>();
    withNull->AddElement(child);
    ASSERT_EQ(withNull->ElementsCount(), 2);

    // The child has to stand before the entity that refers to it, so the entity is at position 2.
    const std::string bytes = WriteStream({empty.get(), child, withNull.get()});
    Loaded loaded(bytes);
    EXPECT_TRUE(loaded.As<TEntity>(0)->NoElements());
    auto* entity = loaded.As<TEntity>(2);
    ASSERT_EQ(entity->ElementsCount(), 1) << "the null slot is written as -1 and skipped on reading";
    EXPECT_EQ(entity->Get(0), loaded[1]);
}

TEST(ComponentRecords, ReferencesTravelAsPositions)
{
    auto target = MakeElement<TNameElement>();
    // SaveElement writes the ID and LoadElement uses it as an index, so the ID has to equal the
    // target's place in the vector below.
    target->SetID(1);
    std::ostringstream out;
    platform::ComponentWriter writer(out);
    SaveElement(nullptr, writer);
    SaveElement(target.get(), writer);
    // Written by hand for the last three reads: 2 lies beyond a vector of two, 0 is the entity,
    // and 1 is an element of the wrong class.
    writer.WriteInteger(2);
    writer.WriteInteger(0);
    writer.WriteInteger(1);
    EXPECT_EQ(out.str(), Int8(-1) + Int8(1) + Int8(2) + Int8(0) + Int8(1));

    auto first = MakeElement<TEntity>();
    const std::vector<TElement*> elements{first.get(), target.get()};
    std::istringstream in(out.str());
    platform::ComponentReader reader(in);
    EXPECT_EQ(LoadElement(reader, elements), nullptr);
    EXPECT_EQ(LoadElement(reader, elements), target.get());
    EXPECT_THROW(LoadElement(reader, elements), EListError) << "a position beyond the elements read so far";
    // The refused 2 has already been consumed, so this read goes on with the 0.
    EXPECT_EQ(kernel::LoadElementOf<TEntity>(reader, elements), first.get());
    EXPECT_THROW(kernel::LoadElementOf<TEntity>(reader, elements), EBadStream) << "a TNameElement is no entity";
}

TEST(ComponentRecords, BrokenRecordsAreRefusedWithoutLeaksOrDoubleFrees)
{
    Kernel_Initialize();
    auto* leaf = NewElement<TElement>();
    auto* shared = NewElement<TOwnerElement>();
    auto inner = MakeElement<TEntity>();
    inner->AddElement(leaf);
    inner->AddElement(shared);
    // Used only for the truncated row; the other rows are put together by hand.
    const std::string good = WriteStream({leaf, shared, inner.get()});

    struct Row
    {
        const char* name;
        std::string bytes;
    };
    const std::string head = std::string("TPF0") + kListBegin;
    // The two list ends that close most rows belong to the child list and to the stream. In the
    // first row the entity refers to position 0 while it is still being read itself, so no element
    // is there yet. The row with the false ID claims 7 for the element at position 0, which shows
    // that sharing is detected by position and not by the written ID. In the last row the tag 2A
    // stands where the ID is expected.
    const Row rows[] = {
        {"child_beyond_the_list", head + Text("TEntity") + Int8(0) + kListBegin + Int8(0) + kListEnd + kListEnd},
        {"plain_child_in_two_entities", head + Text("TElement") + Int8(0) + Text("TEntity") + Int8(1) + kListBegin +
                                            Int8(0) + kListEnd + Text("TEntity") + Int8(2) + kListBegin + Int8(0) +
                                            kListEnd + kListEnd},
        {"plain_child_with_a_false_id_in_two_entities", head + Text("TElement") + Int8(7) + Text("TEntity") + Int8(1) +
                                                            kListBegin + Int8(0) + kListEnd + Text("TEntity") +
                                                            Int8(2) + kListBegin + Int8(0) + kListEnd + kListEnd},
        {"plain_child_twice_in_one_entity", head + Text("TElement") + Int8(0) + Text("TEntity") + Int8(1) + kListBegin +
                                                Int8(0) + Int8(0) + kListEnd + kListEnd},
        {"plain_child_in_a_quick_list_too", head + Text("TElement") + Int8(0) + Text("TQuickEntity") + Int8(1) +
                                                kListBegin + Int8(0) + kListEnd + Text("TEntity") + Int8(2) +
                                                kListBegin + Int8(0) + kListEnd + kListEnd},
        {"name_is_no_text", head + Text("TNameElement") + Int8(0) + Int8(3) + kListEnd},
        {"truncated_child_list", good.substr(0, good.size() - 3)},
        {"unknown_tag", head + Text("TEntity") + std::string("\x2A", 1) + kListEnd},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // An error of a type not caught below leaves the loop and fails the test. EListError is
        // accepted for the first row only and a bare StreamError for the truncated one only; an
        // EBadStream must tell the byte where reading stopped.
        try
        {
            Loaded loaded(row.bytes);
            // Reached only when loading raised nothing, which is wrong for each of these rows.
            ADD_FAILURE() << "read without an error";
        }
        catch (const EListError&)
        {
            EXPECT_STREQ(row.name, "child_beyond_the_list");
        }
        catch (const EBadStream& error)
        {
            EXPECT_NE(std::string(error.what()).find("at byte"), std::string::npos) << error.what();
        }
        catch (const platform::StreamError& error)
        {
            // Only the loop's own codec calls (list end, signature) may raise the codec's error itself.
            EXPECT_STREQ(row.name, "truncated_child_list") << error.what();
        }
    }
}

TEST(ComponentRecords, SharedOwnerAwareChildIsAccepted)
{
    // The owner-aware counterpart of the refused plain sharing above.
    const std::string head = std::string("TPF0") + kListBegin;
    Loaded loaded(head + Text("TOwnerElement") + Int8(0) + Text("x") + Text("TEntity") + Int8(1) + kListBegin +
                  Int8(0) + Int8(0) + kListEnd + Text("TOwnerEntity") + Int8(2) + kListBegin + Int8(0) + Int8(1) +
                  kListEnd + Text("root") + kListEnd);
    // Two slots in entity 1 and one in entity 2 make three owners, counted per slot and not per
    // entity.
    EXPECT_EQ(loaded[0]->GetOwnersCount(), 3);
    // A plain TEntity keeps no record of its owners, so it answers 0 although the root holds it.
    EXPECT_EQ(loaded[1]->GetOwnersCount(), 0);
}

TEST(ComponentRecords, UnregisteredClassAnswersNullWithItsName)
{
    Kernel_Initialize();
    // A bare record without signature and outer list, since the record reader is called directly
    // here and not through a loaded stream.
    const std::string bytes = Text("TNeznamy") + Int8(0);
    std::istringstream in(bytes);
    platform::ComponentReader reader(in);
    ComponentRecordReader records(reader);
    // The unknown class raises nothing. The caller gets null and can ask for the name, and nothing
    // is added to the elements, so later positions do not shift because of it.
    EXPECT_EQ(records.ReadRecord(), nullptr);
    EXPECT_EQ(records.LastClassName(), "TNeznamy");
    EXPECT_TRUE(records.Elements().empty());
}

TEST(ComponentRecords, AliasRecordKeepsTheNameButNotTheTarget)
{
    // The alias table is written before the aliased element (children in slot order), so a reference to the
    // target could not be resolved anyway: the record is that of any owner-aware name element.
    auto holder = MakeElement<TOwnerEntity>();
    auto* target = NewElement<TOwnerElement>();
    target->SetName("Cíl");
    holder->SetElement("alias", target);
    // The test never creates the alias table itself; SetElement with a name other than the
    // target's own has added it to the holder.
    auto* aliases = holder->FindElementClass<TAliases>();
    ASSERT_NE(aliases, nullptr);
    TElement* alias = aliases->Get(0);

    Loaded loaded(WriteStream({alias, aliases, target, holder.get()}));
    auto* loadedAliases = loaded.As<TAliases>(1);
    ASSERT_EQ(loadedAliases->ElementsCount(), 1);
    EXPECT_EQ(loadedAliases->Get(0)->GetName(), "alias");
    // The alias is found by name but has no target after loading, so null is the expected answer
    // here and not a failed lookup.
    EXPECT_EQ(loadedAliases->GetAlias("alias"), nullptr);
    // The target itself is still reached through the holder by its own name.
    EXPECT_EQ(loaded.As<TOwnerEntity>(3)->GetElement("Cíl"), loaded[2]);
}

TEST(ComponentRecords, RawDoublesAreLittleEndianIeee)
{
    std::ostringstream out;
    platform::ComponentWriter writer(out);
    kernel::WriteRawDouble(writer, 1.0);
    kernel::WriteRawDouble(writer, -568991.25);
    // 1.0 is 3FF0000000000000 in hexadecimal, so F0 3F come last when the low byte is written
    // first.
    EXPECT_EQ(out.str().substr(0, 8), std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8));
    // Two values of eight bytes make 16, so no tag byte is written before them.
    EXPECT_EQ(writer.Position(), 16u);

    // The three extra bytes are fewer than the eight of a double, so the third read must fail and
    // not return a partly filled value.
    std::istringstream in(out.str() + "abc");
    platform::ComponentReader reader(in);
    EXPECT_EQ(kernel::ReadRawDouble(reader), 1.0);
    EXPECT_EQ(kernel::ReadRawDouble(reader), -568991.25);
    EXPECT_THROW(kernel::ReadRawDouble(reader), platform::StreamError);
}

TEST(ComponentRecords, CorruptedStreamsNeverCrashTheReader)
{
    // Truncations at every byte and random byte flips of a small model: every outcome is a clean read or one of
    // the documented errors, and whatever was read is freed once (the sanitizers watch).
    auto* a = NewElement<TOwnerElement>();
    a->SetName("a");
    auto* b = NewElement<TNameElement>();
    auto* inner = NewElement<TNameEntity>();
    inner->AddElement(b);
    inner->AddElement(a);
    auto root = MakeElement<TOwnerEntity>();
    root->AddElement(a);
    root->AddElement(inner);
    // The element a now fills three slots in two entities, so the damaged streams below also touch
    // the counting of owners when memory is freed.
    root->AddElement(a);
    const std::string good = WriteStream({a, b, inner, root.get()});

    // Both a clean read and an error derived from platform::Exception are accepted; any other
    // exception escapes and fails the test.
    auto readOrFail = [](const std::string& bytes) {
        try
        {
            Loaded loaded(bytes);
        }
        catch (const platform::Exception&)
        {
            // EBadStream, EListError or the loop's own StreamError: all refuse the stream cleanly.
        }
    };
    // Stops one byte short of the full length, so each of these streams is truly cut, starting
    // with the empty one.
    for (std::size_t size = 0; size < good.size(); ++size)
        readOrFail(good.substr(0, size));
    // The fixed seed makes each run draw the same numbers, so a failing round can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 2000; ++round)
    {
        std::string bytes = good;
        // One to three bytes are overwritten. A drawn byte may equal the old one, so a round can
        // leave the stream intact, which readOrFail accepts.
        const int flips = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        readOrFail(bytes);
    }
}

TEST(EBadStream, MessagesNameTheFile)
{
    EXPECT_STREQ(EBadStream::MissingFile("a.mev").what(), "Soubor a.mev neexistuje!");
    EXPECT_STREQ(EBadStream::UnknownFileType("a.mev").what(), "a.mev ... neznámý typ souboru");
    EXPECT_STREQ(EBadStreamName::ForFile("").what(), "Chybné jméno souboru :  !");
    EXPECT_STREQ(EBadStreamName::ForStream("x").what(), "Chybné jméno streamu : x !");
    const platform::StreamError error("Unknown value tag 42", 17);
    // Compared with the source error and not with a literal: the conversion must keep the codec's
    // text unchanged.
    EXPECT_STREQ(EBadStream::FromStreamError(error).what(), error.what());
}
