// The queries, sorting and searches of a typed set by property name.
#include "forest/model/TLesniMnozina.h"

#include "forest/codelists/ForestCodePage.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/model/CodeRecords.h"
#include "kernel/CzechCollation.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::string Trimmed(std::string_view text)
{
    return std::string(platform::Trim(text, platform::kAnySpace));
}

// The form both sides take for matching: upper-cased, then trimmed.
std::string MatchForm(std::string_view text)
{
    return Trimmed(kernel::UpperCase(text));
}

// The ordering key: trimmed, the Czech and Slovak accents removed; compared by code.
std::string OrderKey(std::string_view text)
{
    return forest::BezDiakritiky(platform::Trim(text, platform::kAnySpace));
}

// The properties whose every write reaches the sets that hold the element (TKodPopis::SetKod), which an index by
// value can therefore follow.
bool ReportsWrites(const TElement& child, const std::string& property)
{
    return child.InheritsFrom(TKodPopis::StaticClass()) && kernel::SameText(property, "Kod");
}

std::string ValueOf(TElement* child, const std::string& property)
{
    return child ? child->GetPropertyStringByName(property) : std::string();
}

bool Has(TElement* child, const std::string& property)
{
    return child && child->HasPropertyByName(property);
}

} // namespace

TElement* TLesniMnozina::PrvekSMaximem(const std::string& property)
{
    TElement* best = nullptr;
    double maximum = -1e21;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        if (!Has(child, property))
            continue;
        const double value = forest::CisloVlastnosti(child->GetPropertyStringByName(property));
        if (value > maximum)
        {
            maximum = value;
            best = child;
        }
    }
    return best;
}

double TLesniMnozina::SoucetVlastnosti(const std::string& property)
{
    double sum = 0.0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); Has(child, property))
            sum += forest::CisloVlastnosti(child->GetPropertyStringByName(property));
    return sum;
}

std::string TLesniMnozina::SpojHodnoty(const std::string& property, const std::string& separator)
{
    std::string joined;
    bool any = false;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        if (!Has(child, property))
            continue;
        const std::string value = child->GetPropertyStringByName(property);
        if (Trimmed(value).empty())
            continue;
        if (any)
            joined += separator;
        joined += value;
        any = true;
    }
    return joined;
}

void TLesniMnozina::NastavVsem(const std::string& property, const std::string& value)
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i))
            child->SetPropertyStringByName(property, value);
}

void TLesniMnozina::RozdelDoVlastnosti(const std::string& property, const std::string& text,
                                       const std::string& separator)
{
    const bool names = kernel::SameText(property, "NAME");
    auto write = [&](int index, const std::string& part) {
        if (ElementsCount() < index + 1)
        {
            TElement* element = m_tridaPrvku ? m_tridaPrvku->CreateInstance() : nullptr;
            if (!element)
                return;
            AddElement(element);
            if (ElementsCount() < index + 1)
                return; // refused by the set
        }
        if (TElement* child = Get(index))
            child->SetPropertyStringByName(property, names ? CeleJmeno(part) : part);
    };
    std::string rest = text;
    int index = 0;
    if (!separator.empty())
    {
        for (std::size_t at = rest.find(separator); at != std::string::npos; at = rest.find(separator))
        {
            write(index, rest.substr(0, at));
            rest.erase(0, at + separator.size());
            ++index;
        }
    }
    if (!rest.empty())
        write(index, rest);
}

void TLesniMnozina::RozdelDoJmen(const std::string& text, const std::string& separator)
{
    RozdelDoVlastnosti("NAME", text, separator);
}

std::string TLesniMnozina::HodnotaDle(const std::string& keyProperty, const std::string& keyValue,
                                      const std::string& resultProperty)
{
    if (ElementsCount() == 0)
        return "*0";
    const std::string key = MatchForm(keyValue);
    TElement* found = nullptr;
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && MatchForm(child->GetPropertyStringByName(keyProperty)) == key)
            found = child;
    return found ? found->GetPropertyStringByName(resultProperty) : "*";
}

