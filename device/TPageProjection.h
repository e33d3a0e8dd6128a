#pragma once

#include "graphics/GeometryTypes.h"
#include "kernel/TOwnerElement.h"

#include <cstdint>
#include <limits>

class T2DCoordinate;
class TRectangle;
class T_Page;

/**
 * The map between model coordinates (metres, Y up) and a drawing surface at the map scale 1 : Scale. This
 * abstract base keeps the view (centre, scale, nominal scale, rotation) and the derived factors; TPageProjection
 * derives them from a page and does the conversions.
 *
 * The rotation (Angle about the rotation centre) is only kept here: the devices apply it to the points they draw
 * (TDevice::TransformIn); the projection's own conversions ignore it.
 */
class TProjection : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TProjection)

    // --- Virtual slots added by the projection, in slot order ---
    /// The model rectangle of the whole surface.
    virtual TDoubleRect GetModelView() = 0;
    /// The model rectangle of the clip rectangle while clipping is on, else GetModelView.
    virtual TDoubleRect GetCLipModelView() = 0;
    virtual void SetCenterPoint(const TDoubleCoord& center) = 0;
    virtual void SetCenterX(double x) = 0;
    virtual void SetCenterY(double y) = 0;
    virtual void SetScale(double scale) = 0;
    /// Fits a model rectangle into the surface.
    virtual void SetModelView(const TDoubleRect& rect) = 0;
    /// Makes a model rectangle the surface's clip rectangle.
    virtual void SetClipModelView(const TDoubleRect& rect) = 0;

    double GetCenter_X() const { return m_centerX; }
    double GetCenter_Y() const { return m_centerY; }
    /// The scale denominator: model metres per metre of paper.
    double GetScale() const { return m_scale; }
    /// The nominal scale kept with the view; a stored 0 becomes 5000 when read.
    double GetVirtualScale();
    void SetVirtualScale(double scale) { m_virtualScale = scale; }

    /// Radians; a positive angle turns the model clockwise about the rotation centre on the surface.
    double GetAngle() const { return m_angle; }
    /// Stores the angle; a rotation centre still at exactly (0, 0) moves to the view centre.
    void SetAngle(double angle);
    double GetRotateCenter_X() const { return m_rotateCenterX; }
    double GetRotateCenter_Y() const { return m_rotateCenterY; }
    void SetRotateCenter_X(double x) { m_rotateCenterX = x; }
    void SetRotateCenter_Y(double y) { m_rotateCenterY = y; }

    /// Model units per surface pixel, horizontally and vertically, and the larger of the two.
    double GetFactorX() const { return m_factorX; }
    double GetFactorY() const { return m_factorY; }
    double GetFactorMax() const { return m_factorMax; }
    /// The model X of pixel column 0 and the model Y of pixel row 0.
    double GetOriginX() const { return m_originX; }
    double GetTopY() const { return m_topY; }

    /// A centre other than (0, 0) and 0 < Scale < 1e30.
    bool GetIsOK() const;
    /// The corners of GetModelView.
    double GetModelMinX() { return GetModelView().MinX; }
    double GetModelMinY() { return GetModelView().MinY; }
    double GetModelMaxX() { return GetModelView().MaxX; }
    double GetModelMaxY() { return GetModelView().MaxY; }

    /// The platform's assignment slot. From another projection: the centre (SetCenterPoint), the scale
    /// (SetScale), the nominal scale as the source reads it (5000 for 0), then the source's factors, origin and
    /// top as they stand. The rotation is not copied. Anything else (null included) is ignored.
    virtual void Assign(const TElement* source);

    /// After the named element's record: 64 raw bytes, the doubles Center_X, Center_Y, Scale, VirtualScale,
    /// FactorX, FactorY, FactorMax and OriginX. The rotation and TopY are not streamed.
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

protected:
    double m_angle = 0.0;
    double m_rotateCenterX = 0.0;
    double m_rotateCenterY = 0.0;
    double m_centerX = 0.0;
    double m_centerY = 0.0;
    double m_scale = 0.0;
    double m_virtualScale = 0.0;
    double m_factorX = 0.0;
    double m_factorY = 0.0;
    double m_factorMax = 0.0;
    double m_originX = 0.0;
    double m_topY = 0.0;
};

/**
 * The projection of a device: model coordinates to the pixels of a page (T_Page) and back. It refers to its page
 * without owning it; the device owns both. This is the single definition of where on the screen or paper a model
 * point lies: pixel column px lies at model X = OriginX + px × FactorX and pixel row py at model Y = TopY − py ×
 * FactorY (rows grow downward, model Y upward).
 *
 * Every setter re-derives the factors, OriginX and TopY through ChangeProjection, keeping what it does not set.
 * Deriving from a page with resolution 0 raises EZeroDivide (after the centre, scale and page are stored); without
 * a page the centre and scale are only stored and nothing is derived. Conversions to pixels never raise: GetPageX
 * and GetPageY clamp to the 32-bit range, GetPagePoint and the length conversions give 0 where the value does not
 * fit, and every conversion gives 0 while its factor is 0.
 */
class TPageProjection : public TProjection
{
public:
    QUORDA_ELEMENT_CLASS(TPageProjection)

    T_Page* GetPage() const { return m_page; }

