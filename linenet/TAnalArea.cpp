#include "linenet/TAnalArea.h"

#include "linenet/TPolygonList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

QUORDA_DEFINE_ELEMENT_CLASS(TAnalArea, TPlosnaZnacka);

namespace {

/// The nearest integer, halves to even (the processor's rounding, as the table was always built).
std::int32_t RoundEven(double value)
{
    return static_cast<std::int32_t>(std::nearbyint(value));
}

/// The record of the edge from (x1, y1) to (x2, y2) after which the ring goes on to row `nextRow`.
TScanEdge MakeEdge(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t nextRow)
{
    // Single precision, as the table always had it: the quotient of two pixel differences rounds once into a
    // float, and so does every later step of xs.
    const float s = static_cast<float>(static_cast<double>(x2 - x1) / static_cast<double>(y2 - y1));
    float xs = static_cast<float>(x2);
    // A vertex through which the ring goes on in the same vertical direction is crossed once: the edge arriving
    // there gives up its last row to the edge leaving. At a local top or bottom both edges keep the row.
    if (y1 < y2 && y2 < nextRow)
    {
        --y2;
        xs = xs - s;
    }
    else if (y1 > y2 && y2 > nextRow)
    {
        ++y2;
        xs = xs + s;
    }
    TScanEdge edge;
    edge.top = std::max(y1, y2);
    edge.x = y2 >= y1 ? RoundEven(static_cast<double>(xs) * 1000.0) : x1 * 1000;
    edge.rows = std::abs(y2 - y1) + 1;
    edge.dxdy = RoundEven(static_cast<double>(s) * 1000.0);
    return edge;
}

/// Tables up to this size are sorted in place; a merge sort's buffer, taken and given back for every label, would
/// cost more than the sort.
constexpr std::ptrdiff_t kSortInPlaceUpTo = 64;

/// Sorts stably by `before`: in place for a short table, by std::stable_sort otherwise. A stable sort by a strict
/// order has one result, so both give the same table.
template <class Iterator, class Before> void StableSort(Iterator begin, Iterator end, Before before)
{
    if (end - begin > kSortInPlaceUpTo)
    {
        std::stable_sort(begin, end, before);
        return;
    }
    for (Iterator i = begin; i != end; ++i)
    {
        auto record = std::move(*i);
        Iterator j = i;
        for (; j != begin && before(record, *(j - 1)); --j)
            *j = std::move(*(j - 1));
        *j = std::move(record);
    }
}

} // namespace

void TAnalArea::UvodniZpracovaniPolyHranice(const TPolygonList& list, std::int32_t& edgeCount, std::int32_t& minY)
{
    edgeCount = 0;
    minY = 10000;
    const std::int32_t points = list.GetPointsCount();
    if (GetEdgeTableSize() < points)
        AllocateEdges(points);
    for (int k = 0; k < list.ElementsCount(); ++k)
    {
        const TIntegerPolygon* polygon = list.GetPolygon(k);
        const std::int32_t n = polygon ? polygon->GetPointsCount() : 0;
        if (n == 0)
            continue;
        TPoint prev = polygon->GetPoint(n - 1);
        for (std::int32_t i = 0; i < n; ++i)
        {
            const TPoint p = polygon->GetPoint(i);
            if (p.Y != prev.Y)
            {
                // The row of the first point after p (cyclically) on another row. Only the first point of a run
                // on one row searches, over that run, so the searches together read the ring once.
                std::int32_t nextRow = p.Y;
                for (std::int32_t j = 1; j <= n; ++j)
                {
                    const std::int32_t row = polygon->GetPoint((i + j) % n).Y;
                    if (row != p.Y)
                    {
                        nextRow = row;
                        break;
                    }
                }
                Edge(++edgeCount) = MakeEdge(prev.X, prev.Y, p.X, p.Y, nextRow);
            }
            prev = p;
            minY = std::min(minY, p.Y);
        }
    }
    // Stable and descending by top: the table an insertion sort that puts each record after all records of an
    // equal or larger top gives, without its cost quadratic in the ring's size.
    StableSort(Edges().begin(), Edges().begin() + edgeCount,
               [](const TScanEdge& a, const TScanEdge& b) { return a.top > b.top; });
}

void TAnalArea::FindCentroid(const TPolygonList& list, TPoint& p)
{
    p = TPoint{};
    AllocateEdges(list.GetPointsCount());
    try
    {
        std::int32_t edgeCount = 0;
        std::int32_t minY = 0;
        UvodniZpracovaniPolyHranice(list, edgeCount, minY);
        if (edgeCount == 0)
        {
            ReleaseEdges();
            return;
        }
        std::int32_t first = 1;
        std::int32_t last = 1;
        std::int32_t y = GetEdge(1).top;
        const std::int32_t mid = minY + (y - minY) / 2;
        while (y > mid)
        {
            AktualizujSeznamHran(edgeCount, y, first, last);
            // Row by row until the next record enters the range or the middle row is reached; the rows between
            // change nothing but the records' x and row counts, so they are stepped at once.
            std::int32_t rows = y - mid;
            if (last < edgeCount)
                rows = std::min(rows, y - GetEdge(last + 1).top);
            UpravSeznamHran(first, last, rows);
            y -= rows;
        }
        AktualizujSeznamHran(edgeCount, y, first, last);
        std::int32_t count = 0;
        NalezniPrusecikyY(y, count, first, last);
        p.Y = y;

        const auto nextUnfinished = [&](std::int32_t i) {
            while (i <= last && GetEdge(i).rows == 0)
                ++i;
            return i;
        };
        std::int32_t best = 0;
        std::int32_t bestIn = 0;
        std::int32_t bestOut = 0;
        std::int32_t i = first;
        for (std::int32_t pair = 0; pair < count / 2; ++pair)
        {
            i = nextUnfinished(i);
            if (i > last)
                break;
            const std::int32_t in = GetEdge(i).x / 1000;
            i = nextUnfinished(i + 1);
            if (i > last)
                break;
            const std::int32_t out = GetEdge(i).x / 1000;
            if (out - in > best)
            {
                best = out - in;
                bestIn = in;
                bestOut = out;
            }
            ++i;
        }
        p.X = bestIn + (bestOut - bestIn) / 2;
    }
    catch (...)
    {
        ReleaseEdges();
        throw;
    }
    ReleaseEdges();
}
