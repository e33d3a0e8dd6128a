#pragma once

#include "graphics/GeometryTypes.h"
#include "graphics/TRectangle.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

/// One of the nine standard reference points of an extent (1 left bottom … 9 right top, column by column), or 0
/// for any other relative position.
using TRefPosition = std::int32_t;

/**
 * The entity with an extent: the base of every spatial class. It owns its extent (a TRectangle, empty until it
 * grows) and a reference point kept as fractions of the extent's width and height (0 = left or bottom, 0.5 =
 * centre, 1 = right or top); both are created on first use, and freed with the entity. The extent grows from
 * children (AddAndUpdateRect, Update) and never shrinks by itself; ResetAndUpdate recomputes it.
 *
 * Width and Height read an exact 0 as 0.00001 (a point still has a size to divide by) and pass the negative
 * width of an empty extent unchanged. Setting the relative reference point slides the extent so that the absolute
 * reference point stays put; setting the absolute one (SetAbsRefX) changes only the fractions. Divisions by the
 * width or height are guarded by 1e-20. Nothing here raises; unknown alignment texts and reference positions
 * outside 1..9 are ignored.
 *
 * Component-stream record: the named entity's, then MinX, MinY, MaxX, MaxY of the extent as extended floats. The
 * reference point and Index are not in it (they travel as stored published properties).
 */
