#pragma once

#include "kernel/Ref.h"
#include "shell/ActionBar.h"
#include "shell/TFormTool.h"
#include "shell/TMevraForm.h"

#include <cstdint>
#include <string>

/**
 * The window of a task palette: a small tool window that stays on top and takes the size of its tool bar
 * ("ToolBar"), whose buttons are the actions of "ActionList" with the pictures of "ImageList". The bar can be
 * dragged off and floated as Qt's tool bars allow.
 */
class TTask_Form : public TMevraForm
{
public:
    TTask_Form();

    const char* FormClassName() const override { return "TTask_Form"; }

    TMevraToolBar* GetToolBar() const { return m_toolBar; }
    TImageList* GetImageList() const { return m_imageList; }
    QObject* GetActionList() const { return m_actionList; }
    /// Takes the size of the bar again (after buttons came or went).
    void FitToBar();

private:
    TMevraToolBar* m_toolBar;
    TImageList* m_imageList;
    QObject* m_actionList;
};

/**
 * A task palette: one checkable button per tool, pressed to make that tool the palette's active tool, and
 * buttons that run scripts. Scripts create it by class name from a tool model (one tool action per sub-tool,
 * captioned with the model's Alias) or fill it through NewToolAction, NewScriptAction and the Actual* properties
 * of the current action: the action made last, found by FindActionName or executed last. Without a current
 * action the Actual* properties read empty, −1 or false and writes do nothing.
 *
 * Pressing a tool's button deactivates the previous tool (and destroys its dynamic part), activates the new one
 * and posts 6 with the new tool to the palette's owners; pressing the active tool's button again changes nothing.
 * At most one tool action is checked: the one pressed last.
 */
class TTaskForm : public TFormTool
{
public:
    QUORDA_ELEMENT_CLASS(TTaskForm)

    /// The form tool's construction; no tool is active until a button is pressed.
    void Create() override;
    /// A TTask_Form that the application keeps; no form events are bound.
    void CreateForm() override;
    /// Without a model nothing; else the technology's creation, the model's pictures, and no current action.
    void CreateSelfByModel() override;
    /// The technology's tool, and a tool action for it described by the model.
    TTool* CreateToolByModel(TToolModel* model) override;
    TTool* GetActiveTool() override { return m_activeTool.Get(); }
    void SetActiveTool(TTool* tool) override { m_activeTool = tool; }

    /// The execute handler of every tool action: switches the palette's active tool to the action's.
    void SelectTool(TToolAction* action);

    TTask_Form* GetTaskForm() const;
    const ActionBar& GetActions() const { return m_actions; }

    // --- Published accessors ---
    void SetNewToolAction(bool);
    void SetNewScriptAction(bool);
    void SetFindActionName(const std::string& name) { m_actions.FindActionName(name); }
    void SetNewImage(const std::string& path) { m_actions.NewImage(path); }
    TTool* GetActualTool() const { return m_actions.GetActualTool(); }
    void SetActualTool(TTool* tool) { m_actions.SetActualTool(tool); }
    std::string GetActualScript() const { return m_actions.GetActualScript(); }
    void SetActualScript(const std::string& script) { m_actions.SetActualScript(script); }
    std::string GetActualCaption() const { return m_actions.GetActualCaption(); }
    void SetActualCaption(const std::string& caption);
    std::string GetActualHint() const { return m_actions.GetActualHint(); }
    void SetActualHint(const std::string& hint) { m_actions.SetActualHint(hint); }
    std::int32_t GetActualImageIndex() const { return m_actions.GetActualImageIndex(); }
    void SetActualImageIndex(std::int32_t index) { m_actions.SetActualImageIndex(index); }
    bool GetActualVisible() const { return m_actions.GetActualVisible(); }
    void SetActualVisible(bool visible);
    std::int32_t GetButtonHeight() const { return m_actions.GetButtonHeight(); }
    void SetButtonHeight(std::int32_t height);
    std::int32_t GetButtonWidth() const { return m_actions.GetButtonWidth(); }
    void SetButtonWidth(std::int32_t width);
    bool GetFlat() const { return m_actions.GetFlat(); }
    void SetFlat(bool flat) { m_actions.SetFlat(flat); }
    bool GetShowCaptions() const { return m_actions.GetShowCaptions(); }
    void SetShowCaptions(bool show);
    std::int32_t GetImageHeight() const { return m_actions.GetImageHeight(); }
    void SetImageHeight(std::int32_t height) { m_actions.SetImageHeight(height); }
    std::int32_t GetImageWidth() const { return m_actions.GetImageWidth(); }
    void SetImageWidth(std::int32_t width) { m_actions.SetImageWidth(width); }

private:
    void FitForm();

    ActionBar m_actions;
    kernel::Ref<TTool> m_activeTool;
    /// The tool action pressed last: the checked one.
    QPointer<TToolAction> m_selected;
};
