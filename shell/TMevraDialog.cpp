/*
 * Runs a modal question and turns the button pressed into the tool's Result. CreateForm builds the
 * form and ties it to the tool, DoIt enters the form's modal loop, and a panel button ends that
 * loop by setting its modal result, which DoIt stores before posting the closing script. Escape
 * and Enter are turned into button clicks, so keyboard and mouse take the same path. The button
 * captions live in the form's widgets, not in the tool, and need a form to be read or set.
 */
#include "shell/TMevraDialog.h"

#include "graphics/TRectangle.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "shell/WindowPlacement.h"
#include "space/TGeometry.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr kernel::PropInfo kDialogProperties[] = {
    kernel::Property<&TMevraDialog::GetResult, &TMevraDialog::SetResult>("Result"),
    kernel::Property<&TMevraDialog::GetDontShowForm, &TMevraDialog::SetDontShowForm>("DontShowForm"),
    kernel::Property<&TMevraDialog::GetModified, &TMevraDialog::SetModified>("Modified"),
    kernel::Property<&TMevraDialog::GetOKText, &TMevraDialog::SetOKText>("OKText"),
    kernel::Property<&TMevraDialog::GetStornoText, &TMevraDialog::SetStornoText>("StornoText"),
    kernel::Property<&TMevraDialog::GetStatusScript, &TMevraDialog::SetStatusScript>("StatusScript"),
    kernel::Property<&TMevraDialog::GetHideStandardButtons, &TMevraDialog::SetHideStandardButtons>(
        "HideStandardButtons"),
    kernel::Property<&TMevraDialog::GetAfterDoItScript, &TMevraDialog::SetAfterDoItScript>("AfterDoItScript"),
};

// Results must be non-zero: SetModalResult(0) does not end the loop, and 0 in Result means that no
// answer was given.
constexpr int kOkResult = 1;
constexpr int kCancelResult = 2;
/// The client area of the dialog form as designed.
constexpr int kDesignWidth = 187;
constexpr int kDesignHeight = 204;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraDialog, TFormTool, kDialogProperties);

// --- The form ---

TMevraDialog_Form::TMevraDialog_Form()
{
    setObjectName("MevraDialog_Form");
    setWindowTitle("Quorda");
    setWindowFlags(Qt::Dialog);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(central);
    m_body->setObjectName("Body");
    // The stretch of 1 gives spare height to the body, while the button panel keeps its own
    // height.
    layout->addWidget(m_body, 1);
    m_panel = new QFrame(central);
    m_panel->setObjectName("Panel1");
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout(m_panel);
    // The stretch takes the spare width on the left and so pushes the buttons to the right edge.
    buttons->addStretch(1);
    layout->addWidget(m_panel);
    setCentralWidget(central);
    m_ok = AddPanelButton("b_OK", "&OK", kOkResult);
    m_cancel = AddPanelButton("b_Storno", "&Storno", kCancelResult);
    resize(kDesignWidth, kDesignHeight);
}

QPushButton* TMevraDialog_Form::AddPanelButton(const char* name, const char* caption, int modalResult)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), m_panel);
    button->setObjectName(name);
    auto* buttons = static_cast<QHBoxLayout*>(m_panel->layout());
    // New buttons go before the cancel button, which stays last.
    const int position = m_cancel ? buttons->indexOf(m_cancel) : buttons->count();
    buttons->insertWidget(position, button);
    // The form is the connection's context object, so the lambda is dropped together with the form
    // it captures.
    QObject::connect(button, &QPushButton::clicked, this, [this, modalResult] { SetModalResult(modalResult); });
    return button;
}

