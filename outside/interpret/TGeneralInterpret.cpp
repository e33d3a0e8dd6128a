/*
 * Turns names set as properties into the walk's decisions and into drawing values. Setting
 * ProcessClassName resolves the class and keeps the pointer, which IsItsClass tests;
 * QProcessBefore and QGoInside both rest on that test, so they never both accept the same element.
 * PointOf, HeightOf and ColorOf read the element afresh at each call and use the fixed values only
 * where a property name is empty.
 */
#include "outside/interpret/TGeneralInterpret.h"

#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"

namespace {

constexpr kernel::PropInfo kGeneralInterpretProperties[] = {
    kernel::Property<&TGeneralInterpret::GetProcessClassName, &TGeneralInterpret::SetProcessClassName>(
        "ProcessClassName"),
};

constexpr kernel::PropInfo kGeneralXYInterpretProperties[] = {
    kernel::Property<&TGeneralXYInterpret::GetPropX, &TGeneralXYInterpret::SetPropX>("PropX"),
    kernel::Property<&TGeneralXYInterpret::GetPropY, &TGeneralXYInterpret::SetPropY>("PropY"),
    kernel::Property<&TGeneralXYInterpret::GetValHeight, &TGeneralXYInterpret::SetValHeight>("ValHeight"),
    kernel::Property<&TGeneralXYInterpret::GetUseColor, &TGeneralXYInterpret::SetUseColor>("UseColor"),
    kernel::Property<&TGeneralXYInterpret::GetPropHeight, &TGeneralXYInterpret::SetPropHeight>("PropHeight"),
    kernel::Property<&TGeneralXYInterpret::GetValColor, &TGeneralXYInterpret::SetValColor>("ValColor"),
    kernel::Property<&TGeneralXYInterpret::GetPropColor, &TGeneralXYInterpret::SetPropColor>("PropColor"),
    kernel::Property<&TGeneralXYInterpret::GetValX, &TGeneralXYInterpret::SetValX>("ValX"),
    kernel::Property<&TGeneralXYInterpret::GetValY, &TGeneralXYInterpret::SetValY>("ValY"),
};

/// A property of the element read as a real; 0 when it is missing or no number.
double NumberProperty(TElement* element, const std::string& name)
{
    return element ? kernel::StrToExtended(element->GetPropertyStringByName(name)) : 0.0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeneralInterpret, TRectInterpret, kGeneralInterpretProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TGeneralXYInterpret, TGeneralInterpret, kGeneralXYInterpretProperties);

// --- TGeneralInterpret ---

void TGeneralInterpret::SetProcessClassName(const std::string& name)
{
    m_processClassName = name;
    // Resolved once here: every element of a drawing asks.
    m_processClass = name.empty() ? nullptr : GetMevraClass(name);
    // The name as given wins: "Road" is looked up first, "TRoad" only when that finds nothing. A
    // name set before its class is registered stays unresolved until it is set again.
    if (!m_processClass && !name.empty())
        m_processClass = GetMevraClass("T" + name);
}

bool TGeneralInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return m_processClass && cls.InheritsFrom(*m_processClass);
}

bool TGeneralInterpret::QProcessBefore(TElement* element)
{
    return element && IsItsClass(element->ClassType());
}

bool TGeneralInterpret::QGoInside(TElement* element)
{
    // An element of the class is not entered, so one nested inside it is not reached by this walk.
    // While no class is resolved, every entity is entered.
    return element && element->Is<TEntity>() && !IsItsClass(element->ClassType());
}

// --- TGeneralXYInterpret ---

TDoubleCoord TGeneralXYInterpret::PointOf(TElement* element) const
{
    if (m_propX.empty() || m_propY.empty())
        return {m_valX, m_valY};
    return {NumberProperty(element, m_propX), NumberProperty(element, m_propY)};
}

double TGeneralXYInterpret::HeightOf(TElement* element) const
{
    // Once PropHeight is set, ValHeight no longer counts: an element lacking the property gets 0,
    // not the fixed height.
    return m_propHeight.empty() ? m_valHeight : NumberProperty(element, m_propHeight);
}

std::int32_t TGeneralXYInterpret::ColorOf(TElement* element) const
{
    if (m_propColor.empty())
        return m_valColor;
    // A null element gives 0 here, not ValColor. UseColor is not consulted, so the caller has to
    // test it.
    return element ? kernel::StrToLongInt(element->GetPropertyStringByName(m_propColor)) : 0;
}
