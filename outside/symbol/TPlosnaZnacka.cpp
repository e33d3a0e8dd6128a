/*
 * Holds two independent pieces of hatch geometry. VyplnPlochu cuts parallel lines directly against
 * the ring edges, in a frame rotated to each family of lines, and hands the strokes of all
 * families to the device together. The scan-line methods instead share the edge table and a range
 * of record numbers that the caller keeps between calls. For each row the range is first updated,
 * then ordered by x for reading, and then advanced to a lower row.
 */
#include "outside/symbol/TPlosnaZnacka.h"

#include "device/TDevice.h"
#include "device/T_Page.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

QUORDA_DEFINE_ELEMENT_CLASS(TPlosnaZnacka, TElement);

void TPlosnaZnacka::SetPattern(const symbol::HatchPattern& pattern)
{
    m_code = pattern.code;
    m_families = pattern.families;
}

// A negative capacity gives an empty table. The limit is checked before the assignment, so a
// refused request leaves the old table as it was.
void TPlosnaZnacka::AllocateEdges(std::int32_t capacity)
{
    if (capacity > kMaxEdges)
        throw std::length_error("Příliš mnoho hran plochy");
    m_edges.assign(static_cast<std::size_t>(std::max(capacity, 0)), TScanEdge{});
}

void TPlosnaZnacka::ReleaseEdges()
{
    // The memory stays for the next run: an analysis places thousands of labels one after another.
    m_edges.clear();
}

void TPlosnaZnacka::AktualizujSeznamHran(std::int32_t edgeCount, std::int32_t y, std::int32_t& first,
                                         std::int32_t& last)
{
    const std::int32_t count = std::min(edgeCount, GetEdgeTableSize());
    // Records between first and i are known to be unfinished, so the one swapped back to i needs
    // no second look. With first 1, last 3 and rows 0, 4, 0, first ends at 3 and record 3 holds
    // the edge with 4 rows. The swap disturbs the order by x, so NalezniPrusecikyY has to come
    // after this.
    for (std::int32_t i = first; i <= last && i <= count; ++i)
        if (Edge(i).rows == 0)
        {
            if (i != first)
                std::swap(Edge(i), Edge(first));
            ++first;
        }
    // Stopping at the first record that starts below y is enough only because the records after
    // last are still sorted by descending top.
    while (last < count && Edge(last + 1).top >= y)
        ++last;
}

void TPlosnaZnacka::UpravSeznamHran(std::int32_t first, std::int32_t last)
{
    UpravSeznamHran(first, last, 1);
}

void TPlosnaZnacka::UpravSeznamHran(std::int32_t first, std::int32_t last, std::int32_t rowCount)
{
    last = std::min(last, GetEdgeTableSize());
    for (std::int32_t i = std::max(first, 1); i <= last; ++i)
    {
        TScanEdge& edge = Edge(i);
        // Capping the step keeps rows from going below 0: an edge with 3 rows left and a rowCount
        // of 5 moves x by three steps and finishes. A finished edge gets a step of 0 and stays
        // unchanged.
        const std::int32_t rows = std::min(edge.rows, rowCount);
        edge.x -= rows * edge.dxdy;
        edge.rows -= rows;
    }
}

void TPlosnaZnacka::NalezniPrusecikyY(std::int32_t, std::int32_t& count, std::int32_t first, std::int32_t last)
{
    count = 0;
    first = std::max(first, 1);
    last = std::min(last, GetEdgeTableSize());
    if (first > last)
        return;
    const auto begin = m_edges.begin() + (first - 1);
    const auto end = m_edges.begin() + last;
    std::stable_sort(begin, end, [](const TScanEdge& a, const TScanEdge& b) { return a.x < b.x; });
    // Finished records are sorted along with the others and stay in the range, so count can be
    // smaller than the range; a reader has to skip them rather than take the first count records.
    count = static_cast<std::int32_t>(std::count_if(begin, end, [](const TScanEdge& e) { return e.rows != 0; }));
}

