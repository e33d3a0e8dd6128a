#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

/**
 * An ordered list of integers whose items are `TIntegerElement` children, owned by the list.
 *
 * `Sorted` keeps values ascending as they are added (`Duplicates` then allows equal values, which go after the
 * equal ones already there); both are plain switches, false after creation and not stored. Writing an item by
 * index never re-sorts. Indexes outside the list read 0 and are ignored when written.
 */
class TIntegerListElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TIntegerListElement)

    bool Sorted = false;
    bool Duplicates = false;

    std::int32_t GetInteger(int index) const;
    void PutInteger(int index, std::int32_t value);
    void AddInteger(std::int32_t value);
    /// Whether an item has the value (first to last).
    bool ValueExists(std::int32_t value) const;
    /// Adds every comma-separated piece (trimmed) that is an integer; other pieces are skipped.
    void SetValuesString(const std::string& text);
    /// The values in list order joined by "," without blanks; empty for an empty list.
    std::string ValuesText() const;
};

/// The integers of `text` as `TStringElement::CreateIntegerList` reads them; null when there is none. The name is
/// not used. The caller owns the list.
TIntegerListElement* CreateIntegerListElementFromString(const std::string& name, const std::string& text);
