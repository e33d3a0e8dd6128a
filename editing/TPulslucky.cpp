/*
 * Lets the user place and delete pairs of half-marks with the mouse. Activation resolves the two
 * levels, builds their quad trees and loads the symbols. In picking mode each move runs HitTest,
 * and a click then acts on what that hover stored: a half-mark leads to ConfirmDelete, a snapped
 * line point starts a pair. While a pair is placed, moves go through TrackPoint, and a click on a
 * snapped second point calls CreatePair. The picture is drawn in XOR mode, so DrawFeedback must
 * run once more with unchanged mode and points to erase it before either changes.
 */
#include "editing/TPulslucky.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "dunel/TDunelElement.h"
#include "editing/ConnectorMarkSupport.h"
#include "editing/LevelTree.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "linenet/TPointLineSnapTool.h"
#include "outside/symbol/TDunelSymbols.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TMevraConfirmDialog.h"
#include "space/TGeometry.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <numbers>
#include <vector>

namespace marks = editing::connector_marks;

namespace {

constexpr kernel::PropInfo kPulsluckyProperties[] = {
    kernel::Property<&TPulslucky::GetDetLevel, &TPulslucky::SetDetLevel>("DetLevel"),
    kernel::Property<&TPulslucky::GetSLULevel, &TPulslucky::SetSLULevel>("SLULevel"),
    kernel::Property<&TPulslucky::GetPixelTolerance, &TPulslucky::SetPixelTolerance>("PixelTolerance"),
    kernel::Property<&TPulslucky::GetSlucka, &TPulslucky::SetSlucka>("Slucka"),
    kernel::Property<&TPulslucky::GetGroup, &TPulslucky::SetGroup>("Group"),
    kernel::Property<&TPulslucky::GetGroupColor, &TPulslucky::SetGroupColor>("GroupColor"),
    kernel::Property<&TPulslucky::GetMinDistance, &TPulslucky::SetMinDistance>("MinDistance"),
};

constexpr std::uint8_t kLeftButton = 0;
constexpr double kSmallestMinDistance = 0.001;
constexpr double kDefaultMinDistance = 2.0;
constexpr double kSnapDistance = 10.0;
constexpr std::int32_t kDefaultGroupColor = 13;
constexpr graphics::Color kWhite = 0xFFFFFF;
constexpr std::uint16_t vk_Escape = 27;

enum PulsluckyMode : int
{
    pm_Pick = 0,
    pm_First = 3,
    pm_Second = 4,
    pm_Delete = 5,
};

enum PulsluckyCursor : std::int32_t
{
    pc_NoSelect = 0,
    pc_First = 1,
    pc_Second = 2,
    pc_New = 3,
    pc_Old = 4,
};

// The angle from one point to the other as XYToPolar gives it; the distance is dropped.
double Direction(const TDoubleCoord& from, const TDoubleCoord& to)
{
    double distance = 0.0;
    double angle = 0.0;
    XYToPolar(from, to, distance, angle);
    return angle;
}

/// Takes an element out of every entity that holds it (the level and the quad tree's cells) and frees it.
void Discard(TElement* element)
{
    // The element leaves the owners that list it before it is freed, so neither the level nor a
    // tree cell keeps a pointer to it.
    for (TEntity* owner : kernel::OwnersOf(*element))
        if (owner->IndexOf(element) >= 0)
            owner->RemoveElement(element);
    kernel::Free(element);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPulslucky, TGraphicEditor, kPulsluckyProperties);

// The snap tool works on line bodies and not on line points, which is what lets the first point
// slide along a line. It gets its tree later, in BuildTrees; until then Snap answers false.
void TPulslucky::Create()
{
    TGraphicEditor::Create();
    SetColor(kFeedbackColor);
    auto* snap = kernel::NewElement<TPointLineSnapTool>();
    snap->SetSnapToLine(true);
    snap->SetSnapToLinePoint(false);
    snap->SetSnapToLineBody(true);
    snap->SetSnapDistance(kSnapDistance);
    TTool* none = nullptr;
    ExchangeFieldTool(none, snap);
    m_snapTool = snap;
}

void TPulslucky::RegisterCursors()
{
    // The order must match PulsluckyCursor, whose values are indexes into this list: PULSLUNEW is
    // the fourth name and pc_New is 3.
    for (const char* name : {"NOSELECT", "PULSLU1", "PULSLU2", "PULSLUNEW", "PULSLUOLD"})
        SetNextCursorName(name);
}

TPointLineSnapTool* TPulslucky::GetSnapTool() const
{
    return m_snapTool.Get();
}

TDunelSymbols* TPulslucky::GetSymbols() const
{
    return m_symbols.Get();
}

TRectEntityQTree* TPulslucky::GetSluTree() const
{
    return m_sluTree.Get();
}

// Partners are found by position and role, with no stored link. With roles 10, 11, 10, 11 in the
// level, the mark at index 2 looks at index 3 and the mark at index 1 looks at index 0. With roles
// 10, 10, 11 the mark at index 0 meets another 10 and has no partner. Inserting an element between
// the two marks of a pair therefore separates them.
TDunelPointElement* TPulslucky::PartnerOf(TDunelPointElement& mark, TEntity& level)
{
    const int index = level.IndexOf(&mark);
    if (index < 0)
        return nullptr;
    int other = -1;
    std::int32_t role = 0;
    if (mark.GetPresnost() == kFirstPoint)
    {
        other = index + 1;
        role = kSecondPoint;
    }
    else if (mark.GetPresnost() == kSecondPoint)
    {
        other = index - 1;
        role = kFirstPoint;
    }
    // A mark with neither role leaves `other` at -1 and ends here, as does a second point at index
    // 0 or a first point at the end of the level.
    if (other < 0 || other >= level.ElementsCount())
        return nullptr;
    auto* partner = dynamic_cast<TDunelPointElement*>(level.Get(other));
    return partner && partner->GetPresnost() == role ? partner : nullptr;
}

// --- Activation ---

void TPulslucky::Activate()
{
    TGraphicEditor::Activate();
    // The mouse and key handlers ignore input in this state, so they cannot work with half-built
    // trees; gs_Editing at the end lets them in.
    SetState(gs_NotReady);
    m_det = marks::FindLevelOrNone(*this, m_detLevelName);
    m_slu = marks::FindLevelOrNone(*this, m_sluLevelName);
    BuildTrees();
    GetFinder()->SetBusy(false);
    m_mode = pm_Pick;
    // References from an earlier activation are dropped, as the levels and trees have just been
    // resolved anew.
    m_found.Reset();
    m_partner.Reset();
    marks::ReloadSymbols(*this, m_symbols, GetDevice(), m_unreadableLibrary);
    // A distance below 0.001, such as the initial 0, is replaced by 2.0; a set value of 0.5 stays.
    if (m_minDistance < kSmallestMinDistance)
        m_minDistance = kDefaultMinDistance;
    SetState(gs_Editing);
}

void TPulslucky::BuildTrees()
{
    editing::DropLevelTree(*this, m_detTree);
    editing::DropLevelTree(*this, m_sluTree);
    // The snap tool lets go of the dropped tree here, so an early return below leaves it without
    // one.
    if (m_snapTool)
        m_snapTool->SetFrameQT(nullptr);
    // Without the SLU level there is nowhere to put marks, so the DET tree is not built either.
    // Snap then fails and no pair can be started.
    if (!m_slu)
        return;
    StartProgress("Příprava vrstev...", 0, 2);
    if (m_det)
        m_detTree = editing::NewLevelTree(*this, "DET QT", editing::RectElementsOf(*m_det.Get()));
    m_sluTree = editing::NewLevelTree(*this, "SLU QT", editing::RectElementsOf(*m_slu.Get()));
    if (m_snapTool)
        m_snapTool->SetFrameQT(m_detTree.Get());
    EndProgress();
}

// --- Hover and tracking ---

void TPulslucky::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    // High activity, set when a pair is started, keeps moves coming here even while zero activity
    // is on.
    if (!mouse || GetState() == gs_NotReady || (GetZeroActivity() && !GetHighActivity()))
        return;
    handled = true;
    const bool tracking = m_mode == pm_First || m_mode == pm_Second;
    // Erases the old picture before m_cursor changes, because in pm_First the dotted line ends at
    // the cursor. TrackPoint draws the new one.
    if (tracking)
        DrawFeedback();
    m_cursor = ModelPointOf(*mouse);
    // In pm_Delete neither branch runs, so moves made while the question is open leave the found
    // mark and its partner alone.
    if (m_mode == pm_Pick)
        HitTest();
    else if (tracking)
        TrackPoint();
}

