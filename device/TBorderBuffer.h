#pragma once

#include "graphics/GeometryTypes.h"
#include "graphics/TOrezavacPloch.h"
#include "graphics/TRectangle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TDevice;
class TEntity;
class TPageProjection;

/**
 * One ring or line of an entity turned into page pixels for one drawing call, and clipped to a clip window.
 *
 * SetEntity reads the T2DCoordinate children of an entity in order (other children are skipped) through the
 * projection and keeps their pixels in a buffer of 8 bytes a point, dropping a point equal to the last one kept.
 * An entity of more children than the area clipper takes (TOrezavacPloch::kMaxInputPoints) gets no buffer, and so
 * does one that keeps fewer than MinPointNo points (0 counts as 3); without a buffer nothing is drawn. Pixels are not
 * limited beyond the 32-bit range of the projection. SetEntityTransformed turns each point by a device's rotation
 * first, so a rotated ring is never copied into new coordinate elements.
 *
 * ClipIt cuts a closed ring to the clip window with the area clipper (TOrezavacPloch); a ring whose pixels all lie
 * inside the window is left as it is. ClipItAsLine cuts an open line instead, into the runs that lie inside. The
 * buffer's own rectangle holds the model rectangle of the clip window, for whoever reads it. The buffer belongs to
 * the object until it is taken (TakeBuffer) and goes with it.
 */
class TBorderBuffer : public TRectangle
{
public:
    QUORDA_ELEMENT_CLASS(TBorderBuffer)

    /// The most children an entity may have to get a buffer: as many points as the area clipper takes.
    static constexpr int kMaxPoints = TOrezavacPloch::kMaxInputPoints;

    TPageProjection* GetProjection() const { return m_projection; }
    /// Not owned.
    void SetProjection(TPageProjection* projection) { m_projection = projection; }

    /// Fills the buffer from the entity's coordinates (null gives none).
    void SetEntity(TEntity* entity);
    /// The same with every point turned by the device's rotation (TDevice::TransformIn) first.
    void SetEntityTransformed(TEntity* entity, const TDevice& device);

    /// Bytes of the buffer (8 a point of the entity's children, or 0 without a buffer).
    std::int32_t GetBufferSize() const { return static_cast<std::int32_t>(m_bufferSize); }
    /// Points in the buffer.
    std::int32_t GetPointNo() const { return m_pointNo; }
    /// The fewest points worth drawing; 0 counts as 3.
    std::int32_t GetMinPointNo() const { return m_minPointNo; }
    void SetMinPointNo(std::int32_t count) { m_minPointNo = count; }

    /// In page pixels.
    const TRect& GetClipWindow() const { return m_clipWindow; }
    void SetClipWindow(const TRect& window) { m_clipWindow = window; }

    /// Clips the buffer as a closed ring. Clipping that fails leaves no buffer.
    void ClipIt();
    /// Fills the buffer from a closed ring and clips it to the clip window set before, with the very points (and
    /// count) that SetEntity (SetEntityTransformed with a device) and ClipIt leave; the buffer size is the clipped
    /// block's. A run of points that all lie clear beyond one side of the window and within the other two sides'
    /// span cuts nothing but its first and last point, which alone are turned into pixels.
    void ClipRing(TEntity* entity, const TDevice* device = nullptr);
    /// The parts of the buffer, read as an open line, that lie inside the clip window: their points one part
    /// after another and the number of points of each part (at least 2 each). The buffer stays as it is.
    void ClipItAsLine(std::vector<TPoint>& points, std::vector<std::int32_t>& counts) const;
    /// Whether every point of the buffer lies inside the clip window (false without a buffer).
    bool LiesInsideClipWindow() const;

    /// The points (null without a buffer).
    const TPoint* GetBuffer() const { return m_buffer.get(); }
    /// Hands the buffer to the caller; the object is left without one.
    std::unique_ptr<TPoint[]> TakeBuffer();

    /// Frees the buffer.
    void Destroy() override;

private:
    template <class Transform> void Fill(TEntity* entity, const Transform& transform);
    template <class Transform> bool FillRing(TEntity* entity, const Transform& transform);
    /// A block for `count` points: the one kept from the last buffer when it is large enough, else a new one.
    std::unique_ptr<TPoint[]> TakeBlock(std::size_t count, std::size_t& capacity);
    /// Drops the buffer, keeping a small block of this object's own for the next fill.
    void FreeBuffer();

    TPageProjection* m_projection = nullptr; ///< not owned
    std::unique_ptr<TPoint[]> m_buffer;
    std::size_t m_bufferSize = 0;
    std::int32_t m_pointNo = 0;
    std::int32_t m_minPointNo = 0;
    TRect m_clipWindow;
    TRect m_bounds; ///< the pixel bounds of the points as filled (before clipping)
    /// Points the buffer has room for when this object made it (0 for a block the clipper made): a device fills
    /// one buffer for thousands of rings a drawing, and the block of one ring serves the next.
    std::size_t m_ownCapacity = 0;
    std::unique_ptr<TPoint[]> m_spare; ///< a block kept for the next fill, of m_spareCapacity points
    std::size_t m_spareCapacity = 0;
};
