#pragma once

#include "device/DrawingTools.h"
#include "graphics/GeometryTypes.h"

#include <QBrush>
#include <QPen>

#include <cstdint>
#include <memory>
#include <string>

class QPaintDevice;
class QPainter;

namespace device {

struct TextShaping;

/**
 * The platform canvas: a surface in device pixels with its own pen, brush, font and pen position, drawn on with
 * QPainter. Whoever has the surface (a bitmap, a window's backing image, a printer) owns it and the canvas; the
 * canvas only points at it, and the surface must outlive the canvas or be taken away with SetSurface(nullptr).
 *
 * Painting keeps one QPainter open on the surface from the first drawing call to Release (or until the surface
 * changes or the canvas dies), so a long run of small calls does not pay for opening a painter each time; an
 * owner calls Release before it resizes or reads the surface by other means. Antialiasing stays off: pixels are
 * exact and the raster operations of the pen modes (pmXor, ...) work as on the platform. Pen modes apply to lines,
 * outlines and the fills of polygons and rectangles; FillRect, FrameRect, texts and pictures always paint over.
 *
 * Rectangles are the platform's: Right and Bottom are outside (FillRect fills Left..Right−1, Top..Bottom−1). Polygons
 * fill by the alternate (even-odd) rule, so holes stay empty. Without a surface, or on a surface that cannot be
 * painted (an empty image), drawing does nothing, GetPixel answers kInvalidColor and texts measure 0; texts also
 * need the Qt application object (QGuiApplication) and are neither drawn nor measured without it.
 */
class Canvas
{
public:
    /// GetPixel of a point outside the surface (the platform's CLR_INVALID).
    static constexpr graphics::Color kInvalidColor = -1;

    explicit Canvas(QPaintDevice* surface = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    QPaintDevice* GetSurface() const { return m_surface; }
    /// Ends painting on the old surface first.
    void SetSurface(QPaintDevice* surface);
    /// Ends painting, so that the surface can be read, resized or painted by someone else. The next drawing call
    /// opens a painter again.
    void Release();

    // --- Tools (changed in place or assigned) ---
    graphics::Pen& GetPen() { return m_pen; }
    graphics::Brush& GetBrush() { return m_brush; }
    graphics::Font& GetFont() { return m_font; }
    void SetPen(const graphics::Pen& pen) { m_pen = pen; }
    void SetBrush(const graphics::Brush& brush) { m_brush = brush; }
    /// Assigning a font makes a new font of it, so its escapement goes back to 0.
    void SetFont(const graphics::Font& font);
    /// The angle of text lines in tenths of a degree, counter-clockwise (the escapement of the platform's font).
    std::int32_t GetEscapement() const { return m_escapement; }
    void SetEscapement(std::int32_t tenths) { m_escapement = tenths; }

    // --- The surface ---
    /// The whole surface (0, 0, width, height); all zeros without one.
    TRect GetClipRect() const;
    /// Keeps every painting inside `rect` (pixels, Right and Bottom outside) until called with null: a redraw of a
    /// part of the picture must not spill over what stays.
    void SetPaintLimit(const TRect* rect);
    /// Logical pixels per inch of the surface (0 without one).
    std::int32_t GetLogicalDpiX() const;
    std::int32_t GetLogicalDpiY() const;
    /// The colour of a pixel, kInvalidColor outside the surface or on one that is no image.
    graphics::Color GetPixel(std::int32_t x, std::int32_t y);
    /// Paints one pixel (nothing outside the surface).
    void SetPixel(std::int32_t x, std::int32_t y, graphics::Color color);

    // --- Drawing in pixels ---
    TPoint GetPenPos() const { return m_penPos; }
    void MoveTo(std::int32_t x, std::int32_t y);
    /// A line from the pen position, leaving its greater end out (see ToQPen); the pen position moves there. A line to
    /// the pen position itself draws nothing.
    void LineTo(std::int32_t x, std::int32_t y);
    /// Separate segments, `ends` holding the two ends of each (`count` points, an odd last one ignored), in one
    /// painting call: the very pixels of MoveTo and LineTo segment by segment, and the pen position moves to the
    /// last end.
    void Segments(const TPoint* ends, std::size_t count);
    void Polyline(const TPoint* points, int count);
    /// Filled with the brush and outlined with the pen, closed from the last point to the first.
    void Polygon(const TPoint* points, int count);
    /// Several rings filled together by the even-odd rule and each outlined; `counts` holds the points of each
    /// ring, one after another in `points`. False when nothing could be painted (no surface, or a ring count below
    /// 1); a ring of a single point (what clipping may leave of a ring) adds nothing.
    bool PolyPolygon(const TPoint* points, const std::int32_t* counts, int rings);
    /// Filled with the brush (Right and Bottom outside).
    void FillRect(const TRect& rect);
    /// A one-pixel border just inside the rectangle, in the brush's colour.
    void FrameRect(const TRect& rect);
    /// Outlined with the pen and filled with the brush; the corners may come in any order.
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    /// The text with the top left of its first character cell at (x, y), turned by the escapement about that
    /// point, in the font's colour; behind it a box in the brush's colour unless the brush is clear.
    void TextOut(std::int32_t x, std::int32_t y, const std::string& text);
    std::int32_t TextWidth(const std::string& text);
    /// The font's cell height (ascent and descent) for any text.
    std::int32_t TextHeight(const std::string& text);
    /// The picture's top left at (x, y); only pictures that are images (device::ImageGraphic) can be drawn.
    void Draw(std::int32_t x, std::int32_t y, const Graphic* graphic);
    /// The whole picture stretched into the rectangle.
    void StretchDraw(const TRect& rect, const Graphic* graphic);

private:
    enum class Paint : std::uint8_t
    {
        Line,  // pen only, pen mode
        Shape, // pen and brush, pen mode
        Plain, // painting over with whatever the call sets
    };
    /// The open painter set up for a kind of painting; null when the surface cannot be painted.
    QPainter* Begin(Paint kind);
    bool TextReady();
    /// The Qt font of the canvas's font on the surface (made again only when the font or the surface changed).
    TextShaping& QtFont();
    /// The same, with `text` shaped in it (shaped again only when the text changed too).
    TextShaping& Shaping(const std::string& text);

    QPaintDevice* m_surface = nullptr; ///< not owned
    std::unique_ptr<QPainter> m_painter;
    graphics::Pen m_qtPenOf; ///< the pen m_qtPen was made from
    graphics::Brush m_qtBrushOf;
    QPen m_qtPen;
    QBrush m_qtBrush;
    bool m_qtToolsValid = false;
    /// The kind of painting the open painter's pen, brush and mode were last set for; Plain when they may have
    /// been changed since (Plain calls set what they need themselves).
    Paint m_setUpFor = Paint::Plain;
    graphics::Pen m_pen;
    graphics::Brush m_brush;
    graphics::Font m_font;
    std::int32_t m_escapement = 0;
    TPoint m_penPos;
    std::unique_ptr<TextShaping> m_text;
    /// Puts the paint limit (or none) on the active painter.
    void ApplyPaintLimit();

    bool m_limited = false;
    TRect m_limit;
};

} // namespace device
