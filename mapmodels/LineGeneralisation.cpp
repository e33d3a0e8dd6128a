#include "mapmodels/LineGeneralisation.h"

#include "space/TPolyElement.h"

#include <cmath>
#include <vector>

namespace mapmodels {

namespace {

struct Vertex
{
    double x, y;
};

/**
 * The distances of vertices from the straight line through a chord's ends (`a` the anchor, `b` the vertex further
 * back): the foot of the perpendicular and the distance to it, as DejVztahyBod_Usecka computes them, with the
 * chord's own terms worked out once instead of once per vertex. Every value is formed by the same operations in
 * the same order, so each distance is the same to the last bit and the same vertices are kept. The ends of a
 * closed line coincide, and then the distance is measured to that point.
 */
class Chord
{
public:
    Chord(const Vertex& a, const Vertex& b) : m_x1(a.x), m_y1(a.y)
    {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        if (a.x == b.x && a.y == b.y)
            m_form = Form::Point;
        else if (std::fabs(dx) < kAxisParallel)
            m_form = Form::AlongY;
        else if (std::fabs(dy) < kAxisParallel)
            m_form = Form::AlongX;
        else
        {
            m_k = dy / dx;
            m_m = -1.0 / m_k;
            m_kx1 = m_k * m_x1;
            m_my1 = m_m * m_y1;
            m_denominator = m_m - m_k;
        }
    }

    double Distance(const Vertex& v) const
    {
        double fx = 0, fy = 0;
        switch (m_form)
        {
        case Form::Point:
            return std::hypot(v.x - m_x1, v.y - m_y1);
        case Form::AlongY:
            fx = m_x1;
            fy = v.y;
            break;
        case Form::AlongX:
            fx = v.x;
            fy = m_y1;
            break;
        case Form::Slanted:
            fx = ((m_y1 - v.y) + m_m * v.x - m_kx1) / m_denominator;
            fy = ((m_x1 - v.x) - m_k * v.y + m_my1) / m_denominator;
            break;
        }
        const double dx = fx - v.x;
        const double dy = fy - v.y;
        return std::sqrt(dx * dx + dy * dy);
    }

private:
    /// The bound below which a chord counts as parallel to an axis (graphics/PlaneGeometry's kAxisParallel).
    static constexpr double kAxisParallel = 1e-9;
    enum class Form
    {
        Point,
        AlongY,
        AlongX,
        Slanted
    };

    Form m_form = Form::Slanted;
    double m_x1, m_y1;
    double m_k = 0, m_m = 0, m_kx1 = 0, m_my1 = 0, m_denominator = 0;
};

bool ChordHolds(const std::vector<Vertex>& line, int anchor, int back, double tolerance)
{
    if (back < 0 || anchor - back < 2)
        return false;
    const Chord chord(line[static_cast<std::size_t>(anchor)], line[static_cast<std::size_t>(back)]);
    for (int k = back + 1; k < anchor; ++k)
        if (chord.Distance(line[static_cast<std::size_t>(k)]) > tolerance)
            return false;
    return true;
}

} // namespace

int GeneraliseFromEnd(TPolyLineElement& line, double tolerance)
{
    const int count = line.GetCoordsCount();
    if (count <= 2)
        return 0;
    // The rule runs on a copy of the coordinates: it removes only vertices above the one it looks at, so marking
    // them and freeing them afterwards gives the same line as removing them at once.
    std::vector<Vertex> vertices(static_cast<std::size_t>(count));
    const space::VertexReader reader(line);
    for (int i = 0; i < count; ++i)
    {
        const TDoubleCoord c = space::VertexValue(reader.At(i));
        vertices[static_cast<std::size_t>(i)] = {c.X, c.Y};
    }
    std::vector<bool> kept(static_cast<std::size_t>(count), true);
    int removed = 0;
    int anchor = count - 1;
    for (int c = anchor - 1; c >= 0; --c)
    {
        if (ChordHolds(vertices, anchor, c - 1, tolerance))
            continue;
        for (int k = anchor - 1; k > c; --k)
        {
            kept[static_cast<std::size_t>(k)] = false;
            ++removed;
        }
        anchor = c;
    }
    for (int k = count - 1; k >= 0; --k)
        if (!kept[static_cast<std::size_t>(k)])
            line.FreeElementIndex(k);
    return removed;
}

} // namespace mapmodels
