// The queries, sorting and searches of typed sets by property name.
#include "forest/model/TLesniMnozina.h"

#include "ForestProbes.h"

#include "platform/Exception.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

// Each value becomes one child named by its index, so {"ABC", "x"} gives "X 0" and "X 1". The
// value is written through the current element, which works because creating a child also makes it
// current.
kernel::ElementPtr<TXmlProbeMN> SetOfDruh(const std::vector<std::string>& values)
{
    auto set = MakeElement<TXmlProbeMN>();
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        set->SetNovyPrvekVzdy(std::to_string(i));
        set->GetAktualniPrvek()->SetPropertyStringByName("Druh", values[i]);
    }
    return set;
}

// Integer twin of SetOfDruh: children are again named by index, but Vyska is written, and they
// keep the order of the list. Nothing is sorted here, so a caller that needs an ascending set must
// pass the values ascending.
kernel::ElementPtr<TXmlProbeMN> SetOfVyska(const std::vector<int>& values)
{
    auto set = MakeElement<TXmlProbeMN>();
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        set->SetNovyPrvekVzdy(std::to_string(i));
        set->GetAktualniPrvek()->SetPropertyLongIntByName("Vyska", values[i]);
    }
    return set;
}

// Reads the property in child order, so comparing the result with a list checks both the values
// and their places.
std::vector<std::string> Values(TEntity& set, const std::string& property)
{
    std::vector<std::string> values;
    for (int i = 0; i < set.ElementsCount(); ++i)
        values.push_back(set.Get(i)->GetPropertyStringByName(property));
    return values;
}

// Full names with the prefix. As the helpers above name children by their first index, the names
// still tell after a sort where each child came from.
std::vector<std::string> Names(TEntity& set)
{
    std::vector<std::string> names;
    for (int i = 0; i < set.ElementsCount(); ++i)
        names.push_back(set.Get(i)->GetName());
    return names;
}

} // namespace

TEST(TLesniMnozina, MatchingQueriesCompareUpperCasedAndTrimmed)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto empty = MakeElement<TXmlProbeMN>();
    // An empty set answers "*0", while a filled set without a match answers "*" further down, so a
    // caller can tell the two cases apart.
    EXPECT_EQ(empty->HodnotaDle("Druh", "a", "NAME"), "*0");
    EXPECT_EQ(empty->PrvekPodleHodnotyProperty("Druh", "a"), nullptr);

    // Children 0 and 2 differ in case and in a trailing blank, yet both count as "abc" once
    // trimmed and upper-cased.
    auto set = SetOfDruh({"ABC", "x", "abc ", "Žluť"});
    EXPECT_EQ(set->HodnotaDle("Druh", "nic", "NAME"), "*");
    EXPECT_EQ(set->HodnotaDle("Druh", "abc", "NAME"), "X 2") << "the last match answers";
    EXPECT_EQ(set->HodnotaDle("Druh", "žluť", "NAME"), "X 3") << "Czech letters upper-case too";
    EXPECT_EQ(set->PocetShodnych("Druh", "  abc  "), 2);

    // The current element wins when it matches; otherwise the last matching child.
    set->SetAktualniPrvek(set->Get(0));
    // Children 0 and 2 both match. The plain rule would give child 2, so getting child 0 shows
    // that the current element goes first.
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Druh", "  abc  "), set->Get(0));
    set->SetAktualniPrvek(set->Get(1));
    // The current child "x" does not match, so the search falls back to the last match, child 2.
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Druh", "  abc  "), set->Get(2));
    EXPECT_TRUE(set->ExistujePrvek("Druh", "X"));
    EXPECT_FALSE(set->ExistujePrvek("Druh", "y"));
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(TLesniMnozina, NumericAndJoiningQueries)
{
    auto set = SetOfVyska({3, 12, 12, -4});
    // 12 stands at places 1 and 2 and the earlier one wins, the opposite of HodnotaDle, where the
    // last match answers.
    EXPECT_EQ(set->PrvekSMaximem("Vyska"), set->Get(1)) << "the first of equal maxima";
    // 3 + 12 + 12 - 4 = 23; the negative value is subtracted as it stands.
    EXPECT_DOUBLE_EQ(set->SoucetVlastnosti("Vyska"), 23.0);
    EXPECT_EQ(set->PrvekSMaximem("Neni"), nullptr) << "children without the property are passed over";
    EXPECT_DOUBLE_EQ(set->SoucetVlastnosti("Neni"), 0.0);
    auto empty = MakeElement<TXmlProbeMN>();
    EXPECT_EQ(empty->PrvekSMaximem("Vyska"), nullptr);

    auto texts = SetOfDruh({"a", " ", "b", ""});
    // Blank and empty values are left out together with their separator, so four children give
    // "a,b" and not "a, ,b,".
    EXPECT_EQ(texts->SpojHodnoty("Druh", ","), "a,b");
    EXPECT_EQ(empty->SpojHodnoty("Druh", ","), "");
    EXPECT_THROW(texts->SoucetVlastnosti("Druh"), platform::Exception) << "a text that is no number";
    EXPECT_THROW(texts->PrvekSMaximem("Druh"), platform::Exception);

    texts->NastavVsem("Druh", "z");
    EXPECT_EQ(Values(*texts, "Druh"), (std::vector<std::string>{"z", "z", "z", "z"}));
}

