/*
 * Builds the options dialog in code and keeps its check boxes and folder fields consistent while
 * the user works. The constructor creates the widgets, stores pointers to those that the accessors
 * hand out, and connects the clicks to small handlers. Values come in and go out through those
 * widgets: nothing here reads or writes the options themselves.
 */
#include "shell/TOptionsForm.h"

#include "shell/TSelectDirDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

// Limits of the auto-save interval in minutes. QSpinBox clamps to them, so an interval of 0, which
// a new TOptions holds, would show as 1, and 500 would show as 180.
constexpr int kMinInterval = 1;
constexpr int kMaxInterval = 180;

} // namespace

// The widgets are created with a parent or get one through their layout, so Qt frees them with the
// dialog and the member pointers need no delete.
TF_Options::TF_Options()
{
    setObjectName("F_Options");
    setWindowTitle(QString::fromUtf8("Možnosti"));
    auto* layout = new QVBoxLayout(this);

    auto* folders = new QGroupBox(QString::fromUtf8("Adresáře neboli složky:"), this);
    folders->setObjectName("GroupBox1");
    auto* grid = new QGridLayout(folders);
    // Adds one line of the folder grid and returns its edit. A null buttonName gives a row without
    // a picker button.
    auto addRow = [&](int row, const char* label, const char* editName, const char* buttonName) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), folders), row, 0);
        auto* edit = new QLineEdit(folders);
        edit->setObjectName(editName);
        grid->addWidget(edit, row, 1);
        if (buttonName)
        {
            auto* button = new QPushButton(". . .", folders);
            button->setObjectName(buttonName);
            grid->addWidget(button, row, 2);
            // The edit is captured by value because this handler runs long after addRow and its
            // local variables are gone.
            connect(button, &QPushButton::clicked, this, [this, edit] { PickFolder(edit); });
        }
        return edit;
    };
    m_project = addRow(0, "Projekty:", "ed_Project", "Button1");
    m_service = addRow(1, "Značky:", "ed_Service", "Button2");
    m_script = addRow(2, "Skripty:", "ed_Script", nullptr);
    m_exe = addRow(3, "Spouštěcí:", "ed_EXE", nullptr);
    m_exe->setEnabled(false);
    layout->addWidget(folders);

    m_autoSave = new QCheckBox(QString::fromUtf8("Automatické ukládání projektu"), this);
    m_autoSave->setObjectName("cb_AutoSave");
    layout->addWidget(m_autoSave);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(new QLabel(QString::fromUtf8("Interval (min):"), this));
    m_autoSaveInterval = new QSpinBox(this);
    m_autoSaveInterval->setObjectName("ed_AutoSaveInterval");
    m_autoSaveInterval->setRange(kMinInterval, kMaxInterval);
    m_autoSaveInterval->setValue(kMinInterval);
    intervalRow->addWidget(m_autoSaveInterval);
    layout->addLayout(intervalRow);
    // QCheckBox emits clicked for the user's action and not for setChecked, so filling the form
    // from code leaves the enabled state of the spin box as it was.
    connect(m_autoSave, &QCheckBox::clicked, this, [this] { m_autoSaveInterval->setEnabled(m_autoSave->isChecked()); });

    m_dontViewDialog = new QCheckBox(QString::fromUtf8("Nezobrazovat úvodní dialog projektů"), this);
    m_dontViewDialog->setObjectName("c_DontViewDialog");
    layout->addWidget(m_dontViewDialog);
    m_openLastProject = new QCheckBox(QString::fromUtf8("Otevírat poslední projekt"), this);
    m_openLastProject->setObjectName("c_OpenLastProject");
    layout->addWidget(m_openLastProject);
    // Since setChecked does not emit clicked, neither of these two handlers sets off the other.
    // From both boxes checked, a click on this one leaves both unchecked; from both unchecked, a
    // click on the other leaves both checked.
    connect(m_dontViewDialog, &QCheckBox::clicked, this, [this] {
        if (!m_dontViewDialog->isChecked())
            m_openLastProject->setChecked(false);
    });
    connect(m_openLastProject, &QCheckBox::clicked, this, [this] {
        if (m_openLastProject->isChecked())
            m_dontViewDialog->setChecked(true);
    });

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("BitBtn1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Storno", this);
    cancel->setObjectName("CancelBtn");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Both buttons only end the dialog with a result; the folder texts are not checked on the way
    // out.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Opens the picker on the edit's folder if that exists, otherwise without a starting folder. The
// edit is emptied before the picker runs, so a path that is no folder is gone even after a cancel.
void TF_Options::PickFolder(QLineEdit* edit)
{
    Tf_SelectDir picker;
    picker.setWindowTitle(QString::fromUtf8("Výběr složky"));
    // With an error code is_directory does not throw; a path that cannot be examined counts as no
    // folder.
    std::error_code error;
    if (!std::filesystem::is_directory(edit->text().toStdString(), error))
        edit->clear();
    if (!edit->text().isEmpty())
        picker.SetDirectory(edit->text().toStdString());
    if (picker.exec() == QDialog::Accepted)
        edit->setText(QString::fromStdString(picker.GetDirectory()));
}
