/*
 * Drives a pick, edit and commit cycle for map editors, leaving the drawing and object-making
 * hooks empty for descendants. While m_activeSubTool is set, HandleMessage gives it the window's
 * input; the pick that comes back runs SelectionDone, which clears that field and so turns input
 * over to the editor's own handlers. SelectionDone and CommitEdited both go through SetEdited,
 * which keeps Output and the child list in step. CommitEdited ends in Activate, which starts the
 * next pick or new object. Store tools and pumped messages can free the editor, so steps after
 * them depend on a kernel::Alive guard.
 */
#include "editing/TGraphicEditor.h"

#include "device/TBitmapDevice.h"
#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "editing/LevelExpression.h"
#include "editing/ViewMapping.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TMevraDialog.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TQTreeTools.h"

namespace {

// NewObject is read-only because it has no field behind it: it is worked out from whether there is
// an Input.
constexpr kernel::PropInfo kGraphicEditorProperties[] = {
    kernel::Property<&TGraphicEditor::GetCanCreateNewObject, &TGraphicEditor::SetCanCreateNewObject>(
        "CanCreateNewObject"),
    kernel::Property<&TGraphicEditor::GetSelectTool, &TGraphicEditor::SetSelectTool>("SelectTool"),
    kernel::Property<&TGraphicEditor::GetStoreTool, &TGraphicEditor::SetStoreTool>("StoreTool"),
    kernel::Property<&TGraphicEditor::GetDialog, &TGraphicEditor::SetDialog>("Dialog"),
    kernel::Property<&TGraphicEditor::GetColor, &TGraphicEditor::SetColor>("Color"),
    kernel::Property<&TGraphicEditor::GetModified, &TGraphicEditor::SetModified>("Modified"),
    kernel::Property<&TGraphicEditor::GetConfirmText, &TGraphicEditor::SetConfirmText>("ConfirmText"),
    kernel::ReadOnly<&TGraphicEditor::GetNewObject>("NewObject"),
};

/// An area keeps a polyline that is one of its boundary pieces: taking the line out would open its ring.
bool KeepsAsPiece(const TEntity& owner, const TElement& element)
{
    return owner.Is<TAreaElement>() && element.Is<TPolyLineElement>();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGraphicEditor, TFrameTool, kGraphicEditorProperties);

// --- Routing ---

void TGraphicEditor::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    handled = false;
    if (!msg)
        return;
    const int code = msg->GetMessage();
    TInterfaceTool* subTool = GetActiveSubTool();
    // Tested before the forwarding below, which would hand the pick back to the sub-tool. A pick
    // from another sender also ends here: SelectionDone leaves handled false and nothing else
    // receives it.
    if (subTool && code == tm_SelectionDone)
    {
        SelectionDone(msg, handled);
        return;
    }
    if (subTool && code == tm_CursorChange)
    {
        on_tm_CursorChange(msg, handled);
        return;
    }
    // What the select tool posts to its owners (a refresh after its highlight, a status text) is meant for the
    // window: handing it back to the select tool would lose it. Task messages (its end) stay the technology's.
    TInterfaceTool* selectTool = GetSelectTool();
    if (selectTool && msg->GetSender() == selectTool && msg->GetReceiver() == this && code > tm_Done &&
        code != tm_SelectionDone)
    {
        OwnersHandleMessage(msg, handled);
        return;
    }
    // The sub-tool's own task messages fall through to the base dispatch; sent back to the
    // sub-tool, they would never tell the editor that it had ended.
    if (subTool && !(msg->GetSender() == subTool && code <= tm_Done))
    {
        subTool->HandleMessage(msg, handled);
        return;
    }
    TFrameTool::HandleMessage(msg, handled);
}

void TGraphicEditor::on_tm_CursorChange(TMevraMessage*& msg, bool& handled)
{
    OwnersHandleMessage(msg, handled);
}

// --- Activation ---

