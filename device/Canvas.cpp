#include "device/Canvas.h"

#include "device/Bitmap.h"
#include "device/QtDrawing.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLine>
#include <QPaintDevice>
#include <QPainter>
#include <QPoint>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <vector>

namespace device {

/**
 * The Qt font of a canvas's font with its metrics on the surface, and the last text shaped in it. A label is
 * measured and then written: shaping it once serves both, as a layout of one line draws the very pixels that
 * QPainter::drawText draws for the text, and its advance rounds to QFontMetrics::horizontalAdvance. Texts with
 * line breaks, tabs or other control characters are measured and drawn by QFontMetrics and drawText as they are.
 */
struct TextShaping
{
    graphics::Font fontOf;
    const QPaintDevice* surfaceOf = nullptr;
    int dpiOf = 0;
    bool fontValid = false;
    QFont font;
    std::optional<QFontMetrics> metrics;

    std::string text;
    QString string;
    /// The text's one line, null when the text is not a plain line (then `string` is drawn by drawText).
    std::unique_ptr<QTextLayout> layout;
    qreal lineAscent = 0;
    std::int32_t width = 0;
};

namespace {

// The pixel buffers of the devices are arrays of TPoint, which has QPoint's layout (two ints, X first); they are
// handed to QPainter as they are instead of being copied point by point.
static_assert(sizeof(QPoint) == sizeof(TPoint) && alignof(QPoint) == alignof(TPoint));

const QPoint* AsQPoints(const TPoint* points)
{
    return reinterpret_cast<const QPoint*>(points);
}

QPoint ToQPoint(const TPoint& point)
{
    return QPoint(point.X, point.Y);
}

// Right and Bottom lie outside, as on the platform.
QRect ToQRect(const TRect& rect)
{
    return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

} // namespace

Canvas::Canvas(QPaintDevice* surface) : m_surface(surface)
{
}

Canvas::~Canvas()
{
    Release();
}

namespace {

/// Whether two platform fonts make the same Qt font (the colour is drawn by the pen).
bool SameQtFont(const graphics::Font& a, const graphics::Font& b)
{
    return a.height == b.height && a.style == b.style && a.pitch == b.pitch && a.name == b.name;
}

/// Whether the text is one line that a text layout lays out as drawText does: no control characters (line breaks
/// and tabs among them), no line or paragraph separator, no Qt length-variant separator.
bool PlainLine(const QString& string)
{
    for (const QChar c : string)
    {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x9c || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

} // namespace

TextShaping& Canvas::QtFont()
{
    if (!m_text)
        m_text = std::make_unique<TextShaping>();
    TextShaping& t = *m_text;
    const int dpi = m_surface ? m_surface->logicalDpiY() : 0;
    if (!t.fontValid || t.surfaceOf != m_surface || t.dpiOf != dpi || !SameQtFont(t.fontOf, m_font))
    {
        t.font = ToQFont(m_font);
        t.metrics.emplace(t.font, m_surface);
        t.fontOf = m_font;
        t.surfaceOf = m_surface;
        t.dpiOf = dpi;
        t.fontValid = true;
        t.layout.reset();
        t.text.clear();
        t.string.clear();
    }
    return t;
}

TextShaping& Canvas::Shaping(const std::string& text)
{
    TextShaping& t = QtFont();
    if (t.text == text && (t.layout || !t.string.isEmpty()))
        return t;
    t.text = text;
    t.string = QString::fromStdString(text);
    t.layout.reset();
    if (PlainLine(t.string))
    {
        t.layout = std::make_unique<QTextLayout>(t.string, t.font, m_surface);
        // Kept after the layout, or drawing would shape the text again.
        t.layout->setCacheEnabled(true);
        t.layout->beginLayout();
        const QTextLine line = t.layout->createLine();
        t.layout->endLayout();
        t.lineAscent = line.ascent();
        t.width = qRound(line.horizontalAdvance());
    }
    else
        t.width = t.metrics->horizontalAdvance(t.string);
    return t;
}

void Canvas::SetSurface(QPaintDevice* surface)
{
    if (surface == m_surface)
        return;
    Release();
    m_surface = surface;
}

void Canvas::Release()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void Canvas::SetFont(const graphics::Font& font)
{
    m_font = font;
    m_escapement = 0;
}

QPainter* Canvas::Begin(Paint kind)
{
    if (m_painter && m_painter->isActive())
    {
        // An open painter stands on a surface that could be painted when it opened and keeps its size (owners
        // release before they resize), and only this canvas changes the painter: a run of lines or shapes drawn
        // with the same tools finds it set up already.
        if (kind != Paint::Plain && kind == m_setUpFor && m_qtPenOf == m_pen && m_qtBrushOf == m_brush)
            return m_painter.get();
    }
    else
    {
        if (!m_surface || m_surface->width() <= 0 || m_surface->height() <= 0)
            return nullptr;
        if (!m_painter)
            m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_surface))
            return nullptr;
        ApplyPaintLimit();
    }
    QPainter* painter = m_painter.get();
    m_setUpFor = kind;
    // The Qt tools are made again only when the platform's change, so long runs of LineTo stay cheap.
    if (!m_qtToolsValid || !(m_qtPenOf == m_pen))
        m_qtPen = ToQPen(m_pen);
    if (!m_qtToolsValid || !(m_qtBrushOf == m_brush))
        m_qtBrush = ToQBrush(m_brush);
    m_qtPenOf = m_pen;
    m_qtBrushOf = m_brush;
    m_qtToolsValid = true;
    switch (kind)
    {
    case Paint::Line:
        painter->setPen(m_qtPen);
        painter->setBrush(Qt::NoBrush);
        painter->setCompositionMode(ToCompositionMode(m_pen.mode));
        break;
    case Paint::Shape:
        painter->setPen(m_qtPen);
        painter->setBrush(m_qtBrush);
        painter->setCompositionMode(ToCompositionMode(m_pen.mode));
        break;
    case Paint::Plain:
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
    return painter;
}

bool Canvas::TextReady()
{
    // Fonts come from the font database of the GUI application; without one Qt would abort.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// --- The surface ---

TRect Canvas::GetClipRect() const
{
    if (!m_surface)
        return {};
    return {0, 0, m_surface->width(), m_surface->height()};
}

void Canvas::SetPaintLimit(const TRect* rect)
{
    m_limited = rect != nullptr;
    if (rect)
        m_limit = *rect;
    if (m_painter && m_painter->isActive())
        ApplyPaintLimit(); // else the next painter opened takes the limit
}

void Canvas::ApplyPaintLimit()
{
    if (m_limited)
        m_painter->setClipRect(QRect(QPoint(m_limit.Left, m_limit.Top), QPoint(m_limit.Right - 1, m_limit.Bottom - 1)));
    else
        // The surface's own rectangle clips nothing it shows, and Qt draws lines and shapes several times faster
        // inside a clip rectangle than with no clip at all.
        m_painter->setClipRect(QRect(0, 0, m_surface->width(), m_surface->height()));
}

std::int32_t Canvas::GetLogicalDpiX() const
{
    return m_surface ? m_surface->logicalDpiX() : 0;
}

std::int32_t Canvas::GetLogicalDpiY() const
{
    return m_surface ? m_surface->logicalDpiY() : 0;
}

graphics::Color Canvas::GetPixel(std::int32_t x, std::int32_t y)
{
    if (!m_surface || m_surface->devType() != QInternal::Image)
        return kInvalidColor;
    const QImage* image = static_cast<const QImage*>(m_surface);
    if (!image->valid(x, y))
        return kInvalidColor;
    return FromQRgb(image->pixel(x, y));
}

void Canvas::SetPixel(std::int32_t x, std::int32_t y, graphics::Color color)
{
    // Through the painter, not QImage::setPixel: writing the image directly while a painter is open on it could
    // detach the image from the painter's pixels.
    const TRect clip = GetClipRect();
    if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom)
        return;
    QPainter* painter = Begin(Paint::Plain);
    if (!painter)
        return;
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->setPen(QPen(ToQColor(color), 0));
    painter->drawPoint(x, y);
}

// --- Drawing ---

void Canvas::MoveTo(std::int32_t x, std::int32_t y)
{
    m_penPos = {x, y};
}

void Canvas::LineTo(std::int32_t x, std::int32_t y)
{
    const TPoint from = m_penPos;
    m_penPos = {x, y};
    if (from.X == x && from.Y == y)
        return;
    if (QPainter* painter = Begin(Paint::Line))
        painter->drawLine(ToQPoint(from), QPoint(x, y));
}

void Canvas::Segments(const TPoint* ends, std::size_t count)
{
    if (!ends || count < 2)
        return;
    count -= count % 2;
    m_penPos = ends[count - 1];
    std::vector<QLine> lines;
    lines.reserve(count / 2);
    for (std::size_t i = 0; i < count; i += 2)
        // As LineTo: a segment to its own start draws nothing.
        if (ends[i].X != ends[i + 1].X || ends[i].Y != ends[i + 1].Y)
            lines.emplace_back(ToQPoint(ends[i]), ToQPoint(ends[i + 1]));
    if (lines.empty())
        return;
    // drawLine is drawLines of one line in QPainter: the same pixels, one call for the lot.
    if (QPainter* painter = Begin(Paint::Line))
        painter->drawLines(lines.data(), static_cast<int>(lines.size()));
}

void Canvas::Polyline(const TPoint* points, int count)
{
    if (!points || count < 2)
        return;
    if (QPainter* painter = Begin(Paint::Line))
        painter->drawPolyline(AsQPoints(points), count);
}

void Canvas::Polygon(const TPoint* points, int count)
{
    if (!points || count < 2)
        return;
    if (QPainter* painter = Begin(Paint::Shape))
        painter->drawPolygon(AsQPoints(points), count, Qt::OddEvenFill);
}

bool Canvas::PolyPolygon(const TPoint* points, const std::int32_t* counts, int rings)
{
    if (!points || !counts || rings <= 0)
        return false;
    std::size_t total = 0;
    for (int ring = 0; ring < rings; ++ring)
    {
        if (counts[ring] < 1)
            return false;
        total += static_cast<std::size_t>(counts[ring]);
    }
    QPainter* painter = Begin(Paint::Shape);
    if (!painter)
        return false;
    if (rings == 1)
    {
        if (counts[0] >= 2)
            painter->drawPolygon(AsQPoints(points), counts[0], Qt::OddEvenFill);
        return true;
    }
    const QPen pen = painter->pen();
    if (painter->brush().style() != Qt::NoBrush)
    {
        // One fill of all rings: each ring is closed and joined to the first point of the outer ring by a bridge
        // walked there and back. A bridge crosses every scan line twice at the same place, so it changes no
        // even-odd count and leaves no trace, and the holes stay empty as in the platform's multi-ring polygon.
        std::vector<QPoint> bridged;
        bridged.reserve(total + 2 * static_cast<std::size_t>(rings));
        const QPoint anchor = ToQPoint(points[0]);
        const TPoint* ring = points;
        for (int index = 0; index < rings; ++index)
        {
            bridged.insert(bridged.end(), AsQPoints(ring), AsQPoints(ring) + counts[index]);
            bridged.push_back(ToQPoint(ring[0]));
            bridged.push_back(anchor);
            ring += counts[index];
        }
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(bridged.data(), static_cast<int>(bridged.size()), Qt::OddEvenFill);
        painter->setPen(pen);
    }
    if (pen.style() != Qt::NoPen)
    {
        painter->setBrush(Qt::NoBrush);
        const TPoint* ring = points;
        for (int index = 0; index < rings; ++index)
        {
            if (counts[index] >= 2)
                painter->drawPolygon(AsQPoints(ring), counts[index]);
            ring += counts[index];
        }
    }
    m_setUpFor = Paint::Plain;
    return true;
}

void Canvas::FillRect(const TRect& rect)
{
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return;
    if (QPainter* painter = Begin(Paint::Plain))
        painter->fillRect(ToQRect(rect), ToQBrush(m_brush));
}

void Canvas::FrameRect(const TRect& rect)
{
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return;
    QPainter* painter = Begin(Paint::Plain);
    if (!painter)
        return;
    const QBrush brush = ToQBrush(m_brush);
    const int width = rect.Right - rect.Left;
    const int height = rect.Bottom - rect.Top;
    painter->fillRect(QRect(rect.Left, rect.Top, width, 1), brush);
    painter->fillRect(QRect(rect.Left, rect.Bottom - 1, width, 1), brush);
    painter->fillRect(QRect(rect.Left, rect.Top, 1, height), brush);
    painter->fillRect(QRect(rect.Right - 1, rect.Top, 1, height), brush);
}

void Canvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int right = std::max(x1, x2);
    const int bottom = std::max(y1, y2);
    if (right <= left || bottom <= top)
        return;
    // Qt strokes a rectangle one pixel beyond its size; the platform's outline ends at Right − 1 and Bottom − 1.
    if (QPainter* painter = Begin(Paint::Shape))
        painter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void Canvas::TextOut(std::int32_t x, std::int32_t y, const std::string& text)
{
    if (text.empty() || !TextReady())
        return;
    QPainter* painter = Begin(Paint::Plain);
    if (!painter)
        return;
    const TextShaping& t = Shaping(text);
    const QFontMetrics& metrics = *t.metrics;
    painter->setFont(t.font);
    painter->translate(x, y);
    if (m_escapement != 0)
        painter->rotate(-m_escapement / 10.0);
    if (m_brush.style != graphics::BrushStyle::bsClear)
        painter->fillRect(QRect(0, 0, t.width, metrics.height()), ToQColor(m_brush.color));
    painter->setPen(ToQColor(m_font.color));
    // The baseline at the ascent below the top, as drawText puts it.
    if (t.layout)
        t.layout->draw(painter, QPointF(0, metrics.ascent() - t.lineAscent));
    else
        painter->drawText(QPoint(0, metrics.ascent()), t.string);
    painter->resetTransform();
}

std::int32_t Canvas::TextWidth(const std::string& text)
{
    if (text.empty() || !m_surface || !TextReady())
        return 0;
    return Shaping(text).width;
}

std::int32_t Canvas::TextHeight(const std::string&)
{
    if (!m_surface || !TextReady())
        return 0;
    return QtFont().metrics->height();
}

void Canvas::Draw(std::int32_t x, std::int32_t y, const Graphic* graphic)
{
    const auto* picture = dynamic_cast<const ImageGraphic*>(graphic);
    if (!picture)
        return;
    const QImage& image = picture->GetImage();
    if (image.isNull())
        return;
    QPainter* painter = Begin(Paint::Plain);
    if (!painter)
        return;
    // A bitmap drawn onto itself is drawn from a copy.
    if (static_cast<const QPaintDevice*>(&image) == m_surface)
        painter->drawImage(QPoint(x, y), image.copy());
    else
        painter->drawImage(QPoint(x, y), image);
}

void Canvas::StretchDraw(const TRect& rect, const Graphic* graphic)
{
    const auto* picture = dynamic_cast<const ImageGraphic*>(graphic);
    if (!picture || rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return;
    const QImage& image = picture->GetImage();
    if (image.isNull())
        return;
    QPainter* painter = Begin(Paint::Plain);
    if (!painter)
        return;
    if (static_cast<const QPaintDevice*>(&image) == m_surface)
        painter->drawImage(ToQRect(rect), image.copy());
    else
        painter->drawImage(ToQRect(rect), image);
}

} // namespace device
