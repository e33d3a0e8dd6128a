#include "editing/TGraphicSelector.h"

#include "device/TBitmapDevice.h"
#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "editing/ElementMarks.h"
#include "editing/LevelExpression.h"
#include "editing/LevelTree.h"
#include "editing/TGraphicEditor.h"
#include "editing/TPickUpGeometry.h"
#include "editing/ViewMapping.h"
#include "graphics/ExtentPrefetch.h"
#include "graphics/GrowingBounds.h"
#include "kernel/ClassMemo.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/BoxReach.h"
#include "mapmodels/TSpatialAnalysisTool.h"
#include "outside/interpret/InterpretByName.h"
#include "outside/interpret/TInterpret.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/RubberRectangle.h"
#include "shell/ScriptControlSupport.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

constexpr kernel::PropInfo kGraphicSelectorProperties[] = {
    kernel::Property<&TGraphicSelector::GetPixelTolerance, &TGraphicSelector::SetPixelTolerance>("PixelTolerance"),
    kernel::Property<&TGraphicSelector::GetLocalLevelName, &TGraphicSelector::SetLocalLevelName>("LocalLevelName"),
    kernel::Property<&TGraphicSelector::GetMultiSelect, &TGraphicSelector::SetMultiSelect>("MultiSelect"),
    kernel::Property<&TGraphicSelector::GetSelectLevelName, &TGraphicSelector::SetSelectLevelName>(
        "SelectLevelName"),
    kernel::Property<&TGraphicSelector::GetLevelName, &TGraphicSelector::SetLevelName>("LevelName"),
    kernel::Property<&TGraphicSelector::GetDialogScript, &TGraphicSelector::SetDialogScript>("DialogScript"),
    kernel::Property<&TGraphicSelector::GetOnSelectScript, &TGraphicSelector::SetOnSelectScript>("OnSelectScript"),
    kernel::Property<&TGraphicSelector::GetInterpretAlways, &TGraphicSelector::SetInterpretAlways>(
        "InterpretAlways"),
    kernel::Property<&TGraphicSelector::GetSelX, &TGraphicSelector::SetSelX>("SelX"),
    kernel::Property<&TGraphicSelector::GetSelY, &TGraphicSelector::SetSelY>("SelY"),
    kernel::Property<&TGraphicSelector::GetInterpretName, &TGraphicSelector::SetInterpretName>("InterpretName"),
};

constexpr kernel::PropInfo kSelectorNoFrameProperties[] = {
    kernel::Property<&TGraphicSelectorNoFrame::GetCursor1Name, &TGraphicSelectorNoFrame::SetCursor1Name>(
        "Cursor1Name"),
    kernel::Property<&TGraphicSelectorNoFrame::GetCursor0Name, &TGraphicSelectorNoFrame::SetCursor0Name>(
        "Cursor0Name"),
    kernel::Property<&TGraphicSelectorNoFrame::GetCursor2Name, &TGraphicSelectorNoFrame::SetCursor2Name>(
        "Cursor2Name"),
};

constexpr std::uint8_t kShiftBit = 1;
constexpr std::uint8_t kCtrlBit = 4;
constexpr std::uint8_t kLeftButton = 0;

/// The rubber band's modes.
enum BandMode : std::int32_t
{
    bm_Add = 0,
    bm_Toggle = 1,
    bm_Remove = 2,
};

/// The frameless selectors' cursor indexes.
enum HoverCursor : std::int32_t
{
    hc_Nothing = 0,
    hc_NotSelected = 1,
    hc_Selected = 2,
};

/// The geometry a selected element stands for: a map object's geometry, or the element itself. Asked of many
/// elements in a row, each class's record is walked once while elements of one class follow each other, as the
/// areas of a level do (and never through a cast, which compares type names across the shared libraries).
class GeometryReader
{
public:
    TGeometry* operator()(TElement* element)
    {
        if (!element)
            return nullptr;
        if (m_object.Is(*element))
            return static_cast<TGeometryElement*>(element)->GetGeometry();
        return m_geometry.Is(*element) ? static_cast<TGeometry*>(element) : nullptr;
    }

private:
    kernel::ClassMemo m_object{TGeometryElement::StaticClass()};
    kernel::ClassMemo m_geometry{TGeometry::StaticClass()};
};

