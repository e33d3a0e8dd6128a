// The point-list editor's ends of an edit: the dialog, commit, revert, the close query, and the changes of the
// whole line (delete, close, reverse, start anew).
#include "editing/TPolyElementEditor.h"

#include "editing/DialogPlacement.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "linenet/TAreaPointPlacer.h"
#include "linenet/TPointLineSnapTool.h"
#include "shell/TMevraConfirmDialog.h"
#include "shell/TMevraDialog.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <vector>

namespace {

/// The confirm box's answers.
constexpr int kYes = 1;
constexpr int kNo = 3;

/// The areas that use the line as one of their boundary pieces.
std::vector<TPolyLineAreaElement*> OwningAreas(const TElement& line)
{
    std::vector<TPolyLineAreaElement*> areas;
    for (TEntity* owner : kernel::OwnersOf(line))
        if (auto* area = dynamic_cast<TPolyLineAreaElement*>(owner))
            areas.push_back(area);
    return areas;
}

// A message handled by the first pump may destroy the editor, so the second pump runs only while
// the guard still finds it alive. Nothing of the editor is touched in between.
void PumpTwice(TElement* self)
{
    kernel::Alive alive(self);
    kernel::PumpMessages();
    if (alive)
        kernel::PumpMessages();
}

} // namespace

// --- Activation ---

void TPolyElementEditor::Activate()
{
    TGraphicEditor::Activate();
    SetActive(true);
}

// Clears the active flag first, so on_tm_MouseMove stops taking positions and hits, then takes the
// frame away from the snap tool and draws the feedback before the base class finishes.
void TPolyElementEditor::Deactivate()
{
    SetActive(false);
    if (TPointLineSnapTool* snap = GetSnapTool())
        snap->SetFrameQT(nullptr);
    if (GetPointList())
        DrawFeedback();
    TGraphicEditor::Deactivate();
}

// More than a test: the answer comes from QueryClose, which may commit or revert the line on the
// way. An editor that is not ready refuses without asking.
bool TPolyElementEditor::CanSwitch()
{
    if (GetState() == gs_NotReady)
        return false;
    return QueryClose();
}

// --- Rights ---

void TPolyElementEditor::EvaluateAllowDelete()
{
    // Both rights start as granted and stay so for a new object or when no tool is set. Otherwise
    // the tool's answer about the line goes into both, so a line that may not be deleted may not
    // be reshaped either.
    m_freeToDelete = true;
    m_freeToChangeGeometry = true;
    TBooleanTool* tool = GetAllowDeleteTool();
    if (GetNewObject() || !tool)
        return;
    tool->SetInput(GetPointList());
    tool->DoIt();
    m_freeToDelete = tool->GetResult();
    m_freeToChangeGeometry = m_freeToDelete;
}

void TPolyElementEditor::EvaluateAllowChangeGeometry()
{
    // A refused deletion has already cleared the geometry right, and this return keeps it cleared.
    // For that reason EvaluateAllowDelete has to run first, as it does after a copy in ShowDialog.
    if (!m_freeToDelete)
        return;
    m_freeToChangeGeometry = true;
    TBooleanTool* tool = GetAllowChangeGeometryTool();
    if (GetNewObject() || !tool)
        return;
    tool->SetInput(GetPointList());
    tool->DoIt();
    m_freeToChangeGeometry = tool->GetResult();
}

// --- Changes of the whole line ---

void TPolyElementEditor::DeleteCurrentVertex()
{
    TPolyElement* list = GetPointList();
    // One vertex must remain, so a list of one is left alone. The index is checked as well, since
    // it can be -1 when Revert restores an empty backup.
    if (!list || list->GetCoordsCount() < 2 || m_currentVertex < 0 || m_currentVertex >= list->GetCoordsCount())
        return;
    Redrawn([&] {
        list->FreeElementIndex(m_currentVertex);
        // Deleting index 4 of five vertices leaves a count of 4, so the index steps back to 3.
        // After a deletion further inside, the index stays and names the vertex that followed the
        // deleted one.
        if (m_currentVertex >= list->GetCoordsCount())
            m_currentVertex = list->GetCoordsCount() - 1;
        SetModified(true);
    });
}

