/*
 * Checks how pens, brushes, fonts, colours and pen modes are turned into Qt objects, and then that
 * a canvas on a bitmap paints, reads back and measures as expected. Most canvas tests draw on a
 * small device::Bitmap through GetCanvas() and judge its image, either by counting pixels of one
 * colour or by comparing pictures made in two ways. Colours are integers with red in the low byte,
 * so 0x0000FF is red and 0xFF0000 is blue. Tests that measure or write text call
 * EnsureGuiApplication first, because Qt's fonts need the application object.
 */
#include "CanvasFixtures.h"

#include "device/Bitmap.h"
#include "device/Canvas.h"
#include "device/QtDrawing.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using graphics::BrushStyle;
using graphics::Color;
using graphics::PenMode;
using graphics::PenStyle;

// --- The mapping of the drawing tools ---

TEST(QtDrawing, ColoursKeepRedInTheLowByte)
{
    EXPECT_EQ(device::ToQColor(0x0000FF), QColor(255, 0, 0));
    // The bytes are taken from the low end: 0x56 is red, 0x34 green and 0x12 blue.
    EXPECT_EQ(device::ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(device::ToQColor(0x7F123456), QColor(0x56, 0x34, 0x12)); // the high byte is no colour
    EXPECT_EQ(device::FromQRgb(qRgb(0x56, 0x34, 0x12)), 0x123456);
    // Alpha is dropped, even when it is 0. Red 1 lands in the low byte and blue 3 in the third,
    // which gives 0x030201.
    EXPECT_EQ(device::FromQRgb(qRgba(1, 2, 3, 0)), 0x030201);
}

TEST(QtDrawing, PensAreOnePixelAndStyledOrWideAndSolid)
{
    EXPECT_EQ(device::ToQPen({graphics::clBlack, 1, PenStyle::psClear}).style(), Qt::NoPen);

    const QPen thin = device::ToQPen({0x0000FF, 1, PenStyle::psDot});
    EXPECT_TRUE(thin.isCosmetic());
    // Qt draws a cosmetic pen of width 0 one pixel wide under any transformation, so scaling does
    // not thicken the line.
    EXPECT_EQ(thin.widthF(), 0.0);
    EXPECT_EQ(thin.color(), QColor(255, 0, 0));
    // The pattern reads as three units drawn and three left out, and for this one-pixel pen a unit
    // is a pixel.
    EXPECT_EQ(thin.dashPattern(), (QList<qreal>{3, 3}));
    // Width 0 goes the same way as width 1 and keeps its style, here 18 drawn and 6 left out.
    EXPECT_EQ(device::ToQPen({graphics::clBlack, 0, PenStyle::psDash}).dashPattern(), (QList<qreal>{18, 6}));

    const QPen wide = device::ToQPen({graphics::clBlack, 4, PenStyle::psDashDot});
    EXPECT_EQ(wide.width(), 4);
    EXPECT_EQ(wide.style(), Qt::SolidLine); // the platform draws wide pens solid
    EXPECT_EQ(wide.capStyle(), Qt::RoundCap);
    EXPECT_EQ(wide.joinStyle(), Qt::RoundJoin);
}

TEST(QtDrawing, BrushesAndFonts)
{
    EXPECT_EQ(device::ToQBrush({graphics::clBlack, BrushStyle::bsClear}).style(), Qt::NoBrush);
    const QBrush cross = device::ToQBrush({0x00FF00, BrushStyle::bsDiagCross});
    EXPECT_EQ(cross.style(), Qt::DiagCrossPattern);
    EXPECT_EQ(cross.color(), QColor(0, 255, 0));
    EXPECT_EQ(device::ToQBrush({graphics::clBlack, BrushStyle::bsHorizontal}).style(), Qt::HorPattern);

    graphics::Font font;
    font.name = "DejaVu Sans";
    font.height = -13;
    font.style = graphics::FontStyles{graphics::FontStyle::fsBold, graphics::FontStyle::fsStrikeOut};
    font.pitch = graphics::FontPitch::fpFixed;
    const QFont qt = device::ToQFont(font);
    EXPECT_EQ(qt.family(), "DejaVu Sans");
    // A negative height gives the pixel size by its magnitude: -13 becomes 13.
    EXPECT_EQ(qt.pixelSize(), 13);
    EXPECT_TRUE(qt.bold());
    EXPECT_FALSE(qt.italic());
    EXPECT_TRUE(qt.strikeOut());
    EXPECT_TRUE(qt.fixedPitch());
    font.height = 20; // a cell height
    // A positive height is passed on unchanged, with nothing taken off for leading.
    EXPECT_EQ(device::ToQFont(font).pixelSize(), 20);
}

TEST(QtDrawing, PenModesCombineLikeThePlatformsRasterOperations)
{
    // A line in pen colour P over a background D must leave f(P, D) for each mode.
    const Color pen = 0x0F0FF0;
    // Together the two colours hold all four pairings of a pen bit with a background bit. The
    // sixteen modes therefore give sixteen different results, and a mix-up of two modes cannot go
    // unnoticed.
    const Color background = 0x336699;
    struct Case
    {
        PenMode mode;
        Color expected;
    };
    const Color p = pen;
    const Color d = background;
    // The ~ operator also sets the bits above the 24 of the colour, so inverted results are cut
    // back: ~0x336699 becomes 0xCC9966.
    const Color mask = 0xFFFFFF;
    // With p = 0x0F0FF0 and d = 0x336699, for instance, pmMask expects 0x030690, pmMerge 0x3F6FF9
    // and pmXor 0x3C6969.
    const Case cases[] = {
        {PenMode::pmBlack, 0},
        {PenMode::pmWhite, mask},
        {PenMode::pmNop, d},
        {PenMode::pmNot, ~d & mask},
        {PenMode::pmCopy, p},
        {PenMode::pmNotCopy, ~p & mask},
        {PenMode::pmMergePenNot, (p | ~d) & mask},
        {PenMode::pmMaskPenNot, p & ~d & mask},
        {PenMode::pmMergeNotPen, (~p | d) & mask},
        {PenMode::pmMaskNotPen, ~p & d & mask},
        {PenMode::pmMerge, p | d},
        {PenMode::pmNotMerge, ~(p | d) & mask},
        {PenMode::pmMask, p & d},
        {PenMode::pmNotMask, ~(p & d) & mask},
        {PenMode::pmXor, p ^ d},
        {PenMode::pmNotXor, ~(p ^ d) & mask},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(graphics::kPenModeIds[static_cast<int>(c.mode)]);
        device::Bitmap bitmap(8, 3);
        device::Canvas& canvas = bitmap.GetCanvas();
        canvas.GetBrush() = {background, BrushStyle::bsSolid};
        canvas.FillRect({0, 0, 8, 3});
        // The mode comes in only after the fill, so the background is laid down before any
        // combining starts.
        canvas.SetPen({pen, 1, PenStyle::psSolid, c.mode});
        canvas.MoveTo(1, 1);
        canvas.LineTo(6, 1);
        EXPECT_EQ(canvas.GetPixel(3, 1), c.expected);
        // The row above the line must keep the background, which shows that the line is one pixel
        // high and the mode touches nothing beside it.
        EXPECT_EQ(canvas.GetPixel(3, 0), background);
    }
}

// --- The canvas ---

TEST(Canvas, WithoutASurfaceNothingIsDrawnOrRead)
{
    device::Canvas canvas;
    // The pen position belongs to the canvas and not to its surface, so it moves to (10, 10)
    // although nothing is drawn.
    canvas.LineTo(10, 10);
    EXPECT_EQ(canvas.GetPenPos().X, 10);
    EXPECT_EQ(canvas.GetPixel(0, 0), device::Canvas::kInvalidColor);
    EXPECT_EQ(canvas.GetClipRect().Right, 0);
    EXPECT_EQ(canvas.GetLogicalDpiX(), 0);
    const TPoint points[] = {{0, 0}, {5, 0}, {5, 5}};
    const std::int32_t counts[] = {3};
    // The points and counts are valid in themselves, so the refusal can only come from the lack of
    // a surface.
    EXPECT_FALSE(canvas.PolyPolygon(points, counts, 1));

    device::Bitmap empty; // no size: nothing to paint on
    EXPECT_FALSE(empty.GetCanvas().PolyPolygon(points, counts, 1));
    empty.GetCanvas().FillRect({0, 0, 5, 5});
    // The fill must not bring an image into being as a side effect.
    EXPECT_TRUE(empty.GetImage().isNull());
}

TEST(Canvas, PolyPolygonRefusesEmptyRingsAndTakesDegenerateOnes)
{
    device::Bitmap bitmap(10, 10);
    const TPoint points[] = {{0, 0}, {5, 0}, {5, 5}, {1, 1}};
    const std::int32_t empty[] = {3, 0};
    // The counts {3, 0} hold a good triangle and an empty ring. The empty ring refuses the whole
    // call, and the pixel count below shows that the triangle was not drawn either.
    EXPECT_FALSE(bitmap.GetCanvas().PolyPolygon(points, empty, 2));
    EXPECT_FALSE(bitmap.GetCanvas().PolyPolygon(points, empty, 0));
    EXPECT_FALSE(bitmap.GetCanvas().PolyPolygon(points, nullptr, 1));
    EXPECT_EQ(fixtures::CountPixels(bitmap.GetImage(), graphics::clBlack), 0);

    // A hole that clipping left as one point adds nothing: the outer ring is drawn as it is alone.
    device::Bitmap alone(10, 10);
    const std::int32_t outer[] = {3};
    ASSERT_TRUE(alone.GetCanvas().PolyPolygon(points, outer, 1));
    // The counts split one array of points: the first three make the triangle, and the fourth, (1,
    // 1), is a ring of its own.
    const std::int32_t withPoint[] = {3, 1};
    ASSERT_TRUE(bitmap.GetCanvas().PolyPolygon(points, withPoint, 2));
    EXPECT_EQ(fixtures::Picture(bitmap.GetImage()), fixtures::Picture(alone.GetImage()));
    // Two blank images would also compare equal, so this makes sure that the triangle was really
    // drawn.
    EXPECT_GT(fixtures::CountPixels(bitmap.GetImage(), graphics::clBlack), 10);
}

TEST(Canvas, RectangleTakesItsCornersInAnyOrder)
{
    device::Bitmap first(10, 8);
    device::Bitmap second(10, 8);
    first.GetCanvas().Rectangle(1, 1, 7, 6);
    second.GetCanvas().Rectangle(7, 6, 1, 1);
    EXPECT_EQ(fixtures::Picture(first.GetImage()), fixtures::Picture(second.GetImage()));
    // Outline on rows 1 and 5 and columns 1 and 6; the white brush fills the inside.
    EXPECT_EQ(fixtures::CountPixels(first.GetImage(), graphics::clBlack), 2 * 6 + 2 * 3);
}

TEST(Canvas, ASurfaceCanBeResizedAndReadWhilePainting)
{
    device::Bitmap bitmap(10, 10);
    device::Canvas& canvas = bitmap.GetCanvas();
    canvas.SetPixel(2, 2, 0x0000FF);
    EXPECT_EQ(canvas.GetPixel(2, 2), 0x0000FF); // read while the painter is open
    const QImage snapshot = bitmap.GetImage();  // a copy taken now stays as it is
    // QImage copies share their pixels until one of them is written to. This write must reach the
    // bitmap without showing through in the snapshot.
    canvas.SetPixel(3, 3, 0x0000FF);
    EXPECT_EQ(device::FromQRgb(snapshot.pixel(3, 3)), graphics::clWhite);
    EXPECT_EQ(canvas.GetPixel(3, 3), 0x0000FF);

    bitmap.SetSize(4, 3);
    EXPECT_EQ(canvas.GetClipRect().Right, 4);
    // Pixel (2, 2) was red before and still lies inside the 4 by 3 surface, so white here means
    // that resizing discards the old content. The canvas reference taken before the resize goes on
    // working.
    EXPECT_EQ(canvas.GetPixel(2, 2), graphics::clWhite);
    // This is the last pixel of the new size, so painting must already reach all of the new
    // surface.
    canvas.SetPixel(3, 2, 0x0000FF);
    EXPECT_EQ(fixtures::CountPixels(bitmap.GetImage(), 0x0000FF), 1);
}

TEST(Canvas, AShapeAfterOtherPaintingIsDrawnWithItsOwnTools)
{
    // Shapes in a row find the painter set up by the one before; any other painting between them changes the
    // painter's pen, brush or mode, and the next shape must not be drawn with what it left behind.
    const TPoint corner[] = {{0, 0}, {6, 0}, {0, 6}};
    const TPoint square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const TPoint rings[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {2, 2}, {4, 2}, {4, 4}};
    // The first four points are the outer square and the other three a triangle inside it.
    const std::int32_t ringCounts[] = {4, 3};
    auto setTools = [&](device::Canvas& canvas) {
        canvas.GetPen().color = 0x0000FF;
        canvas.GetBrush().color = 0x00FF00;
    };
    // The copy covers pixels 9 to 21 both ways, the square with a margin of one. The shapes
    // painted before it end at 8, so they cannot change the comparison.
    auto squareOf = [](const QImage& image) { return fixtures::Picture(image.copy(9, 9, 13, 13), 0x00FF00); };

    device::Bitmap alone(30, 30);
    setTools(alone.GetCanvas());
    alone.GetCanvas().Polygon(square, 4);
    const std::vector<std::string> expected = squareOf(alone.GetImage());
    // The outline takes rows and columns 10 and 20, which leaves 11 to 19 for the brush: 9 by 9
    // pixels.
    ASSERT_EQ(fixtures::CountPixels(alone.GetImage(), 0x00FF00), 9 * 9);

    const std::vector<std::pair<const char*, std::function<void(device::Canvas&)>>> between = {
        {"two rings", [&](device::Canvas& canvas) { canvas.PolyPolygon(rings, ringCounts, 2); }},
        {"a pixel", [&](device::Canvas& canvas) { canvas.SetPixel(1, 1, 0xFF0000); }},
        {"a filled rectangle",
         [&](device::Canvas& canvas) {
             canvas.FillRect({0, 0, 3, 3});
         }},
        {"a line", [&](device::Canvas& canvas) { canvas.LineTo(5, 5); }},
        {"a released painter", [&](device::Canvas& canvas) { canvas.Release(); }},
        {"other tools",
         [&](device::Canvas& canvas) {
             // The brush is blue for one polygon and green again before the square. The canvas
             // settings end as they began, so only a painter still set up for blue would spoil the
             // result.
             canvas.GetBrush().color = 0xFF0000;
             canvas.Polygon(corner, 3);
             canvas.GetBrush().color = 0x00FF00;
         }},
    };
    for (const auto& [name, paint] : between)
    {
        SCOPED_TRACE(name);
        device::Bitmap bitmap(30, 30);
        device::Canvas& canvas = bitmap.GetCanvas();
        setTools(canvas);
        // This first polygon sets the painter up; paint() then disturbs it, and the square must
        // come out as it did on the untouched bitmap.
        canvas.Polygon(corner, 3);
        paint(canvas);
        canvas.Polygon(square, 4);
        EXPECT_EQ(squareOf(bitmap.GetImage()), expected);
    }
}

TEST(Canvas, TextsDrawTheSamePixelsAsDrawTextAndMeasureAsFontMetrics)
{
    fixtures::EnsureGuiApplication();
    // A text measured and then written is shaped once; what it draws and measures must stay what QPainter's
    // drawText and QFontMetrics give for the text, at the ascent below the point, turned about it, over a box in
    // the brush's colour. Texts with line breaks and tabs go the plain way.
    struct Row
    {
        const char* name;
        const char* text;
        const char* font;
        std::int32_t height;
        bool bold;
        std::int32_t escapement;
        bool box;
    };
    const Row rows[] = {
        {"label", "Por. 123a ", "DejaVu Sans", -10, false, 0, false},
        {"kerned pairs", "AVAWTo ffi", "DejaVu Serif", -17, true, 0, false},
        {"Czech", "Řež ďábel ňůž", "DejaVu Sans", -13, false, 0, true},
        {"turned", "Porost 7b", "DejaVu Sans", -12, false, 455, false},
        {"turned over a box", "Ž 12", "DejaVu Sans", -14, true, 900, true},
        {"line break", "dva\nřádky", "DejaVu Sans", -12, false, 0, false},
        {"tab", "a\tb", "DejaVu Sans", -12, false, 0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        device::Bitmap bitmap(160, 90);
        device::Canvas& canvas = bitmap.GetCanvas();
        graphics::Font font;
        font.name = row.font;
        font.height = row.height;
        font.color = 0x0000FF;
        if (row.bold)
            font.style = graphics::FontStyles{graphics::FontStyle::fsBold};
        canvas.SetFont(font);
        canvas.SetEscapement(row.escapement);
        // A clear brush stands for no box, so the text goes straight onto the white image.
        canvas.GetBrush() = {0x00FF00, row.box ? graphics::BrushStyle::bsSolid : graphics::BrushStyle::bsClear};
        const QFont qtFont = device::ToQFont(font);
        // The metrics are taken for the image itself, so that they use its resolution and not that
        // of a screen.
        const QFontMetrics metrics(qtFont, &bitmap.GetImage());
        const QString string = QString::fromStdString(row.text);
        // Measuring comes before TextOut on purpose: the text is then written as one already
        // measured.
        EXPECT_EQ(canvas.TextWidth(row.text), metrics.horizontalAdvance(string));
        EXPECT_EQ(canvas.TextHeight(row.text), metrics.height());
        canvas.TextOut(30, 45, row.text);

        QImage expected(160, 90, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            // The braces around this painter end it before the image is compared.
            QPainter painter(&expected);
            painter.setFont(qtFont);
            painter.translate(30, 45);
            // Escapement counts tenths of a degree counterclockwise, while QPainter::rotate takes
            // degrees clockwise. Hence the division and the minus sign: 455 becomes -45.5.
            painter.rotate(-row.escapement / 10.0);
            // The box has to be painted before the text, or it would cover it. It starts at the
            // turned origin and turns with the text.
            if (row.box)
                painter.fillRect(QRect(0, 0, metrics.horizontalAdvance(string), metrics.height()), QColor(0, 255, 0));
            painter.setPen(QColor(255, 0, 0));
            painter.drawText(QPoint(0, metrics.ascent()), string);
        }
        // Both images are brought to one format, so that the comparison is about pixels and not
        // about how they are stored.
        const QImage drawn = bitmap.GetImage().convertToFormat(QImage::Format_RGB32);
        const TRect ink = fixtures::InkBounds(drawn);
        // This rules out a pass in which neither image shows any text.
        EXPECT_GT(ink.Right - ink.Left, 10) << "the text is drawn";
        EXPECT_EQ(drawn, expected);
    }
}

TEST(Canvas, AMeasuredTextIsDrawnInTheFontOfTheMomentItIsDrawn)
{
    fixtures::EnsureGuiApplication();
    // Measures the text at one height, draws it at another, and returns the picture together with
    // the width measured afterwards.
    const auto drawn = [](std::int32_t measuredHeight, std::int32_t drawnHeight) {
        device::Bitmap bitmap(120, 40);
        device::Canvas& canvas = bitmap.GetCanvas();
        graphics::Font font;
        font.name = "DejaVu Sans";
        font.height = measuredHeight;
        canvas.SetFont(font);
        // The result is not needed; the call only makes this a text that has been measured before
        // it is drawn.
        canvas.TextWidth("Por. 5");
        canvas.GetFont().height = drawnHeight; // changed in place, as a device's font is
        canvas.TextOut(2, 2, "Por. 5");
        return std::make_pair(fixtures::Picture(bitmap.GetImage()), canvas.TextWidth("Por. 5"));
    };
    const auto small = drawn(-10, -10);
    const auto large = drawn(-20, -20);
    // The mixed runs below prove something only if the two heights really look different.
    EXPECT_NE(small.first, large.first);
    // Measured at -10 but drawn at -20, the text must match the run that used -20 throughout, in
    // pixels and in width. Anything kept from the first measuring would give the small picture.
    EXPECT_EQ(drawn(-10, -20), large);
    EXPECT_EQ(drawn(-20, -10), small);
}
