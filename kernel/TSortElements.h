#pragma once

#include "kernel/TTool.h"

#include <string>

/**
 * Reorders the children of its Input by CompareElements: ascending, or descending with `Down`. Only the order of
 * the slots changes (written back with Put), so the set of children and the owners they record stay as they were.
 *
 * The sort is stable in both directions: children that compare equal keep their relative order, so a list can be
 * sorted by several keys one sort after another, the last sort by the main key. Null slots go to the end. Nothing
 * happens when the Input is null, no entity or has no children, and nothing is written back when the Input's children
 * changed while the comparisons ran.
 *
 * The base compares every pair as 1 ("after"), so it keeps the order either way; the registered variants below compare
 * a published property read by name (`PropertyName`, and `PropertyName1` for the second key). A property an element
 * lacks reads as the empty text, so as 0. The numbered properties of scripts: DownPropertyNumber → "Down" (checked
 * first), 0 → "PropertyName", 1 → "PropertyName1".
 */
class TSortElements : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSortElements)

    // --- Virtual slots added by the sort, in slot order ---
    /// Negative, zero or positive as `a` belongs before, with or after `b`; the base answers 1.
    virtual int CompareElements(TElement* a, TElement* b);
    /// The option number of "Down"; the base answers 1.
    virtual int DownPropertyNumber();

    // --- Overrides ---
    /// Sorts the Input's children (see the class comment).
    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    // --- Published accessors ---
    const std::string& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const std::string& name) { m_propertyName = name; }
    const std::string& GetPropertyName1() const { return m_propertyName1; }
    void SetPropertyName1(const std::string& name) { m_propertyName1 = name; }
    bool GetDown() const { return m_down; }
    void SetDown(bool down) { m_down = down; }

private:
    std::string m_propertyName;
    std::string m_propertyName1;
    bool m_down = false;
};

/** Sorts by the texts of `PropertyName`, without regard to case, in the Czech order (kernel::CompareText). */
class TSortElementsByString : public TSortElements
{
public:
    QUORDA_ELEMENT_CLASS(TSortElementsByString)

    int CompareElements(TElement* a, TElement* b) override;
};

/** Sorts by `PropertyName` read as a 32-bit integer (GetPropertyLongIntByName; text that is no number is 0). */
class TSortElementsByInteger : public TSortElements
{
public:
    QUORDA_ELEMENT_CLASS(TSortElementsByInteger)

    int CompareElements(TElement* a, TElement* b) override;
};

/** Sorts by `PropertyName` as an integer, then by `PropertyName1` as an integer. "Down" is option 2. */
class TSortElementsBy2Integers : public TSortElements
{
public:
    QUORDA_ELEMENT_CLASS(TSortElementsBy2Integers)

    int CompareElements(TElement* a, TElement* b) override;
    /// 2: options 0 and 1 are the two property names.
    int DownPropertyNumber() override;
};

/**
 * Sorts by the texts of `PropertyName` read as reals (kernel::StrToExtended: the decimal separator, else "." and
 * "," swapped, else 0). Values that do not compare (NaN) count as equal to everything.
 */
class TSortElementsByFloat : public TSortElements
{
public:
    QUORDA_ELEMENT_CLASS(TSortElementsByFloat)

    int CompareElements(TElement* a, TElement* b) override;
};

namespace kernel {

/// The walker and sorting classes, in a fixed order (the registry's entry order, see RegisterMevraClass):
/// TRecursorWithTools, TSortedEntity and the four sorts (TRecursor and the TSortElements base are not registered).
void RegisterWalkAndSortClasses();

} // namespace kernel
