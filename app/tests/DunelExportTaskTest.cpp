// Výstupy → Export do Dunelu on a copy of the demo root: the stand map, the points and the texts of the project go
// into a Dunel block that the block reader gives back with the counts the task said, the stand groups with their
// keys in the attribute table as GDAL reads it, and Data → Import z Dunelu reads it back into layers of the same
// objects.
#include "ProgramOnDemo.h"

#include "dunel/TDunelBlokReader.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "testsupport/CommandOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class DunelExportTask : public app_tests::ProgramOnDemoCopy
{
};

/// The elements of a layer the block reader read, of Dunel kind `kind` (all kinds when negative).
int OfKind(TEntity* read, int kind)
{
    int count = 0;
    for (int i = 0; read && i < read->ElementsCount(); ++i)
        if (auto* element = dynamic_cast<TDunelElement*>(read->Get(i));
            element && (kind < 0 || element->GetDruh() == kind))
            ++count;
    return count;
}

} // namespace

TEST_F(DunelExportTask, TheDemoMapReadsBackFromTheBlockWithTheCountsTheTaskSays)
{
    program->Run("Lesní mapa", "Porostní mapa");
    // Two points and two texts, in the layers the point and text editors make.
    app_tests::RunScriptLines(*program->tool, scene.root,
                              "local lesnik = require(\"Lesnik\")\nlesnik.VrstvaBodu()\nlesnik.VrstvaTextu()\n");
    TEntity* lines = Layer("LIN_DET");
    TEntity* stands = Layer("Porostni_skupiny");
    auto* points = dynamic_cast<TRectEntity*>(Layer("Body"));
    auto* texts = dynamic_cast<TRectEntity*>(Layer("Texty"));
    ASSERT_TRUE(lines && stands && points && texts);
    ASSERT_GT(stands->ElementsCount(), 0);
    // Beside the first stand group's label point.
    auto* first = dynamic_cast<TGeometryElement*>(stands->Get(0));
    ASSERT_TRUE(first && first->GetGeometry());
    const double x = first->GetGeometry()->GetRefX();
    const double y = first->GetGeometry()->GetRefY();
    for (int i = 0; i < 2; ++i)
    {
        auto* geometry = kernel::NewElement<TPointElement>();
        geometry->SetMinX(x + 10 * i);
        geometry->SetMinY(y);
        auto* point = kernel::NewElement<TDunelPointElement>();
        point->SetGeometry(geometry);
        points->AddAndUpdateRect(point);
        auto* text = kernel::NewElement<TDunelTextElement>();
        text->SetGeometry(kernel::NewElement<TTextElement>());
        text->SetText(i == 0 ? "Podlesí" : "Hájovna");
        text->SetHeight(2);
        text->SetStartPoint(kernel::NewElement<T2DCoordinate>(x + 10 * i, y + 20));
        texts->AddElement(text);
    }
    // The stand borders that have a line to write (the stand-map build leaves one without).
    const auto drawnLines = [lines] {
        int count = 0;
        for (int i = 0; i < lines->ElementsCount(); ++i)
            if (auto* line = dynamic_cast<TGeometryElement*>(lines->Get(i)); line && line->GetGeometry())
                ++count;
        return count;
    };
    const int projectLines = lines->ElementsCount();
    const int borders = drawnLines();

    // The control folder as the dialog offers it: the root's templates.
    const std::string block = scene.temp / "Porosty.BLK";
    program->answers.Then(app_tests::DunelBlock(block));
    program->Run("Výstupy", "Export do Dunelu");
    // The demo's stand map has faults planted for the checks: stand groups whose borders do not close them as they
    // lie lose their own area in the block, and the task says so instead of success.
    const std::string said = program->tool->GetText();
    std::smatch counts;
    ASSERT_TRUE(std::regex_match(said, counts,
                                 std::regex("Export do Dunelu \\(blok (.*)\\) neproběhl celý \\(porostních skupin "
                                            "bez vlastní plochy v bloku: (\\d+), viz protokol a Kontroly\\); zapsáno "
                                            "linií (\\d+), ploch (\\d+), bodů (\\d+), textů (\\d+)")))
        << said;
    EXPECT_EQ(counts[1].str(), block);
    const int saidLost = std::stoi(counts[2]);
    const int saidLines = std::stoi(counts[3]);
    const int saidAreas = std::stoi(counts[4]);
    EXPECT_GT(saidLost, 0);
    EXPECT_EQ(saidLines, borders) << "every stand border";
    EXPECT_EQ(std::stoi(counts[5]), 2);
    EXPECT_EQ(std::stoi(counts[6]), 2);
    EXPECT_EQ(lines->ElementsCount(), projectLines) << "the project's own lines stay as they were";
    EXPECT_EQ(drawnLines(), borders);

    auto reader = kernel::MakeElement<TDunelBlokReader>(block);
    kernel::ElementPtr<TElement> readLines(reader->ReadLines());
    kernel::ElementPtr<TElement> readAreas(reader->ReadAreas());
    kernel::ElementPtr<TElement> readPoints(reader->ReadPoints());
    kernel::ElementPtr<TElement> readTexts(reader->ReadTexts());
    EXPECT_EQ(OfKind(dynamic_cast<TEntity*>(readLines.get()), -1), saidLines);
    EXPECT_EQ(OfKind(dynamic_cast<TEntity*>(readAreas.get()), -1), saidAreas);
    EXPECT_EQ(OfKind(dynamic_cast<TEntity*>(readPoints.get()), -1), 2);
    EXPECT_EQ(OfKind(dynamic_cast<TEntity*>(readTexts.get()), -1), 2);
    // Each stand group the borders close is one area of its kind; what else they close are the map's gaps.
    const int standAreas = OfKind(dynamic_cast<TEntity*>(readAreas.get()), 1);
    EXPECT_EQ(standAreas, stands->ElementsCount() - saidLost);

    // Data → Import z Dunelu reads the block back into layers that hold the same objects.
    TEntity* data = Data();
    const int layersBefore = data->ElementsCount();
    program->answers.Then(app_tests::ImportLayers(block, "Dunel objekty", {"tn.lin", "tn.are", "tn.pnt", "tn.ttx"}));
    program->Run("Data", "Import z Dunelu");
    EXPECT_EQ(program->tool->GetText().rfind("Import vrstev: načteno vrstev ", 0), 0U) << program->tool->GetText();
    std::set<TElement*> imported;
    std::function<void(TElement*)> collect = [&](TElement* element) {
        if (dynamic_cast<TDunelElement*>(element))
            imported.insert(element);
        else if (auto* entity = dynamic_cast<TEntity*>(element))
            for (int i = 0; i < entity->ElementsCount(); ++i)
                collect(entity->Get(i));
    };
    for (int i = layersBefore; i < data->ElementsCount(); ++i)
        collect(data->Get(i));
    std::map<std::string, int> byClass;
    for (TElement* element : imported)
        ++byClass[element->ClassName()];
    EXPECT_EQ(byClass["TDunelLineElement"], saidLines) << ::testing::PrintToString(byClass);
    EXPECT_EQ(byClass["TDunelAreaElement"], saidAreas) << ::testing::PrintToString(byClass);
    EXPECT_EQ(byClass["TDunelPointElement"], 2) << ::testing::PrintToString(byClass);
    EXPECT_EQ(byClass["TDunelTextElement"], 2) << ::testing::PrintToString(byClass);

    if (testsupport::CommandOutput("command -v ogrinfo").empty())
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    const std::string table = block + "/P0001.DBF";
    const std::string summary =
        testsupport::CommandOutput("ogrinfo -ro -q -dialect SQLite -sql \"SELECT count(*) AS N, "
                                   "count(DISTINCT ODD || '/' || DIL || '/' || POR || '/' || PSK) AS K FROM P0001 "
                                   "WHERE PSK <> ''\" '" +
                                   table + "'");
    const std::string expected = std::to_string(standAreas);
    EXPECT_NE(summary.find("N (Integer) = " + expected), std::string::npos) << summary;
    EXPECT_NE(summary.find("K (Integer) = " + expected), std::string::npos) << "every stand group its own keys\n"
                                                                            << summary;
}