class TRectEntity : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TRectEntity)

    std::int32_t GetIndex() const { return m_index; }
    void SetIndex(std::int32_t index) { m_index = index; }

    // --- Virtual slots added by the rectangle entity, in slot order ---
    virtual void SetMinX(double x);
    virtual void SetMinY(double y);
    /// For 1..9 moves the extent so that the absolute reference point stays and the relative one becomes that
    /// row's; other values do nothing.
    virtual void SetRefPosition(TRefPosition position);
    /// The extent, created empty when missing (so never null). The entity keeps owning it.
    virtual TRectangle* GetRect() const;
    /// Frees the current extent and takes `rect` (null: the next GetRect creates an empty one).
    virtual void SetRect(TRectangle* rect);
    /// The relative reference coordinate, created at (0, 0) when missing. The entity keeps owning it.
    virtual T2DCoordinate* GetRefCoordinate() const;
    /// Frees the current reference coordinate and takes `coordinate`; the extent does not move.
    virtual void SetRefCoordinate(T2DCoordinate* coordinate);
    /// The refined region test that descendants override; here IsOverRegion.
    virtual bool IsOverRegionEx(double x1, double y1, double x2, double y2);
    /// PointIsInside at the coordinate (false for null); the tolerance is for descendants.
    virtual bool IsHit(const TCoordinate* coordinate, double tolerance);
    virtual bool IsHitByXY(double x, double y, double tolerance);
    /// Grows the extent by every child, first to last, without resetting it first.
    virtual void Update();
    /// Resets the extent to empty, then Update.
    virtual void ResetAndUpdate();
    /// The platform's assignment slot: from another TRectEntity copies Index and a duplicate of its extent, and
    /// nothing else (not the reference point, the name or the children); any other source is ignored.
    virtual void Assign(const TElement* source);

    // --- Overrides ---
    void Destroy() override;
    /// The named entity's size and those of the extent and the reference coordinate.
    int GetInstanceSize() const override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;
    /// The entity's envelope with this extent's bounds.
    TElement* CreateEnvelope() override;

    // --- Extent ---
    double GetMinX() const;
    double GetMinY() const;
    double GetMaxX() const;
    double GetMaxY() const;
    void SetMaxX(double x);
    void SetMaxY(double y);
    /// SetMinX, SetMinY (virtual), SetMaxX, SetMaxY from the record.
    void SetByDoubleRect(const TDoubleRect& rect);
    bool GetIsValid() const;
    /// The extent's width and height, an exact 0 read as 0.00001.
    double GetWidth() const;
    double GetHeight() const;
    /// The larger of the unguarded width and height.
    double GetMaxLength() const;
    double GetCenterX() const;
    double GetCenterY() const;
    void Move(double dx, double dy);
    void DoDeltaX(double d);
    void DoDeltaY(double d);
    /// Sets the extent's width (MaxX := MinX + w) keeping the absolute reference X where it was.
    void SetWidth(double w);
    void SetHeight(double h);

    // --- Reference point ---
    double GetRelRefX() const;
    double GetRelRefY() const;
    /// Slides the extent so that the absolute reference point stays while the fraction changes.
    void SetRelRefX(double fraction);
    void SetRelRefY(double fraction);
    void SetRelRefCoords(double fx, double fy);
    /// Width × relative X, Height × relative Y.
    double GetDeltaRefX() const;
    double GetDeltaRefY() const;
    void SetDeltaRefX(double d);
    void SetDeltaRefY(double d);
    /// The absolute reference point: MinX + Width × relative X, MinY + Height × relative Y.
    double GetRefX() const;
    double GetRefY() const;
    /// Moves a valid extent so that the reference point lands on x; an invalid one becomes MinX = MaxX = x.
    void SetRefX(double x);
    void SetRefY(double y);
    /// Puts the absolute reference point at x without moving the extent (only the fraction changes).
    void SetAbsRefX(double x);
    void SetAbsRefY(double y);
    /// "LEFT", "CENTER", "RIGHT" for the exact fractions 0, 0.5, 1, else "OTHER".
    std::string GetHorizAllign() const;
    /// "DOWN", "CENTER", "TOP" for the exact fractions 0, 0.5, 1, else "OTHER".
    std::string GetVertAllign() const;
    /// The three names without regard to case; other texts are ignored.
    void SetHorizAllign(const std::string& allign);
    void SetVertAllign(const std::string& allign);
    /// The standard position whose fractions equal the current ones exactly, else 0.
    TRefPosition GetRefPosition() const;

    // --- Growing from children ---
    /// Grows the extent by a coordinate's point or a rectangle entity's valid extent; anything else is ignored.
    void UpdateRect(TElement* element);
    /// UpdateRect, then AddElement: how geometry children are added.
    void AddAndUpdateRect(TElement* element);
    /// True runs Update; false resets the extent to empty.
    void PUpdateNoReset(bool update);

    // --- Tests (regions as minimum X, minimum Y, maximum X, maximum Y; all inclusive) ---
    /// The extent lies inside the region.
    bool IsInsideRegion(double x1, double y1, double x2, double y2) const;
    /// The region lies inside the extent.
    bool RegionIsInside(double x1, double y1, double x2, double y2) const;
    /// The extent and the region overlap or touch.
    bool IsOverRegion(double x1, double y1, double x2, double y2) const
    {
        const TRectangle* rect = GetRect();
        return rect->GetMaxX() >= x1 && rect->GetMinX() <= x2 && rect->GetMaxY() >= y1 && rect->GetMinY() <= y2;
    }
    bool PointIsInside(double x, double y) const;
    /// The common part of the extent and `rect`; all zeros when it has no area (touching edges included) or
    /// `rect` is null.
    TDoubleRect InterSectByRect(const TRectangle* rect) const;

    // --- Fetching ahead (hints only: nothing is made or changed, a missing extent is skipped) ---
    /// Asks the processor to fetch what a region test reads from the entity itself: its class and its extent
    /// pointer (they lie on different cache lines).
    void PrefetchEntity() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_rect);
    }
    /// Asks the processor to fetch the own extent object; the entity should be fetched by now.
    void PrefetchExtent() const { __builtin_prefetch(m_rect); }
    /// Asks the processor to fetch the corners of the own extent; the extent itself should be fetched by now.
    void PrefetchExtentCorners() const
    {
        if (m_rect)
            m_rect->PrefetchCorners();
    }

protected:
    /// Called after the entity's own operations changed its extent or reference point (setters, Move, Update,
    /// the reference point, a new extent object, Load); nothing here. Geometries stamp their edits with it. A
    /// change made on the extent object itself (GetRect()->...) does not come through here.
    virtual void ExtentChanged();

private:
    /// UpdateRect without telling of the change (Update tells once for all children).
    void UpdateRectQuietly(TElement* element);

    mutable TRectangle* m_rect = nullptr;
    mutable T2DCoordinate* m_refCoordinate = nullptr;
    std::int32_t m_index = 0;
};
