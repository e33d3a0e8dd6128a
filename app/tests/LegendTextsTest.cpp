// The legend as it reads: with the age-class map shown, one row per colour the map draws the stand groups in, named
// by the classes it stands for; every row names its class in words (no colour codes, no layer's internal name); a
// map lists only the colours it shows, also after the project was saved and the program started again; and the
// printed sheet's PDF is titled with the map it shows.
#include "ProgramOnDemo.h"

#include "device/QtDrawing.h"
#include "graphics/ColorNumbers.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "shell/thematicmaps/ThematicLegend.h"
#include "testsupport/device/PdfTools.h"

#include <QListWidget>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::ChooseFolder;

class LegendTextsFixture : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        program->Run("Lesní mapa", "Porostní mapa");
        program->answers.Then(ChooseFolder());
        program->Run("Lesní mapa", "Věkové stupně");
    }

    static TThematicMaps* Maps()
    {
        return dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
    }

    /// The rows of the legend strip beside the map, as the forester reads them.
    std::vector<std::string> StripRows() const
    {
        std::vector<std::string> rows;
        program->Picture();
        if (auto* list = program->tool->GetMainForm()->findChild<QListWidget*>("TridyMapy"))
            for (int i = 0; i < list->count(); ++i)
                rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }

    /// Switches the window to the map of that name, as the map manager's list does.
    void Show(const std::string& name) const
    {
        app_tests::RunScriptLines(*program->tool, scene.root,
                                  "local mapy = World.ObjectModel:FindElementByName(\"MAPS\")\n"
                                  "mapy.MapName = \"" + name + "\"\n"
                                  "require(\"Lesnik\").Pruh(\"MAPY\").Maps = mapy\n");
        ASSERT_EQ(Maps()->GetMapName(), name);
    }

    /// Each legend row of the map shown whose colour the map window's picture lacks: a colour it lists but does not
    /// draw. Line rows (the plain black of lines) are left out.
    std::vector<std::string> RowsNotDrawn() const
    {
        const QImage picture = program->Picture();
        std::set<QRgb> drawn;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn.insert(picture.pixel(x, y) & 0xFFFFFF);
        std::vector<std::string> missing;
        for (const thematicmaps::LegendRow& row : thematicmaps::ThematicLegend(*Maps()->GetActualMap()))
            if (row.colour != thematicmaps::kPlainGeometryColour &&
                !drawn.count(device::ToQColor(DejBarvicku(row.colour)).rgb() & 0xFFFFFF))
                missing.push_back(row.caption);
        return missing;
    }

    /// Captions that are no words: a colour number, an underscore of an internal name, an English word.
    static std::vector<std::string> RawCaptions(const std::vector<std::string>& rows)
    {
        const QRegularExpression raw("barva|_|-?\\d{3,}|^[A-Z][A-Za-z]+[A-Z]");
        std::vector<std::string> found;
        for (const std::string& row : rows)
            if (raw.match(QString::fromStdString(row)).hasMatch())
                found.push_back(row);
        return found;
    }
};

using LegendRowsPerColour = LegendTextsFixture;
using LegendTexts = LegendTextsFixture;

TEST_F(LegendRowsPerColour, EachColourOfTheAgeClassesHasOneRowNamedByItsClasses)
{
    // The colouring's pairs of classes: a colour per pair, the classes above 14 one colour.
    std::map<std::int32_t, std::set<int>> classesOfColour;
    TEntity* groups = Layer("Porostni_skupiny");
    for (int i = 0; groups && i < groups->ElementsCount(); ++i)
        if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(i)); group && group->GetVEK_ST() > 0)
            classesOfColour[group->GetBarva()].insert(group->GetVEK_ST());
    ASSERT_GE(classesOfColour.size(), 3u);
    const std::vector<thematicmaps::LegendRow> rows = thematicmaps::ThematicLegend(*Maps()->GetActualMap());
    for (const auto& [colour, classes] : classesOfColour)
    {
        std::vector<std::string> captions;
        for (const thematicmaps::LegendRow& row : rows)
            if (row.colour == colour)
                captions.push_back(row.caption);
        const std::string expected = classes.size() == 1 ? "Věkový stupeň " + std::to_string(*classes.begin())
                                                         : "Věkové stupně " + std::to_string(*classes.begin()) + "-" +
                                                               std::to_string(*classes.rbegin());
        EXPECT_EQ(captions, std::vector<std::string>{expected}) << "colour " << colour;
    }
    // The strip beside the map reads the same, the pairs in their order.
    const std::vector<std::string> strip = StripRows();
    ASSERT_GE(strip.size(), 3u);
    EXPECT_EQ(strip[0], "Věkové stupně 1-2");
    EXPECT_EQ(strip[1], "Věkové stupně 3-4");
}

TEST_F(LegendTexts, RowsNameTheirClassesInWordsAndAMapListsOnlyWhatItDraws)
{
    struct Seen
    {
        std::vector<std::string> strip, raw, notDrawn;
    };
    const auto look = [&](const std::string& map) {
        Show(map);
        Seen seen;
        seen.strip = StripRows();
        seen.raw = RawCaptions(seen.strip);
        seen.notDrawn = RowsNotDrawn();
        return seen;
    };
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start == 0 ? "in the session" : "after a new start");
        for (const char* map : {"Věkové stupně", "Porostní mapa"})
        {
            SCOPED_TRACE(map);
            const Seen seen = look(map);
            EXPECT_FALSE(seen.strip.empty());
            EXPECT_EQ(seen.raw, std::vector<std::string>{}) << ::testing::PrintToString(seen.strip);
            EXPECT_EQ(seen.notDrawn, std::vector<std::string>{}) << ::testing::PrintToString(seen.strip);
        }
        // The stand map draws its stand groups under the white outlines of its units: no age class of theirs.
        const std::vector<std::string> standMap = look("Porostní mapa").strip;
        for (const std::string& row : standMap)
            EXPECT_EQ(row.find("Věkov"), std::string::npos) << row;
        EXPECT_NE(std::find(standMap.begin(), standMap.end(), "Porostní linie"), standMap.end());
        if (start == 0)
        {
            program->SaveAndQuit();
            Restart();
        }
    }
}

TEST_F(LegendTexts, ThePrintedSheetsPdfIsTitledWithTheMapItShows)
{
    if (!testsupport::HasTool("pdfinfo"))
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    for (const char* map : {"Věkové stupně", "Porostní mapa"})
    {
        SCOPED_TRACE(map);
        Show(map);
        const fs::path out = scene.temp / (map[0] == 'V' ? "vekove" : "porostni");
        fs::create_directories(out);
        program->answers.Then(ChooseFolder(out.string()));
        program->Run("Výstupy", "Tisk do PDF");
        const fs::path pdf = out / "mapa.pdf";
        ASSERT_TRUE(fs::exists(pdf)) << program->tool->GetText();
        std::string info;
        if (FILE* pipe = ::popen(("pdfinfo '" + pdf.string() + "' 2>&1").c_str(), "r"))
        {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                info += buffer;
            ::pclose(pipe);
        }
        const QRegularExpressionMatch title =
            QRegularExpression("^Title:\\s*(.*)$", QRegularExpression::MultilineOption).match(QString::fromStdString(info));
        ASSERT_TRUE(title.hasMatch()) << info;
        EXPECT_EQ(title.captured(1).trimmed().toStdString(), map) << info;
    }
}

} // namespace
