/*
 * Builds small lists of probe elements, lets a sort reorder their children in place, and compares
 * the resulting order of names. A test fills a list through Probe; RunSort creates one sort
 * object, sets its keys, direction and input, and starts it with DoIt; Order then reads the list
 * back as a line of text. Keys are property names, so a sort reaches a probe's values through the
 * property table and not through the fields. Since the input itself is rearranged, a second
 * RunSort in a test starts from the order the first one left, and expectations about ties depend
 * on that.
 */
#include "kernel/TSortElements.h"

#include "kernel/KernelPackage.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/** A sortable element: two integers and a text, published. */
class TSortProbe : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TSortProbe)

    std::int32_t GetMajor() const { return major; }
    void SetMajor(std::int32_t value) { major = value; }
    std::int32_t GetMinor() const { return minor; }
    void SetMinor(std::int32_t value) { minor = value; }
    const std::string& GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }

    // Public, so that Probe can fill them and the reference comparison can read them without going
    // through the property lookup under test.
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::string text;
};

/** A sort whose comparison adds a child to the input it sorts, as a careless property getter might. */
class TMeddlingSort : public TSortElementsByInteger
{
public:
    QUORDA_ELEMENT_CLASS(TMeddlingSort)

    int CompareElements(TElement* a, TElement* b) override
    {
        // Limits the meddling to the first comparison. The input has then already been taken up
        // for sorting, which is the moment the test needs.
        if (!meddled)
        {
            meddled = true;
            // The unchecked cast needs an input that really is an entity, which holds for the one
            // test that uses this class. The list grows from two children to three while its sort
            // is still running.
            static_cast<TEntity*>(GetInput())->AddElement(NewElement<TSortProbe>());
        }
        // The answer stays the true integer comparison, so writing the result back would visibly
        // swap the two children. A constant answer could hide that.
        return TSortElementsByInteger::CompareElements(a, b);
    }

    bool meddled = false;
};

// The texts are the keys that tests pass to RunSort. Major and Minor serve the integer sorts, Text
// the string and real-number sorts.
constexpr kernel::PropInfo kSortProbeProperties[] = {
    kernel::Property<&TSortProbe::GetMajor, &TSortProbe::SetMajor>("Major"),
    kernel::Property<&TSortProbe::GetMinor, &TSortProbe::SetMinor>("Minor"),
    kernel::Property<&TSortProbe::GetText, &TSortProbe::SetText>("Text"),
};

} // namespace

// Connects the class with its property table, so the table has to be defined above this line.
QUORDA_DEFINE_ELEMENT_CLASS(TSortProbe, TOwnerElement, kSortProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMeddlingSort, TSortElementsByInteger);

namespace {

// Returns a raw pointer that callers pass to AddElement, which makes the list an owner. The
// defaults let a test name just the key it sorts by.
TSortProbe* Probe(const std::string& name, std::int32_t major = 0, std::int32_t minor = 0, const std::string& text = {})
{
    auto* probe = NewElement<TSortProbe>();
    probe->SetName(name);
    probe->major = major;
    probe->minor = minor;
    probe->text = text;
    return probe;
}

// Gives the children's names in slot order, parted by spaces, with "-" for a null slot, as in "one
// shared three -".
std::string Order(const TEntity& entity)
{
    std::string order;
    for (int i = 0; i < entity.ElementsCount(); ++i)
    {
        const TElement* child = entity.Get(i);
        order += (order.empty() ? "" : " ") + (child ? child->GetName() : std::string("-"));
    }
    return order;
}

/// Runs a sort on `input` with the given key(s) and direction.
template <class Sort>
void RunSort(TElement* input, const std::string& key, bool down = false, const std::string& key1 = {})
{
    // A new sort for each call, so no key, direction or input carries over from an earlier run.
    auto sort = MakeElement<Sort>();
    sort->SetPropertyName(key);
    // Set for one-key sorts too, where it is normally empty. The property exists on every sort
    // type used here, so one helper serves them all.
    sort->SetPropertyName1(key1);
    sort->SetDown(down);
    // The input has to be set before DoIt, which does nothing without one.
    sort->SetInput(input);
    sort->DoIt();
}

} // namespace

