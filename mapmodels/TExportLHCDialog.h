#pragma once

#include "shell/TMevraDialog.h"

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

/**
 * The block dialog's form: the block folder with its "..." button, the check box "Zálohovat původní bloky" with the
 * backup name (both disabled), and the folder of the control files with its "..." button, above the OK and Cancel
 * panel. Every edit starts empty.
 */
class TExportLHCDialog_Form : public TMevraDialog_Form
{
public:
    TExportLHCDialog_Form();
    const char* FormClassName() const override { return "TExportLHCDialog_Form"; }

    QLineEdit* Block() const { return m_block; }
    QPushButton* BlockButton() const { return m_blockButton; }
    QCheckBox* Backup() const { return m_backup; }
    QLineEdit* BackupName() const { return m_backupName; }
    QLineEdit* ControlDirectory() const { return m_control; }
    QPushButton* ControlButton() const { return m_controlButton; }

private:
    QLineEdit* m_block;
    QPushButton* m_blockButton;
    QCheckBox* m_backup;
    QLineEdit* m_backupName;
    QLineEdit* m_control;
    QPushButton* m_controlButton;
};

/**
 * Asks the operator for the block a following export writes into: the block folder is shown (put after Directory
 * when that is given) for editing; OK keeps the edited folder in BlockName, Cancel empties BlockName so that the
 * exports that follow write nothing. Backup, BackupName and ControlDirectory read and write the form's fields.
 */
class TExportLHCDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TExportLHCDialog)
public:
    void CreateForm() override;
    void DoIt() override;

    const std::string& GetDirectory() const { return m_directory; }
    void SetDirectory(const std::string& folder) { m_directory = folder; }
    const std::string& GetBlockName() const { return m_blockName; }
    void SetBlockName(const std::string& name) { m_blockName = name; }
    bool GetBackup() const;
    void SetBackup(bool value);
    std::string GetBackupName() const;
    void SetBackupName(const std::string& name);
    std::string GetControlDirectory() const;
    void SetControlDirectory(const std::string& folder);

    TExportLHCDialog_Form* ExportForm() const;

private:
    std::string m_directory;
    std::string m_blockName;
};
