#pragma once

#include "graphics/GeometryTypes.h"
#include "kernel/TEntity.h"
#include "linenet/KorvelPackage.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/WobblyGrid.h"

#include <cstdint>
#include <vector>

namespace fixtures {

using Coords = std::vector<TDoubleCoord>;

/// A line with the attributes the network tools read by name: its kind ("DRUH", also read as "Druh") and number.
class TKindLine : public TPolyLineElement
{
public:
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

/// A line that counts its own destruction, to show what a free freed.
class TProbeLine : public TPolyLineElement
{
public:
    QUORDA_ELEMENT_CLASS(TProbeLine)
public:
    static inline int s_freed = 0;
    void Destroy() override
    {
        ++s_freed;
        TPolyLineElement::Destroy();
    }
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

/// The wobbly grid of testsupport/WobblyGrid.h as lines of the layer.
inline void WobblyGrid(Layer& layer, int cells)
{
    for (const auto& points : testsupport::WobblyGridLines(cells))
    {
        Coords coords;
        for (const testsupport::GridPoint& p : points)
            coords.push_back({p.x, p.y});
        layer.Line(coords);
    }
}

} // namespace fixtures

inline bool operator==(const TDoubleCoord& a, const TDoubleCoord& b)
{
    return a.X == b.X && a.Y == b.Y;
}
