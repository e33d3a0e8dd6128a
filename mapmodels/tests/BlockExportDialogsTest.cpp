/*
 * Drives two export dialogs through their real Qt forms and checks what reaches the rest of the
 * program: properties, folder requests, messages and the scripts handed to the main tool. A shared
 * fixture sets up the application, a recording main tool, a world and a recording notifier, and
 * takes them down again after the test. A test fills in form fields, clicks a button and then
 * reads the records back. Because those records pile up, a test clears the main tool before the
 * click it wants to measure. The district tests also build a small forest model or real folders on
 * disk for the dialog to walk through.
 */
#include "kernel/PublishedProperties.h"
#include "kernel/TDirectoryElement.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TExportLHCDialog.h"
#include "mapmodels/TExportTrumoDialog.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/tests/ScriptWatchingMainTool.h"
#include "platform/Services.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

QUORDA_DEFINE_ELEMENT_CLASS(TScriptWatchingMainTool, TRecordingMainTool);

namespace block_export_dialogs {

namespace {

namespace fs = std::filesystem;

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

/// A Qt application, a main tool that records the scripts it is handed, recording dialogs and message boxes, and
/// a world whose object model can hold the project's "DATA".
class DialogScene : public ::testing::Test
{
protected:
    // The scoped members are built before this body runs, so the application and the recording
    // main tool already exist when the world is created.
    DialogScene()
    {
        MapModels_Initialize();
        World = kernel::NewElement<TWorld>();
        auto notifier = std::make_unique<testsupport::RecordingNotifier>();
        // The raw pointer has to be taken before the move empties the unique_ptr. It is valid only
        // while the recording notifier stays installed.
        m_notifier = notifier.get();
        m_previousNotifier = platform::InstallNotifier(std::move(notifier));
    }
    ~DialogScene() override
    {
        // Members are destroyed after this body, so the world goes while the main tool and the Qt
        // application are still there for its elements.
        kernel::Free(World);
        platform::InstallNotifier(std::move(m_previousNotifier));
    }

    /// The scripts the main tool was handed (message 112), in order.
    std::vector<std::string> Scripts()
    {
        std::vector<std::string> scripts;
        // Records of other codes are skipped, so a test can compare the whole list exactly. The
        // list reaches back to the last Clear of the main tool.
        for (const auto& record : mainTool->Records())
            if (record.code == 112)
                scripts.push_back(record.text);
        return scripts;
    }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        // Clearing the main tool does not empty this list, which is why the tests look at its last
        // entry after a click.
        for (const auto& shown : m_notifier->GetShown())
            texts.push_back(shown.text);
        return texts;
    }

    // Members are destroyed in reverse order, so the Qt application, declared first, outlives the
    // main tool and the dialogs.
    testsupport::ScopedQtApplication application;
    mapmodels::test::ScopedScriptWatchingMainTool mainTool;
    testsupport::ScopedRecordingDialogs dialogs;
    testsupport::TempFolder folder;

private:
    testsupport::RecordingNotifier* m_notifier = nullptr;
    std::unique_ptr<platform::Notifier> m_previousNotifier;
};

// The fixture has the name of the dialog class so that the test suite carries it too. Inside this
// namespace it hides the global class, so the dialog itself must be written with a leading ::.
class TExportLHCDialog : public DialogScene
{
};
class TExportTrumoDialog : public DialogScene
{
protected:
    /// A forest model in "DATA" with one forest unit holding the districts given.
    Tgis_LHC* ForestUnit(const std::vector<std::int32_t>& districts)
    {
        TObjectModel* objectModel = World->GetObjectModel();
        auto* data = kernel::NewElement<TOwnerEntity>();
        data->SetName("DATA");
        objectModel->AddElement(data);
        auto* model = kernel::NewElement<Tgis_ForestModel>();
        data->AddElement(model);
        model->SetAutoCreate(true);
        Tgis_LHC* unit = model->FindOrCreateLHC(101);
        for (std::int32_t number : districts)
        {
            // The unit is made the actual one before each district is created, so that the
            // district is filed under it. After the loop the choice is reset, and the model is
            // handed over with no actual unit.
            model->SetActualLHC(unit);
            model->FindOrCreateLS(number);
        }
        model->SetActualLHC(nullptr);
        return unit;
    }

