/*
 * Builds the connector-mark dialog and keeps its two action buttons in step with its check box.
 * The box itself holds the state, so a value set before CreateForm is not kept. A click by the
 * user runs through SluckaClicked, which updates the buttons first and then tells the owners; a
 * value set by code updates the buttons only.
 */
#include "editing/TSluckovaniDialog.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "shell/TInterfaceTool.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr kernel::PropInfo kSluckovaniDialogProperties[] = {
    kernel::Property<&TSluckovaniDialog::GetSlucka, &TSluckovaniDialog::SetSlucka>("Slucka").NotStored(),
};

enum SluckovaniDialogResult : int
{
    sd_Angle = 3,
    sd_Position = 4,
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSluckovaniDialog, TMevraDialog, kSluckovaniDialogProperties);

// --- The form ---

TSluckovaniDialog_Form::TSluckovaniDialog_Form()
{
    setObjectName("SluckovaniDialog_Form");
    setWindowTitle(QString::fromUtf8("Slučka"));
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    m_slucka = new QCheckBox(QString::fromUtf8("Zobrazit slučku"), Body());
    m_slucka->setObjectName("cb_Slucka");
    layout->addWidget(m_slucka);
    m_angle = AddPanelButton("b_Angle", "Úhel slučky", sd_Angle);
    m_position = AddPanelButton("b_Position", "Pozice sl.", sd_Position);
    // A new check box starts unchecked, so both buttons start disabled.
    FollowSluckaBox();
}

void TSluckovaniDialog_Form::FollowSluckaBox()
{
    const bool shown = m_slucka->isChecked();
    m_angle->setEnabled(shown);
    m_position->setEnabled(shown);
}

// --- The dialog ---

void TSluckovaniDialog::CreateForm()
{
    auto* form = new TSluckovaniDialog_Form();
    AdoptDialogForm(form);
    // Qt emits clicked for the user's clicks but not for setChecked, so SetSlucka sends the owners
    // no message.
    QObject::connect(form->SluckaBox(), &QCheckBox::clicked, form, [this] { SluckaClicked(); });
}

TSluckovaniDialog_Form* TSluckovaniDialog::SluckaForm() const
{
    return dynamic_cast<TSluckovaniDialog_Form*>(GetForm());
}

bool TSluckovaniDialog::GetSlucka() const
{
    const TSluckovaniDialog_Form* form = SluckaForm();
    return form && form->SluckaBox()->isChecked();
}

void TSluckovaniDialog::SetSlucka(bool shown)
{
    TSluckovaniDialog_Form* form = SluckaForm();
    if (!form)
        return;
    form->SluckaBox()->setChecked(shown);
    // Called by hand because setChecked does not emit clicked; without it the buttons would keep
    // their old state.
    form->FollowSluckaBox();
}

void TSluckovaniDialog::SluckaClicked()
{
    if (TSluckovaniDialog_Form* form = SluckaForm())
        form->FollowSluckaBox();
    // The editor shows or hides the mark's symbol while the dialog stays open.
    PostMsgToOwners(tm_Resize);
    kernel::PumpMessages();
}
