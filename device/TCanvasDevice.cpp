#include "device/TCanvasDevice.h"

#include "device/Canvas.h"
#include "device/TBorderBuffer.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/AnalyticGeometry.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "kernel/PublishedProperties.h"
#include "kernel/Ref.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <new>

QUORDA_DEFINE_ELEMENT_CLASS(TCanvasDevice, TDevice);

namespace {

constexpr std::int32_t kFillBufferLimit = 32000;

} // namespace

// --- Canvas and page ---

void TCanvasDevice::SetCanvas(device::Canvas* canvas)
{
    m_canvas = canvas;
    if (m_canvas && !m_noPageSetup)
        SetupPage(nullptr);
}

void TCanvasDevice::SetupPage(TElement*)
{
    if (!m_canvas)
        return;
    T_Page* page = GetPage();
    if (!page)
    {
        page = kernel::NewElement<T_Page>();
        AddElement(page);
        UsePageAndProjection(page, GetProjection());
    }
    const TRect rect = m_canvas->GetClipRect();
    page->SetRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    page->SetClipRegion(rect);
    // A surface of no size (a bitmap before its window is laid out) reports no resolution: the page keeps the one
    // it has, and a page that never had one is not derived from yet (that would divide by zero).
    const std::int32_t dpiX = m_canvas->GetLogicalDpiX();
    const std::int32_t dpiY = m_canvas->GetLogicalDpiY();
    if (dpiX > 0 && dpiY > 0)
        page->SetResolution(dpiX * 1000.0 / 25.4, dpiY * 1000.0 / 25.4);
    if (page->GetHRes() == 0.0 || page->GetVRes() == 0.0)
        return;
    TPageProjection* projection = GetProjection();
    projection->ChangeProjection({projection->GetCenter_X(), projection->GetCenter_Y()}, projection->GetScale(), page);
}

TPoint TCanvasDevice::PagePoint(double x, double y) const
{
    const TPageProjection* projection = GetProjection();
    return {projection->GetPageX(x), projection->GetPageY(y)};
}

// --- Tools ---

graphics::Brush* TCanvasDevice::GetBrush()
{
    return m_canvas ? &m_canvas->GetBrush() : nullptr;
}

graphics::Font* TCanvasDevice::GetFont()
{
    return m_canvas ? &m_canvas->GetFont() : nullptr;
}

graphics::Pen* TCanvasDevice::GetPen()
{
    return m_canvas ? &m_canvas->GetPen() : nullptr;
}

std::intptr_t TCanvasDevice::GetHandle()
{
    return reinterpret_cast<std::intptr_t>(m_canvas);
}

void TCanvasDevice::SetBrush(const graphics::Brush& brush)
{
    if (m_canvas)
        m_canvas->SetBrush(brush);
}

void TCanvasDevice::SetFont(const graphics::Font& font)
{
    if (m_canvas)
        m_canvas->SetFont(font);
}

void TCanvasDevice::SetPen(const graphics::Pen& pen)
{
    if (m_canvas)
        m_canvas->SetPen(pen);
}

graphics::Color TCanvasDevice::GetTextColor()
{
    return m_canvas ? m_canvas->GetFont().color : 0;
}

void TCanvasDevice::SetTextColor(graphics::Color color)
{
    if (m_canvas)
        m_canvas->GetFont().color = color;
}

void TCanvasDevice::SetVisible(bool)
{
}

// --- Pixels and rectangles ---

graphics::Color TCanvasDevice::GetPixel(double x, double y)
{
    if (!m_canvas)
        return 0;
    const TPoint p = PagePoint(x, y);
    return m_canvas->GetPixel(p.X, p.Y);
}

void TCanvasDevice::SetPixel(double x, double y, graphics::Color color)
{
    if (!m_canvas)
        return;
    const TPoint p = PagePoint(x, y);
    m_canvas->SetPixel(p.X, p.Y, color);
}

void TCanvasDevice::Clear()
{
    if (!m_canvas)
        return;
    graphics::Brush& brush = m_canvas->GetBrush();
    brush.color = GetPage()->GetColor();
    brush.style = graphics::BrushStyle::bsSolid;
    m_canvas->FillRect(GetPage()->GetClipOn() ? GetPage()->GetClipRegion() : m_canvas->GetClipRect());
}

void TCanvasDevice::Reset()
{
    Clear();
}

void TCanvasDevice::SetPaintLimit(const TRect* rect)
{
    if (m_canvas)
        m_canvas->SetPaintLimit(rect);
}

