// The legend a forester sees: with the age-class map shown, the main window's picture holds a legend strip with
// one sample per colour of the age classes, named by the classes it stands for, at the small laptop screen and at the usual desktop one; the
// strip closes and comes back from Zobrazení; and the printed sheet of that map shows the classes' colours in the
// map and in its legend, its legend rows kept inside their box however many classes the map has.
#include "ProgramOnDemo.h"

#include "device/QtDrawing.h"
#include "graphics/ColorNumbers.h"
#include "layers/ImportedLayerStyle.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMainForm.h"
#include "shell/TMevraImage.h"
#include "testsupport/device/PdfTools.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using app_tests::ChooseFolder;

/// Tells a process started by RunOnScreen the screen size it was started for.
const char* const kScreenVariable = "QUORDA_TEST_SCREEN";

std::string SizeText(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

/// Runs the test `filter` of this executable (disabled ones included) in a process whose offscreen screen is
/// `size`; adds a failure with the process's output unless exactly that test ran and passed there.
void RunOnScreen(const std::string& filter, const QSize& size)
{
    const fs::path config = fs::temp_directory_path() /
                            ("quorda-legend-" + SizeText(size) + "-" + std::to_string(::getpid()) + ".json");
    std::ofstream(config) << "{\"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": true, "
                             "\"screens\": [{\"name\": \"Obrazovka\", \"x\": 0, \"y\": 0, \"width\": "
                          << size.width() << ", \"height\": " << size.height()
                          << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    const std::string command = "QT_QPA_PLATFORM='offscreen:configfile=" + config.string() + "' " + kScreenVariable +
                                "=" + SizeText(size) + " '" + fs::read_symlink("/proc/self/exe").string() +
                                "' --gtest_also_run_disabled_tests --gtest_filter='" + filter + "' 2>&1";
    std::string output;
    int status = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        status = ::pclose(pipe);
    }
    fs::remove(config);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << "the case ran there\n" << output;
}

/// The program on a copy of the demo with the stand map built and coloured by age class (Lesní mapa → Porostní
/// mapa, then Věkové stupně on the folder it offers), as the README's road leaves it.
class AgeClassMapShown : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        program->Run("Lesní mapa", "Porostní mapa");
        program->answers.Then(ChooseFolder());
        program->Run("Lesní mapa", "Věkové stupně");
    }

    /// The RGB of each age class of the stand groups.
    static std::map<int, QRgb> AgeClassColours()
    {
        std::map<int, QRgb> colours;
        TEntity* groups = Layer("Porostni_skupiny");
        for (int i = 0; groups && i < groups->ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(i)))
                colours.emplace(group->GetVEK_ST(), device::ToQColor(DejBarvicku(group->GetBarva())).rgb());
        return colours;
    }

    /// The legend rows the age classes give, in order: one per colour, named by the range of its classes.
    struct ColourRow
    {
        std::string caption;
        QRgb rgb = 0;
    };
    static std::vector<ColourRow> AgeColourRows()
    {
        std::map<QRgb, std::pair<int, int>> ranges;
        for (const auto& [ageClass, rgb] : AgeClassColours())
        {
            if (ageClass <= 0)
                continue;
            auto [range, fresh] = ranges.try_emplace(rgb, ageClass, ageClass);
            range->second.first = std::min(range->second.first, ageClass);
            range->second.second = std::max(range->second.second, ageClass);
        }
        std::vector<std::pair<std::pair<int, int>, QRgb>> ordered;
        for (const auto& [rgb, range] : ranges)
            ordered.emplace_back(range, rgb);
        std::sort(ordered.begin(), ordered.end());
        std::vector<ColourRow> rows;
        for (const auto& [range, rgb] : ordered)
            rows.push_back({range.first == range.second
                                ? "Věkový stupeň " + std::to_string(range.first)
                                : "Věkové stupně " + std::to_string(range.first) + "-" + std::to_string(range.second),
                            rgb});
        return rows;
    }

    /// How many pixels of `area` in `picture` have exactly the colour `rgb`.
    static int PixelsOf(const QImage& picture, const QRect& area, QRgb rgb)
    {
        int count = 0;
        const QRect inside = area.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += (picture.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
        return count;
    }
};

