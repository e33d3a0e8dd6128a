#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "outside/symbol/SymbolLibraryFiles.h"
#include "outside/symbol/TBGIFont.h"
#include "outside/symbol/TDunelSymbols.h"
#include "outside/symbol/TLinioveZnacky.h"
#include "outside/symbol/TTextStyles.h"
#include "space/TGeometry.h"
#include "testsupport/TempFolder.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<int> Reported(std::string_view text, bool lines)
{
    std::vector<int> numbers;
    auto report = [&](int line, std::string_view) { numbers.push_back(line); };
    if (lines)
        symbol::ParseLineSymbols(text, report);
    else
        symbol::ParsePointSymbols(text, report);
    return numbers;
}

} // namespace

TEST(TDunelSymbols, EveryNumberIsBoundedAndABrokenLineIsSkipped)
{
    const std::string text = "; comment\r\n"
                             "LINE 0 0 1 1\n" // 2: before any symbol
                             "999\n"          // 3: code too small
                             "1012\n"
                             "LINE 0 0 1 1\n"
                             "LINE 0 0 51 0\n" // 6: beyond 50 mm
                             "FILL 0 0 1 1\n"  // 7: two points are no polygon
                             "CIRCLE 0 0 -1\n" // 8: no radius
                             "DISC 0 0 nan\n"  // 9: not a number
                             "RECT 1 1 -1 -1\n"
                             "HATCH 1\n" // 11: unknown item
                             "40000\n"   // 12: code too large
                             "1013\r"
                             "DISC 0 0 0.5\n";
    EXPECT_EQ(Reported(text, false), (std::vector<int>{2, 3, 6, 7, 8, 9, 11, 12}));
    const auto symbols = symbol::ParsePointSymbols(text, nullptr);
    ASSERT_EQ(symbols.size(), 2u);
    const symbol::PointSymbol& survey = symbols.at(1012);
    EXPECT_EQ(survey.items.size(), 1u);
    symbol::MmPoint min;
    symbol::MmPoint max;
    survey.Extent(min, max);
    EXPECT_EQ(min.x, -1);
    EXPECT_EQ(max.y, 1);
    symbols.at(1013).Extent(min, max);
    EXPECT_EQ(min.x, -0.5);
    EXPECT_EQ(max.y, 0.5);
}

TEST(TDunelSymbols, ALibraryIsParsedAgainOnlyWhenItsFileChanges)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "Fonty.txt";
    std::ofstream(path) << "1012\nDISC 0 0 1\n";
    int reports = 0;
    auto report = [&](int, std::string_view) { ++reports; };
    const auto first = symbol::LoadPointSymbols(path, report);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(symbol::LoadPointSymbols(path, report), first);
    std::ofstream(path) << "1012\nDISC 0 0 1\n1013\nBROKEN\n";
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    const auto second = symbol::LoadPointSymbols(path, report);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->size(), 2u);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(symbol::LoadPointSymbols(folder / "chybi.txt", report), nullptr);
}

