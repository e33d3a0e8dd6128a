/*
 * Turns a map's child into an image index, and such an index into a small painted icon.
 * LayerImageOf works out the index from the child's type, name, data and switch state; LayerIcon
 * takes it apart again into a glyph and an ink colour. The two share only the numbering of
 * LayerImage, in which kDimmed separates the normal images from the dimmed ones, so a new kind
 * needs its place in the name test, the glyph switch and the ink table alike.
 */
#include "shell/thematicmaps/ThematicIcons.h"

#include "kernel/TEntity.h"
#include "kernel/ValueText.h"
#include "outside/interpret/TInterpretLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <string>

namespace thematicmaps {

namespace {

// The glyph coordinates below are written for a side of 16, so changing this value alone would
// crop or misplace them.
constexpr int kIconSize = 16;

/// Draws the glyph of one layer kind in `ink` on a transparent 16 × 16 picture.
QPixmap DrawGlyph(int kind, const QColor& ink)
{
    QPixmap pixmap(kIconSize, kIconSize);
    // A new QPixmap has undefined content, so it is cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(ink, 1.5);
    painter.setPen(pen);
    switch (kind)
    {
    case kImageLines:
        painter.drawPolyline(QPolygonF({{1.5, 13.5}, {5.5, 6.5}, {10.5, 10.5}, {14.5, 2.5}}));
        break;
    case kImageAreas: {
        QColor fill = ink;
        fill.setAlpha(110);
        painter.setBrush(fill);
        painter.drawPolygon(QPolygonF({{2.5, 12.5}, {4.5, 3.5}, {11.5, 2.5}, {13.5, 9.5}, {8.5, 13.5}}));
        break;
    }
    case kImagePoints:
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(2.5, 2.5, 4, 4));
        painter.drawEllipse(QRectF(9.5, 5.5, 4, 4));
        painter.drawEllipse(QRectF(4.5, 10.5, 4, 4));
        break;
    case kImageTexts:
        // A small "T" beside a line of text.
        painter.drawLine(QPointF(2, 3), QPointF(9, 3));
        painter.drawLine(QPointF(5.5, 3), QPointF(5.5, 13));
        painter.drawLine(QPointF(10, 9), QPointF(14, 9));
        painter.drawLine(QPointF(10, 12), QPointF(14, 12));
        break;
    case kImageTextLayer:
        // A framed "T": a layer of labels.
        painter.drawRect(QRectF(1.5, 1.5, 13, 13));
        painter.drawLine(QPointF(4, 4.5), QPointF(12, 4.5));
        painter.drawLine(QPointF(8, 4.5), QPointF(8, 12.5));
        break;
    case kImageRaster:
        // Paints the cells whose row and column add up to an even number, 8 of the 16. Four cells
        // of 3.5 starting at 1 end at 15, which leaves a margin of one pixel.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                if ((row + column) % 2 == 0)
                    painter.fillRect(QRectF(1 + 3.5 * column, 1 + 3.5 * row, 3.5, 3.5), ink);
        break;
    default:
        painter.drawRect(QRectF(2.5, 2.5, 11, 11));
        painter.drawLine(QPointF(2.5, 7.5), QPointF(13.5, 7.5));
        break;
    }
    return pixmap;
}

/// The colour of each kind's glyph; the dimmed variants are grey.
QColor InkOf(int kind)
{
    // The colours stand in the order of LayerImage. The index is not checked here: it must lie in
    // 0-6, which LayerIcon ensures by taking off the dimming offset first.
    static const std::array<QColor, kDimmed> inks = {
        QColor(60, 60, 60),  QColor(170, 40, 30), QColor(40, 130, 40),  QColor(30, 60, 170),
        QColor(110, 60, 20), QColor(20, 20, 20),  QColor(120, 30, 140),
    };
    return inks[static_cast<std::size_t>(kind)];
}

} // namespace

QIcon LayerIcon(int index)
{
    if (index < 0 || index >= kLayerImageCount)
        return {};
    // Index 9, for example, is dimmed: 9 - 7 = 2 gives the area glyph in grey, while index 2 gives
    // the same glyph in green.
    const bool dimmed = index >= kDimmed;
    const int kind = dimmed ? index - kDimmed : index;
    return QIcon(DrawGlyph(kind, dimmed ? QColor(175, 175, 175) : InkOf(kind)));
}

QIcon MapIcon()
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // A folded sheet of a map.
    painter.setPen(QPen(QColor(40, 90, 40), 1));
    painter.setBrush(QColor(200, 230, 180));
    painter.drawPolygon(QPolygon({{1, 3}, {5, 1}, {10, 3}, {14, 1}, {14, 13}, {10, 15}, {5, 13}, {1, 15}}));
    painter.drawLine(5, 1, 5, 13);
    painter.drawLine(10, 3, 10, 15);
    return QIcon(pixmap);
}

TElement* LayerData(TElement* child)
{
    auto* entity = dynamic_cast<TEntity*>(child);
    if (!entity || entity->ElementsCount() == 0)
        return nullptr;
    return entity->Get(0);
}

bool LayerDataHoldsElements(TElement* child)
{
    // The cast gives null both for a missing data element and for one that is no TEntity, so
    // either counts as no data.
    auto* data = dynamic_cast<TEntity*>(LayerData(child));
    return data && data->ElementsCount() > 0;
}

int LayerImageOf(TElement* child)
{
    if (!child)
        return kImageOther;
    auto* layer = dynamic_cast<TInterpretLayer*>(child);
    int image = kImageOther;
    // The text setting outranks the name: a layer named "Lines" that is shown as text gets 5, not
    // 1. A child that is no TInterpretLayer is still sorted by its name.
    if (layer && layer->GetAsText())
        image = kImageTextLayer;
    else
    {
        // A name shorter than three letters is taken whole and matches none of the tests, which
        // leaves kImageOther.
        const std::string kind = kernel::AsciiUpperCase(child->GetName().substr(0, 3));
        if (kind == "LIN" || kind == "SEL" || kind == "FOU")
            image = kImageLines;
        else if (kind == "ARE")
            image = kImageAreas;
        else if (kind == "PNT")
            image = kImagePoints;
        else if (kind == "TXT")
            image = kImageTexts;
        else if (kind == "RAS")
            image = kImageRaster;
    }
    const bool switchedOff = layer && layer->GetSwitchedOff();
    // The offset is added once even when both conditions hold, so the result stays below
    // kLayerImageCount: lines go from 1 to 8.
    if (!LayerDataHoldsElements(child) || switchedOff)
        image += kDimmed;
    return image;
}

} // namespace thematicmaps
