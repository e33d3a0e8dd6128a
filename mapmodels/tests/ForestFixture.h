#pragma once

#include "kernel/TElement.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_Taxator.h"
#include "space/TAreaElement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace mapmodels_tests {

/** A forest model, freed with the fixture, and helpers that build units and geometries in it. */
class ForestFixture : public ::testing::Test
{
protected:
    void SetUp() override { MapModels_Initialize(); }

    /// The stand group at the path, created with everything above it.
    Tgis_PorostniSkupina* Group(const std::string& dilec, const std::string& porost, const std::string& skupina,
                                std::int32_t oddeleni = 3, std::int32_t ls = 1, std::int32_t lhc = 5)
    {
        return model->FindOrCreateSkupinaPath(lhc, ls, oddeleni, dilec, porost, skupina);
    }

    Tgis_Porost* Stand(const std::string& dilec, const std::string& porost, std::int32_t oddeleni = 3)
    {
        return model->FindOrCreatePorostPath(5, 1, oddeleni, dilec, porost);
    }

    /// A clockwise rectangle from (x, 0) of the width and height (area width × height).
    static TAreaElement* Rectangle(double width, double height, double x = 0)
    {
        auto* area = kernel::NewElement<TAreaElement>();
        area->AddXY(x, 0);
        area->AddXY(x, height);
        area->AddXY(x + width, height);
        area->AddXY(x + width, 0);
        area->RecalculateRect();
        return area;
    }

    kernel::ElementPtr<Tgis_ForestModel> model = kernel::MakeElement<Tgis_ForestModel>();
};

} // namespace mapmodels_tests
