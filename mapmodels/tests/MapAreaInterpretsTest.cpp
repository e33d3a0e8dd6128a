/*
 * Runs the area interprets over small maps and checks the pixels that come out. `AreaDrawing`
 * supplies the device, its projection and the recorded messages; a typical test puts stands into
 * an area collection, fetches an interpret by its registered name and runs it through `Draw`.
 * Where pixels cannot tell, as with an area filled twice or a stroke laid across a hole,
 * `TPassingDevice` stands between the interpret and the real device and keeps a record. The
 * interpret holds its hatch library from `Reset` to `Close`, so a run keeps the order reset,
 * input, work, close.
 */
#include "mapmodels/MapAreaInterprets.h"

#include "AreaDrawingFixture.h"

#include "kernel/TMevraClasses.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "outside/symbol/TPlosneZnacky.h"
#include "platform/Exception.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;
using mapmodels_tests::AreaDrawing;
using mapmodels_tests::kBarvaBlue;
using mapmodels_tests::kBarvaGreen;
using mapmodels_tests::kBarvaRed;
using mapmodels_tests::kBlue;
using mapmodels_tests::kGreen;
using mapmodels_tests::kLevelHatch;
using mapmodels_tests::kRed;

namespace {

/// A forwarding device that keeps what passes through it: the strokes in page pixels and the filled areas; it
/// raises on the first `failFills` fills.
class TPassingDevice : public TDevice_Device
{
public:
    QUORDA_ELEMENT_CLASS(TPassingDevice)

    void MoveToDevice(std::int32_t x, std::int32_t y) override
    {
        // The position is kept here because `LineToDevice` receives the end of a stroke and
        // nothing about its start.
        m_at = {x, y};
        TDevice_Device::MoveToDevice(x, y);
    }
    void LineToDevice(std::int32_t x, std::int32_t y) override
    {
        strokes.push_back({m_at, {x, y}});
        // The end becomes the next start, so one move followed by two lines is recorded as two
        // joined strokes.
        m_at = {x, y};
        TDevice_Device::LineToDevice(x, y);
    }
    void PolyPolygon(TEntity* entity) override
    {
        if (failFills > 0)
        {
            // Counted down before the throw, so `failFills = 1` fails one fill and lets the next
            // one through. A failed fill is neither added to `fills` nor passed on to the real
            // device.
            --failFills;
            throw platform::Exception("the device failed");
        }
        ++fills;
        TDevice_Device::PolyPolygon(entity);
    }

    std::vector<std::pair<TPoint, TPoint>> strokes;
    int fills = 0;
    int failFills = 0;

private:
    TPoint m_at;
};

// Builds a unit of class `T` over the given area with its symbol and colour numbers. The result is
// a bare pointer that the callers hand to a collection, at once or after adding more geometry to
// it.
template <class T> T* NewUnit(TAreaElement* area, int znacka, int barva)
{
    auto* unit = NewElement<T>();
    unit->SetGeometry(area);
    unit->SetZnacka(znacka);
    unit->SetBarva(barva);
    return unit;
}

Tgis_Porost* NewStand(TAreaElement* area, int znacka, int barva)
{
    return NewUnit<Tgis_Porost>(area, znacka, barva);
}

/// The interpret registered under the name.
kernel::ElementPtr<TGeometryAreaElementInterpret> Named(const std::string& name)
{
    // `created` owns the element until the cast has succeeded. On a wrong class it keeps it and
    // destroys it on return, and the caller gets a null pointer. The check is an `EXPECT`, since a
    // fatal gtest assertion cannot stand in a function that returns a value.
    kernel::ElementPtr<TElement> created(CreateElementByName(name));
    auto* interpret = dynamic_cast<TGeometryAreaElementInterpret*>(created.get());
    EXPECT_NE(interpret, nullptr) << name;
    if (interpret)
        created.release();
    return kernel::ElementPtr<TGeometryAreaElementInterpret>(interpret);
}

void Draw(TInterpret& interpret, TDevice& device, TElement* input)
{
    // The order matters: `Reset` gives the interpret its device and loads the hatch library that
    // `DoIt` draws with, and `Close` frees that library again.
    interpret.Reset(&device);
    interpret.SetInput(input);
    interpret.DoIt();
    interpret.Close();
}

/// Whether the page point lies inside the ring (even-odd, page pixels).
bool Inside(const std::vector<TPoint>& ring, double x, double y)
{
    bool inside = false;
    // `j` trails `i` and starts at the last point, so the closing edge is tested without repeating
    // the first point. An edge counts when its ends lie on different sides of `y`; a horizontal
    // edge therefore never reaches the division by the difference in Y. An empty ring skips the
    // loop and answers false.
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].Y > y) != (ring[j].Y > y) &&
            x < ring[j].X + (ring[i].X - ring[j].X) * (y - ring[j].Y) / double(ring[i].Y - ring[j].Y))
            inside = !inside;
    return inside;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPassingDevice, TDevice_Device);

