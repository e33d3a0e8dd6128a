/*
 * Checks what the package registers and in which order. Class IDs grow with registration, so
 * comparing the IDs of neighbours in a list of names proves the order, and other classes may stand
 * between them. Initialising twice must add nothing, which lets any test call it first without
 * regard to others.
 */
#include "mapmodels/MapModelsPackage.h"

#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/Tgis_ParcelModel.h"

#include <gtest/gtest.h>

#include <iterator>

TEST(MapModelsPackage, RegistersTheParcelClassesThenTheOwnersInOrder)
{
    MapModels_Initialize();
    const int count = kernel::RegisteredClassCount();
    MapModels_Initialize();
    EXPECT_EQ(kernel::RegisteredClassCount(), count);

    const auto idOf = [](const char* name) {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        EXPECT_NE(entry, nullptr) << name;
        // A missing name gives -1, so the loop goes on and reports the remaining names too.
        return entry ? entry->GetID() : -1;
    };
    const char* const order[] = {
        "TAreaCollection",  "TPersonElement", "Tgis_ParcelModel", "Tgis_Katastr",       "Tgis_SkupinyParcel",
        "Tgis_Parcely",     "Tgis_KParcely",  "Tgis_ParCasti",    "Tgis_SkupinaParcel", "Tgis_Parcela",
        "Tgis_ParcelaCast", "Tgis_Majitel",   "Tgis_Majitele",    "Tgis_Vlastnictvi",   "tgis_Tel",
        "Tgis_Person",      "Tgis_People",
    };
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(idOf(order[i - 1]), idOf(order[i])) << order[i];
    // The abstract bases are no classes to create by name.
    EXPECT_EQ(GetMevraClass("Tgis_ParcelaElement"), nullptr);

    // The name comes without its leading T, and the class is found all the same.
    kernel::ElementPtr<TElement> created(CreateElementByName("gis_ParcelModel"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Is<Tgis_ParcelModel>());
}

TEST(MapModelsPackage, RegistersTheParcelUtilitiesInTheirModuleOrder)
{
    MapModels_Initialize();
    const char* const order[] = {
        "TSetPSKColorByKatastr",
        "TRenumberSkupinyParcel",
        "TFindParcelyNoParZar",
        "TFindAreasWithLinePresnost",
        "TFindMultiAreas",
        "TFindSKPInParcelModel",
        "TVyrovnani_SKP_DET",
        "TVyrovnani_SKP_ARES",
        "TKontrola_SKP",
        "TJoinParcelModel",
        "TDuplicateParcelModelForSelect",
        "TSolveParcelModelMishMash",
        "TUpgradeParcelModel",
    };
    // Starting at -1 accepts a first ID of 0. `previous` then moves along, so each entry is
    // compared with the one before it.
    int previous = -1;
    for (const char* name : order)
    {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_GT(entry->GetID(), previous) << name;
        previous = entry->GetID();
    }
}
