#include "mapmodels/BoxReach.h"

#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "space/TAreaElement.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace mapmodels {

namespace {

/// Beyond this magnitude the relative part of the ring test's tolerance and the roundings of its crossing
/// arithmetic are no longer small against the margin: such boxes are left to the full test.
constexpr double kLargestCoordinate = 1e12;

/// Vertices read per block from the chain.
constexpr int kBlock = 64;

} // namespace

BoxReach::BoxReach(double minX, double minY, double maxX, double maxY)
    : m_minX(minX), m_minY(minY), m_maxX(maxX), m_maxY(maxY)
{
    const double largest = std::max({std::fabs(minX), std::fabs(minY), std::fabs(maxX), std::fabs(maxY)});
    // NaN fails the comparison too.
    if (!(largest < kLargestCoordinate))
        return;
    // Ten times the ring test's 0.0001 along an edge and twice its 0.0005 + 1e-12·|y| across one, with a
    // relative part a thousand times its own.
    const double margin = 0.001 + 1e-9 * largest;
    m_innerMinX = minX + margin;
    m_innerMinY = minY + margin;
    m_innerMaxX = maxX - margin;
    m_innerMaxY = maxY - margin;
    m_usable = m_innerMinX < m_innerMaxX && m_innerMinY < m_innerMaxY;
}

bool BoxReach::SurelyMeets(const TGeometry& geometry) const
{
    if (!m_usable || typeid(geometry) != typeid(TAreaElement))
        return false;
    const auto& area = static_cast<const TAreaElement&>(geometry);
    // The full test asks first whether the extents overlap (touching counts), on the area's extent as it stands.
    const TRectangle* extent = area.GetRect();
    if (!(extent->GetMaxX() >= m_minX && extent->GetMinX() <= m_maxX && extent->GetMaxY() >= m_minY &&
          extent->GetMinY() <= m_maxY))
        return false;
    // The vertices as the full test reads them: a position that holds no vertex reads (0, 0).
    T2DCoordinate* block[kBlock];
    const int count = area.GetCoordsCount();
    for (int from = 0; from < count; from += kBlock)
    {
        const int read = area.GetCoordElements(from, std::min(kBlock, count - from), block);
        if (read <= 0)
            break;
        for (int i = 0; i < read; ++i)
        {
            const T2DCoordinate* vertex = block[i];
            const double x = vertex ? vertex->GetX() : 0.0;
            const double y = vertex ? vertex->GetY() : 0.0;
            if (x > m_innerMinX && x < m_innerMaxX && y > m_innerMinY && y < m_innerMaxY)
                return true;
        }
    }
    return false;
}

} // namespace mapmodels
