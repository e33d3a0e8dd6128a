/*
 * Lets the user view and edit the properties of one typology area, then stores them on OK. The
 * form's constructor builds the widgets under fixed object names, and a table pairs those names
 * with element properties, so one list drives both loading and saving. DoIt fills the form, hands
 * control to the base dialog, and reads the fields back once a result is there. An output element
 * present at the start means an existing area; without one, an element is created after OK.
 */
#include "editing/TTypPDialog.h"

#include "kernel/PictureFormat.h"
#include "mapmodels/DialogTexts.h"
#include "mapmodels/ThematicForestElements.h"
#include "space/TAreaElement.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace {

using editing::area_dialogs::AddLabel;
using editing::area_dialogs::kDeleteResult;
using editing::area_dialogs::kOkResult;
using mapmodels::dialogs::FromUtf8;
using mapmodels::dialogs::ToUtf8;

// These descriptors come from editing::area_dialogs and are listed by the water dialog too, so a
// change to one of them reaches both classes.
constexpr kernel::PropInfo kTypProperties[] = {editing::area_dialogs::kComment, editing::area_dialogs::kNewObjectText,
                                               editing::area_dialogs::kOldObjectText, editing::area_dialogs::kFrame,
                                               editing::area_dialogs::kBigFrame};

/// The typology fields and the properties they show and write, in the order they are written.
struct TypField
{
    const char* edit;
    const char* property;
};
// Each edit name must match an object name given in the form's constructor: DoIt uses the result
// of the lookup without a null check. Names and properties can differ, as with ed_LO, which is
// stored as LES_OBL.
constexpr TypField kTypFields[] = {
    {"ed_Vymera", "Vymera"}, {"ed_LT", "LT"},         {"ed_SLT", "SLT"}, {"ed_LO", "LES_OBL"}, {"ed_LOcast", "LO_CAST"},
    {"ed_Udrzba", "Udrzba"}, {"ed_Zmena", "Zmena"},   {"ed_TVL", "TVL"}, {"ed_PLT", "PLT"},    {"ed_PLT_Nazev", "PLT_Nazev"},
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTypPDialog, TMevraDialog, kTypProperties);

TTypPDialog_Form::TTypPDialog_Form()
{
    setObjectName("TypPDialog_Form");
    m_delete = AddPanelButton("b_Delete", "Zrušit plochu", kDeleteResult);
    auto* grid = new QGridLayout(Body());
    AddLabel(grid, Body(), "Plocha:", 0, 0);
    m_area = AddLabel(grid, Body(), "", 0, 1);
    m_area->setObjectName("l_Area");
    const std::pair<const char*, const char*> edits[] = {
        {"ed_LT", "LT :"},    {"ed_SLT", "SLT :"},        {"ed_LO", "PLO :"}, {"ed_LOcast", "PLO část :"},
        {"ed_Vymera", "Výměra :"}, {"ed_TVL", "TVL:"}, {"ed_Udrzba", "Údržba:"}, {"ed_PLT", "PLT:"},
        {"ed_PLT_Nazev", "PLT Název :"}};
    // Row 0 holds the area, the nine edits take rows 1 to 9, the note's caption row 10 and the
    // note itself row 11 across both columns.
    int row = 1;
    for (auto [name, caption] : edits)
    {
        AddLabel(grid, Body(), caption, row, 0);
        auto* edit = new QLineEdit(Body());
        edit->setObjectName(name);
        grid->addWidget(edit, row++, 1);
    }
    // The user cannot type here because the text is derived from ed_LT; setText still works on a
    // disabled edit.
    Edit("ed_SLT")->setEnabled(false);
    m_zmenaLabel = AddLabel(grid, Body(), "Změna:", row++, 0);
    m_zmenaLabel->setObjectName("l_Zmena");
    m_zmena = new QPlainTextEdit(Body());
    m_zmena->setObjectName("ed_Zmena");
    m_zmena->setMaximumHeight(m_zmena->fontMetrics().height() * 2 + 8);
    grid->addWidget(m_zmena, row, 0, 1, 2);
    // textChanged also fires when code sets the text, so loading LT refreshes SLT as well. "2K3"
    // gives "2K", and a text shorter than two characters is copied whole.
    QObject::connect(Edit("ed_LT"), &QLineEdit::textChanged, Body(),
                     [this](const QString& text) { Edit("ed_SLT")->setText(text.left(2)); });
    QObject::connect(m_zmena, &QPlainTextEdit::textChanged, Body(), [this] { ZmenaChanged(); });
}

