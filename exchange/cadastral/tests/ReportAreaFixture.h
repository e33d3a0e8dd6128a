#pragma once

#include "CadastralFixture.h"

#include "dunel/TDunelElement.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/WobblyGrid.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cadastraltest {

/**
 * A cadastral area and a forest drawn from one wobbly grid of 6 × 6 cells of 10 m: the parcel lines are the grid
 * lines at 0, 3 and 6 (four parcels of 3 × 3 cells, numbered 1 to 4 row by row from the bottom), the detail lines
 * those at 2 and 4 (nine stand groups of 2 × 2 cells). The outer boundary is a parcel line only, so no line lies
 * twice. The stand group of block (2, 2) is missing: its cells are no forest. Stand group (gx, gy) is group
 * "gx*3+gy+1" of stand "1" in sub-compartment 'A'+gy of compartment 10+gx.
 */
class ReportAreaFixture : public CadastralFixture
{
protected:
    static constexpr int kCells = 6;

    ReportAreaFixture()
    {
        grid = testsupport::WobblyGridLines(kCells, 10);
        detLines = kernel::MakeElement<TRectEntity>();
        forest = kernel::MakeElement<Tgis_ForestModel>();
        area = model->FindOrCreateKatastr(600016);
        area->SetNazev("Horní Lhota");
        BuildParcels();
        BuildForest();
    }

    /// Horizontal grid line from column `i` at row line `j`; vertical line at column line `x` from row `i`.
    const std::vector<testsupport::GridPoint>& Horizontal(int i, int j) const { return grid[2 * (j * kCells + i)]; }
    const std::vector<testsupport::GridPoint>& Vertical(int x, int i) const { return grid[2 * (x * kCells + i) + 1]; }

    static bool ParcelLine(int at) { return at % 3 == 0; }
    static bool DetailLine(int at) { return at % 2 == 0; }

    /// The area of one grid cell (square metres) by the shoelace formula over its four wobbly sides.
    double CellArea(int ci, int cj) const
    {
        std::vector<testsupport::GridPoint> ring;
        auto add = [&](const std::vector<testsupport::GridPoint>& line, bool forward) {
            for (std::size_t k = 0; k + 1 < line.size(); ++k)
                ring.push_back(forward ? line[k] : line[line.size() - 1 - k]);
        };
        add(Horizontal(ci, cj), true);
        add(Vertical(ci + 1, cj), true);
        add(Horizontal(ci, cj + 1), false);
        add(Vertical(ci, cj), false);
        double twice = 0;
        for (std::size_t k = 0; k < ring.size(); ++k)
        {
            const auto& a = ring[k];
            const auto& b = ring[(k + 1) % ring.size()];
            twice += a.x * b.y - b.x * a.y;
        }
        return std::abs(twice) / 2;
    }

    /// The forest area on parcel block (bx, by) in square metres, from the cells.
    double ExpectedCovered(int bx, int by) const
    {
        double covered = 0;
        for (int ci = 3 * bx; ci < 3 * bx + 3; ++ci)
            for (int cj = 3 * by; cj < 3 * by + 3; ++cj)
                if (!(ci / 2 == 2 && cj / 2 == 2))
                    covered += CellArea(ci, cj);
        return covered;
    }

    double BlockArea(int bx, int by) const
    {
        double whole = 0;
        for (int ci = 3 * bx; ci < 3 * bx + 3; ++ci)
            for (int cj = 3 * by; cj < 3 * by + 3; ++cj)
                whole += CellArea(ci, cj);
        return whole;
    }

    Tgis_Parcela* ParcelNo(int number) { return area->FindParcela(number, 0, -1); }

