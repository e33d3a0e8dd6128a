#include "shell/TSelectDirDialog.h"

#include "kernel/LoadingScope.h"
#include "kernel/TLogicalDriveElement.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace select_dir_tests {

namespace {

class TSelectDirDialog : public ::testing::Test
{
protected:
    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    kernel::ElementPtr<::TSelectDirDialog> dialog = kernel::MakeElement<::TSelectDirDialog>();
};

/// Clicks a button of the next modal form, after `before` has run on it.
void AnswerWith(const char* button, std::function<void(Tf_SelectDir*)> before = {})
{
    testsupport::WhenModalOpens([button, before](QWidget* modal) {
        auto* form = dynamic_cast<Tf_SelectDir*>(modal);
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

    std::string startedAt;
    AnswerWith("b_Cancel", [&](Tf_SelectDir* form) { startedAt = form->GetDirectory(); });
    dialog->DoIt();
    EXPECT_EQ(startedAt, folder.Path());
    EXPECT_FALSE(dialog->GetResult());
    EXPECT_EQ(dialog->GetDirectory(), folder.Path()) << "a cancelled run keeps the folder";
}

TEST_F(TSelectDirDialog, ADeletedFolderIsDroppedBeforeTheFormShows)
{
    const std::string gone = folder / "smazana";
    dialog->SetDirectory(gone);
    AnswerWith("b_Cancel");
    dialog->DoIt();
    EXPECT_FALSE(dialog->GetResult());
    EXPECT_EQ(dialog->GetDirectory(), "");
}

TEST_F(TSelectDirDialog, ThePositionIsKeptBetweenRuns)
{
    AnswerWith("b_Cancel");
    dialog->DoIt();
    const int left = dialog->GetLeft();
    const int top = dialog->GetTop();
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

    form.StartNewDirectory();
    form.UseNewDirectory();
    EXPECT_EQ(testsupport::FolderEntries(folder.Path()), std::vector<std::string>{"Výstupy 2026"});
}

TEST_F(TSelectDirDialog, TheDriveListOffersTheFileSystemRoots)
{
    Tf_SelectDir form;
    ASSERT_GE(form.DriveList()->count(), 1);
    EXPECT_EQ(form.DriveList()->itemText(0).toStdString(), "/");
}

TEST(TLogicalDriveElement, ALoaderOnlyStoresActive)
{
    auto drive = kernel::MakeElement<TLogicalDriveElement>();
    drive->SetRootName("/");
    {
        kernel::ScopedModelLoad loading;
        drive->SetPropertyStringByName("Active", "True");
    }
    EXPECT_TRUE(drive->GetActive());
    EXPECT_EQ(drive->ElementsCount(), 0) << "a file must not make the program walk a file system";
}

} // namespace select_dir_tests
