/*
 * Lets the user place, move, turn, edit and delete points of one level with the mouse. Activate
 * finds the level and prepares a search tree; a press then takes the point under the cursor or
 * makes a new one, dragging moves it, and the release or drop leads to Finish, which runs the
 * dialog and acts on its result. Meanwhile the edited element is drawn in an inverting pen mode,
 * so drawing it twice in the same place removes it, and the calls to DrawFeedback must stay
 * paired. Dialogs and pumped messages can destroy the editor, hence the Alive checks after them.
 */
#include "editing/TPointEditor.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "editing/ActivityGuard.h"
#include "editing/LevelTree.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "outside/interpret/InterpretByName.h"
#include "outside/interpret/TInterpret.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TMevraDialog.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <numbers>

namespace {

constexpr kernel::PropInfo kPointEditorProperties[] = {
    kernel::Property<&TPointEditor::GetLevelName, &TPointEditor::SetLevelName>("LevelName"),
    kernel::Property<&TPointEditor::GetPixelTolerance, &TPointEditor::SetPixelTolerance>("PixelTolerance"),
    kernel::Property<&TPointEditor::GetInterpretName, &TPointEditor::SetInterpretName>("InterpretName"),
};

/// Bit of the event's shift byte for Shift.
constexpr std::uint8_t kShiftBit = 1;

/// The point dialogs' results the editor acts on.
enum PointDialogResult : std::int32_t
{
    // Other results, such as 2 for Storno, fall into the default branch of Finish and cancel the
    // edit.
    pd_Accept = 1,
    pd_Delete = 3,
    pd_Turn = 4,
};

bool ShiftHeld(const TMevraMessage* msg)
{
    // A message that carries no shift state, or a null one, counts as Shift not held.
    auto* shift = dynamic_cast<const TMevraShiftEvent*>(msg);
    return shift && (shift->GetShift() & kShiftBit) != 0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPointEditor, TGraphicEditor, kPointEditorProperties);

void TPointEditor::Create()
{
    TGraphicEditor::Create();
    m_pixelTolerance = kDefaultPixelTolerance;
}

void TPointEditor::RegisterCursors()
{
    // Cursors are later chosen by index, so keep this order in step with the pc_ values.
    SetNextCursorName("POINTNEW");
    SetNextCursorName("POINTOLD");
    SetNextCursorName("POINTNEWMOVE");
    SetNextCursorName("POINTOLDMOVE");
}

void TPointEditor::SetLevelName(const std::string& expression)
{
    m_levelName = expression;
    m_level = FindLevel(expression);
}

std::string TPointEditor::GetInterpretName() const
{
    return interpret::ClassNameOf(GetInterpret());
}

void TPointEditor::SetInterpretName(const std::string& className)
{
    SetInterpret(interpret::NewOfClass(className));
}

// --- Activation ---

void TPointEditor::Activate()
{
    // Looked up again because the level may have appeared or changed since LevelName was set.
    m_level = FindLevel(m_levelName);
    TEntity* level = m_level.Get();
    if (!level)
        return;
    editing::ActivityGuard busy(*this);
    // While the tree is being rebuilt the mouse handlers must not start or finish an edit; they
    // check for this state.
    SetState(gs_NotReady);
    // An editor that is already active keeps its tree, which PutIntoLevel extends as points are
    // added.
    if (!GetActive())
        editing::RebuildLevelTree(*this, m_levelTree, *level);
    SetState(gs_Pointing);
    GetFinder()->SetBusy(false);
    TGraphicEditor::Activate();
}

// --- Feedback ---

void TPointEditor::DrawFeedback()
{
    TInterpret* interpret = GetInterpret();
    TElement* edited = GetEdited();
    TDevice* device = GetDevice();
    if (!interpret || !edited || !device)
        return;
    // In this mode a second identical drawing restores the picture. Position, angle and colour
    // must therefore be the same when the feedback is removed as when it was drawn.
    shell::SetPen(device, static_cast<int>(graphics::PenMode::pmNotXor), GetColor(), 1);
    interpret->SetInput(edited);
    interpret->DoIt();
    RefreshImage();
}

void TPointEditor::on_tm_Resize(bool& handled)
{
    handled = true;
    // Drawn once, not as a pair: this relies on the resized picture no longer showing the
    // feedback, as a second drawing over it would erase it.
    DrawFeedback();
}

template <class Change> void TPointEditor::Redrawn(Change&& change)
{
    // The first drawing erases the element at its old place, so the change must come after it and
    // before the second drawing.
    DrawFeedback();
    change();
    DrawFeedback();
}

TGeometry* TPointEditor::EditedGeometry() const
{
    // The edited element is either a map object, whose geometry is returned, or a bare geometry;
    // null for anything else or when nothing is edited.
    TElement* edited = GetEdited();
    if (auto* object = dynamic_cast<TGeometryElement*>(edited))
        return object->GetGeometry();
    return dynamic_cast<TGeometry*>(edited);
}

void TPointEditor::MoveEditedTo(double x, double y)
{
    if (auto* edited = dynamic_cast<TRectEntity*>(GetEdited()))
    {
        edited->SetRefX(x);
        edited->SetRefY(y);
    }
}

// --- Picking ---

TElement* TPointEditor::PointAt(double x, double y)
{
    TRectEntityQTree* tree = m_levelTree.Get();
    if (!tree)
        return nullptr;
    // The tolerance is given in pixels and converted on each call, so the catching distance on
    // screen stays the same at any zoom.
    return editing::FirstHit(*tree, x, y, PixelsToModel(m_pixelTolerance));
}

void TPointEditor::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    const TDoubleCoord point = ModelPointOf(*mouse);
    // Turning phase: the pointer sets the direction of the symbol and the point itself stays where
    // it is.
    if (GetState() == gs_SecondPhase)
    {
        handled = true;
        m_turnX = point.X;
        m_turnY = point.Y;
        auto* edited = dynamic_cast<TRectEntity*>(GetEdited());
        TGeometry* geometry = EditedGeometry();
        if (GetFinder()->GetBusy() || m_guard || !edited || !geometry)
            return;
        double distance = 0.0;
        double angle = 0.0;
        XYToPolar({edited->GetRefX(), edited->GetRefY()}, {m_turnX, m_turnY}, distance, angle);
        // The symbol's zero direction lies a quarter turn from that of the polar angle: a polar
        // angle of pi/2 gives 0, and 0 gives -pi/2.
        Redrawn([&] { geometry->SetAngle(angle - std::numbers::pi / 2); });
        return;
    }
    if (GetState() != gs_Pointing)
        return;
    handled = true;
    m_cursorX = point.X;
    m_cursorY = point.Y;
    // The cursor tells beforehand whether a press here would take an existing point or make a new
    // one.
    if (!GetFinder()->GetBusy())
        SetCursorIndex(PointAt(m_cursorX, m_cursorY) ? pc_Old : pc_New);
}

