/*
 * Turns lines of a DET level into connector marks of an SLU level and back, or, with RepairOnly
 * set, edits marks already in the SLU level. Activate resolves both levels and builds their trees;
 * hovering then looks up what lies under the cursor, and a click acts on that stored result. A new
 * or repaired mark becomes the Input and goes to the dialog, whose answer accepts it, restores it,
 * or starts a turn or move that the next click ends by asking again. The feedback is drawn in XOR,
 * so changes to the mark, the mode or the cursor point must sit between an erasing and a drawing
 * DrawFeedback call.
 */
#include "editing/TSluckovani.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TTileDevice.h"
#include "dunel/TDunelElement.h"
#include "editing/ConnectorMarkSupport.h"
#include "editing/DialogPlacement.h"
#include "editing/LevelTree.h"
#include "editing/TSluckovaniDialog.h"
#include "graphics/PlaneGeometry.h"
#include "graphics/TCoordinate.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TMevraClasses.h"
#include "outside/symbol/TDunelSymbols.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <numbers>

namespace marks = editing::connector_marks;

namespace {

constexpr kernel::PropInfo kSluckovaniProperties[] = {
    kernel::Property<&TSluckovani::GetDetLevel, &TSluckovani::SetDetLevel>("DetLevel"),
    kernel::Property<&TSluckovani::GetSLULevel, &TSluckovani::SetSLULevel>("SLULevel"),
    kernel::Property<&TSluckovani::GetPixelTolerance, &TSluckovani::SetPixelTolerance>("PixelTolerance"),
    kernel::Property<&TSluckovani::GetSlucka, &TSluckovani::SetSlucka>("Slucka"),
    kernel::Property<&TSluckovani::GetRepairOnly, &TSluckovani::SetRepairOnly>("RepairOnly"),
    kernel::Property<&TSluckovani::GetDruhyList, &TSluckovani::SetDruhyList>("DruhyList"),
    kernel::Property<&TSluckovani::GetErrorDruhMessage, &TSluckovani::SetErrorDruhMessage>("ErrorDruhMessage"),
    kernel::Property<&TSluckovani::GetErrorAreaBorderMessage, &TSluckovani::SetErrorAreaBorderMessage>(
        "ErrorAreaBorderMessage"),
    kernel::Property<&TSluckovani::GetErrorToolMessage, &TSluckovani::SetErrorToolMessage>("ErrorToolMessage"),
    kernel::Property<&TSluckovani::GetCheckAreaClassName, &TSluckovani::SetCheckAreaClassName>(
        "CheckAreaClassName"),
    kernel::Property<&TSluckovani::GetCheckTool, &TSluckovani::SetCheckTool>("CheckTool"),
};

constexpr std::uint8_t kLeftButton = 0;

// Pick is the resting mode, where moves look for an element and a click starts an operation. Turn
// and Move are entered from the dialog's answer in AskDialog, and the next click returns to Pick.
enum SluckovaniMode : int
{
    sm_Pick = 0,
    sm_Turn = 1,
    sm_Move = 2,
};

// The values follow the order of the names in RegisterCursors: NOSELECT is 0, DET_SLU is 1 and
// SLUVAR is 6. Reordering one list means reordering the other.
enum SluckovaniCursor : std::int32_t
{
    sc_NoSelect = 0,
    sc_DetToSlu = 1,
    sc_SluToDet = 2,
    sc_Move = 3,
    sc_Angle = 4,
    sc_Repair = 5,
    sc_Refused = 6,
};

enum SluckovaniDialogResult : std::int32_t
{
    sr_Accept = 1,
    sr_Storno = 2,
    sr_Turn = 3,
    sr_Move = 4,
};

// Null when the mark has no geometry or its geometry is not a TPolyElement; PlaceMark and
// DrawFeedback then do nothing with it.
TPolyElement* PointsOf(TDunelElement& mark)
{
    return dynamic_cast<TPolyElement*>(mark.GetGeometry());
}

/// A whole connector mark is a line of the SLU level; the points there are the half-marks of Půlspojky, which
/// turned into a stand line would leave their partner unpaired.
bool IsWholeMark(TElement& element)
{
    return element.Is<TDunelLineElement>();
}

bool IsHalfMark(TElement& element)
{
    return element.Is<TDunelPointElement>();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSluckovani, TGraphicEditor, kSluckovaniProperties);

void TSluckovani::Create()
{
    TGraphicEditor::Create();
    SetColor(kFeedbackColor);
}

void TSluckovani::RegisterCursors()
{
    for (const char* name : {"NOSELECT", "DET_SLU", "SLU_DET", "SLUMOVE", "SLUANGLE", "SLUREPAIR", "SLUVAR"})
        SetNextCursorName(name);
}

TBooleanTool* TSluckovani::GetCheckTool() const
{
    return m_checkTool.Get();
}

void TSluckovani::SetCheckTool(TBooleanTool* tool)
{
    // Setting the same tool again returns early, so the exchange below runs just for a real
    // change.
    TTool* current = m_checkTool.Get();
    if (current == tool)
        return;
    ExchangeFieldTool(current, tool);
    m_checkTool = tool;
}

// Never returns null. The remembered list counts only while it is still a child of this editor; if
// it was removed, a new list is created, added and remembered.
TIntegerListElement* TSluckovani::Druhy()
{
    if (TIntegerListElement* list = m_druhy.Get(); list && IndexOf(list) >= 0)
        return list;
    auto* list = kernel::NewElement<TIntegerListElement>();
    list->SetName("Druhy");
    AddElement(list);
    m_druhy = list;
    return list;
}

std::string TSluckovani::GetDruhyList() const
{
    // Reading does not create the list, unlike Druhy(); without one the text is empty.
    return m_druhy ? m_druhy->ValuesText() : std::string();
}

void TSluckovani::SetDruhyList(const std::string& text)
{
    TIntegerListElement* list = Druhy();
    // The old values go first, so the text replaces the list instead of adding to it.
    list->FreeAll();
    list->SetValuesString(text);
}

TDunelSymbols* TSluckovani::GetSymbols() const
{
    return m_symbols.Get();
}

TRectEntityQTree* TSluckovani::GetDetTree() const
{
    return m_detTree.Get();
}

TRectEntityQTree* TSluckovani::GetSluTree() const
{
    return m_sluTree.Get();
}

// --- Activation ---

void TSluckovani::Activate()
{
    TGraphicEditor::Activate();
    // The mouse and dialog handlers return at once in gs_NotReady, so they cannot work with
    // half-replaced levels, trees or symbols until gs_Editing is set at the end.
    SetState(gs_NotReady);
    m_det = marks::FindLevelOrNone(*this, m_detLevelName);
    m_slu = marks::FindLevelOrNone(*this, m_sluLevelName);
    BuildTrees();
    // HitTest does nothing while the finder is busy, so a flag left over from earlier would block
    // picking.
    GetFinder()->SetBusy(false);
    m_mode = sm_Pick;
    m_found.Reset();
    marks::ReloadSymbols(*this, m_symbols, GetDevice(), m_unreadableLibrary);
    SetState(gs_Editing);
}

void TSluckovani::BuildTrees()
{
    editing::DropLevelTree(*this, m_detTree);
    editing::DropLevelTree(*this, m_sluTree);
    // Both levels are needed for conversion, but RepairOnly needs just SLU. The old trees are
    // already dropped here, so a missing level does not leave the trees of a previous activation
    // in use.
    if (!m_slu || (!m_det && !m_repairOnly))
        return;
    StartProgress("Příprava vrstev...", 0, 2);
    if (!m_repairOnly)
        m_detTree = editing::NewLevelTree(*this, "DET QT", editing::RectElementsOf(*m_det.Get()));
    m_sluTree = editing::NewLevelTree(*this, "SLU QT", editing::RectElementsOf(*m_slu.Get()));
    EndProgress();
}

// --- Hover ---

void TSluckovani::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetState() == gs_NotReady || (GetZeroActivity() && !GetHighActivity()))
        return;
    handled = true;
    // Erases the old feedback before the cursor point changes: in Turn mode the dotted line ends
    // at m_x, m_y, and XOR erases it only if redrawn to the same point. TurnMark and MoveMark draw
    // the new state.
    if (m_mode != sm_Pick)
        DrawFeedback();
    const TDoubleCoord point = ModelPointOf(*mouse);
    m_x = point.X;
    m_y = point.Y;
    switch (m_mode)
    {
    case sm_Turn:
        TurnMark();
        break;
    case sm_Move:
        MoveMark();
        break;
    default:
        HitTest();
        break;
    }
}

