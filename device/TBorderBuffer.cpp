#include "device/TBorderBuffer.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "graphics/AnalyticGeometry.h"
#include "graphics/ListedChildren.h"
#include "graphics/TCoordinate.h"
#include "graphics/TOrezavacPloch.h"
#include "graphics/TRectEntity.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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


/**
 * The sides of a clip window in model coordinates: which one side a model point lies clear beyond while it lies
 * within the span of the two sides across, each test a pixel clear of the border, so the rounding of the
 * projection cannot move the point's pixel over it.
 *
 * The area clipper cuts against one side after another and a point beyond one side only, within the other two's
 * span, passes the cuts of the other sides unchanged. In the cut of its own side a run of such points adds nothing
 * but the crossings of the edges into its first point and out of its last; the edges between them and the chord
 * that replaces them lie beyond the side. So the run may stand as its first and last point.
 */
class ModelSides
{
public:
    enum Side : int
    {
        None = 0,
        Left,
        Top,
        Right,
        Bottom,
    };

    ModelSides(const TPageProjection& projection, const TRect& window)
    {
        const double factorX = projection.GetFactorX();
        const double factorY = projection.GetFactorY();
        const double originX = projection.GetOriginX();
        const double topY = projection.GetTopY();
        // A window near the 32-bit limits has pixels clamped onto its border; a factor that is not a positive
        // number leaves every point to the projection.
        constexpr std::int32_t kLimit = 1 << 30;
        const bool windowFits = window.Left <= window.Right && window.Top <= window.Bottom && window.Left > -kLimit &&
                                window.Right < kLimit && window.Top > -kLimit && window.Bottom < kLimit;
        const double reach = std::max(
            {1.0, std::abs(originX), std::abs(topY),
             std::abs(originX) +
                 (std::abs(static_cast<double>(window.Left)) + std::abs(static_cast<double>(window.Right))) * factorX,
             std::abs(topY) +
                 (std::abs(static_cast<double>(window.Top)) + std::abs(static_cast<double>(window.Bottom))) * factorY});
        // A pixel of margin dwarfs the rounding of coordinates of this reach, unless pixels are vanishingly small.
        m_usable = windowFits && factorX > 0.0 && factorY > 0.0 && factorX > reach * 1e-9 && factorY > reach * 1e-9;
        if (!m_usable)
            return;
        // Pixel column u = (x − OriginX) / FactorX and row v = (TopY − y) / FactorY.
        m_beyondLeft = originX + (window.Left - 2.0) * factorX;
        m_withinLeft = originX + (window.Left + 1.0) * factorX;
        m_withinRight = originX + (window.Right - 1.0) * factorX;
        m_beyondRight = originX + (window.Right + 2.0) * factorX;
        m_beyondTop = topY - (window.Top - 2.0) * factorY;
        m_withinTop = topY - (window.Top + 1.0) * factorY;
        m_withinBottom = topY - (window.Bottom - 1.0) * factorY;
        m_beyondBottom = topY - (window.Bottom + 2.0) * factorY;
    }

    bool Usable() const { return m_usable; }

    /// The side a pixel lies beyond, within the others' span; None for any other pixel.
    static Side Beyond(const TRect& window, const TPoint& pixel)
    {
        if (pixel.Y >= window.Top && pixel.Y <= window.Bottom)
        {
            if (pixel.X < window.Left)
                return Left;
            if (pixel.X > window.Right)
                return Right;
        }
        else if (pixel.X >= window.Left && pixel.X <= window.Right)
            return pixel.Y < window.Top ? Top : Bottom;
        return None;
    }

    /// The side the point lies clear beyond, the others' span clear inside; None for any other point.
    Side Beyond(double x, double y) const
    {
        if (y <= m_withinTop && y >= m_withinBottom)
        {
            if (x < m_beyondLeft)
                return Left;
            if (x > m_beyondRight)
                return Right;
        }
        else if (x >= m_withinLeft && x <= m_withinRight)
        {
            if (y > m_beyondTop)
                return Top;
            if (y < m_beyondBottom)
                return Bottom;
        }
        return None;
    }

private:
    bool m_usable = false;
    double m_beyondLeft = 0.0;
    double m_withinLeft = 0.0;
    double m_withinRight = 0.0;
    double m_beyondRight = 0.0;
    double m_beyondTop = 0.0;
    double m_withinTop = 0.0;
    double m_withinBottom = 0.0;
    double m_beyondBottom = 0.0;
};

