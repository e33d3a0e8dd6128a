/*
 * Moves views between a device's projection and the project's history, in both directions. A
 * view-changed message ends in RecordExtent, which writes the projection into the history, while
 * stepping, showing a named view or receiving a model ends in Apply, which writes a stored view
 * onto the projection and asks the owners to redraw. The model is looked up afresh in each
 * operation, because the tool holds it only by reference. The named-views window may be closed at
 * any time, so it is held by a guarded pointer, and its list is refilled on opening and patched on
 * add and delete.
 */
#include "shell/TProjectionsFrame.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "device/TProjectionInfoModel.h"
#include "kernel/PropInfo.h"
#include "shell/TNamedProjectionsForm.h"

#include <QListWidget>
#include <QToolButton>

namespace {

// The write-only entries are commands: assigning to them runs the action, and Next and Previous do
// not even look at the value.
constexpr kernel::PropInfo kProjectionsFrameProperties[] = {
    kernel::Property<&TProjectionsFrame::GetProjections, &TProjectionsFrame::SetProjections>("Projections")
        .NotStored(),
    kernel::WriteOnly<&TProjectionsFrame::SetNext>("Next"),
    kernel::WriteOnly<&TProjectionsFrame::SetPrevious>("Previous"),
    kernel::WriteOnly<&TProjectionsFrame::SetSetUserProjections>("SetUserProjections"),
    kernel::WriteOnly<&TProjectionsFrame::SetNewNamedProjection>("NewNamedProjection"),
    kernel::WriteOnly<&TProjectionsFrame::SetDeleteNamedProjection>("DeleteNamedProjection"),
    kernel::WriteOnly<&TProjectionsFrame::SetShowNamedProjection>("ShowNamedProjection"),
};

// Tested as a mask, so other modifiers do not disturb it: a shift state of 5 gives 5 & 1 = 1 and
// steps forward, 4 gives 0 and steps back.
constexpr std::uint8_t kShiftBit = 1;

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A view that holds a real extent, not the placeholder of a fresh history.
bool IsRealExtent(const TProjectionInfo* view)
{
    // Both coordinates must differ from zero: a view at (0, 500) counts as a placeholder just as
    // (0, 0) does, and so does null.
    return view && view->GetX() != 0.0 && view->GetY() != 0.0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProjectionsFrame, TMevraFrame, kProjectionsFrameProperties);

void TProjectionsFrame::CreateFrame()
{
    auto* frame = new TProjections_Frame();
    frame->SetTool(this);
    SetFrame(frame);
}

void TProjectionsFrame::Destroy()
{
    // The window was bound to this tool by SetTool, so it goes before the base tears the tool
    // down. With no window open the pointer is null and the delete does nothing.
    delete m_form.data();
    TMevraFrame::Destroy();
}

TNamedProjections_Form* TProjectionsFrame::GetForm() const
{
    return m_form.data();
}

TProjectionInfoModel* TProjectionsFrame::GetProjections() const
{
    return m_projections.Get();
}

// Folds "no model" and "a model without a history" into one null, so callers need a single test.
TProjectionInfoEntity* TProjectionsFrame::History() const
{
    TProjectionInfoModel* model = m_projections.Get();
    return model ? model->GetProjections() : nullptr;
}

// --- The view history ---

void TProjectionsFrame::SetProjections(TProjectionInfoModel* model)
{
    // The model is stored before the checks, so passing null detaches the history, and a model
    // that shows only a placeholder is kept without moving the projection.
    m_projections = model;
    TProjectionInfoEntity* history = History();
    if (!history)
        return;
    TProjectionInfo* current = history->GetActualProjectionInfo();
    if (!IsRealExtent(current))
        return;
    Apply(current);
    UpdateButtons();
}

void TProjectionsFrame::SetNext(bool)
{
    TProjectionInfoEntity* history = History();
    if (!history)
        return;
    // The history moves first, so the view applied is the one stepped to. When the redraw reports
    // that same extent back, RecordExtent finds it equal to the current view and adds no entry.
    history->Next();
    Apply(history->GetActualProjectionInfo());
    UpdateButtons();
}

void TProjectionsFrame::SetPrevious(bool)
{
    TProjectionInfoEntity* history = History();
    if (!history)
        return;
    history->Previous();
    Apply(history->GetActualProjectionInfo());
    UpdateButtons();
}

void TProjectionsFrame::RecordExtent(TElement* data)
{
    // The message data may be null or an element of another type; the cast turns both into null
    // and the message is ignored.
    auto* projection = dynamic_cast<TProjection*>(data);
    TProjectionInfoEntity* history = History();
    if (!projection || !history)
        return;
    TProjectionInfo* current = history->GetActualProjectionInfo();
    // The view shown again (the saved view restored at a start, a redraw) is no new step of the history: one
    // Předchozí pohled goes back to the view before it.
    if (current && IsRealExtent(current) && current->GetX() == projection->GetCenter_X() &&
        current->GetY() == projection->GetCenter_Y() && current->GetScale() == projection->GetScale())
        return;
    // The placeholder is filled in place, so the first real extent does not leave an empty view
    // behind it to step back to. A placeholder at (0, 0) that receives centre (100, 200) becomes
    // that view; the next different extent is added as a new one.
    if (current && !IsRealExtent(current))
    {
        current->SetX(projection->GetCenter_X());
        current->Sety(projection->GetCenter_Y());
        current->SetScale(projection->GetScale());
        current->SetVirtualScale(projection->GetVirtualScale());
    }
    else
    {
        history->SetNewProjection(projection);
    }
    UpdateButtons();
}

void TProjectionsFrame::Apply(TProjectionInfo* view)
{
    // A null view is accepted, so callers can pass the result of a failed lookup or cast straight
    // on.
    TDevice* device = GetDevice();
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    // A view without a scale (the placeholder of a fresh history) holds no extent to go to.
    if (!view || view->GetScale() <= 0.0 || !projection)
        return;
    // All four values are written before the request is posted, so the redraw meets a complete
    // view.
    projection->SetCenterX(view->GetX());
    projection->SetCenterY(view->GetY());
    projection->SetScale(view->GetScale());
    projection->SetVirtualScale(view->GetVirtualScale());
    PostMsgToOwners(tm_ReViewRequest);
}

void TProjectionsFrame::UpdateButtons()
{
    auto* strip = dynamic_cast<TProjections_Frame*>(GetFrame());
    TProjectionInfoEntity* history = History();
    if (!strip || !history)
        return;
    strip->b_Previous->setEnabled(!history->GetNoPrevious());
    strip->b_Next->setEnabled(!history->GetNoNext());
}

// --- Named views ---

void TProjectionsFrame::SetNewNamedProjection(const std::string& name)
{
    TProjectionInfoModel* model = m_projections.Get();
    if (!model)
        return;
    // The numbers are copied, so the named view stays as it is when the history moves on. Without
    // a current view it keeps the values of a new element.
    auto* view = kernel::NewElement<TProjectionInfo>();
    view->SetName(name);
    if (TProjectionInfo* current = model->GetProjections()->GetActualProjectionInfo())
    {
        view->SetX(current->GetX());
        view->Sety(current->GetY());
        view->SetScale(current->GetScale());
        view->SetVirtualScale(current->GetVirtualScale());
    }
    model->GetNamedProjections()->AddElement(view);
    // The list is patched only while the window is open; the next opening rebuilds it from the
    // model.
    if (m_form)
        m_form->ListBox->addItem(FromUtf8(name));
}

void TProjectionsFrame::SetDeleteNamedProjection(const std::string& name)
{
    TProjectionInfoModel* model = m_projections.Get();
    if (!model)
        return;
    TElement* view = model->GetNamedProjections()->FindElementName(name);
    if (!view)
        return;
    kernel::Free(view);
    // Deleting a QListWidgetItem also takes it out of its list. findItems returned a list of its
    // own, so the loop is not disturbed.
    if (m_form)
        for (QListWidgetItem* item : m_form->ListBox->findItems(FromUtf8(name), Qt::MatchExactly))
            delete item;
}

void TProjectionsFrame::SetShowNamedProjection(const std::string& name)
{
    TProjectionInfoModel* model = m_projections.Get();
    if (!model)
        return;
    // An unknown name gives null, which Apply ignores. The history is not touched here; the view
    // enters it when the change comes back through RecordExtent.
    Apply(dynamic_cast<TProjectionInfo*>(model->GetNamedProjections()->FindElementName(name)));
}

// --- The window ---

void TProjectionsFrame::SetToggleDown(bool down)
{
    if (auto* strip = dynamic_cast<TProjections_Frame*>(GetFrame()))
        strip->b_UserProjections->setChecked(down);
}

void TProjectionsFrame::SetSetUserProjections(bool on)
{
    if (!on)
    {
        // Deleting the form clears the guarded pointer, so GetForm answers null and the next
        // opening makes a new window.
        delete m_form.data();
        SetToggleDown(false);
        return;
    }
    if (!m_form)
    {
        m_form = new TNamedProjections_Form();
        m_form->SetTool(this);
    }
    m_form->show();
    SetToggleDown(true);
    // Refilled on each call, even when the window was already open, so names do not pile up.
    // Without a model the window stays open with an empty list.
    m_form->ListBox->clear();
    TProjectionInfoModel* model = m_projections.Get();
    if (!model)
        return;
    TOwnerEntity* named = model->GetNamedProjections();
    for (int i = 0; i < named->ElementsCount(); ++i)
        if (TElement* view = named->Get(i))
            m_form->ListBox->addItem(FromUtf8(view->GetName()));
}

// --- Messages ---

void TProjectionsFrame::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The base goes first and gets the message by reference, so it may have handled or cleared it;
    // both are checked before the message is read.
    TMevraFrame::HandleMessage(msg, handled);
    if (handled || !msg)
        return;
    // The sender is compared as well, so the same message from another tool does not close this
    // window. Closing runs the same path as the button, which also releases the toggle.
    if (msg->GetMessage() == kWindowClosed && msg->GetSender() == this)
    {
        SetSetUserProjections(false);
        handled = true;
    }
    else if (msg->GetMessage() == tm_ViewChanged)
    {
        // The message is left unhandled, since recording the extent only reads it.
        RecordExtent(msg->GetData());
    }
}

void TProjectionsFrame::on_tm_KeyDown(TMevraMessage*& msg, bool& handled)
{
    // Keys other than the step key, and messages that are no key event, go on to the base.
    auto* key = dynamic_cast<TMevraKeyEvent*>(msg);
    if (!key || key->GetKey() != kStepKey)
    {
        TMevraFrame::on_tm_KeyDown(msg, handled);
        return;
    }
    if (key->GetShift() & kShiftBit)
        SetNext(true);
    else
        SetPrevious(true);
}
