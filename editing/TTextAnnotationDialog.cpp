/*
 * Shows a label's state and its permitted actions, and hands the chosen action back as a modal
 * result number. Each property is stored in a member as well as shown on the form, so it may be
 * set before the form exists; CreateForm then pushes the stored values into the new widgets. Once
 * there is a form, the check-box getters read the widgets, which the user may have changed, while
 * the other getters return the member.
 */
#include "editing/TTextAnnotationDialog.h"

#include "kernel/PropInfo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr kernel::PropInfo kTextAnnotationDialogProperties[] = {
    kernel::Property<&TTextAnnotationDialog::GetIsVisible, &TTextAnnotationDialog::SetIsVisible>("IsVisible"),
    kernel::Property<&TTextAnnotationDialog::GetNoGeometry, &TTextAnnotationDialog::SetNoGeometry>("NoGeometry"),
    kernel::Property<&TTextAnnotationDialog::GetCanBeDeleted, &TTextAnnotationDialog::SetCanBeDeleted>("CanBeDeleted"),
    kernel::Property<&TTextAnnotationDialog::GetLink, &TTextAnnotationDialog::SetLink>("Link"),
    kernel::Property<&TTextAnnotationDialog::GetCanBeLinked, &TTextAnnotationDialog::SetCanBeLinked>("CanBeLinked"),
    kernel::Property<&TTextAnnotationDialog::GetFous, &TTextAnnotationDialog::SetFous>("Fous"),
    kernel::Property<&TTextAnnotationDialog::GetZeroAngle, &TTextAnnotationDialog::SetZeroAngle>("ZeroAngle"),
};

constexpr int kFormWidth = 104;
constexpr int kFormHeight = 311;

QCheckBox* CheckBox(QWidget* body, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), body);
    box->setObjectName(name);
    return box;
}

// A click hands the number to the form as its modal result. The lambda holds copies of the form
// pointer and the number, and the form is also the connection's context, so the connection ends
// with the form.
QPushButton* ResultButton(QWidget* body, const char* name, const char* caption, TMevraDialog_Form* form, int result)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), body);
    button->setObjectName(name);
    QObject::connect(button, &QPushButton::clicked, form, [form, result] { form->SetModalResult(result); });
    return button;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTextAnnotationDialog, TMevraDialog, kTextAnnotationDialogProperties);

// --- The form ---

TTextAnnotationDialog_Form::TTextAnnotationDialog_Form()
{
    setObjectName("TextAnnotationDialog_Form");
    setWindowTitle("TextAnnotationDialog_Form");
    QWidget* body = Body();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    m_visible = CheckBox(body, "cb_Visible", "Viditelný");
    m_fous = CheckBox(body, "cb_Fous", "Fous");
    layout->addWidget(m_visible);
    layout->addWidget(m_fous);
    // The result numbers are what the caller acts on and do not follow the order on screen:
    // b_Remove gives 6 and b_Copy, placed below it, gives 5.
    m_anchor = ResultButton(body, "b_Anchor", "Posun fousu", this, 3);
    m_joinNext = ResultButton(body, "b_JoinNext", "Připojit (geom)", this, 4);
    m_remove = ResultButton(body, "b_Remove", "Odpojit (geom)", this, 6);
    m_copy = ResultButton(body, "b_Copy", "Vytvořit kopii", this, 5);
    // The ampersand makes the r the button's shortcut letter and is not shown.
    m_delete = ResultButton(body, "b_Delete", "Z&rušit text", this, 7);
    // This caption lasts only until ShowState runs SetLink; with the default Link of false it
    // becomes "Odpojit (text)".
    m_link = ResultButton(body, "b_Link", "Připojit (text)", this, 8);
    for (QPushButton* button : {m_anchor, m_joinNext, m_remove, m_copy, m_delete, m_link})
        layout->addWidget(button);
    auto* angleRow = new QHBoxLayout();
    m_angle = ResultButton(body, "b_Angle", "Úhel", this, 9);
    m_zeroAngle = CheckBox(body, "cb_Angle", "0");
    angleRow->addWidget(m_angle);
    angleRow->addWidget(m_zeroAngle);
    layout->addLayout(angleRow);
    resize(kFormWidth, kFormHeight);
}

