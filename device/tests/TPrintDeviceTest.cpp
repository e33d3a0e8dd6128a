/*
 * Checks what a print device puts on its page and how print jobs begin, end and fail. The drawing
 * tests lend the device the canvas of a white bitmap and compare pixels; the job tests print to a
 * PDF in a temporary folder and read it back with pdfinfo and pdftoppm. A device made without
 * arguments begins a job at once and ends it when freed, so these tests prepare the printer before
 * making the device and reset the device before opening the file. A device made with
 * kExternalPrintJob leaves both steps to its caller. The last tests kill a second run of this
 * program in mid-write, and plant leftover drafts, to see what stays in the output folder.
 */
#include "CanvasFixtures.h"
#include "PrintFixtures.h"

#include "device/Bitmap.h"
#include "device/Canvas.h"
#include "device/FileImage.h"
#include "device/QtDrawing.h"
#include "device/TPageProjection.h"
#include "device/TPrintDevice.h"
#include "device/TPrinter.h"
#include "device/T_Page.h"
#include "kernel/TextFileLines.h"
#include "testsupport/KilledAtCall.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using graphics::clBlack;
using graphics::clWhite;

// Red sits in the lowest byte and blue in the third, the reverse of Qt's QRgb. Pixels therefore go
// through FromQRgb or ToQColor before they are compared with these values.
constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kGreen = 0x00FF00;
constexpr graphics::Color kBlue = 0xFF0000;
constexpr graphics::Color kYellow = 0x00FFFF;

/**
 * An external-job print device of a fresh printer object, drawing on a white bitmap instead of paper so that
 * the pixels it prints can be read; a model at 1 : 1000.
 */
struct PaperDevice
{
    // The body runs once all three members exist. The projection is set from the device's own
    // page, so a paper pixel and a device pixel are the same thing in the tests.
    PaperDevice(std::int32_t width, std::int32_t height) : paper(width, height)
    {
        device->SetCanvas(&paper.GetCanvas());
        device->GetProjection()->ChangeProjection({100.0, 100.0}, 1000.0, device->GetPage());
    }
    // Takes the bitmap's canvas away from the device while both are still alive; the device is
    // destroyed first and must not be left holding a canvas it was only lent.
    ~PaperDevice() { device->SetCanvas(nullptr); }

    const QImage& Image() { return paper.GetImage(); }
    // Model coordinates that land on the given pixel. The quarter pixel keeps rounding errors of
    // the conversion from tipping the point into a neighbour: 10.25 comes back as 10 whether it is
    // rounded or cut.
    TDoubleCoord At(double column, double row) const
    {
        const TPageProjection* projection = device->GetProjection();
        return {projection->GetModelX(column + 0.25), projection->GetModelY(row + 0.25)};
    }
    // Paints the bitmap directly, not through the device, and covers everything on it, so it has
    // to come before the drawing under test.
    void Fill(graphics::Color color)
    {
        paper.GetCanvas().GetBrush() = {color, graphics::BrushStyle::bsSolid};
        paper.GetCanvas().FillRect({0, 0, paper.GetWidth(), paper.GetHeight()});
    }

    // The order of the members matters: the printer is in place before the device is made, and, as
    // destruction runs backwards, the device goes before the bitmap and the printer.
    fixtures::ScopedPrinter printer;
    device::Bitmap paper;
    kernel::ElementPtr<TPrintDevice> device = kernel::MakeElement<TPrintDevice>(device::kExternalPrintJob);
};

/// The smallest rectangle of the pixels of one colour (Right and Bottom inclusive); Left > Right for none.
TRect BoundsOf(const QImage& image, graphics::Color color)
{
    // Starts inside out, so the first matching pixel sets all four sides and an image without a
    // match keeps Right at -1. The match is exact: a pixel blended with its surroundings does not
    // count.
    TRect bounds{image.width(), image.height(), -1, -1};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (device::FromQRgb(image.pixel(x, y)) == color)
            {
                bounds.Left = std::min(bounds.Left, x);
                bounds.Top = std::min(bounds.Top, y);
                bounds.Right = std::max(bounds.Right, x);
                bounds.Bottom = std::max(bounds.Bottom, y);
            }
    return bounds;
}