bool TPulslucky::Snap(TDoubleCoord& snapped)
{
    TPointLineSnapTool* snap = m_snapTool.Get();
    if (!snap || !snap->GetFrameQT())
        return false;
    snap->SetX(m_cursor.X);
    snap->SetY(m_cursor.Y);
    snap->DoIt();
    if (!snap->GetSnapped())
        return false;
    snapped = {snap->GetSnapX(), snap->GetSnapY()};
    return true;
}

// The tolerance is converted from pixels at each call, so the reach on the screen stays the same
// at any zoom. The static_cast relies on the filter, which accepts nothing but TDunelPointElement.
TDunelPointElement* TPulslucky::HalfMarkAt(double x, double y)
{
    TRectEntityQTree* tree = m_sluTree.Get();
    if (!tree)
        return nullptr;
    // Only half-marks are offered: a connector-mark line of the same level is not this editor's to delete.
    return static_cast<TDunelPointElement*>(marks::FindAt(tree, x, y, PixelsToModel(m_pixelTolerance), [](TElement& element) {
        return element.Is<TDunelPointElement>();
    }));
}

void TPulslucky::HitTest()
{
    // While the finder is busy, the results of the previous hover stay as they are.
    if (GetFinder()->GetBusy())
        return;
    m_foundFlag = false;
    m_snapped = false;
    m_found.Reset();
    SetCursorIndex(pc_NoSelect);
    // A half-mark wins over a line beneath it: returning early leaves m_snapped false, and
    // on_tm_MouseUp tests that flag first. A mark with neither role gets pc_Old.
    if (TDunelPointElement* mark = HalfMarkAt(m_cursor.X, m_cursor.Y))
    {
        m_found = mark;
        m_foundFlag = true;
        const std::int32_t role = mark->GetPresnost();
        SetCursorIndex(role == kFirstPoint ? pc_First : (role == kSecondPoint ? pc_Second : pc_Old));
        return;
    }
    if (Snap(m_snapPoint))
    {
        m_snapped = true;
        SetCursorIndex(pc_New);
    }
}

