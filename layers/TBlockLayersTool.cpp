/*
 * Two tools that walk the layers of an input entity and add them to an output entity, one
 * filtering by block and type, the other grouping. Both take a flat list of layers first, then
 * read each layer's block name and type as text, from a property or from the collection's name.
 * The short block name is the shared key: the filter compares it with the wanted name, the
 * grouping builds group names from it. If the input or output is not an entity, a run does
 * nothing.
 */
#include "layers/TBlockLayersTool.h"

#include "dunel/TDunelBlokReader.h"
#include "graphics/TRectEntity.h"
#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "outside/interpret/TInterpretLayer.h"
#include "space/TGeometryElementCollection.h"

#include <vector>

namespace {

constexpr kernel::PropInfo kFindBlockLayerProperties[] = {
    kernel::Property<&TFindBlockLayer::GetLayerType, &TFindBlockLayer::SetLayerType>("LayerType"),
    kernel::Property<&TFindBlockLayer::GetLayerName, &TFindBlockLayer::SetLayerName>("LayerName"),
};

constexpr const char* kRasterGroup = "RAS_RAK";

/// The Input's children in order, an interpret layer replaced by its own children.
std::vector<TElement*> VisitedLayers(TEntity& input)
{
    // The pointers are gathered before a tool adds anything, so the walk does not depend on the
    // input's child list staying unchanged while the output grows.
    std::vector<TElement*> layers;
    for (int i = 0; i < input.ElementsCount(); ++i)
    {
        TElement* child = input.Get(i);
        if (child && child->Is<TInterpretLayer>())
        {
            // Only one level is opened: an interpret layer inside another is listed as itself.
            auto* group = static_cast<TEntity*>(child);
            for (int j = 0; j < group->ElementsCount(); ++j)
                if (TElement* inner = group->Get(j))
                    layers.push_back(inner);
        }
        else if (child)
            layers.push_back(child);
    }
    return layers;
}

TEntity* AsEntity(TElement* element)
{
    return element && element->Is<TEntity>() ? static_cast<TEntity*>(element) : nullptr;
}

/// A published or dynamic property of that name, else the part of a block collection's name the reader put there.
std::string LayerText(TElement& layer, const char* property, std::string (*fromName)(const TElement&))
{
    std::string text = layer.GetPropertyStringByName(property);
    // The name is consulted only when the property gives empty text, so a property that is set
    // wins.
    if (text.empty() && layer.Is<TGeometryElementCollection>())
        text = fromName(layer);
    return text;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFindBlockLayer, TTool, kFindBlockLayerProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TBlockLayersTool, TTool);

std::string lumaro::LayerBlockName(TElement& layer)
{
    return LayerText(layer, "BlockName", &dunel::CollectionBlockName);
}

std::string lumaro::LayerType(TElement& layer)
{
    return LayerText(layer, "TYPE", &dunel::CollectionLayerType);
}

std::string lumaro::ShortBlockName(const std::string& blockName)
{
    // A folder given with a closing separator is the same folder.
    const auto last = blockName.find_last_not_of("/\\");
    if (last == std::string::npos)
        return {};
    // "C:\data\X12.BLK\" becomes "C:\data\X12.BLK" here, then "X12.BLK" after the cut and "X12"
    // before the full stop. Without this step the cut would fall on the closing separator and
    // leave nothing.
    const std::string folder = blockName.substr(0, last + 1);
    const auto cut = folder.find_last_of("/\\");
    const std::string file = cut == std::string::npos ? folder : folder.substr(cut + 1);
    const auto stop = file.find('.');
    return stop == std::string::npos ? std::string() : file.substr(0, stop);
}

void TFindBlockLayer::DoIt()
{
    TEntity* input = AsEntity(GetInput());
    TEntity* output = AsEntity(GetOutput());
    if (!input || !output)
        return;
    for (TElement* layer : VisitedLayers(*input))
    {
        const std::string blockName = lumaro::LayerBlockName(*layer);
        if (blockName.empty())
            continue;
        const bool nameMatches =
            m_layerName.empty() || kernel::SameText(m_layerName, lumaro::ShortBlockName(blockName));
        const bool typeMatches = m_layerType.empty() || kernel::SameText(m_layerType, lumaro::LayerType(*layer));
        if (nameMatches && typeMatches)
            output->AddElement(layer);
    }
}

void TBlockLayersTool::DoIt()
{
    TEntity* input = AsEntity(GetInput());
    TEntity* output = AsEntity(GetOutput());
    if (!input || !output)
        return;
    const kernel::ElementClass* rasterClass = GetMevraClass("TRaster");
    for (TElement* layer : VisitedLayers(*input))
    {
        // The raster test comes first, so a layer that passes both tests joins the raster group
        // only. With no class found under that name, only collections are grouped.
        if (rasterClass && layer->InheritsFrom(*rasterClass))
            AddRaster(output, layer);
        else if (layer->Is<TGeometryElementCollection>())
            AddLayer(output, layer);
    }
}

void TBlockLayersTool::AddLayer(TEntity* target, TElement* collection)
{
    if (!target || !collection)
        return;
    // An empty block name is not passed over here: type "ARE" then gives the group "_ARE".
    AddToGroup(target,
               lumaro::ShortBlockName(lumaro::LayerBlockName(*collection)) + "_" + lumaro::LayerType(*collection),
               collection);
}

void TBlockLayersTool::AddRaster(TEntity* target, TElement* raster)
{
    if (target && raster)
        AddToGroup(target, kRasterGroup, raster);
}

void TBlockLayersTool::AddToGroup(TEntity* target, const std::string& groupName, TElement* layer)
{
    TElement* found = target->FindElementName(groupName);
    if (!found)
    {
        found = kernel::NewElement<TRectEntity>();
        found->SetName(groupName);
        target->AddElement(found);
    }
    // An element of another class already holding the group's name is left alone, and the layer is
    // not added.
    if (!found->Is<TRectEntity>())
        return;
    auto* group = static_cast<TRectEntity*>(found);
    group->AddAndUpdateRect(layer);
    // The group has already grown by the layer, so the target's extent takes in the new size.
    if (target->Is<TRectEntity>())
        static_cast<TRectEntity*>(target)->UpdateRect(group);
}
