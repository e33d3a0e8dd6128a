// Katastr → Soupis parcel on the demo root: the land register the root ships read by Katastr → Import VFK, the stand
// map built by Lesní mapa → Porostní mapa, and each of the five kinds of the list written into the folder chosen,
// naming the demo's parcels; without either step the dialog names the step before it asks for a folder.
#include "ProgramOnDemo.h"

#include "mapmodels/ForestConnectionChecks.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "persistence/Workbook.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/demo/DemoCadastre.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::Answer;
using app_tests::ChooseFolder;

/// The kind's caption in the dialog, the file it writes and its sheets (none for the HTML page).
struct Kind
{
    const char* caption;
    const char* file;
    std::vector<std::string> sheets;
};

const Kind kKinds[] = {
    {"Podle parcel", "soupis_parcel.xlsx", {"Soupis parcel"}},
    {"Podle parcel jako stránka HTML", "soupis_parcel.htm", {}},
    {"Podle skupin parcel", "soupis_skupin_parcel.xlsx", {"Soupis parcel"}},
    {"Podle porostů", "soupis_porostu.xlsx", {"Soupis parcel"}},
    {"Listy změn kultur", "zmeny_kultur.xlsx", {"Ostatní pozemky", "Převod do kultury 10", "Převod z kultury 10"}},
};

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every value the workbook shows, numbers as whole numbers where they are whole.
std::set<std::string> ShownValues(const persistence::Workbook& book)
{
    std::set<std::string> values;
    for (const persistence::Sheet& sheet : book.sheets)
        for (const auto& [place, cell] : sheet.cells)
            if (cell.kind == persistence::Cell::Kind::Text)
                values.insert(cell.text);
            else if (cell.kind == persistence::Cell::Kind::Number && cell.number == static_cast<long long>(cell.number))
                values.insert(std::to_string(static_cast<long long>(cell.number)));
    return values;
}

class ParcelReportsOnDemo : public app_tests::ProgramOnDemoCopy
{
protected:
    /// Katastr → Import VFK with the demo's land register chosen in the file dialog.
    void ImportDemoCadastre()
    {
        const std::string file = scene.root + demodata::kCadastreFile;
        program->tool->SetOnSelectFileEvent(
            [file](const std::string&, const std::string&, std::string& chosen, const std::string&) {
                chosen = file;
                return true;
            });
        program->Run("Katastr", "Import VFK");
        program->tool->SetOnSelectFileEvent(nullptr);
    }

    /// The list's dialog answered with the kind.
    static Answer ChooseKind(const char* caption)
    {
        return [caption](QWidget* modal) {
            ASSERT_EQ(modal->windowTitle(), "Soupis parcel");
            auto* box = modal->findChild<QComboBox*>();
            ASSERT_NE(box, nullptr);
            const int index = box->findText(QString::fromUtf8(caption));
            ASSERT_GE(index, 0) << caption;
            box->setCurrentIndex(index);
            QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
        };
    }

    /// Katastr → Soupis parcel of the kind when the project lacks what the kind needs: the boxes the step shows; no
    /// folder dialog may open.
    std::vector<std::string> BoxesOfAListThatCannotBeWritten(const char* caption)
    {
        scene.notifier->Clear();
        program->answers.Then(ChooseKind(caption));
        TGraphicForm* window = program->Window();
        EXPECT_NE(window, nullptr);
        if (!window)
            return {};
        TMevraAction* task = ActionCaptioned(window->GetTasks()->Actions(), "Katastr");
        EXPECT_NE(task, nullptr);
        if (!task)
            return {};
        task->trigger();
        app_tests::PumpProgram();
        TMevraAction* list = ActionCaptioned(window->GetTaskTools()->Actions(), "Soupis parcel");
        EXPECT_NE(list, nullptr);
        if (!list)
            return {};
        list->trigger();
        app_tests::PumpProgram();
        EXPECT_TRUE(program->answers.AllGiven()) << "the list's dialog did not open";
        EXPECT_EQ(program->answers.unexpected, std::vector<std::string>{}) << "a folder was asked for";
        program->answers.unexpected.clear();
        std::vector<std::string> boxes;
        for (const testsupport::RecordingNotifier::Shown& box : scene.notifier->GetShown())
            boxes.push_back(box.text);
        return boxes;
    }
};

