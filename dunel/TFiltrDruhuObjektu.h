#pragma once

#include "kernel/TIntegerListElement.h"
#include "kernel/TOwnerElement.h"

#include <cstdint>
#include <string>
#include <vector>

/**
 * The kind filter of a layer: one list of values per object type letter ('B' point, 'L' line, 'P' area, 'T' text),
 * each optional and owned by the filter, and the property whose value is tested (PropName, upper-cased; DRUH in
 * practice). Exclude turns the lists into the values to leave out.
 *
 * The verdict for an element: when its property is empty or not a whole number, Exclude; when the letter has no
 * list, true; else whether the value is listed, reversed by Exclude.
 */
class TFiltrDruhuObjektu : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TFiltrDruhuObjektu)

    bool GetExclude() const { return m_exclude; }
    void SetExclude(bool exclude) { m_exclude = exclude; }
    const std::string& GetPropName() const { return m_propName; }
    void SetPropName(const std::string& name);

    bool OKDruh(char letter, TElement* element) const;
    /// Replaces the list of 'B', 'L', 'P' or 'T' and owns it; other letters and null are ignored (a list not
    /// taken is freed).
    void SetFiltr(char letter, TIntegerListElement* list);
    /// The list of the letter; null when none.
    TIntegerListElement* GetFiltr(char letter) const;
    void SetFiltrByArray(char letter, const std::vector<std::int32_t>& values);
    /// Nothing: filters are built whole by CreateFiltrDruhu.
    void AddFilter() {}

    void Destroy() override;

private:
    static int SlotOf(char letter);

    TIntegerListElement* m_lists[4] = {};
    bool m_exclude = false;
    std::string m_propName;
};

namespace dunel {

/// One entry of a layer's property list: "name=value".
struct LayerProperty
{
    std::string name;
    std::string value;
};

/// The entries of name=value lines; a line without "=" is a name with an empty value.
std::vector<LayerProperty> ParseLayerProperties(const std::vector<std::string>& lines);

/// The type letter of a layer type: 'P' for ARE, 'B' for PNT, 'L' for LIN, 'T' for TXT, 'X' for any other.
char LetterOfLayerType(const std::string& layerType);

} // namespace dunel

/**
 * The kind filter of a layer's property list: the first entry whose name begins with "!" (keep) or "-" (drop)
 * gives the property (the rest of the name) and the whole numbers of its value, filed under the layer type's
 * letter. Null when there is no such entry or its value holds no number. The caller owns the result.
 */
TFiltrDruhuObjektu* CreateFiltrDruhu(const std::string& layerType, const std::vector<std::string>& properties);