void TPointEditor::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetState() != gs_Pointing || GetZeroActivity())
        return;
    handled = true;
    // Stays set for the whole edit and is cleared when the button is released or the point is
    // dropped.
    SetHighActivity(true);
    m_savedX = m_savedY = m_savedAngle = 0.0;
    // A button other than the left one opens the dialog for its settings and starts no edit.
    if (mouse->GetButton() != 0)
    {
        ShowPropertiesDialog();
        SetHighActivity(false);
        return;
    }
    const TDoubleCoord point = ModelPointOf(*mouse);
    m_cursorX = point.X;
    m_cursorY = point.Y;
    kernel::Alive self(this);
    TFindRectEntityInQTreeByXY* finder = GetFinder();
    TElement* found = PointAt(point.X, point.Y);
    // Keeps mouse moves from searching or turning until the point is taken and drawn; cleared at
    // the end.
    finder->SetBusy(true);
    SetInput(found);
    if (found)
        TakeExistingPoint(*found);
    else
        TakeNewPoint(point.X, point.Y);
    if (!self)
        return;
    if (TInterpret* interpret = GetInterpret())
    {
        interpret->SetInput(GetEdited());
        interpret->Reset(GetDevice());
    }
    DrawFeedback();
    GetFinder()->SetBusy(false);
}

void TPointEditor::ShowPropertiesDialog()
{
    TMevraDialog* dialog = GetDialog();
    if (!dialog)
        return;
    kernel::Alive self(this);
    kernel::Ref<TMevraDialog> keep(dialog);
    // The dialog needs a point as Input, so it gets a throwaway one that never reaches the level.
    // What remains afterwards is the settings kept in the dialog itself.
    kernel::ElementPtr<TPointElement> temporary = kernel::MakeElement<TPointElement>();
    dialog->SetCaption("Vlastnost bodu");
    dialog->SetInput(temporary.get());
    dialog->SetOutput(nullptr);
    dialog->DoIt();
    if (!self || !keep)
        return;
    TElement* output = dialog->GetOutput();
    // The dialog must let go of both elements before they are freed.
    dialog->SetInput(nullptr);
    dialog->SetOutput(nullptr);
    // A wrapper made by the dialog is freed here if nobody owns it; the temporary point is left to
    // its own smart pointer.
    if (output && output != temporary.get() && kernel::OwnersOf(*output).empty())
        kernel::Free(output);
}