/// An extent as the rubber band read it.
struct ReadExtent
{
    double minX, minY, maxX, maxY;
    bool valid;
};

/**
 * The selection level's extent made again after the band added elements behind its first `before` children
 * (`added`: their extents as the band read them, in the order added): what ResetAndUpdate makes, without reading
 * the added ones' extents a second time. Only where that is sure to be the same: a plain rectangle entity (no
 * class of its own to grow otherwise), its child list still the one the band left (`version`, the count), no
 * geometry edited since the band read the extents (no edit stamp drawn after `stamp`), and few children before
 * (read here one by one, as Update reads few). False otherwise, and the caller runs ResetAndUpdate.
 */
[[gnu::noinline]] bool RemakeExtentAfterBand(TRectEntity& level, int before, const std::vector<ReadExtent>& added,
                                             std::uint64_t version, std::uint64_t stamp)
{
    constexpr int kFewBefore = 64;
    if (typeid(level) != typeid(TRectEntity) || before >= kFewBefore || level.ChildListVersion() != version ||
        level.ElementsCount() != before + static_cast<int>(added.size()) || space::NextEditStamp() != stamp + 1)
        return false;
    TRectangle* rect = level.GetRect();
    rect->Reset();
    for (int i = 0; i < before; ++i)
        level.UpdateRect(level.Get(i));
    GrowingBounds bounds(*rect);
    for (const ReadExtent& extent : added)
        if (extent.valid)
            bounds.GrowByValid(extent.minX, extent.minY, extent.maxX, extent.maxY);
    bounds.StoreInto(*rect);
    return true;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGraphicSelector, TFrameTool, kGraphicSelectorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TQTreeSelector, TGraphicSelector);
QUORDA_DEFINE_ELEMENT_CLASS(TDoubleQTreeSelector, TGraphicSelector);
QUORDA_DEFINE_ELEMENT_CLASS(TFramePickSelector, TGraphicSelector);
QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineSelector, TFramePickSelector);
QUORDA_DEFINE_ELEMENT_CLASS(TAreaSelector, TFramePickSelector);
QUORDA_DEFINE_ELEMENT_CLASS(TPointSelector, TFramePickSelector);
QUORDA_DEFINE_ELEMENT_CLASS(TGraphicSelectorNoFrame, TGraphicSelector, kSelectorNoFrameProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineSelectorNoFrame, TGraphicSelectorNoFrame);

// --- TGraphicSelector ---

void TGraphicSelector::Create()
{
    TFrameTool::Create();
    m_pixelTolerance = kDefaultPixelTolerance;
}

void TGraphicSelector::SetSelectLevelName(const std::string& expression)
{
    m_selectLevelName = expression;
}

void TGraphicSelector::SetLevelName(const std::string& expression)
{
    m_levelName = expression;
}

TEntity* TGraphicSelector::ResolveLevel(const std::string& expression)
{
    // The selection level is resolved as the editors resolve their levels, "$USR" included, so that a level of the
    // user's own folder is found by selectors and editors alike.
    return editing::EvaluateLevel(editing::ReplaceUserFolder(expression));
}

TEntity* TGraphicSelector::ResolveSelectLevel()
{
    m_selectLevel = m_selectLevelName.empty() ? nullptr : ResolveLevel(m_selectLevelName);
    return m_selectLevel.Get();
}

void TGraphicSelector::ResolveLevel()
{
    m_level = m_levelName.empty() ? nullptr : ResolveLevel(m_levelName);
}

std::string TGraphicSelector::GetInterpretName() const
{
    return interpret::ClassNameOf(GetInterpret());
}

void TGraphicSelector::SetInterpretName(const std::string& className)
{
    SetInterpret(interpret::NewOfClass(className));
}

double TGraphicSelector::PixelsToModel(double pixels) const
{
    return editing::ModelLengthOfPixels(GetDevice(), pixels);
}

bool TGraphicSelector::IsSelected(TElement* element) const
{
    TEntity* level = m_selectLevel.Get();
    return element && level && level->IndexOf(element) >= 0;
}

void TGraphicSelector::RememberShift(const TMevraMessage* msg)
{
    if (auto* shift = dynamic_cast<const TMevraShiftEvent*>(msg))
        m_lastShift = shift->GetShift();
}