// Stores what a click would act on. The order sets the priority: a whole mark in SLU wins over a
// half-mark, and either one hides a DET line beneath it. A half-mark is remembered only as a flag,
// so m_found stays empty and a click cannot convert it.
void TSluckovani::HitTest()
{
    if (GetFinder()->GetBusy())
        return;
    m_newMark = false;
    m_kindFailed = false;
    m_areaBorderFailed = false;
    m_toolFailed = false;
    m_halfMarkFound = false;
    m_found.Reset();
    const double tolerance = PixelsToModel(m_pixelTolerance);
    SetCursorIndex(sc_NoSelect);
    if (TElement* mark = marks::FindAt(m_sluTree.Get(), m_x, m_y, tolerance, IsWholeMark))
    {
        m_found = mark;
        m_foundInSlu = true;
        SetCursorIndex(m_repairOnly ? sc_Repair : sc_SluToDet);
        return;
    }
    if (marks::FindAt(m_sluTree.Get(), m_x, m_y, tolerance, IsHalfMark))
    {
        m_halfMarkFound = true;
        SetCursorIndex(sc_Refused);
        return;
    }
    if (m_repairOnly)
        return;
    TElement* line = marks::FindAt(m_detTree.Get(), m_x, m_y, tolerance);
    if (!line)
        return;
    m_found = line;
    m_foundInSlu = false;
    m_newMark = true;
    CheckLine(*line);
    SetCursorIndex(m_kindFailed || m_areaBorderFailed || m_toolFailed ? sc_Refused : sc_DetToSlu);
}

