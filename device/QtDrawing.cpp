#include "device/QtDrawing.h"

#include <QList>

#include <cstdlib>

namespace device {

QColor ToQColor(Color color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

Color FromQRgb(QRgb rgb)
{
    return static_cast<Color>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

namespace {

// The platform's cosmetic pen patterns, in pixels: on, off, on, off, ...
QList<qreal> DashPattern(PenStyle style)
{
    switch (style)
    {
    case PenStyle::psDash:
        return {18, 6};
    case PenStyle::psDot:
        return {3, 3};
    case PenStyle::psDashDot:
        return {9, 6, 3, 6};
    case PenStyle::psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

} // namespace

QPen ToQPen(const Pen& pen)
{
    if (pen.style == PenStyle::psClear)
        return QPen(Qt::NoPen);
    QPen result(ToQColor(pen.color));
    if (pen.width <= 1)
    {
        result.setWidth(0);
        result.setCapStyle(Qt::FlatCap);
        result.setJoinStyle(Qt::MiterJoin);
        const QList<qreal> pattern = DashPattern(pen.style);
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

QBrush ToQBrush(const Brush& brush)
{
    Qt::BrushStyle style = Qt::SolidPattern;
    switch (brush.style)
    {
    case BrushStyle::bsSolid:
        style = Qt::SolidPattern;
        break;
    case BrushStyle::bsClear:
        return QBrush(Qt::NoBrush);
    case BrushStyle::bsHorizontal:
        style = Qt::HorPattern;
        break;
    case BrushStyle::bsVertical:
        style = Qt::VerPattern;
        break;
    case BrushStyle::bsFDiagonal:
        style = Qt::FDiagPattern;
        break;
    case BrushStyle::bsBDiagonal:
        style = Qt::BDiagPattern;
        break;
    case BrushStyle::bsCross:
        style = Qt::CrossPattern;
        break;
    case BrushStyle::bsDiagCross:
        style = Qt::DiagCrossPattern;
        break;
    }
    return QBrush(ToQColor(brush.color), style);
}

QFont ToQFont(const Font& font)
{
    QFont result(QString::fromStdString(font.name));
    if (font.height != 0)
        result.setPixelSize(std::abs(font.height));
    result.setBold(font.style.Contains(FontStyle::fsBold));
    result.setItalic(font.style.Contains(FontStyle::fsItalic));
    result.setUnderline(font.style.Contains(FontStyle::fsUnderline));
    result.setStrikeOut(font.style.Contains(FontStyle::fsStrikeOut));
    if (font.pitch == FontPitch::fpFixed)
    {
        result.setFixedPitch(true);
        result.setStyleHint(QFont::Monospace);
    }
    return result;
}

QPainter::CompositionMode ToCompositionMode(PenMode mode)
{
    switch (mode)
    {
    case PenMode::pmBlack:
        return QPainter::RasterOp_ClearDestination;
    case PenMode::pmWhite:
        return QPainter::RasterOp_SetDestination;
    case PenMode::pmNop:
        return QPainter::CompositionMode_Destination;
    case PenMode::pmNot:
        return QPainter::RasterOp_NotDestination;
    case PenMode::pmCopy:
        return QPainter::CompositionMode_SourceOver;
    case PenMode::pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case PenMode::pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case PenMode::pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case PenMode::pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case PenMode::pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case PenMode::pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case PenMode::pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case PenMode::pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case PenMode::pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case PenMode::pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case PenMode::pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

} // namespace device
