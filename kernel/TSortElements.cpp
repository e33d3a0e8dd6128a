#include "kernel/TSortElements.h"

#include "kernel/CzechCollation.h"
#include "kernel/NumberText.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TRecursor.h"
#include "kernel/TSortedEntity.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

constexpr kernel::PropInfo kSortElementsProperties[] = {
    kernel::Property<&TSortElements::GetPropertyName, &TSortElements::SetPropertyName>("PropertyName"),
    kernel::Property<&TSortElements::GetPropertyName1, &TSortElements::SetPropertyName1>("PropertyName1"),
    kernel::Property<&TSortElements::GetDown, &TSortElements::SetDown>("Down"),
};

template <class T> int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

/**
 * A stable bottom-up merge sort: an element of the later run goes ahead of one of the earlier run only when
 * `goesFirst(later, earlier)`, so elements that do not say so keep their order. It needs no consistent comparison
 * to stay inside its bounds, which matters because the comparison is a virtual that reads properties by name.
 */
template <class GoesFirst> void StableMergeSort(std::vector<TElement*>& items, GoesFirst goesFirst)
{
    const std::size_t count = items.size();
    std::vector<TElement*> merged(count);
    for (std::size_t width = 1; width < count; width *= 2)
    {
        for (std::size_t lo = 0; lo < count; lo += 2 * width)
        {
            const std::size_t mid = std::min(lo + width, count);
            const std::size_t hi = std::min(lo + 2 * width, count);
            std::size_t left = lo;
            std::size_t right = mid;
            std::size_t out = lo;
            while (left < mid && right < hi)
                merged[out++] = goesFirst(items[right], items[left]) ? items[right++] : items[left++];
            while (left < mid)
                merged[out++] = items[left++];
            while (right < hi)
                merged[out++] = items[right++];
        }
        items.swap(merged);
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSortElements, TTool, kSortElementsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSortElementsByString, TSortElements);
QUORDA_DEFINE_ELEMENT_CLASS(TSortElementsByInteger, TSortElements);
QUORDA_DEFINE_ELEMENT_CLASS(TSortElementsBy2Integers, TSortElements);
QUORDA_DEFINE_ELEMENT_CLASS(TSortElementsByFloat, TSortElements);

// --- TSortElements ---

int TSortElements::CompareElements(TElement*, TElement*)
{
    return 1;
}

int TSortElements::DownPropertyNumber()
{
    return 1;
}

std::string TSortElements::NumberToPropertyName(int number)
{
    if (number == DownPropertyNumber())
        return "Down";
    if (number == 0)
        return "PropertyName";
    if (number == 1)
        return "PropertyName1";
    return {};
}

void TSortElements::DoIt()
{
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input || input->NoElements())
        return;

    const int count = input->ElementsCount();
    std::vector<TElement*> before;
    before.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        before.push_back(input->Get(i));

    std::vector<TElement*> sorted;
    sorted.reserve(before.size());
    std::copy_if(before.begin(), before.end(), std::back_inserter(sorted), [](TElement* e) { return e != nullptr; });
    // Descending asks whether the earlier element sorts before the later one, instead of reversing the ascending
    // order: equal elements then keep their order in both directions, so sorts by several keys can be chained.
    if (m_down)
        StableMergeSort(sorted,
                        [this](TElement* later, TElement* earlier) { return CompareElements(earlier, later) < 0; });
    else
        StableMergeSort(sorted,
                        [this](TElement* later, TElement* earlier) { return CompareElements(later, earlier) < 0; });
    sorted.resize(before.size(), nullptr); // the null slots, last

    // The comparisons read properties, which may run code of the elements; a list that changed meanwhile is
    // left alone rather than overwritten with a stale order (which could list a child twice or drop one).
    if (input->ElementsCount() != count)
        return;
    for (int i = 0; i < count; ++i)
        if (input->Get(i) != before[static_cast<std::size_t>(i)])
            return;
    for (int i = 0; i < count; ++i)
        input->Put(i, sorted[static_cast<std::size_t>(i)]);
}

// --- The variants ---

int TSortElementsByString::CompareElements(TElement* a, TElement* b)
{
    return kernel::CompareText(a->GetPropertyStringByName(GetPropertyName()),
                               b->GetPropertyStringByName(GetPropertyName()));
}

int TSortElementsByInteger::CompareElements(TElement* a, TElement* b)
{
    return Sign(a->GetPropertyLongIntByName(GetPropertyName()), b->GetPropertyLongIntByName(GetPropertyName()));
}

int TSortElementsBy2Integers::CompareElements(TElement* a, TElement* b)
{
    const int first =
        Sign(a->GetPropertyLongIntByName(GetPropertyName()), b->GetPropertyLongIntByName(GetPropertyName()));
    if (first != 0)
        return first;
    return Sign(a->GetPropertyLongIntByName(GetPropertyName1()), b->GetPropertyLongIntByName(GetPropertyName1()));
}

int TSortElementsBy2Integers::DownPropertyNumber()
{
    return 2;
}

int TSortElementsByFloat::CompareElements(TElement* a, TElement* b)
{
    return Sign(kernel::StrToExtended(a->GetPropertyStringByName(GetPropertyName())),
                kernel::StrToExtended(b->GetPropertyStringByName(GetPropertyName())));
}

// --- Registration ---

namespace kernel {

void RegisterWalkAndSortClasses()
{
    RegisterMevraClass(TRecursorWithTools::StaticClass());
    RegisterMevraClass(TSortedEntity::StaticClass());
    RegisterMevraClass(TSortElementsByString::StaticClass());
    RegisterMevraClass(TSortElementsByInteger::StaticClass());
    RegisterMevraClass(TSortElementsBy2Integers::StaticClass());
    RegisterMevraClass(TSortElementsByFloat::StaticClass());
}

} // namespace kernel