/// The transform of a ring drawn as it stands.
struct Untransformed
{
    void operator()(double&, double&) const {}
};

/// The ring filling's state: the points kept so far and the last pixel kept.
struct KeptPoints
{
    TPoint* buffer = nullptr;
    std::int32_t count = 0;
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;

    /// Stores the point and counts it when it differs from the last, with no branch: the bit operators keep the
    /// compiler from guessing at each comparison. The last pixel is two integers, not a point, which the compiler
    /// packed into a vector register and reloaded in halves, stalling each vertex on the store it had just made.
    void Keep(TPoint point)
    {
        buffer[count] = point;
        count += static_cast<std::int32_t>((count == 0) | (point.X != lastX) | (point.Y != lastY));
        lastX = point.X;
        lastY = point.Y;
    }
};

/// The child as a coordinate of exactly the plane class, tested without a call (its type record is at hand in the
/// object); null for anything else, which the caller reads the general way.
const T2DCoordinate* PlaneCoordinate(const TElement* child)
{
    return child && &typeid(*child) == &typeid(T2DCoordinate) ? static_cast<const T2DCoordinate*>(child) : nullptr;
}

/// A child that is a plane coordinate, read: false for any other child. A coordinate of exactly the plane class
/// is known by its type record, without asking its class.
bool ReadCoordinate(const TElement* child, double& x, double& y)
{
    const T2DCoordinate* coordinate = PlaneCoordinate(child);
    if (!coordinate)
    {
        if (!child || !child->Is<T2DCoordinate>())
            return false;
        coordinate = static_cast<const T2DCoordinate*>(child);
    }
    x = coordinate->GetX();
    y = coordinate->GetY();
    return true;
}

/**
 * Model points to pixels as TPageProjection::GetPagePixel gives them, with a multiplication by the reciprocal of
 * each factor in place of the division, which costs several times as much and bounded the loop that projects a ring.
 *
 * The product differs from the correctly rounded quotient by a few units in the last place: less than 2^-21 of a
 * pixel for a pixel below 2^30. Both then round to the same whole pixel unless the product lies within that much of
 * a half, where rounding half to even may tip either way; a pixel that is not clear of a half by 2^-20, a pixel of
 * 2^30 or more (where clamping starts to matter) and a value that is no number are left to the projection itself.
 */
class ReciprocalPixels
{
public:
    explicit ReciprocalPixels(const TPageProjection& projection)
        : m_originX(projection.GetOriginX()),
          m_topY(projection.GetTopY()), m_inverse{1.0 / projection.GetFactorX(), 1.0 / projection.GetFactorY()}
    {
    }

    /// The pixel of the point, false where the projection must work it out (nothing is written then).
    bool Pixel(double x, double y, TPoint& pixel) const
    {
        constexpr double kRounder = 6755399441055744.0; // 1.5 × 2^52, as GetPagePixel rounds
        constexpr Pair kReach = {0x1p30, 0x1p30};
        constexpr Pair kClearOfHalf = {0.5 - 0x1p-20, 0.5 - 0x1p-20};
        const Pair offsets = {x - m_originX, m_topY - y};
        const Pair scaled = offsets * m_inverse;
        const Pair rounded = (scaled + kRounder) - kRounder;
        const Mask sure = (Abs(scaled) < kReach) & (Abs(scaled - rounded) < kClearOfHalf);
        if (!(sure[0] & sure[1]))
            return false;
        pixel = {static_cast<std::int32_t>(rounded[0]), static_cast<std::int32_t>(rounded[1])};
        return true;
    }

private:
    using Pair = double __attribute__((vector_size(16)));
    using Mask = long long __attribute__((vector_size(16)));

    static Pair Abs(Pair value)
    {
        constexpr Mask kMagnitude = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
        return reinterpret_cast<Pair>(reinterpret_cast<Mask>(value) & kMagnitude);
    }

    double m_originX;
    double m_topY;
    Pair m_inverse;
};