bool SameRect(const TRect& a, const TRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

/// A 300 × 200 picture in four colours: red upper left, green upper right, blue lower left, yellow lower right.
QImage Quadrants(QImage::Format format = QImage::Format_RGB32)
{
    // The sides are in the ratio 3 : 2, like the 60 × 40 targets of the picture tests, so the
    // whole picture shrinks evenly by 5 and each quarter, 150 × 100, by 2.5.
    QImage image(300, 200, format);
    QPainter painter(&image);
    painter.fillRect(0, 0, 150, 100, device::ToQColor(kRed));
    painter.fillRect(150, 0, 150, 100, device::ToQColor(kGreen));
    painter.fillRect(0, 100, 150, 100, device::ToQColor(kBlue));
    painter.fillRect(150, 100, 150, 100, device::ToQColor(kYellow));
    return image;
}

/** A bitmap holding the four-colour picture. */
struct QuadrantBitmap : device::Bitmap
{
    // The bitmap has the size of the picture, so drawing at (0, 0) leaves no part of it uncovered.
    QuadrantBitmap() : device::Bitmap(300, 200)
    {
        const device::FileImage source(Quadrants(), device::ImageFormat::Other);
        GetCanvas().Draw(0, 0, &source);
    }
};

/// Whether a pixel is within `tolerance` of a colour in every channel (JPEG is not exact).
bool Near(QRgb pixel, graphics::Color color, int tolerance = 40)
{
    // The four test colours differ from one another by 255 in at least one channel, so a tolerance
    // of 40 cannot take one for another.
    const QColor expected = device::ToQColor(color);
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

/// A GIF of one transparent pixel.
const unsigned char kTransparentGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04,
                                         0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                         0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

void WriteBytes(const std::string& path, const unsigned char* bytes, std::size_t size)
{
    // ASSERT_TRUE returns from this helper only, which is why the helper returns void; the calling
    // test goes on after a failure here.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(size));
}

/// Sets the printer up for a test page: A5 at 100 pixels per inch, jobs to `file`.
void PreparePaper(TPrinter& printer, const std::string& file)
{
    // Has to run before the job begins, which for a device made without arguments means before the
    // device is made. A5 is 148 × 210 mm, so at 100 pixels per inch the sheet is about 583 × 827
    // pixels.
    printer.GetQPrinter().setPageSize(QPageSize(QPageSize::A5));
    printer.GetQPrinter().setResolution(100);
    printer.SetOutputFile(file);
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave the helper and the test would run on.
#define REQUIRE_POPPLER()                                                                                              \
    if (!fixtures::HasTool("pdfinfo") || !fixtures::HasTool("pdftoppm"))                                               \
    GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) are not installed"

} // namespace

// --- Thick lines ---

TEST(TPrintDevice, ThickLinesBandColouredSegmentsOnly)
{
    struct Row
    {
        const char* name;
        graphics::Color color;
        bool thickLines;
        graphics::Color background;
        bool square; ///< a band cut at the end points, else the pen's round ends reach beyond them
    };
    // Only the first row is banded. Black and white count as ordinary lines even with thick lines
    // on, and the last row shows that a colour alone is not enough. The white line gets a blue
    // background because it could not be found on white paper.
    const Row rows[] = {
        {"red_band", kRed, true, clWhite, true},
        {"black_ordinary_line", clBlack, true, clWhite, false},
        {"white_ordinary_line", clWhite, true, kBlue, false},
        {"without_thick_lines", kRed, false, clWhite, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PaperDevice paper(120, 100);
        paper.Fill(row.background);
        paper.device->SetThickLines(row.thickLines);
        paper.device->SetPen({row.color, 10});
        paper.device->MoveToDevice(20, 50);
        paper.device->LineToDevice(80, 50);
        const TRect bounds = BoundsOf(paper.Image(), row.color);
        if (row.square)
        {
            // A width of 10 centred on row 50 fills rows 45 to 54, and the ends at 20 and 80 fill
            // columns 20 to 79. That makes 60 × 10 pixels, and the count proves the rectangle has
            // no holes.
            EXPECT_TRUE(SameRect(bounds, {20, 45, 79, 54}))
                << bounds.Left << " " << bounds.Top << " " << bounds.Right << " " << bounds.Bottom;
            EXPECT_EQ(fixtures::CountPixels(paper.Image(), row.color), 60 * 10);
            // Drawing a band leaves its mark on the device: afterwards the pen is solid and the
            // brush has the line's colour. Code that fills something next has to set its own
            // brush.
            EXPECT_EQ(paper.device->GetPen()->style, graphics::PenStyle::psSolid);
            EXPECT_EQ(paper.device->GetBrush()->color, row.color);
        }
        else
        {
            // Round ends of a pen 10 wide reach about 5 pixels past 20 and 80. Only the overshoot
            // is checked, since the exact outline of a round end is the painter's affair.
            EXPECT_LT(bounds.Left, 20);
            EXPECT_GT(bounds.Right, 80);
        }
    }
}

TEST(TPrintDevice, ThickBandFollowsTheSegmentAcross)
{
    PaperDevice paper(120, 100);
    paper.device->SetThickLines(true);
    paper.device->SetPen({kRed, 10});
    // A 3-4-5 segment: the band's half width 5 across it is (−4, 3) exactly.
    paper.device->MoveToDevice(30, 20);
    paper.device->LineToDevice(60, 60);
    const QImage& image = paper.Image();
    // The segment runs (30, 40) with length 50, and (45, 40) is its middle. From there (42, 41)
    // lies 3 × 0.8 + 1 × 0.6 = 3 pixels across, inside the half width of 5, while (38, 44) lies 7
    // × 0.8 + 4 × 0.6 = 8 across, outside it.
    EXPECT_EQ(device::FromQRgb(image.pixel(45, 40)), kRed);    // on the segment
    EXPECT_EQ(device::FromQRgb(image.pixel(42, 41)), kRed);    // 3 pixels across
    EXPECT_EQ(device::FromQRgb(image.pixel(38, 44)), clWhite); // 8 pixels across
    // Only 2.2 pixels past the end along the segment and 0.4 off its axis: a round end of radius 5
    // would have coloured this pixel.
    EXPECT_EQ(device::FromQRgb(image.pixel(61, 62)), clWhite); // beyond the end: cut square

    // A segment shorter than a pixel prints nothing.
    const int before = fixtures::CountPixels(image, kRed);
    // The pen already stands at (60, 60), so the next segment has length zero and no direction to
    // lay a band across. The change to green makes a stray pixel show up, and the red count shows
    // that nothing was painted over.
    paper.device->SetPen({kGreen, 10});
    paper.device->LineToDevice(60, 60);
    EXPECT_EQ(fixtures::CountPixels(paper.Image(), kGreen), 0);
    EXPECT_EQ(fixtures::CountPixels(paper.Image(), kRed), before);
}

TEST(TPrintDevice, ThickModelLinesAreClippedFirst)
{
    PaperDevice paper(120, 100);
    // The clip region ends at column 50, in the middle of the line from 10 to 90.
    paper.device->GetPage()->SetClipRegion({0, 0, 50, 100});
    paper.device->GetPage()->SetClipOn(true);
    paper.device->SetThickLines(true);
    paper.device->SetPen({kRed, 6});
    const TDoubleCoord from = paper.At(10, 30);
    const TDoubleCoord to = paper.At(90, 30);
    paper.device->MoveTo(from.X, from.Y);
    paper.device->LineTo(to.X, to.Y);
    const TRect bounds = BoundsOf(paper.Image(), kRed);
    // Columns stop at 49, where the region ends, and a width of 6 around row 30 gives rows 27 to
    // 32. The cut end is as square as the free one.
    EXPECT_TRUE(SameRect(bounds, {10, 27, 49, 32}))
        << bounds.Left << " " << bounds.Top << " " << bounds.Right << " " << bounds.Bottom;
    // The pen moves to the end that was asked for, not to the point where the line was clipped;
    // otherwise the next LineTo would start from the wrong place.
    EXPECT_EQ(paper.device->GetPenPosition().X, 90);
}

// --- Pictures ---

TEST(TPrintDevice, BitmapsPrintTheirSourceRectangle)
{
    struct Row
    {
        const char* name;
        // Source rectangle in pixels of the picture; a width and height of 0 stand for the whole
        // picture.
        std::int32_t sx, sy, sw, sh;
        graphics::Color upperLeft, upperRight, lowerLeft, lowerRight;
    };
    const Row rows[] = {
        {"whole", 0, 0, 0, 0, kRed, kGreen, kBlue, kYellow},
        {"upper_left_quarter", 0, 0, 150, 100, kRed, kRed, kRed, kRed},
        {"right_half", 150, 0, 150, 200, kGreen, kGreen, kYellow, kYellow},
    };
    const QuadrantBitmap bitmap;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PaperDevice paper(100, 80);
        // The target covers columns 10 to 69 and rows 10 to 49. The pixels read below lie two in
        // from its corners, clear of its edges and of the seams between the colours.
        paper.device->StretchDrawDevice(10, 10, 60, 40, row.sx, row.sy, row.sw, row.sh, &bitmap);
        const QImage& image = paper.Image();
        EXPECT_EQ(device::FromQRgb(image.pixel(12, 12)), row.upperLeft);
        EXPECT_EQ(device::FromQRgb(image.pixel(67, 12)), row.upperRight);
        EXPECT_EQ(device::FromQRgb(image.pixel(12, 47)), row.lowerLeft);
        EXPECT_EQ(device::FromQRgb(image.pixel(67, 47)), row.lowerRight);
        EXPECT_TRUE(SameRect(fixtures::InkBounds(image), {10, 10, 69, 49}));
    }

    // In model units the target comes from the projection.
    PaperDevice paper(100, 80);
    const TPageProjection* projection = paper.device->GetProjection();
    const TDoubleCoord corner = paper.At(10, 10);
    // The corner and both lengths are converted from pixels to model units here and back by the
    // device, so the result must be the very rectangle of the device call above.
    paper.device->StretchDraw(corner.X, corner.Y, projection->GetModelLengthHoriz(60),
                              projection->GetModelLengthVert(40), 0, 0, 150, 100, &bitmap);
    EXPECT_TRUE(SameRect(fixtures::InkBounds(paper.Image()), {10, 10, 69, 49}));
    // The source is the red quarter alone, so all 2400 pixels of the target must be red; a wider
    // source would bring in other colours.
    EXPECT_EQ(fixtures::CountPixels(paper.Image(), kRed), 60 * 40);
}

TEST(TPrintDevice, JpegAndGifPrintThroughABitmapOtherPicturesWhole)
{
    // Serves here for its temporary folder; the pictures are printed through the printers that the
    // PaperDevice objects bring with them.
    fixtures::ScopedPrinter files;
    const std::string jpeg = files.File("quadrants.jpg");
    ASSERT_TRUE(Quadrants().save(QString::fromStdString(jpeg), "JPG", 100));
    const std::string gif = files.File("clear.gif");
    WriteBytes(gif, kTransparentGif, sizeof kTransparentGif);
    const std::string png = files.File("quadrants.png");
    ASSERT_TRUE(Quadrants().save(QString::fromStdString(png), "PNG"));
    const std::string clearPng = files.File("clear.png");
    // The format needs an alpha channel, or the transparent fill would have nothing to be stored
    // in.
    QImage clear(2, 2, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(QString::fromStdString(clearPng), "PNG"));

    {
        SCOPED_TRACE("jpeg source rectangle");
        const auto picture = device::FileImage::Read(jpeg);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetFormat(), device::ImageFormat::Jpeg);
        PaperDevice paper(100, 80);
        paper.device->StretchDrawDevice(10, 10, 60, 40, 0, 0, 150, 100, picture.get());
        // This pixel tells whether the source rectangle was used. It lies near the lower right
        // corner of the target, which is red when only the upper left quarter is drawn and yellow
        // when the whole picture is.
        EXPECT_TRUE(Near(paper.Image().pixel(67, 47), kRed));
    }
    {
        SCOPED_TRACE("gif transparency prints white");
        const auto picture = device::FileImage::Read(gif);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetFormat(), device::ImageFormat::Gif);
        PaperDevice paper(100, 80);
        // The blue ground is what makes the result visible: on white paper a transparent pixel and
        // a white one look the same.
        paper.Fill(kBlue);
        paper.device->StretchDrawDevice(10, 10, 20, 20, 0, 0, 0, 0, picture.get());
        EXPECT_EQ(device::FromQRgb(paper.Image().pixel(15, 15)), clWhite);
        // The target spans columns 10 to 29, so column 35 lies outside it and must keep the ground
        // colour.
        EXPECT_EQ(device::FromQRgb(paper.Image().pixel(35, 15)), kBlue);
    }
    {
        SCOPED_TRACE("other pictures: whole, as they are");
        const auto picture = device::FileImage::Read(png);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetFormat(), device::ImageFormat::Other);
        const auto clearPicture = device::FileImage::Read(clearPng);
        ASSERT_NE(clearPicture, nullptr);
        PaperDevice paper(100, 80);
        paper.Fill(kBlue);
        // The same arguments as for the JPEG, with the opposite result: the whole picture is
        // squeezed into the target, so its yellow corner shows where the quarter would have given
        // red.
        paper.device->StretchDrawDevice(10, 10, 60, 40, 0, 0, 150, 100, picture.get());
        EXPECT_EQ(device::FromQRgb(paper.Image().pixel(67, 47)), kYellow); // the source rectangle is not used
        paper.device->StretchDrawDevice(80, 60, 10, 10, 0, 0, 0, 0, clearPicture.get());
        EXPECT_EQ(device::FromQRgb(paper.Image().pixel(85, 65)), kBlue); // transparent stays transparent
    }
    // A file that cannot be read gives null and no exception, so callers have to test the pointer,
    // as the asserts above do.
    EXPECT_EQ(device::FileImage::Read(files.File("missing.gif")), nullptr);
}