// Stops at the first failed test, in the order kind, bordered area, check tool, so at most one
// flag is set and one message applies. An element that is not a TDunelLineElement passes untested,
// and without a check tool or a geometry the last test is skipped.
void TSluckovani::CheckLine(TElement& element)
{
    auto* line = dynamic_cast<TDunelLineElement*>(&element);
    if (!line)
        return;
    if (!Druhy()->ValueExists(line->GetDruh()))
    {
        m_kindFailed = true;
        return;
    }
    if (BordersCheckedArea(*line))
    {
        m_areaBorderFailed = true;
        return;
    }
    TBooleanTool* check = m_checkTool.Get();
    if (check && line->GetGeometry())
    {
        check->SetInput(line->GetGeometry());
        check->DoIt();
        const bool accepted = check->GetResult();
        // The result is read before the input is cleared; clearing it keeps the tool from
        // referring to this line after the test.
        check->SetInput(nullptr);
        m_toolFailed = !accepted;
    }
}

bool TSluckovani::BordersCheckedArea(TElement& line) const
{
    // A class name that resolves to nothing switches this test off.
    const kernel::ElementClass* areaClass = GetMevraClass(m_checkAreaClassName);
    if (!areaClass)
        return false;
    auto* object = dynamic_cast<TGeometryElement*>(&line);
    TElement* geometry = object ? object->GetGeometry() : nullptr;
    // The owners searched are those of the line's geometry, not of the line element itself.
    return geometry && geometry->FindClassInOwners(*areaClass) != nullptr;
}

// The mark's angle becomes the direction from its reference point to the cursor. The closing
// DrawFeedback pairs with the erasing one in on_tm_MouseMove.
void TSluckovani::TurnMark()
{
    auto* mark = dynamic_cast<TDunelElement*>(GetInput());
    if (TGeometry* geometry = mark ? mark->GetGeometry() : nullptr)
    {
        double distance = 0.0;
        double angle = 0.0;
        XYToPolar({geometry->GetRefX(), geometry->GetRefY()}, {m_x, m_y}, distance, angle);
        geometry->SetAngle(angle);
    }
    DrawFeedback();
}

void TSluckovani::MoveMark()
{
    if (auto* mark = dynamic_cast<TDunelElement*>(GetInput()))
        PlaceMark(*mark);
    DrawFeedback();
}

