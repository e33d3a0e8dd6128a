#pragma once

#include "device/TDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace device {
class Canvas;
}
namespace kernel {
struct PropInfo;
}
class TBorderBuffer;

/**
 * The drawing device on a platform canvas (device::Canvas: a bitmap's, a window's, an image control's or a
 * printer's). It converts model coordinates to page pixels through its projection, turns them by the projection's
 * Angle where it draws geometry (MoveTo, LineTo, Polyline, Polygon, PolyPolygon), and clips: single segments by
 * outcodes against the page's ClipRegion while ClipOn is set, lines and rings always against ClipRegion (rings
 * with the area clipper, lines segment by segment). Rectangles, texts, pixels and pictures are placed at the page
 * pixel of their model point, not turned. Polygons with holes are filled by the even-odd rule in one call, so the
 * holes stay empty.
 *
 * The canvas is not owned: it outlives the device or is taken away with SetCanvas(nullptr) first. Setting a canvas
 * sets the page up from it (rectangle and clip region = the canvas's rectangle, resolution from its pixels per
 * inch) unless NoPageSetup is set. Without a canvas every drawing operation does nothing, the pen, brush and font
 * are null and texts measure 0. The pens, brushes and fonts answered are the canvas's own.
 *
 * Adjust is abstract (raises EAbstractError); SetVisible does nothing; Reset is Clear.
 */
class TCanvasDevice : public TDevice
{
public:
    QUORDA_ELEMENT_CLASS(TCanvasDevice)

    /// More rings than this in one polygon with holes raise ERangeError.
    static constexpr int kMaxPolygonRings = 10001;
    /// The largest buffer FillBuffer makes, in bytes.
    static constexpr std::size_t kMaxFillBufferSize = 2500000;

    // --- Virtual slot added by the canvas device ---
    /// Stores the canvas; a canvas (not null) sets the page up unless NoPageSetup is set.
    virtual void SetCanvas(device::Canvas* canvas);

    device::Canvas* GetCanvas() const { return m_canvas; }
    bool GetNoPageSetup() const { return m_noPageSetup; }
    /// Set by a device that swaps between canvases of one page, so that the swap keeps the page.
    void SetNoPageSetup(bool noPageSetup) { m_noPageSetup = noPageSetup; }
    /// Degrees, as last given to SetTextOrientation.
    double GetTextOrientation() const { return m_textOrientation; }
    /// The page pixel of the last model MoveTo or LineTo.
    TPoint GetPenPosition() const { return m_penPos; }

    /**
     * The entity's T2DCoordinate children as page pixels in a new buffer for the caller: size is 8 bytes for each
     * child, count the points stored. Each coordinate is clamped to −32000..32000 and a point equal to the last
     * stored one is dropped; nothing is turned or clipped. An entity of more than 312,500 children (more than
     * kMaxFillBufferSize bytes) gets no buffer (size still says what it would have needed, count is 0).
     */
    void FillBuffer(TEntity* entity, std::unique_ptr<TPoint[]>& buffer, std::size_t& size, int& count);
    /// The same for points given as coordinates (every one is a point): a ring gathered from pieces converts
    /// without first being copied into coordinate elements.
    void FillBuffer(std::span<const TDoubleCoord> coords, std::unique_ptr<TPoint[]>& buffer, std::size_t& size,
                    int& count);