/**
 * The pixels of the points that lie inside a clip window, as ReciprocalPixels gives them, a point's two coordinates
 * worked in one register: the test of a ring's bulk, its points inside the page.
 *
 * A point is taken when its pixel, rounded, lies inside the window moved in to 2^30 − 1 and clear of a half as
 * ReciprocalPixels demands; such a point lies below the reach ReciprocalPixels tests. The offset in Y is negated
 * together with its factor, which gives the same product to the bit (rounding is symmetric). Any other point is
 * left to the caller, who hands it on as before.
 */
#if defined(__SSE2__)
class InsidePixels
{
public:
    InsidePixels(const TPageProjection& projection, const TRect& window)
    {
        constexpr double kFarthest = 0x1p30 - 1.0;
        const double inverseX = 1.0 / projection.GetFactorX();
        const double inverseY = 1.0 / projection.GetFactorY();
        m_origin = _mm_setr_pd(projection.GetOriginX(), projection.GetTopY());
        m_turnedInverse = _mm_setr_pd(inverseX, -inverseY);
        m_low = _mm_setr_pd(std::max<double>(window.Left, -kFarthest), std::max<double>(window.Top, -kFarthest));
        m_high = _mm_setr_pd(std::min<double>(window.Right, kFarthest), std::min<double>(window.Bottom, kFarthest));
    }

    /// The pixel of (x, y) as the bits of a TPoint, when it lies inside the window; false, nothing written, else.
    bool Pixel(double x, double y, std::uint64_t& pixel) const
    {
        const __m128d rounder = _mm_set1_pd(6755399441055744.0); // 1.5 × 2^52, as GetPagePixel rounds
        const __m128d clearOfHalf = _mm_set1_pd(0.5 - 0x1p-20);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
        const __m128d scaled = _mm_mul_pd(_mm_sub_pd(_mm_setr_pd(x, y), m_origin), m_turnedInverse);
        const __m128d rounded = _mm_sub_pd(_mm_add_pd(scaled, rounder), rounder);
        const __m128d offHalf = _mm_and_pd(_mm_sub_pd(scaled, rounded), magnitude);
        const __m128d good = _mm_and_pd(_mm_cmplt_pd(offHalf, clearOfHalf),
                                        _mm_and_pd(_mm_cmpge_pd(rounded, m_low), _mm_cmple_pd(rounded, m_high)));
        if (_mm_movemask_pd(good) != 3)
            return false;
        pixel = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_cvttpd_epi32(rounded)));
        return true;
    }

private:
    __m128d m_origin;
    __m128d m_turnedInverse;
    __m128d m_low;
    __m128d m_high;
};
#else
class InsidePixels
{
public:
    InsidePixels(const TPageProjection& projection, const TRect& window) : m_pixels(projection), m_window(window) {}

    bool Pixel(double x, double y, std::uint64_t& pixel) const
    {
        TPoint point;
        if (!m_pixels.Pixel(x, y, point) || !Inside(m_window, point))
            return false;
        pixel = std::bit_cast<std::uint64_t>(point);
        return true;
    }

private:
    ReciprocalPixels m_pixels;
    TRect m_window;
};
#endif

// The two loops below carry a ring of plain coordinates read from the entity's list, untransformed: the bulk of a
// ring drawn inside the page and of a ring reaching far beyond it. Neither makes a call for a vertex (only a list
// with gaps left by removals is compacted once), so the compiler keeps their state in registers; each stops at the
// first child it cannot take, which the caller's general step reads.

