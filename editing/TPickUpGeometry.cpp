#include "editing/TPickUpGeometry.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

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
    return false;
}

void TPickUpGeometry::DoIt()
{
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
    return entity.Is<TRectEntity>() && !entity.Is<TAreaString>() && !entity.Is<TPolyLineString>() &&
           !entity.Is<TPolyLineElement>() && !entity.Is<TAreaElement>();
}

bool TPickUpPointElement::IsCandidate(const TElement& element) const
{
    return element.Is<TPointElement>();
}

// --- Polylines ---

bool TPickUpPolyLineElement::Enters(const TElement& entity) const
{
    return entity.Is<TRectEntity>() && !entity.Is<TPolyLineElement>() && !entity.Is<TAreaElement>() &&
           !entity.Is<TAreaString>() && !entity.Is<TPointString>();
}

bool TPickUpPolyLineElement::IsCandidate(const TElement& element) const
{
    return element.Is<TPolyLineElement>();
}

// --- Areas ---

bool TPickUpAreaElement::Enters(const TElement& entity) const
{
    return entity.Is<TRectEntity>() && !entity.Is<TAreaElement>() && !entity.Is<TPolyLineElement>() &&
           !entity.Is<TPolyLineString>() && !entity.Is<TPointString>();
}

bool TPickUpAreaElement::IsCandidate(const TElement& element) const
{
    return element.Is<TAreaElement>();
}

void TPickUpAreaElement::Process(TElement* element)
{
    if (!element)
        return;
    if (!element->Is<TMultiAreaElement>())
    {
        TPickUpGeometry::Process(element);
        return;
    }
    auto* multi = static_cast<TMultiAreaElement*>(element);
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
    return !entity.Is<TGeometry>();
}

bool TPickUpGeometryElement::IsCandidate(const TElement& element) const
{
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