void TPolyElementEditor::ClosePolygon()
{
    TPolyElement* list = GetPointList();
    // Closing appends a repeat of the first vertex, so three vertices become four. With fewer than
    // three there is no polygon to close.
    if (!list || list->GetCoordsCount() < 3)
        return;
    Redrawn([&] {
        list->AddXY(list->GetX(0), list->GetY(0));
        SetModified(true);
    });
}

// Inverts the origin flag that each owning area keeps for this line. Two calls cancel each other
// out, and Revert relies on this to undo a reversal.
void TPolyElementEditor::FlipOrientationInAreas()
{
    TPolyElement* list = GetPointList();
    if (!list)
        return;
    for (TPolyLineAreaElement* area : OwningAreas(*list))
        if (const int index = area->IndexOf(list); index >= 0)
            area->SetOrigin(index, !area->GetOrigin(index));
}

void TPolyElementEditor::ReverseDirection()
{
    TPolyElement* list = GetPointList();
    if (!list)
        return;
    Redrawn([&] {
        // The vertices trade places pairwise: the list keeps its vertex elements and never holds fewer.
        const int count = list->GetCoordsCount();
        // With five vertices, 0 trades with 4 and 1 with 3, while 2 stays where it is. An empty
        // list or a single vertex never enters the loop.
        for (int i = 0, j = count - 1; i < j; ++i, --j)
        {
            const double x = list->GetX(i);
            const double y = list->GetY(i);
            list->SetX(i, list->GetX(j));
            list->SetY(i, list->GetY(j));
            list->SetX(j, x);
            list->SetY(j, y);
        }
        FlipOrientationInAreas();
        SetModified(true);
        // Toggled, not set: after a second reversal the area flags are back as they were, and
        // Revert must then leave them alone.
        m_directionSwapped = !m_directionSwapped;
        // The current vertex follows its coordinates to their new place: index 1 of five becomes
        // 3.
        if (m_currentVertex >= 0 && m_currentVertex < count)
            m_currentVertex = count - 1 - m_currentVertex;
    });
}

void TPolyElementEditor::StartNewObject()
{
    // Read before PrepareNewObject, so that it describes the editor as it was at the call. It
    // decides at the end whether Activate is needed.
    const bool wasNew = GetNewObject() && !GetEditedElement();
    PrepareNewObject();
    SetModified(false);
    m_directionSwapped = false;
    PostMsg(tm_ModelChanged);
    kernel::Alive self(this);
    kernel::PumpMessages();
    if (self && !wasNew)
        Activate();
}

// --- Revert and commit ---

void TPolyElementEditor::Revert()
{
    // A new object has no earlier shape to go back to, so reverting it means dropping it.
    if (GetNewObject())
    {
        DropEdited();
        SetModified(false);
        m_directionSwapped = false;
        return;
    }
    TPolyElement* list = GetPointList();
    TPolyElement* backup = GetBackup();
    if (list && backup)
    {
        // The backup's coordinates are copied into the existing list object instead of replacing
        // it, so the areas and the element that refer to the line keep the same object.
        list->FreeAll();
        for (int i = 0; i < backup->GetCoordsCount(); ++i)
            list->AddXY(backup->GetX(i), backup->GetY(i));
        // The copied vertices are back in their old order, so the areas' flags must follow if the
        // line was reversed an odd number of times. The swap mark is therefore cleared only after
        // this test.
        if (m_directionSwapped)
            FlipOrientationInAreas();
        m_currentVertex = list->GetCoordsCount() - 1;
        m_addAtBeginning = false;
    }
    SetModified(false);
    m_directionSwapped = false;
}

void TPolyElementEditor::RefitOwningAreas()
{
    TPolyElement* list = GetPointList();
    if (!list)
        return;
    const std::vector<TPolyLineAreaElement*> areas = OwningAreas(*list);
    if (areas.empty())
        return;
    // One placer serves all the areas in turn; it is made only when the line has at least one
    // owning area.
    kernel::ElementPtr<TAreaPointPlacer> placer = kernel::MakeElement<TAreaPointPlacer>();
    for (TPolyLineAreaElement* area : areas)
    {
        area->RecalculateRect();
        // The reference point is placed anew only when the reshaped boundary leaves it outside. A
        // point that is still inside keeps its position.
        if (!area->XYIsInside(area->GetRefX(), area->GetRefY()))
        {
            placer->SetInput(area);
            placer->DoIt();
        }
    }
    placer->SetInput(nullptr);
}

