/*
 * Turns a mouse button going down or up into the start of a script. Both handlers end in
 * RunScriptFor, which converts the pixel to model coordinates, stores position and button, posts
 * the script and pumps the queue.
 */
#include "editing/TSimpleGraphicEditor.h"

#include "device/TMevraShiftEvent.h"
#include "editing/ViewMapping.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "shell/TFormTool.h"

namespace {

constexpr kernel::PropInfo kSimpleGraphicEditorProperties[] = {
    kernel::Property<&TSimpleGraphicEditor::GetY, &TSimpleGraphicEditor::SetY>("Y"),
    kernel::Property<&TSimpleGraphicEditor::GetX, &TSimpleGraphicEditor::SetX>("X"),
    kernel::Property<&TSimpleGraphicEditor::GetOnMouseUpScript, &TSimpleGraphicEditor::SetOnMouseUpScript>(
        "OnMouseUpScript"),
    kernel::Property<&TSimpleGraphicEditor::GetOnMouseDownScript, &TSimpleGraphicEditor::SetOnMouseDownScript>(
        "OnMouseDownScript"),
    kernel::Property<&TSimpleGraphicEditor::GetMB, &TSimpleGraphicEditor::SetMB>("MB"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSimpleGraphicEditor, TInterfaceTool, kSimpleGraphicEditorProperties);

void TSimpleGraphicEditor::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    RunScriptFor(msg, m_onMouseDownScript, handled);
}

void TSimpleGraphicEditor::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    RunScriptFor(msg, m_onMouseUpScript, handled);
}

void TSimpleGraphicEditor::RunScriptFor(TMevraMessage* msg, const std::string& script, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    // Leaving `handled` alone is what passes the event on when no script is set.
    if (!mouse || script.empty())
        return;
    const TDoubleCoord point = editing::ModelPointOfPixel(GetDevice(), mouse->GetX(), mouse->GetY());
    // These must be set before the script is posted, and the next event with a script overwrites
    // them.
    m_x = point.X;
    m_y = point.Y;
    m_mb = mouse->GetButton();
    handled = true;
    PostTextMsg(tm_RunScript, script);
    // The script may run inside this call, so no member is used after it.
    kernel::PumpMessages();
}
