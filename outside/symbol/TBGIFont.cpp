/*
 * Turns a text into letter outlines and draws them through a device as fills or strokes. SetText
 * joins cached letter paths along a base line in font units, maps them to model coordinates and
 * keeps the result in m_outline, which the drawing methods and OpsanyKosodelnik read. SetText must
 * therefore come first; without an outline the drawing methods return before they touch the
 * device's pen. Letter paths are kept per family in m_glyphs and outlive the single text.
 */
#include "outside/symbol/TBGIFont.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "outside/symbol/TTextStyles.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace {

/// The families of the Dunel font numbers, by number.
constexpr const char* kFontFamilies[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans Condensed"};

/// The pixel size the outlines are made at before they are scaled to the text's height.
constexpr int kOutlinePixels = 100;

} // namespace

struct TBGIFont::Outline
{
    // Already in model coordinates, unlike the box below, which needs the transform.
    QPainterPath path;
    /// The letters' bounds before placing (font units), and the placing.
    QRectF local;
    QTransform transform;
    // Kept apart from the path, so that a text without an outline still has a place to report.
    QPointF start;
};

struct TBGIFont::Glyphs
{
    explicit Glyphs(const char* familyName) : family(familyName), font(QString::fromUtf8(familyName))
    {
        font.setPixelSize(kOutlinePixels);
        const QFontMetricsF metrics(font);
        // SetText divides by this height, so a font that reports no capital height falls back to
        // its ascent.
        capHeight = metrics.capHeight() > 0.0 ? metrics.capHeight() : metrics.ascent();
    }
    struct Letter
    {
        QPainterPath path;
        double advance = 0.0;
    };
    // Makes a letter's path and advance at the first request and reuses them later; both are in
    // units of the outline size, so one entry serves texts of any height.
    const Letter& Of(QChar letter)
    {
        auto found = letters.find(letter.unicode());
        if (found == letters.end())
        {
            Letter made;
            made.path.addText(0.0, 0.0, font, QString(letter));
            made.advance = QFontMetricsF(font).horizontalAdvance(letter);
            found = letters.emplace(letter.unicode(), std::move(made)).first;
        }
        return found->second;
    }

    // Only the pointer is kept, so the name must outlive this object; the literals in
    // kFontFamilies do.
    const char* family;
    QFont font;
    double capHeight = 0.0;
    std::unordered_map<char16_t, Letter> letters;
};

QUORDA_DEFINE_ELEMENT_CLASS(TBGIText, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TBGIFont, TElement);

const char* symbol::FontFamily(std::int32_t dunelFont)
{
    constexpr auto count = static_cast<std::int32_t>(std::size(kFontFamilies));
    // With four families, 3 gives the last one, while -1 and 4 both give the first.
    return kFontFamilies[dunelFont >= 0 && dunelFont < count ? dunelFont : 0];
}

TBGIFont::TBGIFont() = default;

TBGIFont::~TBGIFont() = default;

void TBGIFont::SetDevice(TDevice* device)
{
    m_device = device;
}

bool TBGIFont::GetFontError() const
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr;
}

