#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "kernel/ElementClass.h"
#include "outside/interpret/TRectInterpret.h"

#include <cstdint>

class TBGIFont;
class TBGIText;
class TDunelSymbols;
class TGeometryElementCollection;
class TLinioveZnacky;
class TPlosneZnacky;
class TRectEntity;

/**
 * The base of the four interprets that draw Dunel elements and their collections: the settings they share, taken
 * from each collection met (UseColor, Color, UseSymbol, Symbol); the visible rectangle and the no-rectangle switch
 * are the rectangle interpret's.
 *
 * A drawing pass is Reset (device), the walk, Close: Reset takes the visible rectangle and loads what the
 * interpret draws with, Close frees it; DoIt alone runs the three. Map objects are drawn, never entered (their
 * geometry is theirs to draw). A failure while drawing one element sounds the beep and the next element is drawn.
 */
class TInterpretDunelObject : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretDunelObject)

    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color color) { m_color = color; }
    bool GetUseColor() const { return m_useColor; }
    void SetUseColor(bool use) { m_useColor = use; }
    std::int32_t GetSymbol() const { return m_symbol; }
    /// ERangeError outside −32768..32767.
    void SetSymbol(std::int32_t symbol);
    bool GetUseSymbol() const { return m_useSymbol; }
    void SetUseSymbol(bool use) { m_useSymbol = use; }
    bool GetFillBackGround() const { return m_fillBackGround; }
    void SetFillBackGround(bool fill) { m_fillBackGround = fill; }

    // --- Virtual slots added by the Dunel interprets, in slot order ---
    /// Every element is drawn at any scale.
    virtual bool ScaleOK(TElement* element) const;

    // --- Overrides ---
    /// None here: each interpret names its elements and collections.
    bool IsItsClass(const kernel::ElementClass& cls) override;
    /// Reset, the walk, Close: a drawing pass of its own for a caller that runs the interpret alone.
    void DoIt() override;
    /// Map objects are never entered; other entities as the walker does.
    bool QGoInside(TElement* element) override;

protected:
    /// The collection's drawing values become the interpret's.
    void TakeSettings(const TGeometryElementCollection& collection);
    /// The colour of a Dunel colour number; Color instead when UseColor.
    graphics::Color ElementColor(std::int32_t barva) const;
    /// The path of a library file in the symbol folder, found without regard to case; empty when missing.
    static std::string LibraryPath(const char* fileName);
    /// An object that could not be drawn: counted on the device (a print then says it is incomplete) and a beep.
    void NotDrawn();

private:
    graphics::Color m_color = 0;
    std::int32_t m_symbol = 0;
    bool m_useColor = false;
    bool m_useSymbol = false;
    bool m_fillBackGround = false;
};

/** Draws Dunel points: symbols of the point library (codes from 1000), otherwise an 11-pixel cross. */
class TInterpretDunelBodu : public TInterpretDunelObject
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretDunelBodu)

    TInterpretDunelBodu();
    ~TInterpretDunelBodu() override;

    TDunelSymbols* GetSymbols() const { return m_symbols.get(); }

    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    bool IsItsClass(const kernel::ElementClass& cls) override;
    void Reset(TDevice* device) override;
    void Close() override;

private:
    kernel::ElementPtr<TDunelSymbols> m_symbols;
};

/** Draws Dunel lines: line symbols (codes from 1000), otherwise plain lines of a thin or thick pen. */
class TInterpretDunelLinii : public TInterpretDunelObject
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretDunelLinii)

    TInterpretDunelLinii();
    ~TInterpretDunelLinii() override;

    bool GetSimpleLines() const { return m_simpleLines; }
    void SetSimpleLines(bool simple) { m_simpleLines = simple; }
    bool GetLinePoints() const { return m_linePoints; }
    void SetLinePoints(bool points) { m_linePoints = points; }
    std::int32_t GetThickWidth() const { return m_thickWidth; }

    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    bool IsItsClass(const kernel::ElementClass& cls) override;
    void Reset(TDevice* device) override;
    void Close() override;
    /// A polyline collection that the switch admits or that overlaps the visible rectangle.
    bool CanUniGoInside(TElement* element) override;

private:
    void MarkVertices(TDevice& device, const class TPolyElement& line);

    kernel::ElementPtr<TLinioveZnacky> m_lineSymbols;
    kernel::ElementPtr<TDunelSymbols> m_symbols;
    std::int32_t m_thinWidth = 1;
    std::int32_t m_thickWidth = 1;
    bool m_simpleLines = false;
    bool m_linePoints = false;
};

/**
 * Draws Dunel areas: hatched with the hatch library for symbols from 1000 up, otherwise filled in the colour of
 * their Barva with a black outline (pieced areas, made of lines, without one); areas under 3 pixels are left out.
 */
class TInterpretDunelPloch : public TInterpretDunelObject
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretDunelPloch)

    TInterpretDunelPloch();
    ~TInterpretDunelPloch() override;

    /// The hatch library between Reset and Close.
    TPlosneZnacky* GetHatches() const { return m_hatches.get(); }

    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    bool IsItsClass(const kernel::ElementClass& cls) override;
    void Reset(TDevice* device) override;
    void Close() override;
    /// An area collection that the switch admits or that overlaps the visible rectangle.
    bool CanUniGoInside(TElement* element) override;

private:
    kernel::ElementPtr<TPlosneZnacky> m_hatches;
};

/** Draws Dunel texts (of the class itself, not its descendants) and the texts of text collections with the vector
 * font. */
class TInterpretDunelTextu : public TInterpretDunelObject
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretDunelTextu)

    TInterpretDunelTextu();
    ~TInterpretDunelTextu() override;

    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    bool IsItsClass(const kernel::ElementClass& cls) override;
    void Reset(TDevice* device) override;
    void Close() override;
    /// The redraw: a white page, the device reset, the walk, the device closed.
    void On_tm_ReView(TMevraMessage*& msg, bool& handled) override;

protected:
    /// The renderer and its text record of the current pass; none outside Reset .. Close.
    TBGIFont* Font() const { return m_font.get(); }
    TBGIText* TextRecord() const { return m_text.get(); }

private:
    kernel::ElementPtr<TBGIFont> m_font;
    kernel::ElementPtr<TBGIText> m_text;
};
