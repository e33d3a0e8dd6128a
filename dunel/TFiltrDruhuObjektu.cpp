/*
 * Decides by one whole-number property whether an element passes the filter of its layer.
 * CreateFiltrDruhu builds the filter from the layer's property lines: the layer type becomes a
 * letter, SlotOf turns the letter into an index of m_lists, and SetFiltr stores the number list
 * there. OKDruh later reads the property, finds the list through the same index and gives the
 * verdict. The filter owns its lists until they are replaced or Destroy frees them.
 */
#include "dunel/TFiltrDruhuObjektu.h"

#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"

#include <charconv>

namespace {

constexpr kernel::PropInfo kFiltrDruhuObjektuProperties[] = {
    kernel::Property<&TFiltrDruhuObjektu::GetExclude, &TFiltrDruhuObjektu::SetExclude>("Exclude"),
    kernel::Property<&TFiltrDruhuObjektu::GetPropName, &TFiltrDruhuObjektu::SetPropName>("PropName"),
};

// Changes only a to z; accented letters and other bytes stay as they are.
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFiltrDruhuObjektu, TOwnerElement, kFiltrDruhuObjektuProperties);

void TFiltrDruhuObjektu::SetPropName(const std::string& name)
{
    m_propName = UpperAscii(name);
}

int TFiltrDruhuObjektu::SlotOf(char letter)
{
    switch (letter)
    {
    case 'B':
        return 0;
    case 'L':
        return 1;
    case 'P':
        return 2;
    case 'T':
        return 3;
    default:
        return -1;
    }
}

bool TFiltrDruhuObjektu::OKDruh(char letter, TElement* element) const
{
    if (!element)
        return m_exclude;
    const int slot = SlotOf(letter);
    const TIntegerListElement* list = slot >= 0 ? m_lists[slot] : nullptr;
    std::string text;
    try
    {
        text = kernel::BezVnejsichMezer(element->GetPropertyStringByName(m_propName));
    }
    catch (const std::exception&)
    {
        return m_exclude;
    }
    std::int32_t value = 0;
    // The whole trimmed text must be one number that fits 32 bits: "12" is accepted, while "12a",
    // "+12" and "99999999999" end in Exclude.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return m_exclude;
    // Reached only with a valid number, so an element with an unreadable property gets Exclude
    // even under a letter that has no list.
    if (!list)
        return true;
    return list->ValueExists(value) ? !m_exclude : m_exclude;
}

void TFiltrDruhuObjektu::SetFiltr(char letter, TIntegerListElement* list)
{
    if (!list)
        return;
    const int slot = SlotOf(letter);
    if (slot < 0)
    {
        // Ownership passed to the filter with the call, and SetFiltrByArray, for one, keeps no
        // pointer to free the list by.
        kernel::Free(list);
        return;
    }
    // Setting the list already held must not free it, or the slot would point to a dead object.
    if (m_lists[slot] != list)
        kernel::Free(m_lists[slot]);
    m_lists[slot] = list;
}

TIntegerListElement* TFiltrDruhuObjektu::GetFiltr(char letter) const
{
    const int slot = SlotOf(letter);
    return slot >= 0 ? m_lists[slot] : nullptr;
}

void TFiltrDruhuObjektu::SetFiltrByArray(char letter, const std::vector<std::int32_t>& values)
{
    auto* list = kernel::NewElement<TIntegerListElement>();
    for (std::int32_t value : values)
        list->AddInteger(value);
    SetFiltr(letter, list);
}

void TFiltrDruhuObjektu::Destroy()
{
    for (TIntegerListElement*& list : m_lists)
    {
        kernel::Free(list);
        list = nullptr;
    }
    TOwnerElement::Destroy();
}

std::vector<dunel::LayerProperty> dunel::ParseLayerProperties(const std::vector<std::string>& lines)
{
    std::vector<LayerProperty> entries;
    for (const std::string& line : lines)
    {
        LayerProperty entry;
        kernel::StringAsParameter(line, entry.name, entry.value);
        entries.push_back(std::move(entry));
    }
    return entries;
}

char dunel::LetterOfLayerType(const std::string& layerType)
{
    const std::string type = UpperAscii(layerType);
    if (type == "ARE")
        return 'P';
    if (type == "PNT")
        return 'B';
    if (type == "LIN")
        return 'L';
    if (type == "TXT")
        return 'T';
    return 'X';
}

TFiltrDruhuObjektu* CreateFiltrDruhu(const std::string& layerType, const std::vector<std::string>& properties)
{
    for (const dunel::LayerProperty& entry : dunel::ParseLayerProperties(properties))
    {
        if (entry.name.empty() || (entry.name[0] != '!' && entry.name[0] != '-'))
            continue;
        TIntegerListElement* list = CreateIntegerListElementFromString(entry.name, entry.value);
        // The first marked entry decides alone: when it gives no list, later entries are not
        // tried.
        if (!list)
            return nullptr;
        // For layer type LIN and the entry "-druh=5", slot 1 gets the list {5}, PropName becomes
        // DRUH and Exclude is true: a line with 5 is refused, while one with 6 or with a blank
        // value passes.
        auto* filter = kernel::NewElement<TFiltrDruhuObjektu>();
        filter->SetFiltr(dunel::LetterOfLayerType(layerType), list);
        filter->SetPropName(entry.name.substr(1));
        filter->SetExclude(entry.name[0] == '-');
        return filter;
    }
    return nullptr;
}