QLineEdit* TTypPDialog_Form::Edit(const char* name) const
{
    return findChild<QLineEdit*>(name);
}

// Runs after each change of the note. Line breaks are removed without putting a space in their
// place, so "ab", a break and "cd" become "abcd" and the caption shows [4].
void TTypPDialog_Form::ZmenaChanged()
{
    if (m_inChange)
        return;
    m_inChange = true;
    QString text = m_zmena->toPlainText();
    if (text.contains('\n'))
    {
        text.remove('\r');
        text.remove('\n');
        // Without the blocker, setPlainText would emit textChanged and call this handler again
        // from inside itself.
        const QSignalBlocker blocker(m_zmena);
        m_zmena->setPlainText(text);
    }
    m_zmenaLabel->setText(QString::fromUtf8("Změna [%1]").arg(text.size()));
    m_inChange = false;
}

void TTypPDialog::CreateForm()
{
    AdoptDialogForm(new TTypPDialog_Form());
}

TTypPDialog_Form* TTypPDialog::TypForm() const
{
    return dynamic_cast<TTypPDialog_Form*>(GetForm());
}

// Returns before the dialog runs when the form is missing or the input is no area. Any result
// other than OK leaves the element's properties as they were.
void TTypPDialog::DoIt()
{
    TTypPDialog_Form* form = TypForm();
    auto* area = dynamic_cast<TAreaElement*>(GetInput());
    if (!form || !area)
        return;
    form->AreaLabel()->setText(FromUtf8(kernel::FormatFloat("0.####", std::abs(area->GetArea()))));
    auto* element = dynamic_cast<TGeometryElement*>(GetOutput());
    form->DeleteButton()->setEnabled(element != nullptr);
    if (element)
    {
        form->setWindowTitle(FromUtf8(FormTitle(true)));
        for (const TypField& field : kTypFields)
        {
            const QString value = FromUtf8(element->GetPropertyStringByName(field.property));
            // The note is a QPlainTextEdit, which Edit() cannot find because it looks for
            // QLineEdit children. The names are compared as std::string so that characters, not
            // pointers, are matched.
            if (std::string(field.edit) == "ed_Zmena")
                form->Zmena()->setPlainText(value);
            else if (std::string(field.edit) != "ed_LT")
                form->Edit(field.edit)->setText(value);
        }
        // The forest type last: it puts its first two characters into the SLT field again.
        form->Edit("ed_LT")->setText(FromUtf8(element->GetPropertyStringByName("LT")));
    }
    else
    {
        form->setWindowTitle(FromUtf8(FormTitle(false)));
        form->Edit("ed_TVL")->setText("  -");
    }
    TMevraDialog::DoIt();
    if (GetResult() != kOkResult)
        return;
    // Creation waits until OK, so cancelling a new area leaves no element behind.
    if (!element)
    {
        auto* type = kernel::NewElement<Tgis_LT>();
        type->SetGeometry(area);
        element = type;
    }
    SetOutput(element);
    for (const TypField& field : kTypFields)
    {
        const QString value = std::string(field.edit) == "ed_Zmena" ? form->Zmena()->toPlainText()
                                                                    : form->Edit(field.edit)->text();
        element->SetPropertyStringByName(field.property, ToUtf8(value));
    }
    // Written on each OK, so an existing element's values for these two properties are replaced
    // too.
    element->SetPropertyStringByName("Barva", "9");
    element->SetPropertyStringByName("ZNACKA", "1");
}