// Ends the edit in a fixed order: refresh the line, store it, notify the owners, let waiting
// messages run, then drop the line and activate again. The store tool and the pump may destroy the
// editor, so the guard is tested after each before any member is used.
void TPolyElementEditor::Commit()
{
    kernel::Alive self(this);
    TPolyElement* list = GetPointList();
    if (list)
    {
        DrawFeedback();
        // A picked line cut down to one vertex would be lost to the model: it goes back as it was picked.
        if (list->GetCoordsCount() < 2 && !GetNewObject() && GetBackup())
            Revert();
        // The rectangle and label values are recomputed from the final vertices before the store
        // tool runs, and the owning areas are refitted before it too.
        list->RecalculateRect();
        list->CalculateLabelProps();
        RefitOwningAreas();
        // The store tool gets the edited element when there is one, otherwise the bare line.
        TElement* stored = GetEditedElement() ? static_cast<TElement*>(GetEditedElement()) : list;
        // Storing may cost the line its life, so the message to the owners goes out only if this
        // reference still yields it.
        kernel::Ref<TElement> keepList(list);
        if (GetStoreTool() && list->GetCoordsCount() > 1)
        {
            RunStoreTool(stored);
            if (!self)
                return;
            PostMsg(tm_ModelChanged);
        }
        if (TElement* alive = keepList.Get())
            PostMsgToOwners(tm_ReView, alive);
        // A store tool that runs a script only posts it: the script must meet the line while the editor still
        // holds it, before the editor lets go of it below. The window's redraw meanwhile must not draw the
        // feedback of a line that is on its way out.
        m_committing = true;
        kernel::PumpMessages();
        if (!self)
            return;
        m_committing = false;
    }
    DropEdited();
    SetModified(false);
    m_directionSwapped = false;
    Activate();
    PumpTwice(this);
}

void TPolyElementEditor::StoreAndRestart()
{
    Commit();
}

// True means that the edit is settled. False means that the user chose neither yes nor no, so the
// line stays under edit, or that the editor vanished during the question. An unmodified line is
// committed without asking.
bool TPolyElementEditor::QueryClose()
{
    if (!GetModified())
    {
        Commit();
        return true;
    }
    kernel::Alive self(this);
    // An editor set up without a question of its own still says what it asks.
    const int answer =
        ConfirmResult(GetName(), GetConfirmText().empty() ? "Uložit změny prvku?" : GetConfirmText());
    if (!self)
        return false;
    if (answer == kYes)
    {
        DialogAndCommit();
        return true;
    }
    if (answer == kNo)
    {
        // Revert must come before Commit: for a picked line, Commit then works on the restored
        // vertices and not on the rejected ones.
        Redrawn([&] { Revert(); });
        Commit();
        return true;
    }
    return false;
}

// --- The dialog ---

namespace {

/// The dialog's output, when it is a map object other than the edited one.
TGeometryElement* NewEditedFrom(TMevraDialog& dialog, const TGeometryElement* edited)
{
    auto* output = dynamic_cast<TGeometryElement*>(dialog.GetOutput());
    // Null tells the callers to keep the element they have: there was no output, it was no map
    // object, or it was the edited element itself.
    return output && output != edited ? output : nullptr;
}

} // namespace

void TPolyElementEditor::DialogAndCommit()
{
    kernel::Alive self(this);
    if (TMevraDialog* dialog = GetDialog())
    {
        TElement* input = GetEditedElement() ? static_cast<TElement*>(GetEditedElement()) : GetPointList();
        dialog->SetInput(input);
        // The form stays hidden for this run only. ShowDialog uses the same dialog object, so the
        // flag is put back afterwards.
        dialog->SetDontShowForm(true);
        dialog->DoIt();
        if (!self)
            return;
        dialog->SetDontShowForm(false);
        if (TGeometryElement* output = NewEditedFrom(*dialog, GetEditedElement()))
        {
            if (IndexOf(output) < 0)
                AddElement(output);
            m_editedElement = output;
        }
    }
    Commit();
}

