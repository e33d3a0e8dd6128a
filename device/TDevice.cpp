/*
 * Supplies the default behaviour of a drawing device, a device that hands its calls to a target,
 * and a list of devices. In the base, operations a concrete device must supply throw
 * EAbstractError, while the rest do nothing or answer 0 or null; the turning, pen width and paper
 * size calculations work from the current page and projection. Create must run first, since it
 * makes both. A forwarding device swaps those two pointers for its target's in SetDevice, so the
 * inherited calculations then follow the target without being overridden. The list keeps one owner
 * record on a device for each slot it fills through PutDevice.
 */
#include "device/TDevice.h"

#include "device/DeviceErrors.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/CzechCollation.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/TSuperList.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <cmath>

namespace {

// The property is bound to the accessor pair, so a target set by name passes through the same loop
// check and page switch as a direct SetDevice call.
constexpr kernel::PropInfo kDeviceDeviceProperties[] = {
    kernel::Property<&TDevice_Device::GetDevice, &TDevice_Device::SetDevice>("Device"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDevice, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TDevice_Device, TDevice, kDeviceDeviceProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDevices, TOwnerEntity);

// --- TDevice ---

void TDevice::Create()
{
    TOwnerEntity::Create();
    // Both objects are added as children as well as kept in fields: the child list governs their
    // lifetime, the fields only give quick access.
    m_page = kernel::NewElement<T_Page>();
    AddElement(m_page);
    m_projection = kernel::NewElement<TPageProjection>();
    AddElement(m_projection);
}

// Only the two pointers change. The child list is untouched, so the objects made by Create stay
// alive, and a caller that wants to return to them must have kept their addresses.
void TDevice::UsePageAndProjection(T_Page* page, TPageProjection* projection)
{
    m_page = page;
    m_projection = projection;
}

// Null is a normal answer here and in GetFont and GetPen, so callers have to test the result
// before using it, as SetPenWidth and GetPenWidth do.
graphics::Brush* TDevice::GetBrush()
{
    return nullptr;
}

graphics::Font* TDevice::GetFont()
{
    return nullptr;
}

graphics::Pen* TDevice::GetPen()
{
    return nullptr;
}

graphics::Color TDevice::GetPixel(double, double)
{
    return 0;
}

std::intptr_t TDevice::GetHandle()
{
    throw EAbstractError();
}

void TDevice::SetBrush(const graphics::Brush&)
{
}

void TDevice::SetFont(const graphics::Font&)
{
}

void TDevice::SetPen(const graphics::Pen&)
{
}

// Works through the virtual GetPen and changes the pen in place, so a device that answers a pen
// gets this behaviour without overriding the method.
void TDevice::SetPenWidth(double width)
{
    graphics::Pen* pen = GetPen();
    if (!pen || !m_projection)
        return;
    // The lower bound keeps a very thin line at one pixel: a length that converts to 0 is stored
    // as 1, while one that converts to 7 stays 7.
    pen->width = std::max(m_projection->GetPageLengthHoriz1(width), 1);
}

void TDevice::SetPixel(double, double, graphics::Color)
{
}

void TDevice::SetVisible(bool)
{
    throw EAbstractError();
}

void TDevice::SetCaption(const std::string&)
{
}

graphics::Color TDevice::GetTextColor()
{
    return 0;
}

void TDevice::SetTextColor(graphics::Color)
{
}

void TDevice::Clear()
{
    throw EAbstractError();
}

void TDevice::TransparencyBegin(std::int32_t)
{
}

void TDevice::TransparencyEnd()
{
}

void TDevice::FillRect(const TDoubleRect&)
{
}

void TDevice::FrameRect(const TDoubleRect&)
{
}

void TDevice::WriteText(const std::string&)
{
    throw EAbstractError();
}

void TDevice::WriteLnText(const std::string&)
{
    throw EAbstractError();
}

void TDevice::SetTextOrientation(double)
{
}

void TDevice::LineTo(double, double)
{
}

void TDevice::MoveTo(double, double)
{
}

void TDevice::LineToDevice(std::int32_t, std::int32_t)
{
}

void TDevice::MoveToDevice(std::int32_t, std::int32_t)
{
}

// Each step is a virtual call, so a subclass that overrides only MoveToDevice and LineToDevice
// still receives every segment. TDevice_Device relies on this: its segments reach the target as
// single moves and lines.
void TDevice::SegmentsDevice(const TPoint* ends, std::size_t count)
{
    if (!ends)
        return;
    // The test is i + 1 < count, not i < count - 1, because count is unsigned and 0 - 1 would wrap
    // to a huge number. With count 5 the loop runs for i = 0 and 2, and the fifth point is left
    // out.
    for (std::size_t i = 0; i + 1 < count; i += 2)
    {
        MoveToDevice(ends[i].X, ends[i].Y);
        LineToDevice(ends[i + 1].X, ends[i + 1].Y);
    }
}

// Clearing both vectors matters when the caller reuses them: otherwise points from an earlier
// entity would look like the answer for this one.
void TDevice::PrepareForPolyPolygon(TEntity*, std::vector<TPoint>& points, std::vector<std::int32_t>& counts)
{
    points.clear();
    counts.clear();
}

void TDevice::Polyline(TEntity*)
{
}

void TDevice::Polygon(TEntity*)
{
}

void TDevice::PolyPolygon(TEntity*)
{
}

void TDevice::Rectangle(double, double, double, double)
{
}

void TDevice::TextOut(double, double, const std::string&)
{
}

void TDevice::TextOutDevice(std::int32_t, std::int32_t, const std::string&)
{
}

std::int32_t TDevice::TextHeight(const std::string&)
{
    return 0;
}

std::int32_t TDevice::TextWidth(const std::string&)
{
    return 0;
}

double TDevice::TextModelHeight(const std::string&)
{
    return 0.0;
}

double TDevice::TextModelWidth(const std::string&)
{
    return 0.0;
}

void TDevice::Draw(double, double, const device::Graphic*)
{
}

void TDevice::StretchDraw(double, double, double, double, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          const device::Graphic*)
{
}

void TDevice::DrawDevice(std::int32_t, std::int32_t, const device::Graphic*)
{
}

void TDevice::StretchDrawDevice(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, std::int32_t, const device::Graphic*)
{
}

void TDevice::Reset()
{
    throw EAbstractError();
}

void TDevice::Close()
{
}

void TDevice::Adjust()
{
    throw EAbstractError();
}

void TDevice::SetupPage(TElement*)
{
    throw EAbstractError();
}

void TDevice::DoAction(const std::string& name)
{
    struct Action
    {
        const char* name;
        // Calling through a pointer to a virtual method still picks the override of the object's
        // real class, so the table can name TDevice methods and yet run those of a concrete or
        // forwarding device.
        void (TDevice::*run)();
    };
    static constexpr Action kActions[] = {
        {"ADJUST", &TDevice::Adjust},
        {"CLEAR", &TDevice::Clear},
        {"CLOSE", &TDevice::Close},
        {"RESET", &TDevice::Reset},
    };
    for (const Action& action : kActions)
    {
        if (!kernel::SameText(name, action.name))
            continue;
        // Errors derived from std::exception stop here, so a script carries on after the message;
        // anything else thrown passes on to the caller.
        try
        {
            (this->*action.run)();
        }
        catch (const std::exception& error)
        {
            // GetName is asked of the device that received DoAction, so an error raised by a
            // forwarding device's target is reported under the forwarding device's name.
            platform::Notify().ShowInformation("Device \"" + GetName() + "\"\r\n" + kernel::SayError(error));
        }
        // The names in the table are distinct, so the search ends after the first match, whether
        // the operation succeeded or its error was shown.
        return;
    }
}

// The bearing b of (dx, dy) is measured from +Y toward +X, so x = r·sin b and y = r·cos b; turning by the angle
// adds it to the bearing.
void TDevice::TransformIn(double& x, double& y) const
{
    // Leaving early at angle 0 saves the trigonometry and also keeps the coordinates exactly as
    // given, with no rounding from the square root and sine.
    if (!m_projection || m_projection->GetAngle() == 0.0)
        return;
    const double centerX = m_projection->GetRotateCenter_X();
    const double centerY = m_projection->GetRotateCenter_Y();
    const double dx = x - centerX;
    const double dy = y - centerY;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double bearing = ATan2M(dy, dx);
    // The angle is in radians, as std::sin expects. With the centre at (0, 0), an angle of π/2 and
    // the point (0, 5), r is 5 and the bearing 0, so the result is (5, 0), a quarter turn
    // clockwise.
    x = centerX + r * std::sin(m_projection->GetAngle() + bearing);
    y = centerY + r * std::cos(m_projection->GetAngle() + bearing);
}

// Must stay the mirror of TransformIn, with the same centre and the same bearing convention; only
// the sign of the angle differs. A change to one needs the matching change in the other.
void TDevice::TransformOut(double& x, double& y) const
{
    if (!m_projection || m_projection->GetAngle() == 0.0)
        return;
    const double centerX = m_projection->GetRotateCenter_X();
    const double centerY = m_projection->GetRotateCenter_Y();
    const double dx = x - centerX;
    const double dy = y - centerY;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double bearing = ATan2M(dy, dx);
    // Undoing the quarter turn: (5, 0) has the bearing π/2, taking off the angle π/2 leaves 0, and
    // the point returns to (0, 5).
    x = centerX + r * std::sin(bearing - m_projection->GetAngle());
    y = centerY + r * std::cos(bearing - m_projection->GetAngle());
}

// The resolution is tested first because a page that has not been set up may still hold 0, which
// would make the division meaningless. A width of 3000 at a resolution of 10000 gives 0.3.
double TDevice::GetRealWidth() const
{
    if (!m_page || m_page->GetHRes() == 0.0)
        return 0.0;
    return m_page->GetWidth() / m_page->GetHRes();
}

double TDevice::GetRealHeight() const
{
    if (!m_page || m_page->GetVRes() == 0.0)
        return 0.0;
    return m_page->GetHeight() / m_page->GetVRes();
}

// Converts the stored pixel width back, so the answer can differ from the length given to
// SetPenWidth: a length raised to one pixel there reads back as the length of one pixel.
double TDevice::GetPenWidth()
{
    const graphics::Pen* pen = GetPen();
    if (!pen || !m_projection)
        return 0.0;
    return m_projection->GetModelLength(pen->width);
}

// The count only goes up, as no method of this class sets it back. To count a single pass, compare
// the values before and after it.
void TDevice::NoteUndrawn()
{
    ++m_undrawn;
}

// --- TDevice_Device ---

void TDevice_Device::Create()
{
    // The base must run first, because it creates the page and projection saved below. They are
    // saved now, while GetPage and GetProjection still answer this device's own objects and not a
    // target's.
    TDevice::Create();
    m_ownPage = GetPage();
    m_ownProjection = GetProjection();
}

// In a chain the call travels on to the last device. GetUndrawnCount is not virtual and reads the
// device it is called on, so while a target is set the count is found on that last device.
void TDevice_Device::NoteUndrawn()
{
    if (m_device)
        m_device->NoteUndrawn();
    else
        TDevice::NoteUndrawn();
}

// The page, projection and visibility are taken from the target at the moment of this call. When
// building a chain, therefore, connect the target to its own target first and this device to it
// afterwards.
void TDevice_Device::SetDevice(TDevice* device)
{
    // Forwarding that leads back here would never end.
    for (TDevice* next = device; next;)
    {
        // Also refuses the device itself as its target. If A forwards to B, then B.SetDevice(A)
        // visits A, then B, finds itself and leaves everything as it was. Since each link passes
        // this test, existing chains have an end and the walk stops.
        if (next == this)
            return;
        next = next->Is<TDevice_Device>() ? static_cast<TDevice_Device*>(next)->m_device : nullptr;
    }
    m_device = device;
    if (device)
    {
        UsePageAndProjection(device->GetPage(), device->GetProjection());
        // Sets the field directly because m_device is already assigned: SetVisible would send the
        // value straight back to the target.
        SetVisibleField(device->GetVisible());
    }
    else
        UsePageAndProjection(m_ownPage, m_ownProjection);
}

// The pointer answered is the target's own brush, so a change made through it alters the target.
// The same holds for the font and pen.
graphics::Brush* TDevice_Device::GetBrush()
{
    return m_device ? m_device->GetBrush() : nullptr;
}

graphics::Font* TDevice_Device::GetFont()
{
    return m_device ? m_device->GetFont() : nullptr;
}

graphics::Pen* TDevice_Device::GetPen()
{
    return m_device ? m_device->GetPen() : nullptr;
}

graphics::Color TDevice_Device::GetPixel(double x, double y)
{
    return m_device ? m_device->GetPixel(x, y) : 0;
}

// Answers 0 without a target, where the base would throw. Operations the base leaves abstract are
// guarded the same way here instead of falling back to it.
std::intptr_t TDevice_Device::GetHandle()
{
    return m_device ? m_device->GetHandle() : 0;
}

void TDevice_Device::SetBrush(const graphics::Brush& brush)
{
    if (m_device)
        m_device->SetBrush(brush);
}

void TDevice_Device::SetFont(const graphics::Font& font)
{
    if (m_device)
        m_device->SetFont(font);
}

void TDevice_Device::SetPen(const graphics::Pen& pen)
{
    if (m_device)
        m_device->SetPen(pen);
}

void TDevice_Device::SetPixel(double x, double y, graphics::Color color)
{
    if (m_device)
        m_device->SetPixel(x, y, color);
}

// The field is written first, so it holds the new value even if the target's SetVisible throws.
void TDevice_Device::SetVisible(bool visible)
{
    SetVisibleField(visible);
    if (m_device)
        m_device->SetVisible(visible);
}

void TDevice_Device::SetCaption(const std::string& caption)
{
    if (m_device)
        m_device->SetCaption(caption);
}

graphics::Color TDevice_Device::GetTextColor()
{
    return m_device ? m_device->GetTextColor() : 0;
}

void TDevice_Device::SetTextColor(graphics::Color color)
{
    if (m_device)
        m_device->SetTextColor(color);
}

void TDevice_Device::Clear()
{
    if (m_device)
        m_device->Clear();
}

void TDevice_Device::TransparencyBegin(std::int32_t)
{
}

void TDevice_Device::TransparencyEnd()
{
}

void TDevice_Device::FillRect(const TDoubleRect& rect)
{
    if (m_device)
        m_device->FillRect(rect);
}

void TDevice_Device::FrameRect(const TDoubleRect& rect)
{
    if (m_device)
        m_device->FrameRect(rect);
}

void TDevice_Device::WriteText(const std::string& text)
{
    if (m_device)
        m_device->WriteText(text);
}

void TDevice_Device::WriteLnText(const std::string& text)
{
    if (m_device)
        m_device->WriteLnText(text);
}

void TDevice_Device::SetTextOrientation(double degrees)
{
    if (m_device)
        m_device->SetTextOrientation(degrees);
}

void TDevice_Device::LineTo(double x, double y)
{
    if (m_device)
        m_device->LineTo(x, y);
}

void TDevice_Device::MoveTo(double x, double y)
{
    if (m_device)
        m_device->MoveTo(x, y);
}

void TDevice_Device::LineToDevice(std::int32_t x, std::int32_t y)
{
    if (m_device)
        m_device->LineToDevice(x, y);
}

void TDevice_Device::MoveToDevice(std::int32_t x, std::int32_t y)
{
    if (m_device)
        m_device->MoveToDevice(x, y);
}

void TDevice_Device::PrepareForPolyPolygon(TEntity* entity, std::vector<TPoint>& points,
                                           std::vector<std::int32_t>& counts)
{
    // Simply skipping the call without a target would leave old contents in the caller's vectors,
    // so the base is used to empty them.
    if (m_device)
        m_device->PrepareForPolyPolygon(entity, points, counts);
    else
        TDevice::PrepareForPolyPolygon(entity, points, counts);
}

void TDevice_Device::Polyline(TEntity* entity)
{
    if (m_device)
        m_device->Polyline(entity);
}

void TDevice_Device::Polygon(TEntity* entity)
{
    if (m_device)
        m_device->Polygon(entity);
}

void TDevice_Device::PolyPolygon(TEntity* entity)
{
    if (m_device)
        m_device->PolyPolygon(entity);
}

void TDevice_Device::Rectangle(double x1, double y1, double x2, double y2)
{
    if (m_device)
        m_device->Rectangle(x1, y1, x2, y2);
}

void TDevice_Device::TextOut(double x, double y, const std::string& text)
{
    if (m_device)
        m_device->TextOut(x, y, text);
}

void TDevice_Device::TextOutDevice(std::int32_t x, std::int32_t y, const std::string& text)
{
    if (m_device)
        m_device->TextOutDevice(x, y, text);
}

std::int32_t TDevice_Device::TextHeight(const std::string& text)
{
    return m_device ? m_device->TextHeight(text) : 0;
}

std::int32_t TDevice_Device::TextWidth(const std::string& text)
{
    return m_device ? m_device->TextWidth(text) : 0;
}

double TDevice_Device::TextModelHeight(const std::string& text)
{
    return m_device ? m_device->TextModelHeight(text) : 0.0;
}

double TDevice_Device::TextModelWidth(const std::string& text)
{
    return m_device ? m_device->TextModelWidth(text) : 0.0;
}

void TDevice_Device::Draw(double x, double y, const device::Graphic* graphic)
{
    if (m_device)
        m_device->Draw(x, y, graphic);
}

void TDevice_Device::StretchDraw(double x, double y, double w, double h, std::int32_t sx, std::int32_t sy,
                                 std::int32_t sw, std::int32_t sh, const device::Graphic* graphic)
{
    if (m_device)
        m_device->StretchDraw(x, y, w, h, sx, sy, sw, sh, graphic);
}

void TDevice_Device::DrawDevice(std::int32_t x, std::int32_t y, const device::Graphic* graphic)
{
    if (m_device)
        m_device->DrawDevice(x, y, graphic);
}

void TDevice_Device::StretchDrawDevice(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sx,
                                       std::int32_t sy, std::int32_t sw, std::int32_t sh,
                                       const device::Graphic* graphic)
{
    if (m_device)
        m_device->StretchDrawDevice(x, y, w, h, sx, sy, sw, sh, graphic);
}

void TDevice_Device::Reset()
{
    if (m_device)
        m_device->Reset();
}

void TDevice_Device::Close()
{
    if (m_device)
        m_device->Close();
}

void TDevice_Device::Adjust()
{
    if (m_device)
        m_device->Adjust();
}

// This device holds the same page and projection pointers as its target, so changes the target
// makes to those objects are visible here without copying.
void TDevice_Device::SetupPage(TElement* source)
{
    if (m_device)
        m_device->SetupPage(source);
}

// --- TDevices ---

TDevice* TDevices::GetDevice(int index) const
{
    TElement* element = Get(index);
    if (!element)
        return nullptr;
    // The class is checked before the static_cast, which checks nothing itself. The null test has
    // to come earlier still, because Is is called on the element.
    if (!element->Is<TDevice>())
        throw EInvalidCast();
    return static_cast<TDevice*>(element);
}

void TDevices::PutDevice(int index, TDevice* device)
{
    // Valid slots run from 0 to ElementsCount() - 1. An index equal to the count is refused, so
    // this method replaces entries and cannot append.
    if (index < 0 || index >= ElementsCount())
        throw EListError(index);
    TElement* previous = Get(index);
    // Covers putting null into an empty slot too, so beyond this point at least one of the two
    // pointers is set.
    if (previous == device)
        return;
    // Example: with A in slots 0 and 1, putting B in slot 0 gives B one record and takes one of
    // A's two; the other still stands for slot 1.
    Put(index, device);
    if (device)
        device->AddOwner(this);
    // One owner record stands for one slot, so the replaced device loses one record even when it sits elsewhere
    // in the list too.
    if (previous)
        previous->RemoveOwner(this);
}
