#pragma once

#include "device/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "kernel/TOwnerEntity.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class T_Page;
class TPageProjection;

/**
 * The abstract drawing surface. Every renderer, interactive tool and print path draws through the virtual
 * operations below, in model coordinates (converted through the device's projection) or in device pixels
 * (the ...Device operations). Concrete devices draw on a canvas, a bitmap, tiles, a printer or a window, or write
 * text.
 *
 * A device owns one page and one projection, created by Create and kept as children (freed with the device); the
 * concrete device sets the page up (SetupPage) and hands it to the projection before anything is drawn. A drawing
 * pass is Reset, drawing operations, Close.
 *
 * The operations marked abstract raise EAbstractError unless a device class implements them (DoAction catches that
 * and shows it); the others do nothing by default and queries answer 0 or null. Pens, brushes and fonts answered by
 * GetPen, GetBrush and GetFont belong to the device; the caller may change them in place.
 *
 * The points of Polyline, Polygon and PolyPolygon are the T2DCoordinate children of the entity, in order; other
 * children are skipped. The holes of a PolyPolygon entity are the entity its integer property "HOLES" refers to,
 * each child of that entity one ring.
 */
class TDevice : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDevice)

    /// The entity's construction body, then a new page and a new projection, each added as a child.
    void Create() override;

    // --- Virtual slots added by the device, in slot order ---
    virtual graphics::Brush* GetBrush();
    virtual graphics::Font* GetFont();
    virtual graphics::Pen* GetPen();
    /// The colour at a model point.
    virtual graphics::Color GetPixel(double x, double y);
    /// The handle of the platform's drawing context. Abstract.
    virtual std::intptr_t GetHandle();
    virtual void SetBrush(const graphics::Brush& brush);
    virtual void SetFont(const graphics::Font& font);
    virtual void SetPen(const graphics::Pen& pen);
    /// A model length as the current pen's width in pixels (at least 1); nothing without a pen.
    virtual void SetPenWidth(double width);
    virtual void SetPixel(double x, double y, graphics::Color color);
    /// Abstract.
    virtual void SetVisible(bool visible);
    virtual void SetCaption(const std::string& caption);
    virtual graphics::Color GetTextColor();
    virtual void SetTextColor(graphics::Color color);
    /// Fills the surface (or the page's clip rectangle) with the page colour. Abstract.
    virtual void Clear();
    virtual void TransparencyBegin(std::int32_t percent);
    virtual void TransparencyEnd();
    virtual void FillRect(const TDoubleRect& rect);
    virtual void FrameRect(const TDoubleRect& rect);
    /// Appends text to the current line of a text device. Abstract.
    virtual void WriteText(const std::string& text);
    /// Appends text and ends the line. Abstract.
    virtual void WriteLnText(const std::string& text);
    /// Degrees, counter-clockwise.
    virtual void SetTextOrientation(double degrees);
    virtual void LineTo(double x, double y);
    virtual void MoveTo(double x, double y);
    virtual void LineToDevice(std::int32_t x, std::int32_t y);
    virtual void MoveToDevice(std::int32_t x, std::int32_t y);
    /// Separate segments in pixels, `ends` holding the two ends of each one after another (`count` points, an odd
    /// last one ignored): the same as MoveToDevice to the first end and LineToDevice to the second, segment by
    /// segment, which is what the base does. A device that paints may take them in one call (a hatch of many
    /// short strokes costs one painting call, not one per stroke).
    virtual void SegmentsDevice(const TPoint* ends, std::size_t count);
    /// For a device that can: the pixel points of the outer ring and the holes one after another, and one point
    /// count per ring. The base answers both empty.
    virtual void PrepareForPolyPolygon(TEntity* entity, std::vector<TPoint>& points, std::vector<std::int32_t>& counts);
    virtual void Polyline(TEntity* entity);
    virtual void Polygon(TEntity* entity);
    virtual void PolyPolygon(TEntity* entity);
    virtual void Rectangle(double x1, double y1, double x2, double y2);
    virtual void TextOut(double x, double y, const std::string& text);
    virtual void TextOutDevice(std::int32_t x, std::int32_t y, const std::string& text);
    /// In pixels.
    virtual std::int32_t TextHeight(const std::string& text);
    virtual std::int32_t TextWidth(const std::string& text);
    /// As model lengths.
    virtual double TextModelHeight(const std::string& text);
    virtual double TextModelWidth(const std::string& text);
    /// The picture with its top left at a model point; the picture is not taken over.
    virtual void Draw(double x, double y, const device::Graphic* graphic);
    /// The picture (or its pixel rectangle sx, sy, sw, sh; all 0 for the whole) stretched into a model rectangle.
    virtual void StretchDraw(double x, double y, double w, double h, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                             std::int32_t sh, const device::Graphic* graphic);
    virtual void DrawDevice(std::int32_t x, std::int32_t y, const device::Graphic* graphic);
    virtual void StretchDrawDevice(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sx,
                                   std::int32_t sy, std::int32_t sw, std::int32_t sh, const device::Graphic* graphic);
    /// The start of a drawing pass. Abstract.
    virtual void Reset();
    /// The end of a drawing pass.
    virtual void Close();
    /// Abstract.
    virtual void Adjust();
    /// Reads the page from the surface (rectangle, clip rectangle, resolution) and re-derives the projection.
    /// `source` is null in every call the system makes. Abstract.
    virtual void SetupPage(TElement* source);

    // --- Further operations ---
    T_Page* GetPage() const { return m_page; }
    TPageProjection* GetProjection() const { return m_projection; }
    /// Visibility as last set through SetVisible by a device that keeps it.
    bool GetVisible() const { return m_visible; }

    /// Runs "ADJUST", "CLEAR", "CLOSE" or "RESET" (any case) for scripts; other names do nothing. An error of the
    /// operation is shown ("Device \"name\"", a line break, the error's text) and the device stays usable.
    void DoAction(const std::string& name);

    /// Turns a model point by the projection's Angle about its rotation centre (clockwise for a positive angle,
    /// Y up); nothing while the angle is 0. Canvas and print devices apply it to every point they draw.
    void TransformIn(double& x, double& y) const;
    /// The inverse turn: a point read from the page back into the unrotated model.
    void TransformOut(double& x, double& y) const;

    /// The page size in metres of paper: page width / HRes and height / VRes; 0 without a page or resolution.
    double GetRealWidth() const;
    double GetRealHeight() const;
    /// The current pen's width as a model length; 0 without a pen.
    double GetPenWidth();

    /**
     * Counts one object, or one part of it, that could not be drawn: whoever draws catches such a failure so that
     * the rest of the map still draws, and notes it here. A print reads the count when it has drawn, so that a
     * sheet missing an object is not said to be printed whole. A forwarding device counts on its target.
     */
    virtual void NoteUndrawn();
    /// How many objects or parts NoteUndrawn counted on this device.
    std::int32_t GetUndrawnCount() const { return m_undrawn; }

