/*
 * Draws a polyline with a line symbol: a plain or dashed stroke, then small marks repeated along
 * it. TLinioveZnacky loads the library and hands out one TLiniovaZnacka per code through
 * FindSymbol, which gives it the symbol, the device and the current region. ZobrazLinii then cuts
 * the line into segments, converts paper millimetres to model lengths and walks the segments for
 * dashes and marks. The drawing objects point into the loaded map, so loading a library drops
 * them.
 */
#include "outside/symbol/TLinioveZnacky.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "outside/symbol/SymbolLibraryFiles.h"
#include "outside/symbol/TDunelSymbols.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Segment
{
    TDoubleCoord from;
    TDoubleCoord to;
    double length = 0.0;
};

std::vector<Segment> Segments(const TPolyElement& line)
{
    std::vector<Segment> segments;
    const int count = line.GetCoordsCount();
    for (int i = 1; i < count; ++i)
    {
        const TDoubleCoord a{line.GetX(i - 1), line.GetY(i - 1)};
        const TDoubleCoord b{line.GetX(i), line.GetY(i)};
        // Repeated points give segments of length 0, which stay in the list; Along and DrawMark
        // guard their divisions against them.
        segments.push_back({a, b, std::hypot(b.X - a.X, b.Y - a.Y)});
    }
    return segments;
}

TDoubleCoord Along(const Segment& segment, double distance)
{
    const double t = segment.length > 0.0 ? distance / segment.length : 0.0;
    return {segment.from.X + (segment.to.X - segment.from.X) * t, segment.from.Y + (segment.to.Y - segment.from.Y) * t};
}

/// The dashes of the pattern (scaled to model lengths), walked along the whole line.
void DrawDashed(TDevice& device, const std::vector<Segment>& segments, const std::vector<double>& dashes)
{
    // The state lives outside the segment loop, so the pattern runs on round corners. With dashes
    // 3 and 1 and segments 5 and 4, the first segment draws 0 to 3 and 4 to 5, and the second
    // draws the 2 still left of that dash before its gap. The pattern must not be empty or all
    // zeros, or the inner loop would never end.
    std::size_t dash = 0;
    double left = dashes[0];
    bool drawing = true;
    for (const Segment& segment : segments)
    {
        double at = 0.0;
        if (drawing)
            device.MoveTo(segment.from.X, segment.from.Y);
        while (segment.length - at > left)
        {
            at += left;
            const TDoubleCoord p = Along(segment, at);
            if (drawing)
                device.LineTo(p.X, p.Y);
            else
                device.MoveTo(p.X, p.Y);
            // Toggled apart from the index, so with an odd number of lengths the drawn and the
            // left ones swap in each round.
            drawing = !drawing;
            dash = (dash + 1) % dashes.size();
            left = dashes[dash];
        }
        // What the segment's rest uses up is taken off the current length, and the remainder
        // carries over to the next segment.
        left -= segment.length - at;
        if (drawing)
            device.LineTo(segment.to.X, segment.to.Y);
    }
}