void TCanvasDevice::FillRect(const TDoubleRect& rect)
{
    if (m_canvas)
        m_canvas->FillRect(GetProjection()->GetPageRect(rect.MinX, rect.MinY, rect.MaxX, rect.MaxY));
}

void TCanvasDevice::FrameRect(const TDoubleRect& rect)
{
    if (m_canvas)
        m_canvas->FrameRect(GetProjection()->GetPageRect(rect.MinX, rect.MinY, rect.MaxX, rect.MaxY));
}

void TCanvasDevice::Rectangle(double x1, double y1, double x2, double y2)
{
    if (!m_canvas)
        return;
    const TPoint first = PagePoint(x1, y1);
    const TPoint second = PagePoint(x2, y2);
    m_canvas->Rectangle(first.X, first.Y, second.X, second.Y);
}

// --- Lines ---

void TCanvasDevice::MoveTo(double x, double y)
{
    TransformIn(x, y);
    m_penPos = PagePoint(x, y);
    if (m_canvas)
        m_canvas->MoveTo(m_penPos.X, m_penPos.Y);
}

// After a clipped or hidden segment the canvas is put at the new pen position, so the next segment starts where
// the model line goes on, not where the visible piece happened to end.
void TCanvasDevice::LineTo(double x, double y)
{
    TransformIn(x, y);
    const TPoint p = PagePoint(x, y);
    if (SamePoint(p, m_penPos))
        return;
    const TPoint from = m_penPos;
    m_penPos = p;
    if (!m_canvas)
        return;
    const T_Page* page = GetPage();
    if (!page->GetClipOn())
    {
        m_canvas->LineTo(p.X, p.Y);
        return;
    }
    const TRect& clip = page->GetClipRegion();
    bool inside = false;
    bool mustClip = false;
    RelRegionLine(clip, from.X, from.Y, p.X, p.Y, inside, mustClip);
    if (inside)
    {
        m_canvas->LineTo(p.X, p.Y);
        return;
    }
    if (mustClip)
    {
        TPoint first;
        TPoint second;
        bool visible = false;
        try
        {
            ClipLine(clip, from.X, from.Y, p.X, p.Y, first.X, first.Y, second.X, second.Y, visible);
        }
        catch (const std::exception&)
        {
            visible = false; // a segment that cannot be clipped is left out
        }
        if (visible)
        {
            if (SquaredDistance(from, first) > SquaredDistance(from, second))
                std::swap(first, second);
            m_canvas->MoveTo(first.X, first.Y);
            m_canvas->LineTo(second.X, second.Y);
        }
    }
    m_canvas->MoveTo(p.X, p.Y);
}

void TCanvasDevice::MoveToDevice(std::int32_t x, std::int32_t y)
{
    if (m_canvas)
        m_canvas->MoveTo(x, y);
}

void TCanvasDevice::LineToDevice(std::int32_t x, std::int32_t y)
{
    if (m_canvas)
        m_canvas->LineTo(x, y);
}

void TCanvasDevice::SegmentsDevice(const TPoint* ends, std::size_t count)
{
    if (m_canvas)
        m_canvas->Segments(ends, count);
}

void TCanvasDevice::Segments(const TDoubleCoord* ends, std::size_t count)
{
    count -= count % 2;
    if (!ends || count == 0)
        return;
    const bool hairline = m_canvas && m_canvas->GetPen().width <= 1;
    if (!hairline)
    {
        for (std::size_t i = 0; i < count; i += 2)
        {
            MoveTo(ends[i].X, ends[i].Y);
            LineTo(ends[i + 1].X, ends[i + 1].Y);
        }
        return;
    }
    const T_Page* page = GetPage();
    const bool clipOn = page->GetClipOn();
    const TRect& clip = page->GetClipRegion();
    m_segmentPixels.clear();
    for (std::size_t i = 0; i < count; i += 2)
    {
        double x1 = ends[i].X;
        double y1 = ends[i].Y;
        double x2 = ends[i + 1].X;
        double y2 = ends[i + 1].Y;
        TransformIn(x1, y1);
        TransformIn(x2, y2);
        const TPoint from = PagePoint(x1, y1);
        const TPoint to = PagePoint(x2, y2);
        bool inside = true;
        bool mustClip = false;
        if (clipOn)
            RelRegionLine(clip, from.X, from.Y, to.X, to.Y, inside, mustClip);
        if (inside)
        {
            // A segment to its own pixel draws nothing in LineTo, nor in the canvas's Segments.
            m_segmentPixels.push_back(from);
            m_segmentPixels.push_back(to);
            continue;
        }
        // The few segments that reach beyond the clip region are clipped as LineTo clips them; the order of
        // strokes of one pen does not change the picture, in any pen mode.
        MoveTo(ends[i].X, ends[i].Y);
        LineTo(ends[i + 1].X, ends[i + 1].Y);
    }
    SegmentsDevice(m_segmentPixels.data(), m_segmentPixels.size());
    // Where the last LineTo would have left the pen.
    MoveTo(ends[count - 1].X, ends[count - 1].Y);
}