TEST(TLesniMnozina, SplittingIntoPropertiesAndNames)
{
    // "before" holds the values the children start with, "after" those of all children once the
    // text has been split, including children the text did not reach.
    struct Case
    {
        const char* name;
        std::vector<std::string> before;
        const char* text;
        std::vector<std::string> after;
    };
    // Part n goes to child n and missing children are created. An empty part in the middle still
    // takes its child, but a separator at the very end opens no further part: "a;b;" fills two
    // children, not three.
    const Case cases[] = {
        {"creates_as_needed", {}, "a;b;c", {"a", "b", "c"}},
        {"empty_part_between", {}, "a;;c", {"a", "", "c"}},
        {"no_empty_last_part", {}, "a;b;", {"a", "b"}},
        {"children_beyond_keep", {"1", "2", "3"}, "a", {"a", "2", "3"}},
        {"no_separator", {"1"}, "whole", {"whole"}},
    };
    for (const Case& c : cases)
    {
        auto set = SetOfDruh(c.before);
        set->RozdelDoVlastnosti("Druh", c.text, ";");
        EXPECT_EQ(Values(*set, "Druh"), c.after) << c.name;
    }
    auto odd = MakeElement<TOddProbeMN>();
    // The parts become short names and the set puts its prefix before them, so "2" is stored as
    // "ODD 2" and can be selected as "2" again.
    odd->RozdelDoJmen("1;2;3", ";");
    EXPECT_EQ(Names(*odd), (std::vector<std::string>{"ODD 1", "ODD 2", "ODD 3"}));
    odd->SetJmenoAktualnihoPrvku("2");
    EXPECT_EQ(odd->GetAktualniPrvek(), odd->Get(1)) << "the renamed children are found by name";
}

TEST(TLesniMnozina, RangeOfAnIntegerValue)
{
    struct Case
    {
        int value;
        int first;
        int count;
    };
    // The values are given in ascending order. For 5 the range starts at 1 and holds 2 children;
    // for a missing value the count is 0 and the start is where it would belong: 4 gives place 1,
    // 9 gives place 4, just past the end.
    auto set = SetOfVyska({3, 5, 5, 7});
    for (const Case c : {Case{5, 1, 2}, Case{4, 1, 0}, Case{9, 4, 0}, Case{1, 0, 0}, Case{3, 0, 1}, Case{7, 3, 1}})
    {
        const TLesniMnozina::Rozsah range = set->RozsahHodnoty("Vyska", c.value);
        EXPECT_EQ(range.prvni, c.first) << c.value;
        EXPECT_EQ(range.pocet, c.count) << c.value;
    }
    auto empty = MakeElement<TXmlProbeMN>();
    // An empty set gives the start 0 and the count 0, so a loop over the range simply does not
    // run.
    EXPECT_EQ(empty->RozsahHodnoty("Vyska", 1).pocet, 0);
    EXPECT_EQ(empty->RozsahHodnoty("Vyska", 1).prvni, 0);
}

