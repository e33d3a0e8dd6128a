/*
 * Publishes the pen and brush of a drawn rectangle as properties and copies them from drawing
 * tools or into an envelope. The setters for whole tools leave the pen width alone, while the
 * envelope carries it over.
 */
#include "graphics/TDrawRectangle.h"

#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kDrawRectangleProperties[] = {
    kernel::Property<&TDrawRectangle::GetPenColor, &TDrawRectangle::SetPenColor>("PenColor"),
    kernel::Property<&TDrawRectangle::GetPenStyle, &TDrawRectangle::SetPenStyle>("PenStyle"),
    kernel::Property<&TDrawRectangle::GetPenWidth, &TDrawRectangle::SetPenWidth>("PenWidth"),
    kernel::Property<&TDrawRectangle::GetBrushColor, &TDrawRectangle::SetBrushColor>("BrushColor"),
    kernel::Property<&TDrawRectangle::GetBrushStyle, &TDrawRectangle::SetBrushStyle>("BrushStyle"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDrawRectangle, TRectEntity, kDrawRectangleProperties);

void TDrawRectangle::SetPen(const graphics::Pen& pen)
{
    m_penColor = pen.color;
    m_penStyle = pen.style;
}

void TDrawRectangle::SetBrush(const graphics::Brush& brush)
{
    m_brushColor = brush.color;
    m_brushStyle = brush.style;
}

TElement* TDrawRectangle::CreateEnvelope()
{
    TElement* envelope = TRectEntity::CreateEnvelope();
    // The cast yields null for a null envelope or one of another class; the copy is then skipped
    // and the envelope is returned as the parent made it.
    if (auto* rectangle = dynamic_cast<TDrawRectangle*>(envelope))
    {
        rectangle->m_penWidth = m_penWidth;
        rectangle->m_penColor = m_penColor;
        rectangle->m_penStyle = m_penStyle;
        rectangle->m_brushColor = m_brushColor;
        rectangle->m_brushStyle = m_brushStyle;
    }
    return envelope;
}