TEST(TDunelSymbols, DrawsThroughTheDeviceAndDescribesItsRectangle)
{
    testsupport::TempFolder folder;
    std::ofstream(folder / "Fonty.txt") << "1000\nRECT -1 -1 1 2\nLINE -1 0 1 0\nFILL 0 0 1 0 1 1\n";
    auto device = kernel::MakeElement<TRecordingDevice>();
    device->SetSurface(200, 200);
    device->SetupPage(nullptr);
    device->GetProjection()->ChangeProjection({100.0, 200.0}, 1000.0, device->GetPage());
    auto symbols = kernel::MakeElement<TDunelSymbols>();
    ASSERT_TRUE(symbols->LoadFromFile(folder / "Fonty.txt"));
    symbols->SetDevice(device.get());
    symbols->PaintSymbol(100.0, 200.0, std::numbers::pi / 2, 1000, 0x0000FF);
    EXPECT_EQ(device->LinesOf("MoveTo").size(), 1u);
    EXPECT_EQ(device->LinesOf("Polygon").size(), 1u);
    symbols->PaintSymbol(100.0, 200.0, 0.0, 1001, 0x0000FF); // no such symbol
    EXPECT_EQ(device->LinesOf("Polygon").size(), 1u);

    // 1 mm of paper is 1 m of the model at 1:1000; the rectangle is not turned.
    auto point = kernel::MakeElement<TPointElement>();
    point->SetByDoubleRect({100.0, 200.0, 100.0, 200.0});
    const TDoubleRect rect = symbols->OpsanyObdelnik(point.get(), 1000);
    EXPECT_NEAR(rect.MinX, 99.0, 1e-9);
    EXPECT_NEAR(rect.MaxY, 202.0, 1e-9);
    const TDoubleRect none = symbols->OpsanyObdelnik(point.get(), 1001);
    EXPECT_EQ(none.MinX, 100.0);
    EXPECT_EQ(none.MaxX, 100.0);
}

TEST(TLinioveZnacky, WidthsDashesAndMarksAreBounded)
{
    const std::string text = "1002\nWIDTH 0.25\nDASH 2 1\n"
                             "WIDTH 6\n"          // 4: wider than 5 mm
                             "DASH 2\n"           // 5: a dash without its gap
                             "DASH 0.01 1\n"      // 6: shorter than 0.1 mm
                             "MARK 0.1 0 0 0 1\n" // 7: a step under 0.5 mm
                             "MARK 4 0 0 0 1\n";
    EXPECT_EQ(Reported(text, true), (std::vector<int>{4, 5, 6, 7}));
    const auto symbols = symbol::ParseLineSymbols(text, nullptr);
    const symbol::LineSymbol& line = symbols.at(1002);
    EXPECT_EQ(line.width, 0.25);
    EXPECT_EQ(line.dashes, (std::vector<double>{2, 1}));
    ASSERT_EQ(line.marks.size(), 1u);
    EXPECT_EQ(line.marks[0].step, 4);
}

TEST(TLinioveZnacky, TheShippedLibrariesParseWithoutAReport)
{
    for (const char* name : {"Fonty.txt", "linzn.txt"})
    {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(QUORDA_SOURCE_DIR) + "/outside/symbol/library/" + name);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        const bool lines = std::string(name) == "linzn.txt";
        EXPECT_TRUE(Reported(text, lines).empty());
        EXPECT_GE(lines ? symbol::ParseLineSymbols(text, nullptr).size()
                        : symbol::ParsePointSymbols(text, nullptr).size(),
                  4u);
    }
}

TEST(TBGIFont, OutlinesFollowHeightWidthDirectionAndDistance)
{
    testsupport::SharedGuiApplication(); // fonts come from it
    auto font = kernel::MakeElement<TBGIFont>();
    ASSERT_FALSE(font->GetFontError());
    auto text = kernel::MakeElement<TBGIText>();
    text->text = "Hora";
    text->startX = 1000.0;
    text->startY = 500.0;
    text->height = 10.0;
    font->SetText(*text);
    const TDoubleRect plain = font->GetRect();
    EXPECT_NEAR(plain.MinX, 1000.0, 2.0);
    EXPECT_NEAR(plain.MaxY, 510.0, 1.5); // capital letters reach the height
    EXPECT_GT(plain.MaxX - plain.MinX, 15.0);

    text->widthCoef = 2.0;
    font->SetText(*text);
    EXPECT_NEAR(font->GetRect().MaxX - font->GetRect().MinX, 2 * (plain.MaxX - plain.MinX), 1.0);
    text->widthCoef = 0.0;
    text->distance = 5.0;
    font->SetText(*text);
    EXPECT_NEAR(font->GetRect().MaxX - font->GetRect().MinX, plain.MaxX - plain.MinX + 15.0, 1.0);
    text->distance = 0.0;
    text->direction = std::numbers::pi / 2;
    font->SetText(*text);
    EXPECT_GT(font->GetRect().MaxY - font->GetRect().MinY, 15.0);
    EXPECT_LT(font->GetRect().MaxX - font->GetRect().MinX, 12.0);

    text->text = "";
    font->SetText(*text);
    EXPECT_EQ(font->GetRect().MaxX, 0.0);
}

