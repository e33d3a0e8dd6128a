/*
 * Connects a window tool to the interpret that draws for it. Messages come in through
 * HandleMessage, which gives the base class the first chance and then looks the code up in a table
 * of virtual handlers. A redraw request is not drawn at once: it is posted again as a redraw
 * message, or left as a status flag on an interpret that is busy. SetInterpret and SetInput keep
 * the interpret's Input in step with the tool's, and report a refusal instead of passing the
 * exception on.
 */
#include "mapdoc/output/TInteractiveTool.h"

#include "device/TMevraShiftEvent.h"
#include "kernel/CaughtError.h"
#include "kernel/PropInfo.h"
#include "outside/interpret/TInterpret.h"

#include <utility>

namespace {

constexpr kernel::PropInfo kInteractiveToolProperties[] = {
    kernel::Property<&TInteractiveTool::GetInterpret, &TInteractiveTool::SetInterpret>("Interpret"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TInteractiveTool, TDeviceTool, kInteractiveToolProperties);

void TInteractiveTool::Destroy()
{
    // Both references are dropped before the base class takes the element down.
    m_interpret.Reset();
    m_manager.Reset();
    TDeviceTool::Destroy();
}

void TInteractiveTool::PostMouseEvent(std::int32_t code, TElement* receiver, std::uint8_t button, std::uint8_t shift,
                                      std::int32_t x, std::int32_t y, std::uint8_t windowActive)
{
    // The event takes shift before button, the reverse of this method's parameters. Both are
    // std::uint8_t, so a swap would compile unnoticed.
    kernel::NewElement<TMevraMouseEvent>(code, this, receiver, shift, button, x, y, windowActive)->Post();
}

void TInteractiveTool::PostKeyEvent(std::int32_t code, TElement* receiver, std::uint16_t key, std::uint8_t shift)
{
    kernel::NewElement<TMevraKeyEvent>(code, this, receiver, shift, key)->Post();
}

TInterpret* TInteractiveTool::GetInterpret() const
{
    TInterpret* interpret = m_interpret.Get();
    // An interpret that has left the children counts as none, so SetInterpret neither copies from
    // it nor frees it.
    return interpret && IndexOf(interpret) >= 0 ? interpret : nullptr;
}

void TInteractiveTool::SetInterpret(TInterpret* interpret)
{
    TInterpret* previous = GetInterpret();
    // Without this return, setting the same interpret again would reach FreeElement below and free
    // the one just stored.
    if (previous == interpret)
        return;
    if (interpret)
    {
        // The two calls share one try: when SetDevice throws, SetInput is skipped, yet the
        // interpret is still adopted below.
        try
        {
            interpret->SetDevice(previous ? previous->GetDevice() : GetDevice());
            interpret->SetInput(previous ? previous->GetInput() : GetInput());
        }
        catch (...)
        {
            // The tool works on with an interpret that did not take everything; the protocol says what failed.
            kernel::ProtocolCaughtError("Nástroj " + GetName() + ": interpret nepřevzal zařízení a vstup", this);
        }
        if (IndexOf(interpret) < 0)
            AddElement(interpret);
    }
    // The reference moves to the new interpret before the old one is freed. With null, the old one
    // is freed and the tool is left without an interpret.
    m_interpret = interpret;
    if (previous)
        FreeElement(previous);
}

std::int32_t TInteractiveTool::GetCursor()
{
    return 0;
}

void TInteractiveTool::SetInput(TElement* input)
{
    // This call is outside the try, so an exception from the base class reaches the caller; only
    // the interpret's is caught.
    TDeviceTool::SetInput(input);
    TInterpret* interpret = GetInterpret();
    if (!interpret)
        return;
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

void TInteractiveTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    using Handler = void (TInteractiveTool::*)(TMevraMessage*&, bool&);
    // Each routed code and its handler; the handlers are virtual, so a derived tool's own runs.
    static constexpr std::pair<int, Handler> kRoutes[] = {
        {tm_Break, &TInteractiveTool::on_tm_Break},
        {tm_ReView, &TInteractiveTool::on_tm_ReView},
        {tm_ReViewRequest, &TInteractiveTool::on_tm_ReViewRequest},
        {tm_Resize, &TInteractiveTool::on_tm_Resize},
        {kKeyDown, &TInteractiveTool::on_tm_KeyDown},
        {kMouseDown, &TInteractiveTool::on_tm_MouseDown},
        {kMouseUp, &TInteractiveTool::on_tm_MouseUp},
        {kMouseMove, &TInteractiveTool::on_tm_MouseMove},
        {kStartDrag, &TInteractiveTool::on_tm_StartDrag},
        {kDragOver, &TInteractiveTool::on_tm_DragOver},
        {kDragDrop, &TInteractiveTool::on_tm_DragDrop},
        {kEndDrag, &TInteractiveTool::on_tm_EndDrag},
    };
    handled = false;
    TDeviceTool::HandleMessage(msg, handled);
    // The message is passed by reference to pointer, so the base class may have set it to null; it
    // must be checked before GetMessage.
    if (handled || !msg)
        return;
    const int code = msg->GetMessage();
    for (const auto& [routed, handler] : kRoutes)
        if (routed == code)
        {
            (this->*handler)(msg, handled);
            // The search ends at the matching route even when the handler leaves handled false. A
            // code without a route also returns with false.
            return;
        }
}

void TInteractiveTool::on_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    TInterpret* interpret = GetInterpret();
    if (GetInput() && interpret)
        interpret->On_tm_ReView(msg, handled);
}

void TInteractiveTool::on_tm_Resize(TMevraMessage*&, bool& handled)
{
    handled = false;
}

void TInteractiveTool::on_tm_Break(TMevraMessage*&, bool& handled)
{
    TInterpret* interpret = GetInterpret();
    if (!interpret)
        return;
    // An idle interpret gets no break flag, but the message still counts as handled.
    if (interpret->GetBusy())
        interpret->SetBreak(true);
    handled = true;
}

void TInteractiveTool::on_tm_ReViewRequest(TMevraMessage*& msg, bool& handled)
{
    TInterpret* interpret = GetInterpret();
    if (!interpret)
        return;
    handled = true;
    if (interpret->GetBusy())
    {
        interpret->IncludeStatus(st_BREAK_AND_DOIT);
        return;
    }
    // The redraw carries the request's data on: freeing the request must not free it.
    const bool killData = msg->GetKillData();
    // The flag is read before it is cleared: with true, the request ends with false and the redraw
    // takes over true, so one message owns the data.
    msg->SetKillData(false);
    kernel::NewElement<TMevraMessage>(tm_ReView, this, msg->GetReceiver(), msg->GetData(), killData)->Post();
}
