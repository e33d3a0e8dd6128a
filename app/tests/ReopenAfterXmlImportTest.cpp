// The stand map after a save and a new start of the program: what the window drew before the save it draws after
// the reopen, also when the forest-plan XML was read into the project (Výstupy → Import XML) before the save.
#include "ProgramOnDemo.h"

#include "device/QtDrawing.h"
#include "device/TPageProjection.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TGeometry.h"

#include <QColor>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::ChooseFolder;

/// A pixel inside a stand group, a quarter into its extent, and the colour the window drew there.
struct Sample
{
    std::string group;
    QPoint at;
    QRgb drawn = 0;
};

class ReopenAfterXmlImport : public app_tests::ProgramOnDemoCopy
{
protected:
    /// The stand groups' layer fitted into the window, and the picture sampled inside every group large enough.
    std::vector<Sample> StandMapSamples()
    {
        std::vector<Sample> samples;
        TGraphicForm* window = program->Window();
        auto* groups = dynamic_cast<TRectEntity*>(Layer("Porostni_skupiny"));
        if (!window || !groups)
        {
            ADD_FAILURE() << "no map window or no stand map";
            return samples;
        }
        window->SetElementForProjection(groups);
        const QImage picture = program->Picture();
        for (int i = 0; i < groups->ElementsCount(); ++i)
        {
            auto* group = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(i));
            const TRectangle* rect = group && group->GetGeometry() ? group->GetGeometry()->GetRect() : nullptr;
            if (!rect)
                continue;
            const TPoint low = window->GetProjection()->GetPagePoint(rect->GetMinX(), rect->GetMinY());
            const TPoint high = window->GetProjection()->GetPagePoint(rect->GetMaxX(), rect->GetMaxY());
            if (std::abs(high.X - low.X) < 12 || std::abs(high.Y - low.Y) < 12)
                continue;
            const QPoint at((3 * low.X + high.X) / 4, (3 * low.Y + high.Y) / 4);
            if (picture.rect().contains(at))
                samples.push_back({group->GetName(), at, picture.pixel(at)});
        }
        return samples;
    }

    /// The stands show as a map of age classes: in several colours, hardly any of them black.
    static void ExpectAnAgeClassPicture(const std::vector<Sample>& samples)
    {
        std::set<QRgb> colours;
        std::size_t black = 0;
        for (const Sample& sample : samples)
        {
            colours.insert(sample.drawn);
            black += qGray(sample.drawn) < 24;
        }
        EXPECT_GE(colours.size(), 3u) << "stands of different age classes in different colours";
        EXPECT_LE(black, samples.size() / 20) << "stands drawn black";
    }

    /// How many samples show the colour of their stand group's age class.
    static int InTheirColours(const std::vector<Sample>& samples)
    {
        int coloured = 0;
        auto* groups = Layer("Porostni_skupiny");
        for (int i = 0; groups && i < groups->ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(i)))
                for (const Sample& sample : samples)
                    if (sample.group == group->GetName() &&
                        sample.drawn == device::ToQColor(DejBarvicku(group->GetBarva())).rgb())
                    {
                        ++coloured;
                        break;
                    }
        return coloured;
    }

    /// The stand map built and coloured by its age classes, as the road's steps 3 and 6 leave it.
    void BuildTheColouredStandMap()
    {
        program->Run("Lesní mapa", "Porostní mapa");
        program->answers.Then(ChooseFolder());
        program->Run("Lesní mapa", "Věkové stupně");
    }

    /// Výstupy → Export XML into a folder of the test; the file written.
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

    /// Výstupy → Import XML of that file, chosen in the file dialog.
    void ImportXml(const std::string& file)
    {
        program->tool->SetOnSelectFileEvent(
            [file](const std::string&, const std::string&, std::string& chosen, const std::string&) {
                chosen = file;
                return true;
            });
        program->Run("Výstupy", "Import XML");
    }

    /// The samples of the picture after the save and a new start, each against its colour before.
    void ExpectTheSameMapAfterTheReopen(const std::vector<Sample>& before)
    {
        program->SaveAndQuit();
        Restart();
        ASSERT_NE(program->tool->GetProject(), nullptr);
        const std::vector<Sample> after = StandMapSamples();
        ASSERT_EQ(after.size(), before.size()) << "the stand map comes back whole, in the same view";
        std::vector<std::string> changed;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (after[i].group != before[i].group || after[i].drawn != before[i].drawn)
                changed.push_back(before[i].group + ": " + QColor(before[i].drawn).name().toStdString() + " → " +
                                  QColor(after[i].drawn).name().toStdString());
        EXPECT_LE(changed.size(), before.size() / 50) << "stands drawn otherwise after the reopen, e.g. "
                                                      << (changed.empty() ? std::string() : changed.front());
        EXPECT_GE(InTheirColours(after), static_cast<int>(after.size()) * 9 / 10)
            << "the stands keep the colours of their age classes";
        ExpectAnAgeClassPicture(after);
    }
};

TEST_F(ReopenAfterXmlImport, TheColouredStandMapDrawsAsBeforeAfterASaveAndANewStart)
{
    BuildTheColouredStandMap();
    const std::vector<Sample> before = StandMapSamples();
    ASSERT_GT(before.size(), 100u) << "the demo's stand map is in view";
    EXPECT_GE(InTheirColours(before), static_cast<int>(before.size()) * 9 / 10);
    ExpectAnAgeClassPicture(before);
    ExpectTheSameMapAfterTheReopen(before);
}

TEST_F(ReopenAfterXmlImport, TheStandMapReadBackFromTheXmlDrawsAsBeforeAfterASaveAndANewStart)
{
    // The road's steps 1, 3, 6 and 8: the unit open, so that the XML carries its storeys.
    program->answers.Then(ChooseFolder());
    program->Run("Data", "Lesní celek");
    BuildTheColouredStandMap();
    const std::string xml = ExportXml();
    ASSERT_FALSE(xml.empty());
    ImportXml(xml);
    const std::vector<Sample> before = StandMapSamples();
    ASSERT_GT(before.size(), 100u) << "the demo's stand map is in view";
    EXPECT_GE(InTheirColours(before), static_cast<int>(before.size()) * 9 / 10)
        << "the stands read from the XML keep their colours in the window";
    ExpectAnAgeClassPicture(before);
    ExpectTheSameMapAfterTheReopen(before);
}

} // namespace
