/*
 * Gathers lines or areas found below an Input into a list, using the done mark on each geometry so
 * that none is taken twice. Each finder's DoIt fetches the result list, lets the base class walk
 * the Input, and then drops the list pointer; Process does the filtering and adding in between.
 * The marks are set here but not cleared, so geometry marked before a run is passed over by it.
 * The loader differs: it fills a list given as parameter 0 and selects by kind, not by rectangle.
 */
#include "linenet/THledacLinii.h"

#include "graphics/TRectangle.h"
#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

namespace {

constexpr kernel::PropInfo kHledacPlochProperties[] = {
    kernel::Property<&THledacPloch::GetIncludeHoles, &THledacPloch::SetIncludeHoles>("IncludeHoles"),
};

constexpr kernel::PropInfo kNacitacLiniiProperties[] = {
    kernel::WriteOnly<&TNacitacLinii::SetDruhy>("Druhy"),
};

/// The line (area) once: false when it is marked processed already, else marks it.
bool FirstVisit(TGeometry& geometry)
{
    if (geometry.GetIsDone())
        return false;
    geometry.SetIsDone(true);
    return true;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(THledacPloch, TProchazecPlochGauge, kHledacPlochProperties);
QUORDA_DEFINE_ELEMENT_CLASS(THledacLinii, TProchazecLiniiGauge);
QUORDA_DEFINE_ELEMENT_CLASS(THledacLiniiDleTridy, TProchazecLiniiDleTridy);
QUORDA_DEFINE_ELEMENT_CLASS(TNacitacLinii, TProchazecLiniiGauge, kNacitacLiniiProperties);

namespace linenet {

bool SearchRect::Admits(const TRectEntity& element) const
{
    return IsNone() || element.IsOverRegion(x1, y1, x2, y2);
}

TEntity* ResultList(TTool& tool, const kernel::ElementClass& listClass)
{
    // An Output left from an earlier run is reused, so results accumulate; an Output that is not a
    // TEntity is replaced by a new list.
    if (auto* output = dynamic_cast<TEntity*>(tool.GetOutput()))
        return output;
    auto* list = static_cast<TEntity*>(listClass.CreateInstance());
    tool.AddElement(list);
    tool.SetOutput(list);
    return list;
}

void AddToResult(TEntity& list, TRectEntity* element)
{
    // What AddAndUpdateRect does for a rectangle entity, without asking the classes of the list and the element at
    // run time once per element found.
    if (list.Is<TRectEntity>())
    {
        auto& rectList = static_cast<TRectEntity&>(list);
        rectList.GetRect()->UpdateByRectangle(element->GetRect());
        rectList.AddElement(element);
    }
    else
        list.AddElement(element);
}

} // namespace linenet

// ---------------------------------------------------------------------------------------------------------------
// Finders

void THledacPloch::DoIt()
{
    TElement* input = GetInput();
    // Checked before the list is made, so a wrong Input leaves the Output as it was.
    if (!input || !input->Is<TEntity>())
        return;
    m_result = linenet::ResultList(*this, TAreaString::StaticClass());
    TProchazecPlochGauge::DoIt();
    m_result = nullptr;
}

void THledacPloch::Process(TElement* element)
{
    auto* area = static_cast<TAreaElement*>(element);
    // A skipped hole is neither counted nor marked, so a later run with IncludeHoles can still
    // collect it.
    if (area->GetIsHole() && !m_includeHoles)
        return;
    ++m_count;
    if (FirstVisit(*area) && m_rect.Admits(*area) && m_result)
        linenet::AddToResult(*m_result, area);
}

void THledacLinii::DoIt()
{
    m_result = linenet::ResultList(*this, TPolyLineString::StaticClass());
    TProchazecLiniiGauge::DoIt();
    m_result = nullptr;
}

void THledacLinii::Process(TElement* element)
{
    auto* line = static_cast<TPolyLineElement*>(element);
    ++m_count;
    GaugeSet(m_count);
    // The mark comes before the rectangle test. With the rectangle 0, 0, 10, 10, a line spanning X
    // 20 to 30 is counted and marked but not added, and a later search around X 25 passes over it
    // too.
    if (FirstVisit(*line) && m_rect.Admits(*line) && m_result)
        linenet::AddToResult(*m_result, line);
}

void THledacLiniiDleTridy::DoIt()
{
    m_result = linenet::ResultList(*this, TPolyLineString::StaticClass());
    TProchazecLiniiDleTridy::DoIt();
    m_result = nullptr;
}

void THledacLiniiDleTridy::Process(TElement* element)
{
    auto* container = dynamic_cast<TEntity*>(element);
    auto* lines = container ? container->FindElementClass<TPolyLineString>() : nullptr;
    if (!lines)
        return;
    for (int i = 0; i < lines->ElementsCount(); ++i)
    {
        TElement* child = lines->Get(i);
        if (!linenet::IsPolyLine(child))
            continue;
        auto* line = static_cast<TPolyLineElement*>(child);
        // Unlike in THledacLinii, a line already marked is not counted either.
        if (line->GetIsDone())
            continue;
        ++m_count;
        GaugeSet(m_count);
        line->SetIsDone(true);
        if (m_rect.Admits(*line) && m_result)
            linenet::AddToResult(*m_result, line);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Loader by kind

void TNacitacLinii::SetDruhy(const std::string& text)
{
    if (m_druhy)
    {
        TElement* old = m_druhy;
        // Cleared before the free, so the member does not point at a freed list while the new text
        // is read.
        m_druhy = nullptr;
        FreeElement(old);
    }
    m_druhy = CreateIntegerListElementFromString("", text);
    if (m_druhy)
        AddElement(m_druhy);
}

bool TNacitacLinii::JeMeziDruhy(TPolyLineElement* line)
{
    return !m_druhy || m_druhy->ValueExists(line->GetPropertyLongIntByName("DRUH"));
}

void TNacitacLinii::Process(TElement* element)
{
    auto* target = dynamic_cast<TPolyLineString*>(GetNoParameters() ? nullptr : GetParameter(0));
    auto* line = static_cast<TPolyLineElement*>(element);
    // Only a loaded line is marked. With kinds 3 and 5, a line of kind 7 stays unmarked and open
    // to a later loader for 7.
    if (target && !line->GetIsDone() && JeMeziDruhy(line))
    {
        target->AddAndUpdateRect(line);
        line->SetIsDone(true);
    }
    ++m_count;
}
