/*
 * Turns window input into queued messages for a tool and sends each message that comes back to one
 * overridable handler. The posting methods build an event element with the tool as its sender;
 * HandleMessage lets the base class look first and then picks the handler by message code. Most
 * handlers here are empty hooks, while redraw, break and redraw-request messages are worked out
 * against the interpret. The interpret and the cursor list are each held twice, as a child element
 * and as a reference, and the reference counts only while the child is still there. Flash pairing
 * is a pair of mutual references that SetFlashTool alone sets up, so both sides change together.
 */
#include "shell/TInterfaceTool.h"

#include "kernel/CaughtError.h"
#include "kernel/NamedChild.h"
#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TTypeElement.h"
#include "kernel/TWorld.h"
#include "outside/interpret/TInterpret.h"
#include "device/TMevraShiftEvent.h"

namespace {

// The two write-only entries act as commands: one appends a cursor, the other rebuilds the cursor
// list, so neither has a value to read back.
constexpr kernel::PropInfo kInterfaceToolProperties[] = {
    kernel::Property<&TInterfaceTool::GetActive, &TInterfaceTool::SetActive>("Active"),
    kernel::Property<&TInterfaceTool::GetInterpret, &TInterfaceTool::SetInterpret>("Interpret"),
    kernel::Property<&TInterfaceTool::GetCursor, &TInterfaceTool::SetCursor>("Cursor"),
    kernel::Property<&TInterfaceTool::GetCursorIndex, &TInterfaceTool::SetCursorIndex>("CursorIndex"),
    kernel::WriteOnly<&TInterfaceTool::SetNextCursorName>("NextCursorName"),
    kernel::Property<&TInterfaceTool::GetCanBeFlash, &TInterfaceTool::SetCanBeFlash>("CanBeFlash"),
    kernel::Property<&TInterfaceTool::GetAllowFlash, &TInterfaceTool::SetAllowFlash>("AllowFlash"),
    kernel::Property<&TInterfaceTool::GetFlashTool, &TInterfaceTool::SetFlashTool>("FlashTool"),
    kernel::Property<&TInterfaceTool::GetShareInput, &TInterfaceTool::SetShareInput>("ShareInput"),
    kernel::WriteOnly<&TInterfaceTool::SetReRegisterCursors>("ReRegisterCursors"),
};

constexpr const char* kCursorListName = "CURSORS";

/// The number of a cursor name: its position plus one in the system register's cursor list, 0 when unknown.
std::int32_t CursorNumberOf(const std::string& name)
{
    // Without a world there is no register to search, so the name counts as unknown.
    if (!World)
        return 0;
    TStringListElement* cursors = World->GetSystemRegister()->GetCursors();
    if (!cursors)
        return 0;
    // The first match wins when a name occurs twice. A name at index 2 gives 3; the shift by one
    // keeps 0 free for an unknown name.
    for (int i = 0; i < cursors->Count(); ++i)
        if (cursors->GetNameAtIndex(i) == name)
            return i + 1;
    return 0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TInterfaceTool, TDeviceTool, kInterfaceToolProperties);

// --- Life ---

void TInterfaceTool::Create()
{
    TDeviceTool::Create();
    RegisterCursors();
    // The field starts at 0, so without this the first SetCursorIndex(0) would look like no change
    // and post nothing.
    m_cursorIndex = -1;
}

void TInterfaceTool::Destroy()
{
    // Either side may go first: a partner must never keep naming a freed tool.
    SetFlashTool(nullptr);
    // Only the references are dropped here; the elements themselves are children and are left to
    // the base class.
    m_interpret.Reset();
    m_cursorList.Reset();
    TDeviceTool::Destroy();
}

// --- Posting events ---

void TInterfaceTool::PostMouseEvent(std::int32_t code, TElement* receiver, std::uint8_t button, std::uint8_t shift,
                                    std::int32_t x, std::int32_t y, std::uint8_t windowActive)
{
    // The event takes shift before button, while this method receives button before shift. Both
    // are std::uint8_t, so the compiler would not notice if they were swapped.
    kernel::NewElement<TMevraMouseEvent>(code, this, receiver, shift, button, x, y, windowActive)->Post();
}

void TInterfaceTool::PostKeyEvent(std::int32_t code, TElement* receiver, std::uint16_t key, std::uint8_t shift)
{
    kernel::NewElement<TMevraKeyEvent>(code, this, receiver, shift, key)->Post();
}

void TInterfaceTool::PostExternalDeviceEvent(std::int32_t code, TElement* receiver, std::int32_t eventKind, double x,
                                             double y)
{
    kernel::NewElement<TMevraExternalDeviceEvent>(code, this, receiver, eventKind, x, y)->Post();
}

// --- Interpret ---

TInterpret* TInterfaceTool::GetInterpret() const
{
    // The reference alone is not enough: an interpret that has left the tool's children counts as
    // none.
    TInterpret* interpret = m_interpret.Get();
    return interpret && IndexOf(interpret) >= 0 ? interpret : nullptr;
}

void TInterfaceTool::SetInterpret(TInterpret* interpret)
{
    TInterpret* old = GetInterpret();
    if (old == interpret)
        return; // handing an interpret over to itself would free it
    if (old)
    {
        // Cleared before the handover, so that GetInterpret answers null while the setters run
        // and, if one of them throws, afterwards too, instead of naming the freed interpret.
        m_interpret.Reset();
        if (interpret)
        {
            // A failure here frees the old interpret and reaches the caller, with the new one
            // neither referenced nor added as a child. In the branch without a predecessor a
            // failure is only logged and the new interpret is kept.
            try
            {
                interpret->SetDevice(old->GetDevice());
                interpret->SetInput(old->GetInput());
            }
            catch (...)
            {
                FreeElement(old);
                throw;
            }
        }
        // Without a successor the old interpret goes as well: nothing would name it again.
        FreeElement(old);
    }
    else if (interpret)
    {
        try
        {
            interpret->SetDevice(GetDevice());
            interpret->SetInput(GetInput());
        }
        catch (...)
        {
            // The tool keeps working with an interpret that did not take everything; the protocol says what failed.
            kernel::ProtocolCaughtError("Nástroj " + GetName() + ": interpret nepřevzal zařízení a vstup", this);
        }
    }
    m_interpret = interpret;
    // GetInterpret accepts only a child, so the new interpret becomes visible with this step. The
    // check keeps one that is already a child from being added twice.
    if (interpret && IndexOf(interpret) < 0)
        AddElement(interpret);
}

void TInterfaceTool::SetInput(TElement* input)
{
    // The tool takes the input first, so it has it even when the interpret then fails to.
    TDeviceTool::SetInput(input);
    if (TInterpret* interpret = GetInterpret())
    {
        try
        {
            interpret->SetInput(input);
        }
        catch (...)
        {
            // An interpret that cannot take the input does not stop the tool; the protocol says why.
            kernel::ProtocolCaughtError("Nástroj " + GetName() + ": interpret nepřevzal vstup", this);
        }
    }
}

// --- Cursors ---

TIntegerListElement* TInterfaceTool::GetCursorList()
{
    TIntegerListElement* list = m_cursorList.Get();
    // A cached list that is no longer a child is dropped in favour of the child found or made
    // under the list's name.
    if (!list || IndexOf(list) < 0)
    {
        list = kernel::NamedChild<TIntegerListElement>(*this, kCursorListName);
        m_cursorList = list;
    }
    return list;
}

void TInterfaceTool::RegisterCursors()
{
}

std::int32_t TInterfaceTool::GetCursor()
{
    TIntegerListElement* list = GetCursorList();
    if (m_cursorIndex != -1)
        return list->GetInteger(m_cursorIndex);
    // With entries valued 5 and 8, index 1 gives 8, index -1 gives 5, and an empty list gives 0.
    return list->ElementsCount() == 0 ? 0 : list->GetInteger(0);
}

void TInterfaceTool::SetCursor(std::int32_t)
{
}

void TInterfaceTool::SetCursorIndex(std::int32_t index)
{
    // Writing the current index again posts nothing; Activate has to work around this.
    if (index == m_cursorIndex)
        return;
    TIntegerListElement* list = GetCursorList();
    std::int32_t cursor = 0;
    // An index outside the list is not an error: it becomes -1 and the owners are sent cursor 0.
    // With two entries, index 2 ends this way.
    if (list->ElementsCount() == 0 || index < 0 || index > list->GetLastIndex())
        m_cursorIndex = -1;
    else
    {
        m_cursorIndex = index;
        cursor = list->GetInteger(index);
    }
    // Each owner gets a message element of its own; owners that yield no entity are skipped.
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TEntity* owner = GetOwnerEntity(i))
            kernel::NewElement<TMevraCursorEvent>(tm_CursorChange, this, owner, cursor)->Post();
}

