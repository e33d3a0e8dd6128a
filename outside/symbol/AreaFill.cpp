#include "outside/symbol/AreaFill.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "graphics/ColorNumbers.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TPlosnaZnacka.h"
#include "outside/symbol/TPlosneZnacky.h"
#include "platform/Paths.h"
#include "space/TAreaElement.h"
#include "space/TPolyLineAreaElement.h"

#include <filesystem>
#include <vector>

namespace symbol {

kernel::ElementPtr<TPlosneZnacky> LoadAreaHatches(TDevice* device)
{
    auto hatches = kernel::MakeElement<TPlosneZnacky>();
    const std::string path = (std::filesystem::path(PathOfLibraries()) / "Srafy.txt").string();
    // Libraries copied from other systems may spell the file name in another case.
    hatches->LoadFromFile(platform::FindCaseInsensitive(path).value_or(path));
    hatches->SetDevice(device);
    return hatches;
}

void HatchArea(TDevice& device, TPlosneZnacky* hatches, TAreaElement& area, std::int32_t code, graphics::Color color)
{
    if (area.GetIsHole() || !hatches)
        return;
    TPlosnaZnacka* hatch = hatches->VratZnackuDleKodu(code);
    if (!hatch)
        return;
    std::vector<TPoint> points;
    std::vector<std::int32_t> counts;
    device.PrepareForPolyPolygon(&area, points, counts);
    if (counts.empty())
        return;
    // The hatch is anchored at the area's top left corner on the page, so it moves with the area.
    const TPoint corner = device.GetProjection()->GetPagePixel(area.GetMinX(), area.GetMaxY());
    hatch->SetColor(color);
    hatch->VyplnPlochu(&device, points.data(), counts.data(), static_cast<std::int32_t>(counts.size()), corner.X,
                       corner.Y);
}

namespace {

/// Whether a hatch library was read and has no hatch of that code.
bool LibraryLacks(TPlosneZnacky* hatches, std::int32_t code)
{
    return hatches && !hatches->VratListKodu().empty() && !hatches->VratZnackuDleKodu(code);
}

} // namespace

void DrawAreaByLook(TDevice& device, TPlosneZnacky* hatches, TAreaElement& area, const AreaLook& look)
{
    kernel::ElementPtr<TAreaElement> plain;
    // A plain area, what nearly every drawn object is, answers by its own class without a walk up the chain.
    const bool pieced = &area.ClassType() != &TAreaElement::StaticClass() && area.Is<TPolyLineAreaElement>();
    if (pieced)
    {
        plain.reset(static_cast<TPolyLineAreaElement&>(area).CreateAreaElement());
        if (!plain)
            return;
        plain->SetIsHole(area.GetIsHole());
    }
    TAreaElement& rings = pieced ? *plain : area;
    const graphics::Pen noPen{graphics::clBlack, 1, graphics::PenStyle::psClear, graphics::PenMode::pmCopy};
    if (look.useColor)
    {
        device.SetBrush({look.color, graphics::BrushStyle::bsSolid});
        device.SetPen({look.color, 1, graphics::PenStyle::psClear, graphics::PenMode::pmCopy});
        device.PolyPolygon(&rings);
    }
    else if (look.symbol >= kFirstHatchCode && !LibraryLacks(hatches, look.symbol))
        HatchArea(device, hatches, rings, look.symbol, DejBarvicku(look.colorNumber));
    // A hatch a library at hand lacks (a forest-plan XML names the enterprise's hatches) fills the area in its
    // colour: left out, the area would vanish from the map. Without a library nothing is hatched, as before.
    else if (look.symbol > 0)
    {
        device.SetBrush({DejBarvicku(look.colorNumber), graphics::BrushStyle::bsSolid});
        device.SetPen(
            pieced ? noPen
                   : graphics::Pen{graphics::clBlack, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
        device.PolyPolygon(&rings);
    }
}

} // namespace symbol