// --- The dialog ---

void TTextAnnotationDialog::CreateForm()
{
    AdoptDialogForm(new TTextAnnotationDialog_Form());
    // Must follow the adoption, because the setters reach the widgets through GetForm.
    ShowState();
}

TTextAnnotationDialog_Form* TTextAnnotationDialog::LabelForm() const
{
    return dynamic_cast<TTextAnnotationDialog_Form*>(GetForm());
}

// Each setter gets its own member back, so the stored values stay the same and only the widgets
// change.
void TTextAnnotationDialog::ShowState()
{
    SetIsVisible(m_isVisible);
    SetFous(m_fous);
    SetZeroAngle(m_zeroAngle);
    SetNoGeometry(m_noGeometry);
    SetCanBeDeleted(m_canBeDeleted);
    SetCanBeLinked(m_canBeLinked);
    SetLink(m_link);
}

bool TTextAnnotationDialog::GetIsVisible() const
{
    TTextAnnotationDialog_Form* form = LabelForm();
    // Without a form this is the last value set by code; a click by the user is not copied into
    // the member.
    return form ? form->VisibleBox()->isChecked() : m_isVisible;
}

void TTextAnnotationDialog::SetIsVisible(bool value)
{
    m_isVisible = value;
    if (TTextAnnotationDialog_Form* form = LabelForm())
        form->VisibleBox()->setChecked(value);
}

bool TTextAnnotationDialog::GetFous() const
{
    TTextAnnotationDialog_Form* form = LabelForm();
    return form ? form->FousBox()->isChecked() : m_fous;
}

void TTextAnnotationDialog::SetFous(bool value)
{
    m_fous = value;
    if (TTextAnnotationDialog_Form* form = LabelForm())
        form->FousBox()->setChecked(value);
}

bool TTextAnnotationDialog::GetZeroAngle() const
{
    TTextAnnotationDialog_Form* form = LabelForm();
    return form ? form->ZeroAngleBox()->isChecked() : m_zeroAngle;
}

void TTextAnnotationDialog::SetZeroAngle(bool value)
{
    m_zeroAngle = value;
    if (TTextAnnotationDialog_Form* form = LabelForm())
        form->ZeroAngleBox()->setChecked(value);
}

void TTextAnnotationDialog::SetNoGeometry(bool value)
{
    m_noGeometry = value;
    if (TTextAnnotationDialog_Form* form = LabelForm())
    {
        form->AnchorButton()->setEnabled(!value);
        form->JoinNextButton()->setEnabled(!value);
    }
    // The link button depends on this flag too, so it is worked out again here; EnableLink looks
    // for the form itself.
    EnableLink();
}

void TTextAnnotationDialog::SetCanBeDeleted(bool value)
{
    m_canBeDeleted = value;
    if (TTextAnnotationDialog_Form* form = LabelForm())
        form->DeleteButton()->setEnabled(value);
}

void TTextAnnotationDialog::SetLink(bool value)
{
    m_link = value;
    // Only the caption changes. The button returns 8 either way, so the caller has to tell linking
    // from unlinking by Link.
    if (TTextAnnotationDialog_Form* form = LabelForm())
        form->LinkButton()->setText(QString::fromUtf8(value ? "Připojit (text)" : "Odpojit (text)"));
}

void TTextAnnotationDialog::SetCanBeLinked(bool value)
{
    m_canBeLinked = value;
    EnableLink();
}

// Works from both stored flags, so the order in which the two setters are called does not matter.
// With CanBeLinked true and NoGeometry true the button is off; clearing NoGeometry later turns it
// on.
void TTextAnnotationDialog::EnableLink()
{
    // A label without geometries has nothing to find its main label by, whatever the link layer offers.
    if (TTextAnnotationDialog_Form* form = LabelForm())
        form->LinkButton()->setEnabled(m_canBeLinked && !m_noGeometry);
}
