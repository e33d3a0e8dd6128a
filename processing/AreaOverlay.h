#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "space/TGeometryElement.h"

#include <cstdint>
#include <string>

class TAreaElement;
class TEntity;
class TRectEntity;

/**
 * One elementary area of an overlay: its geometry is the area, `A1` and `A2` the objects of the first and the
 * second layer it lies in (in the one-layer mode two objects that overlap there; further ones are further
 * children). The sources are held as children, so the element is one of their owners; their layers keep them.
 *
 * Reading a property by name routes the prefixes "A1_" and "A2_" (case matters) to the source objects and "G1_"
 * and "G2_" to the part of their geometry at the element's reference point; a missing source reads as empty text.
 * Writing by name always writes the element's own property.
 */
class TOverlayGeometryElement : public TGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TOverlayGeometryElement)

    TElement* GetA1() const { return m_a1.Get(); }
    void SetA1(TElement* source) { Hold(m_a1, source); }
    TElement* GetA2() const { return m_a2.Get(); }
    void SetA2(TElement* source) { Hold(m_a2, source); }
    std::int32_t GetIsA1() const { return GetA1() ? 1 : 0; }
    std::int32_t GetIsA2() const { return GetA2() ? 1 : 0; }
    bool GetIsEmpty() const { return !GetA1() && !GetA2(); }
    bool GetIsFull() const { return GetA1() && GetA2(); }
    /// The size of the area (0 for any other geometry).
    double GetArea() const;

    bool HasPropertyByName(const std::string& name) override;
    std::string GetPropertyStringByName(const std::string& name) override;

private:
    /// Replaces the held source: the new one becomes a child, the old one is let go (freed only when nobody else
    /// holds it).
    void Hold(kernel::Ref<TElement>& field, TElement* source);
    /// The element a prefixed name reads from, with the inner name; false for a name without a prefix.
    bool Route(const std::string& name, TElement*& target, std::string& inner) const;

    kernel::Ref<TElement> m_a1;
    kernel::Ref<TElement> m_a2;
};

/**
 * Overlays two area layers (`A1_Areas` bounded by `A1_Lines`, `A2_Areas` by `A2_Lines`) into elementary areas
 * built from copies of both line layers cut where they cross, each an overlay element that knows the object of
 * each layer at its label point; areas in neither layer are kept only with `CreateEmpty`. With `OneLayer` the
 * first layer is overlaid with itself and only the areas where two or more objects overlap give elements. The
 * result is the collection "OVERLAY", the Output and a child of the tool, as are the working trees and areas.
 *
 * `Error`: 1 a layer is missing or empty (the box names it), 2 the lines could not be cleaned or the areas built
 * (the failing step's box says why); either leaves no Output, so no caller takes a partial overlay for a whole one.
 */
class TCreateOverlayAreas : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateOverlayAreas)

    static constexpr std::int32_t kNoLayer = 1;
    static constexpr std::int32_t kAreasNotBuilt = 2;

    void DoIt() override;

    TEntity* GetA1_Areas() const { return m_a1Areas.Get(); }
    void SetA1_Areas(TEntity* areas) { m_a1Areas = areas; }
    TEntity* GetA2_Areas() const { return m_a2Areas.Get(); }
    void SetA2_Areas(TEntity* areas) { m_a2Areas = areas; }
    TEntity* GetA1_Lines() const { return m_a1Lines.Get(); }
    void SetA1_Lines(TEntity* lines) { m_a1Lines = lines; }
    TEntity* GetA2_Lines() const { return m_a2Lines.Get(); }
    void SetA2_Lines(TEntity* lines) { m_a2Lines = lines; }
    bool GetCreateEmpty() const { return m_createEmpty; }
    void SetCreateEmpty(bool value) { m_createEmpty = value; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    bool GetOneLayer() const { return m_oneLayer; }
    void SetOneLayer(bool value) { m_oneLayer = value; }

private:
    /// True when the layers the run needs are there; otherwise the box says which is missing.
    bool InputsPresent();
    /// The elementary areas from copies of the line layers; null when none could be built (Error 2 when a step
    /// failed).
    TEntity* BuildAreas();
    void OverlayTwoLayers(TEntity& areas, TRectEntity& overlay);
    void OverlayOneLayer(TEntity& areas, TRectEntity& overlay);

    kernel::Ref<TEntity> m_a1Areas;
    kernel::Ref<TEntity> m_a2Areas;
    kernel::Ref<TEntity> m_a1Lines;
    kernel::Ref<TEntity> m_a2Lines;
    bool m_createEmpty = false;
    std::string m_comment;
    bool m_oneLayer = false;
};