TEST(TGeometryAreaElementInterpret, SymbolsFromAThousandAreHatchedSmallerOnesFilledAndZeroLeftOut)
{
    // The expected counts rest on one pixel per model unit: 39 pixels lie strictly between y 10
    // and y 50.
    AreaDrawing drawing(120, 60);
    auto stands = MakeElement<TAreaCollection>();
    stands->AddAndUpdateRect(NewStand(AreaDrawing::Rectangle(10, 10, 40, 50), kLevelHatch, kBarvaRed));
    stands->AddAndUpdateRect(NewStand(AreaDrawing::Rectangle(45, 10, 75, 50), 12, kBarvaGreen));
    stands->AddAndUpdateRect(NewStand(AreaDrawing::Rectangle(80, 10, 110, 50), 0, kBarvaBlue));
    // A stand group is another interpret's: the stand interpret serves its class exactly.
    stands->AddAndUpdateRect(NewUnit<Tgis_PorostniSkupina>(AreaDrawing::Rectangle(85, 15, 105, 45), 12, kBarvaGreen));
    auto interpret = Named("Tgis_PorostInterpret");
    Draw(*interpret, *drawing.device, stands.get());

    // Level lines every second row, in the colour of the colour number, without an outline.
    const int hatched = drawing.CountInColumn(25, 10, 50, kRed);
    // A line in every second of the 39 rows gives about 20 red pixels; the tolerance leaves open
    // on which row the first line falls.
    EXPECT_NEAR(hatched, 20, 2);
    // What is not red must be white, so hatching leaves the ground between its lines bare and
    // brings in no third colour.
    EXPECT_EQ(drawing.CountInColumn(25, 10, 50, graphics::clWhite), 39 - hatched);
    EXPECT_EQ(drawing.At(10, 30), drawing.At(11, 30)); // no outline on the hatched stand's border
    EXPECT_EQ(drawing.At(60, 30), kGreen);
    // x 45 is the left border of the filled stand: a filled area gets a black outline, unlike the
    // hatched one above.
    EXPECT_EQ(drawing.At(45, 30), graphics::clBlack);
    // Two units cover this point, the stand with symbol 0 in blue and the stand group in green.
    // White shows that neither was drawn.
    EXPECT_EQ(drawing.At(95, 30), graphics::clWhite);
    EXPECT_EQ(drawing.CountInColumn(95, 10, 50, graphics::clWhite), 39);
    EXPECT_EQ(interpret->GetHatches(), nullptr); // freed by Close
}