TEST(TSortElementsByInteger, SortsUpAndDown)
{
    auto list = MakeElement<TOwnerEntity>();
    list->AddElement(Probe("three", 3));
    list->AddElement(Probe("one", 1));
    list->AddElement(Probe("two", 2));
    RunSort<TSortElementsByInteger>(list.get(), "Major");
    EXPECT_EQ(Order(*list), "one two three");
    // The key is written in lower case here, so this run also checks that property names match
    // without regard to case.
    RunSort<TSortElementsByInteger>(list.get(), "major", true);
    EXPECT_EQ(Order(*list), "three two one");

    // Values beyond the range of a difference must not overflow into the wrong sign.
    list->AddElement(Probe("min", INT32_MIN));
    // With a comparison by subtraction, INT32_MIN - 3 would wrap to 2147483645, a positive number,
    // and "min" would land after "three".
    list->AddElement(Probe("max", INT32_MAX));
    RunSort<TSortElementsByInteger>(list.get(), "Major");
    EXPECT_EQ(Order(*list), "min one two three max");
}

TEST(TSortElementsByFloat, ReadsTextsAsRealsAndOtherTextsAsZero)
{
    auto list = MakeElement<TOwnerEntity>();
    // Comma and point are both read as the decimal sign: "2,5" counts as 2.5 and "1.5" as 1.5.
    list->AddElement(Probe("comma", 0, 0, "2,5"));
    list->AddElement(Probe("point", 0, 0, "1.5"));
    list->AddElement(Probe("word", 0, 0, "abc"));
    list->AddElement(Probe("negative", 0, 0, "-1"));
    list->AddElement(Probe("empty", 0, 0, ""));
    list->AddElement(Probe("small", 0, 0, "0,25"));
    RunSort<TSortElementsByFloat>(list.get(), "Text");
    EXPECT_EQ(Order(*list), "negative word empty small point comma") << "texts that are no numbers count as 0";
    RunSort<TSortElementsByFloat>(list.get(), "Text", true);
    // "word" and "empty" both count as 0 and stand in that order in both results. Turning the
    // ascending list around would have swapped them.
    EXPECT_EQ(Order(*list), "comma point small word empty negative") << "equal values keep their order";
}

TEST(TSortElementsByString, ComparesInCzechOrderWithoutRegardToCase)
{
    auto list = MakeElement<TOwnerEntity>();
    for (const char* text : {"chata", "Hora", "cesta", "čas", "ZIMA", "žába", "Cesta"})
        list->AddElement(Probe(text, 0, 0, text));
    RunSort<TSortElementsByString>(list.get(), "Text");
    // "ch" is a letter of its own after "h", so "chata" follows "Hora", and "č" and "ž" come after
    // "c" and "z". "cesta" and "Cesta" compare equal and stay in the order of adding.
    EXPECT_EQ(Order(*list), "cesta Cesta čas Hora chata ZIMA žába");
}

TEST(TSortElementsBy2Integers, SortsByTheSecondKeyWithinTheFirstAndStablyBothWays)
{
    auto list = MakeElement<TOwnerEntity>();
    list->AddElement(Probe("b12", 1, 2));
    list->AddElement(Probe("a05", 0, 5));
    list->AddElement(Probe("b11", 1, 1));
    list->AddElement(Probe("c05", 0, 5));
    RunSort<TSortElementsBy2Integers>(list.get(), "Major", false, "Minor");
    // "a05" and "c05" agree in both keys (0, 5), so their order of adding decides. "b11" passes
    // "b12" by the second key.
    EXPECT_EQ(Order(*list), "a05 c05 b11 b12");
    RunSort<TSortElementsBy2Integers>(list.get(), "Major", true, "Minor");
    // Down turns both keys around: major 1 comes before 0, and within it minor 2 before 1. The
    // full tie "a05 c05" is not turned around.
    EXPECT_EQ(Order(*list), "b12 b11 a05 c05");
}

