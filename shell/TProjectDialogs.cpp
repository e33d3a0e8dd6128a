/*
 * Runs the two dialogs that choose a project and edit its properties. Each dialog object puts up
 * its own form, hands over to TMevraDialog::DoIt and reads the widgets once that returns; a result
 * other than 1 means the user did not confirm. The intro dialog turns a confirmed choice into
 * result 4, 5 or 6. The project dialog fills its form from the input project, or from a proposed
 * name and folder when there is none, and writes the fields back only after confirmation. The
 * forms keep the rules between widgets themselves, through signal handlers connected in their
 * constructors.
 */
#include "shell/TProjectDialogs.h"

#include "kernel/PropInfo.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Timer.h"
#include "shell/TMevraProject.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

constexpr kernel::PropInfo kProjectDialogProperties[] = {
    kernel::Property<&TLHCProjectDialog::GetProjectDirectory, &TLHCProjectDialog::SetProjectDirectory>(
        "ProjectDirectory"),
};

constexpr int kOkResult = 1;
constexpr const char* kNewProjectName = "Nový projekt";

QString FromUtf8(const std::string& text)
{
    // The length is passed along, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

bool IsFolder(const std::string& path)
{
    // With an error code the check does not throw for a path that is missing or cannot be read; it
    // answers false.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProjectIntroDialog, TMevraDialog);
QUORDA_DEFINE_ELEMENT_CLASS(TLHCProjectDialog, TMevraDialog, kProjectDialogProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLHCProjectManager, TMevraDialog);

// --- The intro form ---

TProjectIntroDialog_Form::TProjectIntroDialog_Form()
{
    setObjectName("ProjectIntroDialog_Form");
    setWindowTitle(QString::fromUtf8("Úvodní dialog projektů"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* layout = new QGridLayout(Body());
    auto addChoice = [&](const char* name, const char* caption, const char* image, int row) {
        auto* picture = new QLabel(Body());
        picture->setObjectName(image);
        layout->addWidget(picture, row, 0);
        auto* radio = new QRadioButton(QString::fromUtf8(caption), Body());
        radio->setObjectName(name);
        // The choices exclude each other by their own clicks, not by Qt's grouping.
        radio->setAutoExclusive(false);
        layout->addWidget(radio, row, 1);
        // The signal is clicked, not toggled: setChecked does not emit it, so the changes Choose
        // makes cannot call Choose again.
        connect(radio, &QRadioButton::clicked, this, [this, radio] { Choose(radio); });
        return radio;
    };
    m_newProject = addChoice("r_NewProject", "Vytvořit nový projekt", "Image1", 0);
    m_openProject = addChoice("r_OpenProject", "Otevřít existující projekt", "Image2", 1);
    m_openLastProject = addChoice("r_OpenLastProject", "Otevřít poslední projekt:", "Image3", 2);
    m_lastProject = new QLabel(Body());
    m_lastProject->setObjectName("l_LastProject");
    m_lastProject->setWordWrap(true);
    layout->addWidget(m_lastProject, 3, 1);
    m_autoLastProject = new QCheckBox(QString::fromUtf8("Automaticky otevírat poslední projekt"), Body());
    m_autoLastProject->setObjectName("c_AutoLastProject");
    layout->addWidget(m_autoLastProject, 4, 1);
    m_dontViewDialog = new QCheckBox(QString::fromUtf8("Tento dialog si napříště strčit za klobouk"), Body());
    m_dontViewDialog->setObjectName("c_DontViewDialog");
    layout->addWidget(m_dontViewDialog, 5, 1);
    m_newProject->setChecked(true);
    // The last project stays out of the user's reach until SetLastProject supplies a file name.
    m_openLastProject->setEnabled(false);
    m_lastProject->setEnabled(false);
    // Opening the last project on its own means not asking; asking again means not opening it on its own.
    connect(m_autoLastProject, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            m_dontViewDialog->setChecked(true);
    });
    // The two handlers keep one rule: automatic opening implies the hidden dialog, while hiding
    // the dialog alone is allowed. They cannot loop, because toggled fires only on a real change
    // and each handler acts on one direction only.
    connect(m_dontViewDialog, &QCheckBox::toggled, this, [this](bool checked) {
        if (!checked)
            m_autoLastProject->setChecked(false);
    });
    resize(420, 300);
}

void TProjectIntroDialog_Form::Choose(QRadioButton* chosen)
{
    // The chosen button is set as well, not just the others cleared: without auto-exclusion a
    // click on a checked button unchecks it, and this checks it again. So after each click exactly
    // one of the three is checked, which DoIt relies on.
    for (QRadioButton* radio : {m_newProject, m_openProject, m_openLastProject})
        radio->setChecked(radio == chosen);
}

// --- The intro dialog ---

void TProjectIntroDialog::CreateForm()
{
    AdoptDialogForm(new TProjectIntroDialog_Form());
}

TProjectIntroDialog_Form* TProjectIntroDialog::IntroForm() const
{
    // Null when there is no form or it is of another kind; the callers test for that.
    return dynamic_cast<TProjectIntroDialog_Form*>(GetForm());
}

void TProjectIntroDialog::SetLastProject(const std::string& fileName)
{
    // The name is kept nowhere but in the label, so the form must exist before this call or the
    // name is lost. An empty name changes nothing.
    TProjectIntroDialog_Form* form = IntroForm();
    if (fileName.empty() || !form)
        return;
    form->OpenLastProject()->setEnabled(true);
    form->LastProject()->setEnabled(true);
    form->LastProject()->setText(FromUtf8(fileName));
}

void TProjectIntroDialog::DoIt()
{
    TMevraDialog::DoIt();
    TProjectIntroDialog_Form* form = IntroForm();
    if (GetResult() != kOkResult || !form)
        return;
    // A plain confirmation (1) is replaced by the choice: 4 new, 5 open, 6 last project. The last
    // case needs no test of its own because one button is always left checked by Choose. Other
    // results pass through unchanged.
    if (form->NewProject()->isChecked())
        SetResult(4);
    else if (form->OpenProject()->isChecked())
        SetResult(5);
    else
        SetResult(6);
}

bool TProjectIntroDialog::DontViewDialog() const
{
    TProjectIntroDialog_Form* form = IntroForm();
    return form && form->DontViewDialog()->isChecked();
}

bool TProjectIntroDialog::AutoLastProject() const
{
    TProjectIntroDialog_Form* form = IntroForm();
    return form && form->AutoLastProject()->isChecked();
}

// --- The project form ---

TLHCProjectDialog_Form::TLHCProjectDialog_Form() : m_timer(platform::Timers().CreateTimer())
{
    setObjectName("LHCProjectDialog_Form");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* layout = new QGridLayout(Body());
    // AddRow fetches this layout back from Body() and casts it without a check, so it must be
    // installed before the first row and remain a grid.
    Body()->setLayout(layout);
    m_name = AddRow("Název projektu:", "ed_Name", nullptr, nullptr);
    m_author = AddRow("Autor:", "ed_Author", nullptr, nullptr);
    auto* commentLabel = new QLabel(QString::fromUtf8("komentář:"), Body());
    m_comment = new QPlainTextEdit(Body());
    m_comment->setObjectName("m_Comment");
    const int commentRow = layout->rowCount();
    layout->addWidget(commentLabel, commentRow, 0);
    // Spans two columns, so that it also covers the column where other rows have their folder
    // button.
    layout->addWidget(m_comment, commentRow, 1, 1, 2);
    m_externalData = AddRow("Datová složka pro import/export:", "ed_ExternalData", "b_ExtData", nullptr);
    m_parcelData = AddRow("Složka pro Import/export Parcel:", "ed_ParcelData", "b_ParcelData", nullptr);
    m_exportData = AddRow("Složka pro export (je-li odlišná):", "ed_ExportData", "b_ExportData", nullptr);
    m_exportParcel = AddRow("Složka pro export Parcel:", "ed_ExportParcel", "b_ExportParcel", nullptr);
    // Only this row hands its button back, because DoIt has to enable and disable it together with
    // the edit.
    m_data = AddRow("Složka projektu:", "ed_Data", "b_Data", &m_dataButton);
    Couple(m_externalData, m_exportData, m_dataDiffers);
    Couple(m_parcelData, m_exportParcel, m_parcelDiffers);
    // Each tick brings the form back to the front if it has lost activation; the timer is enabled
    // only between showEvent and hideEvent.
    m_timer->SetHandler([this] {
        if (!isActiveWindow())
        {
            raise();
            activateWindow();
        }
    });
    resize(480, 380);
}

TLHCProjectDialog_Form::~TLHCProjectDialog_Form() = default;

QLineEdit* TLHCProjectDialog_Form::AddRow(const char* label, const char* editName, const char* buttonName,
                                          QPushButton** button)
{
    auto* layout = static_cast<QGridLayout*>(Body()->layout());
    // New rows go below the last one. An empty QGridLayout already counts one row, so the name
    // lands in row 1, the author in row 2 and the comment in row 3.
    const int row = layout->rowCount();
    layout->addWidget(new QLabel(QString::fromUtf8(label), Body()), row, 0);
    auto* edit = new QLineEdit(Body());
    edit->setObjectName(editName);
    layout->addWidget(edit, row, 1);
    if (buttonName)
    {
        auto* pick = new QPushButton("...", Body());
        pick->setObjectName(buttonName);
        layout->addWidget(pick, row, 2);
        // The picker starts at the edit's folder when there is one; the new folder may be created there.
        connect(pick, &QPushButton::clicked, this, [edit] {
            const std::string current = ToUtf8(edit->text());
            // No chosen folder leaves the edit as it was. A chosen one goes in through setText, so
            // coupled edits react to it just as they do to typing.
            if (std::optional<std::string> chosen =
                    platform::Dialogs().PickFolder(std::string(), IsFolder(current) ? current : std::string()))
                edit->setText(FromUtf8(*chosen));
        });
        if (button)
            *button = pick;
    }
    return edit;
}

// Makes the export folder follow the import folder until the user gives it a value of its own. The
// handlers keep a reference to `differs`, so it must live as long as the form, as its members do.
void TLHCProjectDialog_Form::Couple(QLineEdit* import, QLineEdit* exported, bool& differs)
{
    connect(import, &QLineEdit::textChanged, this, [exported, &differs](const QString& text) {
        // This setText runs the handler below at once, when the import edit already holds the new
        // text. Typing "/ab" over "/a" thus sets both to "/ab", the comparison finds them equal
        // and the coupling holds.
        if (!differs)
            exported->setText(text);
    });
    connect(exported, &QLineEdit::textChanged, this, [import, &differs](const QString& text) {
        // Recomputed only when the export text changes. Spellings that fold to the same name count
        // as equal, so the export folder keeps following; setting it back to the import folder
        // couples the two again.
        differs = platform::FoldFileNameCase(ToUtf8(text)) != platform::FoldFileNameCase(ToUtf8(import->text()));
    });
}

void TLHCProjectDialog_Form::showEvent(QShowEvent* event)
{
    TMevraDialog_Form::showEvent(event);
    m_timer->SetEnabled(true);
}

void TLHCProjectDialog_Form::hideEvent(QHideEvent* event)
{
    // Stopped on hiding, so that no tick raises a form that is no longer shown.
    m_timer->SetEnabled(false);
    TMevraDialog_Form::hideEvent(event);
}

// --- The project dialog ---

void TLHCProjectDialog::CreateForm()
{
    AdoptDialogForm(new TLHCProjectDialog_Form());
}

TLHCProjectDialog_Form* TLHCProjectDialog::ProjectForm() const
{
    return dynamic_cast<TLHCProjectDialog_Form*>(GetForm());
}

std::string TLHCProjectDialog::ProposeName(const std::string& folder)
{
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    std::string name = kNewProjectName;
    // Each try starts again from the bare name, so numbers replace one another instead of piling
    // up. With "Nový projekt.mpr" and "Nový projekt1.mpr" in the folder, the first two tests
    // succeed and the result is "Nový projekt2". A file that differs only in case counts as taken.
    for (int number = 1; platform::FindCaseInsensitive(base + name + ".mpr"); ++number)
        name = kNewProjectName + std::to_string(number);
    return name;
}

void TLHCProjectDialog::DoIt()
{
    TLHCProjectDialog_Form* form = ProjectForm();
    if (!form)
        return;
    auto* project = dynamic_cast<TMevraLHCProject*>(GetInput());
    // An input that is missing or not a TMevraLHCProject means a new project.
    m_newProject = project == nullptr;
    // Cleared before the dialog runs, so an unconfirmed one leaves no output from an earlier run.
    SetOutput(nullptr);
    if (project)
    {
        form->setWindowTitle(FromUtf8("Vlastnosti projektu: " + project->GetName()));
        // A project without export folders gets its import folders, whatever the user answers.
        if (project->GetExportDataDirectory().empty())
            project->SetExportDataDirectory(project->GetExternalDataDirectory());
        if (project->GetExportParcelDirectory().empty())
            project->SetExportParcelDirectory(project->GetExternalParcelDirectory());
        form->Name()->setText(FromUtf8(project->GetName()));
        form->Author()->setText(FromUtf8(project->GetAuthor()));
        form->Comment()->setPlainText(FromUtf8(project->GetComment()));
        // The import folders must be filled before the export folders. Setting an import folder
        // copies it to its export edit, and the project's own export folder then overwrites that
        // and settles whether they differ. In reverse order, an export folder would be compared
        // with a still empty import edit and marked as different even where both are the same.
        form->ExternalData()->setText(FromUtf8(project->GetExternalDataDirectory()));
        form->ParcelData()->setText(FromUtf8(project->GetExternalParcelDirectory()));
        form->ExportData()->setText(FromUtf8(project->GetExportDataDirectory()));
        form->ExportParcel()->setText(FromUtf8(project->GetExportParcelDirectory()));
        form->Data()->setText(FromUtf8(project->GetDataDirectory()));
        form->Name()->setEnabled(false);
    }
    else
    {
        form->Data()->setText(FromUtf8(m_projectDirectory));
        form->setWindowTitle(FromUtf8(kNewProjectName));
        form->Name()->setText(FromUtf8(ProposeName(m_projectDirectory)));
        form->Name()->setEnabled(true);
    }
    // The project folder can be chosen only for a new project; for an existing one the edit is
    // read back unchanged below.
    form->Data()->setEnabled(m_newProject);
    form->DataButton()->setEnabled(m_newProject);
    TMevraDialog::DoIt();
    if (GetResult() != kOkResult)
        return;
    // Created only after confirmation, so a cancelled dialog leaves no unused project behind.
    if (m_newProject)
        project = kernel::NewElement<TMevraLHCProject>();
    project->SetName(ToUtf8(form->Name()->text()));
    project->SetAuthor(ToUtf8(form->Author()->text()));
    project->SetComment(ToUtf8(form->Comment()->toPlainText()));
    project->SetExternalDataDirectory(ToUtf8(form->ExternalData()->text()));
    project->SetExternalParcelDirectory(ToUtf8(form->ParcelData()->text()));
    project->SetExportDataDirectory(ToUtf8(form->ExportData()->text()));
    project->SetExportParcelDirectory(ToUtf8(form->ExportParcel()->text()));
    project->SetDataDirectory(ToUtf8(form->Data()->text()));
    // The confirmed folder, also that of an edited project, becomes the starting folder for the
    // next new project.
    m_projectDirectory = ToUtf8(form->Data()->text());
    SetOutput(project);
}
