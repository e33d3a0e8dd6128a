#pragma once

#include "kernel/TTool.h"

#include <string>

class TEntity;

namespace lumaro {

/// The block folder a layer was read from ("BlockName"), as the block reader keeps it on its collections.
std::string LayerBlockName(TElement& layer);
/// The layer's keyword ("TYPE": LIN, ARE, PNT, TXT, LINSYM), as the block reader keeps it.
std::string LayerType(TElement& layer);
/// The file-name part of a block folder (either separator) up to its first full stop: "C:\data\X12.BLK" gives
/// "X12"; a name without a full stop gives the empty text.
std::string ShortBlockName(const std::string& blockName);

} // namespace lumaro

/**
 * Picks the layers of one block and type: every child of the Input (an interpret layer stands for its children)
 * whose short block name equals `LayerName` and whose type equals `LayerType` (either empty: any; case ignored)
 * is added to the Output, keeping its other owners. Layers without a block name are passed over. Input and Output
 * must be entities.
 */
class TFindBlockLayer : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindBlockLayer)

    const std::string& GetLayerType() const { return m_layerType; }
    void SetLayerType(const std::string& type) { m_layerType = type; }
    const std::string& GetLayerName() const { return m_layerName; }
    void SetLayerName(const std::string& name) { m_layerName = name; }

    void DoIt() override;

private:
    std::string m_layerType;
    std::string m_layerName;
};

/**
 * Groups the layers of a model by block: every collection of the Input (an interpret layer stands for its
 * children) joins the Output's rectangle entity named short block name + "_" + type ("X12_ARE"), created at the
 * end when missing; rasters join "RAS_RAK". The groups' extents, and the Output's when it is a rectangle entity,
 * grow by what joins. Input and Output must be entities; a second run adds to the same groups.
 */
class TBlockLayersTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TBlockLayersTool)

    void DoIt() override;
    void AddLayer(TEntity* target, TElement* collection);
    void AddRaster(TEntity* target, TElement* raster);

private:
    void AddToGroup(TEntity* target, const std::string& groupName, TElement* layer);
};
