/*
 * Keeps one statistics element per layer, matched by the layer's name, to show how the layers
 * grow. TakeStatLayerInfos makes the first measurement; UpdateStatLayerInfos later looks each
 * layer up and refreshes its latest figures, or adds an element marked new. Both create elements
 * through NewInfo, and the area flag set by the first measurement decides whether a later one sums
 * areas.
 */
#include "shell/TStatLayerInfo.h"

#include "kernel/PropInfo.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"

namespace {

constexpr kernel::PropInfo kStatLayerInfoProperties[] = {
    kernel::Property<&TStatLayerInfo::GetIsArea, &TStatLayerInfo::SetIsArea>("IsArea"),
    kernel::Property<&TStatLayerInfo::GetIsNew, &TStatLayerInfo::SetIsNew>("IsNew"),
    kernel::Property<&TStatLayerInfo::GetNewArea, &TStatLayerInfo::SetNewArea>("NewArea"),
    kernel::Property<&TStatLayerInfo::GetArea, &TStatLayerInfo::SetArea>("Area"),
    kernel::Property<&TStatLayerInfo::GetCount, &TStatLayerInfo::SetCount>("Count"),
    kernel::Property<&TStatLayerInfo::GetNewCount, &TStatLayerInfo::SetNewCount>("NewCount"),
};

constexpr double kSquareMetresPerHectare = 10000.0;

/// The area of the layer's map objects whose geometry is an area, in hectares.
double AreaInHectares(const TEntity& layer)
{
    double squareMetres = 0;
    // Children that are no geometry elements, or whose geometry is not an area, add nothing. Two
    // areas of 15000 and 10000 square metres give 2.5 hectares.
    for (int i = 0; i < layer.ElementsCount(); ++i)
        if (auto* object = dynamic_cast<TGeometryElement*>(layer.Get(i)))
            if (auto* area = dynamic_cast<TAreaElement*>(object->GetGeometry()))
                squareMetres += area->GetArea();
    return squareMetres / kSquareMetresPerHectare;
}

TStatLayerInfo* NewInfo(TStatLayerInfos& infos, const TEntity& layer)
{
    auto* info = kernel::NewElement<TStatLayerInfo>();
    // UpdateStatLayerInfos finds the element again by this name.
    info->SetName(layer.GetName());
    infos.AddElement(info);
    info->Measure(layer);
    return info;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TStatLayerInfo, TOwnerElement, kStatLayerInfoProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TStatLayerInfos, TOwnerEntity);

void TStatLayerInfo::Measure(const TEntity& layer)
{
    // Only the upper-case letters mark an area layer ("PLOCHY_ARE", "AREAL"), not "parent".
    m_isArea = layer.GetName().find("ARE") != std::string::npos;
    m_count = layer.ElementsCount();
    m_area = m_isArea ? AreaInHectares(layer) : 0.0;
}

void TStatLayerInfo::MeasureNew(const TEntity& layer)
{
    m_newCount = layer.ElementsCount();
    // Relies on the flag Measure has set instead of testing the name again.
    m_newArea = m_isArea ? AreaInHectares(layer) : 0.0;
}

namespace shell {

void TakeStatLayerInfos(TStatLayerInfos& infos, const TEntity& layers)
{
    for (int i = 0; i < layers.ElementsCount(); ++i)
        if (auto* layer = dynamic_cast<TEntity*>(layers.Get(i)))
            NewInfo(infos, *layer);
}

void UpdateStatLayerInfos(TStatLayerInfos& infos, const TEntity& layers)
{
    for (int i = 0; i < layers.ElementsCount(); ++i)
    {
        auto* layer = dynamic_cast<TEntity*>(layers.Get(i));
        if (!layer)
            continue;
        // A layer met for the first time gets its figures in Count and Area; NewCount and NewArea
        // stay 0 until the next update finds it by name.
        if (auto* known = dynamic_cast<TStatLayerInfo*>(infos.FindElementName(layer->GetName())))
            known->MeasureNew(*layer);
        else
            NewInfo(infos, *layer)->SetIsNew(true);
    }
}

} // namespace shell
