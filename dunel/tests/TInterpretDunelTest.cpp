/*
 * Draws Dunel points, lines, areas and texts onto a 100 × 100 bitmap and judges the interprets by
 * the colours of single pixels and by pixel counts. ImageProbe sets up the device, the palette and
 * a symbol folder; the New functions make elements placed by pixel, and Draw passes device and
 * input to an interpret and runs it. Symbol libraries are read when a pass starts, so a test
 * writes them into the folder before drawing. The palette and the library path are global, so two
 * probes must not be alive at once.
 */
#include "dunel/TInterpretDunel.h"
#include "device/Bitmap.h"
#include "device/QtDrawing.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "dunel/DunelPackage.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "graphics/TColorPalette.h"
#include "graphics/TCoordinate.h"
#include "kernel/TMevraClasses.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TDunelSymbols.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using kernel::MakeElement;
using kernel::NewElement;

/// A text class of its own kind (as the thematic texts are), which the text interpret leaves to others.
class TThemeText : public TDunelTextElement
{
public:
    QUORDA_ELEMENT_CLASS(TThemeText)
};

QUORDA_DEFINE_ELEMENT_CLASS(TThemeText, TDunelTextElement);

namespace {

// Red is in the lowest byte of a colour and blue in the third, so 0x0000FF is red. Elements do not
// store these values but the palette numbers below.
constexpr graphics::Color kRed = 0x0000FF;   // palette colour 11
constexpr graphics::Color kGreen = 0x00FF00; // palette colour 9
constexpr graphics::Color kBlue = 0xFF0000;
constexpr int kBarvaRed = 11;
constexpr int kBarvaGreen = 9;

/**
 * A 100 × 100 pixel image drawn through a bitmap device, its projection centred on (1000, 1000) at a scale; the
 * standard palette and an empty symbol folder unless a test fills one.
 */
class ImageProbe
{
public:
    // The steps depend on each other: the application has to exist before fonts are used, the
    // bitmap is set before the projection is fitted to the page, and the page colour is chosen
    // before Reset, which paints the empty image with it.
    explicit ImageProbe(double scale = 1000.0)
    {
        testsupport::SharedGuiApplication(); // fonts come from it
        Dunel_Initialize();
        InitSystemColorPalette();
        symbol::SetPathOfLibraries(folder.Path());
        symbol::SetStrictRects(false);
        device->SetBitmap(&bitmap);
        device->GetProjection()->ChangeProjection({1000.0, 1000.0}, scale, device->GetPage());
        device->GetPage()->SetColor(graphics::clWhite);
        device->Reset();
    }
    // The waiting protocol lines are taken while the recording tool still exists. The library path
    // and the palette outlive the probe unless they are put back here; the next probe makes a new
    // palette.
    ~ImageProbe()
    {
        main.Pump(); // the protocol lines of libraries missing from the folder
        device->SetBitmap(nullptr);
        symbol::SetPathOfLibraries("");
        kernel::Free(SystemColorPalette);
    }

    TPageProjection& Projection() const { return *device->GetProjection(); }
    // X and Y turn a pixel into model coordinates, so that a test can place elements by pixel
    // whatever the scale.
    double X(int px) const { return Projection().GetModelX(px); }
    double Y(int py) const { return Projection().GetModelY(py); }
    graphics::Color Pixel(int px, int py) const { return device::FromQRgb(bitmap.GetImage().pixel(px, py)); }
    // Counts exact matches, so a pixel blended at an edge is not included. The loops take the size
    // of the bitmap member, 100 × 100, as given.
    int Count(graphics::Color color) const
    {
        int count = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                count += Pixel(x, y) == color ? 1 : 0;
        return count;
    }
    // The stream closes with the statement, so the library is complete on disk before an interpret
    // opens it.
    void WriteLibrary(const std::string& name, const std::string& text) const { std::ofstream(folder / name) << text; }
    /// Draws the input with the interpret on this image.
    void Draw(TInterpretDunelObject& interpret, TElement* input)
    {
        interpret.SetDevice(device.get());
        interpret.SetInput(input);
        interpret.DoIt();
    }

