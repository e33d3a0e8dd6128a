#include "processing/LineConversion.h"

#include "dunel/TDunelElement.h"
#include "kernel/PropInfo.h"
#include "mapmodels/LineGeneralisation.h"
#include "processing/LayerWalk.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <numbers>

namespace {

constexpr kernel::PropInfo kGeneralizeProperties[] = {
    kernel::Property<&TGeneralizeLines::GetTolerance, &TGeneralizeLines::SetTolerance>("Tolerance"),
    kernel::Property<&TGeneralizeLines::GetComment, &TGeneralizeLines::SetComment>("Comment"),
};

constexpr kernel::PropInfo kExtractSymbolsProperties[] = {
    kernel::Property<&TExtractSymbolsFromLines::GetGroup, &TExtractSymbolsFromLines::SetGroup>("Group"),
};

/// The polyline a layer child contributes: a Dunel line object's line, or a bare polyline; null otherwise.
TPolyLineElement* PolylineOf(TElement* child)
{
    if (auto* object = dynamic_cast<TDunelLineElement*>(child))
        return dynamic_cast<TPolyLineElement*>(object->GetGeometry());
    return dynamic_cast<TPolyLineElement*>(child);
}

/// A thinned line's extent and label point, and the extents of the areas built of it, follow its new shape.
void ShapeChanged(TPolyLineElement& line)
{
    line.RecalculateRect();
    line.CalculateLabelProps();
    for (TEntity* owner : kernel::OwnersOf(line))
        if (auto* area = dynamic_cast<TAreaElement*>(owner))
            area->RecalculateRect();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeneralizeLines, TTool, kGeneralizeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExtractSymbolsFromLines, TTool, kExtractSymbolsProperties);

// --- Thinning ---

std::string TGeneralizeLines::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "Tolerance";
    case 1:
        return "Comment";
    default:
        return {};
    }
}

void TGeneralizeLines::DoIt()
{
    TTool::DoIt();
    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer)
        return;
    if (m_tolerance <= 0)
        m_tolerance = kSmallestTolerance;
    if (m_comment.empty())
        m_comment = GetName();
    StartProgress(m_comment, 0, layer->GetLastIndex());
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, layer))
                return;
        }
        TPolyLineElement* line = PolylineOf(layer->Get(i));
        if (line && line->GetCoordsCount() >= 3 && mapmodels::GeneraliseFromEnd(*line, m_tolerance) > 0)
            ShapeChanged(*line);
    }
    // Ended by every run, so that no finished progress window stays on the screen.
    EndProgress();
}

// --- Line symbols as points ---

void TExtractSymbolsFromLines::DoIt()
{
    TTool::DoIt();
    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer)
        return;
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    if (!output)
    {
        output = kernel::NewElement<TPointCollection>();
        AddElement(output);
        SetOutput(output);
    }
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        auto* line = dynamic_cast<TDunelLineElement*>(layer->Get(i));
        if (!line || line->GetSymbol() <= 0)
            continue;
        auto* point = kernel::NewElement<TPointElement>();
        point->SetMinX(line->GetRefX());
        point->SetMinY(line->GetRefY());
        const TGeometry* geometry = line->GetGeometry();
        point->SetAngle((geometry ? geometry->GetAngle() : 0.0) + std::numbers::pi / 2);
        auto* symbol = kernel::NewElement<TDunelPointElement>();
        symbol->SetGeometry(point);
        symbol->SetBarva(line->GetBarva());
        symbol->SetZnacka(line->GetSymbol());
        symbol->SetDruh(static_cast<std::int16_t>(m_group));
        output->AddElement(symbol);
    }
    if (auto* rect = dynamic_cast<TRectEntity*>(output))
        rect->Update();
}