TEST(TSortElements, ChainedSortsOrderBySeveralProperties)
{
    // Sorting by the minor key and then by the major key gives the order by (major, minor), in any mix of
    // directions, because each sort keeps the order of equal keys. Checked against std::stable_sort.
    std::mt19937 random(1108);
    auto list = MakeElement<TOwnerEntity>();
    // Five major and seven minor values (-3 to 3) give 35 possible pairs for 200 probes, so full
    // ties are certain and stability is really tested.
    for (int i = 0; i < 200; ++i)
        list->AddElement(Probe("p" + std::to_string(i), static_cast<std::int32_t>(random() % 5),
                               static_cast<std::int32_t>(random() % 7) - 3));
    for (const bool majorDown : {false, true})
        for (const bool minorDown : {false, true})
        {
            SCOPED_TRACE(std::string(majorDown ? "major down" : "major up") + (minorDown ? ", minor down" : ""));
            // Has to be copied before the sorts run. Ties are settled by the order the list has at
            // this moment, which is the one left by the previous round.
            std::vector<TSortProbe*> expected;
            for (int i = 0; i < list->ElementsCount(); ++i)
                expected.push_back(static_cast<TSortProbe*>(list->Get(i)));
            // Descending keys use ">" and not a negated "<", because equal elements must compare
            // as "not before" in both directions for a valid strict order.
            std::stable_sort(expected.begin(), expected.end(), [&](const TSortProbe* a, const TSortProbe* b) {
                if (a->major != b->major)
                    return majorDown ? a->major > b->major : a->major < b->major;
                return minorDown ? a->minor > b->minor : a->minor < b->minor;
            });
            // The less important key goes first. Pairs (1,2) (0,5) (1,1) become (1,1) (1,2) (0,5)
            // here, and the major sort then gives (0,5) (1,1) (1,2). Swapping the two calls would
            // make minor the leading key.
            RunSort<TSortElementsByInteger>(list.get(), "Minor", minorDown);
            RunSort<TSortElementsByInteger>(list.get(), "Major", majorDown);
            ASSERT_EQ(list->ElementsCount(), 200);
            for (int i = 0; i < 200; ++i)
                ASSERT_EQ(list->Get(i), expected[static_cast<std::size_t>(i)]) << "slot " << i;
        }
}

TEST(TSortElements, KeepsChildrenAndOwnersAndPutsNullSlotsLast)
{
    auto other = MakeElement<TOwnerEntity>();
    auto list = MakeElement<TOwnerEntity>();
    TSortProbe* shared = Probe("shared", 2);
    list->AddElement(Probe("three", 3));
    list->AddElement(shared);
    auto placeholder = MakeElement<TElement>(); // records no owner: overwritten with null below
    list->AddElement(placeholder.get());
    // Makes the null slot by overwriting an existing one. The placeholder stays in the hands of
    // its own pointer, so nothing is lost when the list drops it.
    list->Put(2, nullptr);
    list->AddElement(Probe("one", 1));
    other->AddElement(shared);

    RunSort<TSortElementsByInteger>(list.get(), "Major");
    EXPECT_EQ(Order(*list), "one shared three -");
    RunSort<TSortElementsByInteger>(list.get(), "Major", true);
    // Null stays last when descending too, so it is not treated as a lowest or highest key.
    EXPECT_EQ(Order(*list), "three shared one -");
    // The two owners are `list` and `other`. A sort that removed and added children could change
    // this count, or free a child that has one owner.
    EXPECT_EQ(shared->GetOwnersCount(), 2);
    EXPECT_TRUE(shared->IsMyOwner(list.get()));
    // Stops before slot 3, which holds null and could not be asked for its owners.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->Get(i)->GetOwnersCount(), list->Get(i) == shared ? 2 : 1);
}

TEST(TSortElements, NothingToSortChangesNothing)
{
    auto sort = MakeElement<TSortElementsByInteger>();
    sort->SetPropertyName("Major");
    sort->DoIt(); // no input

    auto empty = MakeElement<TOwnerEntity>();
    sort->SetInput(empty.get());
    sort->DoIt();
    EXPECT_TRUE(empty->NoElements());

    auto plain = MakeElement<TSortProbe>();
    // An input without children of its own: the sort has to accept any element, not just an
    // entity.
    sort->SetInput(plain.get());
    sort->DoIt();

    // The base comparison says "after" for every pair: the order stays, in both directions.
    auto list = MakeElement<TOwnerEntity>();
    // The first character becomes the major key (99, 97, 98), so a working integer sort would give
    // "a b c". An unchanged order thus shows that the base class moves nothing.
    for (const char* name : {"c", "a", "b"})
        list->AddElement(Probe(name, name[0]));
    for (const bool down : {false, true})
    {
        RunSort<TSortElements>(list.get(), "Major", down);
        EXPECT_EQ(Order(*list), "c a b");
    }
    // An unknown property reads as 0 for every element: nothing moves.
    RunSort<TSortElementsByInteger>(list.get(), "Nothing");
    EXPECT_EQ(Order(*list), "c a b");
}

