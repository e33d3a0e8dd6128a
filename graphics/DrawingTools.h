#pragma once

#include "kernel/PropInfo.h"

#include <cstdint>
#include <string>

// The drawing tools as plain values: colour, pen, brush and font with their styles. Spatial elements keep them
// (texts, drawn rectangles) and drawing devices map them onto their own surface; nothing here depends on a
// windowing library. The identifiers of the styles are the platform's, as stored data spell them.

namespace graphics {

/// A platform colour: 0x00BBGGRR, red in the low byte (rgb(r, g, b) = r + g·256 + b·65536).
using Color = std::int32_t;

inline constexpr Color clBlack = 0x000000;
inline constexpr Color clWhite = 0xFFFFFF;

/// How a pen strokes.
enum class PenStyle : std::uint8_t
{
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
};
inline constexpr const char* kPenStyleIds[] = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                               "psDashDotDot", "psClear", "psInsideFrame"};
constexpr kernel::EnumInfo EnumInfoOf(PenStyle)
{
    return kernel::EnumTable<PenStyle::psInsideFrame>("TPenStyle", kPenStyleIds);
}

/// How a pen combines with what is already drawn (raster operation). Editors draw their feedback with pmXor or
/// pmNotXor, so drawing the same figure twice restores the picture.
enum class PenMode : std::uint8_t
{
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor,
};
inline constexpr const char* kPenModeIds[] = {
    "pmBlack",       "pmWhite",      "pmNop",   "pmNot",      "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
    "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor",         "pmNotXor"};
constexpr kernel::EnumInfo EnumInfoOf(PenMode)
{
    return kernel::EnumTable<PenMode::pmNotXor>("TPenMode", kPenModeIds);
}

/// How a brush fills.
enum class BrushStyle : std::uint8_t
{
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross,
};
inline constexpr const char* kBrushStyleIds[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                                 "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
constexpr kernel::EnumInfo EnumInfoOf(BrushStyle)
{
    return kernel::EnumTable<BrushStyle::bsDiagCross>("TBrushStyle", kBrushStyleIds);
}

/// One member of a font's style set.
enum class FontStyle : std::uint8_t
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut,
};
inline constexpr const char* kFontStyleIds[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr kernel::EnumInfo EnumInfoOf(FontStyle)
{
    return kernel::EnumTable<FontStyle::fsStrikeOut>("TFontStyle", kFontStyleIds);
}
using FontStyles = kernel::Set<FontStyle>;

/// The pitch of a font's face.
enum class FontPitch : std::uint8_t
{
    fpDefault,
    fpVariable,
    fpFixed,
};
inline constexpr const char* kFontPitchIds[] = {"fpDefault", "fpVariable", "fpFixed"};
constexpr kernel::EnumInfo EnumInfoOf(FontPitch)
{
    return kernel::EnumTable<FontPitch::fpFixed>("TFontPitch", kFontPitchIds);
}

/// The character set a font is asked for with when nothing else is said.
inline constexpr std::uint8_t kDefaultCharset = 1;

/** The pen that lines and outlines are drawn with. `width` is in device pixels. */
struct Pen
{
    Color color = clBlack;
    std::int32_t width = 1;
    PenStyle style = PenStyle::psSolid;
    PenMode mode = PenMode::pmCopy;

    friend bool operator==(const Pen&, const Pen&) = default;
};

/** The brush that areas are filled with. */
struct Brush
{
    Color color = clWhite;
    BrushStyle style = BrushStyle::bsSolid;

    friend bool operator==(const Brush&, const Brush&) = default;
};

/**
 * The font texts are drawn with. Its size is kept as `height` in device pixels at `pixelsPerInch`, as the platform
 * does: a negative height is the character height without the internal leading, a positive one the cell height.
 * The size in points is derived from it (GetSize, SetSize), so the two never disagree.
 */
struct Font
{
    std::string name = "MS Sans Serif";
    std::int32_t height = -11;
    std::int32_t pixelsPerInch = 96;
    Color color = clBlack;
    FontStyles style;
    std::uint8_t charset = kDefaultCharset;
    FontPitch pitch = FontPitch::fpDefault;

    /// The size in points: −height × 72 / pixelsPerInch, rounded half away from zero (0 when pixelsPerInch is 0).
    std::int32_t GetSize() const;
    /// height := −(size × pixelsPerInch / 72), rounded half away from zero.
    void SetSize(std::int32_t size);

    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace graphics