void TGraphicEditor::Activate()
{
    SetActive(true);
    SetInput(nullptr);
    if (TInterfaceTool* selectTool = GetSelectTool())
    {
        // Set before the tool is activated, so that HandleMessage already routes to it if the
        // activation leads to messages.
        m_activeSubTool = selectTool;
        selectTool->SetDevice(GetDevice());
        if (auto* frameTool = dynamic_cast<TFrameTool*>(selectTool))
            frameTool->SetFrameSelector(GetFrameSelector());
        selectTool->Activate();
        return; // the editor waits for the pick (7)
    }
    TFrameTool::Activate();
    // The new object has to exist before DrawFeedback below, or the first feedback would have
    // nothing of it to show.
    if (m_canCreateNewObject)
        PrepareNewObject();
    m_activeSubTool.Reset();
    DrawFeedback();
}

void TGraphicEditor::Deactivate()
{
    if (TInterfaceTool* subTool = GetActiveSubTool())
        subTool->Deactivate();
    m_activeSubTool.Reset();
    TFrameTool::Deactivate();
}

bool TGraphicEditor::CanSwitch()
{
    return m_state != gs_NotReady;
}

void TGraphicEditor::FlashBegin()
{
}

void TGraphicEditor::FlashEnd()
{
    DrawFeedback();
    ResetCursor();
}

void TGraphicEditor::FlashViewChanged()
{
    DrawFeedback();
}

void TGraphicEditor::ResetCursor()
{
    SetCursorIndex(-1);
    SetCursorIndex(0);
}

// --- The slots descendants fill ---

void TGraphicEditor::DrawFeedback()
{
}

void TGraphicEditor::RedrawEditedElement()
{
}

void TGraphicEditor::PrepareNewObject()
{
}

TElement* TGraphicEditor::CreateBackup()
{
    TElement* input = GetInput();
    return input ? CreateElementCopy(input) : nullptr;
}

void TGraphicEditor::ShowDialog()
{
}

// --- Taking the picked element ---

void TGraphicEditor::SelectionDone(TMevraMessage*& msg, bool& handled)
{
    TInterfaceTool* selectTool = GetSelectTool();
    if (!msg || !selectTool || msg->GetSender() != selectTool)
        return;
    handled = true;
    TElement* picked = msg->GetData();
    SetInput(picked);
    if (picked)
        DetachFromOwners(picked);
    // Must follow the detaching. SetEdited makes the editor an owner, and DetachFromOwners would
    // then take the element out of the editor's own child list as well.
    SetEdited(picked);
    m_activeSubTool.Reset();
    TFrameTool::Activate();
    RedrawEditedElement();
    DrawFeedback();
}

void TGraphicEditor::DetachFromOwners(TElement* element)
{
    if (!element)
        return;
    // A copy of the owners, since each RemoveElement changes who owns the element while the loop
    // runs. For a polyline held by one layer and two areas, only the layer lets go; both areas
    // keep it as a boundary piece.
    const std::vector<TEntity*> owners = kernel::OwnersOf(*element);
    for (auto owner = owners.rbegin(); owner != owners.rend(); ++owner)
        if (*owner && !KeepsAsPiece(**owner, *element) && (*owner)->IndexOf(element) >= 0)
            (*owner)->RemoveElement(element);
}

void TGraphicEditor::SetEdited(TElement* element)
{
    TElement* previous = GetOutput();
    // Output moves on before the previous element is let go, so it never points at a freed one.
    // Setting the same element again neither adds it twice nor frees it, and null only releases
    // the previous one.
    SetOutput(element);
    if (element && IndexOf(element) < 0)
        AddElement(element);
    if (previous && previous != element && IndexOf(previous) >= 0)
        FreeElement(previous);
}

// --- Levels and the finder ---

TEntity* TGraphicEditor::FindLevel(const std::string& expression)
{
    return editing::EvaluateLevel(editing::ReplaceUserFolder(expression));
}

TEntity* TGraphicEditor::FindLevelIn(TElement* element, const std::string& expression)
{
    return editing::EvaluateLevel(expression, element);
}

TFindRectEntityInQTreeByXY* TGraphicEditor::GetFinder()
{
    TFindRectEntityInQTreeByXY* finder = m_finder.Get();
    // The remembered finder counts only while it is still a child; one that was taken out of the
    // list is replaced by a new one.
    if (finder && IndexOf(finder) >= 0)
        return finder;
    finder = kernel::NewElement<TFindRectEntityInQTreeByXY>();
    AddElement(finder);
    m_finder = finder;
    return finder;
}

