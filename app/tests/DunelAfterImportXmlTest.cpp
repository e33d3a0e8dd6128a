// The README's step 8 in its own order: Lesní mapa → Porostní mapa, Výstupy → Export XML, Import XML of that file,
// then Export do Dunelu writes the stand map as it does without the Import XML: the imported stand groups find their
// areas among the stand map's borders, and no border is written twice.
#include "ProgramOnDemo.h"

#include "dunel/TDunelElement.h"
#include "graphics/TRectEntity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using app_tests::ChooseFolder;

class DunelAfterImportXml : public app_tests::ProgramOnDemoCopy
{
protected:
    /// Výstupy → Export do Dunelu into a new block; the status line without the block's name.
    std::string ExportDunel(const std::string& name)
    {
        const std::string block = scene.temp / (name + ".BLK");
        program->answers.Then(app_tests::DunelBlock(block));
        program->Run("Výstupy", "Export do Dunelu");
        std::string said = program->tool->GetText();
        if (const std::size_t at = said.find(block); at != std::string::npos)
            said.erase(at, block.size());
        return said;
    }

    std::string ExportXml()
    {
        const std::string out = scene.temp / "vystupy";
        fs::create_directories(out);
        program->answers.Then(ChooseFolder(out));
        program->Run("Výstupy", "Export XML");
        for (const fs::directory_entry& entry : fs::directory_iterator(out))
            if (entry.path().extension() == ".xml")
                return entry.path().string();
        ADD_FAILURE() << "no XML written: " << program->tool->GetText();
        return {};
    }

    void ImportXml(const std::string& file)
    {
        program->tool->SetOnSelectFileEvent(
            [file](const std::string&, const std::string&, std::string& chosen, const std::string&) {
                chosen = file;
                return true;
            });
        program->Run("Výstupy", "Import XML");
        program->tool->SetOnSelectFileEvent(nullptr);
    }
};

TEST_F(DunelAfterImportXml, TheExportWritesTheStandMapAsWithoutTheImport)
{
    program->Run("Lesní mapa", "Porostní mapa");
    TEntity* borders = Layer("LIN_DET");
    ASSERT_NE(borders, nullptr);
    const int bordersBefore = borders->ElementsCount();
    const std::string without = ExportDunel("Bez");
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(without, counts, std::regex("ploch (\\d+)"))) << without;
    EXPECT_GT(std::stoi(counts[1]), 250) << without;

    const std::string xml = ExportXml();
    ASSERT_FALSE(xml.empty());
    ImportXml(xml);
    EXPECT_EQ(Layer("LIN_DET")->ElementsCount(), bordersBefore) << "the stand map's borders, each once";

    EXPECT_EQ(ExportDunel("PoImportu"), without) << "the same areas, lines and lost stand groups as without the import";
}

TEST_F(DunelAfterImportXml, OnAProjectWithoutAStandMapTheImportedBordersAreOfTheStandMapsKind)
{
    // The XML of the demo's stand map, imported into the project as it was before the map was built: the borders
    // come from the read areas' outlines alone, and Export do Dunelu has a template for their kind.
    program->Run("Lesní mapa", "Porostní mapa");
    const std::string xml = ExportXml();
    ASSERT_FALSE(xml.empty());
    Restart();
    TEntity* none = Layer("LIN_DET");
    ASSERT_TRUE(none == nullptr || none->ElementsCount() == 0) << "the project again without its stand map";

    ImportXml(xml);
    TEntity* borders = Layer("LIN_DET");
    ASSERT_NE(borders, nullptr);
    ASSERT_GT(borders->ElementsCount(), 0);
    std::set<int> kinds;
    for (int i = 0; i < borders->ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TDunelLineElement*>(borders->Get(i)))
            kinds.insert(line->GetDruh());
    EXPECT_EQ(kinds, std::set<int>{0}) << "the kind of the stand map's own borders";

    const std::string block = scene.temp / "ZXml.BLK";
    const std::string said = ExportDunel("ZXml");
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(fs::path(block) / "L0000.DBF")) << said;
    EXPECT_FALSE(fs::exists(fs::path(block) / "L0001.DBF")) << said;
    EXPECT_EQ(said.find("neproběhl"), std::string::npos) << said;
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(said, counts, std::regex("linií (\\d+)"))) << said;
    EXPECT_GT(std::stoi(counts[1]), 250) << said;
}

} // namespace
