// Labels are the forester's work: making them counts as a change of the project, so quitting asks to save them and
// they are there at the next start; reading the forest-plan XML back into the project labels its stands again and
// says what it replaced.
#include "ProgramOnDemo.h"

#include "editing/GeometryAnnotation.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "shell/TMainForm.h"
#include "space/TGeometry.h"

#include <QAction>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::ChooseFolder;

class LabelsCountAsChange : public app_tests::ProgramOnDemoCopy
{
protected:
    void Save()
    {
        QAction* save = program->tool->GetMainForm()->findChild<QAction*>("a_SaveProject");
        ASSERT_NE(save, nullptr);
        save->trigger();
        program->Pump();
    }

    static int LabelCount()
    {
        TEntity* labels = Layer("Popisy");
        return labels ? labels->ElementsCount() : 0;
    }

    /// The stand groups of the map whose area no label of "Popisy" annotates.
    static std::vector<std::string> Unlabelled()
    {
        std::set<const TGeometry*> annotated;
        TEntity* labels = Layer("Popisy");
        for (int i = 0; labels && i < labels->ElementsCount(); ++i)
            if (auto* label = dynamic_cast<TGeometryTextAnnotation*>(labels->Get(i)))
                for (int j = 0; j < label->ElementsCount(); ++j)
                    if (auto* geometry = dynamic_cast<TGeometry*>(label->Get(j)))
                        annotated.insert(geometry);
        std::vector<std::string> missing;
        TEntity* groups = Layer("Porostni_skupiny");
        for (int i = 0; groups && i < groups->ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(i)))
                if (group->GetGeometry() && !annotated.count(group->GetGeometry()))
                    missing.push_back(group->GetName());
        return missing;
    }
};

TEST_F(LabelsCountAsChange, QuittingAfterLabellingAsksToSaveAndTheLabelsComeBack)
{
    program->Run("Lesní mapa", "Porostní mapa");
    Save();
    ASSERT_FALSE(program->tool->GetProjectChanged()) << "saved";
    program->Run("Popisy", "Popisy porostů");
    const int labels = LabelCount();
    ASSERT_GE(labels, 300);
    EXPECT_TRUE(program->tool->GetProjectChanged()) << "the labels are a change";

    // Konec aplikace: the save is asked for before the quit.
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    program->tool->GetMainForm()->close();
    program->Pump();
    QCoreApplication::processEvents();
    program->Pump();
    EXPECT_TRUE(scene.application->Terminated());
    EXPECT_EQ(scene.notifier->Texts(), (std::vector<std::string>{"Projekt Demo změněn - přejete si ho uložit ?",
                                                                 "Opravdu ukončit aplikaci ?"}));
    Restart();
    EXPECT_EQ(LabelCount(), labels);
    EXPECT_EQ(Unlabelled(), std::vector<std::string>{});
}

class ImportXmlKeepsLabels : public LabelsCountAsChange
{
};

TEST_F(ImportXmlKeepsLabels, TheStandsReadBackAreLabelledAndTheStatusSaysWhatWasReplaced)
{
    program->Run("Lesní mapa", "Porostní mapa");
    const std::string out = scene.temp / "vystupy";
    fs::create_directories(out);
    program->answers.Then(ChooseFolder(out));
    program->Run("Výstupy", "Export XML");
    std::string xml;
    for (const fs::directory_entry& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".xml")
            xml = entry.path().string();
    ASSERT_FALSE(xml.empty()) << program->tool->GetText();
    program->Run("Popisy", "Popisy porostů");
    const int labels = LabelCount();
    ASSERT_GE(labels, 300);

    program->tool->SetOnSelectFileEvent(
        [xml](const std::string&, const std::string&, std::string& chosen, const std::string&) {
            chosen = xml;
            return true;
        });
    program->Run("Výstupy", "Import XML");
    EXPECT_EQ(LabelCount(), labels) << "every stand read back has its label again";
    EXPECT_EQ(Unlabelled(), std::vector<std::string>{});
    const std::string status = program->tool->GetText();
    EXPECT_NE(status.find("je načten do projektu"), std::string::npos) << status;
    EXPECT_NE(status.find("import nahradil porosty i s jejich " + std::to_string(labels) +
                          " popisy; popisy porostů jsou vytvořeny znovu (" + std::to_string(labels) + ")"),
              std::string::npos)
        << status;
    EXPECT_TRUE(program->tool->GetProjectChanged());

    // The labels drawn are those of the stands now in the map: a save and a new start keep them.
    program->SaveAndQuit();
    Restart();
    EXPECT_EQ(LabelCount(), labels);
    EXPECT_EQ(Unlabelled(), std::vector<std::string>{});
}

} // namespace