// Puts the reference point at the foot of the cursor on the nearest segment and takes the angle
// from the cursor and that foot. Segments not reported as `between` do not compete: with distances
// 5, 2 and 7, where the 2 is not between, the foot at 5 is used. If no segment qualifies, the
// point and angle stay as they were.
void TSluckovani::PlaceMark(TDunelElement& mark)
{
    TPolyElement* line = PointsOf(mark);
    if (!line)
        return;
    double best = 1e30;
    bool found = false;
    double footX = 0.0;
    double footY = 0.0;
    for (int i = 1; i < line->GetCoordsCount(); ++i)
    {
        bool between = false;
        double fx = 0.0;
        double fy = 0.0;
        double distance = 0.0;
        DejVztahyBod_Usecka(m_x, m_y, line->GetX(i - 1), line->GetY(i - 1), line->GetX(i), line->GetY(i), between, fx,
                            fy, distance);
        // Ties keep the earlier segment.
        if (between && distance < best)
        {
            best = distance;
            footX = fx;
            footY = fy;
            found = true;
        }
    }
    if (!found)
        return;
    line->SetAbsRefX(footX);
    line->SetAbsRefY(footY);
    double distance = 0.0;
    double angle = 0.0;
    XYToPolar({m_x, m_y}, {footX, footY}, distance, angle);
    line->SetAngle(angle);
}

// --- Clicks ---

void TSluckovani::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || mouse->GetButton() != kLeftButton || GetState() == gs_NotReady)
        return;
    handled = true;
    Click();
}

void TSluckovani::Click()
{
    kernel::Alive self(this);
    auto* input = dynamic_cast<TDunelElement*>(GetInput());
    // A click in Turn or Move ends that mode. The first DrawFeedback erases in the old mode,
    // including the dotted line of Turn, and the second draws without it, which is what AskDialog
    // expects to erase after the dialog.
    if (m_mode != sm_Pick)
    {
        DrawFeedback();
        m_mode = sm_Pick;
        DrawFeedback();
        if (input && AskDialog(*input) && self)
            EndOperation();
        return;
    }
    if (GetZeroActivity())
        return;
    // Stays on through a turn or move, because AskDialog returns false there and EndOperation is
    // not called. It also lets on_tm_MouseMove work during zero activity.
    SetHighActivity(true);
    auto* mark = dynamic_cast<TDunelElement*>(m_found.Get());
    if (!mark)
    {
        if (m_halfMarkFound)
            PostTextMsg(tm_StatusText, kHalfMarkText);
        EndOperation();
        return;
    }
    SetInput(mark);
    if (m_foundInSlu && !m_repairOnly)
    {
        MarkToDet(*mark);
        EndOperation();
        return;
    }
    if (m_foundInSlu)
    {
        // Must come before the symbol is set to 0 below, or cancelling would restore 0 instead of
        // the mark's own symbol.
        SaveRepairValues(*mark);
        if (mark->GetSymbol() > 0)
        {
            // The view stops showing the old symbol; the feedback shows the new one.
            mark->SetSymbol(0);
            Redraw(mark);
            if (!self)
                return;
            mark->SetSymbol(m_slucka);
        }
    }
    else
    {
        if (m_kindFailed || m_areaBorderFailed || m_toolFailed)
        {
            // The message is chosen before EndOperation, whose HitTest resets the flags it depends
            // on. The reference stays good because it names a member string.
            const std::string& text =
                m_kindFailed ? m_errorDruhMessage : (m_areaBorderFailed ? m_errorAreaBorderMessage : m_errorToolMessage);
            SetInput(nullptr);
            EndOperation();
            platform::Notify().ShowInformation(text);
            return;
        }
        // Saved before PlaceMark and SetSymbol change the line, so that cancelling can undo both.
        SaveRepairValues(*mark);
        PlaceMark(*mark);
        mark->SetSymbol(ShownSymbol());
    }
    DrawFeedback();
    if (AskDialog(*mark) && self)
        EndOperation();
}

