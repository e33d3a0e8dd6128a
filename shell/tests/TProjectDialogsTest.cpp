/*
 * Drives the project dialogs, the project element and the version element through real widgets and
 * published properties. A dialog test first registers a handler that fills in the modal form and
 * presses a button, then calls DoIt, and only afterwards reads GetOutput or GetResult, because the
 * handler's click is what ends the modal. Some tests skip DoIt and work directly on the form that
 * the dialog hands out. The project tests need no window: they set properties and look at files in
 * a temporary folder, or save a project and load it back.
 */
#include "shell/TProjectDialogs.h"

#include "kernel/KernelPackage.h"
#include "kernel/PublishedProperties.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "platform/Timer.h"
#include "shell/ShellPackage.h"
#include "shell/TMevraProject.h"
#include "shell/TVersionInfoElement.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace project_dialog_tests {

namespace {

namespace fs = std::filesystem;

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

class DialogScene : public ::testing::Test
{
protected:
    // The body runs after the members below are constructed, so the Qt application and the
    // recorders already exist when the shell package is initialised.
    DialogScene() { Shell_Initialize(); }

    // Declared first, so it is constructed before the recorders and destroyed after them. Elements
    // made in a test body are locals and are gone before any of these members.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingDialogs dialogs;
    testsupport::TempFolder folder;
};

// The fixture bears the same name as the dialog class and hides it inside this namespace. That is
// why the tests write ::TLHCProjectDialog when they mean the dialog; without the colons the
// fixture would be found.
class TLHCProjectDialog : public DialogScene
{
};
class TProjectIntroDialog : public DialogScene
{
};

} // namespace

// In the empty folder the plain name is free. Once "Nový projekt.mpr" and "NOVÝ PROJEKT1.MPR"
// exist, both the plain name and the one ending in 1 are taken, so the project gets "Nový
// projekt2". The second file is in capitals, so the search has to ignore case for accented letters
// such as ý as well.
TEST_F(TLHCProjectDialog, ANewProjectGetsTheFirstFreeName)
{
    EXPECT_EQ(::TLHCProjectDialog::ProposeName(folder.Path()), "Nový projekt");
    testsupport::WriteBytes(folder / "Nový projekt.mpr", "");
    testsupport::WriteBytes(folder / "NOVÝ PROJEKT1.MPR", "");
    auto dialog = kernel::MakeElement<::TLHCProjectDialog>();
    SetPropStringByName(dialog.get(), "ProjectDirectory", folder.Path());
    // The handler must be in place before DoIt is called: it presses the button that closes the
    // modal, and nothing after DoIt runs until then. The title is still "Nový projekt" here, while
    // the proposed name ends in 2.
    testsupport::WhenModalOpens([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle().toStdString(), "Nový projekt");
        EXPECT_TRUE(modal->findChild<QLineEdit*>("ed_Data")->isEnabled());
        // Only the import folder is typed. The export folder checked below gets its value by
        // following this field.
        modal->findChild<QLineEdit*>("ed_ExternalData")->setText("/data/import");
        modal->findChild<QPlainTextEdit*>("m_Comment")->setPlainText("pokus");
        modal->findChild<QPushButton*>("b_OK")->click();
    });
    dialog->DoIt();
    auto* project = dynamic_cast<TMevraLHCProject*>(dialog->GetOutput());
    ASSERT_NE(project, nullptr);
    // A newly created project belongs to the caller, so an owning pointer takes it and frees it at
    // the end of the test. A project that was passed in through SetInput comes back as the same
    // object and must not be wrapped a second time.
    kernel::ElementPtr<TMevraLHCProject> owned(project);
    EXPECT_EQ(project->GetName(), "Nový projekt2");
    EXPECT_EQ(project->GetComment(), "pokus");
    EXPECT_EQ(project->GetExportDataDirectory(), "/data/import") << "the export folder followed";
    EXPECT_EQ(project->GetDataDirectory(), folder.Path());
    EXPECT_EQ(dialog->GetProjectDirectory(), folder.Path());
}