void TGraphicSelector::Highlight(TElement* element)
{
    TInterpret* interpret = GetInterpret();
    TDevice* device = GetDevice();
    if (!interpret || !device || !element)
        return;
    interpret->Reset(device);
    interpret->SetInput(element);
    interpret->DoIt();
    interpret->Close();
    PostMsgToOwners(tm_RefreshImage);
    kernel::PumpMessages();
}

void TGraphicSelector::StartOnSelectScript()
{
    script_controls::PostScript(this, m_onSelectScript);
}

void TGraphicSelector::Select(TElement* element, bool add)
{
    kernel::Alive self(this);
    if (!m_selectLevelName.empty())
    {
        TEntity* level = ResolveSelectLevel();
        if (!level)
            return;
        kernel::Ref<TElement> keep(element);
        bool changed = false;
        if (!add)
        {
            Highlight(level);
            if (!self || !(level = m_selectLevel.Get()))
                return;
            if (level->ElementsCount() > 0)
            {
                changed = true;
                level->FreeAll();
            }
        }
        element = keep.Get();
        if (element)
        {
            if (level->IndexOf(element) < 0)
                level->AddElement(element);
            else
                level->FreeElement(element);
            changed = true;
            if (auto* rect = dynamic_cast<TRectEntity*>(level))
                rect->ResetAndUpdate();
            // Drawn again where it was drawn before: a toggled-out element loses its highlight.
            Highlight(keep.Get());
            if (!self)
                return;
        }
        if (changed)
            PostMsg(tm_ModelChanged);
        StartOnSelectScript();
        return;
    }
    if (element && element == GetOutput())
        return;
    if (m_interpretAlways)
    {
        Highlight(GetOutput());
        if (!self)
            return;
        SetOutput(element);
        Highlight(element);
        if (!self)
            return;
    }
    else
    {
        SetOutput(element);
    }
    StartOnSelectScript();
}

void TGraphicSelector::SelectInRectangle(std::int32_t, double, double, double, double)
{
}

// --- The rubber band ---

void TGraphicSelector::DrawBand()
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    shell::SetPen(device, static_cast<int>(graphics::PenMode::pmXor), 0x0000FF, 1); // red, in the window's BGR
    shell::DrawPixelRectangle(device, m_bandX1, m_bandY1, m_bandX2, m_bandY2);
    PostMsgToOwners(tm_RefreshImage);
}

void TGraphicSelector::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    RememberShift(msg);
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || !m_multiSelect)
        return;
    m_bandX1 = m_bandX2 = mouse->GetX();
    m_bandY1 = m_bandY2 = mouse->GetY();
    handled = true;
}

void TGraphicSelector::on_tm_StartDrag(TMevraMessage*& msg, bool& handled)
{
    RememberShift(msg);
    if (!m_multiSelect)
        return;
    handled = true;
    m_bandShown = true;
    m_bandMoved = false;
    m_bandX2 = m_bandX1 + 2;
    m_bandY2 = m_bandY1 + 2;
    DrawBand();
}

void TGraphicSelector::on_tm_DragOver(TMevraMessage*& msg, bool& handled)
{
    RememberShift(msg);
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!m_multiSelect || !m_bandShown || !mouse)
        return;
    handled = true;
    DrawBand();
    m_bandX2 = mouse->GetX();
    m_bandY2 = mouse->GetY();
    m_bandMoved = true;
    DrawBand();
}

void TGraphicSelector::on_tm_EndDrag(TMevraMessage*& msg, bool& handled)
{
    RememberShift(msg);
    if (!m_multiSelect || !m_bandShown)
        return;
    handled = true;
    m_bandShown = false;
    DrawBand();
    // A drag that never moved is a click: the window sends its release, which selects as a click does.
    if (!std::exchange(m_bandMoved, false))
        return;
    const std::int32_t mode = (m_lastShift & kShiftBit) ? bm_Toggle : (m_lastShift & kCtrlBit) ? bm_Remove : bm_Add;
    const TDoubleCoord start = editing::ModelPointOfPixel(GetDevice(), m_bandX1, m_bandY1);
    const TDoubleCoord end = editing::ModelPointOfPixel(GetDevice(), m_bandX2, m_bandY2);
    SelectInRectangle(mode, start.X, start.Y, end.X, end.Y);
}

