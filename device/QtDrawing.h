#pragma once

#include "device/DrawingTools.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>

// The plain drawing tools of device/DrawingTools.h as Qt's: the one place where colours, pens, brushes and fonts
// cross into QPainter, so every device that paints with Qt draws them alike.

namespace device {

/// 0x00BBGGRR as an opaque QColor; the high byte is ignored.
QColor ToQColor(graphics::Color color);
/// The opaque colour of a pixel as 0x00BBGGRR (alpha dropped).
graphics::Color FromQRgb(QRgb rgb);

/**
 * The platform's pen as a QPen. A pen of width 0 or 1 is the one-pixel (cosmetic) pen with flat caps: a line
 * covers its pixels from its lesser end up to, not including, its greater end (the platform leaves out the last
 * pixel instead), so a line is never longer than the platform's and the same calls drawn twice with pmXor restore
 * the picture. A wider pen has round caps and joins and, as on the platform, is always solid: dashes and
 * dots are drawn only one pixel wide, in the platform's patterns (dash 18/6, dot 3/3, …). psClear is no pen.
 */
QPen ToQPen(const graphics::Pen& pen);

/// The platform's brush as a QBrush: bsClear is no brush, the hatches are Qt's patterns of the same directions.
QBrush ToQBrush(const graphics::Brush& brush);

/**
 * The platform's font as a QFont. A negative height is the character height in pixels (Qt's pixel size); a
 * positive one, the cell height, is taken as the pixel size as well (the internal leading it includes is a pixel
 * or two at label sizes); 0 keeps Qt's default size. Bold, italic, underline and strike-out come from the style;
 * a fixed pitch asks for a monospace face.
 */
QFont ToQFont(const graphics::Font& font);

/// The raster operation of a pen mode (pmCopy paints over, pmXor inverts what the pen colour says, ...). The
/// raster operations work on images only, which is what the devices paint on.
QPainter::CompositionMode ToCompositionMode(graphics::PenMode mode);

} // namespace device
