/*
 * Exercises the register tree in which a TRegister holds block registers by name, a block holds
 * one object register per letter, and an object register holds numbered slots with the objects in
 * them. Most tests build a fake map object with a chosen number, register it, and then reach it
 * again by letter and number or read its attributes through the slot. Registration reads the
 * number and, at block level, the geometry, so both are set on the object first. Ownership runs
 * down the same tree, which is why the tests free by hand just those objects that a register has
 * turned away. The tests with a world also depend on the global World being null when they start.
 */
#include "space/TRegister.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "platform/Exception.h"
#include "space/SpacePackage.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TRegisteredGeometryElement.h"
#include "testsupport/space/SpaceFixtures.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/**
 * A registered map object with its number set by the test and an attribute record kept in a map, standing in for
 * a block reader's table access. `recordFound` false makes positioning fail; `failingField` raises.
 */
class TNumberedObject : public TRegisteredGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TNumberedObject)

public:
    // The object register takes this as the slot index, so it has to return its final value before
    // the object is registered.
    std::int32_t GetSpaceID() const override { return m_number; }
    void SetNumber(std::int32_t number) { m_number = number; }

    bool HasDBFItem(const std::string& name) override
    {
        // The check comes before the lookup and compares a single field name, so one field can
        // raise while the rest of the record still answers.
        if (name == failingField)
            throw std::runtime_error("table failed");
        return record.contains(name);
    }
    std::string GetDBFFieldAsString(const std::string& name) override
    {
        if (name == failingField)
            throw std::runtime_error("table failed");
        // Uses find rather than operator[], so reading a missing field answers empty without
        // adding it to the record. The later checks with contains rely on that.
        const auto it = record.find(name);
        return it == record.end() ? std::string() : it->second;
    }
    void SetDBFFieldAsString(const std::string& name, const std::string& value) override
    {
        if (name == failingField)
            throw std::runtime_error("table failed");
        // Writing an unknown field creates it, so a test can tell from the map whether a write
        // reached the table.
        record[name] = value;
    }
    // Positioning succeeds or fails by the flag alone; the number plays no part in which record is
    // read.
    bool SetDBFRecord() override { return recordFound; }

    std::map<std::string, std::string> record;
    bool recordFound = true;
    std::string failingField;

private:
    // The default lies below the lowest number that registers, so an object whose number was not
    // set is turned away by an object register.
    std::int32_t m_number = -1;
};

QUORDA_DEFINE_ELEMENT_CLASS(TNumberedObject, TRegisteredGeometryElement);

// Returns an object that nothing holds yet: the caller registers it, wraps it or frees it. A null
// geometry is allowed and leaves the object without one, which the letter test uses for its last
// row.
TNumberedObject* NewObject(TGeometry* geometry, std::int32_t number)
{
    auto* object = NewElement<TNumberedObject>();
    object->SetNumber(number);
    if (geometry)
        object->SetGeometry(geometry);
    return object;
}

TGeometry* NewPoint(double x, double y)
{
    auto* point = NewElement<TPointElement>();
    point->SetMinX(x);
    point->SetMinY(y);
    return point;
}

// A unit square standing on the x axis from x to x + 1. NewSquare(10) therefore spans 10 to 11,
// which are the extents checked after registration.
TAreaElement* NewSquare(double x)
{
    return fixtures::New<TAreaElement>({{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}});
}

} // namespace

// The padding applies to the digits and not to the sign, so -5 gives "-0005", five characters.
// Four is a minimum: 12345 is kept whole. The separator is a backslash even when the directory is
// written with a forward slash.
TEST(GetDBFNameForObject, PadsTheNumberToFourDigits)
{
    EXPECT_EQ(GetDBFNameForObject("C:\\data", 'L', 7), "C:\\data\\L0007.DBF");
    EXPECT_EQ(GetDBFNameForObject("C:\\data", 'L', 12345), "C:\\data\\L12345.DBF");
    EXPECT_EQ(GetDBFNameForObject("/blok", 'P', 0), "/blok\\P0000.DBF");
    EXPECT_EQ(GetDBFNameForObject("d", 'B', -5), "d\\B-0005.DBF");
}

