// The steps after reading: extents and labels, the stand groups' colours and the boundary-line layers.
#include "exchange/forestplan/TLHC_XMLLoader.h"

#include "dunel/TDunelElement.h"
#include "exchange/forestplan/ForestPlanRules.h"
#include "kernel/CzechCollation.h"
#include "kernel/TEntity.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "linenet/TAreaPointPlacer.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/TLineExtractor.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <climits>
#include <cstdlib>
#include <set>

namespace {

/// The Dunel kind of a stand border line, as the stand map is built with it.
constexpr std::int16_t kStandBorderKind = 0;

TEntity* FindLayer(TEntity* layers, const std::string& name)
{
    if (!layers)
        return nullptr;
    for (int i = 0; i < layers->ElementsCount(); ++i)
        if (auto* layer = dynamic_cast<TEntity*>(layers->Get(i)); layer && kernel::SameText(layer->GetName(), name))
            return layer;
    return nullptr;
}

/// Every geometry of the layer's objects gets its extent from its points and a polyline its label; then the layer's
/// extent.
std::int32_t IntegerOf(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() || value > INT32_MAX || value < INT32_MIN ? 0 : static_cast<std::int32_t>(value);
}

void UpdateLayer(TRectEntity& layer)
{
    for (int i = 0; i < layer.ElementsCount(); ++i)
    {
        auto* object = dynamic_cast<TGeometryElement*>(layer.Get(i));
        TGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (auto* poly = dynamic_cast<TPolyElement*>(geometry))
        {
            poly->RecalculateRect();
            if (dynamic_cast<TPolyLineElement*>(poly))
                poly->CalculateLabelProps();
        }
    }
    layer.ResetAndUpdate();
}

} // namespace

void TLHC_XMLLoader::Finish()
{
    if (m_test)
    {
        if (auto* layer = dynamic_cast<TRectEntity*>(m_testLayer.Get()))
            UpdateLayer(*layer);
        return;
    }
    if (TEntity* layers = m_layers.Get())
        for (int i = 0; i < layers->ElementsCount(); ++i)
            if (auto* layer = dynamic_cast<TRectEntity*>(layers->Get(i)))
                UpdateLayer(*layer);
    if (Tgis_ForestModel* model = m_lhcModel.Get())
        model->SetUpdateAll(true);
    ColourStandGroups();
    if (!m_newFormat)
        BuildBoundaryLines("ARE_DET", "LIN_DET", TAreaCollection::StaticClass(), TPolyLineCollection::StaticClass(),
                           false);
    if (m_par)
        BuildBoundaryLines("ARE_PAR", "LIN_PAR", TGeometryElementCollection::StaticClass(),
                           TGeometryElementCollection::StaticClass(), true);
}

void TLHC_XMLLoader::ColourStandGroups()
{
    if (!m_layers.Get() || !m_lhcModel.Get())
        return;
    if (!ColourFromDetailAreas())
        ColourFromStoreys();
}

bool TLHC_XMLLoader::ColourFromDetailAreas()
{
    TEntity* detail = FindLayer(m_layers.Get(), "ARE_DETW");
    if (!detail)
        return false;
    std::set<std::int32_t> colours;
    if (detail->ElementsCount() > 0)
    {
        const kernel::ElementPtr<TMultiAreaPointPlacer> placer = kernel::MakeElement<TMultiAreaPointPlacer>();
        placer->SetInput(detail);
        placer->DoIt();
        const kernel::ElementPtr<TForestModelSelector> selector = kernel::MakeElement<TForestModelSelector>();
        selector->SetForestModel(m_lhcModel.Get());
        selector->SetFrameClassName("Tgis_PorostniSkupina");
        // Only colours change below: the stand groups are filed once for the layer's areas.
        selector->FileUnits();
        for (int i = 0; i < detail->ElementsCount(); ++i)
        {
            auto* area = dynamic_cast<TDunelAreaElement*>(detail->Get(i));
            TGeometry* geometry = area ? area->GetGeometry() : nullptr;
            if (!geometry)
                continue;
            colours.insert(area->GetBarva());
            selector->SetX(geometry->GetRefX());
            selector->SetY(geometry->GetRefY());
            selector->DoIt();
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(selector->GetActualFrame()))
            {
                group->SetBarva(area->GetBarva());
                group->SetZnacka(area->GetZnacka());
            }
        }
    }
    m_layers->FreeElement(detail);
    return colours.size() > 1;
}

void TLHC_XMLLoader::ColourFromStoreys()
{
    TEntity* layer = FindLayer(m_layers.Get(), "ARE_DET");
    if (!layer)
        return;
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        auto* group = dynamic_cast<Tgis_PorostniSkupina*>(layer->Get(i));
        if (!group)
            continue;
        std::vector<forestplan::StoreyAge> storeys;
        if (auto* list = dynamic_cast<TStringListElement*>(group->FindElementName("ETZ")))
            for (int item = 0; item < list->Count(); ++item)
            {
                const TStringElement* storey = list->GetSElems(item);
                if (!storey)
                    continue;
                storeys.push_back({IntegerOf(storey->GetName()), IntegerOf(storey->GetValue())});
            }
        const forestplan::StandGroupColours colours = forestplan::StandGroupColouring(storeys);
        group->SetBarva(colours.barva);
        group->SetZnacka(m_format2013 ? 1 : colours.znacka);
        group->SetVEK_ST(static_cast<std::uint8_t>(colours.vekSt));
    }
}

void TLHC_XMLLoader::BuildBoundaryLines(const std::string& areaName, const std::string& lineName,
                                        const kernel::ElementClass& areaClass, const kernel::ElementClass& lineClass,
                                        bool parcels)
{
    if (!m_layers.Get())
        return;
    TEntity* lines = Layer(lineName, lineClass);
    TEntity* areas = Layer(areaName, areaClass);
    if (!lines || !areas)
        return;
    // A project whose stand map was built keeps its border lines: the read areas' outlines lie on them, and lines
    // of the outlines added beside them would make every border twice, of a kind the Dunel export has no table
    // for, so that no stand group would get its area in a block.
    if (!parcels && lines->ElementsCount() > 0)
        return;
    const kernel::ElementPtr<TLineExtractor> extractor = kernel::MakeElement<TLineExtractor>();
    extractor->SetNoDuplicates(true);
    extractor->SetInput(areas);
    extractor->DoIt();
    auto* found = dynamic_cast<TEntity*>(extractor->GetOutput());
    for (int i = 0; found && i < found->ElementsCount(); ++i)
    {
        auto* polyline = dynamic_cast<TPolyLineElement*>(found->Get(i));
        if (!polyline)
            continue;
        auto* line = kernel::NewElement<TDunelLineElement>();
        if (parcels)
        {
            line->SetDruh(8210);
            // The 16-bit colour field 0x9C00 as the signed value it holds.
            line->SetBarva(-25600);
            line->SetZnacka(0x43C6);
            line->SetPresnost(polyline->GetGIndex() & 0xFF);
        }
        else
        {
            // The kind of the stand map's own border lines (Lesní mapa → Porostní mapa), which the Dunel export
            // has a template for; another kind would leave every border of the block without its attributes.
            line->SetDruh(kStandBorderKind);
            line->SetBarva(0);
            line->SetZnacka(0);
        }
        line->SetGeometry(polyline);
        lines->AddElement(line);
    }
    if (auto* rect = dynamic_cast<TRectEntity*>(lines))
        rect->ResetAndUpdate();
}
