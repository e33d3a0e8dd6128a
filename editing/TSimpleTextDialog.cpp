/*
 * Shows and edits a map text and its style code in a form with extra buttons for turning, removing
 * and copying. The text lives in the line edit alone, while the style code, the style list and the
 * New flag are kept in the dialog and copied into the form when it is made. FillStyles builds the
 * items and ShowStyle selects one; StyleChosen goes the other way, from the box to the code.
 * m_filling marks the dialog's own changes to the box, so that they are not taken for the
 * operator's.
 */
#include "editing/TSimpleTextDialog.h"

#include "kernel/PropInfo.h"
#include "outside/symbol/TTextStyles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>

namespace {

constexpr kernel::PropInfo kSimpleTextDialogProperties[] = {
    kernel::Property<&TSimpleTextDialog::GetText, &TSimpleTextDialog::SetText>("Text"),
    kernel::Property<&TSimpleTextDialog::GetStyly, &TSimpleTextDialog::SetStyly>("Styly"),
    kernel::Property<&TSimpleTextDialog::GetStyl, &TSimpleTextDialog::SetStyl>("Styl"),
    kernel::Property<&TSimpleTextDialog::GetNew, &TSimpleTextDialog::SetNew>("New"),
};

constexpr int kFormWidth = 115;
constexpr int kFormHeight = 237;

// Makes a button that ends the dialog's question with its own result number; the caller tells the
// buttons apart by that number.
QPushButton* BodyButton(QWidget* body, QVBoxLayout* layout, const char* name, const char* caption,
                        TSimpleTextDialog_Form* form, int result)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), body);
    button->setObjectName(name);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, form, [form, result] { form->SetModalResult(result); });
    return button;
}

/// The leading number of an item or a typed text ("12 Popis" gives 12); nothing when it starts otherwise.
bool LeadingCode(const std::string& text, std::int32_t& code)
{
    const char* begin = text.data();
    while (begin != text.data() + text.size() && *begin == ' ')
        ++begin;
    // from_chars does not skip blanks itself, hence the loop above. "  12 Popis" gives 12; "Popis"
    // fails and leaves `code` alone; a number too large for 32 bits fails as well.
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), code);
    return error == std::errc() && end != begin;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSimpleTextDialog, TMevraDialog, kSimpleTextDialogProperties);

// --- The form ---

TSimpleTextDialog_Form::TSimpleTextDialog_Form()
{
    setObjectName("SimpleTextDialog_Form");
    setWindowTitle("Text mapy");
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(2, 2, 2, 2);
    m_edit = new QLineEdit(Body());
    m_edit->setObjectName("Edit");
    layout->addWidget(m_edit);
    m_style = new QComboBox(Body());
    m_style->setObjectName("ed_Styl");
    // Editable so that a code the list lacks can stand in the box as its number.
    m_style->setEditable(true);
    // A typed code must not become an item, or the box would offer entries that are not in the
    // style list.
    m_style->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(m_style);
    // The results 3, 6 and 5 are the ones TSimpleTextEditor::RunDialog acts on.
    m_anchor = BodyButton(Body(), layout, "b_Anchor", "Otočit", this, 3);
    m_joinNext = BodyButton(Body(), layout, "b_JoinNext", "-", this, 4);
    m_joinNext->setEnabled(false);
    m_remove = BodyButton(Body(), layout, "b_Remove", "Zrušit text", this, 6);
    m_copy = BodyButton(Body(), layout, "b_Copy", "Vytvořit kopii", this, 5);
    resize(kFormWidth, kFormHeight);
}

// --- The dialog ---

void TSimpleTextDialog::CreateForm()
{
    auto* form = new TSimpleTextDialog_Form();
    AdoptDialogForm(form);
    QComboBox* box = form->StyleBox();
    // `activated` comes from the operator's choice and not from setCurrentIndex; editingFinished
    // adds the typed codes, on Enter or when the box loses the focus.
    QObject::connect(box, &QComboBox::activated, form, [this](int) { StyleChosen(); });
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, form, [this] { StyleChosen(); });
    // Style list, code and New may have been set before there was a form, so they are brought into
    // it now.
    FillStyles();
    ShowStyle();
    SetNew(m_new);
}