    // Members are destroyed from the last to the first: the device goes before the bitmap it draws
    // on, and the folder outlives them all.
    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool main;
    device::Bitmap bitmap{100, 100};
    kernel::ElementPtr<TBitmapDevice> device = MakeElement<TBitmapDevice>();
};

// A point's rectangle has no size: both corners are the point itself.
TDunelPointElement* NewPoint(double x, double y, int znacka, int barva)
{
    auto* point = NewElement<TDunelPointElement>();
    auto* geometry = NewElement<TPointElement>();
    geometry->SetByDoubleRect({x, y, x, y});
    point->SetGeometry(geometry);
    point->SetZnacka(znacka);
    point->SetBarva(barva);
    return point;
}

TDunelLineElement* NewLine(const std::vector<TDoubleCoord>& vertices, int znacka, int barva)
{
    auto* line = NewElement<TDunelLineElement>();
    auto* chain = NewElement<TPolyLineElement>();
    for (const auto& vertex : vertices)
        chain->AddXY(vertex.X, vertex.Y);
    // The rectangle is worked out after the last vertex, so that it covers the whole line when the
    // line is put into its layer.
    chain->RecalculateRect();
    line->SetGeometry(chain);
    line->SetZnacka(znacka);
    line->SetBarva(barva);
    return line;
}

// Makes a rectangle from pixel edges. Pixel rows count downwards and model Y upwards, so the
// bottom edge gives the smaller y1. With pieced set, the ring is made of two lines instead of one
// vertex list; the first ends where the second begins, at (x2, y2), and they meet again at (x1,
// y1).
TDunelAreaElement* NewArea(const ImageProbe& probe, int left, int top, int right, int bottom, int znacka, int barva,
                           bool pieced = false)
{
    auto* area = NewElement<TDunelAreaElement>();
    const double x1 = probe.X(left), x2 = probe.X(right), y1 = probe.Y(bottom), y2 = probe.Y(top);
    if (pieced)
    {
        auto* rings = NewElement<TPolyLineAreaElement>();
        auto* first = NewElement<TPolyLineElement>();
        first->AddXY(x1, y1);
        first->AddXY(x1, y2);
        first->AddXY(x2, y2);
        first->RecalculateRect();
        auto* second = NewElement<TPolyLineElement>();
        second->AddXY(x2, y2);
        second->AddXY(x2, y1);
        second->AddXY(x1, y1);
        second->RecalculateRect();
        rings->AddPolyLine(first, true);
        rings->AddPolyLine(second, true);
        rings->RecalculateRect();
        area->SetGeometry(rings);
    }
    else
    {
        auto* ring = NewElement<TAreaElement>();
        ring->AddXY(x1, y1);
        ring->AddXY(x1, y2);
        ring->AddXY(x2, y2);
        ring->AddXY(x2, y1);
        ring->RecalculateRect();
        area->SetGeometry(ring);
    }
    area->SetZnacka(znacka);
    area->SetBarva(barva);
    return area;
}

} // namespace

// Code 12 is drawn as a cross, although a library is loaded; code 1012 is looked up in the
// library.
TEST(TInterpretDunelBodu, SmallCodesAreCrossesAndLibraryCodesSymbols)
{
    ImageProbe probe;
    probe.WriteLibrary("Fonty.txt", "; test symbols\n1012\nDISC 0 0 1.5\n");
    auto points = MakeElement<TPointCollection>();
    points->AddElement(NewPoint(probe.X(30), probe.Y(30), 12, kBarvaRed));
    points->AddElement(NewPoint(probe.X(70), probe.Y(70), 1012, kBarvaGreen));
    auto interpret = MakeElement<TInterpretDunelBodu>();
    probe.Draw(*interpret, points.get());

    // The cross: 11 pixels each way, from 5 before the point to 5 after it.
    for (int d = -5; d <= 5; ++d)
    {
        EXPECT_EQ(probe.Pixel(30 + d, 30), kRed) << d;
        EXPECT_EQ(probe.Pixel(30, 30 + d), kRed) << d;
    }
    EXPECT_EQ(probe.Pixel(24, 30), graphics::clWhite);
    EXPECT_EQ(probe.Pixel(36, 30), graphics::clWhite);
    EXPECT_EQ(probe.Pixel(32, 32), graphics::clWhite);
    // Two arms of 11 pixels share the middle one: 11 + 11 - 1 = 21.
    EXPECT_EQ(probe.Count(kRed), 21);
    // Symbol 1012 is a filled disc of 1.5 mm: more than a cross covers, off its arms too.
    EXPECT_EQ(probe.Pixel(70, 70), kGreen);
    // Two pixels off in both directions is beside the arms of a cross, so green here can come only
    // from the disc.
    EXPECT_EQ(probe.Pixel(72, 72), kGreen);
    EXPECT_GT(probe.Count(kGreen), 40);
    // The pass frees its library.
    EXPECT_EQ(interpret->GetSymbols(), nullptr);
}