void TPointEditor::TakeNewPoint(double x, double y)
{
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(x);
    point->SetMinY(y);
    TElement* edited = point;
    if (TMevraDialog* dialog = GetDialog())
    {
        kernel::Alive self(this);
        dialog->SetInput(point);
        dialog->SetOutput(nullptr);
        // A silent run lets the dialog wrap the point and fill in its properties without asking
        // the user. The flag is reset afterwards so that the form can appear in Finish.
        dialog->SetDontShowForm(true);
        dialog->DoIt();
        if (!self)
            return;
        dialog->SetDontShowForm(false);
        // Without an Output, the bare point itself is edited.
        if (TElement* output = dialog->GetOutput())
            edited = output;
    }
    SetEdited(edited);
    // A dialog that wrapped the point into a map object holds it; one that answered another element leaves it.
    if (edited != point && kernel::OwnersOf(*point).empty())
        kernel::Free(point);
}

void TPointEditor::TakeExistingPoint(TElement& point)
{
    // The point leaves its level for the duration of the edit. Finish puts it back on accept or
    // cancel, and deleting simply means not putting it back.
    DetachFromOwners(&point);
    SetEdited(&point);
    if (auto* rect = dynamic_cast<TRectEntity*>(&point))
    {
        // Position and angle are kept so that Finish can undo the move when the dialog is
        // cancelled.
        m_savedX = rect->GetRefX();
        m_savedY = rect->GetRefY();
    }
    if (TGeometry* geometry = EditedGeometry())
        m_savedAngle = geometry->GetAngle();
    CoverPicture(point);
}

void TPointEditor::CoverPicture(TElement& point)
{
    TInterpret* interpret = GetInterpret();
    TDevice* device = GetDevice();
    if (!interpret || !device || !point.HasPropertyByName("Barva"))
        return;
    const std::string colour = GetPropStringByName(&point, "Barva");
    // The point already drawn in the picture is painted over in colour 0 with a copying pen,
    // otherwise it would remain beside the moving feedback. The interpreter draws from the
    // element, so its own colour is swapped for the drawing and put back afterwards.
    SetPropStringByName(&point, "Barva", "0");
    shell::SetPen(device, static_cast<int>(graphics::PenMode::pmCopy), 0, 1);
    interpret->Reset(device);
    interpret->SetInput(&point);
    interpret->DoIt();
    SetPropStringByName(&point, "Barva", colour);
}

// --- Dragging ---

void TPointEditor::on_tm_StartDrag(TMevraMessage*&, bool& handled)
{
    if (!GetEdited())
        return;
    handled = true;
    SetCursorIndex(MovingCursor());
}

void TPointEditor::on_tm_DragOver(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || !GetEdited())
        return;
    handled = true;
    if (GetFinder()->GetBusy() || m_guard)
        return;
    // Pumping can deliver another drag message before this one is done; the guard drops it, so
    // that erasing and redrawing do not interleave.
    m_guard = true;
    kernel::Alive self(this);
    kernel::PumpMessages();
    if (!self)
        return;
    const TDoubleCoord point = ModelPointOf(*mouse);
    // If a drop handled during the pumping has already ended the edit, nothing is edited any more
    // and this has no effect.
    Redrawn([&] { MoveEditedTo(point.X, point.Y); });
    m_guard = false;
}

void TPointEditor::on_tm_DragDrop(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || !GetEdited())
        return;
    handled = true;
    SetCursorIndex(RestingCursor());
    m_guard = false;
    const TDoubleCoord point = ModelPointOf(*mouse);
    // The last move comes before Finish, which erases the feedback at the final place and stores
    // the element there.
    Redrawn([&] { MoveEditedTo(point.X, point.Y); });
    kernel::Alive self(this);
    Finish(ShiftHeld(msg));
    if (self)
        SetHighActivity(false);
}

