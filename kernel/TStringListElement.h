#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>
#include <vector>

class TStringElement;

/**
 * The name=value list the whole system uses for settings, transfer models, code lists and parameters: an ordered
 * list of `TStringElement` items, owned by the list, whose names are the keys and whose values are the texts.
 *
 * "The entry named N" is always the first item whose name equals N when both are upper-cased by ASCII rules only
 * (a finds A, č does not find Č); an unnamed item has the empty name here, never its class name. Lookups walk the
 * list, because items may be renamed through the items themselves.
 *
 * Reading a property by name answers the published property and, when that is empty, the entry of that name;
 * writing one sets the published property when the class has it and the entry otherwise, so scripts use entries
 * as properties. Indexes are 0-based; indexes outside the list read empty and are ignored when written.
 *
 * Files (`AddFile`, `IntoFile`) are text files of one item a line, read and written as kernel/TextFileLines.h
 * describes (Windows-1250 or UTF-8, CR LF written, any line end read). Only a failed write raises (EFCreateError).
 */
class TStringListElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TStringListElement)

    using TOwnerEntity::Create;
    /// Filled from a string list as `AddStringList` does.
    void Create(const std::vector<std::string>& lines);

    /// When set, `IntoFile` writes only the names.
    bool GetSimple() const { return m_simple; }
    void SetSimple(bool simple) { m_simple = simple; }

    int Count() const { return ElementsCount(); }

    std::string GetString(int index) const;
    void PutString(int index, const std::string& text);
    std::string GetNameAtIndex(int index) const;
    void PutName(int index, const std::string& name);
    /// The item's name upper-cased (ASCII letters).
    std::string GetUpperName(int index) const;
    /// The item itself; null outside the list.
    TStringElement* GetSElems(int index) const;
    /// Puts `item` in place of the item at `index`; the old item is freed unless another entity still holds it.
    void SetSElems(int index, TStringElement* item);

    TStringElement* GetStringElementByName(const std::string& name) const;
    /// The entry's value; the empty text when there is none.
    std::string GetStringByName(const std::string& name) const;
    /// The entry's value as an integer; 0 when there is none or it is no integer.
    std::int32_t GetIntegerByName(const std::string& name) const;
    bool GetBooleanByName(const std::string& name) const;
    /// The entry's value as a real (either decimal separator); 0 when there is none or it is no number.
    double GetDoubleByName(const std::string& name) const;
    /// Set the entry's value; without an entry an item with exactly that name is appended first.
    void SetStringByName(const std::string& name, const std::string& text);
    void SetIntegerByName(const std::string& name, std::int32_t value);
    void SetDoubleByName(const std::string& name, double value);

    /// Appends an unnamed item with that value (`NextValue`).
    void AddString(const std::string& text);
    /// Appends an item and answers it.
    TStringElement* AddNameString(const std::string& name, const std::string& value);
    /// Appends an item with that name, untrimmed, and an empty value (`NextName`).
    void AddName(const std::string& name);
    /// Appends an item filled by `TStringElement::SetNameIsValue` when the text has "=" (`NextNameIsValue`).
    void AddNameIsValue(const std::string& text);
    /// Every line that is not blank: with "=" through `AddNameIsValue`, else through `AddName`
    /// (`NextStringList`).
    void AddStringList(const std::vector<std::string>& lines);
    /// `AddStringList` of a text's lines; how scripts hand over a string list.
    void SetNextStringList(const std::string& text);
    /// Adds the lines of a text file; a missing or unreadable file adds nothing. The list is not cleared first.
    void AddFile(const std::string& path);
    /// Writes one line per item: name=value, or the name alone when `Simple`; replaces the file.
    void IntoFile(const std::string& path);
    /// The values in order.
    std::vector<std::string> CreateStringList() const;

    /// The names joined by ",".
    std::string GetNamesString() const;
    /// Appends an item for every comma-separated piece (trimmed), empty pieces included.
    void SetNamesString(const std::string& text);

    /// Items whose value has "=" take the part before it as name and the part after it as value.
    void ParamToNames();

    std::string GetPropertyStringByName(const std::string& name) override;
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;

private:
    bool m_simple = false;
};

/**
 * A list whose item names are property names of some element: `Element` fills the values from that element's
 * properties (a leading "-" on a name negates the value), `Catenation` joins the values by `Delimiter`.
 */
class TPropertyList : public TStringListElement
{
public:
    QUORDA_ELEMENT_CLASS(TPropertyList)

    const std::string& GetDelimiter() const { return m_delimiter; }
    void SetDelimiter(const std::string& delimiter) { m_delimiter = delimiter; }

    /// Reads every item's property from `element` into the item's value; nothing for an empty list or no element.
    void FillFromElement(TElement* element);
    std::string GetCatenation() const;

private:
    std::string m_delimiter;
};
