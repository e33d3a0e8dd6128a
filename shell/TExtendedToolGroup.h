#pragma once

#include "shell/ActionBar.h"
#include "shell/TControlTool.h"
#include "shell/TExtendedMevra_Form.h"
#include "shell/TMevraAction.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class TMevraToolBar;

/**
 * One tool bar of a window tool: its buttons are actions, one per tool (a tool action, which selects the tool)
 * or per script (a script action). It gets its bar, action list ("al_" + name) and image list ("img_" + name)
 * from SetForm; the form owns all three. Scripts build it through the published commands (NewToolAction,
 * NewScriptAction, NewSeparator, NewImage) and the Actual* properties of the action made last or found by
 * FindActionName; tool models build it through FillFromTechnology and CreateToolByModel (a model named "|" is a
 * divider, "." a gap).
 *
 * Messages the group receives go on to its owners, so a tool's requests (select, cursor) reach the window.
 */
class TExtendedToolGroup : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TExtendedToolGroup)

    // --- Virtual slots added by the tool group, in slot order ---
    /// Stores the form; with a form, creates the action list, the image list and the tool bar in its top bar.
    virtual void SetForm(TExtendedMevra_Form* form);
    /// For a technology with tools and a model: the model's images, then a tool action per tool.
    virtual void FillFromTechnology(TTechnology* technology);
    /// Adds the tool; one with a model gets a tool action described by the model.
    virtual void AddToolAction(TTool* tool);

    // --- Overrides ---
    /// The control tool's construction, with no active tool: a group's tool is active only once selected.
    void Create() override;
    std::int32_t GetLeft() override;
    std::int32_t GetTop() override;
    /// Moves the bar into the form's top, bottom, left or right bar when the alignment changes.
    void SetAlign(TAlign align) override;
    /// With a model: the technology's, then the model's images.
    void CreateSelfByModel() override;
    /// "." and "|" give separators and no tool; control and frame tools get no action, other tools one.
    TTool* CreateToolByModel(TToolModel* model) override;
    /// The technology's AddTool; a control tool's control becomes one of the bar's widgets.
    void AddTool(TTool* tool) override;
    /// Passes the message to the owners.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    TExtendedMevra_Form* GetForm() const { return m_form.data(); }
    TMevraToolBar* GetToolBar() const;
    TImageList* GetImageList() const { return m_actions.GetImageList(); }
    QObject* GetActionList() const { return m_actions.GetActionList(); }
    /// The actions of the list in creation order.
    std::vector<TMevraAction*> Actions() const { return m_actions.Actions(); }
    TMevraAction* GetActualAction() const { return m_actions.GetActual(); }
    void SetActualAction(TMevraAction* action) { m_actions.SetActual(action); }
    /// The tool action of `tool`; null when none.
    TToolAction* ActionOfTool(const TTool* tool) const { return m_actions.ActionOfTool(tool); }
    /// Empties the group: buttons, actions, images and tools go; no actual action, no active tool.
    void Clear();

    // --- Published accessors ---
    bool GetFlat() const;
    void SetFlat(bool flat);
    std::int32_t GetButtonHeight() const;
    void SetButtonHeight(std::int32_t height);
    std::int32_t GetButtonWidth() const;
    void SetButtonWidth(std::int32_t width);
    bool GetWrapable() const;
    void SetWrapable(bool wrapable);
    bool GetShowCaptions() const;
    void SetShowCaptions(bool show);
    std::int32_t GetImageHeight() const;
    void SetImageHeight(std::int32_t height);
    std::int32_t GetImageWidth() const;
    void SetImageWidth(std::int32_t width);
    void SetNewImage(const std::string& path);
    void SetNewScriptAction(bool);
    void SetNewToolAction(bool);
    void SetNewSeparator(const std::string& text);
    void SetFindActionName(const std::string& name);
    bool GetActualVisible() const;
    void SetActualVisible(bool visible);
    std::string GetActualScript() const;
    void SetActualScript(const std::string& script);
    TTool* GetActualTool() const;
    void SetActualTool(TTool* tool);
    std::int32_t GetActualImageIndex() const;
    void SetActualImageIndex(std::int32_t index);
    std::string GetActualCaption() const;
    void SetActualCaption(const std::string& caption);
    std::string GetActualHint() const;
    void SetActualHint(const std::string& hint);
    std::string GetActualShortCut() const;
    void SetActualShortCut(const std::string& shortCut);
    bool GetAutoDock() const;
    void SetAutoDock(bool autoDock);

protected:
    void SetFormOnly(TExtendedMevra_Form* form) { m_form = form; }

private:
    QPointer<TExtendedMevra_Form> m_form;
    ActionBar m_actions;
    std::uint8_t m_alignment = 0;
};

/** The group that wraps the window's menu bar: its control is that bar, and it has no actions or images. */
class TMenuGroup : public TExtendedToolGroup
{
public:
    QUORDA_ELEMENT_CLASS(TMenuGroup)

    void SetForm(TExtendedMevra_Form* form) override;
};
