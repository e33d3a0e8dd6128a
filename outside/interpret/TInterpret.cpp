#include "outside/interpret/TInterpret.h"

#include "device/TCanvasDevice.h"
#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/ListedChildren.h"
#include "graphics/TRectEntity.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>

namespace {

constexpr kernel::PropInfo kInterpretProperties[] = {
    kernel::Property<&TInterpret::GetNoRect, &TInterpret::SetNoRect>("NoRect"),
};

/// Keeps the walk's path and level balanced when a hook throws.
class EnteredEntity
{
public:
    EnteredEntity(TRecursor& walker, std::vector<const TElement*>& path, const TElement* entity)
        : m_walker(walker), m_path(path)
    {
        m_path.push_back(entity);
        m_walker.SetLevel(m_walker.GetLevel() + 1);
    }
    ~EnteredEntity()
    {
        m_path.pop_back();
        m_walker.SetLevel(m_walker.GetLevel() - 1);
    }
    EnteredEntity(const EnteredEntity&) = delete;
    EnteredEntity& operator=(const EnteredEntity&) = delete;

private:
    TRecursor& m_walker;
    std::vector<const TElement*>& m_path;
};

/// Sets who handed the element over for the length of one Walk.
class CallerScope
{
public:
    CallerScope(const TInterpret*& slot, const TInterpret* caller) : m_slot(slot), m_previous(slot) { slot = caller; }
    ~CallerScope() { m_slot = m_previous; }
    CallerScope(const CallerScope&) = delete;
    CallerScope& operator=(const CallerScope&) = delete;

private:
    const TInterpret*& m_slot;
    const TInterpret* m_previous;
};

/// Pixels added around an element's extent: pens, point symbols and text boxes reach beyond the geometry.
constexpr std::int32_t kRegionMargin = 16;

/// The page pixels `element`'s extent covers on the device, widened by the margin and cut to the page; none for an
/// element without an extent, an empty one or one off the page.
std::optional<TRect> PageRegionOf(const TDevice& device, const TElement& element)
{
    const auto* extent = dynamic_cast<const TRectEntity*>(&element);
    if (!extent || !device.GetPage() || !device.GetProjection())
        return std::nullopt;
    const double minX = extent->GetMinX(), minY = extent->GetMinY();
    const double maxX = extent->GetMaxX(), maxY = extent->GetMaxY();
    if (!(minX <= maxX && minY <= maxY) || !std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) ||
        !std::isfinite(maxY))
        return std::nullopt;
    // A turned view shows the extent as a turned rectangle: its four corners are bounded on the page.
    std::array<std::array<double, 2>, 4> corners{{{minX, minY}, {minX, maxY}, {maxX, minY}, {maxX, maxY}}};
    TRect region{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (auto& [x, y] : corners)
    {
        device.TransformIn(x, y);
        const TPoint p = device.GetProjection()->GetPagePoint(x, y);
        region.Left = std::min(region.Left, p.X);
        region.Top = std::min(region.Top, p.Y);
        region.Right = std::max(region.Right, p.X);
        region.Bottom = std::max(region.Bottom, p.Y);
    }
    const TRect page = device.GetPage()->GetClipRegion();
    const auto widened = [](std::int32_t value, std::int32_t by) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{value} + by, INT32_MIN, INT32_MAX));
    };
    region.Left = std::max(widened(region.Left, -kRegionMargin), page.Left);
    region.Top = std::max(widened(region.Top, -kRegionMargin), page.Top);
    region.Right = std::min(widened(region.Right, kRegionMargin + 1), page.Right);
    region.Bottom = std::min(widened(region.Bottom, kRegionMargin + 1), page.Bottom);
    if (region.Left >= region.Right || region.Top >= region.Bottom)
        return std::nullopt;
    return region;
}

/// Whether `element` is `input` or is held by it through its owners.
bool HeldBy(const TElement& element, const TElement* input)
{
    if (!input)
        return false;
    std::set<const TElement*> seen;
    std::vector<const TElement*> open{&element};
    while (!open.empty())
    {
        const TElement* next = open.back();
        open.pop_back();
        if (next == input)
            return true;
        if (!seen.insert(next).second)
            continue;
        for (const TEntity* owner : kernel::OwnersOf(*next))
            open.push_back(owner);
    }
    return false;
}

/// A rectangle entity and nothing else: a tool's way of naming the region to redraw.
bool IsBareRegion(const TElement& element)
{
    const auto* rect = dynamic_cast<const TRectEntity*>(&element);
    return rect && &rect->ClassType() == &TRectEntity::StaticClass() && rect->ElementsCount() == 0;
}