// --- Life cycle ---

void TGraphicSelector::on_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    TFrameTool::on_tm_ReView(msg, handled);
    SetOutput(nullptr);
    StartOnSelectScript();
}

void TGraphicSelector::Activate()
{
    SetOutput(nullptr);
    TFrameTool::Activate();
    StartOnSelectScript();
}

void TGraphicSelector::Deactivate()
{
    if (m_selectLevelName.empty() && m_interpretAlways && GetOutput())
    {
        kernel::Alive self(this);
        Highlight(GetOutput());
        if (!self)
            return;
    }
    SetActive(false);
    SetOutput(nullptr);
    SetCursorIndex(-1);
    StartOnSelectScript();
}

bool TGraphicSelector::CanSwitch()
{
    kernel::Alive self(this);
    Deactivate();
    kernel::PumpMessages();
    return true;
}

// --- Picking in the frame ---

TPickUpGeometry* TFramePickSelector::NewPickUp() const
{
    return nullptr;
}

void TFramePickSelector::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    handled = true;
    if (mouse->GetButton() != kLeftButton)
        return;
    TFrameSelector* selector = GetFrameSelector();
    if (!selector)
        return;
    kernel::Alive self(this);
    TPickUpGeometry* pickUp = nullptr;
    try
    {
        const TDoubleCoord point = editing::ModelPointOfPixel(GetDevice(), mouse->GetX(), mouse->GetY());
        const bool add = GetMultiSelect() && (mouse->GetShift() & kShiftBit) != 0;
        selector->SetX(point.X);
        selector->SetY(point.Y);
        selector->DoIt();
        TElement* frame = selector->GetOutput();
        if (!frame)
            return;
        TElement* searched = frame;
        if (auto* entity = dynamic_cast<TEntity*>(frame); entity && !GetLocalLevelName().empty())
        {
            searched = entity->FindElementName(GetLocalLevelName());
            if (!searched)
                return;
        }
        pickUp = NewPickUp();
        if (!pickUp)
            return;
        pickUp->SetX(point.X);
        pickUp->SetY(point.Y);
        pickUp->SetTolerance(UsesTolerance() ? PixelsToModel(GetPixelTolerance()) : 0.0);
        pickUp->SetInput(searched);
        pickUp->DoIt();
        kernel::Ref<TElement> found(pickUp->GetFound() ? pickUp->GetOutput() : nullptr);
        kernel::Free(pickUp);
        pickUp = nullptr;
        Select(found.Get(), add);
        if (!self || !found)
            return;
        SetOutput(found.Get());
        PostMsgToOwners(tm_SelectionDone, found.Get());
    }
    catch (const std::exception& error)
    {
        if (pickUp)
            kernel::Free(pickUp);
        if (self)
            PostTextMsg(tm_Protocol, std::string(FailurePrefix()) + kernel::SayError(error));
    }
}

void TPolyLineSelector::RegisterCursors()
{
    SetNextCursorName("LINESELECT");
}

TPickUpGeometry* TPolyLineSelector::NewPickUp() const
{
    return kernel::NewElement<TPickUpPolyLineElement>();
}

void TAreaSelector::RegisterCursors()
{
    SetNextCursorName("AREASELECT");
}

TPickUpGeometry* TAreaSelector::NewPickUp() const
{
    return kernel::NewElement<TPickUpAreaElement>();
}

void TPointSelector::RegisterCursors()
{
    SetNextCursorName("POINTSELECT");
}

TPickUpGeometry* TPointSelector::NewPickUp() const
{
    return kernel::NewElement<TPickUpPointElement>();
}

// --- Without a frame ---

void TGraphicSelectorNoFrame::RegisterCursors()
{
    for (const std::string& name : m_cursorNames)
        SetNextCursorName(name.empty() ? "NOSELECT" : name);
}

TFindRectEntityInQTreeByXY* TGraphicSelectorNoFrame::GetFinder()
{
    if (!m_finder)
    {
        auto* finder = kernel::NewElement<TFindRectEntityInQTreeByXY>();
        AddElement(finder);
        m_finder = finder;
    }
    return m_finder.Get();
}

void TGraphicSelectorNoFrame::PrepareLevelTree()
{
    TEntity* level = GetLevel();
    if (!level)
        return;
    editing::RebuildLevelTree(*this, m_levelTree, *level);
}