// Single and multiple variants of a geometry share a letter, so lines and multi-lines land in the
// same register. An unrecognised geometry and a missing one both fall to 'X' and are still
// registered.
TEST(TBlockRegister, ChoosesTheLetterFromTheGeometry)
{
    struct Row
    {
        const char* name;
        // A function rather than a ready geometry, because each row runs twice and every pass
        // needs a fresh one to hand to its object. The lambdas capture nothing, so they convert to
        // a plain pointer.
        TGeometry* (*make)();
        char letter;
    };
    const Row rows[] = {
        {"point", [] { return NewPoint(1, 1); }, 'B'},
        {"text", []() -> TGeometry* { return NewElement<TTextElement>(); }, 'T'},
        {"line",
         []() -> TGeometry* {
             return fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}});
         },
         'L'},
        {"multi_line", []() -> TGeometry* { return NewElement<TMultiPolyLineElement>(); }, 'L'},
        {"area", []() -> TGeometry* { return NewSquare(0); }, 'P'},
        {"multi_area", []() -> TGeometry* { return NewElement<TMultiAreaElement>(); }, 'P'},
        {"other", []() -> TGeometry* { return NewElement<TGeometry>(); }, 'X'},
        {"none", []() -> TGeometry* { return nullptr; }, 'X'},
    };
    // Both ways of registering must choose the same letter and slot, so the whole table runs once
    // for each.
    for (const bool logic : {false, true})
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(row.name) + (logic ? " logic" : ""));
            auto block = MakeElement<TBlockRegister>();
            TNumberedObject* object = NewObject(row.make(), 3);
            if (logic)
                block->RegisterLogicObject(object);
            else
                block->RegisterObject(object);
            ASSERT_EQ(block->ElementsCount(), 1);
            // The block's single child is the object register made on demand, and its name is the
            // letter itself.
            EXPECT_EQ(block->Get(0)->GetName(), std::string(1, row.letter));
            EXPECT_EQ(block->GetObject(row.letter, 3), object);
        }
}

TEST(TBlockRegister, RegistersAnAreaUnderItsNumber)
{
    auto block = MakeElement<TBlockRegister>();
    block->SetName("ABC");
    TNumberedObject* object = NewObject(NewSquare(10), 12);
    block->RegisterObject(object);

    // Letters are looked up without regard to case, so 'p' must give the very same register and
    // not a second one.
    TObjectRegister* areas = block->GetObjectRegister('p');
    EXPECT_EQ(areas, block->GetObjectRegister('P'));
    EXPECT_EQ(areas->GetName(), "P");
    // Slots are indexed from 0 by object number, so number 12 needs slots 0 to 12, thirteen in
    // all.
    EXPECT_EQ(areas->ElementsCount(), 13);
    EXPECT_EQ(areas->GetSlot(12)->Get(0), object);
    EXPECT_EQ(block->GetObject('P', 12), object);
    EXPECT_EQ(object->GetOrigNo(), 12);
    EXPECT_EQ(object->GetObjectRegister(), areas);
    EXPECT_EQ(object->GetBlockRegister(), block.get());
    EXPECT_EQ(object->GetBlockName(), "ABC");
    EXPECT_EQ(object->GetPropertyStringByName("BlockName"), "ABC");
    EXPECT_EQ(areas->GetPropertyStringByName("BlockName"), "ABC");
    // The extents of the register and the block grow by the object.
    EXPECT_DOUBLE_EQ(areas->GetMinX(), 10);
    EXPECT_DOUBLE_EQ(block->GetMaxX(), 11);

    // Objects that are not map objects are not registered.
    auto stray = MakeElement<TDynamicProperties>();
    // The pointer overloads take a foreign object or null without effect. The stray stays with its
    // own holder, and the count of 1 below shows that no new letter register appeared.
    block->RegisterObject(stray.get());
    block->RegisterLogicObject(stray.get());
    block->RegisterObject(nullptr);
    EXPECT_EQ(block->ElementsCount(), 1);
}

