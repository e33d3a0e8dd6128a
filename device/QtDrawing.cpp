/*
 * Stateless conversions between the plain drawing tools and their Qt counterparts. Pens and
 * brushes pass their colour through ToQColor, and FromQRgb goes the other way for pixels read
 * back. A pen's style and width decide its QPen, but its mode travels separately through
 * ToCompositionMode, because in Qt the raster operation belongs to the painter and not to the pen.
 */
#include "device/QtDrawing.h"

#include <QList>

#include <cstdlib>

namespace device {

// Red sits in the lowest byte, so 0x00FF8000 gives red 0, green 128, blue 255. The masks keep each
// channel within 0..255 even for a negative value: -1 comes out white.
QColor ToQColor(graphics::Color color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// QRgb holds red above blue, so the two swap places: 0xFF102030 becomes 0x00302010. The result is
// never negative, so it cannot be mistaken for Canvas::kInvalidColor.
graphics::Color FromQRgb(QRgb rgb)
{
    return static_cast<graphics::Color>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

namespace {

// The platform's cosmetic pen patterns, in pixels: on, off, on, off, ...
QList<qreal> DashPattern(graphics::PenStyle style)
{
    // Qt counts these lengths in pen widths, which equal pixels only for a one-pixel pen. An empty
    // list stands for a solid line.
    switch (style)
    {
    case graphics::PenStyle::psDash:
        return {18, 6};
    case graphics::PenStyle::psDot:
        return {3, 3};
    case graphics::PenStyle::psDashDot:
        return {9, 6, 3, 6};
    case graphics::PenStyle::psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

} // namespace

QPen ToQPen(const graphics::Pen& pen)
{
    // Tested before the width, so a wide clear pen draws nothing either.
    if (pen.style == graphics::PenStyle::psClear)
        return QPen(Qt::NoPen);
    QPen result(ToQColor(pen.color));
    if (pen.width <= 1)
    {
        result.setWidth(0);
        // QPen's default square cap would lengthen every dash and eat into the gaps.
        result.setCapStyle(Qt::FlatCap);
        result.setJoinStyle(Qt::MiterJoin);
        const QList<qreal> pattern = DashPattern(pen.style);
        // Setting a pattern turns the pen into a custom dashed one, so a solid pen must skip it.
        if (!pattern.isEmpty())
            result.setDashPattern(pattern);
    }
    else
    {
        result.setWidth(pen.width);
        result.setCapStyle(Qt::RoundCap);
        result.setJoinStyle(Qt::RoundJoin);
    }
    return result;
}

QBrush ToQBrush(const graphics::Brush& brush)
{
    Qt::BrushStyle style = Qt::SolidPattern;
    switch (brush.style)
    {
    case graphics::BrushStyle::bsSolid:
        style = Qt::SolidPattern;
        break;
    case graphics::BrushStyle::bsClear:
        return QBrush(Qt::NoBrush);
    case graphics::BrushStyle::bsHorizontal:
        style = Qt::HorPattern;
        break;
    case graphics::BrushStyle::bsVertical:
        style = Qt::VerPattern;
        break;
    case graphics::BrushStyle::bsFDiagonal:
        style = Qt::FDiagPattern;
        break;
    case graphics::BrushStyle::bsBDiagonal:
        style = Qt::BDiagPattern;
        break;
    case graphics::BrushStyle::bsCross:
        style = Qt::CrossPattern;
        break;
    case graphics::BrushStyle::bsDiagCross:
        style = Qt::DiagCrossPattern;
        break;
    }
    return QBrush(ToQColor(brush.color), style);
}

QFont ToQFont(const graphics::Font& font)
{
    QFont result(QString::fromStdString(font.name));
    // Qt accepts only pixel sizes above 0; heights -12 and 12 both give 12.
    if (font.height != 0)
        result.setPixelSize(std::abs(font.height));
    result.setBold(font.style.Contains(graphics::FontStyle::fsBold));
    result.setItalic(font.style.Contains(graphics::FontStyle::fsItalic));
    result.setUnderline(font.style.Contains(graphics::FontStyle::fsUnderline));
    result.setStrikeOut(font.style.Contains(graphics::FontStyle::fsStrikeOut));
    if (font.pitch == graphics::FontPitch::fpFixed)
    {
        result.setFixedPitch(true);
        result.setStyleHint(QFont::Monospace);
    }
    return result;
}

QPainter::CompositionMode ToCompositionMode(graphics::PenMode mode)
{
    switch (mode)
    {
    case graphics::PenMode::pmBlack:
        return QPainter::RasterOp_ClearDestination;
    case graphics::PenMode::pmWhite:
        return QPainter::RasterOp_SetDestination;
    case graphics::PenMode::pmNop:
        return QPainter::CompositionMode_Destination;
    case graphics::PenMode::pmNot:
        return QPainter::RasterOp_NotDestination;
    case graphics::PenMode::pmCopy:
        return QPainter::CompositionMode_SourceOver;
    case graphics::PenMode::pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case graphics::PenMode::pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case graphics::PenMode::pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case graphics::PenMode::pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case graphics::PenMode::pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case graphics::PenMode::pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    // The negated modes are rewritten by De Morgan's laws: not (pen or destination) equals (not
    // pen) and (not destination). pmNotMask below follows the same way.
    case graphics::PenMode::pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case graphics::PenMode::pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case graphics::PenMode::pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case graphics::PenMode::pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case graphics::PenMode::pmNotXor:
        // Inverting one operand inverts the whole exclusive or, so this equals not (pen xor
        // destination).
        return QPainter::RasterOp_NotSourceXorDestination;
    }
    // Reached only by a value outside the listed modes, which then paints like pmCopy.
    return QPainter::CompositionMode_SourceOver;
}

} // namespace device