void TBGIFont::SetText(const TBGIText& text)
{
    // Replaced before the checks below, so a text that cannot be drawn never leaves the previous
    // outline behind.
    m_outline = std::make_unique<Outline>();
    m_outline->start = QPointF(text.startX, text.startY);
    m_rect = {};
    // The negated comparison also turns away a NaN height, which "height <= 0.0" would let
    // through.
    if (text.text.empty() || GetFontError() || !(text.height > 0.0) || !std::isfinite(text.height))
        return;
    Glyphs& glyphs = GlyphsOf(symbol::FontFamily(text.dunelFont));
    const double capHeight = glyphs.capHeight;
    const double scale = text.height / capHeight;
    const double widthCoef = text.widthCoef > 0.0 ? text.widthCoef : 1.0;
    // The transform later multiplies x by scale and widthCoef, so the distance is divided by them
    // here. With capHeight 80, height 4, widthCoef 2 and distance 1, scale is 0.05 and spacing 10
    // units, which map back to 1 model metre.
    const double spacing = std::isfinite(text.distance) ? text.distance / (scale * widthCoef) : 0.0;

    // Letter by letter, so that Distance separates them; font y runs down, the model's up.
    QPainterPath letters;
    double x = 0.0;
    for (const QChar letter : QString::fromUtf8(text.text.c_str(), static_cast<qsizetype>(text.text.size())))
    {
        const Glyphs::Letter& glyph = glyphs.Of(letter);
        letters.addPath(glyph.path.translated(x, 0.0));
        x += glyph.advance + spacing;
    }
    // Qt applies the last call to a point first: letters are scaled and flipped, then slanted,
    // turned and moved. The slant must follow the flip, so that a positive slope leans the tops to
    // the right, and the move must come last, so that the turn is about the start point.
    QTransform transform;
    transform.translate(text.startX, text.startY);
    transform.rotateRadians(std::isfinite(text.direction) ? text.direction : 0.0);
    transform.shear(std::isfinite(text.slope) ? std::tan(text.slope) : 0.0, 0.0);
    transform.scale(scale * widthCoef, -scale);
    m_outline->path = transform.map(letters);
    m_outline->local = letters.boundingRect();
    m_outline->transform = transform;
    const QRectF bounds = m_outline->path.boundingRect();
    // QRectF calls its smaller y the top, which in the model is the lower edge, so this order
    // gives the minimum before the maximum.
    m_rect = {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
}

// Compares addresses, not characters, so callers must pass pointers from symbol::FontFamily. The
// entries are held by pointer, so a returned reference survives growth of the list.
TBGIFont::Glyphs& TBGIFont::GlyphsOf(const char* family)
{
    for (const std::unique_ptr<Glyphs>& glyphs : m_glyphs)
        if (glyphs->family == family)
            return *glyphs;
    return *m_glyphs.emplace_back(std::make_unique<Glyphs>(family));
}

void TBGIFont::Draw(graphics::Color color)
{
    TDevice* device = m_device.Get();
    if (!device || !m_outline || m_outline->path.isEmpty())
        return;
    device->SetPen(graphics::Pen{color, 1, graphics::PenStyle::psClear, graphics::PenMode::pmCopy});
    device->SetBrush(graphics::Brush{color, graphics::BrushStyle::bsSolid});
    // Subpaths whose bounds overlap come as one polygon here, which keeps the hole of an "o" with
    // its outer ring.
    for (const QPolygonF& polygon : m_outline->path.toFillPolygons())
    {
        // Devices draw rings of rectangle entities, whose extent they clip by.
        auto ring = kernel::MakeElement<TRectEntity>();
        for (const QPointF& point : polygon)
        {
            auto* vertex = kernel::NewElement<T2DCoordinate>();
            vertex->SetX(point.x());
            vertex->SetY(point.y());
            ring->AddAndUpdateRect(vertex);
        }
        device->Polygon(ring.get());
    }
}

void TBGIFont::DrawHalo(graphics::Color color, double width)
{
    TDevice* device = m_device.Get();
    if (!device || !m_outline || m_outline->path.isEmpty())
        return;
    graphics::Pen pen{color, 3, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy};
    // The wanted width is in model units and shrinks with the view, so 3 is the lower limit; it is
    // also the width used without a projection.
    if (const TPageProjection* projection = device->GetProjection())
        pen.width = std::max(projection->GetPageLengthHoriz1(width), pen.width);
    device->SetPen(pen);
    // Separate subpaths suit stroking, since each ring is drawn by itself and no line joins one
    // ring to the next.
    for (const QPolygonF& ring : m_outline->path.toSubpathPolygons())
    {
        if (ring.isEmpty())
            continue;
        device->MoveTo(ring.front().x(), ring.front().y());
        for (qsizetype i = 1; i < ring.size(); ++i)
            device->LineTo(ring[i].x(), ring[i].y());
        device->LineTo(ring.front().x(), ring.front().y());
    }
}

void TBGIFont::ZobrazText(graphics::Color color, graphics::PenMode mode)
{
    TDevice* device = m_device.Get();
    if (!device || !m_outline || m_outline->path.isEmpty())
        return;
    device->SetPen(graphics::Pen{color, 1, graphics::PenStyle::psSolid, mode});
    for (const QPolygonF& ring : m_outline->path.toSubpathPolygons())
    {
        if (ring.isEmpty())
            continue;
        device->MoveTo(ring.front().x(), ring.front().y());
        for (qsizetype i = 1; i < ring.size(); ++i)
            device->LineTo(ring[i].x(), ring[i].y());
        // A ring that already ends at its start gets no extra stroke of zero length.
        if (ring.back() != ring.front())
            device->LineTo(ring.front().x(), ring.front().y());
    }
}

void TBGIFont::OpsanyKosodelnik(TDoubleCoord& p1, TDoubleCoord& p2, TDoubleCoord& p3, TDoubleCoord& p4) const
{
    if (!m_outline || m_outline->path.isEmpty())
    {
        const QPointF start = m_outline ? m_outline->start : QPointF();
        p1 = p2 = p3 = p4 = {start.x(), start.y()};
        return;
    }
    // The letters' box in font units (y down): its bottom is the model's lower edge once placed.
    const QRectF& box = m_outline->local;
    const auto place = [&](double x, double y) {
        const QPointF point = m_outline->transform.map(QPointF(x, y));
        return TDoubleCoord{point.x(), point.y()};
    };
    // Mapping the four corners of the unplaced box keeps turn and slant, which the upright m_rect
    // loses. Font y runs down, so the box's bottom gives the lower pair p1 and p2.
    p1 = place(box.left(), box.bottom());
    p2 = place(box.right(), box.bottom());
    p3 = place(box.left(), box.top());
    p4 = place(box.right(), box.top());
}

TDoubleRect TBGIFont::CalculateOpsanyObdelnik(const TBGIText& text)
{
    // This replaces the renderer's current text, so a later Draw draws this one.
    SetText(text);
    TDoubleCoord corners[4];
    OpsanyKosodelnik(corners[0], corners[1], corners[2], corners[3]);
    // Starts from a real corner, as zeros would stretch the rectangle to the model's origin.
    TDoubleRect rect{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
    for (const TDoubleCoord& corner : corners)
    {
        rect.MinX = std::min(rect.MinX, corner.X);
        rect.MinY = std::min(rect.MinY, corner.Y);
        rect.MaxX = std::max(rect.MaxX, corner.X);
        rect.MaxY = std::max(rect.MaxY, corner.Y);
    }
    return rect;
}

TTextStyles* TBGIFont::GetStyles()
{
    if (!m_styles)
        m_styles = kernel::MakeElement<TTextStyles>();
    return m_styles.get();
}

bool TBGIFont::ApplyStyle(TBGIText& text, std::int32_t style)
{
    // The lookup comes before any write, so an unknown style leaves the record as it was.
    const TFontTextStyle* found = GetStyles()->GetStyleOfCode(style);
    if (!found)
        return false;
    found->ApplyTo(text);
    return true;
}