TEST(TGeometryAreaElementInterpret, ACollectionsOverridesHoldUntilTheNextCollection)
{
    AreaDrawing drawing(110, 40);
    // The children are walked in this order, which is the point of the test: a collection with a
    // colour, a loose stand, a collection with a symbol, and a collection without overrides.
    auto group = MakeElement<TRectEntity>();
    auto* blue = NewElement<TAreaCollection>();
    blue->SetUseColor(true);
    blue->SetColor(kBlue);
    blue->AddAndUpdateRect(NewStand(AreaDrawing::Rectangle(5, 10, 25, 30), 12, kBarvaGreen));
    group->AddElement(blue);
    // This stand lies directly in the group, not in a collection, so nothing resets the blue left
    // by the collection before it. By its own numbers it would be hatched in green.
    group->AddElement(NewStand(AreaDrawing::Rectangle(30, 10, 50, 30), kLevelHatch, kBarvaGreen));
    auto* noSymbol = NewElement<TAreaCollection>();
    noSymbol->SetUseSymbol(true);
    // Symbol 0 as an override leaves out a stand whose own symbol 12 would fill it.
    noSymbol->SetSymbol(0);
    noSymbol->AddAndUpdateRect(NewStand(AreaDrawing::Rectangle(55, 10, 75, 30), 12, kBarvaGreen));
    group->AddElement(noSymbol);
    // It sets no override, and entering it is enough to bring back the stand's own colour, symbol
    // and outline.
    auto* plain = NewElement<TAreaCollection>();
    plain->AddAndUpdateRect(NewStand(AreaDrawing::Rectangle(80, 10, 100, 30), 12, kBarvaGreen));
    group->AddElement(plain);
    auto interpret = Named("Tgis_PorostInterpret");
    Draw(*interpret, *drawing.device, group.get());

    // The colour of the first collection fills its stand and the next one, hatch symbol or not, without outline.
    EXPECT_EQ(drawing.At(15, 20), kBlue);
    EXPECT_EQ(drawing.At(5, 20), kBlue);
    EXPECT_EQ(drawing.At(40, 20), kBlue);
    EXPECT_EQ(drawing.At(30, 20), kBlue);
    EXPECT_EQ(drawing.At(65, 20), graphics::clWhite);
    EXPECT_EQ(drawing.At(90, 20), kGreen);
    EXPECT_EQ(drawing.At(80, 20), graphics::clBlack);
    EXPECT_FALSE(interpret->GetUseColor());
}

TEST(TGeometryAreaElementInterpret, AreasUnderThreePixelsAreLeftOut)
{
    // At scale 1000 a unit is one pixel, at 2000 half a pixel. A side of 5 units at 2000 is 2.5
    // pixels and is left out, while 6 units make exactly 3 and are drawn, so the limit itself
    // counts as large enough.
    const struct
    {
        double scale;
        double side; ///< model units
        bool drawn;
    } rows[] = {{1000, 2, false}, {1000, 3, true}, {2000, 5, false}, {2000, 6, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.scale) + " " + std::to_string(row.side));
        AreaDrawing drawing(40, 40, row.scale);
        auto stands = MakeElement<TAreaCollection>();
        stands->AddAndUpdateRect(NewStand(AreaDrawing::Rectangle(20, 20, 20 + row.side, 20 + row.side), 12, 9));
        auto interpret = Named("Tgis_PorostInterpret");
        Draw(*interpret, *drawing.device, stands.get());
        // The probe is the corner of the square, where a filled area has its black outline; the
        // colour number given to the stand therefore plays no part.
        EXPECT_EQ(drawing.At(20, 20) == graphics::clBlack, row.drawn);
    }
}

TEST(TGeometryAreaElementInterpret, HolesAreNotHatched)
{
    AreaDrawing drawing(60, 60);
    auto stands = MakeElement<TAreaCollection>();
    TAreaElement* ring = AreaDrawing::Rectangle(5, 5, 55, 55);
    // The hole spans y 20 to 40, so the column at x 30 passes through hatching, hole and hatching
    // again.
    ring->AddHole(AreaDrawing::Rectangle(20, 20, 40, 40));
    stands->AddAndUpdateRect(NewStand(ring, kLevelHatch, kBarvaRed));
    // An area that is itself a hole is not hatched at all.
    TAreaElement* hole = AreaDrawing::Rectangle(45, 45, 55, 55);
    hole->SetIsHole(true);
    stands->AddAndUpdateRect(NewStand(hole, kLevelHatch, kBarvaGreen));
    auto interpret = Named("Tgis_PorostInterpret");
    Draw(*interpret, *drawing.device, stands.get());

    // Fourteen pixels lie strictly between y 5 and y 20; every second one red makes 7.
    EXPECT_NEAR(drawing.CountInColumn(30, 5, 20, kRed), 7, 1);
    EXPECT_EQ(drawing.CountInColumn(30, 20, 40, kRed), 0);
    EXPECT_NEAR(drawing.CountInColumn(30, 40, 55, kRed), 7, 1);
    // This area lies over the hatched corner of the first stand, so the count looks for its own
    // green and not for white.
    EXPECT_EQ(drawing.CountInColumn(50, 45, 55, kGreen), 0);
}

