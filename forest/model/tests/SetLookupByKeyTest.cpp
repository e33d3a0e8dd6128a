// The look-up of a set's child by a property's value, which a large set answers through an index: it must give
// the element a scan of the children gives (the current element when it matches, else the last match), whatever
// was added, removed, moved or rewritten since the last look-up.
#include "forest/model/TLesniMnozina.h"

#include "ForestProbes.h"

#include "kernel/CzechCollation.h"
#include "platform/Text.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

std::string Matched(const std::string& text)
{
    return std::string(platform::Trim(kernel::UpperCase(text), platform::kAnySpace));
}

/// What the look-up answered before it kept an index: every child read, the last match kept.
TElement* ScannedAnswer(TLesniMnozina& set, const std::string& value)
{
    if (TElement* current = set.GetAktualniPrvek();
        current && Matched(current->GetPropertyStringByName("Druh")) == Matched(value))
        return current;
    TElement* found = nullptr;
    for (int i = 0; i < set.ElementsCount(); ++i)
        if (Matched(set.Get(i)->GetPropertyStringByName("Druh")) == Matched(value))
            found = set.Get(i);
    return found;
}

/// Adds a child as the readers do: added first, its value written after.
TElement* Add(TXmlProbeMN& set, const std::string& druh)
{
    set.SetNovyPrvekVzdy(std::to_string(set.ElementsCount()));
    TElement* child = set.GetAktualniPrvek();
    child->SetPropertyStringByName("Druh", druh);
    return child;
}

/// A large set whose values repeat: "k0" .. "k<kinds − 1>", in varying case and blanks.
kernel::ElementPtr<TXmlProbeMN> RepeatingSet(int count, int kinds)
{
    auto set = MakeElement<TXmlProbeMN>();
    for (int i = 0; i < count; ++i)
        Add(*set, (i % 3 == 0 ? " K" : "k") + std::to_string(i % kinds) + (i % 5 == 0 ? "  " : ""));
    return set;
}

class SetLookupByKey : public ::testing::Test
{
protected:
    /// Every key, one that is missing and one in another form, asked with no current element and with each of a
    /// few children current; the answers must be the scan's.
    void ExpectScanAnswers(TXmlProbeMN& set, int kinds, const std::string& when)
    {
        std::vector<std::string> keys = {"nic", " k0 ", "K1"};
        for (int k = 0; k < kinds; ++k)
            keys.push_back("k" + std::to_string(k));
        for (int current : {-1, 0, set.ElementsCount() / 2})
        {
            set.SetAktualniPrvek(current < 0 ? nullptr : set.Get(current));
            for (const std::string& key : keys)
            {
                EXPECT_EQ(set.PrvekPodleHodnotyProperty("Druh", key), ScannedAnswer(set, key))
                    << when << ", key [" << key << "], current " << current;
                EXPECT_EQ(set.ExistujePrvek("Druh", key), ScannedAnswer(set, key) != nullptr) << when;
            }
        }
    }

    testsupport::ScopedRecordingNotifier notifier;
};

TEST_F(SetLookupByKey, RepeatedValuesAnswerTheLastMatchUnlessTheCurrentElementMatches)
{
    auto set = RepeatingSet(200, 7);
    ASSERT_GE(set->ElementsCount(), TLesniMnozina::kIndexujeOd);
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Druh", "k3"), set->Get(199 - (199 - 3) % 7));
    set->SetAktualniPrvek(set->Get(3));
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Druh", "  K3 "), set->Get(3)) << "the current element wins";
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Druh", "k7"), nullptr);
    ExpectScanAnswers(*set, 7, "as made");
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST_F(SetLookupByKey, TheIndexFollowsInsertionsAndRemovals)
{
    auto set = RepeatingSet(60, 5);
    ExpectScanAnswers(*set, 5, "as made");

    // Appended after the index was made, the value written after the child was added.
    TElement* added = Add(*set, "k2");
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Druh", "k2"), added);
    Add(*set, "nova");
    set->SetAktualniPrvek(nullptr);
    EXPECT_NE(set->PrvekPodleHodnotyProperty("Druh", "NOVA"), nullptr) << "a value no child had before";
    ExpectScanAnswers(*set, 5, "after appending");

    // The last match removed: the one before it answers; removed from the middle and from the front.
    set->SetAktualniPrvek(nullptr);
    set->RemoveElement(added);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Druh", "k2"), ScannedAnswer(*set, "k2"));
    EXPECT_NE(set->PrvekPodleHodnotyProperty("Druh", "k2"), added);
    set->FreeElementIndex(30);
    set->FreeElementIndex(0);
    ExpectScanAnswers(*set, 5, "after removals");

    // Inserted in the middle, children exchanged, the set sorted: the places of the matches move.
    auto* inserted = kernel::NewElement<TXmlProbe>();
    inserted->SetDruh("k4");
    set->InsertElement(10, inserted);
    ExpectScanAnswers(*set, 5, "after an insertion");
    set->ExchangeElementsIndex(1, set->ElementsCount() - 1);
    ExpectScanAnswers(*set, 5, "after an exchange");
    set->Setrid("Druh", true);
    ExpectScanAnswers(*set, 5, "after sorting");
    kernel::Free(added);
}

TEST_F(SetLookupByKey, AValueRewrittenInPlaceIsNotAnsweredFromTheIndex)
{
    auto set = RepeatingSet(40, 4);
    set->SetAktualniPrvek(nullptr);
    TElement* last = set->PrvekPodleHodnotyProperty("Druh", "k1");
    ASSERT_NE(last, nullptr);
    // The answer no longer holds the key: the match before it answers.
    last->SetPropertyStringByName("Druh", "jina");
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Druh", "k1"), ScannedAnswer(*set, "k1"));
    EXPECT_NE(set->PrvekPodleHodnotyProperty("Druh", "k1"), last);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Druh", "JINA"), last);
    ExpectScanAnswers(*set, 4, "after a value was rewritten");
}

TEST_F(SetLookupByKey, RandomOperationsAnswerAsTheScan)
{
    std::mt19937 random(163);
    auto set = RepeatingSet(40, 6);
    std::vector<TElement*> removed;
    for (int step = 0; step < 300; ++step)
    {
        const int count = set->ElementsCount();
        switch (random() % 5)
        {
        case 0:
        case 1:
            Add(*set, "k" + std::to_string(random() % 8));
            break;
        case 2:
            if (count > TLesniMnozina::kIndexujeOd)
                set->FreeElementIndex(static_cast<int>(random() % static_cast<unsigned>(count)));
            break;
        case 3:
            set->SetAktualniPrvek(set->Get(static_cast<int>(random() % static_cast<unsigned>(count))));
            break;
        default:
            set->SetAktualniPrvek(nullptr);
            break;
        }
        const std::string key = "k" + std::to_string(random() % 9);
        ASSERT_EQ(set->PrvekPodleHodnotyProperty("Druh", key), ScannedAnswer(*set, key)) << "step " << step;
    }
    EXPECT_TRUE(notifier->GetShown().empty());
}

} // namespace