bool SameRect(const TRect& a, const TRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

/// The page's clip and the device's paint limit for one redraw of a region, put back afterwards.
class RegionScope
{
public:
    RegionScope(TDevice& device, const TRect& region)
        : m_device(&device), m_page(device.GetPage()), m_region(region), m_clip(device.GetPage()->GetClipRegion()),
          m_clipOn(device.GetPage()->GetClipOn())
    {
        device.GetPage()->SetClipRegion(region);
        device.GetPage()->SetClipOn(true);
        if (auto* canvas = dynamic_cast<TCanvasDevice*>(&device))
            canvas->SetPaintLimit(&region);
    }
    ~RegionScope()
    {
        TDevice* device = m_device.Get();
        if (!device)
            return;
        if (auto* canvas = dynamic_cast<TCanvasDevice*>(device))
            canvas->SetPaintLimit(nullptr);
        T_Page* page = device->GetPage();
        if (!page)
            return;
        // A page set up again meanwhile (the window resized while the region was drawn) keeps the clip it got
        // then: the one from before would cut every later drawing to the old size of the window.
        if (m_page == page && SameRect(page->GetClipRegion(), m_region))
            page->SetClipRegion(m_clip);
        page->SetClipOn(m_clipOn);
    }
    RegionScope(const RegionScope&) = delete;
    RegionScope& operator=(const RegionScope&) = delete;

private:
    kernel::Ref<TDevice> m_device; // the drawing may free the device
    kernel::Ref<T_Page> m_page;
    TRect m_region;
    TRect m_clip;
    bool m_clipOn;
};

/// Counts the redraws of a part of the picture under way, nested ones included.
class PartScope
{
public:
    explicit PartScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~PartScope() { --m_depth; }
    PartScope(const PartScope&) = delete;
    PartScope& operator=(const PartScope&) = delete;

private:
    int& m_depth;
};

/// Drawing over the picture for the length of one draw.
class KeptPicture
{
public:
    explicit KeptPicture(bool& flag) : m_flag(flag), m_previous(flag) { flag = true; }
    ~KeptPicture() { m_flag = m_previous; }
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TInterpret, TRecursor, kInterpretProperties);

void TInterpret::Create()
{
    TRecursor::Create();
    SetSubInterprets();
}

void TInterpret::Destroy()
{
    FreeSubInterprets();
    TRecursor::Destroy();
}

// --- Virtual slots ---

bool TInterpret::ProcessOutput()
{
    return m_processOutput;
}

bool TInterpret::IsItsClass(const kernel::ElementClass&)
{
    return true;
}

void TInterpret::SetSubInterprets()
{
}

void TInterpret::FreeSubInterprets()
{
    std::vector<TInterpret*> chain;
    chain.swap(m_subInterprets);
    for (TInterpret* interpret : chain)
        kernel::Free(interpret);
}

void TInterpret::Reset(TDevice* device)
{
    SetDevice(device);
    for (TInterpret* interpret : m_subInterprets)
        interpret->Reset(device);
}

void TInterpret::Close()
{
    for (TInterpret* interpret : m_subInterprets)
        interpret->Close();
}

void TInterpret::BeforeDoIt()
{
}

void TInterpret::AfterDoIt()
{
}

bool TInterpret::CanUniGoInside(TElement*)
{
    return false;
}

void TInterpret::On_tm_ReView(TMevraMessage*&, bool& handled)
{
    TElement* input = GetInput();
    if (!input)
        return;
    handled = true;
    if (m_partsDrawn > 0)
    {
        // Reached from a handler the part's drawing let run: drawn here, the whole picture would stay cut to the
        // part. It is drawn as soon as the part is done.
        IncludeStatus(st_BREAK_AND_DOIT);
        return;
    }
    DrawAsOften(input);
}

void TInterpret::On_tm_ReViewByElement(TMevraMessage*& msg, bool& handled)
{
    TElement* element = msg ? msg->GetData() : nullptr;
    if (!element)
        return;
    kernel::Ref<TElement> alive(element);
    TDevice* device = GetDevice();
    TElement* input = GetInput();
    const std::optional<TRect> region = device ? PageRegionOf(*device, *element) : std::nullopt;
    // The map drawn there holds the element already; data the message frees is gone from the map or only names
    // what changed.
    const bool drawnAlready = region && input && (HeldBy(*element, input) || msg->GetKillData() || IsBareRegion(*element));
    handled = true;
    // A redraw of the whole asked for while a part is drawn (a request, a resize of the window) is drawn in full
    // once the part is done, and a figure drawn over the picture is drawn over it again.
    bool wholeDrawn = false;
    for (;;)
    {
        bool wholeAsked = false;
        {
            PartScope part(m_partsDrawn);
            if (!wholeDrawn && region && input)
                wholeAsked = RedrawRegion(*device, *region);
            if (!wholeAsked && !drawnAlready && alive)
                wholeAsked = DrawOver(element);
        }
        if (!wholeAsked)
            return;
        wholeDrawn = true;
        if (TElement* now = GetInput())
            DrawAsOften(now);
    }
}

bool TInterpret::RedrawRegion(TDevice& device, const TRect& region)
{
    RegionScope scope(device, region);
    // The device's Reset erases the page's clip rectangle only: the region, and the rest of the picture stays.
    return DrawAskingAgain(GetInput());
}

bool TInterpret::DrawOver(TElement* element)
{
    KeptPicture keep(m_keepPicture);
    return DrawAskingAgain(element);
}

// --- The walk ---

void TInterpret::DoIt()
{
    if (TElement* input = GetInput())
        WalkFrom(input);
}

void TInterpret::WalkFrom(TElement* start)
{
    BeforeDoIt();
    SetLevel(1);
    PrepareOutPut();
    WalkOne(start);
    AfterDoIt();
}

void TInterpret::WalkOne(TElement* element)
{
    Visit(element);
}

void TInterpret::GoInside(TElement* element)
{
    auto* entity = dynamic_cast<TEntity*>(element);
    if (GetNotInside() || !entity)
        return;
    if (std::find(m_path.begin(), m_path.end(), entity) != m_path.end())
        return; // the entity holds itself somewhere below: entering again would never end
    EnteredEntity entered(*this, m_path, entity);
    // Children may come and go while hooks run: the count is taken once and each slot is fetched again.
    const int count = entity->ElementsCount();
    if (AnswersFromChildList(*entity))
    {
        // The slot read in place: past the end of a list that shrank it answers null, as Get is not asked then.
        for (int i = 0; i < count; ++i)
        {
            if (IsBroken())
                return;
            if (const TElement* child = entity->ListedChild(i))
                WalkOne(const_cast<TElement*>(child));
        }
        return;
    }
    for (int i = 0; i < count && i < entity->ElementsCount(); ++i)
    {
        if (IsBroken())
            return;
        if (TElement* child = entity->Get(i))
            WalkOne(child);
    }
}

void TInterpret::Process(TElement* element)
{
    if (!element)
        return;
    const kernel::ElementClass& cls = element->ClassType();
    // A sub-interpret may stop the drawing or change the chain of another; the chain is read by index.
    for (std::size_t i = 0; i < m_subInterprets.size(); ++i)
    {
        TInterpret* interpret = m_subInterprets[i];
        if (interpret->IsItsClass(cls))
            interpret->Walk(element, this);
    }
}

void TInterpret::Walk(TElement* element, TInterpret* caller)
{
    if (!element)
        return;
    CallerScope scope(m_caller, caller);
    // Visit's three steps, here without a call into the walker: every element of a drawing passes here.
    if (QProcessBefore(element))
        Process(element);
    if (QGoInside(element))
        GoInside(element);
    if (QProcessAfter(element))
        Process(element);
}

// --- Drawing runs ---

void TInterpret::DrawOnce(TElement* start)
{
    TDevice* device = GetDevice();
    if (device && !m_keepPicture)
        device->Reset();
    Reset(device);
    try
    {
        WalkFrom(start);
    }
    catch (...)
    {
        Close();
        if (TDevice* still = GetDevice())
            still->Close();
        throw;
    }
    Close();
    if (TDevice* still = GetDevice())
        still->Close();
}

bool TInterpret::DrawAskingAgain(TElement* start)
{
    // Clears st_BREAK and st_BREAK_AND_DOIT: a mark found after the walk was set while it ran.
    SetBreak(false);
    SetBusy(true);
    try
    {
        DrawOnce(start);
    }
    catch (...)
    {
        SetBusy(false);
        throw;
    }
    SetBusy(false);
    const bool again = HasStatus(st_BREAK_AND_DOIT);
    // A break ends this drawing only: left standing it would stop the next DoIt before its first element.
    SetBreak(false);
    return again;
}

void TInterpret::DrawAsOften(TElement* start)
{
    while (DrawAskingAgain(start))
    {
    }
}

// --- Device and chain ---

TDevice* TInterpret::GetDevice() const
{
    return static_cast<TDevice*>(m_device.Get());
}

void TInterpret::SetDevice(TDevice* device)
{
    m_device = device;
}

void TInterpret::SetNextInterpret(TInterpret* interpret)
{
    if (!interpret || interpret == this ||
        std::find(m_subInterprets.begin(), m_subInterprets.end(), interpret) != m_subInterprets.end())
        return;
    m_subInterprets.push_back(interpret);
}