TEST(TGeometryAreaElementInterpret, HatchStrokesThroughAForwardingDeviceStayInsideTheRings)
{
    AreaDrawing drawing(60, 60);
    auto passing = MakeElement<TPassingDevice>();
    passing->SetDevice(drawing.device.get());
    auto stands = MakeElement<TAreaCollection>();
    TAreaElement* ring = NewElement<TAreaElement>();
    // A triangle, because its slanting sides make each hatch line end at a different x; a
    // rectangle would not show strokes cut to the wrong length.
    for (const auto& [x, y] : {std::pair{5, 5}, {30, 55}, {55, 5}})
        ring->AddXY(x, y);
    ring->RecalculateRect();
    ring->AddHole(AreaDrawing::Rectangle(25, 15, 35, 25));
    stands->AddAndUpdateRect(NewStand(ring, kLevelHatch, kBarvaRed));
    auto interpret = Named("Tgis_PorostInterpret");
    Draw(*interpret, *passing, stands.get());

    std::vector<TPoint> outer;
    for (const auto& [x, y] : {std::pair{5.0, 5.0}, {30.0, 55.0}, {55.0, 5.0}})
        outer.push_back(drawing.device->GetProjection()->GetPagePixel(x, y));
    // Page pixels grow downwards while model y grows upwards, so the hole's smallest pixel corner
    // comes from its largest y, 25, and its largest pixel corner from y 15.
    const TPoint holeMin = drawing.device->GetProjection()->GetPagePixel(25, 25);
    const TPoint holeMax = drawing.device->GetProjection()->GetPagePixel(35, 15);
    // Without this check an interpret that draws nothing would pass the loop below.
    ASSERT_GT(passing->strokes.size(), 10u);
    for (const auto& [from, to] : passing->strokes)
    {
        // The middle of the stroke is tested, not its ends: these lie on the border of the ring or
        // hole, where rounding to pixels can put them on either side.
        const double x = (from.X + to.X) / 2.0;
        const double y = (from.Y + to.Y) / 2.0;
        EXPECT_TRUE(Inside(outer, x, y)) << x << "," << y;
        EXPECT_FALSE(x > holeMin.X && x < holeMax.X && y > holeMin.Y && y < holeMax.Y) << x << "," << y;
    }
    EXPECT_EQ(passing->fills, 0);
    passing->SetDevice(nullptr);
}

TEST(TGeometryAreaElementInterpret, AMultiPartStandIsDrawnPartByPartAndAFailedPartBeeps)
{
    AreaDrawing drawing(60, 40);
    auto passing = MakeElement<TPassingDevice>();
    passing->SetDevice(drawing.device.get());
    auto stands = MakeElement<TAreaCollection>();
    Tgis_Porost* stand = NewStand(AreaDrawing::Rectangle(5, 5, 25, 35), 12, kBarvaGreen);
    stand->AddGeometry(AreaDrawing::Rectangle(35, 5, 55, 35));
    stand->AddGeometry(AreaDrawing::Rectangle(5000, 5, 5020, 35)); // off the image: skipped
    stands->AddAndUpdateRect(stand);
    // Adding geometry to a stand that already has one turns its geometry into a multi-area holding
    // all the parts.
    ASSERT_EQ(&stand->GetGeometry()->ClassType(), &TMultiAreaElement::StaticClass());
    auto interpret = Named("Tgis_PorostInterpret");
    Draw(*interpret, *passing, stands.get());
    EXPECT_EQ(passing->fills, 2);
    EXPECT_EQ(drawing.At(15, 20), kGreen);
    EXPECT_EQ(drawing.At(45, 20), kGreen);
    // A part off the image is passed over silently; it does not count as a failure.
    EXPECT_TRUE(drawing.notifier->GetShown().empty());

    // The first part fails: a beep, and the second part is drawn all the same.
    passing->fills = 0;
    passing->failFills = 1;
    Draw(*interpret, *passing, stands.get());
    // The device throws on the first part before counting it, so the one fill is the second
    // part's. The error is caught for each part, not for the whole stand.
    EXPECT_EQ(passing->fills, 1);
    ASSERT_EQ(drawing.notifier->GetShown().size(), 1u);
    EXPECT_EQ(drawing.notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Beep);
    passing->SetDevice(nullptr);
}