namespace {

/// A page point in the frame of one family of hatch lines: u along the lines, v across them.
struct Frame
{
    double cosA;
    double sinA;
    double U(double x, double y) const { return x * cosA - y * sinA; }
    double V(double x, double y) const { return x * sinA + y * cosA; }
    // X and Y undo U and V, the rotation being orthogonal, so strokes found in the frame can be
    // turned back into page points.
    double X(double u, double v) const { return u * cosA + v * sinA; }
    double Y(double u, double v) const { return -u * sinA + v * cosA; }
};

std::int32_t Pixel(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

} // namespace

void TPlosnaZnacka::VyplnPlochu(TDevice* device, const TPoint* points, const std::int32_t* counts,
                                std::int32_t ringCount, std::int32_t minX, std::int32_t maxY)
{
    if (!device || !points || !counts || ringCount <= 0 || m_families.empty())
        return;
    const T_Page* page = device->GetPage();
    const double pixelsPerMm = page->GetVRes() / 1000.0;
    if (!(pixelsPerMm > 0.0))
        return;
    const TRect& pageRect = page->GetPageRect();

    // The rings' edges, relative to the hatch's origin.
    struct Edge
    {
        double x1, y1, x2, y2;
    };
    std::vector<Edge> edges;
    std::int32_t first = 0;
    for (std::int32_t ring = 0; ring < ringCount; ++ring)
    {
        const std::int32_t count = counts[ring];
        if (count <= 0)
            continue;
        for (std::int32_t i = 0; i < count; ++i)
        {
            const TPoint& a = points[first + i];
            // The modulo closes the ring: three points give the edges 0-1, 1-2 and 2-0. A ring
            // that repeats its first point at the end only adds an edge of no length, which the
            // half-open test below never counts.
            const TPoint& b = points[first + (i + 1) % count];
            edges.push_back({double(a.X) - minX, double(a.Y) - maxY, double(b.X) - minX, double(b.Y) - maxY});
        }
        first += count;
    }
    if (edges.empty())
        return;

    graphics::Pen pen = *device->GetPen();
    pen.color = m_color;
    pen.style = graphics::PenStyle::psSolid;
    pen.width = 1;
    device->SetPen(pen);

    std::vector<double> crossings;
    // The strokes of every family, handed to the device at the end in one call: Qt pays per drawing call far more
    // than per pixel of a short stroke.
    std::vector<TPoint> strokes;
    for (const symbol::HatchFamily& family : m_families)
    {
        const double angle = family.angle * std::numbers::pi / 180.0;
        const Frame frame{std::cos(angle), std::sin(angle)};
        // At least a pixel between lines: a denser hatch is a fill, and the loop stays bounded by the page.
        const double spacing = std::max(family.spacing * pixelsPerMm, 1.0);
        double dashLength = 0.0;
        std::vector<double> dashes;
        for (double dash : family.dashes)
        {
            // Each dash and gap is at least one pixel long, so the dash loop below moves forward
            // at every step.
            dashes.push_back(std::max(dash * pixelsPerMm, 1.0));
            dashLength += dashes.back();
        }

        // Only the lines that cross both the area and the page, and only along the page.
        double vLow = INFINITY, vHigh = -INFINITY;
        // Looking at the first end of each edge is enough, since every ring point is the first end
        // of exactly one edge.
        for (const Edge& e : edges)
        {
            vLow = std::min(vLow, frame.V(e.x1, e.y1));
            vHigh = std::max(vHigh, frame.V(e.x1, e.y1));
        }
        double uLow = INFINITY, uHigh = -INFINITY, pageVLow = INFINITY, pageVHigh = -INFINITY;
        for (double x : {double(pageRect.Left) - minX, double(pageRect.Right) - minX})
            for (double y : {double(pageRect.Top) - maxY, double(pageRect.Bottom) - maxY})
            {
                uLow = std::min(uLow, frame.U(x, y));
                uHigh = std::max(uHigh, frame.U(x, y));
                pageVLow = std::min(pageVLow, frame.V(x, y));
                pageVHigh = std::max(pageVHigh, frame.V(x, y));
            }
        vLow = std::max(vLow, pageVLow);
        vHigh = std::min(vHigh, pageVHigh);
        if (vLow > vHigh)
            continue;

        // Lines lie at whole multiples of the spacing from the origin, whatever the clipping: with
        // vLow 13 and spacing 5, k starts at 3 and the first line is at 15.
        for (double k = std::ceil(vLow / spacing); k * spacing <= vHigh; k += 1.0)
        {
            const double v = k * spacing;
            crossings.clear();
            for (const Edge& e : edges)
            {
                const double va = frame.V(e.x1, e.y1);
                const double vb = frame.V(e.x2, e.y2);
                // Half-open on each edge, so a line through a vertex counts it once.
                if ((va <= v && v < vb) || (vb <= v && v < va))
                {
                    // The divisor cannot be zero, because the half-open test rejects an edge that
                    // runs parallel to the hatch lines.
                    const double t = (v - va) / (vb - va);
                    crossings.push_back(frame.U(e.x1, e.y1) + t * (frame.U(e.x2, e.y2) - frame.U(e.x1, e.y1)));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            // Sorted crossings pair up as entering and leaving: 10, 20, 30, 40 gives strokes 10 to
            // 20 and 30 to 40, leaving the hole between them empty.
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            {
                const double from = std::max(crossings[i], uLow);
                const double to = std::min(crossings[i + 1], uHigh);
                const auto stroke = [&](double a, double b) {
                    strokes.push_back({Pixel(frame.X(a, v) + minX), Pixel(frame.Y(a, v) + maxY)});
                    strokes.push_back({Pixel(frame.X(b, v) + minX), Pixel(frame.Y(b, v) + maxY)});
                };
                if (from >= to)
                    continue;
                if (dashes.empty())
                {
                    stroke(from, to);
                    continue;
                }
                // Dashes keep their phase from the hatch's origin, so neighbouring pieces line up.
                double at = std::floor(from / dashLength) * dashLength;
                // Even entries are drawn and odd ones are gaps. With dashes 6 and 4 and from 23,
                // at starts at 20, so the first dash is cut to 23 to 26 and the next begins at 30.
                for (std::size_t d = 0; at < to; d = (d + 1) % dashes.size())
                {
                    const double end = at + dashes[d];
                    if (d % 2 == 0 && end > from)
                        stroke(std::max(at, from), std::min(end, to));
                    at = end;
                }
            }
        }
    }
    device->SegmentsDevice(strokes.data(), strokes.size());
}
