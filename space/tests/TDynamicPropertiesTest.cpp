/*
 * Covers a set of named values that grows as it is written to. A write looks the name up without
 * regard to case; a missing name adds a child of the written kind, while a found one keeps its
 * type and converts the new value to it. Reads never add anything and answer an empty text, zero
 * or false when there is no usable value. The remaining tests cover children of a foreign class,
 * deep copies and creation by class name.
 */
#include "space/TDynamicProperties.h"

#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "kernel/TTypeElement.h"
#include "space/SpacePackage.h"

#include <gtest/gtest.h>

#include <string>

using kernel::MakeElement;

TEST(TDynamicProperties, WritingAMissingNameAddsAValueOfTheWrittenKind)
{
    struct Row
    {
        const char* name;
        // A lambda without captures converts to this plain function pointer, so each row can
        // choose its own typed setter.
        void (*write)(TDynamicProperties&);
        const kernel::ElementClass& cls;
        const char* text;
        std::int32_t integer;
        bool boolean;
    };
    // The three last columns are one value read through every getter: the integer 5 reads as "5",
    // 5 and true, whereas the Boolean true reads as "true" but as 0 through the integer getter.
    const Row rows[] = {
        {"text", [](TDynamicProperties& p) { p.SetPropertyStringByName("Druh", "SM"); }, TStringElement::StaticClass(),
         "SM", 0, false},
        {"integer", [](TDynamicProperties& p) { p.SetPropertyLongIntByName("Druh", 5); },
         TIntegerElement::StaticClass(), "5", 5, true},
        {"boolean", [](TDynamicProperties& p) { p.SetPropertyBooleanByName("Druh", true); },
         TBooleanElement::StaticClass(), "true", 0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto set = MakeElement<TDynamicProperties>();
        row.write(*set);
        ASSERT_EQ(set->ElementsCount(), 1);
        // Classes are compared by address, which demands the exact class and not merely a
        // descendant.
        EXPECT_EQ(&set->Get(0)->ClassType(), &row.cls);
        EXPECT_EQ(set->Get(0)->GetName(), "Druh");
        // The set must be entered as the owner of the value it created.
        EXPECT_EQ(set->Get(0)->GetOwnerEntity(0), set.get());
        // Read back under any case through every by-name slot.
        EXPECT_TRUE(set->HasPropertyByName("DRUH"));
        EXPECT_EQ(set->GetPropertyStringByName("druh"), row.text);
        EXPECT_EQ(set->GetPropertyLongIntByName("dRUH"), row.integer);
        EXPECT_EQ(set->GetPropertyBooleanByName("Druh"), row.boolean);
    }
}

TEST(TDynamicProperties, WritingAnExistingNameConvertsToTheValuesOwnType)
{
    auto set = MakeElement<TDynamicProperties>();
    set->SetPropertyLongIntByName("Count", 5);
    EXPECT_EQ(set->GetPropertyStringByName("count"), "5");

    set->SetPropertyStringByName("COUNT", "7");
    // The text "7" was converted into the existing integer; neither a second child nor a change of
    // class is allowed.
    ASSERT_EQ(set->ElementsCount(), 1);
    ASSERT_TRUE(set->Get(0)->Is<TIntegerElement>());
    EXPECT_EQ(set->GetPropertyLongIntByName("Count"), 7);
    // Text that is no integer leaves the integer as it was.
    set->SetPropertyStringByName("Count", "sedm");
    EXPECT_EQ(set->GetPropertyLongIntByName("Count"), 7);

    // A text value takes an integer as its decimal text and stays text.
    set->SetPropertyStringByName("Porost", "1a");
    set->SetPropertyLongIntByName("porost", 12);
    ASSERT_EQ(set->ElementsCount(), 2);
    EXPECT_TRUE(set->Get(1)->Is<TStringElement>());
    EXPECT_EQ(set->GetPropertyStringByName("Porost"), "12");

    set->SetPropertyBooleanByName("Mytina", false);
    // The text is matched without regard to case, and it turns the stored false into true while
    // the value stays Boolean.
    set->SetPropertyStringByName("MYTINA", "TRUE");
    EXPECT_TRUE(set->GetPropertyBooleanByName("mytina"));
    EXPECT_EQ(set->ElementsCount(), 3);
}

TEST(TDynamicProperties, NamesIgnoreCzechCase)
{
    auto set = MakeElement<TDynamicProperties>();
    set->SetPropertyStringByName("Šířka", "12,5");
    // Folding ASCII letters alone would treat this as a new name and leave two children, so the
    // accented letters have to be folded as well.
    set->SetPropertyStringByName("ŠÍŘKA", "13");
    EXPECT_EQ(set->ElementsCount(), 1);
    EXPECT_EQ(set->GetPropertyStringByName("šířka"), "13");
}

TEST(TDynamicProperties, ReadingAMissingNameAnswersEmptyAndCreatesNothing)
{
    auto set = MakeElement<TDynamicProperties>();
    set->SetPropertyStringByName("Druh", "SM");
    EXPECT_FALSE(set->HasPropertyByName("Vek"));
    EXPECT_EQ(set->GetPropertyStringByName("Vek"), "");
    EXPECT_EQ(set->GetPropertyLongIntByName("Vek"), 0);
    EXPECT_FALSE(set->GetPropertyBooleanByName("Vek"));
    // Still the single child written at the start: looking for "Vek" through four methods created
    // nothing.
    EXPECT_EQ(set->ElementsCount(), 1);
}

TEST(TDynamicProperties, AChildThatIsNoValueReadsEmptyAndIsNotShadowed)
{
    auto set = MakeElement<TDynamicProperties>();
    // A text-holding element of a class that the set does not use for its values. It occupies the
    // name without being readable as a property.
    auto* stranger = kernel::NewElement<TStringEntity>();
    stranger->SetName("Poznamka");
    stranger->SetValue("x");
    set->AddElement(stranger);

    EXPECT_TRUE(set->HasPropertyByName("Poznamka"));
    EXPECT_EQ(set->GetPropertyStringByName("Poznamka"), "");
    // The name is found, so no new value is added beside it, and as the child is no value the
    // three writes are dropped.
    set->SetPropertyStringByName("Poznamka", "y");
    set->SetPropertyLongIntByName("Poznamka", 3);
    set->SetPropertyBooleanByName("Poznamka", true);
    EXPECT_EQ(set->ElementsCount(), 1);
    EXPECT_EQ(stranger->GetValue(), "x");
}

TEST(TDynamicProperties, SelfCopyIsIndependentOfTheSource)
{
    auto source = MakeElement<TDynamicProperties>();
    source->SetPropertyStringByName("Druh", "SM");
    source->SetPropertyLongIntByName("Vek", 40);
    source->SetPropertyBooleanByName("Mytina", true);

    // The smart pointer takes the new set, which this test has to free.
    kernel::ElementPtr<TDynamicProperties> copy(source->MakeSelfCopy());
    ASSERT_EQ(copy->ElementsCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // Different objects of the same class and name; one owner each shows that the values are
        // not shared with the source.
        EXPECT_NE(copy->Get(i), source->Get(i));
        EXPECT_EQ(&copy->Get(i)->ClassType(), &source->Get(i)->ClassType());
        EXPECT_EQ(copy->Get(i)->GetName(), source->Get(i)->GetName());
        EXPECT_EQ(copy->Get(i)->GetOwnersCount(), 1);
    }
    EXPECT_EQ(copy->GetPropertyStringByName("Druh"), "SM");
    EXPECT_EQ(copy->GetPropertyLongIntByName("Vek"), 40);
    EXPECT_TRUE(copy->GetPropertyBooleanByName("Mytina"));

    // One write changes a copied value and the other adds a new one, so both kinds of change are
    // checked for leaking back.
    copy->SetPropertyStringByName("Druh", "BK");
    copy->SetPropertyLongIntByName("Zakm", 7);
    EXPECT_EQ(source->GetPropertyStringByName("Druh"), "SM");
    EXPECT_FALSE(source->HasPropertyByName("Zakm"));

    // The copy outlives its source.
    source.reset();
    EXPECT_EQ(copy->GetPropertyLongIntByName("Vek"), 40);
}

TEST(TDynamicProperties, IsCreatedByNameAndItsValuesByThePathQueries)
{
    // Registers the classes of the package, which the lookup by name depends on. The name is given
    // without the leading T.
    Space_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("DynamicProperties"));
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(created->Is<TDynamicProperties>());
    created->SetPropertyStringByName("Druh", "SM");
    EXPECT_EQ(created->ExecuteCommandLine("Druh"), "SM");
}