void TSluckovani::EndOperation()
{
    SetHighActivity(false);
    // The click may have moved the line under the cursor to the other level: a second click without a move
    // must act on what lies there now, not on what the last hover saw.
    if (m_mode == sm_Pick && GetState() != gs_NotReady)
        HitTest();
}

// Gives m_slucka when the dialog's box is ticked or the dialog is not a TSluckovaniDialog,
// otherwise 0, which DrawFeedback shows as a line without a symbol.
std::int32_t TSluckovani::ShownSymbol() const
{
    auto* dialog = dynamic_cast<TSluckovaniDialog*>(GetDialog());
    return !dialog || dialog->GetSlucka() ? m_slucka : 0;
}

// Pumping handles waiting messages at once, and these may destroy the editor; callers that go on
// using members hold a kernel::Alive and test it afterwards.
void TSluckovani::Redraw(TElement* element)
{
    PostMsgToOwners(tm_ReViewByElement, element);
    kernel::PumpMessages();
}

// The reverse of MakeMark: the symbol is cleared, and the element leaves its owners and enters the
// DET level and its tree, so the next HitTest can find it there as a line.
void TSluckovani::MarkToDet(TDunelElement& mark)
{
    kernel::Alive self(this);
    mark.SetSymbol(0);
    DetachFromOwners(&mark);
    if (TEntity* det = m_det.Get())
    {
        det->AddElement(&mark);
        if (TRectEntityQTree* tree = m_detTree.Get())
            tree->SetNextRectEntity(&mark);
    }
    Redraw(&mark);
    if (!self)
        return;
    SetInput(nullptr);
    PostMsg(tm_ModelChanged);
}

// Expects the feedback to be on the map. True means the operation is finished and the caller
// should call EndOperation; false is returned for a turn or move, which keeps the mark as Input,
// and when the editor or the mark did not survive the dialog.
bool TSluckovani::AskDialog(TDunelElement& mark)
{
    kernel::Alive self(this);
    kernel::Ref<TDunelElement> keep(&mark);
    kernel::Ref<TMevraDialog> dialog(GetDialog());
    if (!dialog)
        return true;
    dialog->SetInput(&mark);
    if (auto* sluckaDialog = dynamic_cast<TSluckovaniDialog*>(dialog.Get()); sluckaDialog && m_repairOnly)
        sluckaDialog->SetSlucka(mark.GetSymbol() > 0);
    editing::PlaceDialogAtCursor(*dialog.Get());
    dialog->DoIt();
    if (!self || !keep)
        return false;
    // Erases the feedback drawn before the dialog. Turn and Move draw it again after switching
    // m_mode, so the new drawing matches the mode that will later erase it.
    DrawFeedback();
    // A dialog that vanished while running counts as cancelled.
    const std::int32_t result = dialog ? dialog->GetResult() : sr_Storno;
    if (dialog)
        dialog->SetInput(nullptr);
    switch (result)
    {
    case sr_Turn:
        m_mode = sm_Turn;
        SetCursorIndex(sc_Angle);
        DrawFeedback();
        return false;
    case sr_Move:
        m_mode = sm_Move;
        SetCursorIndex(sc_Move);
        DrawFeedback();
        return false;
    case sr_Accept:
        if (m_repairOnly)
        {
            // Compared before messages are pumped. Click has already put m_slucka in place of a
            // nonzero symbol, so a mark saved with symbol 5 and accepted with m_slucka 7 counts as
            // changed even if the user altered nothing.
            const bool changed = DiffersFromSaved(mark);
            PostMsgToOwners(tm_ReViewByElement, &mark);
            if (changed)
                PostMsg(tm_ModelChanged);
            kernel::PumpMessages();
        }
        else
            MakeMark(mark);
        break;
    default:
        // Cancelled (or the window closed): the mark or the line is left as it was before the click.
        if (m_repairOnly && DiffersFromSaved(mark))
            PostMsg(tm_ModelChanged);
        RestoreSaved(mark);
        if (m_repairOnly)
        {
            PostMsgToOwners(tm_ReViewByElement, &mark);
            kernel::PumpMessages();
        }
        break;
    }
    if (self)
        SetInput(nullptr);
    return true;
}

