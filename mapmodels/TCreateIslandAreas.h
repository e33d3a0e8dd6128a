#pragma once

#include "kernel/TTool.h"
#include "mapmodels/ElementKinds.h"

#include <string>

class TPolyLineElement;

/**
 * Merges the touching areas of one class of units into islands. The border lines of the Input's units are
 * collected once each; a line stays only when exactly one of the areas built on it (a hole answering for the area
 * that holds it) belongs to a unit of `RefAreaClassName`, so the lines inside a cluster of such units go and the
 * lines between them and anything else stay. Areas are built from what is left and named 1, 2, 3 … in the order the
 * area builder returns them; the Output is that area string (the caller's). An enclave of another class keeps its
 * boundary and so comes back as an island of its own.
 *
 * Without an Input entity holding elements, or with a class name that is not registered, the Output stays empty.
 * `ClearHoles` is kept for scripts but changes nothing.
 */
class TCreateIslandAreas : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateIslandAreas)
public:
    const std::string& GetRefAreaClassName() const { return m_refAreaClassName; }
    /// Also looks the class up; an unknown name leaves no class.
    void SetRefAreaClassName(const std::string& name);
    bool GetClearHoles() const { return m_clearHoles; }
    void SetClearHoles(bool value) { m_clearHoles = value; }

    void DoIt() override;

private:
    /// How many of the areas on the line (at most two are counted) belong to a unit of the class.
    int UnitsOfClassOn(TPolyLineElement& line);
    /// Whether the element is a polyline, or an area built of pieces; answered once per run-time type.
    bool IsLine(const TElement* element);
    bool IsPiecedArea(const TElement* element);

    std::string m_refAreaClassName;
    const kernel::ElementClass* m_refAreaClass = nullptr;
    bool m_clearHoles = false;
    mapmodels::TypeMemo<bool> m_lines;
    mapmodels::TypeMemo<bool> m_piecedAreas;
};