void TInterfaceTool::SetNextCursorName(const std::string& name)
{
    // A name the register does not know still gets an entry, valued 0, so the positions of the
    // cursors added after it do not shift.
    auto* entry = kernel::NewElement<TIntegerElement>(name, CursorNumberOf(name));
    GetCursorList()->AddElement(entry);
}

void TInterfaceTool::SetReRegisterCursors(bool value)
{
    if (!value)
        return;
    // RegisterCursors appends, so the old entries must go first or each cursor would be listed
    // twice.
    GetCursorList()->FreeAll();
    RegisterCursors();
}

// --- Activation and flash pairing ---

void TInterfaceTool::SetActive(bool active)
{
    if (active)
        IncludeStatus(st_BUSY);
    else
        ExcludeStatus(st_BUSY);
}

void TInterfaceTool::Activate()
{
    // Going through -1 makes index 0 a real change, so a tool activated again on its first cursor
    // still posts it to its owners. From index 2 the owners receive 0 and then the first cursor;
    // from -1 the first call returns at once.
    SetCursorIndex(-1);
    SetCursorIndex(0);
    // Missing cursors are only reported; the tool becomes active all the same.
    if (GetCursorList()->ElementsCount() == 0)
        PostTextMsg(tm_Protocol, "a tool " + GetName() + " has no cursors !");
    SetActive(true);
}