TElement* TLesniMnozina::PrvekPodleHodnotyProperty(const std::string& property, const std::string& value)
{
    const std::string key = MatchForm(value);
    try
    {
        if (TElement* current = GetAktualniPrvek();
            current && MatchForm(current->GetPropertyStringByName(property)) == key)
            return current;
    }
    catch (const std::exception&)
    {
        // A current element that cannot answer is only not taken; the scan below decides.
    }
    if (ElementsCount() >= kIndexujeOd)
    {
        if (!m_valueIndex)
            m_valueIndex = std::make_unique<forest::ChildValueIndex>(&MatchForm, &ReportsWrites);
        try
        {
            if (const std::optional<TElement*> found = m_valueIndex->Find(*this, property, key))
                return *found;
        }
        catch (const std::exception&)
        {
            // An index that cannot be built leaves the answer to the scan below.
        }
    }
    // A child's getter that fails is read as "Err Value" by the property layer, which matches no key, so the scan
    // always reads every child; the last match among them is the answer.
    TElement* found = nullptr;
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && MatchForm(child->GetPropertyStringByName(property)) == key)
            found = child;
    return found;
}

std::int32_t TLesniMnozina::PocetShodnych(const std::string& property, const std::string& value)
{
    const std::string key = MatchForm(value);
    std::int32_t count = 0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && MatchForm(child->GetPropertyStringByName(property)) == key)
            ++count;
    return count;
}

bool TLesniMnozina::ExistujePrvek(const std::string& property, const std::string& value)
{
    return PrvekPodleHodnotyProperty(property, value) != nullptr;
}

std::int32_t TLesniMnozina::IndexPodleHodnoty(const std::string& property, const std::string& value)
{
    const int count = ElementsCount();
    if (count == 0)
        return -1;
    const std::string key = OrderKey(value);
    // Children 1 .. count − 1 are sorted by the key: find the first whose key is above the given one.
    int low = 1;
    int high = count;
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (OrderKey(ValueOf(Get(middle), property)) <= key)
            low = middle + 1;
        else
            high = middle;
    }
    return low - 1; // child 0 is never compared: 0 also when no child is at most the key
}

void TLesniMnozina::PridejShodneDo(const std::string& property, const std::string& value, TEntity* target)
{
    std::int32_t i = IndexPodleHodnoty(property, value);
    if (i < 0 || !target)
        return;
    const std::string wanted = Trimmed(value);
    auto matches = [&](int index) { return Trimmed(ValueOf(Get(index), property)) == wanted; };
    while (i > 0 && matches(i))
        --i;
    const int count = ElementsCount();
    do
    {
        if (matches(i))
            target->AddElement(Get(i));
        ++i;
    } while (i < count && matches(i));
}

TLesniMnozina::Rozsah TLesniMnozina::RozsahHodnoty(const std::string& property, std::int32_t value)
{
    const int count = ElementsCount();
    auto at = [&](int index) {
        TElement* child = Get(index);
        return child ? child->GetPropertyLongIntByName(property) : 0;
    };
    // The first child not below the value by a binary search, then the run of equal values walked: the run is
    // what the caller goes through anyway, and each key read by name costs more than a comparison.
    int low = 0;
    int high = count;
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (at(middle) >= value)
            high = middle;
        else
            low = middle + 1;
    }
    int end = low;
    while (end < count && at(end) == value)
        ++end;
    return {static_cast<std::int32_t>(end - low), static_cast<std::int32_t>(low)};
}

void TLesniMnozina::Setrid(const std::string& property, bool ascending)
{
    const int count = ElementsCount();
    if (count == 0)
        return;
    if (!Has(Get(0), property))
    {
        platform::Notify().ShowInformation("V prvcích množiny " + GetName() + " není properta \"" + property + "\"");
        return;
    }
    // Taken from the last child to the first and sorted stably: equal values end reversed, as the insertion the
    // set has always used left them; descending reads the same order backwards.
    std::vector<std::pair<std::string, TElement*>> keyed;
    keyed.reserve(static_cast<std::size_t>(count));
    for (int i = count - 1; i >= 0; --i)
        keyed.emplace_back(OrderKey(ValueOf(Get(i), property)), Get(i));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!ascending)
        std::reverse(keyed.begin(), keyed.end());
    // The children change places only: every one stays a child of this set with its owners as they were.
    for (int i = 0; i < count; ++i)
        if (Get(i) != keyed[static_cast<std::size_t>(i)].second)
            Put(i, keyed[static_cast<std::size_t>(i)].second);
    TElement* last = Get(count - 1);
    SetAktualniPrvek(last);
    SetAktualniPrvek(last);
}