protected:
    /// For a forwarding device: draw through another device's page and projection (not owned).
    void UsePageAndProjection(T_Page* page, TPageProjection* projection);
    void SetVisibleField(bool visible) { m_visible = visible; }

private:
    T_Page* m_page = nullptr;                ///< a child, or a forwarding device's target's
    TPageProjection* m_projection = nullptr; ///< a child, or a forwarding device's target's
    bool m_visible = false;
    std::int32_t m_undrawn = 0;
};

/**
 * A device that passes every operation to a target device (not owned), so that a subclass can intercept drawing
 * while the target does the real work. With a target set it draws through the target's page and projection and
 * takes the target's visibility; its own page and projection stay its children, are used again when the target
 * is taken away, and are freed with it. The target must outlive the forwarding device or be taken away first.
 *
 * Without a target every operation does nothing and every query answers 0 or null (nothing raises). SetPenWidth
 * is the base one (it changes the target's pen through GetPen); TransparencyBegin and TransparencyEnd do nothing.
 */
class TDevice_Device : public TDevice
{
public:
    QUORDA_ELEMENT_CLASS(TDevice_Device)

    void Create() override;

    TDevice* GetDevice() const { return m_device; }
    /// A target whose forwarding would lead back to this device is refused (the call changes nothing).
    void SetDevice(TDevice* device);
    void NoteUndrawn() override;

    graphics::Brush* GetBrush() override;
    graphics::Font* GetFont() override;
    graphics::Pen* GetPen() override;
    graphics::Color GetPixel(double x, double y) override;
    std::intptr_t GetHandle() override;
    void SetBrush(const graphics::Brush& brush) override;
    void SetFont(const graphics::Font& font) override;
    void SetPen(const graphics::Pen& pen) override;
    void SetPixel(double x, double y, graphics::Color color) override;
    /// Records the value, then passes it on.
    void SetVisible(bool visible) override;
    void SetCaption(const std::string& caption) override;
    graphics::Color GetTextColor() override;
    void SetTextColor(graphics::Color color) override;
    void Clear() override;
    void TransparencyBegin(std::int32_t percent) override;
    void TransparencyEnd() override;
    void FillRect(const TDoubleRect& rect) override;
    void FrameRect(const TDoubleRect& rect) override;
    void WriteText(const std::string& text) override;
    void WriteLnText(const std::string& text) override;
    void SetTextOrientation(double degrees) override;
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    void LineToDevice(std::int32_t x, std::int32_t y) override;
    void MoveToDevice(std::int32_t x, std::int32_t y) override;
    void PrepareForPolyPolygon(TEntity* entity, std::vector<TPoint>& points,
                               std::vector<std::int32_t>& counts) override;
    void Polyline(TEntity* entity) override;
    void Polygon(TEntity* entity) override;
    void PolyPolygon(TEntity* entity) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    void TextOut(double x, double y, const std::string& text) override;
    void TextOutDevice(std::int32_t x, std::int32_t y, const std::string& text) override;
    std::int32_t TextHeight(const std::string& text) override;
    std::int32_t TextWidth(const std::string& text) override;
    double TextModelHeight(const std::string& text) override;
    double TextModelWidth(const std::string& text) override;
    void Draw(double x, double y, const device::Graphic* graphic) override;
    void StretchDraw(double x, double y, double w, double h, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                     std::int32_t sh, const device::Graphic* graphic) override;
    void DrawDevice(std::int32_t x, std::int32_t y, const device::Graphic* graphic) override;
    void StretchDrawDevice(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sx,
                           std::int32_t sy, std::int32_t sw, std::int32_t sh, const device::Graphic* graphic) override;
    void Reset() override;
    void Close() override;
    void Adjust() override;
    void SetupPage(TElement* source) override;

private:
    TDevice* m_device = nullptr; ///< the target, not owned
    T_Page* m_ownPage = nullptr;
    TPageProjection* m_ownProjection = nullptr;
};

/**
 * A list of devices. GetDevice answers a child as a device (a child of another class raises EInvalidCast);
 * PutDevice replaces a child, keeping the owner records right.
 */
class TDevices : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDevices)

    /// Child `index` (EListError outside the list); null for an empty slot.
    TDevice* GetDevice(int index) const;
    /// Puts `device` in slot `index` (EListError outside the list): the list becomes one of its owners, and the
    /// device that was there is detached (not freed; whoever replaces it takes it over).
    void PutDevice(int index, TDevice* device);
};