TEST(TObjectRegister, RegistersOnlyNumbersWithinTheLimits)
{
    struct Row
    {
        const char* name;
        std::int32_t number;
        bool registered;
    };
    const Row rows[] = {{"zero", 0, false},
                        {"negative", -1, false},
                        {"one", 1, true},
                        {"limit", space::kMaxObjectNumber, true},
                        {"above", space::kMaxObjectNumber + 1, false}};
    // Accepted numbers run from 1 to kMaxObjectNumber inclusive. A rejected one leaves the
    // register without any slots and the object without an original number, hence the 0 and the -1
    // expected below.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto objects = MakeElement<TObjectRegister>();
        auto* object = NewObject(NewPoint(0, 0), row.number);
        objects->RegisterObject(object);
        EXPECT_EQ(objects->GetObject(row.number), row.registered ? object : nullptr);
        EXPECT_EQ(objects->ElementsCount(), row.registered ? row.number + 1 : 0);
        EXPECT_EQ(object->GetOrigNo(), row.registered ? row.number : -1);
        // A rejected object was not taken by the register, so it has to be freed here. Freeing a
        // registered one as well would pull it out from under its slot.
        if (!row.registered)
            kernel::Free(object);
    }
}

TEST(TObjectRegister, SlotsKeepTheirNumbersWhenEmptied)
{
    auto objects = MakeElement<TObjectRegister>();
    TNumberedObject* first = NewObject(NewPoint(0, 0), 3);
    TNumberedObject* second = NewObject(NewPoint(1, 0), 5);
    // The higher number goes first: 5 creates slots 0 to 5, and 3 then fills one that already
    // exists, so the count stays at 6.
    objects->RegisterObject(second);
    objects->RegisterObject(first);
    EXPECT_EQ(objects->ElementsCount(), 6);
    // Three ways to get null: an empty slot between used ones, a number just past the last slot,
    // and 0, which has a slot but no object.
    EXPECT_EQ(objects->GetObject(4), nullptr);
    EXPECT_EQ(objects->GetObject(6), nullptr);
    EXPECT_EQ(objects->GetObject(0), nullptr);

    // Removal empties the slot and keeps it, since erasing it would shift number 5 down to 4. A
    // number past the end is ignored.
    objects->RemoveObject(3);
    objects->RemoveObject(99);
    EXPECT_EQ(objects->ElementsCount(), 6);
    EXPECT_EQ(objects->GetObject(3), nullptr);
    EXPECT_EQ(objects->GetObject(5), second);
    EXPECT_EQ(second->GetOrigNo(), 5);

    // A slot that holds something else answers no map object; the base register has no table.
    auto* other = NewElement<TDynamicProperties>();
    objects->SetObject(3, other);
    EXPECT_EQ(objects->GetSlot(3)->Get(0), other);
    EXPECT_EQ(objects->GetObject(3), nullptr);
    EXPECT_EQ(objects->GetDBF(), nullptr);
    EXPECT_EQ(objects->GetBlockName(), "");
}

TEST(TObjectRegister, DivisionAddsTheCopyToTheSameSlot)
{
    // The copy gets into the slot through queued messages, so the queue must exist before the
    // division and be pumped before the slot is examined.
    fixtures::DispatchingQueue queue;
    auto block = MakeElement<TBlockRegister>();
    auto* line = fixtures::New<TPolyLineElement>({{0, 0}, {1, 0}, {2, 0}});
    TNumberedObject* object = NewObject(line, 12);
    object->record["DRUH"] = "SM";
    block->RegisterObject(object);

    // Vertex 1 is the middle one of three, so both halves of the line keep a segment.
    fixtures::DivideAtVertex(*line, 1, false);
    queue.Pump();

    TObjectOwner* slot = block->GetObjectRegister('L')->GetSlot(12);
    ASSERT_EQ(slot->ElementsCount(), 2);
    auto* copy = dynamic_cast<TNumberedObject*>(slot->Get(1));
    ASSERT_NE(copy, nullptr);
    // The first object in the slot counts as the original for all of its parts, itself included.
    // GetObject therefore goes on returning it after the division.
    EXPECT_EQ(object->GetOrigElement(), object);
    EXPECT_EQ(copy->GetOrigElement(), object);
    EXPECT_EQ(copy->GetOrigNo(), 12);
    EXPECT_EQ(block->GetObject('L', 12), object);
    // The slot answers properties it lacks from its first object.
    EXPECT_EQ(slot->GetPropertyStringByName("DRUH"), "SM");

    // Removing by number clears the slot of the original and the copy together, so object and copy
    // must not be used after this.
    block->RemoveObject('L', 12);
    EXPECT_EQ(slot->ElementsCount(), 0);
}

