#pragma once

#include "graphics/GeometryTypes.h"
#include "graphics/TCoordinate.h"
#include "kernel/TElement.h"

#include <cstddef>

/**
 * An axis-parallel rectangle in model units, kept as two owned corner coordinates, the minimum corner and the
 * maximum corner (freed with the rectangle).
 *
 * A new rectangle (Create) and one after Reset are empty: minimum (+1e30, +1e30), maximum (−1e30, −1e30); the
 * update operations grow it from there, so the first point makes it the point rectangle. It is valid when each
 * minimum is at most its maximum and every bound is below 1e30 in magnitude (a point or a line is valid). Single
 * bounds are set as given and never re-ordered; only SetMin, SetMax and Sort order them. A corner that is missing
 * (a rectangle made by the plain constructor, as the stream reader makes it) reads 0 and is created at (0, 0) when
 * it is asked for or written. Width and height carry no guard: an empty rectangle is −2e30 wide.
 *
 * Component-stream record: the element's, then MinX, MinY, MaxX, MaxY as extended floats (read back without
 * re-ordering).
 */
class TRectangle : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TRectangle)

    /// The empty rectangle with both corners.
    void Create() override;
    /// The bounds of the record, set in the order MinX, MinY, MaxX, MaxY (not re-ordered).
    void Create(const TDoubleRect& rect);
    void Destroy() override;

    // --- Virtual slots added by the rectangle, in slot order ---
    /// A new rectangle of the same class with the four bounds; the caller owns it.
    virtual TRectangle* CreateDuplicate() const;
    /// The platform's assignment slot: copies the four bounds of another TRectangle; any other source (or null)
    /// is ignored.
    virtual void Assign(const TElement* source);

    // --- Overrides ---
    /// The rectangle's own size and those of its corners.
    int GetInstanceSize() const override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;
    /// The same as CreateDuplicate.
    TElement* CreateEnvelope() override;

    // --- Corners ---
    /// The corner objects, created at (0, 0) when missing.
    T2DCoordinate* GetMin();
    T2DCoordinate* GetMax();
    /// Frees the old corner, takes ownership of the given one (null leaves the corner missing), then Sort.
    void SetMin(T2DCoordinate* corner);
    void SetMax(T2DCoordinate* corner);
    /// Swaps the X values when MaxX < MinX and the Y values when MaxY < MinY; nothing while a corner is missing.
    void Sort();
    /// Back to empty.
    void Reset();
    bool IsValid() const;

    // --- Bounds ---
    // Inline: searches read the bounds of many rectangles in a row.
    double GetMinX() const { return m_min ? m_min->GetX() : 0.0; }
    double GetMinY() const { return m_min ? m_min->GetY() : 0.0; }
    double GetMaxX() const { return m_max ? m_max->GetX() : 0.0; }
    double GetMaxY() const { return m_max ? m_max->GetY() : 0.0; }
    /// Asks the processor to fetch both corners (a missing one is skipped) for bounds read a little later.
    void PrefetchCorners() const
    {
        __builtin_prefetch(m_min);
        __builtin_prefetch(m_max);
    }
    void SetMinX(double x);
    void SetMinY(double y);
    void SetMaxX(double x);
    void SetMaxY(double y);
    /// MaxX − MinX, MaxY − MinY.
    double GetWidth() const;
    double GetHeight() const;
    /// MaxX := MinX + w; MaxY := MinY + h.
    void SetWidth(double w);
    void SetHeight(double h);
    /// The larger of width and height.
    double Dimension() const;
    TDoubleCoord GetCenter() const;
    TDoubleRect GetDoubleRect() const;
    /// The rectangle enlarged by 10 units on every side.
    TDoubleRect AsDoubleRect() const;

    // --- Growing and moving ---
    void UpdateByXY(double x, double y);
    /// Null is ignored.
    void UpdateByCoordinate(const TCoordinate* coordinate);
    /// By the minimum corner, then the maximum corner of the record; no validity test.
    void UpdateByDoubleRect(const TDoubleRect& rect);
    /// By both corners of another rectangle when it is valid; an invalid one (or null) is ignored.
    void UpdateByRectangle(const TRectangle* other);
    void Move(double dx, double dy);
    /// Width grows by dx and height by dy (each clamped at 0), then the rectangle moves by (−dx/2, −dy/2): half
    /// the growth on each side. The move uses the requested dx and dy also when a size was clamped.
    void Grow(double dx, double dy);
    /// Grow((k·W − W)/2, (k·H − H)/2): the new width is W·(1 + k)/2, not k·W.
    void GrowbyKoef(double k);
    /// Closed-interval overlap on both axes (touching counts); false for null.
    bool IsOverlap(const TRectangle* other) const;

    /// Rectangles are made and freed with every element that keeps an extent: they come from a pool of their own.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

private:
    T2DCoordinate* m_min = nullptr;
    T2DCoordinate* m_max = nullptr;
};