// Whether an export field follows depends on how it compares with the import text as it stood
// before the change. "/a" is copied over; after the export is set to "/b", the import's "/c"
// leaves it alone; "/C" equals "/c" but for case, so the next import "/d" is copied again. Both
// folder pairs keep the same rule.
TEST_F(TLHCProjectDialog, ExportFoldersFollowUntilMadeDifferentAndAgainWhenEqualInAnyCase)
{
    auto dialog = kernel::MakeElement<::TLHCProjectDialog>();
    TLHCProjectDialog_Form* form = dialog->ProjectForm();
    for (auto [import, exported] :
         {std::pair(form->ExternalData(), form->ExportData()), std::pair(form->ParcelData(), form->ExportParcel())})
    {
        import->setText("/a");
        EXPECT_EQ(Text(exported), "/a");
        exported->setText("/b");
        import->setText("/c");
        EXPECT_EQ(Text(exported), "/b") << "made different, it no longer follows";
        exported->setText("/C");
        import->setText("/d");
        EXPECT_EQ(Text(exported), "/d") << "equal but for case, it follows again";
    }
}

// With an input project the dialog edits that project instead of making one. Empty export folders
// are filled from the import folders on the project itself, and this stays after Storno, whereas
// the typed author is dropped. A maintainer who moves the filling into the OK path would break the
// first half of this test.
TEST_F(TLHCProjectDialog, APropertiesDialogKeepsTheNameAndFillsExportFoldersEvenWhenCancelled)
{
    auto project = kernel::MakeElement<TMevraLHCProject>();
    project->SetName("Les");
    project->SetExternalDataDirectory("/import");
    project->SetExternalParcelDirectory("/parcely");
    project->SetDataDirectory("/projekty/");
    auto dialog = kernel::MakeElement<::TLHCProjectDialog>();
    // Giving an input is what switches the dialog to its properties mode, with the name, the data
    // folder and its button disabled.
    dialog->SetInput(project.get());
    testsupport::WhenModalOpens([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle().toStdString(), "Vlastnosti projektu: Les");
        EXPECT_FALSE(modal->findChild<QLineEdit*>("ed_Name")->isEnabled());
        EXPECT_FALSE(modal->findChild<QLineEdit*>("ed_Data")->isEnabled());
        EXPECT_FALSE(modal->findChild<QPushButton*>("b_Data")->isEnabled());
        EXPECT_EQ(modal->findChild<QLineEdit*>("ed_ExportParcel")->text().toStdString(), "/parcely");
        modal->findChild<QLineEdit*>("ed_Author")->setText("nikdo");
        modal->findChild<QPushButton*>("b_Storno")->click();
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->GetOutput(), nullptr);
    EXPECT_EQ(project->GetExportDataDirectory(), "/import");
    EXPECT_EQ(project->GetExportParcelDirectory(), "/parcely");
    EXPECT_EQ(project->GetAuthor(), "") << "cancelled";

    // The same dialog runs a second time with the same input, so the null output of the cancelled
    // run must not stick: after OK the output is the input project itself.
    testsupport::WhenModalOpens([](QWidget* modal) {
        modal->findChild<QLineEdit*>("ed_Author")->setText("Novák");
        modal->findChild<QPushButton*>("b_OK")->click();
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->GetOutput(), project.get());
    EXPECT_EQ(project->GetAuthor(), "Novák");
    EXPECT_EQ(project->GetName(), "Les");
}

// A folder button offers the text of its own field as the starting folder, but only when that
// folder exists. The temporary folder is passed on as it is, while "/neexistuje" becomes an empty
// starting folder. The picked path replaces the field's text.
TEST_F(TLHCProjectDialog, FolderButtonsAskThePlatformPickerAtAnExistingFolderOnly)
{
    auto dialog = kernel::MakeElement<::TLHCProjectDialog>();
    TLHCProjectDialog_Form* form = dialog->ProjectForm();
    form->ExternalData()->setText(QString::fromStdString(folder.Path()));
    dialogs->ScriptPath("/vybrano");
    form->findChild<QPushButton*>("b_ExtData")->click();
    form->ExportParcel()->setText("/neexistuje");
    // An empty optional stands for a picker closed without a choice.
    dialogs->ScriptPath(std::nullopt);
    form->findChild<QPushButton*>("b_ExportParcel")->click();
    // Asserted rather than expected, because the lines below index both requests and would read
    // past the end if one were absent.
    ASSERT_EQ(dialogs->GetRequests().size(), 2u);
    EXPECT_EQ(dialogs->GetRequests()[0].initialDir, folder.Path());
    EXPECT_EQ(dialogs->GetRequests()[1].initialDir, "");
    EXPECT_EQ(Text(form->ExternalData()), "/vybrano");
    EXPECT_EQ(Text(form->ExportParcel()), "/neexistuje") << "a cancelled picker changes nothing";
}

TEST_F(TLHCProjectDialog, TheFocusTimerRunsOnlyWhileTheFormIsShown)
{
    auto dialog = kernel::MakeElement<::TLHCProjectDialog>();
    TLHCProjectDialog_Form* form = dialog->ProjectForm();
    EXPECT_EQ(form->FocusTimer()->GetInterval(), 1000u);
    EXPECT_FALSE(form->FocusTimer()->GetEnabled());
    // Read inside the handler, since the form is hidden again by the time DoIt returns and the
    // timer's state while shown could no longer be seen.
    bool enabledWhileShown = false;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        enabledWhileShown = form->FocusTimer()->GetEnabled();
        modal->findChild<QPushButton*>("b_Storno")->click();
    });
    dialog->DoIt();
    EXPECT_TRUE(enabledWhileShown);
    EXPECT_FALSE(form->FocusTimer()->GetEnabled());
}

