#pragma once

#include "device/TDevice.h"
#include "kernel/Ref.h"

class TEntity;
class TPolyLineElement;

/**
 * A forwarding device that turns strokes into polylines: every MoveTo starts a new TPolyLineElement in `Lines`
 * and every LineTo extends it, in model coordinates. Renderers that draw through move and line operations (the
 * vector font's ZobrazText, the point-symbol library) thereby leave their shapes as line geometry. Everything else
 * goes on to the target device, which supplies the page and projection the renderers measure with.
 *
 * A stroke of a single point (a MoveTo without LineTo) is not a line: it is freed when the next stroke starts or at
 * Close. A finished polyline stays current, so a LineTo after Close without a MoveTo extends it; Reset forgets it.
 */
class TPolyLine_Device : public TDevice_Device
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLine_Device)

    TEntity* GetLines() const;
    /// Frees (or detaches) the previous collection and owns the new one.
    void SetLines(TEntity* lines);

    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Reset() override;
    /// Finishes the current stroke, then grows the extent of a rectangle collection by its polylines.
    void Close() override;

    /// Keeps a stroke of two or more vertices (its extent and label point computed); frees a shorter one.
    void FinishLine();

private:
    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TPolyLineElement> m_current;
};