// The binary search against the plain definition: the last child from 1 on whose key is at most the value's, else 0.
TEST(TLesniMnozina, IndexPodleHodnotyMatchesBruteForceOnRandomSortedSets)
{
    // The fixed seed makes every run build the same sets, so a failing round can be repeated.
    std::mt19937 random(59);
    // Accented letters, lower case and a leading blank are mixed in because the ordering key
    // treats them differently from plain byte order.
    const std::vector<std::string> alphabet = {"A", "B", "Č", "c", "D", " E", "Ř", "r", "S", "Z"};
    for (int round = 0; round < 200; ++round)
    {
        // Between 0 and 11 values, so empty sets, where -1 is expected, come up as well.
        std::vector<std::string> values(random() % 12);
        for (std::string& value : values)
            value = alphabet[random() % alphabet.size()] + alphabet[random() % alphabet.size()];
        auto set = SetOfDruh(values);
        // The binary search relies on ascending order by the same key it compares with, so the set
        // is sorted by its own method first.
        set->Setrid("Druh", true);
        const std::vector<std::string> sorted = Values(*set, "Druh");
        for (const std::string& first : alphabet)
        {
            const std::string key = first + "R";
            // The loop starts at child 1, so 0 stands both for "nothing from 1 on fits" and for a
            // set with a single child.
            int expected = sorted.empty() ? -1 : 0;
            for (int i = 1; i < static_cast<int>(sorted.size()); ++i)
            {
                // The ordering key spelled out: accents of Č and Ř dropped, blanks trimmed.
                auto plain = [](std::string text) {
                    // Each search starts again from the front. It ends because the replacement
                    // letter never contains the accented one.
                    for (const auto& [from, to] : {std::pair<std::string, std::string>{"Č", "C"}, {"Ř", "R"}})
                        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from))
                            text.replace(at, from.size(), to);
                    // Only leading blanks are cut. One inside a value such as "A E" stays and
                    // takes part in the comparison.
                    text.erase(0, text.find_first_not_of(' '));
                    return text;
                };
                if (plain(sorted[static_cast<std::size_t>(i)]) <= plain(key))
                    expected = i;
            }
            EXPECT_EQ(set->IndexPodleHodnoty("Druh", key), expected) << "round " << round << " key " << key;
        }
    }
}

TEST(TLesniMnozina, IndexPodleHodnotyNeverComparesChildZero)
{
    // Child 0 is never looked at, so the answer 0 does not say whether its value is at most the
    // key: "A" and "B" both give 0 although only "B" fits. Whoever needs to know must compare
    // child 0 separately.
    auto set = SetOfDruh({"B", "C", "D"});
    EXPECT_EQ(set->IndexPodleHodnoty("Druh", "A"), 0) << "smaller than every value";
    EXPECT_EQ(set->IndexPodleHodnoty("Druh", "B"), 0) << "equal to child 0";
    EXPECT_EQ(set->IndexPodleHodnoty("Druh", "C"), 1);
    EXPECT_EQ(set->IndexPodleHodnoty("Druh", "Z"), 2);
    EXPECT_EQ(MakeElement<TXmlProbeMN>()->IndexPodleHodnoty("Druh", "A"), -1);
}

TEST(TLesniMnozina, PridejShodneDoCollectsTheRunOfEqualValues)
{
    auto set = SetOfDruh({"a", "b", "b ", "b", "c"});
    auto target = MakeElement<TOwnerEntity>();
    // Blanks are trimmed on both sides, so " b" matches children 1 to 3, including "b ". They are
    // added to the target and stay in the set, as the same pointers are found in both.
    set->PridejShodneDo("Druh", " b", target.get());
    ASSERT_EQ(target->ElementsCount(), 3);
    EXPECT_EQ(target->Get(0), set->Get(1));
    EXPECT_EQ(target->Get(2), set->Get(3));
    auto none = MakeElement<TOwnerEntity>();
    set->PridejShodneDo("Druh", "B", none.get()); // case counts here
    EXPECT_EQ(none->ElementsCount(), 0);
}