// The library code 1012 falls back to a cross when the folder has no library. The layer's own
// colour replaces the red of the point, and 21 green pixels mean one cross, so the second point
// has left nothing on the image.
TEST(TInterpretDunelBodu, WithoutALibraryEveryPointIsACrossAndUseColorWins)
{
    ImageProbe probe;
    auto points = MakeElement<TPointCollection>();
    points->SetUseColor(true);
    points->SetColor(kGreen);
    points->AddElement(NewPoint(probe.X(50), probe.Y(50), 1012, kBarvaRed));
    points->AddElement(NewPoint(probe.X(500), probe.Y(50), 12, kBarvaRed)); // off the image: not drawn
    auto interpret = MakeElement<TInterpretDunelBodu>();
    probe.Draw(*interpret, points.get());
    EXPECT_EQ(probe.Count(kGreen), 21);
    EXPECT_EQ(probe.Count(kRed), 0);
}

TEST(TInterpretDunelBodu, ABrokenLibraryLineIsSkippedWithOneProtocolLine)
{
    ImageProbe probe;
    probe.WriteLibrary("Fonty.txt", "1012\nDISC 0 0 1.5\nLINE 0 0 9999 0\n1013\nLINE -1 0 1 0\n");
    auto interpret = MakeElement<TInterpretDunelBodu>();
    interpret->SetDevice(probe.device.get());
    // The pass is opened by hand because the library has to be looked at while it is loaded; after
    // a full Draw the pointer would be null.
    interpret->Reset(probe.device.get());
    ASSERT_NE(interpret->GetSymbols(), nullptr);
    EXPECT_TRUE(interpret->GetSymbols()->HasSymbol(1012));
    // Symbol 1013 follows the bad line, so finding it shows that reading went on after the error.
    EXPECT_TRUE(interpret->GetSymbols()->HasSymbol(1013));
    interpret->Close();
    probe.main.Pump();
    EXPECT_EQ(probe.main->Codes(), (std::vector<int>{8}));
}

// Drawn once without and once with the background filled. The white line has to be missing in the
// first case and visible in the second, so the comparison with white must equal the flag.
TEST(TInterpretDunelLinii, ColourZeroIsLeftOutUnlessTheBackgroundIsFilled)
{
    for (const bool fill : {false, true})
    {
        SCOPED_TRACE(fill);
        ImageProbe probe;
        auto lines = MakeElement<TPolyLineCollection>();
        lines->AddAndUpdateRect(NewLine({{probe.X(10), probe.Y(50)}, {probe.X(90), probe.Y(50)}}, 1, 0));
        auto interpret = MakeElement<TInterpretDunelLinii>();
        interpret->SetFillBackGround(fill);
        // Palette colour 0 is white; on a grey page it shows.
        probe.device->GetPage()->SetColor(0x808080);
        probe.device->Reset();
        probe.Draw(*interpret, lines.get());
        EXPECT_EQ(probe.Pixel(50, 50) == graphics::clWhite, fill);
    }
}

TEST(TInterpretDunelLinii, ThinAndThickPens)
{
    ImageProbe probe(10000.0);
    probe.Projection().SetVirtualScale(10000.0);
    auto lines = MakeElement<TPolyLineCollection>();
    lines->AddAndUpdateRect(NewLine({{probe.X(10), probe.Y(30)}, {probe.X(90), probe.Y(30)}}, 3, kBarvaRed));
    lines->AddAndUpdateRect(NewLine({{probe.X(10), probe.Y(70)}, {probe.X(90), probe.Y(70)}}, 4, kBarvaGreen));
    auto interpret = MakeElement<TInterpretDunelLinii>();
    probe.Draw(*interpret, lines.get());
    // 0.7 mm of paper at the scale: the page length of 7 m, at most 4 pixels.
    const int expected = std::clamp(probe.Projection().GetPageLength(7.0), 1, 4);
    EXPECT_EQ(interpret->GetThickWidth(), expected);
    int thin = 0;
    int thick = 0;
    // Column 50 crosses both horizontal lines at right angles, so the pixels of a colour found in
    // it are the width of that pen: code 3 gives the thin one, code 4 the thick one.
    for (int y = 0; y < 100; ++y)
    {
        thin += probe.Pixel(50, y) == kRed ? 1 : 0;
        thick += probe.Pixel(50, y) == kGreen ? 1 : 0;
    }
    EXPECT_EQ(thin, 1);
    EXPECT_EQ(thick, expected);
}