    kernel::ElementPtr<::TExportTrumoDialog> NewDialog()
    {
        kernel::ElementPtr<::TExportTrumoDialog> dialog(
            static_cast<::TExportTrumoDialog*>(CreateElementByName("TExportTrumoDialog")));
        return dialog;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The block dialog

TEST_F(TExportLHCDialog, PutsTheBlockAfterTheFolderOnceAndKeepsTheEditedBlockOnOk)
{
    // With or without a closing slash on the folder, the field must read "/data/B1", with exactly
    // one slash between folder and block.
    for (const char* directory : {"/data", "/data/"})
    {
        kernel::ElementPtr<TElement> made(CreateElementByName("TExportLHCDialog"));
        auto* dialog = dynamic_cast<::TExportLHCDialog*>(made.get());
        ASSERT_NE(dialog, nullptr);
        SetPropStringByName(dialog, "Directory", directory);
        SetPropStringByName(dialog, "BlockName", "B1");
        std::string shown;
        // The handler must be set before DoIt, which returns only once the modal form is closed.
        // The text is copied out here and compared after the form has gone.
        testsupport::WhenModalOpens([&shown](QWidget* modal) {
            auto* block = modal->findChild<QLineEdit*>("ed_Blok");
            shown = Text(block);
            block->setText("/data/B2");
            modal->findChild<QPushButton*>("b_OK")->click();
        });
        dialog->DoIt();
        EXPECT_EQ(shown, "/data/B1") << directory;
        // The edited text is kept whole, folder included; it is not cut back to "B2".
        EXPECT_EQ(GetPropStringByName(dialog, "BlockName"), "/data/B2");
        EXPECT_EQ(dialog->GetResult(), 1);
    }
}

TEST_F(TExportLHCDialog, CancelLeavesNoBlockAndTheFieldsReadAndWriteTheForm)
{
    auto dialog = kernel::MakeElement<::TExportLHCDialog>();
    dialog->SetBlockName("B1");
    dialog->SetControlDirectory("/ctrl");
    dialog->SetBackupName("bak");
    dialog->SetBackup(true);
    EXPECT_EQ(dialog->GetControlDirectory(), "/ctrl");
    EXPECT_EQ(dialog->GetBackupName(), "bak");
    EXPECT_TRUE(dialog->GetBackup());
    // Both backup controls are disabled, yet the values set from code above are still read back
    // from them.
    EXPECT_FALSE(dialog->ExportForm()->Backup()->isEnabled());
    EXPECT_FALSE(dialog->ExportForm()->BackupName()->isEnabled());
    testsupport::WhenModalOpens([](QWidget* modal) {
        EXPECT_EQ(Text(modal->findChild<QLineEdit*>("ed_Blok")), "B1"); // no Directory: the name as it is
        modal->findChild<QPushButton*>("b_Storno")->click();
    });
    dialog->DoIt();
    // Cancel empties the name instead of restoring "B1", so an empty block name is how a caller
    // sees the refusal.
    EXPECT_EQ(dialog->GetBlockName(), "");
}

TEST_F(TExportLHCDialog, TheFolderButtonsStartAtAnExistingFolderAndTakeTheChosenOne)
{
    auto dialog = kernel::MakeElement<::TExportLHCDialog>();
    TExportLHCDialog_Form* form = dialog->ExportForm();
    form->Block()->setText(QString::fromStdString(folder.Path()));
    form->ControlDirectory()->setText("/no/such/folder");
    // The answers are used up in the order of the clicks: the block button gets the new folder,
    // the control button gets nullopt, which stands for a cancelled dialog.
    dialogs->ScriptPath(folder / "new");
    dialogs->ScriptPath(std::nullopt);
    form->BlockButton()->click();
    form->ControlButton()->click();
    const auto& requests = dialogs->GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].initialDir, folder.Path());
    // The folder in the field does not exist, so the request carries no starting folder at all.
    EXPECT_EQ(requests[1].initialDir, "");
    EXPECT_EQ(Text(form->Block()), folder / "new");
    EXPECT_EQ(Text(form->ControlDirectory()), "/no/such/folder") << "cancelled";
}

// ---------------------------------------------------------------------------------------------------------------
// The district export

TEST_F(TExportTrumoDialog, TheDistrictFolderHasTwoDigitsAndNamesTheFullBlock)
{
    auto dialog = NewDialog();
    auto* form = dialog->TrumoForm();
    form->Target()->setText("/trumo");
    dialog->SetBlockName("REV");
    struct Case
    {
        int district;
        const char* folder;
        const char* full;
    };
    // District 7 is padded in the path, giving "/trumo/07/" and then "07" + "REV" for the block,
    // but the condition keeps the plain number, "LS_KOD=7".
    for (const Case& c : {Case{12, "/trumo/12/", "/trumo/12/12REV"}, Case{7, "/trumo/07/", "/trumo/07/07REV"}})
    {
        form->District()->setValue(c.district);
        EXPECT_EQ(form->DistrictPath()->text().toStdString(), c.folder);
        EXPECT_EQ(GetPropStringByName(dialog.get(), "FullBlockName"), c.full);
        EXPECT_EQ(GetPropStringByName(dialog.get(), "Condition"), "LS_KOD=" + std::to_string(c.district));
    }
    EXPECT_EQ(GetPropStringByName(dialog.get(), "LHCBlockName"), "/trumo/REV");
}

TEST_F(TExportTrumoDialog, TheDistrictNumberIsReadFromTheLeadingDigitsOfTheSourceFolder)
{
    auto dialog = NewDialog();
    auto* form = dialog->TrumoForm();
    // Starting from 3 lets the next check tell "left unchanged" from "reset to zero".
    form->District()->setValue(3);
    form->Source()->setText("/data/LHC/Revir5"); // begins with a letter: unchanged
    EXPECT_EQ(dialog->GetCisloReviru(), 3);
    form->Source()->setText("/data/LHC/07x");
    EXPECT_EQ(dialog->GetCisloReviru(), 7);
    // Backslashes and a closing separator are accepted: the last folder is "12 Horni", and reading
    // stops at the space, which gives 12.
    form->Source()->setText("C:\\LHC\\12 Horni\\");
    EXPECT_EQ(dialog->GetCisloReviru(), 12);
}

TEST_F(TExportTrumoDialog, OneBlockForTheUnitRunsTheFirstScriptOnceAndTheSecondPerDistrict)
{
    // Three districts make the expected lists countable: PSK1 runs once for the unit, then PSK2
    // three times.
    Tgis_LHC* unit = ForestUnit({3, 5, 12});
    auto dialog = NewDialog();
    auto* form = dialog->TrumoForm();
    form->AllInOne()->setChecked(true);
    form->UnitNumber()->setValue(4711);
    mainTool->Clear();
    form->BlockButtons().at("PSK")->click();
    EXPECT_EQ(Scripts(), (std::vector<std::string>{"Ryx\\Trumo\\PSK1.zarvo", "Ryx\\Trumo\\PSK2.zarvo",
                                                   "Ryx\\Trumo\\PSK2.zarvo", "Ryx\\Trumo\\PSK2.zarvo"}));
    EXPECT_EQ(unit->GetLHC_Trumo(), 4711);
    // The condition is not reset after the run; it stays at the last district visited.
    EXPECT_EQ(dialog->GetCondition(), "LS_KOD=12");

    mainTool->Clear();
    form->BlockButtons().at("DIL")->click();
    // DIL also runs ZRO2, once, between its own first script and the three district runs. The
    // button captions checked below reflect this joint run.
    EXPECT_EQ(Scripts(),
              (std::vector<std::string>{"Ryx\\Trumo\\DIL1.zarvo", "Ryx\\Trumo\\ZRO2.zarvo", "Ryx\\Trumo\\DIL2.zarvo",
                                        "Ryx\\Trumo\\DIL2.zarvo", "Ryx\\Trumo\\DIL2.zarvo"}));
    EXPECT_EQ(form->BlockButtons().at("DIL")->text().toStdString(), "DIL + ZRO");
    EXPECT_EQ(form->BlockButtons().at("ZRO")->text().toStdString(), "LHC");

    mainTool->Clear();
    form->BlockButtons().at("CTIREVIR")->click();
    EXPECT_EQ(Scripts(), (std::vector<std::string>{"Ryx\\Trumo\\CtiLHC.zarvo"}));
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), "Reviry: 3,5,12");
}

