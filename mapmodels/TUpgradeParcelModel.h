#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <vector>

class Tgis_ParcelModel;
class Tgis_Parcela;
class Tgis_ParcelaCast;

/**
 * Converts a parcel model whose parcels carry their geometry (version 1) into one whose parcel parts carry it
 * (version 2). Every area of a parcel's geometry becomes a part of its own; the parcel area layer (`Areas`) then
 * holds the parts instead of the parcels. Parcels without geometry are dropped. A layer that already holds parts
 * only gets the version set.
 */
class TUpgradeParcelModel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TUpgradeParcelModel)
public:
    void DoIt() override;

    Tgis_ParcelModel* GetParcelModel() const { return m_model.Get(); }
    void SetParcelModel(Tgis_ParcelModel* model) { m_model = model; }
    TElement* GetAreas() const { return m_areas.Get(); }
    void SetAreas(TElement* areas) { m_areas = areas; }

private:
    void FileGroupParcels(Tgis_ParcelModel& model);
    /// Splits the parcel's geometry into parts, added to `parts`.
    void SplitIntoParts(Tgis_ParcelModel& model, Tgis_Parcela& parcel, std::vector<Tgis_ParcelaCast*>& parts);

    kernel::Ref<Tgis_ParcelModel> m_model;
    kernel::Ref<TElement> m_areas;
};