TEST(TGeometryAreaElementInterpret, StandsAmongOtherObjectsAndNestedCollectionsAreEachDrawnOnce)
{
    // The interpret reads ahead in the list it walks; objects of other classes, runs of them longer than it looks
    // through and a collection inside the collection must not change what is drawn.
    AreaDrawing drawing(130, 50);
    auto passing = MakeElement<TPassingDevice>();
    passing->SetDevice(drawing.device.get());
    auto stands = MakeElement<TAreaCollection>();
    std::vector<TPoint> centres;
    auto addStand = [&](TEntity& to) {
        // Twenty stands go in a row, 6 units apart and 4 wide, so neighbours never touch. Stand
        // number 21, counted from 0, lands at x 11, y 15.
        const int x = 5 + 6 * (static_cast<int>(centres.size()) % 20);
        const int y = 5 + 10 * (static_cast<int>(centres.size()) / 20);
        to.AddElement(NewStand(AreaDrawing::Rectangle(x, y, x + 4, y + 6), 12, kBarvaGreen));
        centres.push_back({x + 2, y + 3});
    };
    auto addOther = [&](int count) {
        for (int i = 0; i < count; ++i)
            stands->AddElement(NewUnit<Tgis_PorostniSkupina>(AreaDrawing::Rectangle(0, 45, 1, 46), 12, kBarvaRed));
    };
    for (int i = 0; i < 20; ++i)
    {
        addStand(*stands);
        if (i % 3 == 0)
            addOther(1);
    }
    addOther(12); // more than the interpret looks through
    for (int i = 0; i < 5; ++i)
        addStand(*stands);
    // The inner collection is filled before it joins the outer list and is followed by ten more
    // stands, so the walk must go down into it and come back to the right place.
    auto* inner = NewElement<TAreaCollection>();
    for (int i = 0; i < 4; ++i)
        addStand(*inner);
    stands->AddElement(inner);
    for (int i = 0; i < 10; ++i)
        addStand(*stands);

    auto interpret = Named("Tgis_PorostInterpret");
    // The same interpret draws the list twice, so that nothing it read ahead in the first run may
    // leak into the second.
    for (int drawingNo = 0; drawingNo < 2; ++drawingNo)
    {
        SCOPED_TRACE(drawingNo);
        passing->fills = 0;
        Draw(*interpret, *passing, stands.get());
        // The list holds 20 + 5 + 4 + 10 = 39 stands. The count catches a stand filled twice,
        // which the pixel check below cannot see.
        EXPECT_EQ(passing->fills, static_cast<int>(centres.size()));
        for (const TPoint& centre : centres)
            EXPECT_EQ(drawing.At(centre.X, centre.Y), kGreen) << centre.X << " " << centre.Y;
        EXPECT_EQ(drawing.At(0.5, 45.5), graphics::clWhite);
    }

    // Handed an object by itself, not after its admission, the interpret draws it all the same.
    passing->fills = 0;
    interpret->Reset(passing.get());
    // `Process` is called directly, past the list walk of `DoIt`, so the interpret cannot rely on
    // having looked at the object beforehand. The cast is needed because `ListedChild` gives a
    // const element.
    interpret->Process(const_cast<TElement*>(stands->ListedChild(0)));
    interpret->Close();
    EXPECT_EQ(passing->fills, 1);
    passing->SetDevice(nullptr);
}