TEST_F(TExportTrumoDialog, EachScriptRunsBeforeTheButtonGoesOnAndSeesItsOwnDistrict)
{
    ForestUnit({3, 5, 12});
    auto dialog = NewDialog();
    auto* form = dialog->TrumoForm();
    form->AllInOne()->setChecked(true);
    std::vector<std::string> seen;
    // The script name is cut after its last backslash and joined with the condition at that very
    // moment. Were the scripts only queued, every entry would show the final district, 12.
    mainTool->SetOnScript([&](const std::string& script) {
        seen.push_back(script.substr(script.rfind('\\') + 1) + " " + dialog->GetCondition());
    });
    form->BlockButtons().at("OP")->click();
    // The handler refers to locals of this test, while the main tool belongs to the fixture and
    // outlives them, so it is taken off here.
    mainTool->SetOnScript(nullptr);
    // The first script runs before any district is chosen, hence LS_KOD=0.
    EXPECT_EQ(seen, (std::vector<std::string>{"OP1.zarvo LS_KOD=0", "OP2.zarvo LS_KOD=3", "OP2.zarvo LS_KOD=5",
                                              "OP2.zarvo LS_KOD=12"}));
    for (const auto& record : mainTool->Records())
        if (record.code == 112)
        {
            EXPECT_EQ(record.sender, dialog.get());
        }
    EXPECT_EQ(mainTool.Pump(), 0) << "no script left waiting in the queue";
}

