#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace space {

/**
 * A long list of rectangles filed by bands across one axis of a square, so that a small window (a click grown by
 * its tolerance) reads only the rectangles whose extent along that axis reaches the window's band, not the whole
 * list. A quad-tree cell keeps its elements too large to go down: thousands of long slivers along borders may all
 * stay in the root, and every click would otherwise compare each of them.
 *
 * Each band lists, in ascending order, the positions in the list of the rectangles whose extent along the axis,
 * taken from its smaller to its larger end, reaches into the band; rectangles beyond the square fall into the first
 * or the last band, and one with a NaN coordinate along the axis into none (no window is over it). The listed
 * rectangles are candidates: the caller decides on each with its own comparisons, so the answer is that of a scan.
 * The axis is the one whose bands list fewer entries; no index is made when both would list more than a few
 * entries per rectangle (rectangles spanning the square both ways), where a scan is as good.
 */
class RectangleBands
{
public:
    /// Files the rectangles (each with members x1, y1, x2, y2) of a square with lower corner (low_x, low_y) and
    /// side `side`; answers whether an index was made.
    template <class Rectangle> bool Build(std::span<const Rectangle> rects, double lowX, double lowY, double side)
    {
        Clear();
        const std::size_t n = rects.size();
        if (n < kLeastCount || !(side > 0) || n > UINT32_MAX)
            return false;
        const std::size_t limit = kEntriesPerRectangle * n;
        for (int bands = static_cast<int>(std::min<std::size_t>(n / 2, kMostBands)); bands >= kLeastBands; bands /= 2)
        {
            const double perUnit = bands / side;
            const std::size_t alongX = Entries(rects, true, lowX, perUnit, bands);
            const std::size_t alongY = Entries(rects, false, lowY, perUnit, bands);
            if (std::min(alongX, alongY) > limit)
                continue;
            m_alongX = alongX < alongY;
            m_low = m_alongX ? lowX : lowY;
            m_perUnit = perUnit;
            m_bands = bands;
            Fill(rects, std::min(alongX, alongY));
            return true;
        }
        return false;
    }

    void Clear()
    {
        m_bands = 0;
        m_start.clear();
        m_entries.clear();
    }
    bool Built() const { return m_bands > 0; }

    /**
     * The first and last band the window reaches along the axis; false when the index cannot answer it (none made,
     * a NaN, or a window over more than two bands, for which a scan reads less than a merge of the bands).
     */
    bool BandsOf(double x1, double y1, double x2, double y2, int& first, int& last) const
    {
        if (m_bands == 0)
            return false;
        const double lo = m_alongX ? x1 : y1;
        const double hi = m_alongX ? x2 : y2;
        if (std::isnan(lo) || std::isnan(hi) || lo > hi)
            return false;
        first = BandOf(lo);
        last = BandOf(hi);
        return last - first <= 1;
    }
    /// The positions band b lists, ascending.
    std::span<const std::uint32_t> Band(int b) const
    {
        return {m_entries.data() + m_start[static_cast<std::size_t>(b)],
                m_entries.data() + m_start[static_cast<std::size_t>(b) + 1]};
    }

private:
    static constexpr std::size_t kLeastCount = 64;
    static constexpr std::size_t kMostBands = 4096;
    static constexpr int kLeastBands = 8;
    static constexpr std::size_t kEntriesPerRectangle = 4;

    /// The band of a coordinate (not NaN), the ends of the square's range clamped into the first and last band.
    int BandOf(double v) const { return BandAt(v, m_low, m_perUnit, m_bands); }
    static int BandAt(double v, double low, double perUnit, int bands)
    {
        const double t = std::floor((v - low) * perUnit);
        return t <= 0 ? 0 : t >= bands - 1 ? bands - 1 : static_cast<int>(t);
    }
    /// The extent of a rectangle along the axis, smaller end first; false for a NaN.
    template <class Rectangle> static bool Extent(const Rectangle& r, bool alongX, double& lo, double& hi)
    {
        const double a = alongX ? r.x1 : r.y1;
        const double b = alongX ? r.x2 : r.y2;
        if (std::isnan(a) || std::isnan(b))
            return false;
        lo = std::min(a, b);
        hi = std::max(a, b);
        return true;
    }
    template <class Rectangle>
    static std::size_t Entries(std::span<const Rectangle> rects, bool alongX, double low, double perUnit, int bands)
    {
        std::size_t total = 0;
        for (const Rectangle& r : rects)
        {
            double lo, hi;
            if (Extent(r, alongX, lo, hi))
                total +=
                    static_cast<std::size_t>(BandAt(hi, low, perUnit, bands) - BandAt(lo, low, perUnit, bands) + 1);
        }
        return total;
    }
    template <class Rectangle> void Fill(std::span<const Rectangle> rects, std::size_t total)
    {
        m_start.assign(static_cast<std::size_t>(m_bands) + 1, 0);
        for (const Rectangle& r : rects)
        {
            double lo, hi;
            if (Extent(r, m_alongX, lo, hi))
                for (int b = BandOf(lo), last = BandOf(hi); b <= last; ++b)
                    ++m_start[static_cast<std::size_t>(b) + 1];
        }
        for (std::size_t b = 1; b < m_start.size(); ++b)
            m_start[b] += m_start[b - 1];
        m_entries.resize(total);
        std::vector<std::uint32_t> next(m_start.begin(), m_start.end() - 1);
        for (std::size_t k = 0; k < rects.size(); ++k)
        {
            double lo, hi;
            if (Extent(rects[k], m_alongX, lo, hi))
                for (int b = BandOf(lo), last = BandOf(hi); b <= last; ++b)
                    m_entries[next[static_cast<std::size_t>(b)]++] = static_cast<std::uint32_t>(k);
        }
    }

    bool m_alongX = false;
    double m_low = 0;
    double m_perUnit = 0;
    int m_bands = 0;
    std::vector<std::uint32_t> m_start; ///< band b lists m_entries[m_start[b] .. m_start[b + 1] − 1]
    std::vector<std::uint32_t> m_entries;
};

} // namespace space
