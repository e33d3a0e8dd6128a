#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QSpinBox;

/**
 * The application options form "Možnosti": the folders of projects, symbols and scripts, the program's own
 * folder (shown only), auto-save with its interval in minutes, and how the project intro dialog behaves. OK and
 * "Storno" (also Escape) end it; the main tool fills it and writes the options back.
 *
 * The two intro check boxes hang together: opening the last project at start means the intro dialog is not shown,
 * so checking "Otevírat poslední projekt" checks "Nezobrazovat úvodní dialog projektů", and unchecking the latter
 * unchecks the former.
 */
class TF_Options : public QDialog
{
public:
    TF_Options();

    QLineEdit* ProjectFolder() const { return m_project; }
    QLineEdit* ServiceFolder() const { return m_service; }
    QLineEdit* ScriptFolder() const { return m_script; }
    QLineEdit* ProgramFolder() const { return m_exe; }
    QCheckBox* AutoSave() const { return m_autoSave; }
    QSpinBox* AutoSaveInterval() const { return m_autoSaveInterval; }
    QCheckBox* DontViewDialog() const { return m_dontViewDialog; }
    QCheckBox* OpenLastProject() const { return m_openLastProject; }

private:
    /// The folder picker on the edit's folder; on OK the chosen folder goes into the edit.
    void PickFolder(QLineEdit* edit);

    QLineEdit* m_project;
    QLineEdit* m_service;
    QLineEdit* m_script;
    QLineEdit* m_exe;
    QCheckBox* m_autoSave;
    QSpinBox* m_autoSaveInterval;
    QCheckBox* m_dontViewDialog;
    QCheckBox* m_openLastProject;
};
