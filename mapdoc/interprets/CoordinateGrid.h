#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "outside/interpret/TInterpret.h"

#include <cstdint>

/**
 * A grid of crosses placed in a model: a cross at every point whose coordinates are whole multiples of `Width`
 * (along X) and `Height` (along Y), each `Size` model units across, drawn in `Color` with a pen `PenWidth` model
 * units wide. `Step` sets both spacings at once.
 */
class TCross : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TCross)

    double GetWidth() const { return m_width; }
    void SetWidth(double value) { m_width = value; }
    double GetHeight() const { return m_height; }
    void SetHeight(double value) { m_height = value; }
    void SetStep(double value);
    double GetSize() const { return m_size; }
    void SetSize(double value) { m_size = value; }
    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color value) { m_color = value; }
    double GetPenWidth() const { return m_penWidth; }
    void SetPenWidth(double value) { m_penWidth = value; }

private:
    double m_width = 0.0;
    double m_height = 0.0;
    double m_size = 0.0;
    graphics::Color m_color = graphics::clBlack;
    double m_penWidth = 0.0;
};

/** A grid of full lines: vertical lines every `Width` along X, horizontal lines every `Height` along Y. */
class TLines : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TLines)

    double GetWidth() const { return m_width; }
    void SetWidth(double value) { m_width = value; }
    double GetHeight() const { return m_height; }
    void SetHeight(double value) { m_height = value; }
    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color value) { m_color = value; }
    std::int32_t GetPenWidth() const { return m_penWidth; }
    void SetPenWidth(std::int32_t value) { m_penWidth = value; }

private:
    double m_width = 0.0;
    double m_height = 0.0;
    graphics::Color m_color = graphics::clBlack;
    std::int32_t m_penWidth = 0;
};

/**
 * The base of the two grid interprets: it keeps the model rectangle the device's whole page shows, taken when a
 * drawing starts (Reset, and DoIt of its own walk), and refuses a spacing that would give more than 1000 steps
 * across it with a message box naming the element, so a mistyped spacing never stalls the window.
 */
class TGridInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TGridInterpret)

    void Reset(TDevice* device) override;
    void DoIt() override;

    const TDoubleRect& GetShownRect() const { return m_shown; }

    /// The most grid steps drawn across the shown rectangle, either way.
    static constexpr double kMaxSteps = 1000.0;

protected:
    /// Whether a grid of these spacings may be drawn over the shown rectangle; shows the message when not.
    bool CheckSpacing(const TElement& grid, double width, double height) const;

private:
    void TakeShownRect();

    TDoubleRect m_shown{};
};

/// Draws a TCross grid over the whole page; classes derived from TCross draw themselves.
class TInterpretKrizku : public TGridInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretKrizku)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    double GetHalfSize() const { return m_halfSize; }

private:
    double m_halfSize = 0.0;
};

/// Draws a TLines grid over the whole page.
class TLinesInterpret : public TGridInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TLinesInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
};
