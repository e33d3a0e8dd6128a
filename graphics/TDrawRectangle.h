#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/TRectEntity.h"

/**
 * A rectangle drawn with its own pen and brush: the frame of a desktop, a view or a map sheet. The pen width is
 * in model units (the device turns it into pixels). A new rectangle has the zero values: a black solid pen of width
 * 0 and a black solid brush. Pen and brush travel only as stored published properties; the component-stream record
 * is the rectangle entity's.
 */
class TDrawRectangle : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDrawRectangle)

    graphics::Color GetPenColor() const { return m_penColor; }
    void SetPenColor(graphics::Color color) { m_penColor = color; }
    graphics::PenStyle GetPenStyle() const { return m_penStyle; }
    void SetPenStyle(graphics::PenStyle style) { m_penStyle = style; }
    double GetPenWidth() const { return m_penWidth; }
    void SetPenWidth(double width) { m_penWidth = width; }
    graphics::Color GetBrushColor() const { return m_brushColor; }
    void SetBrushColor(graphics::Color color) { m_brushColor = color; }
    graphics::BrushStyle GetBrushStyle() const { return m_brushStyle; }
    void SetBrushStyle(graphics::BrushStyle style) { m_brushStyle = style; }

    /// Takes the pen's colour and style; its width is in pixels, so it is not taken.
    void SetPen(const graphics::Pen& pen);
    /// Takes the brush's colour and style.
    void SetBrush(const graphics::Brush& brush);

    /// The rectangle entity's envelope with pen and brush copied.
    TElement* CreateEnvelope() override;

private:
    graphics::Color m_penColor = 0;
    graphics::PenStyle m_penStyle = graphics::PenStyle::psSolid;
    double m_penWidth = 0;
    graphics::Color m_brushColor = 0;
    graphics::BrushStyle m_brushStyle = graphics::BrushStyle::bsSolid;
};
