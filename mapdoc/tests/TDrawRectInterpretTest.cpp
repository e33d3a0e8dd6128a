/*
 * Draws rectangles, selection handles and picture files through their interprets and checks the
 * result by pixels and by the messages reported. DrawWith makes a fresh interpret for each
 * drawing, so nothing carries over to the next one except what the element or the sheet keeps.
 * Reports about missing files reach the recording main tool, which has to exist before the drawing
 * and be pumped before its protocol is read.
 */
#include "mapdoc/interprets/TDrawRectInterpret.h"

#include "testsupport/interpret/SheetFixtures.h"

#include "graphics/TGraphicFileElement.h"
#include "graphics/TSelectedElement.h"
#include "mapdoc/MapDocPackage.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using fixtures::Sheet;
using kernel::MakeElement;

namespace {

constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kGrey = 0x808080;

/// Draws `element` with a new interpret of class T on the sheet.
template <class T> void DrawWith(Sheet& sheet, TElement& element)
{
    auto interpret = MakeElement<T>();
    interpret->Reset(sheet.device.get());
    interpret->SetInput(&element);
    interpret->DoIt();
}

/// A 4 × 2 picture file, red, in the test's temporary folder.
std::string RedPicture()
{
    // The process number in the name keeps test programs running at the same time from overwriting
    // or removing each other's picture.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("red-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    // QImage leaves new pixels uninitialised, hence the fill; save picks the PNG format from the
    // file's suffix. The red of qRgb(255, 0, 0) is read back as kRed, 0x0000FF, because sheet
    // colours keep red in the low byte.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

} // namespace

TEST(TDrawRectInterpret, DrawsTheRectangleWithItsOwnPenAndBrush)
{
    MapDoc_Initialize();
    Sheet sheet;
    auto rect = MakeElement<TDrawRectangle>();
    rect->SetByDoubleRect({10, 10, 30, 20}); // columns 10-30, rows 60-70
    rect->SetPenColor(graphics::clBlack);
    rect->SetBrushColor(kRed);
    rect->SetBrushStyle(graphics::BrushStyle::bsSolid);
    DrawWith<TDrawRectInterpret>(sheet, *rect);
    EXPECT_EQ(sheet.Pixel(10, 65), graphics::clBlack);
    EXPECT_EQ(sheet.Pixel(20, 65), kRed);
    EXPECT_EQ(sheet.Pixel(20, 58), graphics::clWhite);
    EXPECT_FALSE(MakeElement<TDrawRectInterpret>()->QGoInside(rect.get()));
}

TEST(TSelectedElementInterpret, DrawsEightHandlesAtTheCornersAndTheMiddlesOfTheSides)
{
    MapDoc_Initialize();
    Sheet sheet;
    auto selected = MakeElement<TSelectedElement>();
    // The middles come from whole-number halves: width 51 gives 25 and column 45, height 41 gives
    // 20 and row 49.
    selected->SetByDoubleRect({20, 10, 71, 51}); // columns 20-71, rows 29-70: halves 25 and 20
    DrawWith<TSelectedElementInterpret>(sheet, *selected);
    const std::vector<std::pair<int, int>> handles = {{20, 29}, {71, 29}, {20, 70}, {71, 70},
                                                      {45, 29}, {45, 70}, {20, 49}, {71, 49}};
    for (auto [x, y] : handles)
    {
        EXPECT_EQ(sheet.Pixel(x, y), graphics::clBlack) << x << "," << y;
        EXPECT_EQ(sheet.Pixel(x - 5, y), kGrey) << x << "," << y; // the handle's frame, 5 pixels out
    }
    // Between the handles nothing is drawn.
    EXPECT_EQ(sheet.Pixel(32, 29), graphics::clWhite);
    EXPECT_EQ(sheet.Pixel(45, 49), graphics::clWhite);
}

TEST(TBMPFileInterpret, StretchesThePictureIntoItsExtentOrDrawsItAtItsOwnSize)
{
    MapDoc_Initialize();
    testsupport::ScopedRecordingMainTool main;
    const std::string path = RedPicture();
    auto picture = MakeElement<TBMPFileElement>();
    picture->SetFileName(path);

    // Stretched into columns 10-30 and rows 40-50.
    picture->SetByDoubleRect({10, 30, 30, 40});
    {
        Sheet sheet;
        DrawWith<TBMPFileInterpret>(sheet, *picture);
        EXPECT_EQ(sheet.Pixel(10, 40), kRed);
        EXPECT_EQ(sheet.Pixel(29, 49), kRed);
        EXPECT_EQ(sheet.Pixel(31, 45), graphics::clWhite);
    }
    // A height of 0: the picture's own 4 × 2 pixels from the extent's top left.
    picture->SetByDoubleRect({10, 40, 30, 40});
    {
        Sheet sheet;
        DrawWith<TBMPFileInterpret>(sheet, *picture);
        EXPECT_EQ(sheet.Pixel(10, 40), kRed);
        // The picture covers columns 10-13 and rows 40-41, so this is its last pixel, and the two
        // checks below read just past its right and lower edges.
        EXPECT_EQ(sheet.Pixel(13, 41), kRed);
        EXPECT_EQ(sheet.Pixel(14, 40), graphics::clWhite);
        EXPECT_EQ(sheet.Pixel(10, 42), graphics::clWhite);
    }
    // Pumping delivers what is still queued, so an empty protocol afterwards means that no report
    // was made.
    main.Pump();
    EXPECT_TRUE(main->Protocol().empty());
    // A failed EXPECT does not leave the test, so the file is removed even then.
    std::filesystem::remove(path);
}

TEST(TBMPFileInterpret, AMissingPictureIsReportedAtEachDrawing)
{
    MapDoc_Initialize();
    testsupport::ScopedRecordingMainTool main;
    Sheet sheet;
    auto picture = MakeElement<TGraphicFileElement>();
    picture->SetByDoubleRect({10, 30, 30, 40});
    picture->SetFileName("/nonexistent/mapa.bmp");
    DrawWith<TBMPFileInterpret>(sheet, *picture);
    // The second call uses a new interpret on the same picture; a failure remembered in the
    // picture would leave only one line in the protocol.
    DrawWith<TBMPFileInterpret>(sheet, *picture);
    main.Pump();
    EXPECT_EQ(main->Protocol(), (std::vector<std::string>{"Soubor nenalezen: /nonexistent/mapa.bmp",
                                                          "Soubor nenalezen: /nonexistent/mapa.bmp"}));
    EXPECT_EQ(sheet.Pixel(20, 45), graphics::clWhite);
}

TEST(TBMPFileInterpret, ServesOnlyThePlainPictureClassesAndOnlyOnCanvases)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TBMPFileInterpret>();
    EXPECT_TRUE(interpret->IsItsClass(TGraphicFileElement::StaticClass()));
    EXPECT_TRUE(interpret->IsItsClass(TBMPFileElement::StaticClass()));
    EXPECT_FALSE(interpret->IsItsClass(TRectEntity::StaticClass()));

    // A device without a canvas neither draws nor reports.
    testsupport::ScopedRecordingMainTool main;
    auto device = MakeElement<TDevice>();
    auto picture = MakeElement<TGraphicFileElement>();
    picture->SetFileName("/nonexistent/mapa.bmp");
    // The file is missing here too, so an attempt to load it would show up as a report.
    interpret->Reset(device.get());
    interpret->SetInput(picture.get());
    interpret->DoIt();
    main.Pump();
    EXPECT_TRUE(main->Protocol().empty());
}
