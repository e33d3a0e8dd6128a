// The look-up of a set's child by a property's value, which a large code set answers through an index: it must
// give the element a scan of the children gives (the current element when it matches, else the last match),
// whatever was added, removed, moved or rewritten since the last look-up.
#include "forest/model/CodeRecords.h"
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
TElement* ScannedAnswer(TLesniMnozina& set, const std::string& property, const std::string& value)
{
    if (TElement* current = set.GetAktualniPrvek();
        current && Matched(current->GetPropertyStringByName(property)) == Matched(value))
        return current;
    TElement* found = nullptr;
    for (int i = 0; i < set.ElementsCount(); ++i)
        if (Matched(set.Get(i)->GetPropertyStringByName(property)) == Matched(value))
            found = set.Get(i);
    return found;
}

/// Adds a record as the plan readers do: added first, its code written after.
TKodPopis* Add(TKodPopisMN& set, const std::string& kod)
{
    set.SetNovyPrvekVzdy(std::to_string(set.ElementsCount()));
    auto* record = dynamic_cast<TKodPopis*>(set.GetAktualniPrvek());
    record->SetKod(kod);
    return record;
}

/// A large code set whose codes repeat: "k0" .. "k<kinds − 1>", in varying case and blanks.
kernel::ElementPtr<TKodPopisMN> RepeatingSet(int count, int kinds)
{
    auto set = MakeElement<TKodPopisMN>();
    for (int i = 0; i < count; ++i)
        Add(*set, (i % 3 == 0 ? " K" : "k") + std::to_string(i % kinds) + (i % 5 == 0 ? "  " : ""));
    return set;
}

class SetLookupByKey : public ::testing::Test
{
protected:
    /// Every key, one that is missing and some in another form, asked with no current element and with each of a
    /// few children current; the answers must be the scan's.
    void ExpectScanAnswers(TLesniMnozina& set, int kinds, const std::string& when, const char* property = "Kod")
    {
        std::vector<std::string> keys = {"nic", " k0 ", "K1", "jina"};
        for (int k = 0; k < kinds; ++k)
            keys.push_back("k" + std::to_string(k));
        for (int current : {-1, 0, set.ElementsCount() / 2})
            for (const std::string& key : keys)
            {
                set.SetAktualniPrvek(current < 0 ? nullptr : set.Get(current));
                TElement* expected = ScannedAnswer(set, property, key);
                EXPECT_EQ(set.PrvekPodleHodnotyProperty(property, key), expected)
                    << when << ", key [" << key << "], current " << current;
                EXPECT_EQ(set.ExistujePrvek(property, key), expected != nullptr) << when << ", key [" << key << "]";
            }
    }

    testsupport::ScopedRecordingNotifier notifier;
};

TEST_F(SetLookupByKey, RepeatedValuesAnswerTheLastMatchUnlessTheCurrentElementMatches)
{
    auto set = RepeatingSet(200, 7);
    ASSERT_GE(set->ElementsCount(), TLesniMnozina::kIndexujeOd);
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "k3"), set->Get(199 - (199 - 3) % 7));
    set->SetAktualniPrvek(set->Get(3));
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "  K3 "), set->Get(3)) << "the current element wins";
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("kod", "k7"), nullptr);
    ExpectScanAnswers(*set, 7, "as made");
    // A property the records do not report is scanned, with the same answers.
    for (int i = 0; i < set->ElementsCount(); ++i)
        dynamic_cast<TKodPopis*>(set->Get(i))->SetPopis("k" + std::to_string(i % 4));
    ExpectScanAnswers(*set, 4, "by Popis", "Popis");
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST_F(SetLookupByKey, TheIndexFollowsInsertionsRemovalsAndMoves)
{
    auto set = RepeatingSet(60, 5);
    ExpectScanAnswers(*set, 5, "as made");

    // Appended after the index was made, the code written after the record was added.
    TElement* added = Add(*set, "k2");
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "k2"), added);
    Add(*set, "nova");
    set->SetAktualniPrvek(nullptr);
    EXPECT_NE(set->PrvekPodleHodnotyProperty("Kod", "NOVA"), nullptr) << "a code no record had before";
    ExpectScanAnswers(*set, 5, "after appending");

    // The last match removed: the one before it answers; removed from the middle and from the front.
    set->SetAktualniPrvek(nullptr);
    set->RemoveElement(added);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "k2"), ScannedAnswer(*set, "Kod", "k2"));
    EXPECT_NE(set->PrvekPodleHodnotyProperty("Kod", "k2"), added);
    set->FreeElementIndex(30);
    set->FreeElementIndex(0);
    ExpectScanAnswers(*set, 5, "after removals");

    auto* inserted = kernel::NewElement<TKodPopis>();
    inserted->SetKod("k4");
    set->InsertElement(10, inserted);
    ExpectScanAnswers(*set, 5, "after an insertion");
    set->ExchangeElementsIndex(1, set->ElementsCount() - 1);
    ExpectScanAnswers(*set, 5, "after an exchange");
    set->Setrid("Kod", true);
    ExpectScanAnswers(*set, 5, "after sorting");
    kernel::Free(added);
}