TEST(TSortElements, InputChangedDuringTheSortIsLeftAlone)
{
    auto list = MakeElement<TOwnerEntity>();
    list->AddElement(Probe("two", 2));
    list->AddElement(Probe("one", 1));
    RunSort<TMeddlingSort>(list.get(), "Major");
    // Three children prove that the comparison ran and added its probe. The slots below are safe
    // to read once this holds.
    ASSERT_EQ(list->ElementsCount(), 3);
    EXPECT_EQ(list->Get(0)->GetName(), "two") << "the stale order is not written back";
    EXPECT_EQ(list->Get(1)->GetName(), "one");
}

TEST(TSortElements, NumbersPropertiesForScripts)
{
    auto base = MakeElement<TSortElements>();
    auto byString = MakeElement<TSortElementsByString>();
    auto byInteger = MakeElement<TSortElementsByInteger>();
    auto byFloat = MakeElement<TSortElementsByFloat>();
    auto by2 = MakeElement<TSortElementsBy2Integers>();
    // The two-key sort is left out because its second key takes number 1 and moves Down to number
    // 2.
    for (TSortElements* sort : std::vector<TSortElements*>{base.get(), byString.get(), byInteger.get(), byFloat.get()})
    {
        SCOPED_TRACE(sort->ClassName());
        EXPECT_EQ(sort->NumberToPropertyName(0), "PropertyName");
        EXPECT_EQ(sort->NumberToPropertyName(1), "Down");
        EXPECT_EQ(sort->NumberToPropertyName(2), "");
        EXPECT_EQ(sort->NumberToPropertyName(-1), "");
    }
    EXPECT_EQ(by2->NumberToPropertyName(0), "PropertyName");
    EXPECT_EQ(by2->NumberToPropertyName(1), "PropertyName1");
    EXPECT_EQ(by2->NumberToPropertyName(2), "Down");

    // Values arrive as text whatever the property's type, so the boolean Down is set with "True".
    byInteger->SetPropertyNumber(0, "Major");
    byInteger->SetPropertyNumber(1, "True");
    EXPECT_EQ(byInteger->GetPropertyName(), "Major");
    EXPECT_TRUE(byInteger->GetDown());
    // The same number 1 that meant Down above means the second key here, which is why Down is
    // checked to be still false.
    by2->SetPropertyNumber(1, "Minor");
    EXPECT_EQ(by2->GetPropertyName1(), "Minor");
    EXPECT_FALSE(by2->GetDown());
}

TEST(TSortElements, TheFourVariantsAreRegisteredAndTheBaseIsNot)
{
    // Registers the kernel classes, which has to happen before they are looked up or created by
    // name.
    Kernel_Initialize();
    EXPECT_EQ(GetMevraClass("TSortElements"), nullptr);
    for (const char* name :
         {"TSortElementsByString", "TSortElementsByInteger", "TSortElementsBy2Integers", "TSortElementsByFloat"})
    {
        SCOPED_TRACE(name);
        kernel::ElementPtr<TElement> created(CreateElementByName(name));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->ClassName(), name);
        created->SetPropertyStringByName("PropertyName", "Major");
        // Every variant takes PropertyName1 by name, also the one-key sorts, whose numbered
        // properties do not list it.
        created->SetPropertyStringByName("PropertyName1", "Minor");
        created->SetPropertyStringByName("Down", "True");
        EXPECT_EQ(created->GetPropertyStringByName("PropertyName"), "Major");
        EXPECT_EQ(created->GetPropertyStringByName("PropertyName1"), "Minor");
        EXPECT_EQ(created->GetPropertyStringByName("Down"), "True");
    }
}