TEST(TBGIFont, DrawsPolygonsThroughTheDevice)
{
    EXPECT_STREQ(symbol::FontFamily(1), "DejaVu Serif");
    EXPECT_STREQ(symbol::FontFamily(99), symbol::FontFamily(0));
    testsupport::SharedGuiApplication();
    auto device = kernel::MakeElement<TRecordingDevice>();
    auto font = kernel::MakeElement<TBGIFont>();
    font->SetDevice(device.get());
    auto text = kernel::MakeElement<TBGIText>();
    text->text = "Žár";
    text->height = 5.0;
    font->SetText(*text);
    font->Draw(0x00FF00);
    EXPECT_GE(device->LinesOf("Polygon").size(), 2u);
}

TEST(TBGIFont, ZobrazTextStrokesTheOutlineRingsWithMovesAndLinesOnly)
{
    testsupport::SharedGuiApplication();
    auto device = kernel::MakeElement<TRecordingDevice>();
    auto font = kernel::MakeElement<TBGIFont>();
    font->SetDevice(device.get());
    auto text = kernel::MakeElement<TBGIText>();
    text->text = "Ob";
    text->height = 5.0;
    font->SetText(*text);
    font->ZobrazText(0x0000FF);
    const std::vector<std::string> drawing = device->Drawing();
    ASSERT_FALSE(drawing.empty());
    for (const std::string& call : drawing)
        EXPECT_TRUE(call.rfind("MoveTo(", 0) == 0 || call.rfind("LineTo(", 0) == 0) << call;
    // One ring a move: "O" has two rings and "b" two, as the filled drawing's outline has them.
    device->ClearLog();
    font->Draw(0x0000FF);
    EXPECT_EQ(device->LinesOf("Polygon").size(), 2u) << "the filled drawing joins a letter's rings";
    device->ClearLog();
    font->ZobrazText(0x0000FF);
    EXPECT_EQ(device->LinesOf("MoveTo").size(), 4u);
}

TEST(TBGIFont, TheParallelogramOfATurnedTextEnclosesEveryOutlinePoint)
{
    testsupport::SharedGuiApplication();
    auto device = kernel::MakeElement<TRecordingDevice>();
    auto font = kernel::MakeElement<TBGIFont>();
    font->SetDevice(device.get());
    auto text = kernel::MakeElement<TBGIText>();
    text->text = "Lesy";
    text->startX = 200.0;
    text->startY = 100.0;
    text->height = 8.0;
    text->direction = std::numbers::pi / 6;
    text->slope = 0.2;
    const TDoubleRect described = font->CalculateOpsanyObdelnik(*text);
    TDoubleCoord p[4];
    font->OpsanyKosodelnik(p[0], p[1], p[2], p[3]);
    // The base runs at 30°: P2 lies along it from P1.
    EXPECT_NEAR(std::atan2(p[1].Y - p[0].Y, p[1].X - p[0].X), std::numbers::pi / 6, 1e-9);
    const TDoubleCoord ring[] = {p[0], p[1], p[3], p[2]};
    const auto inside = [&](double x, double y) {
        for (int i = 0; i < 4; ++i)
        {
            const TDoubleCoord a = ring[i];
            const TDoubleCoord b = ring[(i + 1) % 4];
            if ((b.X - a.X) * (y - a.Y) - (b.Y - a.Y) * (x - a.X) < -1e-9)
                return false; // right of a counter-clockwise edge
        }
        return true;
    };
    font->ZobrazText(0);
    int points = 0;
    for (const TRecordingDevice::Call& call : device->Calls())
        if (call.operation == "MoveTo" || call.operation == "LineTo")
        {
            double x = 0;
            double y = 0;
            ASSERT_EQ(std::sscanf(call.arguments.c_str(), "%lf, %lf", &x, &y), 2) << call.arguments;
            EXPECT_TRUE(inside(x, y)) << x << ", " << y;
            EXPECT_GE(x, described.MinX - 1e-9);
            EXPECT_LE(x, described.MaxX + 1e-9);
            EXPECT_GE(y, described.MinY - 1e-9);
            EXPECT_LE(y, described.MaxY + 1e-9);
            ++points;
        }
    EXPECT_GT(points, 20);

    text->text = "";
    font->SetText(*text);
    font->OpsanyKosodelnik(p[0], p[1], p[2], p[3]);
    EXPECT_EQ(p[3].X, 200.0) << "an empty text's corners are its start point";
}

