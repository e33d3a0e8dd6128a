// The shipped tasks on a copy of the demo root, each made to fail as a forester meets it: the task says the failure
// in a box and in the status line, and nothing says success. Tasks that succeed say what they read, wrote or
// repaired, with counts.
#include "ProgramOnDemo.h"

#include "testsupport/RecordingProcesses.h"
#include "testsupport/demo/DemoCadastre.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::Answer;
using app_tests::ChooseFolder;

/// The layer choice of Katastr → Export SHP left as offered (every layer checked), OK.
Answer KeepLayers()
{
    return [](QWidget* modal) {
        ASSERT_NE(modal->findChild<QListWidget*>(), nullptr) << modal->windowTitle().toStdString();
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    };
}

class TaskFailuresSaid : public app_tests::ProgramOnDemoCopy
{
protected:
    /// Chooses the task and triggers its tool; the dialogs it opens take the answers given before.
    void Trigger(const char* task, const char* tool)
    {
        scene.notifier->Clear();
        ASSERT_NE(app_tests::TriggerTaskTool(program->Window(), task, tool), nullptr);
        EXPECT_TRUE(program->answers.AllGiven()) << "a dialog of the task did not open";
        EXPECT_EQ(program->answers.unexpected, std::vector<std::string>{});
        program->answers.unexpected.clear();
    }

    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const testsupport::RecordingNotifier::Shown& box : scene.notifier->GetShown())
            texts.push_back(box.text);
        return texts;
    }

    /// Some box holds `part`.
    bool BoxSays(const std::string& part)
    {
        for (const std::string& text : Boxes())
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::string Status() const { return program->tool->GetText(); }

    /// A path below a regular file: no folder can be made there, whoever runs the test.
    std::string FolderBelowAFile()
    {
        const std::string file = scene.temp / "soubor";
        std::ofstream(file) << "ne složka";
        return file + "/vystup";
    }

    /// Katastr → Import VFK with the file chosen in the file dialog.
    void ImportCadastre(const std::string& file)
    {
        program->tool->SetOnSelectFileEvent(
            [file](const std::string&, const std::string&, std::string& chosen, const std::string&) {
                chosen = file;
                return true;
            });
        Trigger("Katastr", "Import VFK");
        program->tool->SetOnSelectFileEvent(nullptr);
    }
};

TEST_F(TaskFailuresSaid, ExportShpThatWritesNoFileCountsNone)
{
    program->answers.Then(KeepLayers());
    program->answers.Then(ChooseFolder(FolderBelowAFile()));
    Trigger("Katastr", "Export SHP");
    EXPECT_EQ(Status().rfind("Shapefily zapsané z vrstev: 0 ", 0), 0U) << Status();
    EXPECT_NE(Status().find("nezapsané vrstvy"), std::string::npos) << Status();
    EXPECT_TRUE(BoxSays("se nezapsal")) << ::testing::PrintToString(Boxes());
}

TEST_F(TaskFailuresSaid, ImportVfkSaysWhatTheParcelModelHolds)
{
    ImportCadastre(scene.root + demodata::kCadastreFile);
    EXPECT_EQ(Status().rfind("Import VFK: model parcel má parcel ", 0), 0U) << Status();
    EXPECT_EQ(Status().find("má parcel 0,"), std::string::npos) << Status();
}

TEST_F(TaskFailuresSaid, ParcelListThatCannotBeWrittenSaysSo)
{
    testsupport::ScopedRecordingProcesses processes;
    program->Run("Lesní mapa", "Porostní mapa");
    ImportCadastre(scene.root + demodata::kCadastreFile);
    program->answers.Then([](QWidget* modal) {
        ASSERT_EQ(modal->windowTitle(), "Soupis parcel");
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    program->answers.Then(ChooseFolder(FolderBelowAFile()));
    Trigger("Katastr", "Soupis parcel");
    EXPECT_NE(Status().find("se nezapsal"), std::string::npos) << Status();
    EXPECT_TRUE(BoxSays("Nepodařilo se uložit")) << ::testing::PrintToString(Boxes());

    const std::string out = scene.temp / "soupis";
    fs::create_directories(out);
    program->answers.Then([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    program->answers.Then(ChooseFolder(out));
    Trigger("Katastr", "Soupis parcel");
    EXPECT_NE(Status().find("je zapsán: " + out), std::string::npos) << Status();
}

TEST_F(TaskFailuresSaid, TheRepairsSayWhatTheyRepaired)
{
    program->Run("Lesní mapa", "Porostní mapa");
    // Each repair's settings dialog taken as offered.
    for (const char* repair : {"Nulové linie", "Blízké vrcholy", "Krátké linie"})
    {
        SCOPED_TRACE(repair);
        program->answers.Then([](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
        });
        Trigger("Kontroly", repair);
        EXPECT_EQ(Status().rfind(std::string(repair) + " (", 0), 0U) << Status();
        EXPECT_NE(Status().find("): opraveno "), std::string::npos) << Status();
        EXPECT_NE(Status().find(", po kontrole "), std::string::npos) << Status();
    }
}

} // namespace
