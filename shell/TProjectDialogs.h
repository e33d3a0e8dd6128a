#pragma once

#include "shell/TMevraDialog.h"

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Timer;
}

/// The intro form: three choices (new, open, the last project) and two check boxes for the next start.
class TProjectIntroDialog_Form : public TMevraDialog_Form
{
public:
    TProjectIntroDialog_Form();
    const char* FormClassName() const override { return "TProjectIntroDialog_Form"; }

    QRadioButton* NewProject() const { return m_newProject; }
    QRadioButton* OpenProject() const { return m_openProject; }
    QRadioButton* OpenLastProject() const { return m_openLastProject; }
    QLabel* LastProject() const { return m_lastProject; }
    QCheckBox* AutoLastProject() const { return m_autoLastProject; }
    QCheckBox* DontViewDialog() const { return m_dontViewDialog; }

private:
    /// A click on one choice unchecks the other two.
    void Choose(QRadioButton* chosen);

    QRadioButton* m_newProject;
    QRadioButton* m_openProject;
    QRadioButton* m_openLastProject;
    QLabel* m_lastProject;
    QCheckBox* m_autoLastProject;
    QCheckBox* m_dontViewDialog;
};

/**
 * The dialog shown at start: DoIt turns OK into 4 (new project), 5 (open a project) or 6 (the last project);
 * any other result stays. The check boxes are read afterwards for the options.
 */
class TProjectIntroDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TProjectIntroDialog)

    void CreateForm() override;
    void DoIt() override;

    /// Offers the last project; an empty text leaves that choice disabled.
    void SetLastProject(const std::string& fileName);
    bool DontViewDialog() const;
    bool AutoLastProject() const;

    TProjectIntroDialog_Form* IntroForm() const;
};

/**
 * The project form: name, author, comment and the project's folders, each folder with a "..." button that asks
 * the platform's folder picker. The export folders follow the import folders until they are made different.
 * While shown, a timer of one second gives the form the focus back whenever another window took it.
 */
class TLHCProjectDialog_Form : public TMevraDialog_Form
{
public:
    TLHCProjectDialog_Form();
    ~TLHCProjectDialog_Form() override;
    const char* FormClassName() const override { return "TLHCProjectDialog_Form"; }

    QLineEdit* Name() const { return m_name; }
    QLineEdit* Author() const { return m_author; }
    QPlainTextEdit* Comment() const { return m_comment; }
    QLineEdit* ExternalData() const { return m_externalData; }
    QLineEdit* ParcelData() const { return m_parcelData; }
    QLineEdit* ExportData() const { return m_exportData; }
    QLineEdit* ExportParcel() const { return m_exportParcel; }
    QLineEdit* Data() const { return m_data; }
    QPushButton* DataButton() const { return m_dataButton; }
    platform::Timer* FocusTimer() const { return m_timer.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /// A label, an edit and, for folders, a "..." button as one row.
    QLineEdit* AddRow(const char* label, const char* editName, const char* buttonName, QPushButton** button);
    /// The export edit follows the import edit until the two differ.
    void Couple(QLineEdit* import, QLineEdit* exported, bool& differs);

    QLineEdit* m_name;
    QLineEdit* m_author;
    QPlainTextEdit* m_comment;
    QLineEdit* m_externalData;
    QLineEdit* m_parcelData;
    QLineEdit* m_exportData;
    QLineEdit* m_exportParcel;
    QLineEdit* m_data;
    QPushButton* m_dataButton = nullptr;
    bool m_dataDiffers = false;
    bool m_parcelDiffers = false;
    std::unique_ptr<platform::Timer> m_timer;
};

/**
 * The project dialog: with an input project it edits that project's properties (the name stays); without one it
 * makes a new project, proposing "Nový projekt" (numbered when such a project file exists in `ProjectDirectory`).
 * On OK the output is the project and `ProjectDirectory` the project's folder.
 */
class TLHCProjectDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TLHCProjectDialog)

    void CreateForm() override;
    void DoIt() override;

    const std::string& GetProjectDirectory() const { return m_projectDirectory; }
    void SetProjectDirectory(const std::string& folder) { m_projectDirectory = folder; }
    bool IsNewProject() const { return m_newProject; }

    TLHCProjectDialog_Form* ProjectForm() const;

    /// "Nový projekt", or it followed by the first number from 1 without a project file in `folder`.
    static std::string ProposeName(const std::string& folder);

private:
    std::string m_projectDirectory;
    bool m_newProject = false;
};

/// The project manager: an empty dialog that its script fills.
class TLHCProjectManager : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TLHCProjectManager)
};