/// Projects and keeps the children from `index` on while each is a plane coordinate whose pixel lies inside the
/// window; answers the index of the first child left.
[[gnu::noinline]] int KeepInside(const TEntity& entity, int index, int end, const TPageProjection& projection,
                                 const TRect& window, KeptPoints& kept)
{
    constexpr int kFetchAhead = 8;
    const InsidePixels pixels(projection, window);
    // The last pixel kept as one 64-bit value in a register; before the first point it is a pixel no point inside
    // the window has, so the first point is always kept.
    static_assert(sizeof(TPoint) == sizeof(std::uint64_t) && std::is_trivially_copyable_v<TPoint>);
    std::uint64_t last =
        std::bit_cast<std::uint64_t>(kept.count == 0 ? TPoint{INT32_MIN, INT32_MIN} : TPoint{kept.lastX, kept.lastY});
    TPoint* const buffer = kept.buffer;
    std::int32_t count = kept.count;
    for (; index < end; ++index)
    {
        // The coordinates lie in objects of their own, each reached through its slot: fetching a few ahead lets
        // their memory arrive while the points before them are projected.
        if (const TElement* ahead = entity.ListedChild(index + kFetchAhead))
            __builtin_prefetch(ahead);
        const T2DCoordinate* coordinate = PlaneCoordinate(entity.ListedChild(index));
        std::uint64_t pixel = 0;
        if (!coordinate || !pixels.Pixel(coordinate->GetX(), coordinate->GetY(), pixel))
            break;
        // Whether a pixel repeats the last follows the noise of digitising: it is always stored and kept by
        // counting it, with no branch to guess wrong.
        buffer[count] = std::bit_cast<TPoint>(pixel);
        count += static_cast<std::int32_t>(pixel != last);
        last = pixel;
    }
    if (count > 0)
    {
        const TPoint lastPoint = std::bit_cast<TPoint>(last);
        kept.lastX = lastPoint.X;
        kept.lastY = lastPoint.Y;
    }
    kept.count = count;
    return index;
}

/// Reads on from `index` while each child is a plane coordinate lying beyond `side`, the last such one in `last`,
/// `lastX` and `lastY`; answers the index of the first child left.
[[gnu::noinline]] int ReadRun(const TEntity& entity, int index, int end, const ModelSides& sides, ModelSides::Side side,
                              int& last, double& lastX, double& lastY)
{
    for (; index < end; ++index)
    {
        const T2DCoordinate* coordinate = PlaneCoordinate(entity.ListedChild(index));
        if (!coordinate)
            break;
        const double x = coordinate->GetX();
        const double y = coordinate->GetY();
        if (sides.Beyond(x, y) != side)
            break;
        last = index;
        lastX = x;
        lastY = y;
    }
    return index;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TBorderBuffer, TRectangle, kBorderBufferProperties);

void TBorderBuffer::Destroy()
{
    FreeBuffer();
    m_spare.reset();
    m_spareCapacity = 0;
    TRectangle::Destroy();
}

std::unique_ptr<TPoint[]> TBorderBuffer::TakeBlock(std::size_t count, std::size_t& capacity)
{
    if (m_spare && m_spareCapacity >= count)
    {
        capacity = std::exchange(m_spareCapacity, 0);
        return std::move(m_spare);
    }
    capacity = count;
    return UnsetPoints(count);
}

