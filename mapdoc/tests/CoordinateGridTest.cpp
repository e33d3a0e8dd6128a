/*
 * Checks how the cross and line grids are drawn, either by comparing the calls a recording device
 * received or by reading pixels of a painted sheet. The grid element gives spacing, size and
 * colour, while the area shown by the device decides where the grid starts and how many steps it
 * takes. On the recording device one model unit is one pixel, so expected coordinates can be read
 * as model coordinates. Each test initializes the package before it creates elements.
 */
#include "mapdoc/interprets/CoordinateGrid.h"

#include "DrawingProbes.h"
#include "testsupport/interpret/SheetFixtures.h"

#include "graphics/TRectEntity.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fixtures::Draw;
using fixtures::Recorder;
using fixtures::Sheet;
using kernel::MakeElement;

namespace {

// Blue sits in the high byte of a colour value and red in the low one.
constexpr graphics::Color kBlue = 0xFF0000;

/// A cross grid of its own kind, which the plain cross interpret leaves to an interpret of its own.
class TCrossOfAnotherKind : public TCross
{
public:
    QUORDA_ELEMENT_CLASS(TCrossOfAnotherKind)
};

// Expected in full, since the tests compare the whole message.
const char* const kRefused = "Objekt TCross:TCross má vzhledem k zobrazované ploše nevhodně nastavenou šířku či výšku";

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCrossOfAnotherKind, TCross);

TEST(TInterpretKrizku, CrossesStartAtTheMultipleTruncatedTowardZero)
{
    MapDoc_Initialize();
    // The page shows X from -125 to -10 and Y from 0 to 20.
    auto device = Recorder(115, 20, {-67.5, 10});
    auto cross = MakeElement<TCross>();
    cross->SetWidth(50);
    cross->SetHeight(50);
    cross->SetSize(10);
    cross->SetColor(kBlue);
    auto interpret = MakeElement<TInterpretKrizku>();
    Draw(*interpret, *device, cross.get());
    // -125 / 50 = -2.5 is truncated to -2, so the first column is -100; rounding down would give
    // -150. The next is -50, and 0 lies past the edge at -10. In Y only 0 fits below 20. Each
    // cross is a horizontal stroke, then a vertical one, reaching 5 to each side, half of the size
    // 10.
    EXPECT_EQ(device->Drawing(),
              (std::vector<std::string>{"MoveTo(-105, 0)", "LineTo(-95, 0)", "MoveTo(-100, -5)", "LineTo(-100, 5)",
                                        "MoveTo(-55, 0)", "LineTo(-45, 0)", "MoveTo(-50, -5)", "LineTo(-50, 5)"}));
    EXPECT_EQ(device->Calls().back().pen.color, kBlue);
    EXPECT_DOUBLE_EQ(interpret->GetHalfSize(), 5.0);
}

TEST(TInterpretKrizku, ASpacingOfNoUseShowsTheMessageAndDrawsNothing)
{
    MapDoc_Initialize();
    struct Case
    {
        double width;
        double height;
        int pageWidth;
    };
    // 0 and negative spacings, and 1 m across a page 2 km wide (2000 steps).
    const Case cases[] = {{0, 10, 100}, {10, -1, 100}, {1, 10, 2000}, {10, 0.01, 100}};
    for (const Case& c : cases)
    {
        // A notifier for each case shows that every refusal brings exactly one message.
        testsupport::ScopedRecordingNotifier notifier;
        auto device = Recorder(c.pageWidth, 80, {0, 0});
        auto cross = MakeElement<TCross>();
        cross->SetWidth(c.width);
        cross->SetHeight(c.height);
        auto interpret = MakeElement<TInterpretKrizku>();
        Draw(*interpret, *device, cross.get());
        EXPECT_TRUE(device->Drawing().empty()) << c.width << " " << c.height;
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{kRefused});
    }
    // 1000 steps across is the most that is drawn.
    testsupport::ScopedRecordingNotifier notifier;
    auto device = Recorder(1000, 10, {500, 5});
    auto cross = MakeElement<TCross>();
    cross->SetWidth(1);
    cross->SetHeight(10);
    auto interpret = MakeElement<TInterpretKrizku>();
    Draw(*interpret, *device, cross.get());
    EXPECT_TRUE(notifier->Texts().empty());
    // Columns 0 to 1000 make 1001, rows 0 and 10 make 2, and each cross has two strokes with a
    // MoveTo of their own.
    EXPECT_EQ(device->LinesOf("MoveTo").size(), 2u * 1001u * 2u);
}