// Expects the old picture to be erased already and ends by drawing the new one, so the two calls
// stay paired even when the mode changes in between.
void TPulslucky::TrackPoint()
{
    m_snapped = false;
    TDoubleCoord snapped{};
    if (Snap(snapped))
    {
        m_snapped = true;
        // In pm_First the snapped point moves m_first, while the far end of the picture follows
        // the raw cursor.
        if (m_mode == pm_First)
            m_first = snapped;
        else
        {
            m_second = snapped;
            SetCursorIndex(pc_Second);
        }
    }
    else if (m_mode == pm_First)
    {
        // Leaving the line ends the sliding of the first point: the cursor now places the second.
        SetCursorIndex(pc_Second);
        // m_first keeps the last point that snapped. The mode never returns to pm_First from here,
        // so coming back to a line moves the second point.
        m_mode = pm_Second;
        m_second = m_cursor;
    }
    else
    {
        m_second = m_cursor;
        SetCursorIndex(pc_NoSelect);
    }
    DrawFeedback();
}

// --- Clicks ---

void TPulslucky::on_tm_KeyDown(TMevraMessage*& msg, bool& handled)
{
    auto* keyEvent = dynamic_cast<TMevraKeyEvent*>(msg);
    if (!keyEvent || keyEvent->GetKey() != vk_Escape || GetState() == gs_NotReady || m_mode == pm_Pick)
        return;
    DropPair();
    SetCursorIndex(pc_NoSelect);
    handled = true;
}

void TPulslucky::Deactivate()
{
    // In picking mode no picture is on the map, and there is no pair to drop.
    if (m_mode != pm_Pick)
        DropPair();
    TGraphicEditor::Deactivate();
}

