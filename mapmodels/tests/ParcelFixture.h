/*
 * Gives the parcel tests a common start: a fresh model and owner list, plus helpers that create
 * parcels with parts and fetch a part back. The model and the owners are built with the fixture
 * object, before SetUp runs. SetUp then fills the area, which is null until that point, so a
 * derived SetUp has to call this one first.
 */
#pragma once

#include "kernel/TElement.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace mapmodels_tests {

/** A parcel model with one current cadastral area (code 600016), freed with the fixture. */
class ParcelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MapModels_Initialize();
        area = model->FindOrCreateKatastr(600016);
    }

    /// Parcel `parcis`/`parpod` of the area with `parts` new parts.
    Tgis_Parcela* Parcel(std::int32_t parcis, std::int32_t parpod, int parts = 0)
    {
        Tgis_Parcela* parcel = area->FindOrCreateParcela(parcis, parpod, nullptr, -1);
        for (int i = 0; i < parts; ++i)
            parcel->NewParCast();
        return parcel;
    }

    Tgis_ParcelaCast* PartOf(Tgis_Parcela* parcel, int index)
    {
        // Yields null when the element at the index is not a parcel part.
        return dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(index));
    }

    kernel::ElementPtr<Tgis_ParcelModel> model = kernel::MakeElement<Tgis_ParcelModel>();
    kernel::ElementPtr<Tgis_Majitele> owners = kernel::MakeElement<Tgis_Majitele>();
    Tgis_Katastr* area = nullptr;
};

} // namespace mapmodels_tests