void TGraphicSelectorNoFrame::Activate()
{
    SetError(0);
    SetHighActivity(true);
    ResolveLevel();
    if (!GetLevel())
        SetError(1);
    if (!GetSelectLevelName().empty() && !ResolveSelectLevel())
        SetError(1);
    PrepareLevelTree();
    GetFinder()->SetBusy(false);
    TGraphicSelector::Activate();
    SetHighActivity(false);
}

TElement* TGraphicSelectorNoFrame::ElementAt(double x, double y)
{
    TRectEntityQTree* tree = m_levelTree.Get();
    if (!tree)
        return nullptr;
    return editing::FirstHit(*tree, x, y, PixelsToModel(GetPixelTolerance()));
}

std::int32_t TGraphicSelectorNoFrame::CursorIndexFor(TElement* element) const
{
    if (!element)
        return hc_Nothing;
    if (GetSelectLevel())
        return IsSelected(element) ? hc_Selected : hc_NotSelected;
    return element == GetOutput() ? hc_Selected : hc_NotSelected;
}

bool TGraphicSelectorNoFrame::CanPick() const
{
    return GetLevel() != nullptr;
}

void TGraphicSelectorNoFrame::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    RememberShift(msg);
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetFinder()->GetBusy())
        return;
    const TDoubleCoord point = editing::ModelPointOfPixel(GetDevice(), mouse->GetX(), mouse->GetY());
    const std::int32_t index = CursorIndexFor(ElementAt(point.X, point.Y));
    if (index != GetCursorIndex())
        SetCursorIndex(index);
    (void)handled;
}

void TGraphicSelectorNoFrame::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || !CanPick())
        return;
    handled = true;
    if (GetBandShown())
        return; // the end of a drag selects through the band
    if (mouse->GetButton() != kLeftButton)
    {
        script_controls::PostScript(this, GetDialogScript());
        return;
    }
    kernel::Alive self(this);
    TFindRectEntityInQTreeByXY* finder = GetFinder();
    finder->SetBusy(true);
    const TDoubleCoord point = editing::ModelPointOfPixel(GetDevice(), mouse->GetX(), mouse->GetY());
    SetSelX(point.X);
    SetSelY(point.Y);
    kernel::Ref<TElement> found(ElementAt(point.X, point.Y));
    Select(found.Get(), GetMultiSelect() && (mouse->GetShift() & kShiftBit) != 0);
    if (!self)
        return;
    SetOutput(found.Get());
    GetFinder()->SetBusy(false);
    const std::int32_t index = CursorIndexFor(found.Get());
    if (index != GetCursorIndex())
        SetCursorIndex(index);
}