    testsupport::ScopedRecordingProcesses processes;
    std::vector<std::vector<testsupport::GridPoint>> grid;
    kernel::ElementPtr<TRectEntity> detLines;
    kernel::ElementPtr<Tgis_ForestModel> forest;
    Tgis_Katastr* area = nullptr;
    std::map<int, Tgis_PorostniSkupina*> groups; // by gx * 3 + gy

private:
    static TPolyLineElement* Line(const std::vector<testsupport::GridPoint>& points)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (const auto& p : points)
            line->AddXY(p.x, p.y);
        line->RecalculateRect();
        line->CalculateLabelProps();
        return line;
    }

    static void AddCarried(TRectEntity& layer, const std::vector<testsupport::GridPoint>& points)
    {
        auto* carrier = kernel::NewElement<TDunelLineElement>();
        carrier->SetGeometry(Line(points));
        layer.AddAndUpdateRect(carrier);
    }

    /// Every grid line that `keep` takes (by its fixed coordinate), into the layer and into a loose copy.
    void TakeLines(const std::function<bool(int)>& keep, TRectEntity* layer, TPolyLineCollection& copy,
                   const std::function<bool(int)>& inLayer) const
    {
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i < kCells; ++i)
                for (const bool horizontal : {true, false})
                {
                    if (!keep(j))
                        continue;
                    const auto& points = horizontal ? Horizontal(i, j) : Vertical(j, i);
                    copy.AddAndUpdateRect(Line(points));
                    if (layer && inLayer(j))
                        AddCarried(*layer, points);
                }
    }

    /// The faces the lines bound, handed to `give` with their block.
    static void Faces(TPolyLineCollection& lines, int blockSide,
                      const std::function<void(int, int, TPolyLineAreaElement*)>& give)
    {
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetInput(&lines);
        builder->DoIt();
        kernel::ElementPtr<TElement> built(builder->GetOutput());
        auto* areas = dynamic_cast<TEntity*>(built.get());
        for (int k = 0; areas && k < areas->ElementsCount(); ++k)
            if (auto* face = dynamic_cast<TPolyLineAreaElement*>(areas->Get(k)))
                give(int(std::floor(face->GetRefX() / (10.0 * blockSide))),
                     int(std::floor(face->GetRefY() / (10.0 * blockSide))), face);
    }

    void BuildParcels()
    {
        parcelCopy = kernel::MakeElement<TPolyLineCollection>();
        TakeLines(ParcelLine, linPar.get(), *parcelCopy, [](int) { return true; });
        Faces(*parcelCopy, 3, [&](int bx, int by, TPolyLineAreaElement* face) {
            Tgis_Parcela* parcel = area->FindOrCreateParcela(by * 2 + bx + 1, 0, nullptr, -1);
            Tgis_ParcelaCast* part = parcel->NewParCast();
            part->SetGeometry(face);
            part->PUpdateNoReset(true);
            part->SetParZar(true);
            part->SetVymera(std::round(face->GetArea() / 10000 * 10000) / 10000);
            part->SetKATPAR_KOD(2);
            arePar->AddAndUpdateRect(part);
        });
        // The extents the parcel selector filters by, as an import leaves them.
        for (int i = 0; i < arePar->ElementsCount(); ++i)
            area->UpdateRect(arePar->Get(i));
        model->UpdateRect(area);
    }

    void BuildForest()
    {
        detailCopy = kernel::MakeElement<TPolyLineCollection>();
        // The detail layer leaves out the lines the parcel layer already has.
        TakeLines(DetailLine, detLines.get(), *detailCopy, [](int at) { return !ParcelLine(at); });
        for (int gx = 0; gx < 3; ++gx)
            for (int gy = 0; gy < 3; ++gy)
                if (!(gx == 2 && gy == 2))
                    groups[gx * 3 + gy] = forest->FindOrCreateSkupinaPath(5, 2, 10 + gx, std::string(1, char('A' + gy)),
                                                                          "1", std::to_string(gx * 3 + gy + 1));
        Faces(*detailCopy, 2, [&](int gx, int gy, TPolyLineAreaElement* face) {
            if (auto found = groups.find(gx * 3 + gy); found != groups.end())
                found->second->SetGeometry(face);
        });
        forest->SetUpdateAll(true);
    }

    kernel::ElementPtr<TPolyLineCollection> parcelCopy;
    kernel::ElementPtr<TPolyLineCollection> detailCopy;
};

} // namespace cadastraltest
