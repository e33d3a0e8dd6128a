/*
 * Checks a view that exposes another element's published properties by index, by name and as a
 * list of items. Binding an instance names the view after the object's class and clears the
 * earlier selection; selecting a property then decides what the string getter and setter reach,
 * and writes go through to the bound object. By-name access looks at the view's own properties
 * first and then at the object's. The last tests cover copying a view and the single-property
 * element that pairs an instance with a descriptor.
 */
#include "space/TInstanceProperties.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <string>

using kernel::MakeElement;

namespace {

kernel::ElementPtr<TPointCollection> Collection()
{
    auto collection = MakeElement<TPointCollection>();
    collection->SetColor(5);
    collection->SetUseColor(true);
    collection->SetName("Body");
    return collection;
}

} // namespace

TEST(TInstanceProperties, BindingAnObjectNamesTheViewAndListsEveryProperty)
{
    auto collection = Collection();
    auto view = MakeElement<TInstanceProperties>();
    view->SetInstance(collection.get());

    const int count = GetPropCount(collection.get());
    EXPECT_EQ(view->GetPropCount(), count);
    EXPECT_EQ(view->GetName(), "TPointCollection_Instance");
    EXPECT_EQ(view->GetInstClassName(), "TPointCollection");
    EXPECT_EQ(view->GetPropertyStringByName("InstClassName"), "TPointCollection");

    // Setting the list flag through its text form fills the view with one item per property, in
    // index order; the count is asserted first because the loop reads by index.
    view->SetPropertyStringByName("IsList", "True");
    ASSERT_EQ(view->Count(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(view->GetNameAtIndex(i), GetPropName(collection.get(), i)) << i;
    EXPECT_EQ(view->GetStringByName("Name"), "Body");
    EXPECT_EQ(view->GetStringByName("Color"), "5");
    EXPECT_EQ(view->GetStringByName("UseColor"), "True");
    EXPECT_EQ(view->GetStringByName("NextElement"), ""); // write-only
    // The last property stays selected.
    EXPECT_EQ(view->IGetPropIndex(), count - 1);

    // Refilling replaces the items; false only empties the list.
    view->SetList(true);
    EXPECT_EQ(view->Count(), count);
    view->SetList(false);
    EXPECT_EQ(view->Count(), 0);
}

TEST(TInstanceProperties, SelectionByIndexAndName)
{
    auto collection = Collection();
    auto view = MakeElement<TInstanceProperties>();
    EXPECT_EQ(view->IGetPropIndex(), -1);
    EXPECT_EQ(view->GetPropName(), "");
    EXPECT_EQ(view->IGetPropString(), "");
    EXPECT_EQ(view->GetTypeKind(), kernel::tkUnknown);
    view->ISetPropIndex(0); // no instance: ignored
    EXPECT_EQ(view->GetActualProperty(), nullptr);

    view->SetInstance(collection.get());
    // Lookup ignores case, but the name read back has the declared spelling.
    view->SetPropName("color");
    const int colorIndex = GetPropIndex(collection.get(), "Color");
    EXPECT_EQ(view->IGetPropIndex(), colorIndex);
    EXPECT_EQ(view->GetPropName(), "Color");
    EXPECT_EQ(view->IGetPropString(), "5");
    EXPECT_EQ(view->GetTypeKind(), kernel::tkInteger);
    ASSERT_NE(view->GetActualProperty(), nullptr);
    EXPECT_EQ(view->GetActualProperty()->GetName(), "Color");

    struct Row
    {
        const char* name;
        std::int32_t index;
    };
    // Valid indices run from 0 to the count minus 1, so -1 and the count itself lie just outside;
    // both leave the selection on Color instead of clearing it.
    const Row ignored[] = {{"minus_one", -1}, {"past_the_end", view->GetPropCount()}};
    for (const Row& row : ignored)
    {
        SCOPED_TRACE(row.name);
        view->ISetPropIndex(row.index);
        EXPECT_EQ(view->IGetPropIndex(), colorIndex);
    }
    view->SetPropName("NoSuchProperty");
    EXPECT_EQ(view->GetPropName(), "Color");
    EXPECT_EQ(view->GetIndexForName("NoSuchProperty"), -1);

    // The write goes through the selection to the bound object, not into a copy held by the view.
    view->ISetPropString("9");
    EXPECT_EQ(collection->GetColor(), 9);
    view->SetPropertyStringByName("PropIndex", std::to_string(GetPropIndex(collection.get(), "UseColor")));
    EXPECT_EQ(view->GetPropertyStringByName("PropName"), "UseColor");
    EXPECT_EQ(view->GetPropertyStringByName("PropKind"), "tkEnumeration");
}

TEST(TInstanceProperties, ByNameAccessPrefersTheViewsOwnProperties)
{
    // A view of a view: both publish PropCount and PropName.
    auto collection = Collection();
    auto inner = MakeElement<TInstanceProperties>();
    inner->SetInstance(collection.get());
    inner->SetPropName("Color");
    auto view = MakeElement<TInstanceProperties>();
    view->SetInstance(inner.get());

    EXPECT_EQ(view->GetPropertyStringByName("PropCount"), std::to_string(view->GetPropCount()));
    // The two counts must differ, or the check above could not tell whether the outer or the inner
    // view answered.
    EXPECT_NE(view->GetPropCount(), inner->GetPropCount());
    // This selects Delimiter in the outer view; had it reached the inner view's property of the
    // same name, the inner selection would have left Color.
    view->SetPropertyStringByName("PropName", "Delimiter");
    EXPECT_EQ(view->GetPropName(), "Delimiter");
    EXPECT_EQ(inner->GetPropName(), "Color");

    // A name only the object has is the object's, and becomes the selection.
    auto plain = MakeElement<TInstanceProperties>();
    plain->SetInstance(collection.get());
    EXPECT_EQ(plain->GetPropertyStringByName("color"), "5");
    EXPECT_EQ(plain->GetPropName(), "Color");
    plain->SetPropertyStringByName("Symbol", "12");
    EXPECT_EQ(collection->GetSymbol(), 12);
    EXPECT_EQ(plain->GetPropName(), "Symbol");

    // A name the object lacks reads empty even with a selection, and writes nothing.
    EXPECT_EQ(plain->GetPropertyStringByName("Barva"), "");
    plain->SetPropertyStringByName("Barva", "3");
    EXPECT_EQ(plain->GetPropName(), "Symbol");
    EXPECT_EQ(plain->Count(), 0);
}

TEST(TInstanceProperties, WithoutALiveInstanceEverythingAnswersEmpty)
{
    auto view = MakeElement<TInstanceProperties>();
    EXPECT_EQ(view->GetInstClassName(), "Unknown class");
    EXPECT_EQ(view->GetPropCount(), 0);
    EXPECT_EQ(view->GetIndexForName("Name"), -1);

    struct Row
    {
        const char* name;
        // The holder is passed by reference so that a row can release the object itself; the view
        // has to notice, as it does not keep its instance alive.
        void (*leave)(TInstanceProperties&, kernel::ElementPtr<TPointCollection>&);
    };
    const Row rows[] = {
        {"unbound", [](TInstanceProperties& v, kernel::ElementPtr<TPointCollection>&) { v.SetInstance(nullptr); }},
        {"instance_freed", [](TInstanceProperties&, kernel::ElementPtr<TPointCollection>& c) { c.reset(); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh object because the second one destroys its own, while the view is
        // reused and rebound.
        auto collection = Collection();
        view->SetInstance(collection.get());
        view->SetPropName("Color");
        row.leave(*view, collection);

        EXPECT_EQ(view->GetInstance(), nullptr);
        EXPECT_EQ(view->GetInstClassName(), "Unknown class");
        EXPECT_EQ(view->IGetPropString(), "");
        EXPECT_EQ(view->GetPropertyStringByName("Color"), "");
        // None of these calls has an object to act on, so they must return without effect and
        // leave the list empty.
        view->ISetPropString("7");
        view->SetPropertyStringByName("Color", "7");
        view->ISetPropIndex(0);
        view->SetList(true);
        EXPECT_EQ(view->Count(), 0);
        // The view may keep a property element or drop it; if one is left, it has to answer with
        // empty text, 0 and not stored.
        if (TProperty* property = view->GetActualProperty())
        {
            EXPECT_EQ(property->GetPropString(), "");
            EXPECT_EQ(property->GetPropLongInt(), 0);
            EXPECT_FALSE(property->GetStored());
        }
    }
}

TEST(TInstanceProperties, ANewInstanceDropsTheSelection)
{
    auto first = Collection();
    auto second = MakeElement<TAreaCollection>();
    auto view = MakeElement<TInstanceProperties>();
    view->SetInstance(first.get());
    view->SetPropName("Color");
    view->SetInstance(second.get());
    EXPECT_EQ(view->GetActualProperty(), nullptr);
    EXPECT_EQ(view->IGetPropString(), "");
    // Rebinding cleared the selection, so this write has no target and the first object keeps its
    // 5.
    view->ISetPropString("3");
    EXPECT_EQ(first->GetColor(), 5);
    EXPECT_EQ(view->GetName(), "TAreaCollection_Instance");
}

TEST(TInstanceProperties, CopyingAViewLeavesItsObjectAlone)
{
    auto geometry = MakeElement<TGeometry>();
    const double angle = 0.1 + 0.2; // 17 significant digits: text of 15 would change it
    geometry->SetAngle(angle);
    auto view = MakeElement<TInstanceProperties>();
    view->SetInstance(geometry.get());
    // With Angle selected, a copy that carried the selected value across as text would write it
    // back into the shared object, turning 0.30000000000000004 into 0.3.
    view->SetPropName("Angle");

    kernel::ElementPtr<TElement> copy(CreateElementCopy(view.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<TInstanceProperties*>(copy.get())->GetInstance(), geometry.get());
    EXPECT_EQ(geometry->GetAngle(), angle);
}

TEST(TProperty, AnswersForItsInstanceAndDescriptor)
{
    auto collection = Collection();
    collection->SetUseSymbol(true);
    const kernel::PropertyList& list = kernel::PropertiesOf(TPointCollection::StaticClass());
    struct Row
    {
        const char* name;
        kernel::TypeKind kind;
        bool stored;
        const char* text; ///< null: not compared
        std::int32_t ordinal;
    };
    // The ordinal is the value itself for integers and 1 for a true boolean; the string, float and
    // class rows give 0. Count is readable but not stored, and NextElement cannot be read, so its
    // text is empty.
    const Row rows[] = {
        {"Color", kernel::tkInteger, true, "5", 5},   {"UseSymbol", kernel::tkEnumeration, true, "True", 1},
        {"Name", kernel::tkLString, true, "Body", 0}, {"MinX", kernel::tkFloat, true, nullptr, 0},
        {"Count", kernel::tkInteger, false, "0", 0},  {"NextElement", kernel::tkClass, false, "", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto property = MakeElement<TProperty>();
        EXPECT_EQ(property->GetTypeKind(), kernel::tkUnknown);
        property->SetPropInfo(list.At(list.IndexOf(row.name)));
        EXPECT_EQ(property->GetName(), row.name);
        EXPECT_EQ(property->GetTypeKind(), row.kind);
        // A descriptor alone is enough for the name and kind, but the value and the stored state
        // need an instance too.
        EXPECT_EQ(property->GetPropString(), "");
        EXPECT_FALSE(property->GetStored());

        // The published Instance property takes the object's handle as decimal text.
        property->SetPropertyStringByName("Instance", std::to_string(kernel::HandleOf(collection.get())));
        EXPECT_EQ(property->GetStored(), row.stored);
        EXPECT_EQ(property->GetPropLongInt(), row.ordinal);
        if (row.text)
        {
            EXPECT_EQ(property->GetPropString(), row.text);
        }
    }

    auto property = MakeElement<TProperty>();
    // Here the instance is set before the descriptor, the reverse of the loop above; the pair
    // works in either order.
    property->SetInstance(collection.get());
    property->SetPropInfo(list.At(list.IndexOf("Symbol")));
    property->SetPropString("44");
    EXPECT_EQ(collection->GetSymbol(), 44);
    EXPECT_EQ(property->GetPropertyStringByName("PropLongInt"), "44");
}
