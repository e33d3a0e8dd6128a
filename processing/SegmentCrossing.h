#pragma once

#include <algorithm>
#include <cmath>

namespace processing {

/**
 * The plane geometry's crossing test of two segments (`ProtnutyUsecky`) asked of one fixed segment against many
 * others, with the same answer bit for bit: the same operations on the same numbers in the same order, with the
 * fixed segment's share (its place, its slope) worked out once.
 *
 * That test finds where the two lines meet through their slopes (four divisions) and checks the point against both
 * segments. Most segments asked about lie clearly on one side of the fixed segment's line, and for those a
 * division-free check answers first: both ends on one side by more than the test's rounding could move them.
 * It answers only where the full test surely says "no crossing" (the bound below is worked out for every step
 * of the test), so it never changes an answer.
 */
class SegmentCrossing
{
public:
    /// The fixed segment, from (x1, y1) to (x2, y2).
    SegmentCrossing(double x1, double y1, double x2, double y2)
        : m_originX(x1), m_originY(y1), m_x2(x2 - x1), m_y2(y2 - y1)
    {
        // The test works relative to the fixed segment's first end: (0, 0) to (m_x2, m_y2), each segment as
        // X = k·Y + q.
        const double zeroX = 0.0, zeroY = 0.0;
        m_flat = std::fabs(m_y2 - zeroY) <= kZeroLength;
        if (!m_flat)
        {
            m_k = (m_x2 - zeroX) / (m_y2 - zeroY);
            m_q = (zeroY * m_x2 - m_y2 * zeroX) / (zeroY - m_y2);
        }
        m_slopeFactor = 1.0 + std::fabs(m_k);
    }

    /// Whether the segment from (x3, y3) to (x4, y4) crosses the fixed one, as `ProtnutyUsecky` answers.
    bool Crosses(double x3, double y3, double x4, double y4) const
    {
        x3 -= m_originX;
        y3 -= m_originY;
        x4 -= m_originX;
        y4 -= m_originY;
        const bool flat = std::fabs(y4 - y3) <= kZeroLength;
        if (!m_flat && !flat && SurelyOneSide(x3, y3, x4, y4))
            return false;
        return Exactly(x3, y3, x4, y4, flat);
    }

private:
    static constexpr double kZeroLength = 1e-20;
    /// 64 units of rounding (2^-53 each); the steps of the test need fewer than 23, the check itself 10 more.
    static constexpr double kRoundingBound = 64 * 0x1p-53;

    static bool Within(double value, double end1, double end2)
    {
        return end1 <= end2 ? end1 <= value && value <= end2 : end2 <= value && value <= end1;
    }

    /**
     * Whether both ends of the other segment (relative to the fixed segment's first end, neither segment flat) lie
     * on one side of the fixed segment's line X = k·Y so far that the test's point where the lines meet cannot fall
     * within the other segment. With M the largest of the ends' coordinates and t the other segment's rise, the
     * test's slope, intercept and meeting point move each end's offset X − k·Y (measured along X) by less than
     * 23 · 2^-53 · M²(1 + |k|) / |t|, the offsets computed here included; an offset beyond that on both ends keeps
     * the meeting point outside the segment's rise. Numbers too small or too large for that bound (where the
     * products would leave the range of doubles) go to the full test.
     */
    bool SurelyOneSide(double x3, double y3, double x4, double y4) const
    {
        const double offset3 = x3 - m_k * y3;
        const double offset4 = x4 - m_k * y4;
        if (!((offset3 > 0 && offset4 > 0) || (offset3 < 0 && offset4 < 0)))
            return false;
        const double largest = std::max(std::max(std::fabs(x3), std::fabs(x4)), std::max(std::fabs(y3), std::fabs(y4)));
        if (!(largest > 1e-100 && largest < 1e100 && m_slopeFactor < 1e100))
            return false;
        const double nearer = std::min(std::fabs(offset3), std::fabs(offset4));
        return std::fabs(y4 - y3) * nearer > kRoundingBound * (largest * largest) * m_slopeFactor;
    }

    /// The test's own steps, written as it takes them (the fixed segment's share taken from the constructor).
    bool Exactly(double x3, double y3, double x4, double y4, bool flat) const
    {
        const double zeroY = 0.0;
        double k2 = 0.0;
        double q2 = 0.0;
        if (!flat)
        {
            k2 = (x4 - x3) / (y4 - y3);
            q2 = (y3 * x4 - y4 * x3) / (y3 - y4);
        }
        double rx = 0.0;
        double ry = 0.0;
        if (m_flat && flat)
            return false;
        if (m_flat)
        {
            ry = zeroY;
            rx = k2 * ry + q2;
        }
        else if (flat)
        {
            ry = y3;
            rx = m_k * ry + m_q;
        }
        else
        {
            const double d = m_k - k2;
            if (std::fabs(d) > 1e17 || std::fabs(1e20 * d) <= std::fabs(q2 - m_q) ||
                std::fabs(1e20 * d) <= std::fabs(m_k * q2 - k2 * m_q))
                return false;
            ry = (q2 - m_q) / d;
        }
        const bool onFixed = m_flat ? Within(rx, 0.0, m_x2) : Within(ry, zeroY, m_y2);
        const bool onOther = flat ? Within(rx, x3, x4) : Within(ry, y3, y4);
        return onFixed && onOther;
    }

    double m_originX, m_originY;
    double m_x2, m_y2; // the second end, relative to the first
    bool m_flat = false;
    double m_k = 0.0, m_q = 0.0;
    double m_slopeFactor = 1.0;
};

} // namespace processing
