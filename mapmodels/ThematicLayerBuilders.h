#pragma once

#include "kernel/Ref.h"
#include "mapmodels/TCreateForestModel.h"
#include "mapmodels/TCreateModelFromLayer.h"

#include <cstdint>
#include <string>

class TForestModelSelector;
class TGeometryElement;
class TTEZPlocha;
class Tgis_PorostniSkupina;

/**
 * The builders of the thematic layers of the forest map. Unlike the stand building they leave the layer elements
 * where they are: each chosen layer element gets a new element of the builder's kind that shares its geometry.
 * Their transfer models copy the layer element's property named by an item's name into the new element's property
 * named by its value (values only: an item whose target holds an element is skipped, as layer text names none).
 */

/**
 * Hatching areas (`TSRFPlocha`, from the areas of `AreasGroup`) and hatching points (`TSRFBod`, from every point,
 * whatever its group). An empty work entity is reported in the protocol; a missing target layer in a box, and the
 * other kind is still built.
 */
class TCreateSRFModel : public TCreateModelFromLayer
{
public:
    QUORDA_ELEMENT_CLASS(TCreateSRFModel)
public:
    void TransferData() override;

    std::int32_t GetAreasGroup() const { return m_areasGroup; }
    void SetAreasGroup(std::int32_t group) { m_areasGroup = group; }

private:
    std::int32_t m_areasGroup = 0;
};

/**
 * Felling points (`TTEZBod`, every point) and felling areas (`TTEZPlocha`, the areas of `AreasGroup`). A felling
 * area belongs to the stand group of the forest model under its reference point; where there is none, to the group
 * its own keys name (found or created on the way, the extents up to the model growing by the area) when the keys
 * are complete: LHC and compartment above 0, a stand beginning with a letter and a group. Otherwise it stays
 * without a group. Felling areas reach `AreasLayer` only through a transfer model with items.
 */
class TCreateTEZModel : public TCreateForestModel
{
public:
    QUORDA_ELEMENT_CLASS(TCreateTEZModel)
public:
    void TransferData() override;

    std::int32_t GetAreasGroup() const { return m_areasGroup; }
    void SetAreasGroup(std::int32_t group) { m_areasGroup = group; }

private:
    /// The stand group the felling area belongs to, by its place, else by the element's keys; null when neither.
    Tgis_PorostniSkupina* StandGroupFor(TGeometryElement& element, TTEZPlocha& area);
    TForestModelSelector& Selector();

    std::int32_t m_areasGroup = 0;
    /// Kept between areas and runs: it answers again without a search while the next area lies in its last group.
    kernel::Ref<TForestModelSelector> m_selector;
};

/**
 * Forest-type areas: the lines move into `LinesLayer` as the stand building moves them, and each area of
 * `AreasGroup` becomes a `Tgis_LT` holding its geometry. Without transfer model items no area is kept. The item
 * "DYNAMIC"=X writes the layer element's X into the area's X (its dynamic set when it has no such property).
 */
class TCreateTYPModel : public TCreateModelFromLayer
{
public:
    QUORDA_ELEMENT_CLASS(TCreateTYPModel)
public:
    void TransferData() override;

    std::int32_t GetAreasGroup() const { return m_areasGroup; }
    void SetAreasGroup(std::int32_t group) { m_areasGroup = group; }

private:
    std::int32_t m_areasGroup = 0;
};

/**
 * Districts: the lines move as in the stand building, and the areas of `AreasGroup` are collected by the text of
 * their property `RevPropertyName` into one `Tgis_LS` of that name in `AreasLayer` each, holding all their
 * geometries (each area writes its values again, the last one wins). Without a "LIN" collection nothing is done.
 */
class TCreateREV : public TCreateForestModel
{
public:
    QUORDA_ELEMENT_CLASS(TCreateREV)
public:
    void TransferData() override;

    std::int32_t GetAreasGroup() const { return m_areasGroup; }
    void SetAreasGroup(std::int32_t group) { m_areasGroup = group; }
    const std::string& GetRevPropertyName() const { return m_revPropertyName; }
    void SetRevPropertyName(const std::string& name) { m_revPropertyName = name; }

private:
    std::int32_t m_areasGroup = 0;
    std::string m_revPropertyName;
};

namespace mapmodels {

/// Registers the four builders, in the order of the forest builders' list.
void RegisterThematicLayerBuilders();

} // namespace mapmodels
