#include "mapdoc/output/TInteractiveTool.h"

#include "kernel/PropInfo.h"
#include "outside/interpret/TInterpret.h"

namespace {

constexpr kernel::PropInfo kInteractiveToolProperties[] = {
    kernel::Property<&TInteractiveTool::GetInterpret, &TInteractiveTool::SetInterpret>("Interpret"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TInteractiveTool, TDeviceTool, kInteractiveToolProperties);

void TInteractiveTool::Destroy()
{
    m_interpret.Reset();
    m_manager.Reset();
    TDeviceTool::Destroy();
}

TInterpret* TInteractiveTool::GetInterpret() const
{
    TInterpret* interpret = m_interpret.Get();
    return interpret && IndexOf(interpret) >= 0 ? interpret : nullptr;
}

void TInteractiveTool::SetInterpret(TInterpret* interpret)
{
    TInterpret* previous = GetInterpret();
    if (previous == interpret)
        return;
    if (interpret)
    {
        try
        {
            interpret->SetDevice(previous ? previous->GetDevice() : GetDevice());
            interpret->SetInput(previous ? previous->GetInput() : GetInput());
        }
        catch (...)
        {
            // The tool works on with an interpret that did not take everything.
        }
        if (IndexOf(interpret) < 0)
            AddElement(interpret);
    }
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
        // An interpret that cannot take the input does not stop the tool.
    }
}

void TInteractiveTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    handled = false;
    TDeviceTool::HandleMessage(msg, handled);
    if (handled || !msg)
        return;
    switch (msg->GetMessage())
    {
    case kBreak:
        on_tm_Break(msg, handled);
        break;
    case kReView:
        on_tm_ReView(msg, handled);
        break;
    case kReViewRequest:
        on_tm_ReViewRequest(msg, handled);
        break;
    case kResize:
        on_tm_Resize(msg, handled);
        break;
    case kKeyDown:
        on_tm_KeyDown(msg, handled);
        break;
    case kMouseDown:
        on_tm_MouseDown(msg, handled);
        break;
    case kMouseUp:
        on_tm_MouseUp(msg, handled);
        break;
    case kMouseMove:
        on_tm_MouseMove(msg, handled);
        break;
    case kStartDrag:
        on_tm_StartDrag(msg, handled);
        break;
    case kDragOver:
        on_tm_DragOver(msg, handled);
        break;
    case kDragDrop:
        on_tm_DragDrop(msg, handled);
        break;
    case kEndDrag:
        on_tm_EndDrag(msg, handled);
        break;
    default:
        break;
    }
}

void TInteractiveTool::on_tm_KeyDown(TMevraMessage*&, bool&) {}
void TInteractiveTool::on_tm_MouseDown(TMevraMessage*&, bool&) {}
void TInteractiveTool::on_tm_MouseUp(TMevraMessage*&, bool&) {}
void TInteractiveTool::on_tm_MouseMove(TMevraMessage*&, bool&) {}
void TInteractiveTool::on_tm_StartDrag(TMevraMessage*&, bool&) {}
void TInteractiveTool::on_tm_DragOver(TMevraMessage*&, bool&) {}
void TInteractiveTool::on_tm_DragDrop(TMevraMessage*&, bool&) {}
void TInteractiveTool::on_tm_EndDrag(TMevraMessage*&, bool&) {}
void TInteractiveTool::Activate() {}
void TInteractiveTool::Deactivate() {}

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
    msg->SetKillData(false);
    kernel::NewElement<TMevraMessage>(kReView, this, msg->GetReceiver(), msg->GetData(), killData)->Post();
}
