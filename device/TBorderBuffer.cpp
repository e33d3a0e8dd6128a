#include "device/TBorderBuffer.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "graphics/AnalyticGeometry.h"
#include "graphics/TCoordinate.h"
#include "graphics/TOrezavacPloch.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"

#include <algorithm>
#include <exception>
#include <new>
#include <type_traits>

namespace {

constexpr kernel::PropInfo kBorderBufferProperties[] = {
    kernel::Property<&TBorderBuffer::GetProjection, &TBorderBuffer::SetProjection>("Projection").NotStored(),
    kernel::WriteOnly<&TBorderBuffer::SetEntity>("RectEntity"),
    kernel::ReadOnly<&TBorderBuffer::GetBufferSize>("BufferSize"),
    kernel::ReadOnly<&TBorderBuffer::GetPointNo>("PointNo"),
    kernel::Property<&TBorderBuffer::GetMinPointNo, &TBorderBuffer::SetMinPointNo>("MinPointNo").NotStored(),
};

bool Inside(const TRect& window, const TPoint& p)
{
    return p.X >= window.Left && p.X <= window.Right && p.Y >= window.Top && p.Y <= window.Bottom;
}

/// A block of points left unset: filling writes each point before it is counted, and clearing the block first (as
/// new TPoint[n] does, TPoint's members starting at 0) cost 8 bytes of writing a vertex for nothing. The block is
/// released by the unique_ptr's delete[], which for a trivially destructible type is operator delete[] itself.
std::unique_ptr<TPoint[]> UnsetPoints(std::size_t count)
{
    static_assert(std::is_trivially_destructible_v<TPoint> && std::is_trivially_copyable_v<TPoint>);
    return std::unique_ptr<TPoint[]>(static_cast<TPoint*>(::operator new[](count * sizeof(TPoint), std::nothrow)));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TBorderBuffer, TRectangle, kBorderBufferProperties);

void TBorderBuffer::Destroy()
{
    FreeBuffer();
    TRectangle::Destroy();
}

void TBorderBuffer::FreeBuffer()
{
    m_buffer.reset();
    m_bufferSize = 0;
    m_pointNo = 0;
    m_bounds = {};
}

void TBorderBuffer::SetEntity(TEntity* entity)
{
    Fill(entity, [](double&, double&) {});
}

void TBorderBuffer::SetEntityTransformed(TEntity* entity, const TDevice& device)
{
    Fill(entity, [&device](double& x, double& y) { device.TransformIn(x, y); });
}

template <class Transform> void TBorderBuffer::Fill(TEntity* entity, const Transform& transform)
{
    FreeBuffer();
    if (!entity || !m_projection)
        return;
    // Only the clipper's bound limits what is drawn: a large polygon left off the map without a word would be a
    // wrong picture, and the buffer costs 8 bytes a point once per call.
    const int children = entity->ElementsCount();
    if (children <= 0 || children > kMaxPoints)
        return;
    const std::size_t size = static_cast<std::size_t>(children) * sizeof(TPoint);
    std::unique_ptr<TPoint[]> buffer = UnsetPoints(static_cast<std::size_t>(children));
    if (!buffer)
        return;
    std::int32_t count = 0;
    TRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const TPageProjection& projection = *m_projection;
    const kernel::ElementClass& plane = T2DCoordinate::StaticClass();
    // The last pixel kept stays in registers: a dropped pixel equals it, so the pixel just projected is always the
    // one the next compares with, and no iteration waits for the store of the one before to be read back.
    TPoint last{};
    for (int i = 0; i < children; ++i)
    {
        const TElement* child = entity->Get(i);
        if (!child || (&child->ClassType() != &plane && !child->Is<T2DCoordinate>()))
            continue;
        const auto* coordinate = static_cast<const T2DCoordinate*>(child);
        double x = coordinate->GetX();
        double y = coordinate->GetY();
        transform(x, y);
        const TPoint point = projection.GetPagePixel(x, y);
        // Whether a pixel repeats the last one follows the noise of digitising and cannot be predicted: the point
        // is always stored and kept by counting it, so no branch guesses wrong. A repeated pixel leaves the bounds
        // as they are.
        buffer[count] = point;
        count += (count == 0 || !SamePoint(point, last)) ? 1 : 0;
        last = point;
        bounds.Left = std::min(bounds.Left, point.X);
        bounds.Top = std::min(bounds.Top, point.Y);
        bounds.Right = std::max(bounds.Right, point.X);
        bounds.Bottom = std::max(bounds.Bottom, point.Y);
    }
    const std::int32_t minimum = m_minPointNo == 0 ? 3 : m_minPointNo;
    if (count == 0 || count < minimum)
        return;
    m_buffer = std::move(buffer);
    m_bufferSize = size;
    m_pointNo = count;
    m_bounds = bounds;
}

bool TBorderBuffer::LiesInsideClipWindow() const
{
    return m_buffer && m_bounds.Left >= m_clipWindow.Left && m_bounds.Right <= m_clipWindow.Right &&
           m_bounds.Top >= m_clipWindow.Top && m_bounds.Bottom <= m_clipWindow.Bottom;
}

// The pixel bounds decide whether the clipper runs, not the entity's stored extent: an extent that was never
// computed reads as empty and would pass for "inside", letting far-away pixels through unclipped. A ring that the
// bounds put inside comes back from the clipper unchanged anyway.
void TBorderBuffer::ClipIt()
{
    if (!m_buffer || LiesInsideClipWindow())
        return;
    std::unique_ptr<TPoint[]> clipped;
    std::size_t size = 0;
    int count = 0;
    {
        TOrezavacPloch clipper(m_clipWindow, std::move(m_buffer), m_bufferSize, m_pointNo);
        clipper.Orezavej();
        clipper.DejKopiiPoleVelikostAPocet(clipped, size, count);
    }
    FreeBuffer();
    if (!clipped || count <= 0)
        return;
    m_buffer = std::move(clipped);
    m_bufferSize = size;
    m_pointNo = count;
    m_bounds = m_clipWindow;
}

// Each segment is classified by outcodes and cut with ClipLine; consecutive visible pieces that meet form one
// run. A closed-ring clipper would join the pieces along the window's edges and close the line, drawing edges
// that the line does not have.
void TBorderBuffer::ClipItAsLine(std::vector<TPoint>& points, std::vector<std::int32_t>& counts) const
{
    points.clear();
    counts.clear();
    if (!m_buffer || m_pointNo < 2)
        return;
    if (LiesInsideClipWindow())
    {
        points.assign(m_buffer.get(), m_buffer.get() + m_pointNo);
        counts.push_back(m_pointNo);
        return;
    }
    std::size_t runStart = 0;
    auto endRun = [&] {
        const std::size_t length = points.size() - runStart;
        if (length >= 2)
            counts.push_back(static_cast<std::int32_t>(length));
        else
            points.resize(runStart);
        runStart = points.size();
    };
    for (std::int32_t i = 1; i < m_pointNo; ++i)
    {
        const TPoint a = m_buffer[i - 1];
        const TPoint b = m_buffer[i];
        bool inside = false;
        bool mustClip = false;
        RelRegionLine(m_clipWindow, a.X, a.Y, b.X, b.Y, inside, mustClip);
        if (inside)
        {
            if (points.size() == runStart)
                points.push_back(a);
            points.push_back(b);
            continue;
        }
        bool visible = false;
        TPoint first;
        TPoint second;
        if (mustClip)
        {
            try
            {
                ClipLine(m_clipWindow, a.X, a.Y, b.X, b.Y, first.X, first.Y, second.X, second.Y, visible);
            }
            catch (const std::exception&)
            {
                visible = false;
            }
        }
        if (!visible)
        {
            endRun();
            continue;
        }
        // ClipLine may hand the ends back in reverse; the run goes the line's way.
        if (SquaredDistance(a, first) > SquaredDistance(a, second))
            std::swap(first, second);
        if (points.size() != runStart && !SamePoint(points.back(), first))
            endRun();
        if (points.size() == runStart)
            points.push_back(first);
        points.push_back(second);
        if (!Inside(m_clipWindow, b) || !SamePoint(second, b))
            endRun();
    }
    endRun();
}

std::unique_ptr<TPoint[]> TBorderBuffer::TakeBuffer()
{
    std::unique_ptr<TPoint[]> buffer = std::move(m_buffer);
    FreeBuffer();
    return buffer;
}