// The marks are red and the line green, so they can be told apart. At 2000 both sizes appear, at
// 5000 the small ones alone, at 10000 neither.
TEST(TInterpretDunelLinii, VertexMarksDependOnTheScale)
{
    const struct
    {
        double scale;
        bool small;
        bool large;
    } rows[] = {{2000, true, true}, {5000, true, false}, {10000, false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.scale);
        ImageProbe probe(row.scale);
        auto lines = MakeElement<TPolyLineCollection>();
        lines->AddAndUpdateRect(NewLine(
            {{probe.X(20), probe.Y(50)}, {probe.X(50), probe.Y(50)}, {probe.X(80), probe.Y(50)}}, 1, kBarvaGreen));
        auto interpret = MakeElement<TInterpretDunelLinii>();
        interpret->SetLinePoints(true);
        probe.Draw(*interpret, lines.get());
        // A 6-pixel square's edge 3 pixels above the middle vertex; a 10-pixel one's 5 above the first.
        EXPECT_EQ(probe.Pixel(50, 47) == kRed, row.small);
        EXPECT_EQ(probe.Pixel(20, 45) == kRed, row.large);
        // The middle vertex never gets the large square, not even at 2000, where the first vertex
        // has one.
        EXPECT_EQ(probe.Pixel(50, 45) == kRed, false);
    }
}

TEST(TInterpretDunelLinii, LibrarySymbolsDrawDashes)
{
    ImageProbe probe;
    // Dash and gap are equally long, so about half of the 100 pixels in the row should be red. The
    // wide bounds below allow for where the pattern starts and stops.
    probe.WriteLibrary("linzn.txt", "1005\nWIDTH 0.3\nDASH 2 2\n");
    auto lines = MakeElement<TPolyLineCollection>();
    lines->AddAndUpdateRect(NewLine({{probe.X(0), probe.Y(50)}, {probe.X(99), probe.Y(50)}}, 1005, kBarvaRed));
    auto interpret = MakeElement<TInterpretDunelLinii>();
    probe.Draw(*interpret, lines.get());
    int red = 0;
    for (int x = 0; x < 100; ++x)
        red += probe.Pixel(x, 50) == kRed ? 1 : 0;
    // Half of the line drawn, give or take a pixel at each dash end.
    EXPECT_GT(red, 35);
    EXPECT_LT(red, 65);
}

// The four areas differ in one thing each: a plain ring, a ring of pieces, the code 0, and a size
// of 2 pixels. The first two are filled; the others leave no trace on the image.
TEST(TInterpretDunelPloch, FillOutlineAndSkippedAreas)
{
    ImageProbe probe;
    auto areas = MakeElement<TAreaCollection>();
    areas->AddAndUpdateRect(NewArea(probe, 10, 10, 40, 40, 5, kBarvaGreen));
    areas->AddAndUpdateRect(NewArea(probe, 60, 10, 90, 40, 5, kBarvaGreen, true));
    areas->AddAndUpdateRect(NewArea(probe, 10, 60, 40, 90, 0, kBarvaGreen));
    areas->AddAndUpdateRect(NewArea(probe, 60, 60, 62, 62, 5, kBarvaRed)); // 2 pixels across
    auto interpret = MakeElement<TInterpretDunelPloch>();
    probe.Draw(*interpret, areas.get());

    EXPECT_EQ(probe.Pixel(25, 25), kGreen);
    EXPECT_EQ(probe.Pixel(10, 25), graphics::clBlack);
    EXPECT_EQ(probe.Pixel(75, 25), kGreen);
    // The area made of pieces is filled like the first but gets no black outline.
    EXPECT_NE(probe.Pixel(60, 25), graphics::clBlack);
    EXPECT_EQ(probe.Pixel(25, 75), graphics::clWhite);
    EXPECT_EQ(probe.Count(kRed), 0);
}