void TPulslucky::DropPair()
{
    // Erasing comes before the mode change, since DrawFeedback draws nothing in pm_Pick and the
    // picture would stay on the map.
    DrawFeedback();
    m_mode = pm_Pick;
    SetHighActivity(false);
}

void TPulslucky::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || (GetZeroActivity() && !GetHighActivity()) || GetState() == gs_NotReady)
        return;
    handled = true;
    if (mouse->GetButton() != kLeftButton)
    {
        if (m_mode != pm_Pick)
        {
            DrawFeedback();
            m_mode = pm_Pick;
        }
        SetHighActivity(false);
        return;
    }
    switch (m_mode)
    {
    case pm_Pick:
        if (m_snapped)
        {
            // From here until the pair is finished or dropped, the handlers accept input
            // regardless of zero activity.
            SetHighActivity(true);
            SetCursorIndex(pc_First);
            m_mode = pm_First;
            m_first = m_snapPoint;
            DrawFeedback();
        }
        else if (m_foundFlag && m_found && m_slu)
        {
            m_partner = PartnerOf(*m_found.Get(), *m_slu.Get());
            m_mode = pm_Delete;
            // The question and the creation of a pair can let other code run that frees this
            // editor, so no member may be touched afterwards unless `self` still holds.
            kernel::Alive self(this);
            ConfirmDelete();
            if (!self)
                return;
            SetHighActivity(false);
            HitTest();
        }
        break;
    case pm_First:
        // The first call erases the pm_First picture, the second draws the pm_Second one; mode and
        // second point change between them.
        DrawFeedback();
        SetCursorIndex(pc_Second);
        m_mode = pm_Second;
        m_second = m_cursor;
        DrawFeedback();
        break;
    case pm_Second:
        // A click away from a line is ignored and the pair stays open.
        if (m_snapped)
        {
            DrawFeedback();
            SetCursorIndex(pc_NoSelect);
            m_mode = pm_Pick;
            kernel::Alive self(this);
            CreatePair();
            if (!self)
                return;
            SetHighActivity(false);
            // What the last hover saw is gone or changed: a click without a move acts on what lies there now.
            HitTest();
        }
        break;
    default:
        break;
    }
}

void TPulslucky::CreatePair()
{
    double distance = 0.0;
    double direction = 0.0;
    XYToPolar(m_first, m_second, distance, direction);
    // Refused before anything is added to the level. With a minimum of 2.0, points 1.9 apart are
    // turned down and points exactly 2.0 apart are accepted.
    if (distance < m_minDistance)
    {
        platform::Notify().ShowInformation(kTooCloseText);
        return;
    }
    // Colour 0 counts as unset; the default is stored in the property and so applies to later
    // pairs too.
    if (m_groupColor == 0)
        m_groupColor = kDefaultGroupColor;
    kernel::Alive self(this);
    // The two angles lie half a turn apart, d + π/2 and d - π/2 for a direction d, so the symbols
    // face opposite ways. The first point must be added before the second, because PartnerOf
    // expects that order in the level.
    TDunelPointElement* first = AddHalfMark(m_first, direction + std::numbers::pi / 2, kFirstPoint);
    PostMsgToOwners(tm_ReView, first);
    TDunelPointElement* second = AddHalfMark(m_second, direction - std::numbers::pi / 2, kSecondPoint);
    PostMsgToOwners(tm_ReView, second);
    kernel::PumpMessages();
    if (self)
        PostMsg(tm_ModelChanged);
}

TDunelPointElement* TPulslucky::AddHalfMark(const TDoubleCoord& at, double angle, std::int32_t role)
{
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(at.X);
    point->SetMinY(at.Y);
    point->SetAngle(angle);
    auto* mark = kernel::NewElement<TDunelPointElement>();
    mark->SetGeometry(point);
    mark->SetBarva(m_groupColor);
    mark->SetZnacka(m_slucka);
    mark->SetDruh(m_group);
    mark->SetPresnost(role);
    // A rectangle level also has its extent updated for the new mark; another kind of entity just
    // receives it as a child.
    if (TEntity* slu = m_slu.Get())
    {
        if (auto* rect = dynamic_cast<TRectEntity*>(slu))
            rect->AddAndUpdateRect(mark);
        else
            slu->AddElement(mark);
    }
    // The mark enters the existing tree as well, so the next HitTest can find it without
    // rebuilding the trees.
    if (TRectEntityQTree* tree = m_sluTree.Get())
        tree->SetNextRectEntity(mark);
    return mark;
}

