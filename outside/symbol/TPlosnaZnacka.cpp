#include "outside/symbol/TPlosnaZnacka.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

QUORDA_DEFINE_ELEMENT_CLASS(TPlosnaZnacka, TElement);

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
    for (std::int32_t i = first; i <= last && i <= count; ++i)
        if (Edge(i).rows == 0)
        {
            if (i != first)
                std::swap(Edge(i), Edge(first));
            ++first;
        }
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
    count = static_cast<std::int32_t>(std::count_if(begin, end, [](const TScanEdge& e) { return e.rows != 0; }));
}