/**
 * The cases that need a screen of a given size: they run in a process started by RunOnScreen for that size (a
 * screen's size is fixed for a process's life), disabled in a plain run. The main window fills the screen, as a
 * forester's maximised window does.
 */
class LegendOnScreenOfASize : public AgeClassMapShown
{
protected:
    void SetUp() override
    {
        const char* wanted = std::getenv(kScreenVariable);
        ASSERT_NE(wanted, nullptr) << "started by RunOnScreen";
        screen = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_EQ(SizeText(screen.size()), wanted) << "the offscreen screen has the size asked for";
        AgeClassMapShown::SetUp();
        TMainForm* main = program->tool->GetMainForm();
        ASSERT_NE(main, nullptr);
        // The window's frame (title bar and borders) lies on the screen too.
        main->setGeometry(screen);
        Settle();
        const QRect frame = main->frameGeometry(), inner = main->geometry();
        main->setGeometry(screen.adjusted(inner.left() - frame.left(), inner.top() - frame.top(),
                                          inner.right() - frame.right(), inner.bottom() - frame.bottom()));
        Settle();
    }

    static void Settle()
    {
        for (int pass = 0; pass < 3; ++pass)
        {
            QCoreApplication::processEvents();
            app_tests::ProgramStart::Pump();
        }
    }

    QRect screen;
};

TEST_F(LegendOnScreenOfASize, DISABLED_TheStripShowsEachAgeClassInItsColourClosesAndComesBackFromZobrazeni)
{
    TMainForm* main = program->tool->GetMainForm();
    auto* legend = main->findChild<QDockWidget*>(TGraphic_Form::kLegendPanelName);
    ASSERT_NE(legend, nullptr) << "a legend strip in the start layout";
    ASSERT_FALSE(legend->isHidden()) << "open by default";
    const std::vector<ColourRow> classes = AgeColourRows();
    ASSERT_GE(classes.size(), 3u);

    // The strip lies whole within the main window, and so on the screen.
    const QRect strip(legend->mapTo(main, QPoint(0, 0)), legend->size());
    EXPECT_TRUE(main->rect().contains(strip)) << strip.x() << "," << strip.y() << " " << strip.width() << "x"
                                               << strip.height();
    const QRect global(legend->mapToGlobal(QPoint(0, 0)), legend->size());
    EXPECT_TRUE(screen.contains(global)) << global.x() << "," << global.y() << " " << global.width() << "x"
                                         << global.height() << " main " << main->geometry().x() << ","
                                         << main->geometry().y() << " " << main->geometry().width() << "x"
                                         << main->geometry().height();
    auto* mapName = legend->findChild<QLabel*>("NazevMapy");
    ASSERT_NE(mapName, nullptr);
    EXPECT_EQ(mapName->text().toStdString(), "Věkové stupně");

    // One row per colour of the age classes, named by the classes it stands for, in order; in the window's
    // picture each row's sample is a block of that colour (the frame's pixels aside).
    auto* rows = legend->findChild<QListWidget*>("TridyMapy");
    ASSERT_NE(rows, nullptr);
    const auto samplesShown = [&](const QImage& picture) {
        int row = 0;
        for (const ColourRow& expected : classes)
        {
            QListWidgetItem* item = rows->item(row++);
            ASSERT_NE(item, nullptr) << expected.caption;
            EXPECT_EQ(item->text().toStdString(), expected.caption);
            const QRect place = rows->visualItemRect(item);
            const QRect inWindow(rows->viewport()->mapTo(main, place.topLeft()), place.size());
            EXPECT_GE(PixelsOf(picture, inWindow, expected.rgb), 34 * 18 * 9 / 10) << "the sample of " << expected.caption;
        }
        // No colour of the age classes has a second row.
        for (const ColourRow& expected : classes)
        {
            int rowsOfColour = 0;
            for (int i = 0; i < rows->count(); ++i)
            {
                const QRect place = rows->visualItemRect(rows->item(i));
                rowsOfColour += PixelsOf(picture, QRect(rows->viewport()->mapTo(main, place.topLeft()), place.size()),
                                         expected.rgb) >= 34 * 18 * 9 / 10;
            }
            EXPECT_EQ(rowsOfColour, 1) << expected.caption;
        }
    };
    samplesShown(main->grab().toImage());

    // Closed by its title bar's button, it leaves its place to the map.
    TMevraImage* image = program->Window() ? program->Window()->GetGraphicForm()->GetImage() : nullptr;
    ASSERT_NE(image, nullptr);
    const int mapWidth = image->width();
    auto* close = legend->findChild<QAbstractButton*>("qt_dockwidget_closebutton");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(legend->isHidden());
    EXPECT_GE(image->width(), mapWidth + strip.width() / 2) << "the map takes the strip's place";

    // Zobrazení → Legenda mapy shows it again, checked while it is open.
    QAction* item = main->Action("a_MapLegend");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "&Legenda mapy");
    EXPECT_FALSE(item->statusTip().isEmpty());
    item->trigger();
    Settle();
    EXPECT_FALSE(legend->isHidden());
    EXPECT_TRUE(item->isChecked());
    samplesShown(main->grab().toImage());
}

