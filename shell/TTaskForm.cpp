/*
 * Runs a palette whose window shows a button for each tool or script action. Building from a model
 * uses the same accessors that scripts use: a new action is made and becomes the current one, then
 * the Actual* setters describe it. A press on a tool button comes back through SelectTool, which
 * swaps the active tool and tells the owners. The setters here that change the bar's extent end in
 * FitForm, so that the window follows its bar.
 */
#include "shell/TTaskForm.h"

#include "kernel/PropInfo.h"
#include "kernel/TElementModel.h"
#include "platform/qt/QtApplication.h"
#include "shell/ControlWidgets.h"
#include "shell/TExtendedFormTool.h"
#include "shell/TInterfaceTool.h"

namespace {

// The Actual* entries are marked NotStored: they reach whichever action is current at the moment,
// so they describe no lasting state of the palette itself.
constexpr kernel::PropInfo kTaskFormProperties[] = {
    kernel::WriteOnly<&TTaskForm::SetNewToolAction>("NewToolAction"),
    kernel::WriteOnly<&TTaskForm::SetNewScriptAction>("NewScriptAction"),
    kernel::WriteOnly<&TTaskForm::SetFindActionName>("FindActionName"),
    kernel::WriteOnly<&TTaskForm::SetNewImage>("NewImage"),
    kernel::Property<&TTaskForm::GetActualTool, &TTaskForm::SetActualTool>("ActualTool").NotStored(),
    kernel::Property<&TTaskForm::GetActualScript, &TTaskForm::SetActualScript>("ActualScript").NotStored(),
    kernel::Property<&TTaskForm::GetActualCaption, &TTaskForm::SetActualCaption>("ActualCaption").NotStored(),
    kernel::Property<&TTaskForm::GetActualHint, &TTaskForm::SetActualHint>("ActualHint").NotStored(),
    kernel::Property<&TTaskForm::GetActualImageIndex, &TTaskForm::SetActualImageIndex>("ActualImageIndex").NotStored(),
    kernel::Property<&TTaskForm::GetActualVisible, &TTaskForm::SetActualVisible>("ActualVisible").NotStored(),
    kernel::Property<&TTaskForm::GetButtonHeight, &TTaskForm::SetButtonHeight>("ButtonHeight"),
    kernel::Property<&TTaskForm::GetButtonWidth, &TTaskForm::SetButtonWidth>("ButtonWidth"),
    kernel::Property<&TTaskForm::GetFlat, &TTaskForm::SetFlat>("Flat"),
    kernel::Property<&TTaskForm::GetShowCaptions, &TTaskForm::SetShowCaptions>("ShowCaptions"),
    kernel::Property<&TTaskForm::GetImageHeight, &TTaskForm::SetImageHeight>("ImageHeight"),
    kernel::Property<&TTaskForm::GetImageWidth, &TTaskForm::SetImageWidth>("ImageWidth"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTaskForm, TFormTool, kTaskFormProperties);

// --- The window ---

TTask_Form::TTask_Form()
{
    setObjectName(QStringLiteral("Task_Form"));
    setWindowTitle(QStringLiteral("Task_Form"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    // Parented to the form, so Qt deletes it together with the window.
    m_actionList = new QObject(this);
    m_actionList->setObjectName(QStringLiteral("ActionList"));
    m_imageList = new TImageList(this);
    m_imageList->setObjectName(QStringLiteral("ImageList"));
    m_toolBar = new TMevraToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void TTask_Form::FitToBar()
{
    // The bar takes its new size first, because the window's size hint is read after it.
    m_toolBar->adjustSize();
    adjustSize();
    resize(sizeHint());
}

// --- Life ---

void TTaskForm::Create()
{
    TFormTool::Create();
    m_activeTool = nullptr;
}

void TTaskForm::CreateForm()
{
    auto* form = new TTask_Form();
    AdoptForm(form);
    m_actions.Attach(form->GetActionList(), form->GetImageList(), form->GetToolBar());
    if (platform_qt::QtApplication* application = platform_qt::CurrentQtApplication())
        application->KeepUntilExit(form);
}

TTask_Form* TTaskForm::GetTaskForm() const
{
    // Null without a form or with a form of another class; FitForm relies on this to do nothing
    // then.
    return dynamic_cast<TTask_Form*>(GetForm());
}

void TTaskForm::FitForm()
{
    if (TTask_Form* form = GetTaskForm())
        form->FitToBar();
}

// --- Building from the model ---

void TTaskForm::CreateSelfByModel()
{
    TToolModel* model = GetSelfModel();
    if (!model)
        return;
    TFormTool::CreateSelfByModel();
    m_actions.NewModelImages(model);
    // Each action made by CreateToolByModel becomes the current one, so the last tool's button
    // would otherwise stay the target of later Actual* writes.
    m_actions.SetActual(nullptr);
}

TTool* TTaskForm::CreateToolByModel(TToolModel* model)
{
    TTool* tool = TFormTool::CreateToolByModel(model);
    if (!tool)
        return nullptr;
    // The action must exist before the setters below run, since they write to the current action;
    // earlier, they would describe the previous tool's button.
    SetNewToolAction(true);
    SetActualTool(tool);
    SetActualCaption(model->GetAlias());
    SetActualHint(model->GetComment());
    SetActualImageIndex(model->GetImageIndex());
    return tool;
}

// --- Actions ---

void TTaskForm::SetNewToolAction(bool)
{
    // The handler keeps a reference that it tests at each press, so a press that finds the palette
    // gone does nothing.
    kernel::Ref<TTaskForm> self(this);
    m_actions.NewToolAction([self](TToolAction* action) {
        if (TTaskForm* palette = self.Get())
            palette->SelectTool(action);
    });
    FitForm();
}

void TTaskForm::SetNewScriptAction(bool)
{
    // No handler is passed, so a script button does not go through SelectTool and m_selected keeps
    // the tool action pressed last.
    m_actions.NewScriptAction();
    FitForm();
}

void TTaskForm::SelectTool(TToolAction* action)
{
    if (!action)
        return;
    // The pressed action is compared with the one pressed last, not with the action a script made last: a
    // button made by a script must select its tool on its first press.
    if (action == m_selected.data())
    {
        // Qt has toggled the button already: it springs back to checked.
        action->setChecked(false);
        action->setChecked(true);
        return;
    }
    if (m_selected)
        m_selected->setChecked(false);
    if (TTool* active = GetActiveTool())
    {
        // Paired with CreateDynamicPart below under the same condition: GetDynamicTool must answer
        // alike at both ends of a tool's active time, or the dynamic part is left over or
        // destroyed without having been made.
        if (active->GetDynamicTool())
            active->DestroyDynamicPart();
        if (auto* interfaceTool = dynamic_cast<TInterfaceTool*>(active))
            interfaceTool->Deactivate();
        SetActiveTool(nullptr);
    }
    // An action without a tool still completes the switch: the old tool is already down, the
    // active tool stays null, the button is checked and the owners are sent a null tool.
    TTool* tool = action->GetTool();
    if (tool)
    {
        if (tool->GetDynamicTool())
            tool->CreateDynamicPart();
        // Set before Activate, so that code running inside it already finds the new tool through
        // GetActiveTool.
        SetActiveTool(tool);
        if (auto* interfaceTool = dynamic_cast<TInterfaceTool*>(tool))
            interfaceTool->Activate();
    }
    // The next press is compared with m_selected, while SetActual only aims the Actual*
    // properties; the two part again once a script makes another action.
    m_selected = action;
    m_actions.SetActual(action);
    action->setChecked(true);
    // Posted last, when the checked button, the active tool and the current action agree.
    PostMsgToOwners(tm_GroupChange, tool);
}

// --- Settings that change the bar's size ---

void TTaskForm::SetActualCaption(const std::string& caption)
{
    // A caption can widen its button, so the window is fitted again.
    m_actions.SetActualCaption(caption);
    FitForm();
}

void TTaskForm::SetActualVisible(bool visible)
{
    m_actions.SetActualVisible(visible);
    FitForm();
}

void TTaskForm::SetButtonHeight(std::int32_t height)
{
    m_actions.SetButtonHeight(height);
    FitForm();
}

void TTaskForm::SetButtonWidth(std::int32_t width)
{
    m_actions.SetButtonWidth(width);
    FitForm();
}

void TTaskForm::SetShowCaptions(bool show)
{
    m_actions.SetShowCaptions(show);
    FitForm();
}