// --- Lines and rings of entities ---

namespace {

/// The same number to the bit (a zero keeps its sign).
bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

/// Sets a buffer up for the page of `projection`: its clip window the page's clip region (its model rectangle as
/// the buffer's own).
void SetUpBorderBuffer(TBorderBuffer& buffer, TPageProjection* projection, const T_Page& page, std::int32_t minPointNo)
{
    const TRect& clip = page.GetClipRegion();
    const TDoubleRect model = projection->GetModelRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
    // The device's own ring buffer is set up for every ring of a drawing, nearly always as it was for the ring
    // before: a buffer set up so already is left as it is (its rectangle's setters are calls into the corners).
    const TRect& window = buffer.GetClipWindow();
    if (buffer.GetProjection() == projection && buffer.GetMinPointNo() == minPointNo && window.Left == clip.Left &&
        window.Top == clip.Top && window.Right == clip.Right && window.Bottom == clip.Bottom &&
        SameBits(buffer.GetMinX(), model.MinX) && SameBits(buffer.GetMinY(), model.MinY) &&
        SameBits(buffer.GetMaxX(), model.MaxX) && SameBits(buffer.GetMaxY(), model.MaxY))
        return;
    buffer.SetProjection(projection);
    buffer.SetMinPointNo(minPointNo);
    buffer.SetMinX(model.MinX);
    buffer.SetMinY(model.MinY);
    buffer.SetMaxX(model.MaxX);
    buffer.SetMaxY(model.MaxY);
    buffer.SetClipWindow(clip);
}

} // namespace

kernel::ElementPtr<TBorderBuffer> TCanvasDevice::MakeBorderBuffer(TEntity* entity, std::int32_t minPointNo)
{
    if (!entity || !entity->Is<TRectEntity>())
        return nullptr;
    TPageProjection* projection = GetProjection();
    auto buffer = kernel::MakeElement<TBorderBuffer>();
    SetUpBorderBuffer(*buffer, projection, *GetPage(), minPointNo);
    if (projection->GetAngle() != 0.0)
        buffer->SetEntityTransformed(entity, *this);
    else
        buffer->SetEntity(entity);
    return buffer;
}

void TCanvasDevice::RingBufferDeleter::operator()(TBorderBuffer* buffer) const
{
    kernel::Free(buffer);
}

TBorderBuffer* TCanvasDevice::MakeClippedRing(TEntity* entity)
{
    if (!entity || !entity->Is<TRectEntity>())
        return nullptr;
    TPageProjection* projection = GetProjection();
    if (!m_ringBuffer)
        m_ringBuffer.reset(kernel::NewElement<TBorderBuffer>());
    // The page and projection may have changed since the last ring: the set-up is read again each time.
    SetUpBorderBuffer(*m_ringBuffer, projection, *GetPage(), 3);
    m_ringBuffer->ClipRing(entity, projection->GetAngle() != 0.0 ? this : nullptr);
    return m_ringBuffer.get();
}

// A line is turned like every other geometry the device draws (MoveTo, LineTo, rings), so lines stay on their
// areas in a rotated view; and it is cut as a line, never closed into a ring.
void TCanvasDevice::Polyline(TEntity* entity)
{
    if (!m_canvas)
        return;
    kernel::ElementPtr<TBorderBuffer> buffer = MakeBorderBuffer(entity, 2);
    if (!buffer || buffer->GetPointNo() == 0)
        return;
    if (buffer->LiesInsideClipWindow())
    {
        m_canvas->Polyline(buffer->GetBuffer(), buffer->GetPointNo());
        return;
    }
    std::vector<TPoint> points;
    std::vector<std::int32_t> counts;
    buffer->ClipItAsLine(points, counts);
    const TPoint* run = points.data();
    for (std::int32_t count : counts)
    {
        m_canvas->Polyline(run, count);
        run += count;
    }
}

void TCanvasDevice::Polygon(TEntity* entity)
{
    if (!m_canvas)
        return;
    TBorderBuffer* buffer = MakeClippedRing(entity);
    if (!buffer)
        return;
    if (buffer->GetPointNo() > 0)
        m_canvas->Polygon(buffer->GetBuffer(), buffer->GetPointNo());
}

