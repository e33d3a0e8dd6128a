/*
 * Walks an element tree and counts, unmarks or processes the lines, areas or container objects
 * found there. QGoInside decides whether a walk descends into an element, QProcessBefore whether
 * Process gets it. The gauge variants first run a separate marking walk over the same input, which
 * clears the marks and yields the total for the progress range, and then start the real walk.
 * Plain walks add to the count they hold, while the gauge variants zero it first.
 */
#include "linenet/TProchazecObjektu.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "platform/BusyCursor.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <typeinfo>

namespace {

/// Walks that count more elements than this show a progress display.
constexpr std::int32_t kProgressAbove = 100;

constexpr kernel::PropInfo kProchazecObjektuProperties[] = {
    kernel::WriteOnly<&TProchazecObjektu::SetGaugeCaption>("GaugeCaption"),
    kernel::WriteOnly<&TProchazecObjektu::SendProtocolMessage>("Protocol"),
};

constexpr kernel::PropInfo kLiniiDleTridyProperties[] = {
    kernel::Property<&TProchazecLiniiDleTridy::GetContainerClassAsString,
                     &TProchazecLiniiDleTridy::SetContainerClassByString>("ContainerClass"),
};

constexpr kernel::PropInfo kPlochDleTridyProperties[] = {
    kernel::Property<&TProchazecPlochDleTridy::GetContainerClassAsString,
                     &TProchazecPlochDleTridy::SetContainerClassByString>("ContainerClass"),
};

/// An element of the line class itself, the most common element of a walk (the pieces of every area): its type
/// record, read from the object without a call, answers the tests below without walking up the class chain. An
/// element it does not settle goes through the full tests, which answer the same.
bool IsPlainLine(const TElement* element)
{
    // The element must not be null, since typeid on a dereferenced null pointer throws
    // std::bad_typeid; the callers test it first. False settles nothing, because a descendant of
    // TPolyLineElement has another type record.
    return &typeid(*element) == &typeid(TPolyLineElement);
}

bool IsOwnerEntityNotPolyLine(const TElement* element)
{
    return element && !IsPlainLine(element) && element->Is<TOwnerEntity>() && !linenet::IsPolyLine(element);
}

bool IsArea(const TElement* element)
{
    return element && !IsPlainLine(element) && element->Is<TAreaElement>();
}

bool IsOf(const TElement* element, const kernel::ElementClass* cls)
{
    return element && cls && element->InheritsFrom(*cls);
}

/// Runs a marker over the input and answers how many elements it counted (their marks are cleared).
template <class Marker> std::int32_t MarkAndCount(TElement* input)
{
    // The marker is new for each call, so its count starts at 0, and its DoIt is the plain walk,
    // which makes no counting pass of its own.
    auto marker = kernel::MakeElement<Marker>();
    marker->SetInput(input);
    marker->DoIt();
    return marker->GetCount();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProchazecObjektu, TRecursor, kProchazecObjektuProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TProchazecLinii, TProchazecObjektu);
QUORDA_DEFINE_ELEMENT_CLASS(TProchazecPloch, TProchazecObjektu);
QUORDA_DEFINE_ELEMENT_CLASS(TOznacLinie, TProchazecLinii);
QUORDA_DEFINE_ELEMENT_CLASS(TOznacPlochy, TProchazecPloch);
QUORDA_DEFINE_ELEMENT_CLASS(TProchazecLiniiGauge, TProchazecLinii);
QUORDA_DEFINE_ELEMENT_CLASS(TProchazecPlochGauge, TProchazecPloch);
QUORDA_DEFINE_ELEMENT_CLASS(TProchazecLiniiDleTridy, TProchazecLiniiGauge, kLiniiDleTridyProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TProchazecPlochDleTridy, TProchazecPlochGauge, kPlochDleTridyProperties);

namespace linenet {

bool IsPolyLine(const TElement* element)
{
    return element && (IsPlainLine(element) || element->Is<TPolyLineElement>());
}

} // namespace linenet

// ---------------------------------------------------------------------------------------------------------------
// TProchazecObjektu

void TProchazecObjektu::DoIt()
{
    platform::BusyCursor busy;
    TRecursor::DoIt();
}

void TProchazecObjektu::SetGaugeCaption(const std::string& caption)
{
    SetProgressText(caption);
}

void TProchazecObjektu::SendProtocolMessage(const std::string&)
{
}

void TProchazecObjektu::StartGauge(std::int32_t maximum)
{
    StartProgress(GetName(), 0, maximum);
    m_pacer.Start(maximum);
}

void TProchazecObjektu::GaugeMaxValue(std::int32_t maximum)
{
    SetMaxProgress(maximum);
    // The pacer measures steps against the range, so a new maximum has to reach it too; otherwise
    // positions would still be paced by the old one.
    m_pacer.Start(maximum);
    kernel::PumpMessages();
}

void TProchazecObjektu::GaugeSet(std::int32_t position)
{
    // A position that is not yet due costs only this test: neither the display nor the message
    // queue is touched.
    if (!m_pacer.Due(position))
        return;
    SetProgress(position);
    kernel::PumpMessages();
}

// ---------------------------------------------------------------------------------------------------------------
// Line and area walks

bool TProchazecLinii::QGoInside(TElement* element)
{
    return IsOwnerEntityNotPolyLine(element);
}

bool TProchazecLinii::QProcessBefore(TElement* element)
{
    return linenet::IsPolyLine(element);
}

void TProchazecLinii::Process(TElement*)
{
    ++m_count;
}

bool TProchazecPloch::QGoInside(TElement* element)
{
    // Areas are not excluded, so the walk may enter one that is an owner entity;
    // TProchazecPlochDleTridy stops at areas instead.
    return IsOwnerEntityNotPolyLine(element);
}

bool TProchazecPloch::QProcessBefore(TElement* element)
{
    return IsArea(element);
}

void TProchazecPloch::Process(TElement*)
{
    ++m_count;
}

void TOznacLinie::Process(TElement* element)
{
    ++m_count;
    // The cast is unchecked and relies on QProcessBefore passing nothing but polylines. The count
    // is of visits: a line met in two containers adds 2.
    static_cast<TGeometry*>(element)->SetIsDone(false);
}

void TOznacPlochy::Process(TElement* element)
{
    ++m_count;
    static_cast<TGeometry*>(element)->SetIsDone(false);
}

void TProchazecLiniiGauge::DoIt()
{
    m_count = 0;
    // This pass must come before the walk, or a Process that skips marked lines would pass over
    // those marked in the last run. TOznacLinie applies its own tests, so a derived class that
    // processes containers still gets the number of lines here.
    const std::int32_t total = MarkAndCount<TOznacLinie>(GetInput());
    // With exactly 100 lines no display opens; with 101 it opens for 0 … 101.
    if (total > kProgressAbove)
        StartGauge(total);
    TProchazecObjektu::DoIt();
    GaugeHide();
}

void TProchazecPlochGauge::DoIt()
{
    m_count = 0;
    const std::int32_t total = MarkAndCount<TOznacPlochy>(GetInput());
    if (total > kProgressAbove)
    {
        StartGauge(total);
        GaugeSetModulo(10);
    }
    TProchazecObjektu::DoIt();
    GaugeHide();
}

// ---------------------------------------------------------------------------------------------------------------
// Walks by container class

bool TProchazecLiniiDleTridy::QGoInside(TElement* element)
{
    // An element of the container class is not entered, so a container nested in another of that
    // class is not reached through it. Without a class IsOf is false for everything, and the walk
    // descends without processing.
    return element && element->Is<TRectEntity>() && !IsOf(element, m_containerClass) && !linenet::IsPolyLine(element);
}

bool TProchazecLiniiDleTridy::QProcessBefore(TElement* element)
{
    // Process gets container objects here, so an override must not cast them to lines; the
    // inherited one only counts.
    return IsOf(element, m_containerClass);
}

void TProchazecLiniiDleTridy::SetContainerClassByString(const std::string& name)
{
    m_containerClass = GetMevraClass(name);
}

std::string TProchazecLiniiDleTridy::GetContainerClassAsString() const
{
    return m_containerClass ? m_containerClass->name : std::string();
}

bool TProchazecPlochDleTridy::QGoInside(TElement* element)
{
    return element && element->Is<TRectEntity>() && !IsOf(element, m_containerClass) && !IsArea(element);
}

bool TProchazecPlochDleTridy::QProcessBefore(TElement* element)
{
    return IsOf(element, m_containerClass);
}

void TProchazecPlochDleTridy::SetContainerClassByString(const std::string& name)
{
    m_containerClass = GetMevraClass(name);
}

std::string TProchazecPlochDleTridy::GetContainerClassAsString() const
{
    return m_containerClass ? m_containerClass->name : std::string();
}