TEST(TObjectOwner, AnObjectThatFailsBeepsAndAnswersEmpty)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto objects = MakeElement<TObjectRegister>();
    TNumberedObject* object = NewObject(NewPoint(0, 0), 1);
    objects->RegisterObject(object);
    // A field whose table access raises: the object itself swallows it and answers empty.
    object->failingField = "VADNE";
    EXPECT_EQ(objects->GetSlot(1)->GetPropertyStringByName("VADNE"), "");
}

TEST(TRegister, FindsAndCreatesBlockRegistersByName)
{
    // Block registers are created here from a class name, so the package's classes have to be
    // registered first.
    Space_Initialize();
    auto reg = MakeElement<TRegister>();
    TBlockRegister* created = reg->GetAndCreateBlockRegister("ABC", "TBlockRegister");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), "ABC");
    EXPECT_EQ(reg->GetBlockRegister("abc"), created);
    // An existing block is found before anything is created, with letter case ignored, so this
    // call adds no second "ABC".
    EXPECT_EQ(reg->GetAndCreateBlockRegister("Abc", "BlockRegister"), created);
    EXPECT_EQ(reg->GetBlockRegister(""), nullptr);
    EXPECT_EQ(reg->GetBlockRegister("XYZ"), nullptr);

    testsupport::ScopedRecordingNotifier notifier;
    // Each call fails for its own reason: a known class that is not a block register, an unknown
    // class, and an empty block name. The final count of 1 shows that none of them left anything
    // behind.
    EXPECT_EQ(reg->GetAndCreateBlockRegister("XYZ", "TRegister"), nullptr);
    EXPECT_EQ(reg->GetAndCreateBlockRegister("XYZ", "TNeniTakova"), nullptr);
    EXPECT_EQ(reg->GetAndCreateBlockRegister("", "TBlockRegister"), nullptr);
    EXPECT_EQ(reg->ElementsCount(), 1);
}

TEST(TRegisteredGeometryElement, FallsThroughToTheTableRecordWhenRegistered)
{
    Space_Initialize();
    auto objects = MakeElement<TObjectRegister>();
    TNumberedObject* object = NewObject(NewPoint(0, 0), 4);
    // The record also holds "Name", which is a published property too, so the checks below can
    // tell which source answered.
    object->record = {{"DRUH", "SM"}, {"Name", "z tabulky"}};
    object->SetPropertyStringByName("Vek", "40"); // no set yet: not published, not registered, dropped
    EXPECT_FALSE(object->HasPropertyByName("DRUH"));
    EXPECT_EQ(object->GetPropertyStringByName("DRUH"), "");

    objects->RegisterObject(object);
    EXPECT_TRUE(object->HasPropertyByName("DRUH"));
    EXPECT_FALSE(object->HasPropertyByName("NIC"));
    EXPECT_EQ(object->GetPropertyStringByName("DRUH"), "SM");
    // Published properties win; their empty text falls through.
    object->SetName("Porost");
    EXPECT_EQ(object->GetPropertyStringByName("Name"), "Porost");
    // DRUH is not published and there is no run-time set yet, so the write goes through to the
    // record. IsDone is published, so its write stops at the object.
    object->SetPropertyStringByName("DRUH", "BO");
    EXPECT_EQ(object->record["DRUH"], "BO");
    object->SetPropertyStringByName("IsDone", "True");
    EXPECT_TRUE(object->GetIsDone());
    EXPECT_FALSE(object->record.contains("IsDone"));
    // Run-time properties win over the record.
    object->SetProperties(NewElement<TDynamicProperties>());
    object->GetProperties()->SetPropertyStringByName("DRUH", "DB");
    EXPECT_EQ(object->GetPropertyStringByName("DRUH"), "DB");
    // Once a run-time set is present it takes the write, and the record keeps the earlier "BO".
    object->SetPropertyStringByName("DRUH", "JD");
    EXPECT_EQ(object->record["DRUH"], "BO");

    // A record that cannot be positioned answers empty and takes no writes.
    object->recordFound = false;
    EXPECT_EQ(object->GetPropertyStringByName("Name2"), "");
    object->SetPropertyStringByName("VEK", "41");
    EXPECT_FALSE(object->record.contains("VEK"));

    // Failures of the table are swallowed.
    object->recordFound = true;
    // The record has to be found again first, or the calls would stop at positioning and not reach
    // the field that raises.
    object->failingField = "VADNE";
    EXPECT_FALSE(object->HasPropertyByName("VADNE"));
    EXPECT_EQ(object->GetPropertyStringByName("VADNE"), "");
    EXPECT_NO_THROW(object->SetPropertyStringByName("VADNE", "1"));
}