TEntity* TCanvasDevice::HolesOf(TEntity* entity)
{
    if (!entity)
        return nullptr;
    // Most drawn classes have no "HOLES" at all, and asking by name would build and parse an empty text for each
    // polygon. A class without such a published property and without reads by name of its own answers 0; the
    // last class found so is remembered (class records live as long as the program).
    const kernel::ElementClass& cls = entity->ClassType();
    if (&cls == m_classWithoutHoles)
        return nullptr;
    if (&cls == m_classWithHolesField)
        return HeldHoles(*entity, *m_holesField);
    if (!cls.readsByNameItself)
    {
        // Areas publish their holes as an element: the by-name read would write its handle as text and parse it
        // back for each polygon. The getter answers the same element straight away; the last such class and its
        // property are remembered.
        const kernel::PropertyList& properties = kernel::PropertiesOf(cls);
        const kernel::PropInfo* holes = properties.At(properties.IndexOf("HOLES"));
        if (!holes)
        {
            m_classWithoutHoles = &cls;
            return nullptr;
        }
        if (holes->kind == kernel::tkClass)
        {
            m_classWithHolesField = &cls;
            m_holesField = holes;
            return HeldHoles(*entity, *holes);
        }
    }
    return kernel::Ref<TEntity>::FromHandle(entity->GetPropertyLongIntByName("HOLES")).Get();
}

// What the by-name read of an element property answers, through its handle: nothing when the property cannot be
// read or its getter fails, the element while it is an entity.
TEntity* TCanvasDevice::HeldHoles(TEntity& entity, const kernel::PropInfo& holes)
{
    if (!holes.getElement)
        return nullptr;
    TElement* element = nullptr;
    try
    {
        element = holes.getElement(entity);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    if (!element)
        return nullptr;
    // The read by name gives the element its handle; so does this read.
    kernel::HandleOf(element);
    return element->Is<TEntity>() ? static_cast<TEntity*>(element) : nullptr;
}

void TCanvasDevice::PrepareForPolyPolygon(TEntity* entity, std::vector<TPoint>& points,
                                          std::vector<std::int32_t>& counts)
{
    points.clear();
    counts.clear();
    auto addRing = [&](TEntity* ring) {
        TBorderBuffer* buffer = MakeClippedRing(ring);
        if (!buffer)
            return;
        if (buffer->GetPointNo() == 0)
            return;
        if (static_cast<int>(counts.size()) >= kMaxPolygonRings)
        {
            points.clear();
            counts.clear();
            throw ERangeError();
        }
        points.insert(points.end(), buffer->GetBuffer(), buffer->GetBuffer() + buffer->GetPointNo());
        counts.push_back(buffer->GetPointNo());
    };
    addRing(entity);
    if (counts.empty())
        return;
    TEntity* holes = HolesOf(entity);
    if (!holes)
        return;
    for (int i = 0; i < holes->ElementsCount(); ++i)
    {
        TElement* hole = holes->Get(i);
        if (hole && hole->Is<TEntity>())
            addRing(static_cast<TEntity*>(hole));
    }
}

void TCanvasDevice::PolyPolygon(TEntity* entity)
{
    if (!m_canvas)
        return;
    TEntity* holes = HolesOf(entity);
    if (!holes || holes->ElementsCount() == 0)
    {
        Polygon(entity);
        return;
    }
    std::vector<TPoint> points;
    std::vector<std::int32_t> counts;
    PrepareForPolyPolygon(entity, points, counts);
    if (points.empty() || counts.empty())
        return;
    if (!m_canvas->PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size())))
    {
        NoteUndrawn();
        platform::Notify().Beep();
    }
}

namespace {

/// The points `coordinate(i, c)` gives for i < n (false: no point there) as page pixels, each coordinate clamped
/// to ±kFillBufferLimit, a point equal to the last one stored dropped; no buffer above kMaxFillBufferSize bytes.
template <class Coordinate>
void FillPoints(const TPageProjection& projection, int n, Coordinate coordinate, std::unique_ptr<TPoint[]>& buffer,
                std::size_t& size, int& count)
{
    buffer.reset();
    count = 0;
    size = static_cast<std::size_t>(std::max(n, 0)) * sizeof(TPoint);
    if (n <= 0 || size > TCanvasDevice::kMaxFillBufferSize)
        return;
    std::unique_ptr<TPoint[]> points(new TPoint[static_cast<std::size_t>(n)]);
    TDoubleCoord c;
    for (int i = 0; i < n; ++i)
    {
        if (!coordinate(i, c))
            continue;
        const TPoint point{std::clamp(projection.GetPageX(c.X), -kFillBufferLimit, kFillBufferLimit),
                           std::clamp(projection.GetPageY(c.Y), -kFillBufferLimit, kFillBufferLimit)};
        if (count > 0 && SamePoint(point, points[count - 1]))
            continue;
        points[count++] = point;
    }
    buffer = std::move(points);
}

} // namespace

