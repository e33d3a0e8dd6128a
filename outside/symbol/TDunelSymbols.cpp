/*
 * Draws point symbols from a library of shapes measured in millimetres of paper. LoadFromFile
 * fetches the shared symbol map, and SetDevice gives the target; both are needed before anything
 * is drawn. InterpretSymbol takes place, angle and colour from a geometry and the device's pen and
 * passes them to PaintSymbol, which checks code and device before Paint walks the items. Paint and
 * OpsanyObdelnik get their scale from ModelPerMillimetre, where 0 means that no size can be worked
 * out.
 */
#include "outside/symbol/TDunelSymbols.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "kernel/TMevraMessage.h"
#include "outside/symbol/SymbolLibraryFiles.h"
#include "space/TGeometry.h"

#include <cmath>
#include <numbers>

namespace {

// Each segment spans 360 / 24 = 15 degrees.
constexpr int kCircleSegments = 24;

/// A point of the symbol in model coordinates: turned by the angle, scaled, moved to the symbol's point.
struct Placement
{
    double x = 0.0;
    double y = 0.0;
    double cosA = 1.0;
    double sinA = 0.0;
    double scale = 0.0;

    // Turns first, then scales and moves, so the symbol's own 0 0 lands exactly on (x, y). At
    // (100, 200) with a quarter turn and scale 0.5, the point (2, 0) goes to (100, 201).
    TDoubleCoord operator()(double mx, double my) const
    {
        return {x + (mx * cosA - my * sinA) * scale, y + (mx * sinA + my * cosA) * scale};
    }
};

std::vector<symbol::MmPoint> CirclePoints(const symbol::PointSymbolItem& item)
{
    std::vector<symbol::MmPoint> points;
    // The "<=" gives 25 points, the last at the first one's place, so that Stroke closes the
    // circle.
    for (int i = 0; i <= kCircleSegments; ++i)
    {
        const double a = 2.0 * std::numbers::pi * i / kCircleSegments;
        points.push_back({item.points[0].x + item.radius * std::cos(a), item.points[0].y + item.radius * std::sin(a)});
    }
    return points;
}

// Draws an open line: a closed shape must repeat its first point at the end.
void Stroke(TDevice& device, const Placement& place, const std::vector<symbol::MmPoint>& points)
{
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const TDoubleCoord p = place(points[i].x, points[i].y);
        if (i == 0)
            device.MoveTo(p.X, p.Y);
        else
            device.LineTo(p.X, p.Y);
    }
}

void Fill(TDevice& device, const Placement& place, const std::vector<symbol::MmPoint>& points)
{
    // Devices draw rings of rectangle entities, whose extent they clip by.
    auto ring = kernel::MakeElement<TRectEntity>();
    for (const auto& point : points)
    {
        const TDoubleCoord p = place(point.x, point.y);
        auto* vertex = kernel::NewElement<T2DCoordinate>();
        vertex->SetX(p.X);
        vertex->SetY(p.Y);
        ring->AddAndUpdateRect(vertex);
    }
    device.Polygon(ring.get());
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelSymbols, TElement);

void symbol::ReportLibraryLine(TElement& sender, const std::string& path, int lineNumber)
{
    sender.PostTextMsg(tm_Protocol,
                       "Knihovna značek " + path + ": řádek " + std::to_string(lineNumber) + " je chybný, vynechán");
}

double symbol::ModelPerMillimetre(TDevice& device)
{
    const T_Page* page = device.GetPage();
    const TPageProjection* projection = device.GetProjection();
    // This check also spares later code its own: a result above 0 proves that the device has a
    // page and a projection.
    if (!page || !projection || page->GetHRes() <= 0.0)
        return 0.0;
    // HRes / 1000 is the number of device units in a millimetre, which the projection turns into a
    // model length.
    return projection->GetModelLength(page->GetHRes() / 1000.0);
}

bool TDunelSymbols::LoadFromFile(const std::string& path)
{
    // The old map is replaced even when loading fails, so HasSymbol is then false for every code.
    // The callback may hold path by reference because it serves only this load.
    m_symbols = symbol::LoadPointSymbols(
        path, [this, &path](int line, std::string_view) { symbol::ReportLibraryLine(*this, path, line); });
    return m_symbols != nullptr;
}

void TDunelSymbols::SetDevice(TDevice* device)
{
    m_device = device;
}

bool TDunelSymbols::HasSymbol(int code) const
{
    return m_symbols && m_symbols->count(code) > 0;
}

void TDunelSymbols::InterpretSymbol(TGeometry* geometry, int code)
{
    TDevice* device = GetDevice();
    if (!geometry || !device || !device->GetPen())
        return;
    // The colour is read here, before Paint sets a pen of its own.
    PaintSymbol(geometry->GetRefX(), geometry->GetRefY(), geometry->GetAngle(), code, device->GetPen()->color);
}

void TDunelSymbols::PaintSymbol(double x, double y, double angle, int code, graphics::Color color,
                                graphics::PenMode mode)
{
    if (!HasSymbol(code) || !GetDevice())
        return;
    Paint(m_symbols->at(code), x, y, angle, color, mode);
}

// Relies on PaintSymbol's checks, as it dereferences the device at once.
void TDunelSymbols::Paint(const symbol::PointSymbol& symbol, double x, double y, double angle, graphics::Color color,
                          graphics::PenMode mode)
{
    TDevice& device = *GetDevice();
    const Placement place{x, y, std::cos(angle), std::sin(angle), symbol::ModelPerMillimetre(device)};
    if (place.scale <= 0.0)
        return;
    // Pen and brush are not put back afterwards, so the device keeps this colour and mode.
    device.SetPen(graphics::Pen{color, 1, graphics::PenStyle::psSolid, mode});
    device.SetBrush(graphics::Brush{color, graphics::BrushStyle::bsSolid});
    using Kind = symbol::PointSymbolItem::Kind;
    // Items are drawn in their stored order, so in copy mode a later fill covers earlier strokes.
    for (const auto& item : symbol.items)
    {
        switch (item.kind)
        {
        case Kind::Line:
            Stroke(device, place, item.points);
            break;
        case Kind::Fill:
            Fill(device, place, item.points);
            break;
        case Kind::Circle:
            Stroke(device, place, CirclePoints(item));
            break;
        case Kind::Disc:
            Fill(device, place, CirclePoints(item));
            break;
        }
    }
}

TDoubleRect TDunelSymbols::OpsanyObdelnik(TGeometry* geometry, int code)
{
    if (!geometry)
        return {};
    const double x = geometry->GetRefX();
    const double y = geometry->GetRefY();
    const double scale = GetDevice() ? symbol::ModelPerMillimetre(*GetDevice()) : 0.0;
    if (!HasSymbol(code) || scale <= 0.0)
        return {x, y, x, y};
    symbol::MmPoint min;
    symbol::MmPoint max;
    m_symbols->at(code).Extent(min, max);
    // The extent is scaled but not turned. For a symbol from -2 to 2 mm both ways at (100, 200)
    // with scale 0.5, the result is 99, 199, 101, 201.
    return {x + min.x * scale, y + min.y * scale, x + max.x * scale, y + max.y * scale};
}
