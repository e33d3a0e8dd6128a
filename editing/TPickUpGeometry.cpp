/*
 * Finds the first element within m_tolerance of the point (m_x, m_y) by walking an entity tree
 * with TRecursor, and leaves it as the output. The base class resets the result, tests the
 * candidates and refuses everything after the first hit. Each derived picker says through Enters
 * which containers to descend into and through IsCandidate which elements get the hit test. The
 * area picker also searches the parts of a multi area and reports the whole beside the part.
 */
#include "editing/TPickUpGeometry.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <initializer_list>

namespace {

constexpr kernel::PropInfo kPickUpGeometryProperties[] = {
    kernel::Property<&TPickUpGeometry::GetFound, &TPickUpGeometry::SetFound>("Found"),
    kernel::Property<&TPickUpGeometry::GetTolerance, &TPickUpGeometry::SetTolerance>("Tolerance"),
    kernel::Property<&TPickUpGeometry::GetMulti, &TPickUpGeometry::SetMulti>("Multi"),
    kernel::Property<&TPickUpGeometry::GetMultiElement, &TPickUpGeometry::SetMultiElement>("MultiElement"),
    kernel::Property<&TPickUpGeometry::GetY, &TPickUpGeometry::SetY>("Y"),
    kernel::Property<&TPickUpGeometry::GetX, &TPickUpGeometry::SetX>("X"),
};

constexpr kernel::PropInfo kPickUpGeometryElementProperties[] = {
    kernel::Property<&TPickUpGeometryElement::GetElementClassName, &TPickUpGeometryElement::SetElementClassName>(
        "ElementClassName"),
};

/**
 * Whether the element is a rectangle entity (bit 0), and which of `below` (classes below TRectEntity) its class is
 * or descends from (bit k for the k-th): one walk up the class chain answers every question a decision asks, where
 * each Is<> walks it again (every step calls the parent's record function across the libraries). The walk ends at
 * TRectEntity: no class above it can be one of `below`.
 */
unsigned RectEntityClasses(const TElement& element, std::initializer_list<const kernel::ElementClass*> below)
{
    const kernel::ElementClass* const rectEntity = &TRectEntity::StaticClass();
    unsigned found = 0;
    for (const kernel::ElementClass* cls = &element.ClassType(); cls; cls = cls->Parent())
    {
        if (cls == rectEntity)
            return found | 1u;
        // Bit 0 is kept for TRectEntity, so the first wanted class gets 2, the second 4, the third
        // 8. An element descending from the second class alone returns 4 | 1 = 5, and a rectangle
        // entity of none of them returns 1.
        unsigned bit = 2;
        for (const kernel::ElementClass* wanted : below)
        {
            if (cls == wanted)
                found |= bit;
            bit <<= 1;
        }
    }
    return found;
}

/// Whether the element's class is or descends from `cls`, a class below TRectEntity.
bool IsOfClassBelowRectEntity(const TElement& element, const kernel::ElementClass& cls)
{
    return (RectEntityClasses(element, {&cls}) & 2u) != 0;
}

/// A rectangle entity of none of the classes `below` (all below TRectEntity).
bool RectEntityOfNone(const TElement& entity, std::initializer_list<const kernel::ElementClass*> below)
{
    // The test is for exactly 1: a result of 0 means no rectangle entity, and 3 one that descends
    // from the first class, and both are refused.
    return RectEntityClasses(entity, below) == 1u;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPickUpGeometry, TRecursor, kPickUpGeometryProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPickUpPointElement, TPickUpGeometry);
QUORDA_DEFINE_ELEMENT_CLASS(TPickUpPolyLineElement, TPickUpGeometry);
QUORDA_DEFINE_ELEMENT_CLASS(TPickUpAreaElement, TPickUpGeometry);
QUORDA_DEFINE_ELEMENT_CLASS(TPickUpGeometryElement, TPickUpGeometry, kPickUpGeometryElementProperties);

// --- The walk ---

bool TPickUpGeometry::Enters(const TElement&) const
{
    return true;
}

bool TPickUpGeometry::IsCandidate(const TElement&) const
{
    // Together with Enters this makes the base class find nothing on its own; a picker has to
    // override it.
    return false;
}

void TPickUpGeometry::DoIt()
{
    // A flag left from an earlier run would make QGoInside and QProcessBefore refuse everything,
    // so it is cleared before the walk.
    m_found = false;
    m_multiElement.Reset();
    m_multi = false;
    SetOutput(nullptr);
    TRecursor::DoIt();
}

bool TPickUpGeometry::QGoInside(TElement* element)
{
    return !m_found && TRecursor::QGoInside(element) && Enters(*element);
}

bool TPickUpGeometry::QProcessBefore(TElement* element)
{
    return !m_found && element && IsCandidate(*element);
}

void TPickUpGeometry::Process(TElement* element)
{
    if (element && IsHit(*element))
        Take(element);
}

bool TPickUpGeometry::IsHit(TElement& element) const
{
    // The cast is valid only behind the class test; an element that is no rectangle entity is
    // never hit.
    return element.Is<TRectEntity>() && static_cast<TRectEntity&>(element).IsHitByXY(m_x, m_y, m_tolerance);
}

void TPickUpGeometry::Take(TElement* element)
{
    m_found = true;
    SetOutput(element);
}

TGeometry* TPickUpGeometry::GetMultiElement() const
{
    return m_multiElement.Get();
}

void TPickUpGeometry::SetMultiElement(TGeometry* element)
{
    m_multiElement = element;
}

// --- Points ---

bool TPickUpPointElement::Enters(const TElement& entity) const
{
    return RectEntityOfNone(entity, {&TAreaString::StaticClass(), &TPolyLineString::StaticClass(),
                                     &TPolyLineElement::StaticClass(), &TAreaElement::StaticClass()});
}

bool TPickUpPointElement::IsCandidate(const TElement& element) const
{
    return IsOfClassBelowRectEntity(element, TPointElement::StaticClass());
}

// --- Polylines ---

bool TPickUpPolyLineElement::Enters(const TElement& entity) const
{
    // Polylines are refused here and yet can be found: this answer only keeps the walk out of
    // their children, while IsCandidate decides about the element itself. TPolyLineString is not
    // in the list, so its lines are reached.
    return RectEntityOfNone(entity, {&TPolyLineElement::StaticClass(), &TAreaElement::StaticClass(),
                                     &TAreaString::StaticClass(), &TPointString::StaticClass()});
}

bool TPickUpPolyLineElement::IsCandidate(const TElement& element) const
{
    return IsOfClassBelowRectEntity(element, TPolyLineElement::StaticClass());
}

// --- Areas ---

bool TPickUpAreaElement::Enters(const TElement& entity) const
{
    return RectEntityOfNone(entity, {&TAreaElement::StaticClass(), &TPolyLineElement::StaticClass(),
                                     &TPolyLineString::StaticClass(), &TPointString::StaticClass()});
}

bool TPickUpAreaElement::IsCandidate(const TElement& element) const
{
    return IsOfClassBelowRectEntity(element, TAreaElement::StaticClass());
}

void TPickUpAreaElement::Process(TElement* element)
{
    if (!element)
        return;
    if (!IsOfClassBelowRectEntity(*element, TMultiAreaElement::StaticClass()))
    {
        TPickUpGeometry::Process(element);
        return;
    }
    auto* multi = static_cast<TMultiAreaElement*>(element);
    // The parts are tried in index order and the first one hit wins, so of two overlapping parts
    // the lower index is taken. If none is hit, m_found stays false and the walk goes on.
    for (int i = 0; i < multi->ElementsCount(); ++i)
    {
        TAreaElement* part = multi->GetAreaElement(i);
        if (part && IsHit(*part))
        {
            Take(part);
            SetMulti(true);
            SetMultiElement(multi);
            return;
        }
    }
}

// --- Map objects ---

bool TPickUpGeometryElement::Enters(const TElement& entity) const
{
    // Unlike the other pickers, this one also enters containers that are no rectangle entities;
    // only geometries are closed to it.
    return !entity.Is<TGeometry>();
}

bool TPickUpGeometryElement::IsCandidate(const TElement& element) const
{
    // A named class must match exactly, so its descendants are not picked. Without a name,
    // TGeometryElement and its descendants all qualify.
    if (m_elementClass)
        return &element.ClassType() == m_elementClass;
    return element.Is<TGeometryElement>();
}

std::string TPickUpGeometryElement::GetElementClassName() const
{
    return m_elementClass ? std::string(m_elementClass->name) : std::string();
}

void TPickUpGeometryElement::SetElementClassName(const std::string& name)
{
    m_elementClass = name.empty() ? nullptr : GetMevraClass(name);
}
