/*
 * Keeps integers as child elements and converts them from and to comma-separated text. Text is
 * split and each number goes through AddInteger, which decides the place from the two switches, so
 * these have to be set before text is loaded. Access by index goes through ItemAt, which answers
 * null for a bad index or a child of another type.
 */
#include "kernel/TIntegerListElement.h"

#include "kernel/StringHelpers.h"
#include "kernel/TStringElement.h"
#include "kernel/TTypeElement.h"
#include "kernel/ValueText.h"

namespace {

constexpr kernel::PropInfo kIntegerListElementProperties[] = {
    kernel::WriteOnly<&TIntegerListElement::SetValuesString>("ValuesString"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TIntegerListElement, TOwnerEntity, kIntegerListElementProperties);

namespace {

TTypeElement* ItemAt(const TIntegerListElement& list, int index)
{
    if (index < 0 || index >= list.ElementsCount())
        return nullptr;
    TElement* item = list.Get(index);
    return item && item->Is<TTypeElement>() ? static_cast<TTypeElement*>(item) : nullptr;
}

} // namespace

std::int32_t TIntegerListElement::GetInteger(int index) const
{
    const TTypeElement* item = ItemAt(*this, index);
    return item ? item->GetAsInteger() : 0;
}

void TIntegerListElement::PutInteger(int index, std::int32_t value)
{
    if (TTypeElement* item = ItemAt(*this, index))
        item->SetAsInteger(value);
}

void TIntegerListElement::AddInteger(std::int32_t value)
{
    if (!Sorted)
    {
        AddElement(kernel::NewElement<TIntegerElement>(value));
        return;
    }
    if (!Duplicates && ValueExists(value))
        return;
    const int count = ElementsCount();
    int at = 0;
    // The <= steps past equal values: adding 3 to 1,3,3,5 stops at index 3, before the 5. The scan
    // expects an ascending list; if Sorted is switched on over 5,1, adding 3 stops at once and
    // gives 3,5,1.
    while (at < count && GetInteger(at) <= value)
        ++at;
    if (at == count)
        AddElement(kernel::NewElement<TIntegerElement>(value));
    else
        InsertElement(at, kernel::NewElement<TIntegerElement>(value));
}

bool TIntegerListElement::ValueExists(std::int32_t value) const
{
    const int count = ElementsCount();
    for (int i = 0; i < count; ++i)
        if (ItemAt(*this, i) && GetInteger(i) == value)
            return true;
    return false;
}

std::string TIntegerListElement::ValuesText() const
{
    std::string text;
    const int count = ElementsCount();
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ',';
        text += std::to_string(GetInteger(i));
    }
    return text;
}

void TIntegerListElement::SetValuesString(const std::string& text)
{
    std::string rest = text;
    // Numbers are added to what the list already holds, nothing is cleared first. Each pass cuts
    // one piece off rest, so "4,x,7" adds 4 and 7.
    while (!rest.empty())
    {
        std::string piece;
        kernel::StringAsTwoParams(rest, ',', piece, rest);
        std::int32_t value = 0;
        if (kernel::TryStrToLongInt(piece, value))
            AddInteger(value);
    }
}

TIntegerListElement* CreateIntegerListElementFromString(const std::string&, const std::string& text)
{
    // The holder is freed on return; only the list made from it goes to the caller.
    kernel::ElementPtr<TStringElement> holder = kernel::MakeElement<TStringElement>(text);
    return holder->CreateIntegerList();
}