void TBorderBuffer::FreeBuffer()
{
    // Only small blocks are kept: a ring of a million points does not hold its 8 MB until the buffer goes.
    constexpr std::size_t kLargestKept = 4096;
    if (m_buffer && m_ownCapacity > m_spareCapacity && m_ownCapacity <= kLargestKept)
    {
        m_spare = std::move(m_buffer);
        m_spareCapacity = m_ownCapacity;
    }
    m_ownCapacity = 0;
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
    // The last pixel kept stays in registers: a dropped pixel equals it, so the pixel just projected is always the
    // one the next compares with, and no iteration waits for the store of the one before to be read back.
    TPoint last{};
    for (int i = 0; i < children; ++i)
    {
        double x = 0.0;
        double y = 0.0;
        if (!ReadCoordinate(entity->Get(i), x, y))
            continue;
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

void TBorderBuffer::ClipRing(TEntity* entity, const TDevice* device)
{
    const bool filled = device ? FillRing(entity, [device](double& x, double& y) { device->TransformIn(x, y); })
                               : FillRing(entity, Untransformed{});
    if (!filled)
    {
        if (device)
            SetEntityTransformed(entity, *device);
        else
            SetEntity(entity);
    }
    ClipIt();
}

// Like Fill, with the inner points of each run beyond one side left out (ModelSides). The ring so filled clips to
// the points of the whole ring as long as each shortened run keeps two different pixels: its first and last, the
// ends of the edges that cross into the window. A run whose ends fall on one pixel gets its inner points back, as
// Fill would have kept them. Answers false, with no buffer, where the shortened ring may not answer as the whole
// one: a projection too fine for the margins, or fewer points than MinPointNo after shortening.
template <class Transform> bool TBorderBuffer::FillRing(TEntity* entity, const Transform& transform)
{
    FreeBuffer();
    if (!entity || !m_projection)
        return true;
    // The sides are worked out at the first run beyond one (most rings of a drawing lie inside the window and have
    // none); sides that cannot be used leave the ring to the whole filling then, which gives a ring without runs
    // the very points this one does.
    std::optional<ModelSides> sides;
    const int children = entity->ElementsCount();
    if (children <= 0 || children > kMaxPoints)
        return true;
    const std::size_t size = static_cast<std::size_t>(children) * sizeof(TPoint);
    std::size_t capacity = 0;
    std::unique_ptr<TPoint[]> buffer = TakeBlock(static_cast<std::size_t>(children), capacity);
    if (!buffer)
        return true;
    const TPageProjection& projection = *m_projection;
    // No bounds are gathered: the clipping that follows asks only whether a pixel left the window, which the test
    // for runs answers anyway.
    KeptPoints kept;
    kept.buffer = buffer.get();
    bool outside = false;
    // The general step projects by multiplication too, as the loop for listed coordinates does: a ring of a class
    // of its own (whose children are read through Get) or turned by a device costs no division a point either.
    const ReciprocalPixels pixels(projection);
    const auto read = [&](int i, double& x, double& y) {
        if (!ReadCoordinate(entity->Get(i), x, y))
            return false;
        transform(x, y);
        return true;
    };
    // Plain coordinates of a list that Get answers from go through the loops without calls; the rest of the ring,
    // and every ring turned by a device, one point at a time below.
    const bool listed = std::is_same_v<Transform, Untransformed> && AnswersFromChildList(*entity);
    bool shortened = false;
    const TRect window = m_clipWindow;
    // The points are projected one by one until one's pixel lies beyond a side; the run it starts is then read in
    // a loop of its own that only reads and tests model coordinates. A point inside the window costs a test of its
    // pixel, which is at hand.
    int i = 0;
    while (i < children)
    {
        if (listed)
        {
            i = KeepInside(*entity, i, children, projection, window, kept);
            if (i >= children)
                break;
        }
        double x = 0.0;
        double y = 0.0;
        if (!read(i++, x, y))
            continue;
        TPoint point;
        if (!pixels.Pixel(x, y, point))
            point = projection.GetPagePixel(x, y);
        kept.Keep(point);
        if (Inside(window, point))
            continue;
        outside = true;
        const ModelSides::Side side = ModelSides::Beyond(window, point);
        if (side == ModelSides::None)
            continue;
        if (!sides)
            sides.emplace(projection, window);
        if (!sides->Usable())
            return false;
        // The run's first point is kept; read on while the points lie beyond the same side. The point that ends
        // the run is read again by the loop above.
        const int runFirst = i - 1;
        int runLast = runFirst;
        double endX = 0.0;
        double endY = 0.0;
        while (i < children)
        {
            if (listed)
            {
                i = ReadRun(*entity, i, children, *sides, side, runLast, endX, endY);
                if (i >= children)
                    break;
            }
            if (!read(i, x, y))
            {
                ++i;
                continue;
            }
            if (sides->Beyond(x, y) != side)
                break;
            runLast = i++;
            endX = x;
            endY = y;
        }
        if (runLast == runFirst)
            continue;
        const TPoint end = projection.GetPagePixel(endX, endY);
        // The last pixel kept is still the pixel of the run's first point.
        if (end.X != kept.lastX || end.Y != kept.lastY)
        {
            kept.Keep(end);
            shortened = true;
            continue;
        }
        for (int j = runFirst + 1; j <= runLast; ++j)
        {
            if (read(j, x, y))
                kept.Keep(projection.GetPagePixel(x, y));
        }
    }
    const std::int32_t count = kept.count;
    const std::int32_t minimum = m_minPointNo == 0 ? 3 : m_minPointNo;
    if (count == 0 || count < minimum)
        return !shortened;
    m_buffer = std::move(buffer);
    m_ownCapacity = capacity;
    m_bufferSize = size;
    m_pointNo = count;
    // Bounds that ClipIt reads as inside the window exactly when every pixel is.
    m_bounds = outside ? TRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX} : m_clipWindow;
    return true;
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