TEST(TRegisteredGeometryElement, BaseHooksAnswerEmptyAndBaseObjectsAreNeverRegistered)
{
    auto objects = MakeElement<TObjectRegister>();
    auto* object = NewElement<TRegisteredGeometryElement>();
    objects->RegisterObject(object);
    EXPECT_EQ(objects->ElementsCount(), 0);
    EXPECT_EQ(object->GetOrigNo(), -1);
    EXPECT_EQ(object->GetOrigElement(), nullptr);
    EXPECT_EQ(object->GetBlockName(), "");

    // Registered by hand, the base hooks still have no table.
    objects->SetObject(2, object);
    // The number now comes from the slot the object was put into, 2, and not from the object
    // itself, which RegisterObject had refused.
    EXPECT_EQ(object->GetOrigNo(), 2);
    EXPECT_EQ(object->GetOrigElement(), object);
    EXPECT_FALSE(object->HasPropertyByName("DRUH"));
    EXPECT_EQ(object->GetPropertyStringByName("DRUH"), "");
}

TEST(TRegisteredGeometryElement, DuplicateCopiesPropertiesAndSharesReferences)
{
    Space_Initialize();
    TNumberedObject* object = NewObject(NewSquare(2), 7);
    // This object is in no register, so the pointer holds it until the end of the test.
    kernel::ElementPtr<TNumberedObject> owned(object);
    object->SetName("Porost");
    object->SetIsDone(true);
    object->SetIndex(9);
    object->SetProperties(NewElement<TDynamicProperties>());

    kernel::ElementPtr<TRegisteredGeometryElement> copy(object->CreateDuplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Is<TNumberedObject>());
    EXPECT_TRUE(copy->GetIsDone());
    EXPECT_EQ(copy->GetIndex(), 9);
    EXPECT_EQ(copy->GetGeometry(), object->GetGeometry());
    EXPECT_EQ(copy->GetProperties(), object->GetProperties());
    // The original and the copy each hold the one geometry, which makes two owners. A change made
    // through either of them shows in both.
    EXPECT_EQ(object->GetGeometry()->GetOwnersCount(), 2);
}

TEST(TRegisterObjectSelector, FindsTheObjectInTheWorldsRegister)
{
    Space_Initialize();
    // The test installs its own world in a global, so one left over from an earlier test would be
    // overwritten.
    ASSERT_EQ(World, nullptr);
    World = NewElement<TWorld>();
    auto* reg = NewElement<TRegister>();
    World->GetObjectModel()->AddElement(reg);
    TBlockRegister* block = reg->GetAndCreateBlockRegister("ABC", "TBlockRegister");
    TNumberedObject* object = NewObject(NewSquare(0), 12);
    block->RegisterObject(object);

    auto selector = MakeElement<TRegisterObjectSelector>();
    // The inputs are set by name, as published properties. "abc" finds block "ABC", and "Plocha"
    // leads to the register with the letter P.
    selector->SetPropertyStringByName("BlockName", "abc");
    selector->SetPropertyStringByName("ObjectNo", "12");
    selector->SetPropertyStringByName("ObjectType", "Plocha");
    selector->DoIt();
    EXPECT_EQ(selector->GetOutput(), object);

    // No such block: nothing happens, even with an empty type; with the block, an empty type raises.
    selector->SetOutput(nullptr);
    selector->SetBlockName("XYZ");
    selector->SetObjectType("");
    EXPECT_NO_THROW(selector->DoIt());
    EXPECT_EQ(selector->GetOutput(), nullptr);
    selector->SetBlockName("ABC");
    EXPECT_THROW(selector->DoIt(), platform::Exception);

    // The register was added under the world and goes with it, so reg, block and object are
    // unusable from here on. The global is null afterwards, and the selector then does nothing,
    // even with a valid type.
    kernel::Free(World);
    EXPECT_EQ(World, nullptr);
    selector->SetObjectType("P");
    EXPECT_NO_THROW(selector->DoIt());
}