// The three choices act as one radio group, and the two check boxes are tied in one direction
// each. Checking AutoLastProject also checks DontViewDialog, and unchecking DontViewDialog also
// unchecks AutoLastProject. Checking DontViewDialog again does not bring AutoLastProject back, so
// the pair ends as true and false.
TEST_F(TProjectIntroDialog, ChoicesExcludeEachOtherAndTheCheckBoxesAreCoupled)
{
    auto dialog = kernel::MakeElement<::TProjectIntroDialog>();
    TProjectIntroDialog_Form* form = dialog->IntroForm();
    EXPECT_EQ(form->windowTitle().toStdString(), "Úvodní dialog projektů");
    EXPECT_TRUE(form->NewProject()->isChecked());
    form->OpenProject()->click();
    EXPECT_FALSE(form->NewProject()->isChecked());
    EXPECT_TRUE(form->OpenProject()->isChecked());
    form->OpenProject()->click();
    EXPECT_TRUE(form->OpenProject()->isChecked()) << "a click checks the clicked one, as radio buttons do";

    form->AutoLastProject()->click();
    EXPECT_TRUE(form->DontViewDialog()->isChecked());
    form->DontViewDialog()->click();
    EXPECT_FALSE(form->AutoLastProject()->isChecked());
    form->DontViewDialog()->click();
    EXPECT_FALSE(form->AutoLastProject()->isChecked());
    EXPECT_TRUE(dialog->DontViewDialog());
}

// The choice is re-evaluated on each SetLastProject, so it goes from disabled to enabled on the
// same dialog once a path is given.
TEST_F(TProjectIntroDialog, AnEmptyLastProjectKeepsItsChoiceDisabled)
{
    auto dialog = kernel::MakeElement<::TProjectIntroDialog>();
    dialog->SetLastProject("");
    EXPECT_FALSE(dialog->IntroForm()->OpenLastProject()->isEnabled());
    dialog->SetLastProject("/projekty/Les.mpr");
    EXPECT_TRUE(dialog->IntroForm()->OpenLastProject()->isEnabled());
    EXPECT_EQ(dialog->IntroForm()->LastProject()->text().toStdString(), "/projekty/Les.mpr");
}

// OK yields a result that depends on the chosen radio button: 4, 5 or 6. Storno yields 2 even
// though a choice was clicked before it, so the choice must not leak into a cancelled result.
TEST_F(TProjectIntroDialog, OkBecomesTheChosenActionAndCancelStays)
{
    struct Case
    {
        const char* radio;
        const char* button;
        int result;
    };
    const Case cases[] = {{"r_NewProject", "b_OK", 4},
                          {"r_OpenProject", "b_OK", 5},
                          {"r_OpenLastProject", "b_OK", 6},
                          {"r_OpenProject", "b_Storno", 2}};
    for (const Case& c : cases)
    {
        // A new dialog for each case keeps one case's choice and result from reaching the next.
        auto dialog = kernel::MakeElement<::TProjectIntroDialog>();
        // Needed for the r_OpenLastProject case: without a last project that button is disabled,
        // and Qt ignores click() on a disabled button.
        dialog->SetLastProject("/projekty/Les.mpr");
        // Capturing the case by reference is sound because DoIt runs the handler within the same
        // pass of the loop.
        testsupport::WhenModalOpens([&c](QWidget* modal) {
            modal->findChild<QRadioButton*>(c.radio)->click();
            modal->findChild<QPushButton*>(c.button)->click();
        });
        dialog->DoIt();
        EXPECT_EQ(dialog->GetResult(), c.result) << c.radio << " " << c.button;
    }
}