void TInterfaceTool::Deactivate()
{
    SetActive(false);
}

bool TInterfaceTool::CanSwitch()
{
    return true;
}

void TInterfaceTool::FlashBegin()
{
}

void TInterfaceTool::FlashEnd()
{
}

void TInterfaceTool::FlashViewChanged()
{
}

void TInterfaceTool::SetFlashTool(TInterfaceTool* tool)
{
    // Pairing a tool with itself is treated as clearing the pairing.
    if (tool == this)
        tool = nullptr;
    TInterfaceTool* previous = m_flashTool.Get();
    if (previous == tool)
        return;
    // Both old pairs are dissolved before the new one is made. If A is paired with B and C with D,
    // A.SetFlashTool(C) clears A, B and D, then joins A and C. A former partner is cleared only if
    // it still points back, so a pairing it has made elsewhere is not broken.
    m_flashTool.Reset();
    if (previous && previous->m_flashTool.Get() == this)
        previous->m_flashTool.Reset();
    if (!tool)
        return;
    if (TInterfaceTool* theirs = tool->m_flashTool.Get(); theirs && theirs->m_flashTool.Get() == tool)
        theirs->m_flashTool.Reset();
    m_flashTool = tool;
    tool->m_flashTool = this;
}

bool TInterfaceTool::FlashOver(TInterfaceTool* under)
{
    if (!under || under == this || !m_canBeFlash || !under->GetAllowFlash() || !under->GetActive())
        return false;
    // The pairing comes first, so FlashBegin can already find the flash tool through GetFlashTool.
    SetFlashTool(under);
    under->FlashBegin();
    return true;
}

void TInterfaceTool::ReturnFromFlash()
{
    // Read before the pairing is cleared, since clearing it loses the partner. FlashEnd then runs
    // with both sides free and may pair again.
    TInterfaceTool* partner = GetFlashTool();
    SetFlashTool(nullptr);
    if (partner)
        partner->FlashEnd();
}

bool TInterfaceTool::IsPossibleToQuit()
{
    if (!TDeviceTool::IsPossibleToQuit())
        return false;
    return !GetActive() || CanSwitch();
}

// --- Messages ---

void TInterfaceTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    handled = false;
    TDeviceTool::HandleMessage(msg, handled);
    // The base class receives the pointer by reference and may have nulled it, so it is checked
    // before its code is read.
    if (handled || !msg)
        return;
    switch (msg->GetMessage())
    {
    case tm_Break:
        on_tm_Break(msg, handled);
        break;
    case tm_ReView:
        on_tm_ReView(msg, handled);
        break;
    case tm_ReViewByElement:
        on_tm_ReViewByElement(msg, handled);
        break;
    case tm_ReViewRequest:
        on_tm_ReViewRequest(msg, handled);
        break;
    case tm_Resize:
        on_tm_Resize(handled);
        break;
    case tm_KeyDown:
        on_tm_KeyDown(msg, handled);
        break;
    case tm_MouseDown:
        on_tm_MouseDown(msg, handled);
        break;
    case tm_MouseUp:
        on_tm_MouseUp(msg, handled);
        break;
    case tm_MouseMove:
        on_tm_MouseMove(msg, handled);
        break;
    case tm_WheelUp:
        on_tm_WheelUp(msg, handled);
        break;
    case tm_WheelDown:
        on_tm_WheelDown(msg, handled);
        break;
    case tm_StartDrag:
        on_tm_StartDrag(msg, handled);
        break;
    case tm_DragOver:
        on_tm_DragOver(msg, handled);
        break;
    case tm_DragDrop:
        on_tm_DragDrop(msg, handled);
        break;
    case tm_EndDrag:
        on_tm_EndDrag(msg, handled);
        break;
    case tm_CursorChange:
        on_tm_CursorChange(msg, handled);
        break;
    case tm_ExternalDevice:
        on_tm_ExternalDevice(msg, handled);
        break;
    case tm_Reserved82:
        on_tm_Reserved82(msg, handled);
        break;
    default:
        break;
    }
}

void TInterfaceTool::on_tm_CursorChange(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_KeyDown(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_MouseDown(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_MouseUp(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_WheelDown(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_WheelUp(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_MouseMove(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_StartDrag(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_DragOver(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_DragDrop(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_EndDrag(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_Reserved82(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_ExternalDevice(TMevraMessage*&, bool&)
{
}

void TInterfaceTool::on_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    TInterpret* interpret = GetInterpret();
    // When a condition fails, handled is left as it came, which from HandleMessage means false.
    if (!GetIdle() && GetInput() && interpret)
        interpret->On_tm_ReView(msg, handled);
}

void TInterfaceTool::on_tm_ReViewByElement(TMevraMessage*& msg, bool& handled)
{
    TInterpret* interpret = GetInterpret();
    if (!GetIdle() && GetInput() && interpret)
        interpret->On_tm_ReViewByElement(msg, handled);
}

void TInterfaceTool::on_tm_Resize(bool& handled)
{
    handled = false;
}

void TInterfaceTool::on_tm_Break(TMevraMessage*&, bool& handled)
{
    TInterpret* interpret = GetInterpret();
    if (!interpret)
        return;
    // The break flag is set only during a drawing, so a break that arrives between drawings leaves
    // nothing behind to stop the next one. The message counts as handled either way.
    if (interpret->GetBusy())
        interpret->SetBreak(true);
    handled = true;
}

void TInterfaceTool::on_tm_ReViewRequest(TMevraMessage*& msg, bool& handled)
{
    TInterpret* interpret = GetInterpret();
    if (!interpret)
        return;
    bool drawing = false;
    try
    {
        drawing = interpret->GetBusy();
    }
    catch (...)
    {
        // An interpret that cannot tell gets the redraw all the same; the protocol says why.
        kernel::ProtocolCaughtError("Nástroj " + GetName() + ": stav kreslení nelze zjistit", this);
    }
    handled = true;
    if (drawing)
    {
        // No message is posted here: several requests during one drawing leave a single status
        // mark, not a queue of redraws. The request keeps its data and its KillData flag.
        interpret->IncludeStatus(st_BREAK_AND_DOIT);
        return;
    }
    // The redraw takes the request's data over: freeing the request must not free what the redraw carries.
    const bool killData = msg->GetKillData();
    // The flag was saved just above because this clears it. A request that came with KillData true
    // ends with false, and the redraw carries true, so the data has one message to free it.
    msg->SetKillData(false);
    kernel::NewElement<TMevraMessage>(tm_ReView, this, msg->GetReceiver(), msg->GetData(), killData)->Post();
}