TEST(TGeometryAreaElementInterpret, TheHatchLibraryLivesFromResetToCloseAndAMissingOneHatchesNothing)
{
    AreaDrawing drawing(60, 60);
    auto interpret = Named("Tgis_PorostInterpret");
    interpret->LoadAllHatchSymbols(); // outside a drawing: nothing to load
    interpret->Reset(drawing.device.get());
    ASSERT_NE(interpret->GetHatches(), nullptr);
    EXPECT_EQ(interpret->GetHatches()->VratListKodu(), (std::vector<std::string>{std::to_string(kLevelHatch)}));
    EXPECT_EQ(interpret->GetHatches()->GetDevice(), drawing.device.get());
    interpret->Close();
    EXPECT_EQ(interpret->GetHatches(), nullptr);

    // The path is changed after the first drawing was closed; the `Reset` inside `Draw` is what
    // looks for the library again.
    symbol::SetPathOfLibraries(drawing.folder / "missing");
    auto stands = MakeElement<TAreaCollection>();
    stands->AddAndUpdateRect(NewStand(AreaDrawing::Rectangle(5, 5, 55, 55), kLevelHatch, kBarvaRed));
    Draw(*interpret, *drawing.device, stands.get());
    // A missing library is no reason to stop: the run ends normally, the stand stays without
    // hatching, and a single message code is left behind.
    EXPECT_EQ(drawing.CountInColumn(30, 5, 55, kRed), 0);
    drawing.main.Pump();
    EXPECT_EQ(drawing.main->Codes(), (std::vector<int>{8}));
}

TEST(TGeometryAreaElementInterpret, EachModelInterpretDrawsItsClassByBarvaAndZnacka)
{
    AreaDrawing drawing(40, 40);
    const std::pair<const char*, const char*> rows[] = {
        {"Tgis_LSInterpret", "Tgis_LS"},
        {"Tgis_OddeleniInterpret", "Tgis_Oddeleni"},
        {"Tgis_PorostInterpret", "Tgis_Porost"},
        {"Tgis_PorostniSkupinaInterpret", "Tgis_PorostniSkupina"},
        {"TSRFPlochaInterpret", "TSRFPlocha"},
        {"TTezPlochaInterpret", "TTEZPlocha"},
        {"Tgis_UserAreaElementInterpret", "Tgis_UserAreaElement"},
        {"Tgis_LTInterpret", "Tgis_LT"},
        {"Tgis_KatastrInterpret", "Tgis_Katastr"},
        {"Tgis_SkupinaParcelInterpret", "Tgis_SkupinaParcel"},
        {"Tgis_ParcelaInterpret", "Tgis_Parcela"},
        {"Tgis_ParcelaCastInterpret", "Tgis_ParcelaCast"},
    };
    for (const auto& [interpretName, elementName] : rows)
    {
        SCOPED_TRACE(interpretName);
        // All rows draw the same rectangle on one device, so it is reset before each of them.
        drawing.device->Reset();
        kernel::ElementPtr<TElement> created(CreateElementByName(elementName));
        auto* element = dynamic_cast<TGeometryElement*>(created.get());
        ASSERT_NE(element, nullptr);
        element->SetGeometry(AreaDrawing::Rectangle(10, 10, 30, 30));
        // The numbers are set by property name because the loop knows the elements only as
        // `TGeometryElement`.
        element->SetPropertyLongIntByName("Barva", kBarvaBlue);
        element->SetPropertyLongIntByName("Znacka", 7);
        auto interpret = Named(interpretName);
        // The element itself is the input here, without a collection around it.
        Draw(*interpret, *drawing.device, element);
        EXPECT_EQ(drawing.At(20, 20), kBlue);
        EXPECT_EQ(drawing.At(10, 20), graphics::clBlack);
    }
    // The two bases only say where the numbers come from: no one creates them by name.
    EXPECT_EQ(GetMevraClass("Tgis_ForestUnitInterpret"), nullptr);
    EXPECT_EQ(GetMevraClass("Tgis_KatastralElementInterpret"), nullptr);
}

