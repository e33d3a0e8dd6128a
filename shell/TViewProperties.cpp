/*
 * Implements once, for three window classes, what a map window shares: selecting tools by name,
 * moving the view, dispatching messages and ending a drawing. A view move changes the projection
 * and posts messages to the window instead of drawing on the spot. A drawing under way is not
 * restarted or closed directly: a status is set, the interpret is told to break, and on_tm_Done
 * acts on the status when the end is reported. As the definitions are not in the header, another
 * window class needs its own explicit instantiation at the bottom.
 */
#include "shell/TViewProperties.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "kernel/CaughtError.h"
#include "kernel/Ref.h"
#include "kernel/TMevraMessage.h"
#include "outside/interpret/TInterpret.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TExtendedFormTool.h"
#include "shell/TInterfaceTool.h"
#include "shell/TMevraFrame.h"

// --- Active tool by name ---

template <class ToolBase> std::string TViewProperties<ToolBase>::GetActiveToolName()
{
    TTool* tool = this->GetActiveTool();
    return tool ? tool->GetName() : std::string();
}

template <class ToolBase> void TViewProperties<ToolBase>::SetActiveToolName(const std::string& name)
{
    // This only asks for the tool: the message goes to its owners, and the active tool changes
    // when they act on it. A name that finds no tool posts nothing.
    if (TTool* tool = shell::FindToolNamed(*this, name))
        tool->PostMsgToOwners(tm_SelectTool, tool);
}

template <class ToolBase> std::string TViewProperties<ToolBase>::GetActiveToolClassName()
{
    TTool* tool = this->GetActiveTool();
    return tool ? tool->ClassName() : std::string();
}

template <class ToolBase> void TViewProperties<ToolBase>::SetActiveToolClassName(const std::string& className)
{
    if (TTool* tool = shell::FindToolOfClass(*this, className))
        tool->PostMsgToOwners(tm_SelectTool, tool);
}

// --- Page, projection and interpret ---

template <class ToolBase> std::int32_t TViewProperties<ToolBase>::GetPageColor() const
{
    return shell::ReadPageColor(this->GetDevice());
}

template <class ToolBase> void TViewProperties<ToolBase>::SetPageColor(std::int32_t color)
{
    shell::WritePageColor(this->GetDevice(), color);
}

template <class ToolBase> TPageProjection* TViewProperties<ToolBase>::GetProjection() const
{
    TDevice* device = this->GetDevice();
    return device ? device->GetProjection() : nullptr;
}

template <class ToolBase> TElement* TViewProperties<ToolBase>::GetInterpretScript() const
{
    return shell::ScriptOf(this->GetInterpret());
}

template <class ToolBase> void TViewProperties<ToolBase>::SetInterpretScript(TElement* script)
{
    shell::GiveScript(this->GetInterpret(), script);
}

template <class ToolBase> void TViewProperties<ToolBase>::SetUpPage()
{
    try
    {
        if (TDevice* device = this->GetDevice())
            device->SetupPage(nullptr);
    }
    catch (...)
    {
        // The page keeps its old size; the protocol says why.
        kernel::ProtocolCaughtError("Okno " + this->GetName() + ": stránku nelze nastavit", this);
    }
}

// --- Messages ---

template <class ToolBase> void TViewProperties<ToolBase>::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    ToolBase::HandleMessage(msg, handled);
    // The base class receives msg by reference and may have set it to null, so it is tested before
    // the switch reads it.
    if (handled || !msg)
        return;
    switch (msg->GetMessage())
    {
    case tm_PrintingFinished:
        on_tm_PrintingFinished(msg, handled);
        break;
    case shell::kOpenImage:
        on_tm_OpenImage(msg, handled);
        break;
    case shell::kSaveImage:
        on_tm_SaveImage(msg, handled);
        break;
    case shell::kPrint:
        on_tm_Print(msg, handled);
        break;
    case shell::kSetScale:
        on_tm_SetScale(msg, handled);
        break;
    case shell::kViewAll:
        on_tm_ViewAll(msg, handled);
        break;
    case shell::kQuickView:
        on_tm_QuickView(msg, handled);
        break;
    case tm_RefreshImage:
        on_tm_RefreshImage(msg, handled);
        break;
    case tm_NewInput:
        on_tm_NewInput(msg, handled);
        break;
    default:
        break;
    }
}

// --- Drawing and its end ---

template <class ToolBase> bool TViewProperties<ToolBase>::DrawAgainOnceDrawn()
{
    TInterpret* interpret = this->GetInterpret();
    if (!interpret || !interpret->GetBusy())
        return false;
    // The status goes in before the break, so that on_tm_Done finds it even if the end is reported
    // from within SetBreak.
    this->IncludeStatus(st_BREAK_AND_DOIT);
    interpret->SetBreak(true);
    return true;
}

