/*
 * Collects drawing strokes as polyline elements in an owned collection. MoveTo finishes the stroke
 * before it and opens a new line, LineTo extends the current one, and Close finishes the last
 * stroke and updates the collection's extent. Without a collection, MoveTo and Close do nothing.
 */
#include "editing/TPolyLine_Device.h"

#include "graphics/TRectEntity.h"
#include "kernel/PropInfo.h"
#include "space/TPolyElement.h"

namespace {

constexpr kernel::PropInfo kPolyLineDeviceProperties[] = {
    kernel::Property<&TPolyLine_Device::GetLines, &TPolyLine_Device::SetLines>("Lines"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPolyLine_Device, TDevice_Device, kPolyLineDeviceProperties);

TEntity* TPolyLine_Device::GetLines() const
{
    return m_lines.Get();
}

void TPolyLine_Device::SetLines(TEntity* lines)
{
    TEntity* old = m_lines.Get();
    if (old == lines)
        return;
    // The current line may sit in the old collection, so it is forgotten before that collection is
    // freed.
    m_current.Reset();
    if (old)
        FreeElement(old);
    m_lines = lines;
    if (lines && IndexOf(lines) < 0)
        AddElement(lines);
}

void TPolyLine_Device::MoveTo(double x, double y)
{
    TEntity* lines = m_lines.Get();
    if (!lines)
        return;
    FinishLine();
    auto* line = kernel::NewElement<TPolyLineElement>();
    lines->AddElement(line);
    line->AddXY(x, y);
    m_current = line;
}

void TPolyLine_Device::LineTo(double x, double y)
{
    if (TPolyLineElement* line = m_current.Get())
        line->AddXY(x, y);
}

void TPolyLine_Device::Reset()
{
    m_current.Reset();
}

void TPolyLine_Device::Close()
{
    TEntity* lines = m_lines.Get();
    if (!lines)
        return;
    FinishLine();
    if (auto* rect = dynamic_cast<TRectEntity*>(lines))
        rect->Update();
}

void TPolyLine_Device::FinishLine()
{
    TPolyLineElement* line = m_current.Get();
    if (!line)
        return;
    // Two vertices are the minimum: MoveTo plus one LineTo is kept, a lone MoveTo is dropped.
    if (line->GetCoordsCount() >= 2)
    {
        line->RecalculateRect();
        line->CalculateLabelProps();
        return;
    }
    m_current.Reset();
    // A line already taken out of the collection is freed directly.
    if (TEntity* lines = m_lines.Get(); lines && lines->IndexOf(line) >= 0)
        lines->FreeElement(line);
    else
        kernel::Free(line);
}