void TGraphicSelectorNoFrame::SelectInRectangle(std::int32_t mode, double x1, double y1, double x2, double y2)
{
    if (!GetMultiSelect())
        return;
    TEntity* level = ResolveSelectLevel();
    TRectEntityQTree* tree = m_levelTree.Get();
    if (!level || !tree)
        return;
    const double minX = std::min(x1, x2);
    const double maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2);
    const double maxY = std::max(y1, y2);
    kernel::ElementPtr<TAreaElement> band = kernel::MakeElement<TAreaElement>();
    band->AddXY(minX, minY);
    band->AddXY(maxX, minY);
    band->AddXY(maxX, maxY);
    band->AddXY(minX, maxY);
    band->AddXY(minX, minY);
    band->RecalculateRect();
    kernel::ElementPtr<TSpatialAnalysisTool> analysis = kernel::MakeElement<TSpatialAnalysisTool>();

    // The elements the band's box meets, each once, in the tree's order, read from the tree's copies of their
    // extents; then each one's own extent, which the fetches ahead bring in while the ones before are tested.
    // The repeats (an element filed in several leaves) are dropped once all are gathered, against a table sized
    // for them all rather than one grown step by step.
    std::vector<TElement*> candidates;
    tree->ForEachOverRectangle(minX, minY, maxX, maxY, [&](TElement* element) {
        candidates.push_back(element);
        return true;
    });
    editing::ElementMarks seen(candidates.size());
    std::size_t kept = 0;
    for (TElement* element : candidates)
        if (seen.Insert(element))
            candidates[kept++] = element;
    candidates.resize(kept);
    std::vector<TElement*> collected;
    std::vector<ReadExtent> collectedExtents; // each collected element's, as read here
    collected.reserve(candidates.size());
    collectedExtents.reserve(candidates.size());
    ExtentPrefetcher prefetcher(candidates);
    GeometryReader geometryOf;
    const mapmodels::BoxReach reach(minX, minY, maxX, maxY);
    for (std::size_t k = 0; k < candidates.size(); ++k)
    {
        prefetcher.Step(k);
        TElement* element = candidates[k];
        TGeometry* geometry = geometryOf(element);
        if (!geometry)
            continue;
        // A geometry whose extent lies within the band meets it; only those across its edge need a test, and an
        // area with a vertex well inside the band needs no more than that vertex.
        const TRectangle* extent = geometry->GetRect();
        const ReadExtent read{extent->GetMinX(), extent->GetMinY(), extent->GetMaxX(), extent->GetMaxY(), false};
        const bool within =
            read.minX >= minX && read.maxX <= maxX && read.minY >= minY && read.maxY <= maxY && extent->IsValid();
        if (within || reach.SurelyMeets(*geometry) || analysis->Intersects(geometry, band.get()))
        {
            collected.push_back(element);
            // An element's extent in the selection level is its geometry's (a map object answers its geometry's).
            collectedExtents.push_back(read);
            collectedExtents.back().valid = within || extent->IsValid();
        }
    }
    // From here on nothing of this band edits a geometry: a stamp drawn by the time the level's extent is made
    // again means someone else did, and the extents read above may be out of date.
    const std::uint64_t stamp = space::NextEditStamp();
    const int before = level->ElementsCount();

    // The selection looked up once, not child by child for every element.
    editing::ElementMarks selectedNow(static_cast<std::size_t>(level->ElementsCount()));
    for (int i = 0; i < level->ElementsCount(); ++i)
        selectedNow.Insert(level->Get(i));
    std::vector<TElement*> changed;
    std::vector<ReadExtent> addedExtents;
    changed.reserve(collected.size());
    addedExtents.reserve(collected.size());
    for (std::size_t k = collected.size(); k-- > 0;)
    {
        TElement* element = collected[k];
        const bool selected = selectedNow.Contains(element);
        switch (mode)
        {
        case bm_Add:
            if (!selected)
            {
                level->AddElement(element);
                changed.push_back(element);
                addedExtents.push_back(collectedExtents[k]);
            }
            break;
        case bm_Toggle:
            if (selected)
                level->FreeElement(element);
            else
                level->AddElement(element);
            changed.push_back(element);
            break;
        default:
            if (selected)
            {
                level->FreeElement(element);
                changed.push_back(element);
            }
            break;
        }
    }
    if (changed.empty())
        return;
    const std::uint64_t versionAfterBand = level->ChildListVersion();
    kernel::Alive self(this);
    // Without a drawing tool or a device the highlight draws nothing, and nothing can give them to it meanwhile.
    if (GetInterpret() && GetDevice())
        for (TElement* element : changed)
        {
            Highlight(element);
            if (!self)
                return;
        }
    PostMsg(tm_ModelChanged);
    kernel::PumpMessages();
    if (!self)
        return;
    if (auto* rect = dynamic_cast<TRectEntity*>(GetSelectLevel()))
        if (mode != bm_Add || rect != level ||
            !RemakeExtentAfterBand(*rect, before, addedExtents, versionAfterBand, stamp))
            rect->ResetAndUpdate();
    StartOnSelectScript();
}

// --- Lines without a frame ---

void TPolyLineSelectorNoFrame::RegisterCursors()
{
    SetNextCursorName("NOSELECT");
    SetNextCursorName("LINESELECT");
    SetNextCursorName("LINESELECTED");
}

std::int32_t TPolyLineSelectorNoFrame::CursorIndexFor(TElement* element) const
{
    if (!element)
        return hc_Nothing;
    return IsSelected(element) ? hc_Selected : hc_NotSelected;
}

bool TPolyLineSelectorNoFrame::CanPick() const
{
    return GetLevel() != nullptr && GetSelectLevel() != nullptr;
}

TRectEntityQTree* TGraphicSelectorNoFrame::GetLevelTree() const
{
    return m_levelTree.Get();
}