TEST(TUniversalDunelScriptCreator, TheMapModelRowsFollowTheDunelRowsAndEachStandIsDrawnOnce)
{
    AreaDrawing drawing(60, 40);
    kernel::ElementPtr<TInterpretScript> script(CreateDefaultInterpretScript(false));
    ASSERT_NE(script, nullptr);
    std::vector<std::string> rows;
    // The script also holds rows of other modules. The prefixes pick out those of the map models
    // and keep their order, which is part of what is checked.
    for (const TISClass* row : script->GetEntries())
        if (row->GetIClassName().starts_with("Tgis_") || row->GetIClassName().starts_with("TSRF") ||
            row->GetIClassName().starts_with("TTEZ"))
            rows.push_back(row->GetIClassName() + ":" + row->GetInterpret()->ClassName());
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Tgis_Parcela:Tgis_ParcelaInterpret", "Tgis_ParcelaCast:Tgis_ParcelaCastInterpret",
                        "Tgis_SkupinaParcel:Tgis_SkupinaParcelInterpret", "Tgis_LS:Tgis_LSInterpret",
                        "Tgis_Oddeleni:Tgis_OddeleniInterpret", "Tgis_Porost:Tgis_PorostInterpret",
                        "Tgis_PorostniSkupina:Tgis_PorostniSkupinaInterpret", "TSRFPlocha:TSRFPlochaInterpret",
                        "TTEZPlocha:TTezPlochaInterpret", "Tgis_LT:Tgis_LTInterpret"}));
    // The cadastral territory and the user areas have no row of their own.
    EXPECT_EQ(script->EntryFor(*GetMevraClass("Tgis_Katastr"))->GetInterpret(), nullptr);
    EXPECT_EQ(script->EntryFor(*GetMevraClass("Tgis_UserAreaElement"))->GetIClassName(), "Tgis_PorostniSkupina");

    // A stand layer through a universal interpret: the area collection's interpret lets the universal interpret
    // enter it, and each stand is filled once, by the stand interpret.
    auto passing = MakeElement<TPassingDevice>();
    passing->SetDevice(drawing.device.get());
    auto stands = MakeElement<TAreaCollection>();
    stands->AddAndUpdateRect(NewStand(AreaDrawing::Rectangle(5, 5, 25, 35), 12, kBarvaGreen));
    stands->AddAndUpdateRect(NewStand(AreaDrawing::Rectangle(35, 5, 55, 35), 12, kBarvaBlue));
    auto universal = MakeElement<TUniversalInterpret>();
    // The universal interpret takes over the script, so the local pointer gives it up.
    universal->SetScript(script.release());
    universal->Reset(passing.get());
    universal->SetInput(stands.get());
    universal->DoIt();
    universal->Close();
    EXPECT_EQ(passing->fills, 2);
    EXPECT_EQ(drawing.At(15, 20), kGreen);
    EXPECT_EQ(drawing.At(45, 20), kBlue);

    // A script that gives the layer to the stand interpret itself: it takes the layer's overrides and leaves the
    // entering to the universal interpret, so again each stand is filled once.
    auto* own = NewElement<TInterpretScript>();
    own->GetBaseClass().SetIClass(&TElement::StaticClass());
    auto stand = Named("Tgis_PorostInterpret");
    // One interpret is entered in the script under two classes, the collection and the stand. Were
    // it to walk the collection by itself as well, the count below would be 4 instead of 2.
    TGeometryAreaElementInterpret* standInterpret = stand.release();
    own->SetNewClassAndInterpret(TAreaCollection::StaticClass(), standInterpret);
    own->SetNewClassAndInterpret(Tgis_Porost::StaticClass(), standInterpret);
    universal->SetScript(own);
    passing->fills = 0;
    // The input is not set again; the collection given before the first run is still in place.
    universal->Reset(passing.get());
    universal->DoIt();
    universal->Close();
    EXPECT_EQ(passing->fills, 2);
    passing->SetDevice(nullptr);
}