    // --- Overrides ---
    graphics::Brush* GetBrush() override;
    graphics::Font* GetFont() override;
    graphics::Pen* GetPen() override;
    /// The canvas pixel at the page pixel of the point; 0 without a canvas, −1 outside the canvas.
    graphics::Color GetPixel(double x, double y) override;
    /// The canvas (a device::Canvas*) as a number; 0 without one.
    std::intptr_t GetHandle() override;
    void SetBrush(const graphics::Brush& brush) override;
    void SetFont(const graphics::Font& font) override;
    void SetPen(const graphics::Pen& pen) override;
    void SetPixel(double x, double y, graphics::Color color) override;
    void SetVisible(bool visible) override;
    /// The colour of the canvas's font.
    graphics::Color GetTextColor() override;
    void SetTextColor(graphics::Color color) override;
    /// Brush := the page colour, solid; then fills ClipRegion while ClipOn is set, else the whole canvas.
    void Clear() override;
    void FillRect(const TDoubleRect& rect) override;
    void FrameRect(const TDoubleRect& rect) override;
    /// With a canvas: the canvas font's escapement becomes round(degrees × 10) tenths of a degree.
    void SetTextOrientation(double degrees) override;
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    /// In pixels, unclipped; the remembered pen position stays.
    void LineToDevice(std::int32_t x, std::int32_t y) override;
    void MoveToDevice(std::int32_t x, std::int32_t y) override;
    /// In pixels, unclipped, in one painting call of the canvas; the remembered pen position stays.
    void SegmentsDevice(const TPoint* ends, std::size_t count) override;
    /// Separate segments in model coordinates, `ends` holding the two ends of each one after another (`count`
    /// points, an odd last one ignored): the same pixels as MoveTo to the first end and LineTo to the second,
    /// segment by segment, with the pen left where that leaves it. With a hairline pen the segments that need no
    /// clipping go to the canvas in one painting call: many short strokes (the vertex marks of a long line) would
    /// otherwise cost a call each. Wider pens keep one call per segment, since a wide stroke of several lines is
    /// filled as one shape and would paint their overlaps once where separate strokes paint them again.
    void Segments(const TDoubleCoord* ends, std::size_t count);
    /// The outer ring and then each hole that keeps points after clipping, turned and clipped to ClipRegion, and
    /// one point count per ring. Both empty when the outer ring vanishes or the entity is no TRectEntity. More
    /// than kMaxPolygonRings rings raise ERangeError.
    void PrepareForPolyPolygon(TEntity* entity, std::vector<TPoint>& points,
                               std::vector<std::int32_t>& counts) override;
    void Polyline(TEntity* entity) override;
    void Polygon(TEntity* entity) override;
    /// The holes are the entity that the integer property "HOLES" refers to (a checked handle); without such an
    /// entity or with an empty one the entity is drawn as a Polygon. A multi-ring call that fails beeps.
    void PolyPolygon(TEntity* entity) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    /// Brush style := clear (the text background stays transparent from then on), then the text.
    void TextOut(double x, double y, const std::string& text) override;
    void TextOutDevice(std::int32_t x, std::int32_t y, const std::string& text) override;
    std::int32_t TextHeight(const std::string& text) override;
    std::int32_t TextWidth(const std::string& text) override;
    double TextModelHeight(const std::string& text) override;
    double TextModelWidth(const std::string& text) override;
    void Draw(double x, double y, const device::Graphic* graphic) override;
    /// The whole picture into the rectangle from the page pixel of (x, y), GetPageLengthHoriz1(w) wide and
    /// GetPageLengthVert1(h) high; the source rectangle is not used.
    void StretchDraw(double x, double y, double w, double h, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                     std::int32_t sh, const device::Graphic* graphic) override;
    void DrawDevice(std::int32_t x, std::int32_t y, const device::Graphic* graphic) override;
    /// Into (x, y, x + w, y + h); the source rectangle is not used.
    void StretchDrawDevice(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sx,
                           std::int32_t sy, std::int32_t sw, std::int32_t sh, const device::Graphic* graphic) override;
    void Reset() override;
    /// Keeps everything drawn inside a page rectangle (null: the whole surface again), whatever clip rectangle the
    /// page is given meanwhile: a redraw of a part of the picture must not spill over what stays.
    void SetPaintLimit(const TRect* rect);
    /// From the canvas: page rectangle and ClipRegion := the canvas's rectangle, resolution := its logical pixels
    /// per inch as pixels per metre, then the projection re-derived with its centre and scale. Nothing without a
    /// canvas; a canvas of no size leaves the resolution, and without one the projection, as they are.
    void SetupPage(TElement* source) override;

protected:
    /// A ring or line of `entity` in pixels, turned when the projection has an angle, with the clip window
    /// ClipRegion. Null when the entity is no TRectEntity.
    kernel::ElementPtr<TBorderBuffer> MakeBorderBuffer(TEntity* entity, std::int32_t minPointNo);
    /// A ring of `entity` as MakeBorderBuffer makes it with at least 3 points, clipped to the window. The buffer is
    /// the device's own, filled again by the next call: its points are used (or copied) before then. Null when the
    /// entity is no TRectEntity.
    TBorderBuffer* MakeClippedRing(TEntity* entity);

private:
    TPoint PagePoint(double x, double y) const;
    TEntity* HolesOf(TEntity* entity);
    static TEntity* HeldHoles(TEntity& entity, const kernel::PropInfo& holes);
    void StretchOnCanvas(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         const device::Graphic* graphic);

    device::Canvas* m_canvas = nullptr; ///< not owned
    /// The buffer every ring is clipped in, made on the first ring: a device draws thousands of rings a pass, and
    /// a buffer element made and freed for each cost more than filling it.
    struct RingBufferDeleter
    {
        void operator()(TBorderBuffer* buffer) const; // where TBorderBuffer is complete
    };
    std::unique_ptr<TBorderBuffer, RingBufferDeleter> m_ringBuffer;
    /// The class last found to answer no "HOLES" (see HolesOf).
    const kernel::ElementClass* m_classWithoutHoles = nullptr;
    /// The class last found to publish "HOLES" as an element, and that property (see HolesOf).
    const kernel::ElementClass* m_classWithHolesField = nullptr;
    const kernel::PropInfo* m_holesField = nullptr;
    bool m_noPageSetup = false;
    double m_textOrientation = 0.0;
    TPoint m_penPos;
    std::vector<TPoint> m_segmentPixels; ///< Segments' pixels, kept between calls
};