// --- Commit ---

bool TGraphicEditor::RunStoreTool(TElement* element)
{
    TTool* storeTool = GetStoreTool();
    if (!storeTool)
        return false;
    storeTool->SetInput(element);
    storeTool->DoIt();
    return true;
}

bool TGraphicEditor::ReportModelChanged(TElement* changed, bool onlyChanged)
{
    PostMsg(tm_ModelChanged);
    PostMsgToOwners(onlyChanged ? tm_ReViewByElement : tm_ReView, changed);
    // The guard is taken before the pump because the handlers run inside it and may free the
    // editor. After a false result the caller must not touch any member.
    kernel::Alive self(this);
    kernel::PumpMessages();
    return static_cast<bool>(self);
}

bool TGraphicEditor::CommitEdited()
{
    kernel::Alive self(this);
    // Has to come first: XOR feedback is erased only by drawing exactly the same shape again, so
    // the element must still be as it was last drawn.
    DrawFeedback();
    TElement* edited = GetEdited();
    if (auto* chain = dynamic_cast<TPolyElement*>(edited))
    {
        chain->RecalculateRect();
        chain->CalculateLabelProps();
    }
    // The store tool is a script's: it may pump and free anything, the editor and the element included.
    kernel::Ref<TElement> keep(edited);
    RunStoreTool(edited);
    // The short circuit keeps ReportModelChanged from being called on a freed editor. The element
    // is read from keep, not from the raw pointer, which the store tool may have left dangling.
    if (!self || !ReportModelChanged(keep.Get()))
        return false;
    // An element the store tool gave to a layer lives on there; one with no other owner is freed
    // here, so it must not be used afterwards.
    SetEdited(nullptr);
    m_modified = false;
    Activate();
    return true;
}

// --- Window helpers ---

TDoubleCoord TGraphicEditor::ModelPointOf(const TMevraMouseEvent& event) const
{
    return editing::ModelPointOfPixel(GetDevice(), event.GetX(), event.GetY());
}

double TGraphicEditor::PixelsToModel(double pixels) const
{
    return editing::ModelLengthOfPixels(GetDevice(), pixels);
}

TDevice* TGraphicEditor::FeedbackDevice(bool area, graphics::PenMode mode, std::int32_t width)
{
    TDevice* device = GetDevice();
    if (!device)
        return nullptr;
    // XOR with 0 leaves the picture unchanged, hence the substitute for areas. With AAAAAA, white
    // FFFFFF becomes 555555 and black 000000 becomes AAAAAA, and a second drawing restores both.
    const graphics::Color color = area && m_color == 0 ? kAreaFeedbackColor : m_color;
    shell::SetPen(device, static_cast<int>(mode), color, width);
    graphics::Brush brush;
    // Only the style is changed; the other brush settings are carried over from the device. Pen
    // and brush stay set on the device after the return.
    if (const graphics::Brush* current = device->GetBrush())
        brush = *current;
    brush.style = graphics::BrushStyle::bsClear;
    device->SetBrush(brush);
    return device;
}

void TGraphicEditor::RefreshImage()
{
    PostMsgToOwners(tm_RefreshImage);
}

// --- Tools held in fields ---

template <class T> void TGraphicEditor::ExchangeTool(kernel::Ref<T>& field, T* tool)
{
    TTool* current = field.Get();
    // Setting the tool already held must do nothing, as the exchange would free it and then store
    // it again.
    if (current == tool)
        return;
    ExchangeFieldTool(current, tool);
    field = tool;
}

TInterfaceTool* TGraphicEditor::GetSelectTool() const
{
    return m_selectTool.Get();
}

void TGraphicEditor::SetSelectTool(TInterfaceTool* tool)
{
    ExchangeTool(m_selectTool, tool);
}

TTool* TGraphicEditor::GetStoreTool() const
{
    return m_storeTool.Get();
}

void TGraphicEditor::SetStoreTool(TTool* tool)
{
    ExchangeTool(m_storeTool, tool);
}

TMevraDialog* TGraphicEditor::GetDialog() const
{
    return m_dialog.Get();
}

void TGraphicEditor::SetDialog(TMevraDialog* dialog)
{
    ExchangeTool(m_dialog, dialog);
}
