/*
 * Measures how many whole tiles cover the desktop's view, enlarges the view to that size, and then
 * either reports the model area or replaces the view by a grid of smaller ones. DoIt makes the
 * checks and the choice, and PlaceTiles builds the grid. The large view supplies the scale, the
 * model and the lower left model corner for the tiles, so it is freed only after the last tile is
 * placed.
 */
#include "mapdoc/interprets/TTileTemplate.h"

#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/PropInfo.h"
#include "layers/TModelScript.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TView.h"

#include <cmath>

namespace {

constexpr kernel::PropInfo kTileTemplateProperties[] = {
    kernel::Property<&TTileTemplate::GetTileX, &TTileTemplate::SetTileX>("TileX"),
    kernel::Property<&TTileTemplate::GetTileY, &TTileTemplate::SetTileY>("TileY"),
    kernel::Property<&TTileTemplate::GetDX, &TTileTemplate::SetDX>("dX"),
    kernel::Property<&TTileTemplate::GetDY, &TTileTemplate::SetDY>("dy"),
    kernel::Property<&TTileTemplate::GetMargin, &TTileTemplate::SetMargin>("Margin"),
    kernel::Property<&TTileTemplate::GetFrame, &TTileTemplate::SetFrame>("Frame"),
    kernel::Property<&TTileTemplate::GetFrameColor, &TTileTemplate::SetFrameColor>("FrameColor"),
    kernel::Property<&TTileTemplate::GetFrameWidth, &TTileTemplate::SetFrameWidth>("FrameWidth"),
    kernel::Property<&TTileTemplate::GetReferSpace, &TTileTemplate::SetReferSpace>("ReferSpace"),
};

/// The whole tiles a length needs: the smallest whole number not below length / tile. A view a rounding error
/// longer than whole tiles (0.6 / 0.2 is 3.0000000000000004) takes no tile more.
std::int32_t WholeTiles(double length, double tile)
{
    // The slack is counted in tiles, not in sheet units. A ratio of 3.2 still gives 4 tiles.
    constexpr double kSlack = 1e-9;
    return static_cast<std::int32_t>(std::ceil(length / tile - kSlack));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTileTemplate, TTool, kTileTemplateProperties);

void TTileTemplate::DoIt()
{
    TTool::DoIt();
    auto* desktop = dynamic_cast<TDesktop*>(GetInput());
    if (!desktop || m_tileX <= 0.0 || m_tileY <= 0.0)
        return;
    // The output is set before the view is looked for, so a desktop without a view is still passed
    // on.
    SetOutput(desktop);
    auto* large = static_cast<TView*>(desktop->FindElementClass(TView::StaticClass()));
    if (!large)
        return;
    const std::int32_t columns = WholeTiles(large->GetWidth(), m_tileX);
    const std::int32_t rows = WholeTiles(large->GetHeight(), m_tileY);
    // The new size must be in place before the model area is read, because that area follows from
    // it. A width of 0.5 with tiles of 0.2 gives 2.5, so 3 columns and a width of 0.6.
    large->SetWidth(columns * m_tileX);
    large->SetHeight(rows * m_tileY);
    if (TRectEntity* space = m_referSpace.Get())
    {
        // Only the area is wanted: with its script gone the view reads no model.
        if (TElement* script = large->FindElementClass(TModelScript::StaticClass()))
            large->FreeElement(script);
        large->SetReadModel(true);
        space->SetByDoubleRect(
            {large->GetModelMinX(), large->GetModelMinY(), large->GetModelMaxX(), large->GetModelMaxY()});
        return;
    }
    PlaceTiles(*desktop, *large, columns, rows);
}

void TTileTemplate::PlaceTiles(TDesktop& desktop, TView& large, std::int32_t columns, std::int32_t rows)
{
    // Reading the model can move the view's centre, so it has to come before the corner is taken.
    large.SetReadModel(true);
    const double modelMinX = large.GetModelMinX();
    const double modelMinY = large.GetModelMinY();
    // There is one gap fewer than tiles: 3 columns of 0.2 with gaps of 0.01 and a margin of 0.02
    // give 0.6 + 0.02 + 0.04 = 0.66.
    desktop.SetWidth(columns * m_tileX + (columns - 1) * m_dX + 2 * m_margin);
    desktop.SetHeight(rows * m_tileY + (rows - 1) * m_dY + 2 * m_margin);
    double tileModelWidth = 0.0;
    double tileModelHeight = 0.0;
    for (std::int32_t i = 0; i < columns; ++i)
    {
        for (std::int32_t j = 0; j < rows; ++j)
        {
            auto* tile = kernel::NewElement<TView>();
            tile->SetName("V-" + std::to_string(i) + "-" + std::to_string(j));
            tile->SetByDoubleRect({0.0, 0.0, m_tileX, m_tileY});
            tile->SetScale(large.GetScale());
            // Each tile is given the large view's own model element, not a copy of it.
            tile->SetModel(large.GetModel());
            if (i == 0 && j == 0)
            {
                // The first tile is measured for all, since size and scale are the same for each.
                tileModelWidth = tile->GetModelMaxX() - tile->GetModelMinX();
                tileModelHeight = tile->GetModelMaxY() - tile->GetModelMinY();
            }
            tile->SetRefX((m_tileX + m_dX) * i + m_margin);
            tile->SetRefY((m_tileY + m_dY) * j + m_margin);
            // Centres start half a tile in and advance by whole tiles: from 1000 with a tile 200
            // wide they are 1100 and 1300. The sheet gaps are left out here, so neighbouring tiles
            // show adjoining parts of the model.
            tile->SetModelCenterX(modelMinX + tileModelWidth / 2 + tileModelWidth * i);
            tile->SetModelCenterY(modelMinY + tileModelHeight / 2 + tileModelHeight * j);
            tile->SetPenColor(m_frameColor);
            tile->SetPenWidth(m_frameWidth);
            tile->SetPenStyle(m_frame ? graphics::PenStyle::psSolid : graphics::PenStyle::psClear);
            desktop.AddElement(tile);
        }
    }
    desktop.FreeElement(&large);
}