TSimpleTextDialog_Form* TSimpleTextDialog::TextForm() const
{
    return dynamic_cast<TSimpleTextDialog_Form*>(GetForm());
}

std::string TSimpleTextDialog::GetText() const
{
    TSimpleTextDialog_Form* form = TextForm();
    return form ? form->TextEdit()->text().toStdString() : std::string();
}

void TSimpleTextDialog::SetText(const std::string& text)
{
    // Before the form exists a text set here is dropped, and GetText gives an empty string.
    if (TSimpleTextDialog_Form* form = TextForm())
        form->TextEdit()->setText(QString::fromStdString(text));
}

TTextStyles* TSimpleTextDialog::GetStyly() const
{
    return m_styles.Get();
}

void TSimpleTextDialog::SetStyly(TTextStyles* styles)
{
    m_styles = styles;
    // Refilling empties the box and with it the shown style, so the stored code has to be shown
    // again.
    FillStyles();
    if (m_styleCode > 0)
        ShowStyle();
}

void TSimpleTextDialog::SetStyl(std::int32_t code)
{
    m_styleCode = code;
    ShowStyle();
}

void TSimpleTextDialog::SetNew(bool isNew)
{
    m_new = isNew;
    if (TSimpleTextDialog_Form* form = TextForm())
    {
        form->RemoveButton()->setEnabled(!isNew);
        form->CopyButton()->setEnabled(!isNew);
        form->AnchorButton()->setEnabled(!isNew);
    }
}

void TSimpleTextDialog::FillStyles()
{
    TSimpleTextDialog_Form* form = TextForm();
    if (!form)
        return;
    QComboBox* box = form->StyleBox();
    m_filling = true;
    box->clear();
    if (TTextStyles* styles = m_styles.Get())
        for (int i = 0; i < styles->ElementsCount(); ++i)
            if (auto* style = dynamic_cast<TFontTextStyle*>(styles->Get(i)))
                box->addItem(QString::number(style->code) + ' ' + QString::fromStdString(style->name),
                             QVariant(static_cast<int>(style->code)));
    m_filling = false;
}

void TSimpleTextDialog::ShowStyle()
{
    TSimpleTextDialog_Form* form = TextForm();
    if (!form)
        return;
    QComboBox* box = form->StyleBox();
    m_filling = true;
    // Items carry their code as data, so they are found without parsing the caption.
    const int index = box->findData(QVariant(static_cast<int>(m_styleCode)));
    TTextStyles* styles = m_styles.Get();
    // The list may hold a style that is not a TFontTextStyle; it has no item, and its code is then
    // shown as a number.
    if (styles && styles->GetStyleOfCode(m_styleCode) && index >= 0)
        box->setCurrentIndex(index);
    else
    {
        // Deselecting can clear the edit field, so it must come before the number is written.
        box->setCurrentIndex(-1);
        box->setEditText(QString::number(m_styleCode));
    }
    m_filling = false;
}

void TSimpleTextDialog::StyleChosen()
{
    TSimpleTextDialog_Form* form = TextForm();
    if (!form || m_filling)
        return;
    QComboBox* box = form->StyleBox();
    const QString shown = box->currentText();
    const int index = box->findText(shown);
    // A full caption such as "12 Popis" matches its item and takes the code from the data.
    if (index >= 0)
    {
        m_styleCode = box->itemData(index).toInt();
        return;
    }
    std::int32_t code = 0;
    // Text matching no item counts by its leading number: "7" gives 7, even if no style has it.
    // Text without one keeps the former code.
    if (LeadingCode(shown.toStdString(), code))
        m_styleCode = code;
}