void DrawMark(TDevice& device, const symbol::LineMark& mark, const std::vector<Segment>& segments, double scale)
{
    const double step = mark.step * scale;
    // The first mark sits half a step in, so a line shorter than that gets none. With step 10 and
    // segments 12 and 8, marks fall at 5 and 15, the second 3 into the second segment. The step
    // must be above 0, or the inner loop would not advance.
    double next = step / 2.0;
    double walked = 0.0;
    for (const Segment& segment : segments)
    {
        if (segment.length <= 0.0)
            continue;
        // The segment's direction as cosine and sine, which turns the mark's x along the line and
        // its y to the left.
        const double cosA = (segment.to.X - segment.from.X) / segment.length;
        const double sinA = (segment.to.Y - segment.from.Y) / segment.length;
        // A mark that falls exactly on a corner belongs to the segment that ends there and takes
        // its direction.
        while (next <= walked + segment.length)
        {
            const TDoubleCoord p = Along(segment, next - walked);
            auto place = [&](const symbol::MmPoint& m) {
                return TDoubleCoord{p.X + (m.x * cosA - m.y * sinA) * scale, p.Y + (m.x * sinA + m.y * cosA) * scale};
            };
            const TDoubleCoord a = place(mark.from);
            const TDoubleCoord b = place(mark.to);
            device.MoveTo(a.X, a.Y);
            device.LineTo(b.X, b.Y);
            next += step;
        }
        walked += segment.length;
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLiniovaZnacka, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TLinioveZnacky, TElement);

void TLiniovaZnacka::Assign(const symbol::LineSymbol* symbol, TDevice* device)
{
    m_symbol = symbol;
    m_device = device;
}

void TLiniovaZnacka::ZobrazLinii(TPolyElement* line, graphics::Color color)
{
    TDevice* device = m_device.Get();
    // At least two points are needed, as segments.front() below requires one segment.
    if (!device || !line || !m_symbol || line->GetCoordsCount() < 2)
        return;
    // A line outside the region is skipped whole, before any work on its segments; m_noRect
    // switches the test off.
    if (!m_noRect && !line->IsOverRegion(m_region.MinX, m_region.MinY, m_region.MaxX, m_region.MaxY))
        return;
    const double scale = symbol::ModelPerMillimetre(*device);
    if (scale <= 0.0)
        return;
    // The page is not null here, as a scale above 0 proves.
    const double pixelsPerMm = device->GetPage()->GetHRes() / 1000.0;
    // The pen is in pixels, not model units: at 4 pixels per mm, a width of 0.6 gives 2.4, rounded
    // to 2. Width 0 becomes 1.
    const int width = std::max(1, static_cast<int>(std::lround(m_symbol->width * pixelsPerMm)));
    device->SetPen(graphics::Pen{color, width, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    const std::vector<Segment> segments = Segments(*line);
    if (m_symbol->dashes.empty())
    {
        device->MoveTo(segments.front().from.X, segments.front().from.Y);
        for (const Segment& segment : segments)
            device->LineTo(segment.to.X, segment.to.Y);
    }
    else
    {
        // Works on a copy, since the symbol belongs to the shared library and the scale changes
        // with the view.
        std::vector<double> dashes = m_symbol->dashes;
        for (double& dash : dashes)
            dash *= scale;
        DrawDashed(*device, segments, dashes);
    }
    // Marks are drawn with a one-pixel pen, whatever the symbol's width.
    device->SetPen(graphics::Pen{color, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    for (const auto& mark : m_symbol->marks)
        DrawMark(*device, mark, segments, scale);
}

TLinioveZnacky::TLinioveZnacky() = default;

TLinioveZnacky::~TLinioveZnacky() = default;

bool TLinioveZnacky::LoadFromFile(const std::string& path)
{
    // Cleared first, because the objects in it point into the map that is about to be replaced.
    m_found.clear();
    m_symbols = symbol::LoadLineSymbols(
        path, [this, &path](int line, std::string_view) { symbol::ReportLibraryLine(*this, path, line); });
    return m_symbols != nullptr;
}

void TLinioveZnacky::SetDevice(TDevice* device)
{
    m_device = device;
    // The objects were given the old device; FindSymbol makes new ones with this one.
    m_found.clear();
}

TLiniovaZnacka* TLinioveZnacky::FindSymbol(int code)
{
    if (!m_symbols)
        return nullptr;
    const auto symbol = m_symbols->find(code);
    if (symbol == m_symbols->end())
        return nullptr;
    auto& found = m_found[code];
    if (!found)
        found = kernel::MakeElement<TLiniovaZnacka>();
    // Repeated at each request, so an object made earlier also gets the current region. The same
    // object is returned for a code each time and stays owned by m_found, so ask again after a
    // load or a change of device.
    found->Assign(&symbol->second, m_device.Get());
    found->SetRegion(m_region);
    return found.get();
}
