/*
 * Exercises the folder dialog in two ways. Some tests run the dialog element through DoIt, which
 * shows a modal form; a callback queued beforehand with WhenModalOpens acts on that form and
 * closes it, so it must be registered before every such run. Other tests build a Tf_SelectDir
 * themselves and call its methods or send it keys, with no modal run. Folders are made on disk
 * beneath a temporary folder, so the outcome is checked against the file system. The closing test
 * stands apart and sets a drive element's property during a model load.
 */
#include "shell/TSelectDirDialog.h"

#include "kernel/LoadingScope.h"
#include "kernel/TLogicalDriveElement.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace select_dir_tests {

namespace {

// The fixture has the same name as the class it tests, so inside this namespace the tested class
// must be written with a leading `::`.
class TSelectDirDialog : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the Qt application exists
    // before the dialog and outlives it.
    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    kernel::ElementPtr<::TSelectDirDialog> dialog = kernel::MakeElement<::TSelectDirDialog>();
};

/// Clicks a button of the next modal form, after `before` has run on it.
void AnswerWith(const char* button, std::function<void(Tf_SelectDir*)> before = {})
{
    // The callback runs after this function has returned, so it holds copies of `button` and
    // `before`. Locals that `before` captures by reference must live until DoIt returns.
    testsupport::WhenModalOpens([button, before](QWidget* modal) {
        auto* form = dynamic_cast<Tf_SelectDir*>(modal);
        // A failed ASSERT here leaves just the callback, not the test that queued it.
        ASSERT_NE(form, nullptr);
        if (before)
            before(form);
        form->findChild<QPushButton*>(button)->click();
    });
}

} // namespace

TEST_F(TSelectDirDialog, OkAnswersTheListsFolderAndTheNextRunStartsThere)
{
    dialog->SetPropertyStringByName("Directory", folder.Path());
    dialog->SetPropertyStringByName("Caption", "Složka výstupů");
    std::string caption;
    std::string status;
    AnswerWith("b_OK", [&](Tf_SelectDir* form) {
        caption = form->windowTitle().toStdString();
        status = form->Status()->currentMessage().toStdString();
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->GetPropertyStringByName("result"), "True");
    EXPECT_EQ(dialog->GetDirectory(), folder.Path());
    EXPECT_EQ(caption, "Složka výstupů");
    EXPECT_EQ(status, folder.Path());

    // No folder is set for this run, so the form can only start from the one the first run stored.
    std::string startedAt;
    AnswerWith("b_Cancel", [&](Tf_SelectDir* form) { startedAt = form->GetDirectory(); });
    dialog->DoIt();
    EXPECT_EQ(startedAt, folder.Path());
    EXPECT_FALSE(dialog->GetResult());
    EXPECT_EQ(dialog->GetDirectory(), folder.Path()) << "a cancelled run keeps the folder";
}

TEST_F(TSelectDirDialog, ADeletedFolderIsDroppedBeforeTheFormShows)
{
    // The path is only composed, never created, so it stands for a folder that no longer exists.
    const std::string gone = folder / "smazana";
    dialog->SetDirectory(gone);
    AnswerWith("b_Cancel");
    dialog->DoIt();
    EXPECT_FALSE(dialog->GetResult());
    // Cancelling keeps the stored folder, so the empty value here comes from the check made before
    // the form shows, not from the cancel.
    EXPECT_EQ(dialog->GetDirectory(), "");
}

TEST_F(TSelectDirDialog, ThePositionIsKeptBetweenRuns)
{
    AnswerWith("b_Cancel");
    dialog->DoIt();
    const int left = dialog->GetLeft();
    const int top = dialog->GetTop();
    // Set after a completed run, these values replace whatever position that run left, and the
    // next form must open at them.
    dialog->SetLeft(40);
    dialog->SetTop(30);
    QPoint placed;
    AnswerWith("b_Cancel", [&](Tf_SelectDir* form) { placed = form->pos(); });
    dialog->DoIt();
    EXPECT_EQ(placed, QPoint(40, 30));
    EXPECT_EQ(dialog->GetLeft(), 40);
    (void)left;
    (void)top;
}

TEST_F(TSelectDirDialog, NewFolderIsMadeInTheListsFolderAndAnEmptyNameDoesNothing)
{
    Tf_SelectDir form;
    form.SetDirectory(folder.Path());
    form.StartNewDirectory();
    EXPECT_FALSE(form.NewDirectoryName()->isHidden());
    form.NewDirectoryName()->setText("Výstupy 2026");
    form.UseNewDirectory();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Výstupy 2026"));
    EXPECT_TRUE(form.NewDirectoryName()->isHidden());
    EXPECT_TRUE(form.UseButton()->isHidden());
    EXPECT_EQ(form.NewDirectoryName()->text(), "");

    // The name field was emptied by the previous use, so this round submits an empty name. The
    // folder must still hold the single entry made above.
    form.StartNewDirectory();
    form.UseNewDirectory();
    EXPECT_EQ(testsupport::FolderEntries(folder.Path()), std::vector<std::string>{"Výstupy 2026"});
}

TEST_F(TSelectDirDialog, EnterAnswersOkWhereverTheFocusIs)
{
    const std::filesystem::path root(folder.Path());
    std::filesystem::create_directory(root / "LHC1");
    // The offered folder starts out empty, so a folder made by mistake would show up as an entry
    // in it.
    const std::string offered = (root / "LHC1").string();
    // The two buttons are the hard cases: in a Qt dialog, Enter normally presses an auto-default
    // button that has the focus, which here would make a folder or cancel.
    for (const char* focused : {"DirectoryListBox1", "DriveComboBox1", "b_NewDir", "b_Cancel"})
    {
        SCOPED_TRACE(focused);
        dialog->SetDirectory(offered);
        // The dialog is shared by all rounds, so the result is reset; otherwise a True from the
        // round before could hide a failure.
        dialog->SetResult(false);
        testsupport::WhenModalOpens([focused](QWidget* modal) {
            auto* widget = modal->findChild<QWidget*>(focused);
            ASSERT_NE(widget, nullptr);
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_Return);
            if (modal->isVisible()) // a wrong answer would leave the form open for good
                static_cast<QDialog*>(modal)->reject();
        });
        dialog->DoIt();
        EXPECT_TRUE(dialog->GetResult());
        EXPECT_EQ(dialog->GetDirectory(), offered);
        EXPECT_EQ(testsupport::FolderEntries(offered), std::vector<std::string>{}) << "no folder was made";
    }
}