void TPulslucky::ConfirmDelete()
{
    // Shows the marks in question and, when both are known, a dotted line between them. The same
    // call after the answer erases this, so m_mode, m_found and m_partner must not change in
    // between.
    DrawFeedback();
    const std::string text =
        std::string(m_partner ? "Byly nalezeny oba body" : "Byl nalezen pouze jeden bod ") + " - Opravdu je chcete zrušit?";
    kernel::Alive self(this);
    const bool yes = ConfirmYes(text);
    if (!self)
        return;
    DrawFeedback();
    if (yes)
    {
        TDevice* device = GetDevice();
        for (kernel::Ref<TDunelPointElement>* field : {&m_found, &m_partner})
        {
            TDunelPointElement* mark = field->Get();
            if (!mark)
                continue;
            // Paints the symbol over in white while the mark still exists, since position and
            // angle come from its geometry.
            if (TGeometry* geometry = mark->GetGeometry(); geometry && device)
                DrawSymbol(*device, geometry->GetRefX(), geometry->GetRefY(), geometry->GetAngle(), kWhite,
                           graphics::PenMode::pmCopy);
            // The field lets go before the mark is freed; the local pointer carries it to Discard.
            field->Reset();
            Discard(mark);
        }
        RefreshImage();
        PostMsg(tm_ModelChanged);
    }
    m_found.Reset();
    m_partner.Reset();
    m_mode = pm_Pick;
    SetCursorIndex(pc_NoSelect);
}

// --- Feedback ---

void TPulslucky::DrawSymbol(TDevice&, double x, double y, double angle, graphics::Color color,
                            graphics::PenMode mode)
{
    marks::PaintMark(m_symbols.Get(), x, y, angle, m_slucka, color, mode);
}

// Draws or, on a second call with the same state, erases the picture of the current mode. The
// symbol angles match those CreatePair stores, so the preview shows the marks as they will be
// placed.
void TPulslucky::DrawFeedback()
{
    TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 1);
    if (!device || m_mode == pm_Pick)
        return;
    graphics::Pen dotted{GetColor(), 1, graphics::PenStyle::psDot, graphics::PenMode::pmXor};
    const double quarter = std::numbers::pi / 2;
    if (m_mode == pm_First || m_mode == pm_Second)
    {
        // In pm_First the second point is not yet set, so the cursor stands in for it and no
        // second symbol is drawn.
        const TDoubleCoord to = m_mode == pm_First ? m_cursor : m_second;
        const double direction = Direction(m_first, to);
        device->SetPen(dotted);
        device->MoveTo(m_first.X, m_first.Y);
        device->LineTo(to.X, to.Y);
        DrawSymbol(*device, m_first.X, m_first.Y, direction + quarter, GetColor(), graphics::PenMode::pmXor);
        if (m_mode == pm_Second)
            DrawSymbol(*device, m_second.X, m_second.Y, direction - quarter, GetColor(), graphics::PenMode::pmXor);
    }
    else if (m_mode == pm_Delete)
    {
        TGeometry* found = m_found ? m_found->GetGeometry() : nullptr;
        TGeometry* partner = m_partner ? m_partner->GetGeometry() : nullptr;
        // A mark without a partner is shown by its symbol alone.
        if (found && partner)
        {
            device->SetPen(dotted);
            device->MoveTo(found->GetRefX(), found->GetRefY());
            device->LineTo(partner->GetRefX(), partner->GetRefY());
        }
        for (TGeometry* geometry : {found, partner})
            if (geometry)
                DrawSymbol(*device, geometry->GetRefX(), geometry->GetRefY(), geometry->GetAngle(), GetColor(),
                           graphics::PenMode::pmXor);
    }
    RefreshImage();
}
