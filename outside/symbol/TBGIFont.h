#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "kernel/Ref.h"
#include "kernel/TElement.h"
#include "outside/symbol/TextTypes.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <string>

class TDevice;
class TTextStyles;

/**
 * One text as the vector font draws it: the string (UTF-8 inside), its start point (the left end of the base
 * line, model coordinates) and the font values of a Dunel text. Height is the height of capital letters in model
 * metres; WidthCoef stretches the letters (0 counts as 1); Direction turns the base line (radians, counter-clockwise
 * from the x axis); Slope leans the letters (radians, positive to the right); Distance adds model metres after
 * each letter. The code page is kept for writing the text back; drawing does not use it.
 */
class TBGIText : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TBGIText)

    std::string text;
    double startX = 0.0;
    double startY = 0.0;
    std::int32_t druh = 0;
    std::int32_t barva = 0;
    std::int32_t znacka = 0;
    std::int32_t dunelFont = 0;
    double height = 0.0;
    double widthCoef = 0.0;
    double direction = 0.0;
    double slope = 0.0;
    double distance = 0.0;
    TTextAtrib textAtrib;
    std::int32_t textMode = 0;
    TCodePage codePage = TCodePage::cpNone;
};

namespace symbol {
/// The font family of a Dunel font number; numbers without their own family take the first.
const char* FontFamily(std::int32_t dunelFont);
} // namespace symbol

/**
 * The vector font: a text becomes the outlines of its letters (Qt's outline text), placed by the text's values,
 * and is drawn as filled polygons through the device, so devices that forward or collect drawing receive it as
 * any other polygon. The device is a reference, not owned.
 *
 * Older names of the same operations: SetTextInfo is SetText; GetVeta/SetVeta and GetVychoziBod are the record's
 * `text` and `startX`/`startY`.
 */
class TBGIFont : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TBGIFont)

    // Out of line: the outline's type is complete only in the source file.
    TBGIFont();
    ~TBGIFont() override;

    void SetDevice(TDevice* device);
    /// True when outlines cannot be made (no GUI application for fonts to come from).
    bool GetFontError() const;
    /// Takes the text and computes its outline and described rectangle.
    void SetText(const TBGIText& text);
    /// The model rectangle the outline covers; all zeros for an empty text.
    TDoubleRect GetRect() const { return m_rect; }
    /// The kind of a text under strict rectangles: this font keeps the text's own values.
    void SetDruh(std::int32_t) {}
    /// Fills the outline in the colour through the device.
    void Draw(graphics::Color color);
    /// Strokes the rings of the outline in the colour with a pen `width` model units wide, at least three device
    /// units, so that the letters filled over it (Draw) keep a rim of that colour: a halo that keeps a text
    /// readable on a fill of the letters' own brightness.
    void DrawHalo(graphics::Color color, double width);
    /// Draws each ring of the outline in the colour by the device's move and line operations only, so a device
    /// that forwards or collects strokes (a polyline device) receives the letters as lines. Editors draw their
    /// feedback in XOR mode, so that drawing it twice restores the picture.
    void ZobrazText(graphics::Color color, graphics::PenMode mode = graphics::PenMode::pmCopy);
    /// The corners of the parallelogram along the text's base line and slope that encloses its outline: P1 the
    /// start of the base, P2 its end, P3 above P1 and P4 above P2, so P1, P2, P4, P3 go round it. All four are the
    /// start point for an empty text.
    void OpsanyKosodelnik(TDoubleCoord& p1, TDoubleCoord& p2, TDoubleCoord& p3, TDoubleCoord& p4) const;
    /// The rectangle of the text's parallelogram (the record's described rectangle; GetRect is the outline's).
    TDoubleRect CalculateOpsanyObdelnik(const TBGIText& text);

    /// The renderer's style list, made on first use and owned by the renderer.
    TTextStyles* GetStyles();
    /// Fills the record's font, height, width coefficient, slope, distance, text mode and colour from the style of
    /// that number; false, and the record unchanged, when the list has no such style.
    virtual bool ApplyStyle(TBGIText& text, std::int32_t style);

private:
    struct Outline;
    struct Glyphs;
    /// The letters of one font family at the outline size, made on first use.
    Glyphs& GlyphsOf(const char* family);

    std::unique_ptr<Outline> m_outline;
    /// Shaping a letter through the font engine costs far more than placing it: a renderer that lays out thousands
    /// of texts keeps each family's letters once.
    std::vector<std::unique_ptr<Glyphs>> m_glyphs;
    TDoubleRect m_rect;
    kernel::Ref<TDevice> m_device;
    kernel::ElementPtr<TTextStyles> m_styles;
};