TEST(TInterpretDunelPloch, LibraryCodesAreHatchedAndHolesLeftOpen)
{
    ImageProbe probe;
    probe.WriteLibrary("Srafy.txt", "1004\n0 1\n");
    auto areas = MakeElement<TAreaCollection>();
    TDunelAreaElement* area = NewArea(probe, 10, 10, 90, 90, 1004, kBarvaRed);
    auto* hole = NewElement<TAreaElement>();
    for (const auto& [x, y] : {std::pair{40, 60}, {40, 40}, {60, 40}, {60, 60}})
        hole->AddXY(probe.X(x), probe.Y(y));
    hole->RecalculateRect();
    // The hole is added to the ring itself, in pixels 40 to 60 both ways, so column 50 runs
    // through hatching, then the hole, then hatching again.
    static_cast<TAreaElement*>(area->GetGeometry())->AddHole(hole);
    areas->AddAndUpdateRect(area);
    auto interpret = MakeElement<TInterpretDunelPloch>();
    probe.Draw(*interpret, areas.get());

    // Level lines one millimetre of paper apart: rows of red between the borders at that spacing, no outline,
    // and none inside the hole.
    const double spacing = probe.device->GetPage()->GetVRes() / 1000.0;
    int hatchedRows = 0;
    for (int y = 12; y < 38; ++y)
        hatchedRows += probe.Pixel(50, y) == kRed ? 1 : 0;
    EXPECT_NEAR(hatchedRows, 26 / spacing, 1.0);
    // The rows stop two pixels short of the hole's edges, so a hatch line lying on the border
    // itself cannot spoil the check.
    for (int y = 42; y < 58; ++y)
        EXPECT_NE(probe.Pixel(50, y), kRed) << y;
    EXPECT_EQ(probe.Count(graphics::clBlack), 0);
    EXPECT_EQ(interpret->GetHatches(), nullptr);
}

namespace {

/// A text collection with a Dunel text and a text of a class of its own (drawn by others).
kernel::ElementPtr<TTextCollection> NewTexts(const ImageProbe& probe)
{
    auto texts = MakeElement<TTextCollection>();
    // The Dunel text is red and starts at row 40, the themed one is green and starts at row 90.
    // The colour thus tells which of them was drawn. The height is given as 20 pixels turned into
    // model length.
    for (const bool theme : {false, true})
    {
        TDunelTextElement* text = theme ? NewElement<TThemeText>() : NewElement<TDunelTextElement>();
        text->SetGeometry(NewElement<TTextElement>());
        text->SetText("Žlutý");
        text->SetHeight(probe.Projection().GetModelLength(20));
        auto* start = NewElement<T2DCoordinate>();
        start->SetX(probe.X(theme ? 10 : 10));
        start->SetY(probe.Y(theme ? 90 : 40));
        text->SetStartPoint(start);
        text->SetBarva(theme ? kBarvaGreen : kBarvaRed);
        texts->AddElement(text);
    }
    return texts;
}

} // namespace

TEST(TInterpretDunelTextu, TextsOfTheClassItselfAreDrawn)
{
    ImageProbe probe;
    auto texts = NewTexts(probe);
    auto interpret = MakeElement<TInterpretDunelTextu>();
    probe.Draw(*interpret, texts.get());
    // The shape of the letters depends on the installed fonts, so a lower bound stands here in
    // place of an exact count.
    EXPECT_GT(probe.Count(kRed), 40);
    EXPECT_EQ(probe.Count(kGreen), 0);
}

TEST(TInterpretDunelTextu, ATextCollectionIsDrawnThroughAUniversalInterpretInItsColour)
{
    ImageProbe probe;
    auto texts = NewTexts(probe);
    texts->SetUseColor(true);
    texts->SetColor(kBlue);
    // The script maps a class to the interpret that draws it. One interpret is entered for the
    // texts and for their collection, so the collection reaches it as a whole, along with its own
    // colour.
    auto* script = NewElement<TInterpretScript>();
    script->GetBaseClass().SetIClass(&TElement::StaticClass());
    auto* interpret = NewElement<TInterpretDunelTextu>();
    script->SetNewClassAndInterpret(TDunelTextElement::StaticClass(), interpret);
    script->SetNewClassAndInterpret(TTextCollection::StaticClass(), interpret);
    auto universal = MakeElement<TUniversalInterpret>();
    universal->SetScript(script);
    // The universal interpret is opened, run and closed by explicit calls here, and it gets the
    // device through Reset instead of through the probe's Draw.
    universal->Reset(probe.device.get());
    universal->SetInput(texts.get());
    universal->DoIt();
    universal->Close();
    // Blue is the collection's colour; no red may remain, since the text's own colour must give
    // way to it.
    EXPECT_GT(probe.Count(kBlue), 40);
    EXPECT_EQ(probe.Count(kRed), 0);
    EXPECT_EQ(probe.Count(kGreen), 0);
}