    // --- Model to page (pixels) ---
    /// Clamped to the 32-bit range, then rounded half to even; 0 while FactorX is 0 or for a value that is no
    /// number.
    /// Inline: drawing converts every vertex of a ring through these.
    std::int32_t GetPageX(double x) const { return m_factorX == 0.0 ? 0 : ClampedPixel((x - m_originX) / m_factorX); }
    std::int32_t GetPageY(double y) const { return m_factorY == 0.0 ? 0 : ClampedPixel((m_topY - y) / m_factorY); }
    /// {GetPageX(x), GetPageY(y)}, both divisions in one instruction: the loops that turn whole rings into pixels.
    TPoint GetPagePixel(double x, double y) const
    {
        using Pair = double __attribute__((vector_size(16)));
        const Pair offsets = {x - m_originX, m_topY - y};
        const Pair factors = {m_factorX, m_factorY};
        const Pair pixels = offsets / factors;
        return {m_factorX == 0.0 ? 0 : ClampedPixel(pixels[0]), m_factorY == 0.0 ? 0 : ClampedPixel(pixels[1])};
    }
    /// Unclamped: (0, 0) while a factor is 0; a coordinate outside the 32-bit range leaves it and the ones after it 0.
    TPoint GetPagePoint(double x, double y) const;
    /// Left and Top from (minX, maxY), Right and Bottom from (maxX, minY), through GetPageX and GetPageY.
    TRect GetPageRect(double minX, double minY, double maxX, double maxY) const;
    /// A model length in pixels through FactorY, FactorX and FactorY; 0 while the factor is 0 or outside 32 bits.
    std::int32_t GetPageLength(double length) const;
    std::int32_t GetPageLengthHoriz1(double length) const;
    std::int32_t GetPageLengthVert1(double length) const;

    // --- Page (pixels) to model ---
    double GetModelX(double px) const { return m_originX + px * m_factorX; }
    double GetModelY(double py) const { return m_topY - py * m_factorY; }
    TDoubleCoord GetModelPoint(double px, double py) const { return {GetModelX(px), GetModelY(py)}; }
    /// A new coordinate element at GetModelPoint; the caller owns it.
    T2DCoordinate* GetModelPointElement(double px, double py) const;
    /// Min from (left, bottom), Max from (right, top).
    TDoubleRect GetModelRect(double left, double top, double right, double bottom) const;
    /// Pixel counts as model lengths (symbol sizes, tolerances, text sizes) through FactorMax, FactorX, FactorY.
    double GetModelLength(double pixels) const { return pixels * m_factorMax; }
    double GetModelLengthHoriz(double pixels) const { return pixels * m_factorX; }
    double GetModelLengthVert(double pixels) const { return pixels * m_factorY; }
    double GetModelArea(double a, double b) const { return a * m_factorX * b * m_factorY; }

    // --- The view ---
    /// The general setter: stores centre, scale and page, then derives the factors from the page's resolution and
    /// OriginX and TopY from the page's centre pixel.
    void ChangeProjection(const TDoubleCoord& center, double scale, T_Page* page);
    void SetPage(T_Page* page);
    /// Sets the page, then fits the rectangle (SetModelView).
    void ChangeProjectionByRect(const TDoubleRect& rect, T_Page* page);
    /// The same for a rectangle element (its Min and Max corners); without one only the page is set.
    void ChangeProjectionByRectangle(const TRectangle* rectangle, T_Page* page);
    /// A 1 : 1 view of the paper itself: model units are metres of paper, the origin at the page's lower left.
    void ChangeProjectionSimple(T_Page* page);

    TDoubleRect GetModelView() override;
    TDoubleRect GetCLipModelView() override;
    void SetCenterPoint(const TDoubleCoord& center) override;
    void SetCenterX(double x) override;
    void SetCenterY(double y) override;
    void SetScale(double scale) override;
    /// The smallest scale at which the rectangle fits the page both ways, centred on it. A fit that cannot be made
    /// (no page, a page of no size or resolution, a rectangle of no size, inverted or not finite) leaves the view
    /// as it was.
    void SetModelView(const TDoubleRect& rect) override;
    /// The page's clip rectangle := GetPageRect of the model rectangle; the clip flags are not touched.
    void SetClipModelView(const TDoubleRect& rect) override;

    /// After the projection's bytes: the page's stream number (−1 for none). Loading sets the page as SetPage does,
    /// re-deriving everything from the loaded centre and scale; a page without resolution keeps the loaded values.
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

private:
    /// Clamped to the 32-bit range, then rounded half to even; 0 for a value that is no number.
    static std::int32_t ClampedPixel(double value)
    {
        if (value >= kPixelMin && value <= kPixelMax)
        {
            // Adding and taking away 1.5 × 2^52 leaves the integer nearest to the value, ties to even, as
            // std::nearbyint does in the default rounding mode, without a call into the maths library: the sum
            // lies where doubles are whole numbers.
            constexpr double kRounder = 6755399441055744.0;
            return static_cast<std::int32_t>((value + kRounder) - kRounder);
        }
        if (value > kPixelMax)
            return std::numeric_limits<std::int32_t>::max();
        if (value < kPixelMin)
            return std::numeric_limits<std::int32_t>::min();
        return 0; // no number
    }

    static constexpr double kPixelMax = std::numeric_limits<std::int32_t>::max();
    static constexpr double kPixelMin = std::numeric_limits<std::int32_t>::min();

    T_Page* m_page = nullptr; ///< not owned
};
