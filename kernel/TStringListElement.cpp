/*
 * Keeps an ordered list of named texts and offers it by index, by name, as lines of a file and as
 * properties of the list itself. Index access goes through GetSElems, and name access through
 * GetStringElementByName, which walks the list with it. Typed values are written as text and
 * parsed again on reading. New items are built first and then handed to AddElement. TPropertyList
 * uses the item names as a query against another element and fills the values with the answers.
 */
#include "kernel/TStringListElement.h"

#include "kernel/NumberText.h"
#include "kernel/StringHelpers.h"
#include "kernel/TStringElement.h"
#include "kernel/TextFileLines.h"
#include "kernel/ValueText.h"

namespace {

// The write-only entries work as commands: assigning one appends items, reads a file or writes one
// at once, and there is nothing to read back.
constexpr kernel::PropInfo kStringListElementProperties[] = {
    kernel::WriteOnly<&TStringListElement::AddString>("NextValue"),
    kernel::WriteOnly<&TStringListElement::AddName>("NextName"),
    kernel::WriteOnly<&TStringListElement::AddNameIsValue>("NextNameIsValue"),
    kernel::WriteOnly<&TStringListElement::SetNextStringList>("NextStringList"),
    kernel::WriteOnly<&TStringListElement::AddFile>("LoadFromFile"),
    kernel::WriteOnly<&TStringListElement::IntoFile>("SaveToFile"),
    // The items are stored as children; storing their names too would add them twice on loading.
    kernel::Property<&TStringListElement::GetNamesString, &TStringListElement::SetNamesString>("NamesString")
        .NotStored(),
    kernel::Property<&TStringListElement::GetSimple, &TStringListElement::SetSimple>("Simple"),
};

constexpr kernel::PropInfo kPropertyListProperties[] = {
    kernel::Property<&TPropertyList::GetDelimiter, &TPropertyList::SetDelimiter>("Delimiter"),
    kernel::WriteOnly<&TPropertyList::FillFromElement>("Element"),
    kernel::ReadOnly<&TPropertyList::GetCatenation>("Catenation"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TStringListElement, TOwnerEntity, kStringListElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPropertyList, TStringListElement, kPropertyListProperties);

namespace {

bool IsBlank(const std::string& text)
{
    return kernel::BezVnejsichMezer(text).empty();
}

} // namespace

// --- TStringListElement ---

void TStringListElement::Create(const std::vector<std::string>& lines)
{
    Create();
    AddStringList(lines);
}

// Gives null for an index outside the list, for an empty slot and for a child that is not a
// TStringElement. The index accessors lean on this: getters turn null into an empty text and
// setters do nothing.
TStringElement* TStringListElement::GetSElems(int index) const
{
    if (index < 0 || index >= ElementsCount())
        return nullptr;
    TElement* item = Get(index);
    return item && item->Is<TStringElement>() ? static_cast<TStringElement*>(item) : nullptr;
}

void TStringListElement::SetSElems(int index, TStringElement* item)
{
    // Putting an item in its own place must stop here; otherwise it would be inserted a second
    // time and then freed as the old one.
    if (!item || index < 0 || index >= ElementsCount() || Get(index) == item)
        return;
    // The new item goes in first and pushes the old one to index + 1, which is why that index is
    // freed next.
    InsertElement(index, item);
    FreeElementIndex(index + 1);
}

std::string TStringListElement::GetString(int index) const
{
    const TStringElement* item = GetSElems(index);
    return item ? item->GetValue() : std::string();
}

void TStringListElement::PutString(int index, const std::string& text)
{
    if (TStringElement* item = GetSElems(index))
        item->SetValue(text);
}

std::string TStringListElement::GetNameAtIndex(int index) const
{
    const TStringElement* item = GetSElems(index);
    return item ? item->GetStoredName() : std::string();
}

void TStringListElement::PutName(int index, const std::string& name)
{
    if (TStringElement* item = GetSElems(index))
        item->SetName(name);
}

std::string TStringListElement::GetUpperName(int index) const
{
    return kernel::AsciiUpperCase(GetNameAtIndex(index));
}

// Returns the first match, so a later item with an equal name can be reached only by index. The
// stored name is compared, so an empty name finds the first unnamed item.
TStringElement* TStringListElement::GetStringElementByName(const std::string& name) const
{
    const int count = ElementsCount();
    for (int i = 0; i < count; ++i)
    {
        TStringElement* item = GetSElems(i);
        if (item && kernel::SameAsciiText(item->GetStoredName(), name))
            return item;
    }
    return nullptr;
}

std::string TStringListElement::GetStringByName(const std::string& name) const
{
    const TStringElement* item = GetStringElementByName(name);
    return item ? item->GetValue() : std::string();
}

std::int32_t TStringListElement::GetIntegerByName(const std::string& name) const
{
    const TStringElement* item = GetStringElementByName(name);
    bool ok = false;
    return item ? item->GetLongInt(ok) : 0;
}

bool TStringListElement::GetBooleanByName(const std::string& name) const
{
    const TStringElement* item = GetStringElementByName(name);
    return item && item->GetAsBoolean();
}

double TStringListElement::GetDoubleByName(const std::string& name) const
{
    const TStringElement* item = GetStringElementByName(name);
    bool ok = false;
    return item ? item->GetDouble(ok) : 0.0;
}

// The integer and real setters come through here too, so all three change the first entry of that
// name or append a new one in the same way.
void TStringListElement::SetStringByName(const std::string& name, const std::string& text)
{
    if (TStringElement* item = GetStringElementByName(name))
        item->SetValue(text);
    else
        AddNameString(name, text);
}

void TStringListElement::SetIntegerByName(const std::string& name, std::int32_t value)
{
    SetStringByName(name, std::to_string(value));
}

void TStringListElement::SetDoubleByName(const std::string& name, double value)
{
    SetStringByName(name, kernel::FloatToStr(value));
}

void TStringListElement::AddString(const std::string& text)
{
    AddElement(kernel::NewElement<TStringElement>(text));
}

// The returned item already belongs to the list: the caller may change it but must not free it.
TStringElement* TStringListElement::AddNameString(const std::string& name, const std::string& value)
{
    auto* item = kernel::NewElement<TStringElement>(name, value);
    AddElement(item);
    return item;
}

void TStringListElement::AddName(const std::string& name)
{
    AddNameString(name, std::string());
}

void TStringListElement::AddNameIsValue(const std::string& text)
{
    // Without this test a text lacking "=" would be taken by SetNameIsValue as a value and would
    // add an unnamed item.
    if (text.find('=') != std::string::npos)
        AddElement(kernel::NewElement<TStringElement>(kernel::kNameIsValue, text));
}

void TStringListElement::AddStringList(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
    {
        // A line of blanks is as empty to a reader as an empty one; it would only add an item named by blanks.
        if (IsBlank(line))
            continue;
        // The "=" decides what a lone word becomes: "K" adds an item named K with an empty value,
        // while "K=" adds an unnamed item whose value is K.
        if (line.find('=') != std::string::npos)
            AddNameIsValue(line);
        else
            AddName(line);
    }
}

void TStringListElement::SetNextStringList(const std::string& text)
{
    AddStringList(kernel::SplitTextLines(text));
}

void TStringListElement::AddFile(const std::string& path)
{
    if (std::optional<std::vector<std::string>> lines = kernel::ReadTextFileLines(path))
        AddStringList(*lines);
}

// Each child gives one line, even one that is not a string element: it is written as "=", or as an
// empty line in simple mode.
void TStringListElement::IntoFile(const std::string& path)
{
    std::vector<std::string> lines;
    const int count = ElementsCount();
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(m_simple ? GetNameAtIndex(i) : GetNameAtIndex(i) + "=" + GetString(i));
    kernel::WriteTextFileLines(path, lines);
}

std::vector<std::string> TStringListElement::CreateStringList() const
{
    std::vector<std::string> values;
    const int count = ElementsCount();
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values.push_back(GetString(i));
    return values;
}

std::string TStringListElement::GetNamesString() const
{
    std::string names;
    const int count = ElementsCount();
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            names += ',';
        names += GetNameAtIndex(i);
    }
    return names;
}

void TStringListElement::SetNamesString(const std::string& text)
{
    // The loop below adds a piece before it looks for the end, so an empty text would otherwise
    // append one unnamed item.
    if (text.empty())
        return;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        AddName(kernel::BezVnejsichMezer(std::string_view(text).substr(start, end - start)));
        if (comma == std::string::npos)
            break;
        // After a trailing comma, start equals the text's length, which substr accepts. "a,"
        // therefore adds a and then an item with an empty name.
        start = comma + 1;
    }
}