// --- Jobs ---

TEST(TPrintDevice, OwnJobPrintsAPageToTheOutputFile)
{
    REQUIRE_POPPLER();
    fixtures::ScopedPrinter printer;
    const std::string pdf = printer.File("page.pdf");
    PreparePaper(*printer, pdf);
    // Making the device begins the job and its first page; from here on the printer is printing
    // although nobody called BeginDoc.
    auto printDevice = kernel::MakeElement<TPrintDevice>();
    EXPECT_EQ(printDevice->GetName(), "PRINTER");
    EXPECT_TRUE(printer->GetPrinting());
    EXPECT_EQ(printer->GetPageNumber(), 1);
    EXPECT_EQ(printDevice->GetPage()->GetColor(), clWhite);
    // The page is the printable area at the printer's resolution.
    const QRect printable = printer->GetQPrinter().pageLayout().paintRectPixels(100);
    EXPECT_EQ(printDevice->GetPage()->GetWidth(), printable.width());
    // The page keeps its resolution in pixels per metre: 100 per inch is 100 × 1000 / 25.4, about
    // 3937.
    EXPECT_NEAR(printDevice->GetPage()->GetHRes(), 100 * 1000.0 / 25.4, 1e-9);

    TPageProjection* projection = printDevice->GetProjection();
    projection->ChangeProjection({500.0, 500.0}, 1000.0, printDevice->GetPage());
    printDevice->SetBrush({kRed, graphics::BrushStyle::bsSolid});
    // The rectangle is chosen in device pixels and converted to model units, so that the fill must
    // come back to columns 50 to 150 and rows 60 to 120.
    printDevice->FillRect(projection->GetModelRect(50, 60, 150, 120));
    printDevice->SetThickLines(true);
    printDevice->SetPen({kBlue, 8});
    printDevice->MoveToDevice(50, 200);
    printDevice->LineToDevice(250, 200);
    printDevice.reset(); // ends the job
    EXPECT_FALSE(printer->GetPrinting());

    const auto info = fixtures::PdfInfo(pdf);
    // The lookup is guarded because at() throws for a key that pdfinfo did not report; this way
    // the test fails with a readable comparison.
    EXPECT_EQ(info.count("Pages") ? info.at("Pages") : "", "1");
    EXPECT_EQ(info.count("Title") ? info.at("Title") : "", "Mevra");
    const std::string size = info.count("Page size") ? info.at("Page size") : "";
    // In points of 1/72 inch, 148 mm is 419.5 and 210 mm is 595.3, which pdfinfo's line shows as
    // 420 x 595.
    EXPECT_EQ(size, "420 x 595 pts (A5)");

    const QImage page = fixtures::RenderPdfPage(pdf, 1, 100);
    ASSERT_FALSE(page.isNull());
    // Device pixels count from the corner of the printable area, the rendered image from the
    // corner of the sheet. Both are at 100 pixels per inch, so adding the margin is enough.
    const QPoint origin = printable.topLeft();
    // (100, 90) is the middle of the filled rectangle. The band 8 wide around row 200 covers rows
    // 196 to 203, so row 200 is blue and row 210 is paper again; (20, 20) lies outside both
    // shapes.
    EXPECT_EQ(device::FromQRgb(page.pixel(origin + QPoint(100, 90))), kRed);
    EXPECT_EQ(device::FromQRgb(page.pixel(origin + QPoint(150, 200))), kBlue);
    EXPECT_EQ(device::FromQRgb(page.pixel(origin + QPoint(150, 210))), clWhite);
    EXPECT_EQ(device::FromQRgb(page.pixel(origin + QPoint(20, 20))), clWhite);
}

