#pragma once

#include "graphics/GeometryTypes.h"
#include "kernel/TEntity.h"
#include "linenet/KorvelPackage.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <cstdint>
#include <random>
#include <vector>

namespace fixtures {

using Coords = std::vector<TDoubleCoord>;

/// A line with the attributes the network tools read by name: its kind ("DRUH", also read as "Druh") and number.
class TKindLine : public TPolyLineElement
{
    QUORDA_ELEMENT_CLASS(TKindLine)
public:
    std::int32_t GetDruh() const { return m_druh; }
    void SetDruh(std::int32_t value) { m_druh = value; }
    std::int32_t GetCislo() const { return m_cislo; }
    void SetCislo(std::int32_t value) { m_cislo = value; }

private:
    std::int32_t m_druh = 0;
    std::int32_t m_cislo = 0;
};

/// A line layer owned by the test: a TPolyLineString whose lines it creates.
struct Layer
{
    kernel::ElementPtr<TPolyLineString> list = kernel::MakeElement<TPolyLineString>();

    Layer() { Korvel_Initialize(); }

    TPolyLineElement* Line(const Coords& points) { return Add(kernel::NewElement<TPolyLineElement>(), points); }

    TKindLine* KindLine(const Coords& points, std::int32_t druh)
    {
        auto* line = Add(kernel::NewElement<TKindLine>(), points);
        line->SetDruh(druh);
        return line;
    }

    template <class Chain> Chain* Add(Chain* line, const Coords& points)
    {
        for (const TDoubleCoord& p : points)
            line->AddXY(p.X, p.Y);
        line->RecalculateRect();
        list->AddAndUpdateRect(line);
        return line;
    }
};

/// The vertices of a chain.
inline Coords VerticesOf(const TPolyElement& chain)
{
    Coords result;
    for (int i = 0; i < chain.GetCoordsCount(); ++i)
        result.push_back({chain.GetX(i), chain.GetY(i)});
    return result;
}

/**
 * A grid of cells × cells square cells of side 10, each cell side one line of five vertices whose inner three
 * are displaced by up to a metre from a fixed seed: 2·n·(n + 1) lines sharing their end points at the grid
 * corners.
 */
inline void WobblyGrid(Layer& layer, int cells, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> wobble(-1.0, 1.0);
    const double side = 10;
    auto edge = [&](double x0, double y0, double x1, double y1) {
        Coords points{{x0, y0}};
        for (int k = 1; k <= 3; ++k)
        {
            const double t = k / 4.0;
            points.push_back({x0 + (x1 - x0) * t + wobble(random), y0 + (y1 - y0) * t + wobble(random)});
        }
        points.push_back({x1, y1});
        layer.Line(points);
    };
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            edge(i * side, j * side, (i + 1) * side, j * side);
            edge(j * side, i * side, j * side, (i + 1) * side);
        }
}

} // namespace fixtures

inline bool operator==(const TDoubleCoord& a, const TDoubleCoord& b)
{
    return a.X == b.X && a.Y == b.Y;
}
