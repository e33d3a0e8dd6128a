#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

class Tgis_ParcelModel;

/**
 * Colours the parcel groups by cadastral area: all groups of one area take one colour, and the colour moves on
 * with every element of the model, so neighbouring areas in the model's order differ. The colours run 1 to 12
 * and 14 (13 is left out), then start again.
 */
class TSetPSKColorByKatastr : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSetPSKColorByKatastr)
public:
    void DoIt() override;

    Tgis_ParcelModel* GetParcelModel() const { return m_model.Get(); }
    void SetParcelModel(Tgis_ParcelModel* model) { m_model = model; }

private:
    kernel::Ref<Tgis_ParcelModel> m_model;
};

/**
 * Frees the empty parcel groups (no parcels, no parts, no geometry) and numbers the others of each cadastral area
 * 1, 2, 3 … in their order; group 0 keeps its number and moves to the front of the list.
 */
class TRenumberSkupinyParcel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TRenumberSkupinyParcel)
public:
    void DoIt() override;

    Tgis_ParcelModel* GetParcelModel() const { return m_model.Get(); }
    void SetParcelModel(Tgis_ParcelModel* model) { m_model = model; }

private:
    kernel::Ref<Tgis_ParcelModel> m_model;
};