// Unlike SetNameIsValue, this sets both halves even when one is empty: the value "a=" gives the
// name a and an empty value. Items without "=" in their value keep their name and value.
void TStringListElement::ParamToNames()
{
    const int count = ElementsCount();
    for (int i = 0; i < count; ++i)
    {
        TStringElement* item = GetSElems(i);
        if (!item || item->GetValue().find('=') == std::string::npos)
            continue;
        std::string name;
        std::string value;
        kernel::StringAsParameter(item->GetValue(), name, value);
        item->SetName(name);
        item->SetValue(value);
    }
}

std::string TStringListElement::GetPropertyStringByName(const std::string& name)
{
    std::string text = TOwnerEntity::GetPropertyStringByName(name);
    // An entry shows through whenever the published property reads empty, not only when the class
    // lacks it.
    return text.empty() ? GetStringByName(name) : text;
}

void TStringListElement::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    // Here the existence of the property decides, not its content, so writing an empty text to a
    // published property leaves an entry of the same name as it was.
    if (HasPropertyByName(name))
        TOwnerEntity::SetPropertyStringByName(name, text);
    else
        SetStringByName(name, text);
}

// --- TPropertyList ---

void TPropertyList::FillFromElement(TElement* element)
{
    const int count = ElementsCount();
    if (!element || count == 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        TStringElement* item = GetSElems(i);
        if (!item)
            continue;
        // The sign is removed from a copy; the item keeps its name, so the list can be filled
        // again from another element.
        std::string property = item->GetStoredName();
        const bool negated = !property.empty() && property.front() == '-';
        if (negated)
            property.erase(0, 1);
        std::string value = element->GetPropertyStringByName(property);
        // Negation works on the text, without arithmetic: "5" becomes "-5", "-5" becomes "5" and
        // "0" becomes "-0". An empty value stays empty instead of turning into a lone "-".
        if (negated && !value.empty())
        {
            if (value.front() == '-')
                value.erase(0, 1);
            else
                value.insert(0, "-");
        }
        // The old value is replaced even by an empty answer, so nothing from an earlier element
        // remains.
        item->SetValue(value);
    }
}

// Items with empty values still get their delimiter, which keeps positions fixed: A, an empty
// value and C joined by ";" give "A;;C".
std::string TPropertyList::GetCatenation() const
{
    std::string text;
    const int count = ElementsCount();
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += m_delimiter;
        text += GetString(i);
    }
    return text;
}