void TMevraDialog_Form::keyPressEvent(QKeyEvent* event)
{
    // isVisibleTo also looks at the parents within the form: with the panel hidden the cancel
    // button does not count as visible, and Escape goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_cancel &&
        m_cancel->isVisibleTo(this) && m_cancel->isEnabled())
    {
        m_cancel->click();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier; masking it makes both Enter keys equal,
    // while Ctrl+Enter still passes through.
    const Qt::KeyboardModifiers plain = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && plain == Qt::NoModifier)
    {
        // Enter that no control took (a line edit passes it on) presses the button that has the focus, else OK:
        // the default button of a dialog.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* pressed = focused && focused->isEnabled() ? focused : m_ok;
        // The focused button may also be one in the body, so Enter can press it even when the
        // panel is hidden. A disabled focused button gives way to OK.
        if (pressed && pressed->isVisibleTo(this) && pressed->isEnabled())
        {
            pressed->click();
            return;
        }
    }
    TMevraForm::keyPressEvent(event);
}

// --- The tool ---

void TMevraDialog::CreateForm()
{
    AdoptDialogForm(new TMevraDialog_Form());
    // The hook looks the tool up through this reference at each show and does nothing when there
    // is none. The raw form pointer is fine to capture because the hook is kept in that form.
    kernel::Ref<TMevraDialog> self(this);
    TMevraForm* form = GetForm();
    // Only the show hook: the dialog's close and resize are its own business.
    form->SetOnShow([self, form] {
        if (TMevraDialog* tool = self.Get())
            tool->FormShow(form);
    });
}

// A derived tool with a form of its own calls this from its CreateForm in place of the base
// version, which would make a plain dialog form. The show hook is not set here.
void TMevraDialog::AdoptDialogForm(TMevraDialog_Form* form)
{
    AdoptForm(form);
    form->SetTool(this);
    form->SetAllowClose(false);
}

TMevraDialog_Form* TMevraDialog::DialogForm() const
{
    return dynamic_cast<TMevraDialog_Form*>(GetForm());
}

void TMevraDialog::DoIt()
{
    // Clears the answer of an earlier run; without a form, and with DontShowForm off, Result stays
    // 0.
    m_result = 0;
    if (m_dontShowForm)
        m_result = kOkResult;
    else if (TMevraForm* form = GetForm())
    {
        // A dialog about a map element just clicked opens beside the element, leaving it in sight.
        const auto* geometry = dynamic_cast<const TGeometry*>(GetInput());
        // An input that is no geometry, or a geometry without a rectangle, leaves the placement
        // untouched. The hint has to be given before ShowModal, which shows the window and blocks
        // until the answer.
        if (const TRectangle* extent = geometry ? geometry->GetRect() : nullptr)
            if (shell::WindowPlacement* placement = shell::WindowPlacement::Current())
                placement->SetPlaceOnMap({extent->GetMinX(), extent->GetMinY(), extent->GetMaxX(), extent->GetMaxY()});
        m_result = form->ShowModal();
    }
    // Posted after a cancel too, and with Result already stored, so the script can read the
    // answer. The true has it run at once, unlike the status script, which is just posted.
    PostScript(m_afterDoItScript, true);
}

void TMevraDialog::RunStatusScript()
{
    PostScript(m_statusScript, false);
}

void TMevraDialog::SetHideStandardButtons(bool hide)
{
    // Hides the whole panel, including buttons that derived forms added to it. The modal loop then
    // needs another source for its result.
    if (TMevraDialog_Form* form = DialogForm())
        form->Panel()->setVisible(!hide);
    m_hideStandardButtons = hide;
}

std::string TMevraDialog::GetOKText() const
{
    TMevraDialog_Form* form = DialogForm();
    // Returns the caption with its mnemonic mark, for example "&OK" for an unchanged button.
    return form ? form->OkButton()->text().toStdString() : std::string();
}

void TMevraDialog::SetOKText(const std::string& text)
{
    if (TMevraDialog_Form* form = DialogForm())
        form->OkButton()->setText(QString::fromStdString(text));
}

std::string TMevraDialog::GetStornoText() const
{
    TMevraDialog_Form* form = DialogForm();
    return form ? form->CancelButton()->text().toStdString() : std::string();
}

void TMevraDialog::SetStornoText(const std::string& text)
{
    if (TMevraDialog_Form* form = DialogForm())
        form->CancelButton()->setText(QString::fromStdString(text));
}
