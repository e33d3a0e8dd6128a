#include "graphics/TOrezavacPloch.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace {

std::int32_t Saturate(__int128 value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// from + (at − atFrom)·(to − from)/(atTo − atFrom), rounded half to even and saturated to 32 bits. Exact in
// 128-bit integers: the differences of 32-bit coordinates take 33 bits, so neither the product overflows nor the
// rounding of a tie depends on a floating-point quotient.
std::int32_t Interpolate(std::int32_t from, std::int32_t to, std::int32_t atFrom, std::int32_t atTo, std::int32_t at)
{
    __int128 numerator =
        static_cast<__int128>(from) * (static_cast<std::int64_t>(atTo) - atFrom) +
        static_cast<__int128>(static_cast<std::int64_t>(at) - atFrom) * (static_cast<std::int64_t>(to) - from);
    __int128 denominator = static_cast<std::int64_t>(atTo) - atFrom; // never 0: the ends lie on either side
    if (denominator < 0)
    {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder < 0)
    {
        quotient -= 1;
        remainder += denominator;
    }
    // quotient + remainder/denominator with 0 ≤ remainder < denominator.
    const __int128 twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        quotient += 1;
    return Saturate(quotient);
}

struct MinXSide
{
    std::int32_t left;
    bool Inside(const TPoint& p) const { return p.X >= left; }
    TPoint Crossing(const TPoint& prev, const TPoint& cur) const
    {
        return {left, Interpolate(prev.Y, cur.Y, prev.X, cur.X, left)};
    }
};

struct MinYSide
{
    std::int32_t top;
    bool Inside(const TPoint& p) const { return p.Y >= top; }
    TPoint Crossing(const TPoint& prev, const TPoint& cur) const
    {
        return {Interpolate(prev.X, cur.X, prev.Y, cur.Y, top), top};
    }
};

struct MaxXSide
{
    std::int32_t right;
    bool Inside(const TPoint& p) const { return p.X <= right; }
    TPoint Crossing(const TPoint& prev, const TPoint& cur) const
    {
        return {right, Interpolate(prev.Y, cur.Y, prev.X, cur.X, right)};
    }
};

struct MaxYSide
{
    std::int32_t bottom;
    bool Inside(const TPoint& p) const { return p.Y <= bottom; }
    // Interpolated at the bottom row but placed one row below it, where the fill of the device stops.
    TPoint Crossing(const TPoint& prev, const TPoint& cur) const
    {
        return {Interpolate(prev.X, cur.X, prev.Y, cur.Y, bottom), Saturate(static_cast<__int128>(bottom) + 1)};
    }
};

/// A block of points left unset. A pass writes every point of its target before anything reads it, and clearing the
/// block first (as new TPoint[n] does, TPoint's members starting at 0) wrote twice the pass's output over again.
/// The block is released by the unique_ptr's delete[], which for a trivially destructible type is operator
/// delete[] itself.
std::unique_ptr<TPoint[]> UnsetPoints(std::size_t count)
{
    static_assert(std::is_trivially_destructible_v<TPoint> && std::is_trivially_copyable_v<TPoint>);
    return std::unique_ptr<TPoint[]>(static_cast<TPoint*>(::operator new[](count * sizeof(TPoint), std::nothrow)));
}

} // namespace

TOrezavacPloch::TOrezavacPloch(const TRect& window, std::unique_ptr<TPoint[]> buffer, std::size_t sizeInBytes,
                               int count)
    : m_window(window)
{
    if (!buffer)
    {
        m_error = true;
        return;
    }
    if (count > kMaxInputPoints)
        throw std::out_of_range("TOrezavacPloch: more than 2500001 points");
    const std::size_t capacity = sizeInBytes / sizeof(TPoint);
    if (count < 0 || static_cast<std::size_t>(count) > capacity)
    {
        // The scan would read beyond the block.
        m_error = true;
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const TPoint& p = buffer[i];
        m_beyondMinX |= p.X < window.Left;
        m_beyondMinY |= p.Y < window.Top;
        m_beyondMaxX |= p.X > window.Right;
        m_beyondMaxY |= p.Y > window.Bottom;
    }
    m_target.points = std::move(buffer);
    m_target.sizeInBytes = sizeInBytes;
    m_target.count = count;
    m_target.capacity = static_cast<int>(std::min<std::size_t>(capacity, std::numeric_limits<int>::max()));
}

TOrezavacPloch::~TOrezavacPloch()
{
    ZrusBuffry();
}

