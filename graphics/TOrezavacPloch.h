#pragma once

#include "graphics/GeometryTypes.h"

#include <cstddef>
#include <memory>

/**
 * The area clipper: cuts a closed polygon in integer device coordinates to a device window before it is filled,
 * so that the platform's drawing calls never receive coordinates far outside the page.
 *
 * The clipper owns the point buffer it is created with and works on flat blocks of 8-byte points. The creation
 * scan marks each side of the window that some point lies beyond; Orezavej clips against those sides only, one at
 * a time (minimum X, minimum Y, maximum X, maximum Y), each pass writing into a fresh block of twice the points it
 * reads and closing the ring it wrote. A polygon inside the window therefore comes back as it went in, not
 * re-closed. Crossings on the bottom side are placed one row below the window (Bottom + 1). Interpolated
 * coordinates are rounded half to even from the exact quotient, so points far outside the window cost no precision
 * and no overflow.
 *
 * Failures do not throw (except an input of more than 2,500,001 points, std::out_of_range): a missing buffer, a
 * count the buffer cannot hold or a failed allocation set the error flag, after which the readers return an empty
 * result.
 */
class TOrezavacPloch
{
public:
    /// The largest input the creation scan accepts, in points.
    static constexpr int kMaxInputPoints = 2500001;

    /// Takes the buffer of sizeInBytes bytes holding count points.
    TOrezavacPloch(const TRect& window, std::unique_ptr<TPoint[]> buffer, std::size_t sizeInBytes, int count);
    ~TOrezavacPloch();
    TOrezavacPloch(const TOrezavacPloch&) = delete;
    TOrezavacPloch& operator=(const TOrezavacPloch&) = delete;

    /// Clips; the result stays in the clipper until it is freed.
    void Orezavej();

    /// The result block (still owned by the clipper), its size in bytes and its point count; null and 0 after an
    /// error.
    void DejPoleVelikostAPocet(const TPoint*& buffer, std::size_t& sizeInBytes, int& count) const;

    /// A copy of the result block for the caller to own; null and zeros after an error or when the copy cannot be
    /// allocated (which sets the error flag).
    void DejKopiiPoleVelikostAPocet(std::unique_ptr<TPoint[]>& buffer, std::size_t& sizeInBytes, int& count);

    /// Frees both blocks.
    void ZrusBuffry();

private:
    struct Block
    {
        std::unique_ptr<TPoint[]> points;
        std::size_t sizeInBytes = 0;
        int count = 0;
        int capacity = 0;

        void Free() { *this = Block{}; }
    };

    void PridejBodInt(std::int32_t x, std::int32_t y);
    void SrovnejPocatekAKonec();
    void PrehodPole();
    bool NewTarget();
    template <class Side> void Pass(const Side& side);
    void OrezMinX();
    void OrezMinY();
    void OrezMaxX();
    void OrezMaxY();

    TRect m_window;
    bool m_beyondMinX = false;
    bool m_beyondMinY = false;
    bool m_beyondMaxX = false;
    bool m_beyondMaxY = false;
    Block m_source; // the result of the last pass
    Block m_target; // the input before the first pass, then the output of each pass
    bool m_error = false;
};