TEST_F(TExportTrumoDialog, WithoutOneBlockEachButtonRunsItsOwnScriptAndEverythingRunsTheWholeDistrict)
{
    auto dialog = NewDialog();
    auto* form = dialog->TrumoForm();
    mainTool->Clear();
    for (const char* key : {"REV", "ODD", "HOP"})
        form->BlockButtons().at(key)->click();
    form->EverythingButton()->click();
    form->BlockButtons().at("CTIREVIR")->click();
    // A script is not always named after its button: REV runs REG.zarvo.
    EXPECT_EQ(Scripts(),
              (std::vector<std::string>{"Ryx\\Trumo\\REG.zarvo", "Ryx\\Trumo\\ODD.zarvo", "Ryx\\Trumo\\HOP.zarvo",
                                        "Ryx\\Trumo\\CelejRevir.zarvo", "Ryx\\Trumo\\CtiRevir.zarvo"}));
    // With one block but no districts, the first script runs and the district part is reported missing.
    form->AllInOne()->setChecked(true);
    mainTool->Clear();
    form->BlockButtons().at("BZL")->click();
    EXPECT_EQ(Scripts(), (std::vector<std::string>{"Ryx\\Trumo\\BZL1.zarvo"}));
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), "Nemohu najít revíry");
}

TEST_F(TExportTrumoDialog, TheUnitBlocksWalkTheDistrictFoldersHoldingADetailBlock)
{
    const std::string unit = folder / "LHC";
    for (const char* district : {"01", "02", "03"})
        fs::create_directories(unit + "/" + district);
    // District 01 holds the detail block as a folder in capitals, 03 as a file in small letters,
    // and 02 holds none. Both spellings and both kinds must count.
    fs::create_directories(unit + "/01/DET.BLK");
    std::ofstream(unit + "/03/det.blk") << "";
    auto dialog = NewDialog();
    auto* form = dialog->TrumoForm();
    form->Source()->setText(QString::fromStdString(unit + "/02"));
    mainTool->Clear();
    form->BlockButtons().at("VODKOM")->click();
    // The source names district 02, but the walk covers its parent folder: one start, one work run
    // each for 01 and 03, one finish.
    EXPECT_EQ(Scripts(),
              (std::vector<std::string>{"Ryx\\Trumo\\VODKOM_START.zarvo", "Ryx\\Trumo\\VODKOM_WORK.zarvo",
                                        "Ryx\\Trumo\\VODKOM_WORK.zarvo", "Ryx\\Trumo\\VODKOM_Finish.zarvo"}));
    EXPECT_EQ(dialog->GetSourceDataDirectory(), unit + "/03");
    auto* directory = World->GetObjectModel()->FindElementClass<TDirectoryElement>();
    ASSERT_NE(directory, nullptr);

    form->Source()->setText(QString::fromStdString(folder / "none/01"));
    mainTool->Clear();
    form->BlockButtons().at("ZRO")->click();
    EXPECT_TRUE(Scripts().empty());
    ASSERT_FALSE(Shown().empty());
    // The / binds tighter than +, so the path is joined first and the message ends its folder with
    // a slash.
    EXPECT_EQ(Shown().back(), "Adresář LHC " + folder / "none/" + " neexistuje");

    // The source still names the absent folder, yet both buttons now run: with one block for the
    // unit, each hands over a single script without needing the district folders.
    form->AllInOne()->setChecked(true);
    mainTool->Clear();
    form->BlockButtons().at("ZRO")->click();
    form->BlockButtons().at("VODKOM")->click();
    EXPECT_EQ(Scripts(), (std::vector<std::string>{"Ryx\\Trumo\\LHC2.zarvo", "Ryx\\Trumo\\VODKOM2.zarvo"}));
}

TEST_F(TExportTrumoDialog, ActiveButtonMarksOnlyTheButtonOfThatExactName)
{
    auto dialog = NewDialog();
    auto* form = dialog->TrumoForm();
    SetPropStringByName(dialog.get(), "ActiveButton", "PSK");
    EXPECT_EQ(form->BlockButtons().at("PSK")->styleSheet().toStdString(), "color: red");
    EXPECT_EQ(form->BlockButtons().at("REV")->styleSheet().toStdString(), "color: black");
    // The name is compared with case, so "psk" matches no button, and PSK, red until now, must
    // turn black again.
    SetPropStringByName(dialog.get(), "ActiveButton", "psk");
    for (const auto& [key, button] : form->BlockButtons())
        EXPECT_EQ(button->styleSheet().toStdString(), "color: black") << key;
    // The fixed count also keeps the loop above from passing on an empty set of buttons.
    EXPECT_EQ(form->BlockButtons().size(), 11u);
    SetPropStringByName(dialog.get(), "Text", "Hotovo");
    EXPECT_EQ(GetPropStringByName(dialog.get(), "Text"), "Hotovo");
}

} // namespace block_export_dialogs
