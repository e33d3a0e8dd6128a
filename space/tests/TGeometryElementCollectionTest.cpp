/*
 * Tests collections of map objects in three respects: their drawing values are published and
 * travel with a copy, they take in the new object when a member is divided, and their classes are
 * registered in a fixed order. Division arrives as message 64, whose data is the element to adopt;
 * the collection checks the code and the class of the data before adding it.
 */
#include "space/TGeometryElementCollection.h"

#include "kernel/KernelPackage.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "space/SpacePackage.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"

#include <gtest/gtest.h>

#include <string>

using kernel::MakeElement;

TEST(TGeometryElementCollection, DrawingValuesAreStoredProperties)
{
    auto collection = MakeElement<TAreaCollection>();
    // A new collection starts with colour 0 and the flag off.
    EXPECT_EQ(collection->GetPropertyStringByName("Color"), "0");
    EXPECT_EQ(collection->GetPropertyStringByName("UseColor"), "False");

    collection->SetPropertyStringByName("Color", "-31775"); // a packed colour
    collection->SetPropertyStringByName("UseColor", "True");
    collection->SetPropertyLongIntByName("Symbol", 12);
    collection->SetPropertyBooleanByName("UseSymbol", true);
    EXPECT_EQ(collection->GetColor(), -31775);
    EXPECT_TRUE(collection->GetUseColor());
    EXPECT_EQ(collection->GetSymbol(), 12);
    EXPECT_TRUE(collection->GetUseSymbol());

    for (const char* name : {"Color", "UseColor", "Symbol", "UseSymbol"})
    {
        SCOPED_TRACE(name);
        // The property is found by name in the object and then by index in the class table, so
        // both must number the properties alike.
        const kernel::PropInfo* info =
            kernel::PropertiesOf(TAreaCollection::StaticClass()).At(GetPropIndex(collection.get(), name));
        ASSERT_NE(info, nullptr);
        // Being stored is what lets a value travel into copies and streams, as the copy below
        // confirms.
        EXPECT_TRUE(kernel::IsStoredProp(*collection, *info));
    }

    kernel::ElementPtr<TElement> copy(CreateElementCopy(collection.get()));
    auto* copied = static_cast<TAreaCollection*>(copy.get());
    EXPECT_EQ(copied->GetColor(), -31775);
    EXPECT_TRUE(copied->GetUseSymbol());
}

TEST(TGeometryElementCollection, DivisionAdoptsOnlySpatialData)
{
    auto collection = MakeElement<TPointCollection>();
    auto* member = kernel::NewElement<TGeometryElement>();
    // The member is the later sender of the message and accounts for the count of 1 in the rows
    // where nothing is adopted.
    collection->AddElement(member);
    auto* copy = kernel::NewElement<TGeometryElement>();
    auto plain = MakeElement<TElement>();
    struct Row
    {
        const char* name;
        TElement* data;
        int count;
    };
    // The rows build on one another: the first two must leave the count at 1, and the last one
    // raises it to 2.
    const Row rows[] = {
        {"no_data", nullptr, 1},
        {"plain_element", plain.get(), 1},
        {"map_object", copy, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto message = MakeElement<TMevraMessage>(64, member, collection.get(), row.data, false);
        TMevraMessage* msg = message.get();
        bool handled = false;
        // Called directly, so the result can be checked at once without running a message queue.
        collection->HandleMessage(msg, handled);
        EXPECT_EQ(collection->ElementsCount(), row.count);
    }
    EXPECT_TRUE(copy->IsMyOwner(collection.get()));

    // Other codes are not division.
    auto other = MakeElement<TMevraMessage>(65, member, collection.get(), copy, false);
    TMevraMessage* msg = other.get();
    bool handled = false;
    collection->HandleMessage(msg, handled);
    EXPECT_EQ(collection->ElementsCount(), 2);
}

TEST(SpacePackage, RegistersPropertySetsAndMapObjectsAfterTheGeometries)
{
    Space_Initialize();
    // An unknown class is reported as a failure and answered with −1, so the comparison goes on
    // without touching a null entry.
    const auto idOf = [](const char* name) {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? entry->GetID() : -1;
    };
    const char* const order[] = {"TAreaString",
                                 "TDynamicProperties",
                                 "TGeometryElement",
                                 "TPropertyGeometryElement",
                                 "TGeometryElementCollection",
                                 "TPointCollection",
                                 "TPolyLineCollection",
                                 "TAreaCollection",
                                 "TTextCollection"};
    // Starts at 1 because each class is compared with the one before it; the IDs must rise
    // strictly, though gaps are allowed.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(idOf(order[i - 1]), idOf(order[i])) << order[i];
    // These names must not be found in the registry.
    for (const char* name : {"TProperties", "TProperty", "TInstanceProperties"})
        EXPECT_EQ(GetMevraClass(name), nullptr) << name;

    kernel::ElementPtr<TElement> created(CreateElementByName("PolyLineCollection"));
    ASSERT_NE(created, nullptr);
    // Is accepts descendants, so this checks the family of the created collection and not its
    // exact class.
    EXPECT_TRUE(created->Is<TGeometryElementCollection>());
}