void TPolyElementEditor::ShowDialog()
{
    TMevraDialog* dialog = GetDialog();
    if (!dialog)
        return;
    kernel::Alive self(this);
    // The dialog's run may destroy the editor or the dialog itself, so both are checked before the
    // result is read.
    kernel::Ref<TMevraDialog> keepDialog(dialog);
    dialog->SetCaption(GetNewObject() ? "Nová linie" : "Stará linie");
    TElement* input = GetEditedElement() ? static_cast<TElement*>(GetEditedElement()) : GetPointList();
    dialog->SetInput(input);
    editing::PlaceDialogAtCursor(*dialog);
    SetObjectPropByName(dialog, "SnapTool", GetSnapTool());
    // FreeToDelete goes first: the copy button's visibility is decided when FreeToChangeGeometry is written.
    SetPropStringByName(dialog, "FreeToDelete", m_freeToDelete ? "True" : "False");
    SetPropStringByName(dialog, "FreeToChangeGeometry", m_freeToChangeGeometry ? "True" : "False");
    SetPropStringByName(dialog, "AllowSwapDirection", m_allowSwapDirection ? "True" : "False");
    dialog->SetModified(GetModified());
    dialog->DoIt();
    if (!self || !keepDialog)
        return;
    dialog->RunStatusScript();
    // The modified flag travels both ways: the dialog starts with the editor's value, and its own
    // value is taken back after the status script has run.
    SetModified(dialog->GetModified());
    if (TGeometryElement* output = NewEditedFrom(*dialog, GetEditedElement()))
    {
        if (IndexOf(output) < 0)
            AddElement(output);
        TPolyElement* list = GetPointList();
        // A new element from the dialog takes over the line under edit as its geometry, unless it
        // already has it.
        if (list && output->GetGeometry() != list)
            output->SetGeometry(list);
        m_editedElement = output;
    }
    switch (dialog->GetResult())
    {
    case ld_Commit:
        Commit();
        break;
    case ld_DropLine:
        StartNewObject();
        break;
    case ld_DeletePoint:
        DeleteCurrentVertex();
        break;
    case ld_Close:
        ClosePolygon();
        break;
    case ld_Continue:
        break;
    case ld_CreateCopy:
        // The copy takes the line's place. The old list is freed last, after the output and the
        // element's geometry have moved to the copy, and only if the editor holds it among its
        // elements. Both rights are then evaluated again for the new line.
        if (auto* copy = static_cast<TPolyElement*>(CreateBackup()))
        {
            Redrawn([&] {
                TPolyElement* old = GetPointList();
                SetOutput(copy);
                if (TGeometryElement* element = GetEditedElement())
                    element->SetGeometry(copy);
                else
                    AddElement(copy);
                if (old && IndexOf(old) >= 0)
                    FreeElement(old);
            });
            EvaluateAllowDelete();
            EvaluateAllowChangeGeometry();
        }
        break;
    case ld_Next:
        // Moving on is allowed only from an unmodified line and in an editor that cannot create
        // new objects. Commit may destroy the editor, hence the test before NextElement.
        if (!GetModified() && !GetCanCreateNewObject())
        {
            Commit();
            if (self)
                NextElement();
        }
        break;
    case ld_Swap:
        ReverseDirection();
        break;
    default:
        // Any other result counts as a wish to leave, so a modified line still brings up the
        // question.
        QueryClose();
        break;
    }
}

// --- Neighbours ---

void TPolyElementEditor::CollectNeighbours()
{
    // Cleared before the early return, so a missing tree or a zero tolerance leaves no candidates
    // from an earlier search.
    m_candidates.clear();
    TFindRectEntityInQTreeByXY* finder = GetFinder();
    auto* tree = dynamic_cast<TQTree*>(finder->GetInput());
    const double tolerance = finder->GetTolerance();
    if (!tree || tolerance <= 0)
        return;
    const double x = finder->GetX();
    const double y = finder->GetY();
    // The tree is searched over a square around the point: x 100 with tolerance 5 covers 95 to
    // 105. This is only a coarse choice; IsHitByXY decides afterwards, and an entity already
    // listed is not added twice.
    tree->ForEachOverRectangle(x - tolerance, y - tolerance, x + tolerance, y + tolerance, [&](TElement* element) {
        auto* entity = dynamic_cast<TRectEntity*>(element);
        if (!entity)
            return true;
        const bool listed = std::any_of(m_candidates.begin(), m_candidates.end(),
                                        [&](const kernel::Ref<TElement>& ref) { return ref.Get() == entity; });
        if (!listed && entity->IsHitByXY(x, y, tolerance))
            m_candidates.emplace_back(entity);
        return true;
    });
}

void TPolyElementEditor::NextElement()
{
}
