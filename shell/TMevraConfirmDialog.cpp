/*
 * Asks a yes/no/cancel question and reports the answer as 1, 3 or 2. RunConfirmDialog shows the
 * dialog of this unit itself, whereas ConfirmResult goes through the platform's notifier and
 * translates its answer to the same numbers. A notifier that shows this dialog must call
 * RunConfirmDialog, since ConfirmResult would lead back to the notifier.
 */
#include "shell/TMevraConfirmDialog.h"

#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr kernel::PropInfo kConfirmProperties[] = {
    kernel::Property<&TMevraConfirmDialog::GetText, &TMevraConfirmDialog::SetText>("Text"),
};

// Differs from the inherited 1 and 2, so a caller can tell "no" from a cancelled question.
constexpr int kNoResult = 3;
constexpr int kDesignWidth = 265;
constexpr int kDesignHeight = 146;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraConfirmDialog, TMevraDialog, kConfirmProperties);

TMevraConfirmDialog_Form::TMevraConfirmDialog_Form()
{
    setObjectName("MevraConfirmDialog_Form");
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 16, 8, 8);
    m_message = new QLabel(Body());
    m_message->setObjectName("l_Message");
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    QFont font("Arial");
    font.setPixelSize(13);
    m_message->setFont(font);
    layout->addWidget(m_message);
    // Only the caption changes; the button keeps the modal result 1 it got in the base form.
    OkButton()->setText("&Ano");
    // Lands just before the cancel button, between yes and cancel.
    m_no = AddPanelButton("b_No", "&Ne", kNoResult);
    resize(kDesignWidth, kDesignHeight);
}

void TMevraConfirmDialog::CreateForm()
{
    AdoptDialogForm(new TMevraConfirmDialog_Form());
}

std::string TMevraConfirmDialog::GetText() const
{
    auto* form = dynamic_cast<TMevraConfirmDialog_Form*>(GetForm());
    return form ? form->Message()->text().toStdString() : std::string();
}

void TMevraConfirmDialog::SetText(const std::string& text)
{
    if (auto* form = dynamic_cast<TMevraConfirmDialog_Form*>(GetForm()))
        form->Message()->setText(QString::fromStdString(text));
}

int RunConfirmDialog(const std::string& caption, const std::string& text)
{
    auto dialog = kernel::MakeElement<TMevraConfirmDialog>();
    // Text and caption must be in place before DoIt, which returns only after the question is
    // answered.
    dialog->SetText(text);
    dialog->SetCaption(caption);
    dialog->DoIt();
    return dialog->GetResult();
}

int ConfirmResult(const std::string& caption, const std::string& text)
{
    switch (platform::Notify().AskYesNoCancel(text, caption))
    {
    case platform::Answer::Yes:
        return 1;
    case platform::Answer::No:
        return kNoResult;
    // Cancel and any answer other than yes or no count as 2, so ConfirmYes is false for them.
    default:
        return 2;
    }
}

bool ConfirmYes(const std::string& text)
{
    return ConfirmResult(kConfirmCaption, text) == 1;
}