TEST_F(ParcelReportsOnDemo, EachKindWritesItsListOfTheDemosParcelsIntoTheChosenFolder)
{
    testsupport::ScopedRecordingProcesses processes;
    program->Run("Lesní mapa", "Porostní mapa");
    ImportDemoCadastre();
    const bool haveXmllint = !testsupport::CommandOutput("command -v xmllint").empty();
    int number = 0;
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.caption);
        const std::string folder = scene.root + "soupis" + std::to_string(++number);
        fs::create_directories(folder);
        program->answers.Then(ChooseKind(kind.caption));
        program->answers.Then(ChooseFolder(folder));
        program->Run("Katastr", "Soupis parcel");
        const std::string written = folder + "/" + kind.file;
        ASSERT_TRUE(fs::exists(written)) << written;
        ASSERT_FALSE(processes->GetStarted().empty());
        EXPECT_EQ(processes->GetStarted().back().arguments.back(), written) << "the written list is opened";

        if (kind.sheets.empty())
        {
            const std::string page = Bytes(written);
            EXPECT_NE(page.find("<title>Soupis parcel</title>"), std::string::npos);
            for (const char* parcel : {">501<", ">512<", ">524<"})
                EXPECT_NE(page.find(parcel), std::string::npos) << parcel;
            // The page is in Windows-1250: the area's code and the ASCII start of its name.
            EXPECT_NE(page.find("Katastr: " + std::to_string(demodata::kCadastralAreaCode) + " Podles"),
                      std::string::npos);
            if (haveXmllint)
                EXPECT_EQ(testsupport::CommandOutput("xmllint --html --noout '" + written + "' 2>&1; echo $?"), "0");
            continue;
        }
        const persistence::Workbook book = persistence::ReadWorkbook(written);
        std::vector<std::string> names;
        for (const persistence::Sheet& sheet : book.sheets)
            names.push_back(sheet.name);
        EXPECT_EQ(names, kind.sheets);
        const std::set<std::string> values = ShownValues(book);
        // The parcels of other land use that carry forest are to be turned into forest land; every list names them
        // and their cadastral area.
        for (const char* parcel : {"501", "524"})
            EXPECT_TRUE(values.count(parcel)) << parcel;
        const std::string area = std::to_string(demodata::kCadastralAreaCode);
        EXPECT_TRUE(std::any_of(values.begin(), values.end(),
                                [&](const std::string& value) { return value.find(area) != std::string::npos; }));
    }
}

TEST_F(ParcelReportsOnDemo, WithoutTheParcelModelOrTheStandMapTheDialogNamesTheStepBeforeAskingForAFolder)
{
    // The demo project as it starts: neither the land register read nor the stand map built.
    std::vector<std::string> boxes = BoxesOfAListThatCannotBeWritten("Podle parcel jako stránka HTML");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Model parcel není definován nebo neobsahuje katastry!", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("Katastr → Import VFK"), std::string::npos) << boxes[0];

    ImportDemoCadastre();
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.caption);
        boxes = BoxesOfAListThatCannotBeWritten(kind.caption);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("Lesní mapa → Porostní mapa"), std::string::npos) << boxes[0];
    }
}

using CultureSheetsKeepLinks = ParcelReportsOnDemo;

TEST_F(CultureSheetsKeepLinks, TheSheetsLeaveEveryLinkAsItWasAndListTheGroupsLeftOut)
{
    testsupport::ScopedRecordingProcesses processes;
    program->Run("Lesní mapa", "Porostní mapa");
    ImportDemoCadastre();
    TEntity* layer = Layer("Porostni_skupiny");
    ASSERT_NE(layer, nullptr);
    std::vector<Tgis_PorostniSkupina*> groups;
    for (int i = 0; i < layer->ElementsCount(); ++i)
        if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(layer->Get(i)))
            groups.push_back(group);
    ASSERT_GE(groups.size(), 3U);

    // The links by label point, as the sheets make them, and the groups they leave out.
    auto linking = kernel::MakeElement<TCheckForestParcelDetailConnection>();
    linking->SetDetLayer(layer);
    linking->SetParcelModel(dynamic_cast<Tgis_ParcelModel*>(Layer("Model parcel KN")));
    linking->SetSilentMode(true);
    linking->DoIt();
    auto* output = dynamic_cast<TEntity*>(linking->GetOutput());
    ASSERT_NE(output, nullptr);
    const int leftOut = dynamic_cast<TEntity*>(output->Get(0))->ElementsCount();
    linking.reset();

    // The user's own links: one group unlinked, one linked to a parcel group the label points do not give it.
    Tgis_SkupinaParcel* some = nullptr;
    for (Tgis_PorostniSkupina* group : groups)
        if (group->GetSkupinaParcel())
            some = group->GetSkupinaParcel();
    ASSERT_NE(some, nullptr) << "the demo's stand map lies on parcel groups";
    groups[0]->SetSkupinaParcel(nullptr);
    Tgis_PorostniSkupina* moved = nullptr;
    for (Tgis_PorostniSkupina* group : groups)
        if (group != groups[0] && group->GetSkupinaParcel() != some && !moved)
            moved = group;
    if (moved)
        moved->SetSkupinaParcel(some);
    std::vector<Tgis_SkupinaParcel*> before;
    for (Tgis_PorostniSkupina* group : groups)
        before.push_back(group->GetSkupinaParcel());

    const std::string folder = scene.root + "zmeny";
    fs::create_directories(folder);
    program->answers.Then(ChooseKind("Listy změn kultur"));
    program->answers.Then(ChooseFolder(folder));
    scene.notifier->Clear();
    program->tool->SetOnSelectFileEvent(nullptr);
    TMevraAction* step = app_tests::TriggerTaskTool(program->Window(), "Katastr", "Soupis parcel");
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(program->answers.AllGiven());
    EXPECT_TRUE(fs::exists(folder + "/zmeny_kultur.xlsx"));

    std::vector<Tgis_SkupinaParcel*> after;
    for (Tgis_PorostniSkupina* group : groups)
        after.push_back(group->GetSkupinaParcel());
    EXPECT_TRUE(after == before) << "the report changed a stored link";

    std::vector<std::string> listed;
    for (const testsupport::RecordingNotifier::Shown& box : scene.notifier->GetShown())
        if (box.text.find("v listech chybí") != std::string::npos)
            listed.push_back(box.text);
    if (leftOut == 0)
        EXPECT_EQ(listed, std::vector<std::string>{});
    else
    {
        ASSERT_EQ(listed.size(), 1U);
        EXPECT_NE(listed.front().find("(" + std::to_string(leftOut) + ")"), std::string::npos) << listed.front();
    }
}

} // namespace
