#pragma once

#include "ParcelFixture.h"

#include "dunel/TDunelElement.h"
#include "graphics/TRectEntity.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <cstdint>
#include <vector>

namespace mapmodels_tests {

/**
 * A cadastral map of square cells on a grid, one parcel with one part per cell: the parts' areas are built of
 * shared lines, each line carried by a Dunel line of the parcel line layer; the parts lie in the parcel area layer.
 */
class ParcelMapFixture : public ParcelFixture
{
public:
    /// Where a cell's part goes: its cadastral area, its group (none below 0) and its recorded area (ha).
    struct Cell
    {
        std::int32_t ku = 600016;
        std::int32_t group = 1;
        double vymera = -1; ///< below 0: the cell's geometric area
    };

protected:
    /// Builds `cells.size()` / `columns` rows of `columns` cells, row by row from the bottom. The first column is
    /// `side` wide and the first row `side` high; each further column is 5 % of `side` wider than the one before
    /// and each further row 7 % higher, so that no area walked out of several cells has its reference point on a
    /// line between them; `even` makes every cell a square of `side`, where it may.
    void Build(const std::vector<Cell>& cells, int columns, double side, bool even = false)
    {
        const double columnGrowth = even ? 0 : 0.05;
        const double rowGrowth = even ? 0 : 0.07;
        const int rows = static_cast<int>(cells.size()) / columns;
        std::vector<double> xs{0};
        for (int c = 0; c < columns; ++c)
            xs.push_back(xs.back() + side * (1 + columnGrowth * c));
        std::vector<double> ys{0};
        for (int r = 0; r < rows; ++r)
            ys.push_back(ys.back() + side * (1 + rowGrowth * r));
        auto line = [&](double x1, double y1, double x2, double y2) {
            auto* geometry = kernel::NewElement<TPolyLineElement>();
            geometry->AddXY(x1, y1);
            geometry->AddXY(x2, y2);
            geometry->RecalculateRect();
            auto* carrier = kernel::NewElement<TDunelLineElement>();
            carrier->SetGeometry(geometry);
            linPar->AddAndUpdateRect(carrier);
            return geometry;
        };
        std::vector<TPolyLineElement*> horizontal; // (c, r) at r * columns + c, r up to rows
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c < columns; ++c)
                horizontal.push_back(line(xs[c], ys[r], xs[c + 1], ys[r]));
        std::vector<TPolyLineElement*> vertical; // (c, r) at r * (columns + 1) + c
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c <= columns; ++c)
                vertical.push_back(line(xs[c], ys[r], xs[c], ys[r + 1]));
        for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        {
            const int c = i % columns;
            const int r = i / columns;
            auto* area = kernel::NewElement<TPolyLineAreaElement>();
            // Clockwise, as the map keeps its areas: up the left side, along the top, down the right, back.
            area->AddPolyLine(vertical[static_cast<std::size_t>(r * (columns + 1) + c)], true);
            area->AddPolyLine(horizontal[static_cast<std::size_t>((r + 1) * columns + c)], true);
            area->AddPolyLine(vertical[static_cast<std::size_t>(r * (columns + 1) + c + 1)], false);
            area->AddPolyLine(horizontal[static_cast<std::size_t>(r * columns + c)], false);
            area->RecalculateRect();
            area->SetAbsRefX((xs[c] + xs[c + 1]) / 2);
            area->SetAbsRefY((ys[r] + ys[r + 1]) / 2);
            const Cell& cell = cells[static_cast<std::size_t>(i)];
            Tgis_Katastr* katastr = model->FindOrCreateKatastr(cell.ku);
            Tgis_Parcela* parcel = katastr->FindOrCreateParcela(i + 1, 0, nullptr, -1);
            Tgis_ParcelaCast* part = parcel->NewParCast();
            part->SetGeometry(area);
            part->PUpdateNoReset(true);
            part->SetParZar(true);
            part->SetVymera(cell.vymera < 0 ? area->GetArea() / 10000 : cell.vymera);
            if (cell.group >= 0)
                part->SetSkupinaParcel(katastr->FindOrCreateSkupinaParcel(cell.group));
            arePar->AddAndUpdateRect(part);
            parts.push_back(part);
        }
    }

    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TRectEntity> linPar = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> arePar = kernel::MakeElement<TRectEntity>();
    std::vector<Tgis_ParcelaCast*> parts;
};

} // namespace mapmodels_tests
