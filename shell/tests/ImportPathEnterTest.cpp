// Data → Import vrstev's path field as its hint asks: a folder typed and confirmed by Enter is listed while the
// dialog stays open for the choice of files; Tab completes a folder's name as a shell does.
#include "shell/FolderCompletion.h"
#include "shell/TF_layimpForm.h"

#include "layers/LayerImportGrid.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds a small folder tree for the dialog and for the completion. Vrstvy is the one folder
// starting with "Vr", Vystupy and Vysledky share "Vys", and Vrstvy.txt is a file that must not
// count as a folder. The application is declared first, so it outlives the other members.
class ImportPathEnter : public ::testing::Test
{
protected:
    ImportPathEnter()
    {
        for (const char* name :
             {"Data/Vrstvy", "Data/Vrstvy/Les", "Data/Vystupy", "Data/Vysledky", "Dokumenty", ".skryta"})
            fs::create_directories(folder / name);
        testsupport::WriteBytes(folder / "Data/Vrstvy/porosty.shp", "");
        testsupport::WriteBytes(folder / "Data/Vrstvy.txt", "");
    }

    std::string Root() const { return folder.Path(); }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder folder;
};

TEST_F(ImportPathEnter, EnterListsTheTypedFolderAndTheDialogStaysOpen)
{
    lumaro::LayerImportGrid grid;
    // The values are copied out while the dialog is open and checked after ShowModal has returned.
    bool openAfterEnter = false;
    std::string listed;
    bool porostyListed = false;
    // Registered before ShowModal, which does not return until the dialog is closed; the callback
    // works the open dialog from inside that call.
    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* form = dynamic_cast<TF_layimpForm*>(modal);
        ASSERT_NE(form, nullptr);
        QLineEdit* path = form->InPath();
        path->setFocus();
        path->selectAll();
        QTest::keyClicks(path, QString::fromStdString(Root() + "/Data/Vrstvy"));
        // Both Enter keys are tried, the main one and the one on the keypad, which Qt marks with
        // the keypad modifier. Neither may accept the dialog.
        for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(path, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        openAfterEnter = form->isVisible();
        listed = form->GetFolder();
        // Looks for the folder Les, which lies inside Vrstvy, so finding it proves that the typed
        // folder was listed and not the starting one.
        porostyListed = !form->InDir()->findItems("Les", Qt::MatchExactly).isEmpty();
        // This button ends the dialog as cancelled. Had Enter accepted it, ShowModal would have
        // answered true.
        QTest::mouseClick(form->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    });
    EXPECT_FALSE(LayerImportFormShower().ShowModal(grid, Root())) << "only Storno ended the dialog";
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(listed, Root() + "/Data/Vrstvy");
    EXPECT_TRUE(porostyListed) << "the typed folder's own folders are listed";
    EXPECT_TRUE(notifier->Texts().empty());
}

TEST_F(ImportPathEnter, TabCompletesTheFolderNameInTheField)
{
    lumaro::LayerImportGrid grid;
    std::string afterTab, afterSecondTab;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* form = dynamic_cast<TF_layimpForm*>(modal);
        ASSERT_NE(form, nullptr);
        QLineEdit* path = form->InPath();
        path->setFocus();
        path->selectAll();
        QTest::keyClicks(path, QString::fromStdString(Root() + "/Dok"));
        // Tab has to stay in the field and complete the text instead of moving the focus. "Dok"
        // fits only Dokumenty, so the name is finished and gets its slash.
        QTest::keyClick(path, Qt::Key_Tab);
        afterTab = path->text().toStdString();
        QTest::keyClick(path, Qt::Key_Return);
        // Takes the folder listed after Return, which comes without the slash that Tab added.
        afterSecondTab = form->GetFolder();
        QTest::mouseClick(form->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    });
    LayerImportFormShower().ShowModal(grid, Root());
    EXPECT_EQ(afterTab, Root() + "/Dokumenty/");
    EXPECT_EQ(afterSecondTab, Root() + "/Dokumenty");
}

TEST_F(ImportPathEnter, CompletionExtendsOnlyWhatIsShared)
{
    const std::string root = Root();
    // A slash is added only when a single folder is left. "Vy" fits two, so it grows to "Vys" and
    // stops there without one. A relative path is looked up in the folder shown but stays relative
    // in the answer, and empty text stays empty.
    const struct
    {
        std::string typed;
        std::string completed;
    } cases[] = {
        {root + "/Data/Vr", root + "/Data/Vrstvy/"}, // one folder; the file Vrstvy.txt is no folder
        {root + "/Data/Vy", root + "/Data/Vys"},     // two folders: what they share
        {root + "/Data/V", root + "/Data/V"},        // nothing more shared than typed
        {root + "/Data", root + "/Data/"},           // a whole folder gets its separator
        {"Data/Vrstvy/L", "Data/Vrstvy/Les/"},       // relative to the folder shown
        {root + "/.sk", root + "/.skryta/"},         // a hidden folder when its dot is typed
        {root + "/Nic", root + "/Nic"},              // nothing matches
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::CompleteFolderPath(c.typed, root, "/home/nekdo"), c.completed) << c.typed;
}

} // namespace
