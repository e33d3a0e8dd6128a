#pragma once

#include <cstdint>

namespace lumaro {

/// The kinds of map object a shapefile import makes: areas of polygons, lines of polylines, points.
enum class ImportedShape
{
    Area,
    Line,
    Point,
};

/// How an imported object is drawn: its colour (`barva`) and its symbol or line style (`znacka`), as a Dunel
/// object carries them.
struct ImportedStyle
{
    std::int32_t barva;
    std::int32_t znacka;
};

/**
 * The default style of an imported layer, the one place that sets it: every object a shapefile import makes gets
 * the style of its shape, and the Dunel interprets (dunel/TInterpretDunel.h) draw it from those two numbers.
 *
 * The colours are direct colour codes (graphics/ColorNumbers.h), not palette numbers, so a palette the user
 * loads cannot turn them back into black. Each contrasts with the map's black page and with the white fill of
 * the stand map that imported layers are drawn over: areas cyan with a black border, lines red, points magenta.
 * A layer's own `@COLOR` and `@USECOLOR` lines (the layer import dialog's buttons) override the colour for that
 * layer.
 */
ImportedStyle DefaultImportedStyle(ImportedShape shape);

} // namespace lumaro