/// Starts the case above in a process of each screen size.
class LegendOnScreen : public AgeClassMapShown
{
protected:
    void SetUp() override {}
};

TEST_F(LegendOnScreen, OnTheLaptopScreen)
{
    RunOnScreen("LegendOnScreenOfASize.DISABLED_TheStripShowsEachAgeClassInItsColourClosesAndComesBackFromZobrazeni",
                QSize(1024, 768));
}

TEST_F(LegendOnScreen, OnTheDesktopScreen)
{
    RunOnScreen("LegendOnScreenOfASize.DISABLED_TheStripShowsEachAgeClassInItsColourClosesAndComesBackFromZobrazeni",
                QSize(1920, 1080));
}

TEST_F(LegendOnScreen, ThePrintedSheetShowsTheAgeClassMapAndItsClassesInTheLegend)
{
    if (!testsupport::HasTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    AgeClassMapShown::SetUp();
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

    // The sheet's map frame and legend box, in metres of paper from the sheet's bottom left corner.
    const double perMetre = kDpi / 0.0254, sheetHeight = 0.297;
    const auto pixels = [&](double x1, double y1, double x2, double y2) {
        return QRect(QPoint(static_cast<int>(x1 * perMetre), static_cast<int>((sheetHeight - y2) * perMetre)),
                     QPoint(static_cast<int>(x2 * perMetre), static_cast<int>((sheetHeight - y1) * perMetre)));
    };
    const QRect map = pixels(0.012, 0.012, 0.332, 0.285);
    const QRect legend = pixels(0.341, 0.015, 0.41, 0.232);
    // A legend sample is 10 × 6 mm; the fill within its frame.
    const int sample = static_cast<int>(0.009 * perMetre) * static_cast<int>(0.005 * perMetre);
    const std::vector<ColourRow> colours = AgeColourRows();
    ASSERT_GE(colours.size(), 3u);
    for (const ColourRow& row : colours)
    {
        EXPECT_GE(PixelsOf(page, map, row.rgb), 200) << "the map's stands of " << row.caption;
        // One sample of each colour: the classes a colour stands for share its row.
        EXPECT_GE(PixelsOf(page, legend, row.rgb), sample) << "the legend's sample of " << row.caption;
        EXPECT_LT(PixelsOf(page, legend, row.rgb), 2 * sample) << "one row of " << row.caption;
    }
}

TEST_F(LegendOnScreen, TheSheetsLegendKeepsItsRowsInsideItsBoxHoweverManyClassesTheMapHas)
{
    AgeClassMapShown::SetUp();
    // Every stand group its own age class and colour: far more rows than the box holds at the template's size.
    TEntity* groups = Layer("Porostni_skupiny");
    ASSERT_NE(groups, nullptr);
    int classes = 0;
    for (int i = 0; i < groups->ElementsCount() && classes < 60; ++i)
        if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(i)))
        {
            group->SetVEK_ST(static_cast<std::uint8_t>(classes));
            group->SetBarva(1 + classes++);
        }
    ASSERT_EQ(classes, 60);
    const std::string script = scene.root + "legenda.zarvo";
    std::ofstream(script, std::ios::binary)
        << "local lesnik = require(\"Lesnik\")\n"
           "local list = lesnik.ListPorostniMapy()\n"
           "local legenda = list:FindElementByName(\"Legenda\")\n"
           "local ramecek = list:FindElementByName(\"Ramecek_legendy\")\n"
           "local radky = legenda:FindElementByName(\"GES\")\n"
           "local mimo, nejdelsi = 0, 0\n"
           "for i = 0, radky.Count - 1 do\n"
           "    local radek = radky:Get(i)\n"
           "    local pohled = radek:FindElementByClass(\"TView\")\n"
           "    if pohled.MinY < legenda.MinY - 1e-9 or pohled.MaxY > legenda.MaxY + 1e-9 then mimo = mimo + 1 end\n"
           "    local popisek = radek:FindElementByClass(\"TText\")\n"
           "    local konec = popisek.MinX + utf8.len(popisek.Text) * 0.6 * legenda.TextHeight\n"
           "    nejdelsi = math.max(nejdelsi, konec)\n"
           "end\n"
           "MainTool.Text = string.format(\"%d|%d|%s|%s\", radky.Count, mimo, tostring(nejdelsi <= ramecek.MaxX),\n"
           "    radky:Get(radky.Count - 1).Value)\n"
           "free(list)\n";
    program->tool->ExecuteScript(script);
    app_tests::ProgramStart::Pump();
    const std::string said = program->tool->GetText();
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});
    // More rows than the 18 of the template's size, all in the box, the captions within the legend's frame, and
    // the last one counting the classes left out.
    int rows = 0, outside = 0;
    char fits[8] = {}, last[128] = {};
    ASSERT_EQ(std::sscanf(said.c_str(), "%d|%d|%7[^|]|%127[^\n]", &rows, &outside, fits, last), 4) << said;
    EXPECT_GT(rows, 18) << said;
    EXPECT_LT(rows, 60 + 4) << said;
    EXPECT_EQ(outside, 0) << said;
    EXPECT_STREQ(fits, "true") << said;
    EXPECT_EQ(std::string(last).rfind("… a dalších ", 0), 0u) << said;
}