TEST(TPrintDevice, NewPageAddsAPage)
{
    REQUIRE_POPPLER();
    fixtures::ScopedPrinter printer;
    const std::string pdf = printer.File("pages.pdf");
    PreparePaper(*printer, pdf);
    auto printDevice = kernel::MakeElement<TPrintDevice>();
    // The first page came with the device, so one call makes two.
    printer->NewPage();
    EXPECT_EQ(printer->GetPageNumber(), 2);
    printDevice.reset();
    // Indexing the returned map gives an empty text for an absent key, so a PDF that pdfinfo
    // cannot read fails the comparison instead of throwing.
    EXPECT_EQ(fixtures::PdfInfo(pdf)["Pages"], "2");
}

TEST(TPrintDevice, AbortedJobLeavesNoFileAndIsNotEndedAgain)
{
    fixtures::ScopedPrinter printer;
    const std::string pdf = printer.File("aborted.pdf");
    PreparePaper(*printer, pdf);
    auto printDevice = kernel::MakeElement<TPrintDevice>();
    printDevice->SetBrush({kRed, graphics::BrushStyle::bsSolid});
    // Something is drawn before the abort, so that the job has content which could have been left
    // in a file.
    printDevice->FillRect(printDevice->GetProjection()->GetModelRect(0, 0, 10, 10));
    printer->Abort();
    EXPECT_TRUE(printer->GetAborted());
    EXPECT_FALSE(printer->GetPrinting());
    // The device began this job and would normally end it when freed. After the abort no job is
    // left, and EndDoc without a job throws EPrinter, so the device has to notice that its job has
    // gone.
    EXPECT_NO_THROW(printDevice.reset());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf)));
}

