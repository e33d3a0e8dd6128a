// The legend of the age-class map: its classes and colours in the map window's map manager, each legend row of the
// printed sheet drawn in its colour (the map's classes, then the stand map's lines), and the thematic maps' dialog
// that takes the window back to "Porostní mapa".
#include "ProgramOnDemo.h"

#include "device/QtDrawing.h"
#include "graphics/ColorNumbers.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "shell/thematicmaps/TMapManagerFrame.h"
#include "shell/thematicmaps/TThematicMapsEditor.h"
#include "testsupport/device/PdfTools.h"

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::ChooseFolder;

class ThematicLegend : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        program->Run("Lesní mapa", "Porostní mapa");
        program->answers.Then(ChooseFolder());
        program->Run("Lesní mapa", "Věkové stupně");
    }

    /// The map manager of the map window.
    TMapManagerFrame* Manager() const
    {
        TGraphicForm* window = program->Window();
        for (int i = 0; window && i < window->ElementsCount(); ++i)
            if (auto* tools = dynamic_cast<TEntity*>(window->Get(i)))
                if (auto* views = dynamic_cast<TEntity*>(tools->FindElementName("POHLEDY")))
                    for (int j = 0; j < views->ElementsCount(); ++j)
                        if (auto* strip = dynamic_cast<TEntity*>(views->Get(j)))
                            if (auto* manager = dynamic_cast<TMapManagerFrame*>(strip->FindElementName("MAPY")))
                                return manager;
        return nullptr;
    }

    static TThematicMaps* Maps()
    {
        return dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
    }

    /// The stand groups' colours in the order of their lowest age class, each with its legend caption: the
    /// range of the age classes drawn in it.
    static std::vector<std::pair<std::string, std::int32_t>> AgeClassColours()
    {
        std::map<std::int32_t, std::pair<int, int>> ranges;
        TEntity* groups = Layer("Porostni_skupiny");
        for (int i = 0; groups && i < groups->ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(i)); group && group->GetVEK_ST() > 0)
            {
                const int ageClass = group->GetVEK_ST();
                auto [range, fresh] = ranges.try_emplace(group->GetBarva(), ageClass, ageClass);
                range->second.first = std::min(range->second.first, ageClass);
                range->second.second = std::max(range->second.second, ageClass);
            }
        std::vector<std::pair<std::pair<int, int>, std::int32_t>> ordered;
        for (const auto& [colour, range] : ranges)
            ordered.emplace_back(range, colour);
        std::sort(ordered.begin(), ordered.end());
        std::vector<std::pair<std::string, std::int32_t>> rows;
        for (const auto& [range, colour] : ordered)
            rows.emplace_back(range.first == range.second ? "Věkový stupeň " + std::to_string(range.first)
                                                          : "Věkové stupně " + std::to_string(range.first) + "-" +
                                                                std::to_string(range.second),
                              colour);
        return rows;
    }
};

TEST_F(ThematicLegend, TheMapManagerListsEveryAgeClassOfTheMapInItsColour)
{
    TMapManagerFrame* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetManagerFrame(), nullptr);
    QMenu* legend = manager->GetManagerFrame()->GetLegend();
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(manager->GetManagerFrame()->GetLegendButton()->isVisibleTo(manager->GetManagerFrame()));
    emit legend->aboutToShow();

    const std::vector<std::pair<std::string, std::int32_t>> classes = AgeClassColours();
    ASSERT_GE(classes.size(), 3u);
    std::vector<std::string> captions;
    for (QAction* item : legend->actions())
        captions.push_back(item->text().toStdString());
    // One row per colour of the stand groups' age classes first, in order; rows of other layers may follow.
    ASSERT_GE(legend->actions().size(), static_cast<int>(classes.size())) << ::testing::PrintToString(captions);
    int row = 0;
    for (const auto& [caption, colour] : classes)
    {
        QAction* item = legend->actions()[row++];
        EXPECT_EQ(item->text().toStdString(), caption);
        const QImage sample = item->icon().pixmap(24, 14).toImage();
        EXPECT_EQ(QColor(sample.pixel(sample.width() / 2, sample.height() / 2)).rgb(),
                  device::ToQColor(DejBarvicku(colour)).rgb())
            << item->text().toStdString();
    }
}

TEST_F(ThematicLegend, TheThematicMapsDialogTakesTheWindowBackToTheStandMap)
{
    ASSERT_EQ(Maps()->GetMapName(), "Věkové stupně");
    program->answers.Then([](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found = list->findItems("Porostní mapa", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            if (button->text().contains("Zav"))
            {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button Zavřít";
    });
    program->Run("Lesní mapa", "Tematické mapy");
    EXPECT_EQ(Maps()->GetMapName(), "Porostní mapa");
    auto* envelope = dynamic_cast<TEntity*>(program->Window()->GetInput());
    ASSERT_NE(envelope, nullptr);
    EXPECT_NE(envelope->FindElementName("Porostní mapa"), nullptr) << "the window shows the stand map";
    EXPECT_EQ(envelope->FindElementName("Věkové stupně"), nullptr);
}

TEST_F(ThematicLegend, EachRowOfThePrintedLegendShowsItsSampleInItsColour)
{
    if (!testsupport::HasTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const std::string out = scene.temp / "tisk";
    fs::create_directories(out);
    program->answers.Then(ChooseFolder(out));
    program->Run("Výstupy", "Tisk do PDF");
    app_tests::ProgramStart::Pump();
    const std::string pdf = out + "/mapa.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << program->tool->GetText();
    constexpr int kDpi = 100;
    const QImage page = testsupport::RenderPdfPage(pdf, 1, kDpi);
    ASSERT_FALSE(page.isNull());

    // The sheet's legend: samples 10 × 6 mm from 3 mm inside its top left corner, a row every 9 mm.
    const double perMetre = kDpi / 0.0254, sheetHeight = 0.297;
    const auto pixel = [&](double x, double y) {
        return QPoint(static_cast<int>(x * perMetre), static_cast<int>((sheetHeight - y) * perMetre));
    };
    const auto sampleCentre = [&](int row) { return pixel(0.344 + 0.005, 0.232 - 0.003 - 0.003 - 0.009 * row); };
    // The map shown is the age-class map: its classes first, each filled in its class's colour, in order.
    const std::vector<std::pair<std::string, std::int32_t>> classes = AgeClassColours();
    ASSERT_GE(classes.size(), 3u);
    int row = 0;
    for (const auto& [caption, colour] : classes)
        EXPECT_EQ(page.pixel(sampleCentre(row++)), device::ToQColor(DejBarvicku(colour)).rgb())
            << "the sample of " << caption;
    // Then the stand lines and the units' borders, each a dark line across its sample's middle.
    for (int line = 0; line < 4; ++line, ++row)
    {
        const QPoint centre = sampleCentre(row);
        int dark = 0;
        for (int dy = -2; dy <= 2; ++dy)
            dark += qGray(page.pixel(centre + QPoint(0, dy))) < 96;
        EXPECT_GE(dark, 1) << "the line sample of legend row " << row + 1;
        EXPECT_GT(qGray(page.pixel(centre + QPoint(0, 6))), 200) << "and white above and below it";
    }
}

} // namespace