void TCanvasDevice::FillBuffer(TEntity* entity, std::unique_ptr<TPoint[]>& buffer, std::size_t& size, int& count)
{
    const auto child = [entity](int i, TDoubleCoord& c) {
        const TElement* element = entity->Get(i);
        if (!element || !element->Is<T2DCoordinate>())
            return false;
        const auto* coordinate = static_cast<const T2DCoordinate*>(element);
        c = {coordinate->GetX(), coordinate->GetY()};
        return true;
    };
    FillPoints(*GetProjection(), entity ? entity->ElementsCount() : 0, child, buffer, size, count);
}

void TCanvasDevice::FillBuffer(std::span<const TDoubleCoord> coords, std::unique_ptr<TPoint[]>& buffer,
                               std::size_t& size, int& count)
{
    const auto at = [coords](int i, TDoubleCoord& c) {
        c = coords[static_cast<std::size_t>(i)];
        return true;
    };
    FillPoints(*GetProjection(), static_cast<int>(coords.size()), at, buffer, size, count);
}

// --- Texts ---

void TCanvasDevice::SetTextOrientation(double degrees)
{
    if (!m_canvas)
        return;
    // Tenths of a degree, rounded half to even as the platform rounds.
    m_canvas->SetEscapement(static_cast<std::int32_t>(std::nearbyint(degrees * 10.0)));
    m_textOrientation = degrees;
}

void TCanvasDevice::TextOut(double x, double y, const std::string& text)
{
    if (!m_canvas)
        return;
    const TPoint p = PagePoint(x, y);
    m_canvas->GetBrush().style = graphics::BrushStyle::bsClear;
    m_canvas->TextOut(p.X, p.Y, text);
}

void TCanvasDevice::TextOutDevice(std::int32_t x, std::int32_t y, const std::string& text)
{
    if (!m_canvas)
        return;
    m_canvas->GetBrush().style = graphics::BrushStyle::bsClear;
    m_canvas->TextOut(x, y, text);
}

std::int32_t TCanvasDevice::TextHeight(const std::string& text)
{
    return m_canvas ? m_canvas->TextHeight(text) : 0;
}

std::int32_t TCanvasDevice::TextWidth(const std::string& text)
{
    return m_canvas ? m_canvas->TextWidth(text) : 0;
}

double TCanvasDevice::TextModelHeight(const std::string& text)
{
    return GetProjection()->GetModelLength(TextHeight(text));
}

double TCanvasDevice::TextModelWidth(const std::string& text)
{
    return GetProjection()->GetModelLength(TextWidth(text));
}

// --- Pictures ---

void TCanvasDevice::Draw(double x, double y, const device::Graphic* graphic)
{
    if (!m_canvas)
        return;
    const TPoint p = PagePoint(x, y);
    m_canvas->Draw(p.X, p.Y, graphic);
}

void TCanvasDevice::StretchDraw(double x, double y, double w, double h, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, const device::Graphic* graphic)
{
    if (!m_canvas)
        return;
    const TPoint p = PagePoint(x, y);
    const TPageProjection* projection = GetProjection();
    StretchOnCanvas(p.X, p.Y, projection->GetPageLengthHoriz1(w), projection->GetPageLengthVert1(h), graphic);
}

void TCanvasDevice::DrawDevice(std::int32_t x, std::int32_t y, const device::Graphic* graphic)
{
    if (m_canvas)
        m_canvas->Draw(x, y, graphic);
}

void TCanvasDevice::StretchDrawDevice(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t,
                                      std::int32_t, std::int32_t, std::int32_t, const device::Graphic* graphic)
{
    if (m_canvas)
        StretchOnCanvas(x, y, w, h, graphic);
}

void TCanvasDevice::StretchOnCanvas(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                    const device::Graphic* graphic)
{
    const std::int64_t right = static_cast<std::int64_t>(x) + w;
    const std::int64_t bottom = static_cast<std::int64_t>(y) + h;
    if (right > INT32_MAX || bottom > INT32_MAX)
        return;
    m_canvas->StretchDraw({x, y, static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)}, graphic);
}