TEST(TPrintDevice, ExternalJobIsTheCallers)
{
    REQUIRE_POPPLER();
    fixtures::ScopedPrinter printer;
    const std::string pdf = printer.File("external.pdf");
    PreparePaper(*printer, pdf);
    auto printDevice = kernel::MakeElement<TPrintDevice>(device::kExternalPrintJob);
    EXPECT_EQ(printDevice->GetName(), "extPRINTER");
    EXPECT_TRUE(printDevice->GetExternalPrint());
    EXPECT_FALSE(printer->GetPrinting());
    EXPECT_GT(printDevice->GetPage()->GetWidth(), 0); // the page is measured before any job
    // The caption becomes the title of the printer, and from there the title of the PDF. It is set
    // before BeginDoc, and its accented letters have to survive the whole way.
    printDevice->SetCaption("Zkušební tisk");
    EXPECT_EQ(printer->GetTitle(), "Zkušební tisk");

    printer->BeginDoc();
    printDevice->SetBrush({kRed, graphics::BrushStyle::bsSolid});
    printDevice->FillRect(printDevice->GetProjection()->GetModelRect(0, 0, 10, 10));
    printDevice.reset();
    EXPECT_TRUE(printer->GetPrinting()); // freeing the device ends nothing
    // The caller began the job, so the caller ends it; the PDF is read only after that.
    printer->EndDoc();
    const auto info = fixtures::PdfInfo(pdf);
    EXPECT_EQ(info.count("Pages") ? info.at("Pages") : "", "1");
    EXPECT_EQ(info.count("Title") ? info.at("Title") : "", "Zkušební tisk");
}

