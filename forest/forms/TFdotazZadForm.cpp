/*
 * Shows an input box's labels, edit lines and check box as a Qt dialog. The constructor copies the
 * box's content into widgets and keeps no link to it, so the user's input reaches the box only
 * when the caller runs TakeInto, normally after an accepted dialog.
 */
#include "forest/forms/TFdotazZadForm.h"

#include "forest/forms/FormFrame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forest_forms {

namespace {

// An empty text still creates the label, but hidden, and the layout gives hidden widgets no room.
void AddLabel(QVBoxLayout* layout, QWidget* form, const char* name, const std::string& text)
{
    auto* label = new QLabel(QString::fromStdString(text), form);
    label->setObjectName(name);
    label->setVisible(!text.empty());
    layout->addWidget(label);
}

QLineEdit* AddEdit(QVBoxLayout* layout, QWidget* form, const char* name, const std::string& text, bool visible)
{
    auto* edit = new QLineEdit(QString::fromStdString(text), form);
    edit->setObjectName(name);
    edit->setVisible(visible);
    layout->addWidget(edit);
    return edit;
}

} // namespace

TFdotazZadForm::TFdotazZadForm(const forest::TFdotazZad& box, QWidget* parent) : QDialog(parent)
{
    setObjectName("FdotazZad");
    setWindowTitle(QString::fromStdString(box.caption));
    UseDialogBorder(*this);
    auto* layout = new QVBoxLayout(this);
    AddLabel(layout, this, "Label1", box.label1);
    AddLabel(layout, this, "Label2", box.label2);
    m_edit1 = AddEdit(layout, this, "Edit1", box.edit1, box.edit1Visible);
    AddLabel(layout, this, "Label3", box.label3);
    AddLabel(layout, this, "Label4", box.label4);
    m_edit2 = AddEdit(layout, this, "Edit2", box.edit2, box.edit2Visible);
    m_checkBox1 = new QCheckBox(this);
    m_checkBox1->setObjectName("CheckBox1");
    m_checkBox1->setChecked(box.checkBox1Checked);
    m_checkBox1->setVisible(box.checkBox1Visible);
    layout->addWidget(m_checkBox1);

    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* apply = new QPushButton(QStringLiteral("Aplikuj"), this);
    apply->setObjectName("OKBtn");
    apply->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Storno"), this);
    cancel->setObjectName("CancelBtn");
    // Without this, "Storno" would become the default button when it has the focus, and Enter
    // would cancel.
    cancel->setAutoDefault(false);
    row->addWidget(apply);
    row->addWidget(cancel);
    row->addStretch(1);
    layout->addLayout(row);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The layout holds the dialog at its size hint, so it shrinks to the visible widgets. The size
    // must be settled before centring, which depends on it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    CentreOnScreen(*this);
}

// Writes both edit texts even when a line is hidden; such a line returns the text it was given. It
// does not look at the dialog's result, so the caller decides whether "Storno" discards the input.
void TFdotazZadForm::TakeInto(forest::TFdotazZad& box) const
{
    box.edit1 = m_edit1->text().toStdString();
    box.edit2 = m_edit2->text().toStdString();
    box.checkBox1Checked = m_checkBox1->isChecked();
}

} // namespace forest_forms
