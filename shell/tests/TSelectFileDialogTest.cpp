/*
 * Checks how the file dialog element turns its properties into a request and how the answer comes
 * back as Result, FileName and Files. No window opens: the recording dialogs keep each request and
 * give back a scripted answer, which has to be queued before the Ask that uses it. When the main
 * tool has a file callback, that callback is asked instead, and the recorder sees nothing.
 */
#include "shell/TSelectFileDialog.h"

#include "kernel/TStringListElement.h"
#include "shell/TMainTool.h"
#include "testsupport/shell/StartScene.h"
#include "testsupport/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace select_file_tests {

namespace {

class TSelectFileDialog : public ::testing::Test
{
protected:
    starttest::StartScene scene;
    testsupport::ScopedRecordingDialogs dialogs;
    kernel::ElementPtr<::TSelectFileDialog> dialog = kernel::MakeElement<::TSelectFileDialog>();

    // Sets every input again before running, so a FileName left by an earlier answer does not
    // carry over into the next request.
    void Ask(const std::string& filter, bool multiSelect)
    {
        dialog->SetPropertyStringByName("Filter", filter);
        dialog->SetPropertyStringByName("InitialDir", "/data/les");
        dialog->SetPropertyStringByName("FileName", "porosty.shp");
        dialog->SetPropertyStringByName("Caption", "Vyberte vrstvy");
        dialog->SetMultiSelect(multiSelect);
        dialog->DoIt();
    }
    // Copies the element's list into a vector so that it can be compared in one step.
    std::vector<std::string> Files()
    {
        std::vector<std::string> files;
        TStringListElement* list = dialog->GetFiles();
        for (int i = 0; i < list->Count(); ++i)
            files.push_back(list->GetString(i));
        return files;
    }
};

} // namespace

TEST_F(TSelectFileDialog, TheOpenDialogGetsTheRequestAndItsChoiceFillsFiles)
{
    dialogs->ScriptPath("/data/les/porosty.shp");
    Ask("Popis|*.txt;*.csv|Vše|*.*", false);
    ASSERT_EQ(dialogs->GetRequests().size(), 1u);
    const auto& asked = dialogs->GetRequests()[0];
    EXPECT_EQ(asked.kind, testsupport::RecordingDialogs::Kind::OpenFile);
    EXPECT_EQ(asked.file.title, "Vyberte vrstvy");
    EXPECT_EQ(asked.file.filter, "Popis|*.txt;*.csv|Vše|*.*");
    EXPECT_EQ(asked.file.initialDir, "/data/les");
    EXPECT_EQ(asked.file.fileName, "porosty.shp");
    EXPECT_EQ(dialog->GetPropertyStringByName("Result"), "True");
    EXPECT_EQ(Files(), std::vector<std::string>{"/data/les/porosty.shp"});
    EXPECT_EQ(dialog->GetFiles()->GetName(), "FILES");
    EXPECT_EQ(dialog->GetFiles()->GetOwnerEntity(0), dialog.get()) << "a child of the tool";

    dialogs->ScriptPaths(std::vector<std::string>{"/data/a.shp", "/data/b.shp"});
    Ask("", true);
    // Requests pile up over the test, so the latest is at the back.
    EXPECT_EQ(dialogs->GetRequests().back().kind, testsupport::RecordingDialogs::Kind::OpenFiles);
    EXPECT_EQ(Files(), (std::vector<std::string>{"/data/a.shp", "/data/b.shp"})) << "the earlier choice is gone";
    // With several files chosen, FileName takes the first.
    EXPECT_EQ(dialog->GetFileName(), "/data/a.shp");
}

TEST_F(TSelectFileDialog, ACancelledDialogLeavesResultFalseAndFilesEmpty)
{
    // A successful run comes first, so that the cancelled one has a True result and a filled list
    // to clear.
    dialogs->ScriptPath("/data/a.shp");
    Ask("", false);
    // An empty optional is the scripted form of a cancel.
    dialogs->ScriptPaths(std::nullopt);
    Ask("", true);
    EXPECT_FALSE(dialog->GetResult());
    EXPECT_TRUE(Files().empty());
    // This is the name Ask put in; the cancel neither clears it nor brings back the earlier
    // choice.
    EXPECT_EQ(dialog->GetFileName(), "porosty.shp");
    EXPECT_EQ(dialogs->UnscriptedDialogs(), 0);
}

TEST_F(TSelectFileDialog, AHostsFileCallbackAnswersAndNoDialogShows)
{
    // This choice goes through the recorder and fills Files, which gives the later checks
    // something to find unchanged.
    dialogs->ScriptPath("/data/a.shp");
    Ask("", false);
    TMainTool* tool = ::TOldMainTool::CreateMainTool<TMainTool>();
    std::vector<std::string> asked;
    tool->SetOnSelectFileEvent(
        [&](const std::string& caption, const std::string& folder, std::string& fileName, const std::string& filter) {
            // `fileName` works both ways: it arrives as "porosty.shp" and leaves holding the
            // host's choice.
            asked = {caption, folder, fileName, filter};
            fileName = "/hostitel/vyber.txt";
            return true;
        });
    Ask("Text|*.txt", true);
    EXPECT_EQ(asked, (std::vector<std::string>{"Vyberte vrstvy", "/data/les", "porosty.shp", "Text|*.txt"}));
    EXPECT_TRUE(dialog->GetResult());
    EXPECT_EQ(dialog->GetFileName(), "/hostitel/vyber.txt");
    EXPECT_EQ(Files(), std::vector<std::string>{"/data/a.shp"}) << "Files stays as it was";
    // The one request is from the first Ask, before the callback was set.
    EXPECT_EQ(dialogs->GetRequests().size(), 1u);

    // A callback that returns false acts as a cancel, and the True left by the run before must not
    // survive it.
    tool->SetOnSelectFileEvent(
        [](const std::string&, const std::string&, std::string&, const std::string&) { return false; });
    Ask("", false);
    EXPECT_FALSE(dialog->GetResult());
}

} // namespace select_file_tests
