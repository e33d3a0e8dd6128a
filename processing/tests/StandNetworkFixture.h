#pragma once

#include "mapmodels/AreasFromLines.h"
#include "processing/tests/CheckFixtures.h"
#include "space/TPolyLineAreaElement.h"

#include <map>
#include <utility>

namespace check_fixtures {

/**
 * A stand map kept twice, as the layer checks expect it: a line layer of noded border lines and the area layer
 * built from them, whose areas are rings of those very lines (each border line shared by the areas beside it).
 * The grid has `cells` × `cells` square stands of side `side` from the origin; each cell edge is one line.
 */
class StandNetwork
{
public:
    explicit StandNetwork(int cells = 2, double side = 10) : m_cells(cells), m_side(side)
    {
        for (int row = 0; row <= cells; ++row)
            for (int col = 0; col < cells; ++col)
            {
                AddLine({{col * side, row * side}, {(col + 1) * side, row * side}});
                AddLine({{row * side, col * side}, {row * side, (col + 1) * side}});
            }
    }

    /// A line map object of the line layer (not yet in any area when added after BuildAreas).
    TPropertyGeometryElement* AddLine(const Points& points)
    {
        TPropertyGeometryElement* object = Object(Line(points));
        lines->AddAndUpdateRect(object);
        return object;
    }

    /// Builds the areas from the lines and files each, as the geometry of a map object, into the area layer.
    void BuildAreas()
    {
        // The builder goes at the end: its node tree would keep the checks from building areas from these lines.
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetNoProgress(true);
        builder->SetInput(lines.get());
        builder->DoIt();
        kernel::ElementPtr<TElement> built(builder->GetOutput());
        auto* list = dynamic_cast<TEntity*>(built.get());
        for (int i = 0; list && i < list->ElementsCount(); ++i)
            if (auto* area = dynamic_cast<TAreaElement*>(list->Get(i)))
                areas->AddAndUpdateRect(Object(area));
    }

    /// The area object whose area holds the point; null when none.
    TGeometryElement* AreaAt(double x, double y) const
    {
        for (int i = 0; i < areas->ElementsCount(); ++i)
            if (auto* object = dynamic_cast<TGeometryElement*>(areas->Get(i)))
                if (auto* area = dynamic_cast<TAreaElement*>(object->GetGeometry()); area && area->XYIsInside(x, y))
                    return object;
        return nullptr;
    }

    /// The line object whose line runs from (x1, y1) to (x2, y2) in either direction; null when none.
    TGeometryElement* LineBetween(double x1, double y1, double x2, double y2) const
    {
        for (int i = 0; i < lines->ElementsCount(); ++i)
            if (auto* object = dynamic_cast<TGeometryElement*>(lines->Get(i)))
                if (auto* line = dynamic_cast<TPolyLineElement*>(object->GetGeometry()))
                {
                    const int n = line->GetCoordsCount();
                    const bool same = line->GetX(0) == x1 && line->GetY(0) == y1 && line->GetX(n - 1) == x2 &&
                                      line->GetY(n - 1) == y2;
                    const bool reverse = line->GetX(0) == x2 && line->GetY(0) == y2 && line->GetX(n - 1) == x1 &&
                                         line->GetY(n - 1) == y1;
                    if (same || reverse)
                        return object;
                }
        return nullptr;
    }

    kernel::ElementPtr<TGeometryElementCollection> lines = Layer("Linie");
    kernel::ElementPtr<TGeometryElementCollection> areas = Layer("Plochy");

private:
    int m_cells;
    double m_side;
};

} // namespace check_fixtures