TEST(TPrintDevice, BeginDocToFileRunsOutsideThePrinterObject)
{
    REQUIRE_POPPLER();
    fixtures::ScopedPrinter printer;
    const std::string pdf = printer.File("direct.pdf");
    // The printer object gets no output file here, so the path can reach the job only through
    // BeginDocToFile.
    PreparePaper(*printer, "");
    auto printDevice = kernel::MakeElement<TPrintDevice>(device::kExternalPrintJob);
    printer->SetTitle("Lesní hospodářský plán, porostní mapa 1");
    printDevice->BeginDocToFile(pdf);
    EXPECT_FALSE(printer->GetPrinting());
    EXPECT_EQ(printer->GetPageNumber(), 0);
    // The printer object knows nothing of this job: it reports no printing, stays at page 0 and
    // refuses to end it. Only the device can do that.
    EXPECT_THROW(printer->EndDoc(), EPrinter);
    printDevice->SetBrush({kRed, graphics::BrushStyle::bsSolid});
    printDevice->FillRect(printDevice->GetProjection()->GetModelRect(0, 0, 10, 10));
    printDevice.reset(); // ends the job it began
    const auto info = fixtures::PdfInfo(pdf);
    EXPECT_EQ(info.count("Pages") ? info.at("Pages") : "", "1");
    // The cut counts characters, not bytes: these 31 characters take 36 bytes in UTF-8, because
    // five of them are accented letters of two bytes each.
    EXPECT_EQ(info.count("Title") ? info.at("Title") : "", "Lesní hospodářský plán, porostn"); // 31 characters
}

TEST(TPrintDevice, JobThatCannotStartReachesTheCaller)
{
    fixtures::ScopedPrinter printer;
    printer->SetOutputFile(printer.File("no/such/folder/page.pdf"));
    // The exception leaves the constructor, so no device exists that could end the job later; the
    // printer must therefore be back in its idle state by itself.
    EXPECT_THROW(kernel::MakeElement<TPrintDevice>(), EFCreateError);
    EXPECT_FALSE(printer->GetPrinting());
    // Tried only where the system has no printer. With one installed, a job without a file could
    // really print.
    if (printer->GetPrinters().empty())
    {
        printer->SetOutputFile("");
        EXPECT_THROW(kernel::MakeElement<TPrintDevice>(), EPrinter); // no printer and no file
    }
}

// --- The printer object ---

TEST(TPrinter, AFileChosenInThePrintDialogTakesTheJobWithoutAPrinter)
{
    REQUIRE_POPPLER();
    fixtures::ScopedPrinter printer;
    PreparePaper(*printer, "");
    // What the print dialog leaves when the user prints to a PDF file.
    const std::string pdf = printer.File("z dialogu.pdf");
    // Set on the QPrinter directly, past SetOutputFile, because a print dialog changes only that
    // object. BeginDoc has to find the file there.
    printer->GetQPrinter().setOutputFormat(QPrinter::PdfFormat);
    printer->GetQPrinter().setOutputFileName(QString::fromStdString(pdf));
    printer->BeginDoc();
    EXPECT_TRUE(printer->GetPrinting());
    printer->EndDoc();
    const auto info = fixtures::PdfInfo(pdf);
    EXPECT_EQ(info.count("Pages") ? info.at("Pages") : "", "1");

    // Without that file and without a system printer the user reads why, in Czech.
    if (!printer->GetPrinters().empty())
        return;
    // Reached only without system printers, because of the return above. Taking the file name away
    // leaves the job nowhere to go.
    printer->GetQPrinter().setOutputFileName(QString());
    try
    {
        printer->BeginDoc();
        ADD_FAILURE() << "a job without a printer and a file started";
    }
    catch (const EPrinter& error)
    {
        // The texts are compared word for word because they are shown to the user as they are;
        // either of the two is accepted.
        const std::string why = error.what();
        EXPECT_TRUE(why == "Není vybrána žádná výchozí tiskárna." || why == "Vybraná tiskárna není platná.") << why;
    }
}