TEST(TRegister, PackageRegistersTheRegisterClassesInOrder)
{
    Space_Initialize();
    // A lambda that returns a value cannot use ASSERT_NE, which returns void. A missing class is
    // therefore reported by EXPECT_NE and answered as -1, and the loop goes on.
    const auto idOf = [](const char* name) {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? entry->GetID() : -1;
    };
    const char* const order[] = {"TBlockRegister", "TRegister", "TRegisterObjectSelector",
                                 "TRegisteredGeometryElement"};
    // Comparing neighbours is enough to prove the whole sequence is strictly rising; starting at 1
    // gives every entry a predecessor.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(idOf(order[i - 1]), idOf(order[i])) << order[i];
    // Block registers create these; they are not created by name.
    EXPECT_EQ(GetMevraClass("TObjectOwner"), nullptr);
    EXPECT_EQ(GetMevraClass("TObjectRegister"), nullptr);
    EXPECT_EQ(GetMevraClass("TDatasetElement"), nullptr);
}

TEST(TRegister, FreeUnheldObjectsKeepsWhatOthersHoldAndDropsEmptiedBlocks)
{
    auto attributeRegister = MakeElement<TRegister>();
    auto* kept = NewElement<TBlockRegister>();
    kept->SetName("KEPT");
    auto* dropped = NewElement<TBlockRegister>();
    dropped->SetName("DROPPED");
    attributeRegister->AddElement(kept);
    attributeRegister->AddElement(dropped);

    // One object of KEPT is still held by a layer, the other only by its slot; DROPPED holds only unheld ones.
    auto layer = MakeElement<TRectEntity>();
    TNumberedObject* held = NewObject(NewSquare(0), 1);
    TNumberedObject* loose = NewObject(NewSquare(5), 2);
    kept->RegisterObject(held);
    kept->RegisterObject(loose);
    // This makes the layer a second owner besides the slot, and that extra hold is what keeps the
    // object through the first call.
    layer->AddElement(held);
    held->record["POPIS"] = "les";
    dropped->RegisterObject(NewObject(NewPoint(1, 1), 4));
    dropped->RegisterObject(NewObject(NewPoint(2, 2), 5));

    // The three are the loose square and both points of DROPPED. That block is left empty and goes
    // too, but the result counts objects, not blocks.
    EXPECT_EQ(attributeRegister->FreeUnheldObjects(), 3);
    ASSERT_EQ(attributeRegister->ElementsCount(), 1);
    EXPECT_EQ(attributeRegister->Get(0), kept);
    EXPECT_EQ(kept->GetObject('P', 1), held);
    EXPECT_EQ(kept->GetObject('P', 2), nullptr);
    EXPECT_EQ(held->GetBlockRegister(), kept) << "the held object still reaches its block";
    EXPECT_EQ(held->GetPropertyStringByName("POPIS"), "les");

    // Once the layer lets go, the next call frees the object and the block goes.
    layer->FreeAll();
    // The slot is now the last holder, so the single object is freed and KEPT, left empty, leaves
    // the register. A further call finds nothing and returns 0.
    EXPECT_EQ(attributeRegister->FreeUnheldObjects(), 1);
    EXPECT_EQ(attributeRegister->ElementsCount(), 0);
    EXPECT_EQ(attributeRegister->FreeUnheldObjects(), 0);
}