void TOrezavacPloch::Orezavej()
{
    if (!m_error)
    {
        PrehodPole();
        if (m_beyondMinX && m_source.count > 0 && !m_error)
            OrezMinX();
        if (m_beyondMinY && m_source.count > 0 && !m_error)
            OrezMinY();
        if (m_beyondMaxX && m_source.count > 0 && !m_error)
            OrezMaxX();
        if (m_beyondMaxY && m_source.count > 0 && !m_error)
            OrezMaxY();
    }
    m_target.Free();
}

void TOrezavacPloch::DejPoleVelikostAPocet(const TPoint*& buffer, std::size_t& sizeInBytes, int& count) const
{
    if (m_error)
    {
        buffer = nullptr;
        sizeInBytes = 0;
        count = 0;
        return;
    }
    buffer = m_source.points.get();
    sizeInBytes = m_source.sizeInBytes;
    count = m_source.count;
}

void TOrezavacPloch::DejKopiiPoleVelikostAPocet(std::unique_ptr<TPoint[]>& buffer, std::size_t& sizeInBytes, int& count)
{
    buffer.reset();
    sizeInBytes = 0;
    count = 0;
    if (m_error || !m_source.points)
        return;
    const std::size_t points = m_source.sizeInBytes / sizeof(TPoint);
    std::unique_ptr<TPoint[]> copy(new (std::nothrow) TPoint[points]);
    if (!copy)
    {
        m_error = true;
        return;
    }
    std::copy_n(m_source.points.get(), m_source.count, copy.get());
    buffer = std::move(copy);
    sizeInBytes = m_source.sizeInBytes;
    count = m_source.count;
}

void TOrezavacPloch::ZrusBuffry()
{
    m_source.Free();
    m_target.Free();
}

void TOrezavacPloch::PridejBodInt(std::int32_t x, std::int32_t y)
{
    if (m_error || m_target.count >= m_target.capacity)
    {
        m_error = true;
        return;
    }
    m_target.points[m_target.count++] = {x, y};
}

void TOrezavacPloch::SrovnejPocatekAKonec()
{
    if (m_target.count <= 2)
        return;
    const TPoint first = m_target.points[0];
    const TPoint last = m_target.points[m_target.count - 1];
    if (first.X != last.X || first.Y != last.Y)
        PridejBodInt(first.X, first.Y);
}

// The target becomes the source of the next pass. Its block for the next pass is allocated by that pass, so no
// block is made for a pass that does not run.
void TOrezavacPloch::PrehodPole()
{
    if (m_error)
        return;
    m_source = std::move(m_target);
    m_target = Block{};
    if (m_source.count <= 0)
        m_source.Free();
}

bool TOrezavacPloch::NewTarget()
{
    // Each point read writes at most two, which bounds the pass's output.
    const std::size_t capacity = 2 * static_cast<std::size_t>(m_source.count);
    m_target.points = UnsetPoints(capacity);
    if (!m_target.points)
    {
        m_target.Free();
        m_error = true;
        return false;
    }
    m_target.sizeInBytes = capacity * sizeof(TPoint);
    m_target.capacity = static_cast<int>(capacity);
    m_target.count = 0;
    return true;
}

template <class Side> void TOrezavacPloch::Pass(const Side& side)
{
    if (!NewTarget())
        return;
    const TPoint* points = m_source.points.get();
    const int n = m_source.count;
    // Each point read writes at most two and the target holds two for each, so the pass writes straight into the
    // block, its count kept in a register: a call per point written (the shared library's way to PridejBodInt)
    // cost more than the test that decides it.
    TPoint* written = m_target.points.get();
    int count = 0;
    TPoint prev = points[n - 1];
    bool prevInside = side.Inside(prev);
    for (int i = 0; i < n; ++i)
    {
        const TPoint cur = points[i];
        const bool curInside = side.Inside(cur);
        if (curInside != prevInside)
            written[count++] = side.Crossing(prev, cur);
        if (curInside)
            written[count++] = cur;
        prev = cur;
        prevInside = curInside;
    }
    m_target.count = count;
    SrovnejPocatekAKonec();
    PrehodPole();
}

void TOrezavacPloch::OrezMinX()
{
    Pass(MinXSide{m_window.Left});
}

void TOrezavacPloch::OrezMinY()
{
    Pass(MinYSide{m_window.Top});
}

void TOrezavacPloch::OrezMaxX()
{
    Pass(MaxXSide{m_window.Right});
}

void TOrezavacPloch::OrezMaxY()
{
    Pass(MaxYSide{m_window.Bottom});
}