void TSluckovani::MakeMark(TDunelElement& mark)
{
    kernel::Alive self(this);
    DetachFromOwners(&mark);
    if (TEntity* slu = m_slu.Get())
    {
        slu->AddElement(&mark);
        // Without this the element would be in the level but hovering, which searches the tree,
        // would not find it until the next activation.
        if (TRectEntityQTree* tree = m_sluTree.Get())
            tree->SetNextRectEntity(&mark);
    }
    if (auto* line = dynamic_cast<TDunelLineElement*>(&mark))
        line->SetDrziSe(NedrziSe);
    Redraw(&mark);
    if (!self)
        return;
    SetInput(nullptr);
    PostMsg(tm_ModelChanged);
}

// Keeps the reference point twice: the absolute values serve DiffersFromSaved, the relative ones
// RestoreSaved. Despite the name it is also used for a new mark. There is one saved set, so it
// holds for the current operation only.
void TSluckovani::SaveRepairValues(TDunelElement& mark)
{
    m_saved = {};
    m_saved.symbol = mark.GetSymbol();
    if (TGeometry* geometry = mark.GetGeometry())
    {
        m_saved.refX = geometry->GetRefX();
        m_saved.refY = geometry->GetRefY();
        m_saved.relRefX = geometry->GetRelRefX();
        m_saved.relRefY = geometry->GetRelRefY();
        m_saved.angle = geometry->GetAngle();
    }
}

bool TSluckovani::DiffersFromSaved(TDunelElement& mark) const
{
    // The comparison is exact, without tolerance; values nobody has set since saving are
    // identical, so they do not count as a change.
    if (mark.GetSymbol() != m_saved.symbol)
        return true;
    TGeometry* geometry = mark.GetGeometry();
    return geometry && (geometry->GetRefX() != m_saved.refX || geometry->GetRefY() != m_saved.refY ||
                        geometry->GetAngle() != m_saved.angle);
}

void TSluckovani::RestoreSaved(TDunelElement& mark)
{
    mark.SetSymbol(m_saved.symbol);
    TGeometry* geometry = mark.GetGeometry();
    if (!geometry)
        return;
    // The fractions themselves, so the reference point comes back to the bit.
    if (T2DCoordinate* ref = geometry->GetRefCoordinate())
    {
        ref->SetX(m_saved.relRefX);
        ref->SetY(m_saved.relRefY);
    }
    geometry->SetAngle(m_saved.angle); // also tells of the moved reference point
}

// --- The dialog's check box ---

void TSluckovani::on_tm_Resize(bool& handled)
{
    if (GetState() == gs_NotReady)
        return;
    handled = true;
    auto* mark = dynamic_cast<TDunelElement*>(GetInput());
    if (!mark || !GetDialog())
        return;
    // The symbol is part of the XOR picture, so the old one is erased before SetSymbol and the new
    // one drawn after it.
    DrawFeedback();
    mark->SetSymbol(ShownSymbol());
    DrawFeedback();
}

// --- Feedback ---

void TSluckovani::DrawFeedback()
{
    auto* mark = dynamic_cast<TDunelElement*>(GetInput());
    TPolyElement* line = mark ? PointsOf(*mark) : nullptr;
    TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 1);
    if (!line || !device || line->GetCoordsCount() < 2)
        return;
    graphics::Pen pen{GetColor(), 1, graphics::PenStyle::psSolid, graphics::PenMode::pmXor};
    if (m_mode == sm_Turn)
    {
        graphics::Pen dotted = pen;
        dotted.style = graphics::PenStyle::psDot;
        device->SetPen(dotted);
        device->MoveTo(line->GetRefX(), line->GetRefY());
        device->LineTo(m_x, m_y);
    }
    device->SetPen(pen);
    device->MoveTo(line->GetX(0), line->GetY(0));
    for (int i = 1; i < line->GetCoordsCount(); ++i)
        device->LineTo(line->GetX(i), line->GetY(i));
    if (mark->GetSymbol() > 0)
        marks::PaintMark(m_symbols.Get(), line->GetRefX(), line->GetRefY(), line->GetAngle() + std::numbers::pi / 2,
                         mark->GetSymbol(), GetColor(), graphics::PenMode::pmXor);
    RefreshImage();
}
