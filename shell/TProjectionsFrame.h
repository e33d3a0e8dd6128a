#pragma once

#include "kernel/Ref.h"
#include "shell/TMevraFrame.h"

#include <QPointer>

#include <string>

class TNamedProjections_Form;
class TProjectionInfo;
class TProjectionInfoEntity;
class TProjectionInfoModel;

/**
 * The view-extent tool of a graphic window: it records every extent its device shows (message 56) in the
 * project's view history, steps back and forward through it (its strip's buttons, F8 and Shift+F8) and keeps
 * named views in the window "Uložené pohledy". A view is applied to the device's projection (centre, scale,
 * nominal scale) and the owners are asked to redraw (36).
 *
 * The history belongs to the project: window scripts hand it over through `Projections`. Without it every
 * operation does nothing.
 */
class TProjectionsFrame : public TMevraFrame
{
public:
    QUORDA_ELEMENT_CLASS(TProjectionsFrame)

    /// Message the window posts from the tool to itself when the user closes it.
    static constexpr int kWindowClosed = 55;
    /// The virtual key that steps through the history: alone back, with Shift forward.
    static constexpr int kStepKey = 119;

    /// Creates the strip and binds it to this tool.
    void CreateFrame() override;
    /// Frees an open window first.
    void Destroy() override;
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    void on_tm_KeyDown(TMevraMessage*& msg, bool& handled) override;

    /// The named-views window while it is open.
    TNamedProjections_Form* GetForm() const;

    // --- Published ---
    TProjectionInfoModel* GetProjections() const;
    /// Stores the model; a history already showing a real extent has that extent applied.
    void SetProjections(TProjectionInfoModel* model);
    /// Any value: one step to the newer view.
    void SetNext(bool);
    /// Any value: one step to the older view.
    void SetPrevious(bool);
    /// Opens (true) or closes (false) the named-views window.
    void SetSetUserProjections(bool on);
    void SetNewNamedProjection(const std::string& name);
    void SetDeleteNamedProjection(const std::string& name);
    void SetShowNamedProjection(const std::string& name);

    /// Records the projection's extent as the newest view, or in the placeholder of a fresh history.
    void RecordExtent(TElement* projection);

private:
    TProjectionInfoEntity* History() const;
    /// Centre, scale and nominal scale of the view on the device's projection, then a redraw request to the
    /// owners.
    void Apply(TProjectionInfo* view);
    /// Enables the strip's buttons by what lies before and after the view shown.
    void UpdateButtons();
    void SetToggleDown(bool down);

    kernel::Ref<TProjectionInfoModel> m_projections;
    QPointer<TNamedProjections_Form> m_form;
};