void TPointEditor::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || mouse->GetButton() != 0 || (GetZeroActivity() && !GetHighActivity()) || GetState() == gs_NotReady)
        return;
    handled = true;
    kernel::Alive self(this);
    if (GetState() == gs_SecondPhase)
    {
        // Reset before Finish, because Finish may start the turning phase again when the dialog
        // answers with pd_Turn.
        SetState(gs_Pointing);
        Finish(ShiftHeld(msg));
    }
    else if (GetEdited())
    {
        TMevraDialog* dialog = GetDialog();
        bool turn = false;
        if (dialog)
        {
            dialog->SetInput(GetEdited());
            // A silent run brings the dialog up to date with the element, then its flag decides
            // whether the point is to be turned first. In that case the element stays edited and
            // the next release of the left button calls Finish.
            dialog->SetDontShowForm(true);
            dialog->DoIt();
            if (!self)
                return;
            dialog->SetDontShowForm(false);
            turn = GetPropStringByName(dialog, "AngleChange") == "True";
        }
        if (turn)
            SetState(gs_SecondPhase);
        else
            Finish(ShiftHeld(msg));
    }
    if (self)
        SetHighActivity(false);
}

// --- Finishing ---

void TPointEditor::PutIntoLevel(TElement& element)
{
    TEntity* level = m_level.Get();
    if (!level)
        return;
    // The element may already be in the level, and adding it again would list it twice.
    if (level->IndexOf(&element) < 0)
    {
        if (auto* rectLevel = dynamic_cast<TRectEntity*>(level))
            rectLevel->AddAndUpdateRect(&element);
        else
            level->AddElement(&element);
    }
    // Extending the tree lets PointAt find the point at once, without a rebuild.
    if (TRectEntityQTree* tree = m_levelTree.Get(); tree && element.Is<TRectEntity>())
        tree->Extend(&element);
}

void TPointEditor::Finish(bool silent)
{
    TElement* edited = GetEdited();
    if (!edited)
        return;
    kernel::Alive self(this);
    // The dialog may destroy the element; the reference then turns null and the switch below is
    // skipped.
    kernel::Ref<TElement> keep(edited);
    std::int32_t result = pd_Accept;
    if (TMevraDialog* dialog = GetDialog())
    {
        dialog->SetCaption(GetNewObject() ? "Nový" : "Starý");
        dialog->SetInput(edited);
        dialog->SetDontShowForm(silent);
        dialog->DoIt();
        if (!self)
            return;
        dialog->SetDontShowForm(false);
        // A silent run shows no form and leaves no answer to read, so it counts as accepted, as
        // does an editor without a dialog.
        result = silent ? pd_Accept : dialog->GetResult();
    }
    // Removes the feedback while the element still has the position and angle it was drawn with.
    DrawFeedback();
    if (!keep)
        return;
    switch (result)
    {
    case pd_Accept:
        PutIntoLevel(*edited);
        // Back to the copying pen, so that what is drawn next is not inverted.
        if (TDevice* device = GetDevice())
            shell::SetPen(device, static_cast<int>(graphics::PenMode::pmCopy), GetColor(), 1);
        PostMsgToOwners(tm_ReView, edited);
        PostMsg(tm_ModelChanged);
        // The posted messages refer to the edited element, so they are handled before it is
        // released below.
        kernel::PumpMessages();
        break;
    case pd_Delete:
        // Nothing to remove from the level: an existing point was detached when it was taken, and
        // a new one was never added.
        PostMsg(tm_ModelChanged);
        break;
    case pd_Turn:
        SetState(gs_SecondPhase);
        // Draws again what was erased above. Returning here keeps the element edited for the
        // turning phase.
        DrawFeedback();
        return;
    default:
        // On cancel an existing point gets its saved position and angle back and returns to the
        // level; a new one is just not added.
        if (!GetNewObject())
        {
            MoveEditedTo(m_savedX, m_savedY);
            if (TGeometry* geometry = EditedGeometry())
                geometry->SetAngle(m_savedAngle);
            PutIntoLevel(*edited);
            PostMsgToOwners(tm_ReView, edited);
            PostMsg(tm_ModelChanged);
            kernel::PumpMessages();
        }
        break;
    }
    if (!self)
        return;
    // With nothing edited, a later drag, drop or release does not run Finish on this element
    // again.
    SetInput(nullptr);
    SetEdited(nullptr);
    if (TInterpret* interpret = GetInterpret())
        interpret->SetInput(nullptr);
}