// The file name is the data folder plus the project name plus ".mev". The existence check ignores
// letter case, so "LES.MEV" counts for "Les". A name that holds a path, such as "../Les", gives an
// empty file name and therefore no existing file, which keeps the data file inside its folder.
TEST(TMevraLHCProject, TheDataFileLiesInTheDataFolderUnderThePlainName)
{
    Shell_Initialize();
    testsupport::TempFolder folder;
    auto project = kernel::MakeElement<TMevraLHCProject>();
    project->SetName("Les");
    project->SetDataDirectory(folder.Path());
    EXPECT_EQ(GetPropStringByName(project.get(), "DataFileName"), folder / "Les.mev");
    EXPECT_FALSE(project->GetDataFileExists());
    testsupport::WriteBytes(folder / "LES.MEV", "");
    EXPECT_TRUE(project->GetDataFileExists()) << "old projects' files in any letter case";
    project->SetName("../Les");
    EXPECT_EQ(project->GetDataFileName(), "");
    EXPECT_FALSE(project->GetDataFileExists());

    EXPECT_FALSE(project->GetExternalDataExists());
    // This one call creates both the import folder and the DET.BLK entry in it, which here is a
    // directory. Before the project's external folder is set, the check has to answer false.
    fs::create_directories(folder / "import/DET.BLK");
    project->SetExternalDataDirectory(folder / "import");
    EXPECT_TRUE(project->GetExternalDataExists());
}

// Any write of Modified clears the export mark, even a write of false, which is why the mark is
// set first. The second half saves and reloads a project whose values hold accented letters and
// backslashes, the characters most likely to be damaged on the way through the file.
TEST(TMevraLHCProject, WritingModifiedClearsTheExportMarkAndTheFileKeepsEverything)
{
    Shell_Initialize();
    Persistence_Initialize();
    testsupport::ScopedRecordingMainTool recorder;
    testsupport::TempFolder folder;
    auto project = kernel::MakeElement<TMevraLHCProject>();
    project->SetName("Les");
    project->SetLastChangesExported(true);
    project->SetModified(false);
    EXPECT_FALSE(project->GetLastChangesExported());
    project->SetAuthor("Novák");
    project->SetComment("řádek");
    project->SetSymbolsDirectory("C:\\Znacky");
    project->SetExportParcelDirectory("\\\\server\\parcely");
    project->SetModified(true);
    // The saver needs its input and its file name before DoIt, and the loader its file name; the
    // loader's result is available only after its own DoIt.
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(project.get());
    saver->SetFileName(folder / "Les.mpr");
    saver->DoIt();
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(folder / "Les.mpr");
    loader->DoIt();
    // The owning pointer keeps the loaded element alive, and the cast pointer below merely looks
    // at it.
    kernel::ElementPtr<TElement> read(loader->GetOutput());
    auto* copy = dynamic_cast<TMevraLHCProject*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Les");
    EXPECT_EQ(copy->GetAuthor(), "Novák");
    EXPECT_EQ(copy->GetComment(), "řádek");
    EXPECT_EQ(copy->GetSymbolsDirectory(), "C:\\Znacky");
    EXPECT_EQ(copy->GetExportParcelDirectory(), "\\\\server\\parcely");
    EXPECT_TRUE(copy->GetModified());
}

// The parts are joined as written, without a range check: "2" and "-1" give "2.-1".
TEST(TVersionInfoElement, TheVersionTextIsMajorDotMinor)
{
    Shell_Initialize();
    auto version = kernel::MakeElement<TVersionInfoElement>();
    SetPropStringByName(version.get(), "MajorVersion", "2");
    SetPropStringByName(version.get(), "MinorVersion", "-1");
    EXPECT_EQ(GetPropStringByName(version.get(), "VersionString"), "2.-1");
}

} // namespace project_dialog_tests