TEST(TInterpretKrizku, StepSetsBothSpacingsAndDescendantsAreLeftToTheirOwnInterpret)
{
    MapDoc_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("TCross"));
    ASSERT_TRUE(SetPropStringByName(created.get(), "Step", "500"));
    EXPECT_EQ(GetPropStringByName(created.get(), "Width"), "500");
    EXPECT_EQ(GetPropStringByName(created.get(), "Height"), "500");

    auto interpret = MakeElement<TInterpretKrizku>();
    auto other = MakeElement<TCrossOfAnotherKind>();
    // The class test accepts descendants of TCross, so it is QProcessBefore that turns them away
    // and lets through TCross itself.
    EXPECT_TRUE(interpret->IsItsClass(TCrossOfAnotherKind::StaticClass()));
    EXPECT_FALSE(interpret->QProcessBefore(other.get()));
    EXPECT_TRUE(interpret->QProcessBefore(created.get()));
}

TEST(TInterpretKrizku, TheDefaultScriptDrawsCrossesOverTheShownArea)
{
    MapDoc_Initialize();
    Sheet sheet;
    auto model = MakeElement<TRectEntity>();
    // The model takes the raw pointer over in AddElement.
    auto* cross = kernel::NewElement<TCross>();
    cross->SetStep(25);
    cross->SetSize(6);
    cross->SetColor(kBlue);
    model->AddElement(cross);
    auto universal = MakeElement<TUniversalInterpret>();
    universal->SetScript(CreateDefaultInterpretScript(false));
    Draw(*universal, *sheet.device, model.get());
    // A cross at (50, 25) model: pixel column 50, row 80 - 25.
    EXPECT_EQ(sheet.Pixel(50, 55), kBlue);
    // Size 6 gives arms of 3 pixels, from 47 to 53. Columns 45 and 40 lie between this cross and
    // the one at 25, which ends at 28, so they stay white.
    EXPECT_EQ(sheet.Pixel(47, 55), kBlue);
    EXPECT_EQ(sheet.Pixel(50, 52), kBlue);
    EXPECT_EQ(sheet.Pixel(45, 55), graphics::clWhite);
    EXPECT_EQ(sheet.Pixel(40, 55), graphics::clWhite);
}

TEST(TLinesInterpret, VerticalLinesFirstThenHorizontalOnesAcrossThePage)
{
    MapDoc_Initialize();
    auto device = Recorder(100, 80, {50, 40});
    kernel::ElementPtr<TElement> created(CreateElementByName("TLines"));
    auto* lines = dynamic_cast<TLines*>(created.get());
    ASSERT_NE(lines, nullptr);
    lines->SetWidth(40);
    lines->SetHeight(50);
    auto interpret = MakeElement<TLinesInterpret>();
    Draw(*interpret, *device, lines);
    // Width is the distance between vertical lines and Height the one between horizontal lines.
    // Verticals stand at 0, 40 and 80, as 120 is past the width of 100; horizontals at 0 and 50,
    // as 100 is past the height of 80. Every line runs from edge to edge.
    EXPECT_EQ(device->Drawing(),
              (std::vector<std::string>{"MoveTo(0, 0)", "LineTo(0, 80)", "MoveTo(40, 0)", "LineTo(40, 80)",
                                        "MoveTo(80, 0)", "LineTo(80, 80)", "MoveTo(0, 0)", "LineTo(100, 0)",
                                        "MoveTo(0, 50)", "LineTo(100, 50)"}));
}

TEST(TLinesInterpret, PaintsTheGridColumnsAndRefusesAZeroSpacing)
{
    MapDoc_Initialize();
    Sheet sheet;
    auto lines = MakeElement<TLines>();
    lines->SetWidth(25);
    // So large a height leaves just the horizontal line at Y 0, away from the rows tested below.
    lines->SetHeight(1000);
    lines->SetColor(kBlue);
    auto interpret = MakeElement<TLinesInterpret>();
    Draw(*interpret, *sheet.device, lines.get());
    for (const int row : {5, 40, 75})
    {
        EXPECT_EQ(sheet.Pixel(25, row), kBlue) << row;
        EXPECT_EQ(sheet.Pixel(26, row), graphics::clWhite) << row;
    }

    testsupport::ScopedRecordingNotifier notifier;
    auto device = Recorder();
    lines->SetHeight(0);
    // The name does not get into the message: both halves of "TLines:TLines" stay the class name.
    lines->SetName("Sit");
    Draw(*interpret, *device, lines.get());
    EXPECT_TRUE(device->Drawing().empty());
    EXPECT_EQ(notifier->Texts(),
              std::vector<std::string>{
                  "Objekt TLines:TLines má vzhledem k zobrazované ploše nevhodně nastavenou šířku či výšku"});
}