template <class ToolBase> void TViewProperties<ToolBase>::on_tm_Done(TMevraMessage*& msg, bool& handled)
{
    // Set before the checks, so the end of a foreign interpret is also marked handled, though
    // nothing more is done with it.
    handled = true;
    TInterpret* interpret = this->GetInterpret();
    if (!interpret || msg->GetSender() != interpret || !dynamic_cast<TUniversalInterpret*>(interpret))
        return;
    OnDrawingEnd(*interpret);
    // Quitting is tested before drawing again: a window that carries both statuses closes without
    // another drawing.
    if (this->HasStatus(st_DIE))
    {
        CloseNow(msg, handled);
        return;
    }
    if (this->HasStatus(st_BREAK_AND_DOIT))
    {
        // Cleared before DoIt, or the end of the new drawing would find the status still set and
        // start yet another one.
        this->ExcludeStatus(st_BREAK_AND_DOIT);
        this->DoIt();
        return;
    }
    OnQuietDrawingEnd();
}

template <class ToolBase> void TViewProperties<ToolBase>::on_tm_QuitTask(TMevraMessage*& msg, bool& handled)
{
    // The interpret is still drawing for this window, so nothing is closed here; on_tm_Done calls
    // CloseNow once the end arrives.
    if (TInterpret* interpret = this->GetInterpret(); interpret && interpret->GetBusy())
    {
        this->IncludeStatus(st_DIE);
        interpret->SetBreak(true);
        return;
    }
    CloseNow(msg, handled);
}

template <class ToolBase> void TViewProperties<ToolBase>::BreakDrawing()
{
    // No status is set, so the drawing ends quietly in on_tm_Done unless an earlier request has
    // marked the window.
    if (TInterpret* interpret = this->GetInterpret(); interpret && interpret->GetBusy())
        interpret->SetBreak(true);
}

// --- View moves ---

template <class ToolBase> void TViewProperties<ToolBase>::SetElementForProjection(TElement* element)
{
    if (!this->GetInput())
        return;
    shell::FitViewTo(this->GetDevice(), element);
    // With MinScale 0.5, a fit that leaves scale 0.2 is raised to 0.5, and one that leaves 0.8
    // stays. At 0 the limit is off.
    if (m_minScale > 0.0 && this->GetDeviceScale() < m_minScale)
        this->SetDeviceScale(m_minScale);
    if (!this->GetIdle())
        ViewChanged();
}

template <class ToolBase> void TViewProperties<ToolBase>::SetElementForPattern(TElement* element)
{
    // The window may be gone by the time the drawing helper calls back; self then tests false and
    // the refresh is skipped. The handler is given a null message here, so no override may read
    // msg without a test.
    kernel::Alive self(this);
    shell::DrawHighlighted(this->GetDevice(), element, [this, &self] {
        TMevraMessage* none = nullptr;
        bool handled = false;
        if (self)
            on_tm_RefreshImage(none, handled);
    });
}

template <class ToolBase> void TViewProperties<ToolBase>::SetReViewByElement(TElement* element)
{
    // The view is moved before the idle test, so an idle window also takes the new extent. Only
    // the redraw request is posted, not the projection message that ViewChanged adds.
    if (shell::ViewToRectangleOf(GetProjection(), element) && !this->GetIdle())
        shell::PostToSelf(*this, tm_ReViewRequest);
}

template <class ToolBase> void TViewProperties<ToolBase>::SetShiftView(const std::string& direction)
{
    // Here the idle test comes first, so the projection of an idle window is left as it is.
    if (!this->GetIdle() && shell::ShiftProjection(GetProjection(), direction))
        ViewChanged();
}

template <class ToolBase> void TViewProperties<ToolBase>::SetZoom(const std::string& direction)
{
    if (this->GetIdle())
        return;
    // A factor of zero or less counts as no zoom and leaves both scale and picture alone.
    if (const double factor = shell::ZoomFactor(direction); factor > 0.0)
        ScaleView(factor);
}

template <class ToolBase> void TViewProperties<ToolBase>::SetViewAll(bool viewAll)
{
    // Writing true is a command, not a stored state, so false has nothing to undo.
    if (!viewAll)
        return;
    shell::FitViewTo(this->GetDevice(), this->GetInput());
    if (!this->GetIdle())
        ViewChanged();
}

template <class ToolBase>
bool TViewProperties<ToolBase>::ShowExtent(double minX, double minY, double maxX, double maxY)
{
    // The fit also takes effect in an idle window, and true is then returned although nothing is
    // posted.
    if (!shell::FitViewTo(this->GetDevice(), TDoubleRect{minX, minY, maxX, maxY}, shell::ViewFit::WhenOutside))
        return false;
    if (!this->GetIdle())
        ViewChanged();
    return true;
}

template <class ToolBase> void TViewProperties<ToolBase>::ScaleView(double factor)
{
    // The factor applies to the current scale, so calls build on each other: from 2, a factor of
    // 1.5 gives 3 and then 4.5. MinScale is not applied here.
    this->SetDeviceScale(this->GetDeviceScale() * factor);
    ViewChanged();
}

template <class ToolBase> void TViewProperties<ToolBase>::ViewChanged()
{
    shell::PostToSelf(*this, tm_ReViewRequest);
    shell::PostProjectionChanged(*this);
}

// The three windows; the member functions are compiled here once.
template class TViewProperties<TExtendedFormTool>;
template class TViewProperties<TMevraFrame>;
template class TViewProperties<TInterfaceTool>;