TEST(TLesniMnozina, SetridSortsByTheOrderingKeyInBothDirections)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> values;
        bool ascending;
        std::vector<std::string> sorted;
    };
    // The key only decides the order; the stored texts come out unchanged, with "Á" and " B"
    // spelled as before.
    const Case cases[] = {
        {"ascending", {"B", "A", "C"}, true, {"A", "B", "C"}},
        {"descending", {"B", "A", "C"}, false, {"C", "B", "A"}},
        {"accent_sorts_as_its_letter", {"Á", "C", "B"}, true, {"Á", "B", "C"}},
        {"leading_blank_ignored", {"C", " B", "A"}, true, {"A", " B", "C"}},
    };
    for (const Case& c : cases)
    {
        auto set = SetOfDruh(c.values);
        set->Setrid("Druh", c.ascending);
        EXPECT_EQ(Values(*set, "Druh"), c.sorted) << c.name;
        // The current element does not stay with its child. In the descending row "C" was created
        // last and was current, yet after the sort "A" in the last place is.
        EXPECT_EQ(set->GetAktualniPrvek(), set->Get(set->ElementsCount() - 1)) << c.name << ": the last added";
    }

    // Equal values: reversed when ascending, kept when descending (names tell the former order).
    auto up = SetOfDruh({"x", "a", "x", "x"});
    // The one "a", child 1, comes first, then the three equal "x" children in reverse of their
    // former order: 3, 2, 0.
    up->Setrid("Druh", true);
    EXPECT_EQ(Names(*up), (std::vector<std::string>{"X 1", "X 3", "X 2", "X 0"}));
    auto down = SetOfDruh({"x", "a", "x", "x"});
    // Here the equal children keep their order 0, 2, 3, and "a" goes to the end.
    down->Setrid("Druh", false);
    EXPECT_EQ(Names(*down), (std::vector<std::string>{"X 0", "X 2", "X 3", "X 1"}));
    down->SetJmenoAktualnihoPrvku("3");
    EXPECT_EQ(down->GetAktualniPrvek(), down->Get(2)) << "name look-ups follow the new places";
}

TEST(TLesniMnozina, SetridWithoutThePropertyChangesNothing)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto set = SetOfDruh({"b", "a"});
    // The message quotes the set's name, so the set needs one for the expected text.
    set->SetName("Mnozina");
    set->Setrid("Neni", true);
    EXPECT_EQ(Values(*set, "Druh"), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"V prvcích množiny Mnozina není properta \"Neni\""}));
}

// The name index must see every way a child can change: renames, removals, new children by the kernel's paths.
TEST(TLesniMnozina, NameLookUpsFollowRenamesAndRemovals)
{
    auto set = MakeElement<TOddProbeMN>();
    for (const char* name : {"1", "2", "3"})
        set->SetNovyPrvek(name);
    TElement* second = set->Get(1);
    second->SetName("ODD 20");
    // Look-ups ignore case, as the last line of this test shows, so finding nothing for "odd 2"
    // means the old name is really gone and not just spelled differently.
    EXPECT_EQ(set->FindElementName("odd 2"), nullptr);
    EXPECT_EQ(set->FindElementName("ODD 20"), second);

    set->Get(2)->SetName("ODD 20"); // two children share the name: the first answers
    EXPECT_EQ(set->FindElementName("ODD 20"), second);
    // Removing takes the element out without freeing it, so the test still owns it and frees it
    // below. The other "ODD 20" has moved up to place 1 and now answers.
    set->RemoveElement(second);
    EXPECT_EQ(set->FindElementName("ODD 20"), set->Get(1));
    kernel::Free(second);

    // A child the set is not told of (no forest element) is still found, in its place among the others.
    auto* plain = kernel::NewElement<TOwnerEntity>();
    plain->SetName("ODD 1");
    // The qualified call goes past the set's own handling. At place 0 the new child stands before
    // the older "ODD 1" and, as the first of two equal names, answers until it is renamed.
    set->TEntity::InsertElement(0, plain);
    EXPECT_EQ(set->FindElementName("ODD 1"), plain);
    plain->SetName("ODD 9");
    EXPECT_EQ(set->FindElementName("ODD 1"), set->Get(1));
    EXPECT_EQ(set->FindElementName("odd 9"), plain);
}
