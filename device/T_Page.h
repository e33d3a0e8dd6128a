#pragma once

#include "device/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "kernel/TOwnerElement.h"

#include <cstdint>

/**
 * The drawing surface of a device in device pixels: its rectangle, a clip rectangle, its resolution in pixels per
 * metre of paper and its background colour. A device owns its page (as a child); its projection refers to it
 * without owning it.
 *
 * A new page has resolution 0 and an empty rectangle: a concrete device sets both up before anything is drawn.
 * Changing the page never re-derives a projection; whoever changes it calls the projection's SetPage or
 * ChangeProjection afterwards.
 *
 * ClipOn and CenterOnClip are working flags, not part of the stream: a renderer that draws one view of a larger
 * page saves both, sets the clip rectangle to the view and both flags while it draws, and restores them.
 */
class T_Page : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(T_Page)

    graphics::Color GetColor() const { return m_color; }
    /// The background colour that the devices' Clear fills with.
    void SetColor(graphics::Color color) { m_color = color; }

    const TRect& GetPageRect() const { return m_pageRect; }
    void SetRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void SetRectPoints(const TPoint& topLeft, const TPoint& bottomRight);

    const TRect& GetClipRegion() const { return m_clipRegion; }
    void SetClipRegion(const TRect& region) { m_clipRegion = region; }

    /// Pixels per metre of paper (logical pixels per inch × 1000 / 25.4).
    double GetHRes() const { return m_hRes; }
    double GetVRes() const { return m_vRes; }
    void SetResolution(double hRes, double vRes);

    /// Right − Left and Bottom − Top of the page rectangle; a difference beyond 32 bits raises EIntOverflow.
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;

    /// Drawing is clipped to the clip rectangle, Clear fills only it, the clip model view reports it.
    bool GetClipOn() const { return m_clipOn; }
    void SetClipOn(bool clipOn) { m_clipOn = clipOn; }
    /// Together with ClipOn: the projection centres on the middle of the clip rectangle instead of the page.
    bool GetCenterOnClip() const { return m_centerOnClip; }
    void SetCenterOnClip(bool centerOnClip) { m_centerOnClip = centerOnClip; }

    /// The platform's assignment slot. From another page: colour, clip rectangle, both flags, page rectangle and
    /// resolution. Anything else (null included) is ignored.
    virtual void Assign(const TElement* source);

    /// After the named element's record: 56 raw bytes (a reserved integer, the colour, both resolutions, the page
    /// rectangle and the clip rectangle; little-endian). The flags are not streamed.
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

private:
    std::int32_t m_reserved = 0; ///< kept for the stream; nothing sets or reads it
    graphics::Color m_color = 0;
    double m_hRes = 0.0;
    double m_vRes = 0.0;
    TRect m_pageRect;
    TRect m_clipRegion;
    bool m_clipOn = false;
    bool m_centerOnClip = false;
};