TEST_F(SetLookupByKey, ACodeRewrittenInPlaceIsFollowed)
{
    auto set = RepeatingSet(40, 4);
    set->SetAktualniPrvek(nullptr);
    auto* last = dynamic_cast<TKodPopis*>(set->PrvekPodleHodnotyProperty("Kod", "k1"));
    ASSERT_NE(last, nullptr);

    // The answer no longer holds the key: the match before it answers.
    last->SetKod("jina");
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "k1"), ScannedAnswer(*set, "Kod", "k1"));
    EXPECT_NE(set->PrvekPodleHodnotyProperty("Kod", "k1"), last);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "JINA"), last);

    // A record that was no answer takes the key: being later in the list, it answers now.
    auto* later = dynamic_cast<TKodPopis*>(set->Get(set->ElementsCount() - 1));
    ASSERT_NE(Matched(later->GetKod()), "K0");
    later->SetKod("k0");
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "k0"), later);
    // ... and one before the last match does not.
    dynamic_cast<TKodPopis*>(set->Get(2))->SetKod("k0");
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "k0"), later);

    // A record asked for before its code was written (entered with an empty code), then given one.
    TKodPopis* fresh = Add(*set, "");
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "nova"), nullptr);
    fresh->SetKod("nova");
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "nova"), fresh);

    // Written through the published property, as the readers and scripts write it.
    set->Get(5)->SetPropertyStringByName("Kod", "skriptem");
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->PrvekPodleHodnotyProperty("Kod", "SKRIPTEM"), set->Get(5));
    ExpectScanAnswers(*set, 4, "after codes were rewritten");
}

TEST_F(SetLookupByKey, ARecordHeldTwiceIsFollowedAtBothPlaces)
{
    auto set = RepeatingSet(40, 4);
    ExpectScanAnswers(*set, 4, "as made");
    auto* twice = dynamic_cast<TKodPopis*>(set->Get(3));
    set->TEntity::AddElement(twice);
    ExpectScanAnswers(*set, 4, "held twice");
    twice->SetKod("jina");
    ExpectScanAnswers(*set, 4, "held twice, rewritten");
    set->RemoveElementIndex(set->ElementsCount() - 1);
}

TEST_F(SetLookupByKey, RandomOperationsAnswerAsTheScan)
{
    std::mt19937 random(163);
    auto set = RepeatingSet(40, 6);
    for (int step = 0; step < 600; ++step)
    {
        const int count = set->ElementsCount();
        const auto any = [&] { return static_cast<int>(random() % static_cast<unsigned>(count)); };
        switch (random() % 7)
        {
        case 0:
        case 1:
            Add(*set, "k" + std::to_string(random() % 8));
            break;
        case 2:
            if (count > TLesniMnozina::kIndexujeOd)
                set->FreeElementIndex(any());
            break;
        case 3:
        case 4:
            dynamic_cast<TKodPopis*>(set->Get(any()))->SetKod(" K" + std::to_string(random() % 8));
            break;
        case 5:
            set->SetAktualniPrvek(set->Get(any()));
            break;
        default:
            set->SetAktualniPrvek(nullptr);
            break;
        }
        const std::string key = "k" + std::to_string(random() % 9);
        ASSERT_EQ(set->PrvekPodleHodnotyProperty("Kod", key), ScannedAnswer(*set, "Kod", key)) << "step " << step;
    }
    EXPECT_TRUE(notifier->GetShown().empty());
}

} // namespace
