#pragma once

#include "graphics/DrawingTools.h"
#include "kernel/Ref.h"
#include "kernel/TTool.h"

class TDesktop;
class TRectEntity;
class TView;

/**
 * Turns a desktop with one large view into a sheet of equal tiles. The first view is enlarged to whole tiles of
 * TileX × TileY sheet units; in its place the desktop gets one view per tile, "V-" + column + "-" + row, each
 * showing its part of the large view's model at the large view's scale, laid out from the lower left with gaps dX,
 * dy and a margin Margin, framed in FrameColor and FrameWidth when Frame is set. The desktop is resized to hold
 * them.
 *
 * With ReferSpace set (a rectangle entity, not owned) the tiling is only measured: the enlarged view stays, its
 * model script is dropped so that no model is read, and the model area it covers is written into ReferSpace.
 * A desktop without a view is left as it is.
 */
class TTileTemplate : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TTileTemplate)

    void DoIt() override;

    double GetTileX() const { return m_tileX; }
    void SetTileX(double size) { m_tileX = size; }
    double GetTileY() const { return m_tileY; }
    void SetTileY(double size) { m_tileY = size; }
    double GetDX() const { return m_dX; }
    void SetDX(double gap) { m_dX = gap; }
    double GetDY() const { return m_dY; }
    void SetDY(double gap) { m_dY = gap; }
    double GetMargin() const { return m_margin; }
    void SetMargin(double margin) { m_margin = margin; }
    bool GetFrame() const { return m_frame; }
    void SetFrame(bool frame) { m_frame = frame; }
    graphics::Color GetFrameColor() const { return m_frameColor; }
    void SetFrameColor(graphics::Color color) { m_frameColor = color; }
    double GetFrameWidth() const { return m_frameWidth; }
    void SetFrameWidth(double width) { m_frameWidth = width; }
    TRectEntity* GetReferSpace() const { return m_referSpace.Get(); }
    void SetReferSpace(TRectEntity* space) { m_referSpace = space; }

private:
    void PlaceTiles(TDesktop& desktop, TView& large, std::int32_t columns, std::int32_t rows);

    double m_tileX = 0.0;
    double m_tileY = 0.0;
    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_margin = 0.0;
    bool m_frame = false;
    graphics::Color m_frameColor = graphics::clBlack;
    double m_frameWidth = 0.0;
    kernel::Ref<TRectEntity> m_referSpace;
};