/// Whether each component of `a` lies within one step of a colour code (8) of `b`'s: a legend sample's colour
/// number holds a colour to that precision.
bool NearColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

/// How many pixels of `area` in `picture` have the colour `rgb` to a colour code's precision.
int PixelsNear(const QImage& picture, const QRect& area, QRgb rgb)
{
    int count = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += NearColour(picture.pixel(x, y), rgb);
    return count;
}

/**
 * The stand map's own lines are read from its shapefile, which gives them the colour of imported lines, but the map
 * draws them as plain lines: the legend strip's and the printed legend's sample of "Porostní linie" has the colour
 * of the lines the map window shows, and no pixel of the map or of either legend has the imported lines' red.
 */
TEST_F(LegendOnScreen, TheStandMapsLinesSampleHasTheColourTheMapDrawsThemIn)
{
    if (!testsupport::HasTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    ProgramOnDemoCopy::SetUp();
    program->Run("Lesní mapa", "Porostní mapa");
    const QRgb importedRed =
        device::ToQColor(DejBarvicku(lumaro::DefaultImportedStyle(lumaro::ImportedShape::Line).barva)).rgb();

    // The lines' colour in the map window: the one colour other than the white fill within the white stand groups.
    const QImage map = program->Picture();
    ASSERT_FALSE(map.isNull());
    QRect stands;
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            if ((map.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                stands |= QRect(x, y, 1, 1);
    ASSERT_FALSE(stands.isEmpty()) << "the stand map's white stand groups in view";
    std::map<QRgb, int> inStands;
    for (int y = stands.top(); y <= stands.bottom(); ++y)
        for (int x = stands.left(); x <= stands.right(); ++x)
            if ((map.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++inStands[map.pixel(x, y) & 0xFFFFFF];
    ASSERT_FALSE(inStands.empty()) << "the stand lines drawn";
    const QRgb lines = std::max_element(inStands.begin(), inStands.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first;
    EXPECT_FALSE(NearColour(lines, importedRed));
    EXPECT_EQ(PixelsNear(map, map.rect(), importedRed), 0) << "the stand map's lines keep their own colour";

    // The strip's row of the lines: a sample of their colour.
    TMainForm* main = program->tool->GetMainForm();
    auto* rows = main->findChild<QListWidget*>("TridyMapy");
    ASSERT_NE(rows, nullptr);
    const QList<QListWidgetItem*> found = rows->findItems("Porostní linie", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const QRect place = rows->visualItemRect(found.front());
    const QImage window = main->grab().toImage();
    const QRect row(rows->viewport()->mapTo(main, place.topLeft()), place.size());
    EXPECT_GE(PixelsNear(window, row, lines), 34 * 18 * 9 / 10) << "the strip's sample of the stand lines";
    EXPECT_EQ(PixelsNear(window, row, importedRed), 0);

    // The printed legend's row "Porostní linie": its line sample in the lines' colour, no red anywhere in it.
    const std::string script = scene.root + "radek.zarvo";
    std::ofstream(script, std::ios::binary)
        << "local list = require(\"Lesnik\").ListPorostniMapy()\n"
           "local radky = list:FindElementByName(\"Legenda\"):FindElementByName(\"GES\")\n"
           "for i = 0, radky.Count - 1 do\n"
           "    local radek = radky:Get(i)\n"
           "    if radek:FindElementByClass(\"TText\").Text == \"Porostní linie\" then\n"
           "        local v = radek:FindElementByClass(\"TView\")\n"
           "        MainTool.Text = string.format(\"%.6f %.6f %.6f %.6f\", v.MinX, v.MinY, v.MaxX, v.MaxY)\n"
           "    end\n"
           "end\n"
           "free(list)\n";
    program->tool->SetText("");
    program->tool->ExecuteScript(script);
    app_tests::ProgramStart::Pump();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(program->tool->GetText().c_str(), "%lf %lf %lf %lf", &x1, &y1, &x2, &y2), 4)
        << program->tool->GetText();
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
    const double perMetre = kDpi / 0.0254, sheetHeight = 0.297;
    // The sample's inside, its frame left out.
    const QRect sample(QPoint(static_cast<int>(x1 * perMetre) + 3, static_cast<int>((sheetHeight - y2) * perMetre) + 3),
                       QPoint(static_cast<int>(x2 * perMetre) - 3, static_cast<int>((sheetHeight - y1) * perMetre) - 3));
    EXPECT_GE(PixelsNear(page, sample, lines), sample.width() / 2) << "the printed sample's line";
    EXPECT_EQ(PixelsNear(page, sample, importedRed), 0) << "the printed sample is not red";
    EXPECT_EQ(PixelsNear(page, QRect(QPoint(static_cast<int>(0.341 * perMetre), 0), page.rect().bottomRight()),
                         importedRed),
              0)
        << "no red in the legend";
}

} // namespace