TEST_F(TSelectDirDialog, EnterInTheNewFoldersNameMakesItAndKeepsTheFormOpen)
{
    const std::filesystem::path root(folder.Path());
    Tf_SelectDir form;
    form.SetDirectory(folder.Path());
    // The form has to be shown, without blocking, for the visibility check below to mean anything.
    form.show();
    form.StartNewDirectory();
    form.NewDirectoryName()->setText("Mapy");
    QTest::keyClick(form.NewDirectoryName(), Qt::Key_Return);
    EXPECT_TRUE(std::filesystem::is_directory(root / "Mapy"));
    EXPECT_TRUE(form.isVisible()) << "the folder is made, the form still asks";
    EXPECT_TRUE(form.OkButton()->isDefault()) << "the next Enter answers OK";
}

TEST_F(TSelectDirDialog, TheListShowsTheWayToTheFolderAndTheFoldersInsideIt)
{
    const std::filesystem::path root(folder.Path());
    std::filesystem::create_directories(root / "Data" / "Rur98" / "LHC1");
    std::filesystem::create_directories(root / "Data" / "Rur98" / "LHC2");
    std::filesystem::create_directories(root / "Data" / "Rur98" / ".skryta");
    const auto listed = [](const Tf_SelectDir& form) {
        std::vector<std::string> names;
        // Trimming drops white space around an item's text, so only the folder names are compared.
        for (int i = 0; i < form.DirectoryList()->count(); ++i)
            names.push_back(form.DirectoryList()->item(i)->text().trimmed().toStdString());
        return names;
    };
    const auto current = [](const Tf_SelectDir& form) {
        // The full path is read from the item's user data, not its text; with no current item the
        // answer is an empty string.
        const QListWidgetItem* item = form.DirectoryList()->currentItem();
        return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
    };
    Tf_SelectDir form;
    // A folder with none inside (the unit's tables) still lists where it lies.
    const std::string leaf = (root / "Data" / "Rur98" / "LHC1").string();
    form.SetDirectory(leaf);
    std::vector<std::string> names = listed(form);
    // The root and the three folders made here give at least four rows. How deep the temporary
    // folder lies varies, so only the first row and the last ones are compared, and this check
    // keeps `end() - 3` in range.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "/");
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"Data", "Rur98", "LHC1"}));
    EXPECT_EQ(current(form), leaf);

    // A folder with a trailing separator is that folder; its folders follow it by name, hidden ones left out.
    form.SetDirectory((root / "Data" / "Rur98").string() + "/");
    names = listed(form);
    EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
              (std::vector<std::string>{"Data", "Rur98", "LHC1", "LHC2"}));
    EXPECT_EQ(current(form), (root / "Data" / "Rur98").string());

    // A double click on a folder above opens it.
    QListWidgetItem* data = form.DirectoryList()->item(static_cast<int>(names.size()) - 4);
    emit form.DirectoryList()->itemDoubleClicked(data);
    EXPECT_EQ(form.GetDirectory(), (root / "Data").string());
}

TEST_F(TSelectDirDialog, TheDriveListOffersTheFileSystemRoots)
{
    Tf_SelectDir form;
    // More roots may be listed on some machines, so only the first is fixed.
    ASSERT_GE(form.DriveList()->count(), 1);
    EXPECT_EQ(form.DriveList()->itemText(0).toStdString(), "/");
}

TEST(TLogicalDriveElement, ALoaderOnlyStoresActive)
{
    auto drive = kernel::MakeElement<TLogicalDriveElement>();
    drive->SetRootName("/");
    {
        // The inner block limits the load to this one property; the checks run after it has ended.
        kernel::ScopedModelLoad loading;
        drive->SetPropertyStringByName("Active", "True");
    }
    EXPECT_TRUE(drive->GetActive());
    EXPECT_EQ(drive->ElementsCount(), 0) << "a file must not make the program walk a file system";
}

} // namespace select_dir_tests
