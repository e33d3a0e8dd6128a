/*
 * Asks the user for the block and the control-file folder of a Dunel export and publishes the
 * answers as element properties. The block name is held in a member, which a run copies into the
 * form and reads back afterwards. The backup flag, its suffix and the control folder have no such
 * member: their accessors work straight on the form's widgets, so these values exist only as long
 * as the form does.
 */
#include "mapmodels/TExportLHCDialog.h"

#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/FolderPicking.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using D = TExportLHCDialog;

constexpr kernel::PropInfo kExportLHCDialogProperties[] = {
    kernel::Property<&D::GetDirectory, &D::SetDirectory>("Directory"),
    kernel::Property<&D::GetBlockName, &D::SetBlockName>("BlockName"),
    kernel::Property<&D::GetBackup, &D::SetBackup>("Backup"),
    kernel::Property<&D::GetBackupName, &D::SetBackupName>("BackupName"),
    kernel::Property<&D::GetControlDirectory, &D::SetControlDirectory>("ControlDirectory"),
};

// The dialog result that counts as acceptance; with any other result the run ends with an empty
// block name.
constexpr int kOkResult = 1;

// The length is passed explicitly, so the conversion does not stop at an embedded null character.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExportLHCDialog, TMevraDialog, kExportLHCDialogProperties);

// Every widget gets Body() as its parent, so Qt deletes them with it and the member pointers own
// nothing.
TExportLHCDialog_Form::TExportLHCDialog_Form()
{
    setObjectName("ExportLHCDialog_Form");
    setWindowTitle(QString::fromUtf8("Export do Dunelu"));
    auto* layout = new QGridLayout(Body());
    Body()->setLayout(layout);
    layout->addWidget(new QLabel(QString::fromUtf8("Blok :"), Body()), 0, 0);
    m_block = new QLineEdit(Body());
    m_block->setObjectName("ed_Blok");
    layout->addWidget(m_block, 0, 1, 1, 3);
    m_blockButton = new QPushButton("...", Body());
    m_blockButton->setObjectName("b_Blok");
    layout->addWidget(m_blockButton, 0, 4);

    m_backup = new QCheckBox(QString::fromUtf8("Zálohovat původní bloky"), Body());
    m_backup->setObjectName("cb_Zaloha");
    // Disabling blocks only the user: a script can still set the tick and the suffix through the
    // properties, and the getters return what was set.
    m_backup->setEnabled(false);
    layout->addWidget(m_backup, 1, 0, 1, 2);
    auto* suffixLabel = new QLabel(QString::fromUtf8("Koncovka:"), Body());
    suffixLabel->setEnabled(false);
    layout->addWidget(suffixLabel, 1, 2);
    m_backupName = new QLineEdit(Body());
    m_backupName->setObjectName("ed_Koncovka");
    m_backupName->setEnabled(false);
    layout->addWidget(m_backupName, 1, 3);

    layout->addWidget(new QLabel(QString::fromUtf8("Složka řídících souborů :"), Body()), 2, 0, 1, 4);
    m_control = new QLineEdit(Body());
    m_control->setObjectName("ed_RidiciSoubory");
    layout->addWidget(m_control, 3, 0, 1, 4);
    m_controlButton = new QPushButton("...", Body());
    m_controlButton->setObjectName("b_RidiciSoubory");
    layout->addWidget(m_controlButton, 3, 4);

    mapmodels::PickFolderOnClick(m_blockButton, m_block);
    mapmodels::PickFolderOnClick(m_controlButton, m_control);
    resize(331, 172);
}

void TExportLHCDialog::CreateForm()
{
    AdoptDialogForm(new TExportLHCDialog_Form());
}

TExportLHCDialog_Form* TExportLHCDialog::ExportForm() const
{
    return dynamic_cast<TExportLHCDialog_Form*>(GetForm());
}

// The folder is put in front before the text goes into the form, so the user sees and edits the
// whole path. After acceptance BlockName is the field's text as it stands, folder included, and
// not the bare name set before the run. Without a form the name ends empty, whatever the result.
void TExportLHCDialog::DoIt()
{
    TExportLHCDialog_Form* form = ExportForm();
    if (!m_directory.empty())
    {
        std::string folder = m_directory;
        m_blockName = kernel::CheckBackSlash(folder) + m_blockName;
    }
    if (form)
        form->Block()->setText(FromUtf8(m_blockName));
    TMevraDialog::DoIt();
    // A cancelled dialog leaves no block, so the exports the script runs next write nothing.
    m_blockName = GetResult() == kOkResult && form ? ToUtf8(form->Block()->text()) : std::string();
}

// Without a form this reads as false.
bool TExportLHCDialog::GetBackup() const
{
    TExportLHCDialog_Form* form = ExportForm();
    return form && form->Backup()->isChecked();
}

// Without a form the value is dropped, not kept for later, so the form must exist before a script
// sets this.
void TExportLHCDialog::SetBackup(bool value)
{
    if (TExportLHCDialog_Form* form = ExportForm())
        form->Backup()->setChecked(value);
}

std::string TExportLHCDialog::GetBackupName() const
{
    TExportLHCDialog_Form* form = ExportForm();
    return form ? ToUtf8(form->BackupName()->text()) : std::string();
}

void TExportLHCDialog::SetBackupName(const std::string& name)
{
    if (TExportLHCDialog_Form* form = ExportForm())
        form->BackupName()->setText(FromUtf8(name));
}

std::string TExportLHCDialog::GetControlDirectory() const
{
    TExportLHCDialog_Form* form = ExportForm();
    return form ? ToUtf8(form->ControlDirectory()->text()) : std::string();
}

// Stored only as the field's text, so what the user types replaces it and the getter returns the
// edited folder, even after a cancelled run.
void TExportLHCDialog::SetControlDirectory(const std::string& folder)
{
    if (TExportLHCDialog_Form* form = ExportForm())
        form->ControlDirectory()->setText(FromUtf8(folder));
}