TEST(TPrinter, JobStateErrorsAreThePrinters)
{
    fixtures::ScopedPrinter printer;
    // With no job running, a new page, an end and an abort are all refused.
    EXPECT_THROW(printer->NewPage(), EPrinter);
    EXPECT_THROW(printer->EndDoc(), EPrinter);
    EXPECT_THROW(printer->Abort(), EPrinter);
    PreparePaper(*printer, printer.File("twice.pdf"));
    printer->BeginDoc();
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    // The orientation is fixed while a job runs, just as a second BeginDoc is refused; the job
    // itself carries on and can still be ended.
    EXPECT_THROW(printer->SetOrientation(TPrinterOrientation::poLandscape), EPrinter);
    printer->EndDoc();
    EXPECT_THROW(printer->SetPrinter("Žádná tiskárna", "", "", device::DeviceMode{}), EPrinter);
    // The number of printers is one past the last valid index; without any printer that is 0,
    // which is refused too.
    EXPECT_THROW(printer->SetPrinterIndex(static_cast<std::int32_t>(printer->GetPrinters().size())), EPrinter);
}

TEST(TPrinter, SetPrinterByPrintersTakesThePlatformsSelection)
{
    fixtures::ScopedPrinter printer;
    TPrinter& platformPrinter = device::PlatformPrinter();
    // The platform printer is reached by reference and outlives this test, so its layout is kept
    // here and put back at the end.
    const QPageLayout saved = platformPrinter.GetQPrinter().pageLayout();
    platformPrinter.GetQPrinter().setPageSize(QPageSize(QPageSize::A5));
    platformPrinter.SetOrientation(TPrinterOrientation::poLandscape);
    platformPrinter.GetQPrinter().setCopyCount(3);

    SetPrinterByPrinters();
    EXPECT_EQ(printer->GetOrientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(printer->GetQPrinter().pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer->GetQPrinter().copyCount(), 3);
    std::string name;
    std::string driver;
    std::string port;
    device::DeviceMode mode;
    // Driver, port and mode are filled only because the call asks for them, and the second call
    // overwrites them; the names alone are compared.
    GetPrintersPrinter(name, driver, port, mode);
    std::string packageName;
    printer->GetPrinter(packageName, driver, port, mode);
    EXPECT_EQ(packageName, name);

    // The page layout brings back size and orientation together; the number of copies is not part
    // of it and is reset separately.
    platformPrinter.GetQPrinter().setPageLayout(saved);
    platformPrinter.GetQPrinter().setCopyCount(1);
}

TEST(TPrinter, SetPrinterHandsThePreviousOneBack)
{
    // This test has no ScopedPrinter, and a QPrinter needs an application object, so one has to
    // exist before the TPrinter is made.
    fixtures::EnsureGuiApplication();
    auto mine = std::make_unique<TPrinter>();
    // A plain pointer for the comparisons, since the owning one is moved away in the next step.
    TPrinter* const installed = mine.get();
    std::unique_ptr<TPrinter> previous = SetPrinter(std::move(mine));
    EXPECT_EQ(Printer(), installed);
    // Puts the earlier printer back for the tests that follow. What comes out is the one installed
    // above, and it is freed at the end of this test.
    std::unique_ptr<TPrinter> back = SetPrinter(std::move(previous));
    EXPECT_EQ(back.get(), installed);
}

// --- A job to a file written whole ---

// The work of the program run again and killed: prints one page to the file named by the task.
TEST(PdfOutputWhole, KilledPrinter)
{
    // In an ordinary run the task is empty and the test skips itself; in the run started by the
    // next test it is the path to print to.
    const std::string file = testsupport::KilledChildTask();
    if (file.empty())
        GTEST_SKIP() << "the printer runs only when a test kills it";
    fixtures::ScopedPrinter printer;
    PreparePaper(*printer, file);
    auto printDevice = kernel::MakeElement<TPrintDevice>();
    printDevice->SetBrush({kRed, graphics::BrushStyle::bsSolid});
    printDevice->FillRect(printDevice->GetProjection()->GetModelRect(0, 0, 10, 10));
    // Freeing the device ends the job, so the output is completed inside the part of the run in
    // which the kills are tried.
    printDevice.reset();
}

// A job killed at any write of the program leaves the previous file or the whole new one, never a short PDF that
// a viewer refuses; an aborted job leaves the previous file too.
TEST(PdfOutputWhole, AKilledOrAbortedJobLeavesThePreviousFileOrTheWholeNewOne)
{
    REQUIRE_POPPLER();
    fixtures::ScopedPrinter folder;
    const std::string pdf = folder.File("mapa.pdf");
    if (!testsupport::CanKillAtCalls("PdfOutputWhole.KilledPrinter", pdf))
        GTEST_SKIP() << "strace cannot kill a program here";
    // The kills start at the job's first write to its file: the program's own start writes too.
    const int before = testsupport::CallsBeforeFile("PdfOutputWhole.KilledPrinter", pdf, "write,pwrite64,writev", "mapa.pdf");
    // The count is the number of writes made before the job first touches its file: with 12 of
    // them, the first kill below comes at write 13. A negative count gives no place to start from.
    ASSERT_GE(before, 0);
    bool ended = false;
    int wholeNew = 0;
    // Each round runs the whole program again and kills it one write later than before. The upper
    // bound stops the loop after 39 rounds if the job never gets through.
    for (int when = before + 1; !ended && when < before + 40; ++when)
    {
        SCOPED_TRACE("killed at write " + std::to_string(when));
        // The old content is written again in every round, because a round may have replaced it.
        testsupport::WriteBytes(pdf, "the previous map");
        const testsupport::KilledRun run =
            testsupport::RunKilledAt("PdfOutputWhole.KilledPrinter", pdf, "write,pwrite64,writev", when);
        ASSERT_TRUE(run.ran);
        // A run that was not killed made fewer writes than the number asked for, so every write of
        // the job has had its turn and the loop can stop.
        ended = !run.killed;
        // The old file untouched is one of the two permitted results. Anything else has to be a
        // PDF that pdfinfo can read and that has its one page.
        if (testsupport::ReadBytes(pdf) == "the previous map")
            continue;
        EXPECT_EQ(fixtures::PdfInfo(pdf)["Pages"], "1");
        ++wholeNew;
    }
    // If this fails, the bound of the loop was reached first and later writes were never tried.
    EXPECT_TRUE(ended);
    // The last round runs to its end and replaces the file, so at least one round must have
    // produced the new PDF.
    EXPECT_GE(wholeNew, 1);

    fixtures::ScopedPrinter printer;
    PreparePaper(*printer, pdf);
    testsupport::WriteBytes(pdf, "the previous map");
    auto printDevice = kernel::MakeElement<TPrintDevice>();
    printDevice->FillRect(printDevice->GetProjection()->GetModelRect(0, 0, 10, 10));
    // After the abort, freeing the device must not complete the file either, so the old content is
    // read only after both steps.
    printer->Abort();
    printDevice.reset();
    EXPECT_EQ(testsupport::ReadBytes(pdf), "the previous map");
    // Neither the killed jobs' temporaries nor the aborted one's stay beside the file.
    std::vector<std::string> hidden;
    // Drafts lie in the folder of their target under names that begin with a dot. A killed program
    // cannot remove its own, so a later print has to.
    for (const std::string& name : testsupport::FolderEntries(std::filesystem::path(pdf).parent_path().string()))
        if (name.starts_with("."))
            hidden.push_back(name);
    // Comparing whole lists, not their sizes, makes a failure print the names that were left
    // behind.
    EXPECT_EQ(hidden, std::vector<std::string>{});
}

// Drafts that prints killed in the middle left in an output folder go at the next print into that folder, whatever
// file they were for; a draft of a program that still runs stays.
TEST(StaleDrafts, TheNextPrintIntoAFolderRemovesTheDraftsOfGonePrints)
{
    fixtures::ScopedPrinter printer;
    const std::string pdf = printer.File("mapa.pdf");
    // The child exists only to supply the number of a process that has ended. It leaves through
    // _exit, so that it neither runs the exit handlers of the test program nor flushes its buffers
    // a second time.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    int status = 0;
    // Until it is waited for, an ended child still holds its process number and would look alive;
    // after this call the number belongs to no process.
    ASSERT_EQ(::waitpid(gone, &status, 0), gone);
    const std::string folder = std::filesystem::path(pdf).parent_path().string();
    // A draft is named by a dot, the target's name, ".~", the number of the writing process, a
    // dash and a further number.
    const std::string goneDraft = folder + "/.mapa.pdf.~" + std::to_string(gone) + "-5";
    const std::string goneOther = folder + "/.prehled.pdf.~" + std::to_string(gone) + "-0";
    // Uses the parent of the test program, a process that is running and is not this one. The
    // target name is the same as in goneOther, so only the state of the process can decide which
    // draft goes.
    const std::string live = folder + "/.prehled.pdf.~" + std::to_string(::getppid()) + "-1";
    for (const std::string& draft : {goneDraft, goneOther, live})
        testsupport::WriteBytes(draft, "%PDF-1.4 kus");
    PreparePaper(*printer, pdf);
    {
        // The inner block frees the device, and so ends the job, before the folder is examined.
        auto printDevice = kernel::MakeElement<TPrintDevice>();
        printDevice->FillRect(printDevice->GetProjection()->GetModelRect(0, 0, 10, 10));
    }
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_FALSE(std::filesystem::exists(goneDraft));
    EXPECT_FALSE(std::filesystem::exists(goneOther)) << "a draft of another file in the folder goes too";
    EXPECT_TRUE(std::filesystem::exists(live)) << "its program runs";
}