TEST(TTextStyles, AStyleFillsTheRecordAndAnUnknownOneLeavesItAlone)
{
    testsupport::SharedGuiApplication();
    auto font = kernel::MakeElement<TBGIFont>();
    TTextStyles* styles = font->GetStyles();
    ASSERT_EQ(styles, font->GetStyles()) << "one list, made once";
    for (const std::int32_t code : {3, 7})
    {
        auto* style = kernel::NewElement<TFontTextStyle>();
        style->code = code;
        style->font = 1;
        style->height = code * 1.5;
        style->widthCoef = 0.8;
        style->slope = 0.1;
        style->distance = 0.5;
        style->textMode = 2;
        style->colour = 9;
        styles->AddElement(style);
    }
    EXPECT_EQ(styles->GetStyleOfCode(7)->height, 10.5);
    EXPECT_EQ(styles->GetStyleOfCode(5), nullptr);

    auto text = kernel::MakeElement<TBGIText>();
    text->text = "Hora";
    text->height = 2.0;
    EXPECT_FALSE(font->ApplyStyle(*text, 5));
    EXPECT_EQ(text->height, 2.0);
    ASSERT_TRUE(font->ApplyStyle(*text, 7));
    EXPECT_EQ(text->dunelFont, 1);
    EXPECT_EQ(text->height, 10.5);
    EXPECT_EQ(text->widthCoef, 0.8);
    EXPECT_EQ(text->slope, 0.1);
    EXPECT_EQ(text->distance, 0.5);
    EXPECT_EQ(text->textMode, 2);
    EXPECT_EQ(text->barva, 9);
    // The styled record draws at the style's height.
    font->SetText(*text);
    EXPECT_NEAR(font->GetRect().MaxY - font->GetRect().MinY, 10.5, 4.0);
}

// Without a GUI application there are no fonts: the renderer says so, measures nothing and draws nothing, so a
// caller that draws anyway leaves the map as it was. The GUI application of the other tests lives on in this
// process, so the check runs in a fresh one.
namespace {

[[noreturn]] void DrawWithoutFonts()
{
    int argc = 1;
    char name[] = "symbol_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv); // an application, but one without fonts
    auto device = kernel::MakeElement<TRecordingDevice>();
    auto font = kernel::MakeElement<TBGIFont>();
    font->SetDevice(device.get());
    auto text = kernel::MakeElement<TBGIText>();
    text->text = "Hora";
    text->height = 10.0;
    font->SetText(*text);
    font->Draw(0x0000FF);
    font->ZobrazText(0x0000FF);
    const bool quiet = font->GetFontError() && device->Drawing().empty() && font->GetRect().MaxX == 0.0;
    std::_Exit(quiet ? 0 : 1);
}

} // namespace

TEST(TBGIFont, WithoutFontsItReportsTheErrorAndDrawsNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DrawWithoutFonts(), testing::ExitedWithCode(0), "");
}
