/*
 * Runs the Dunel text and point tools on small hand-made scenes and checks what they produce.
 * Apart from the test of CutText, the tests build a TextScene, put elements into its input
 * collection, hand the tool a device and that input, call DoIt and then read the error code, the
 * output or the elements changed in place. Where the strokes of a font are the expected result,
 * StrokeSizes draws the same text without the tool and serves as the reference. Tests with point
 * symbols also hold a SymbolFolder while they run.
 */
#include "editing/DunelTextTools.h"

#include "EditorScene.h"

#include "device/TPageProjection.h"
#include "dunel/DunelPackage.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "editing/TPolyLine_Device.h"
#include "graphics/TCoordinate.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TBGIFont.h"
#include "outside/symbol/TTextStyles.h"
#include "space/TGeometryElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/TempFolder.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace editing_tests {
namespace {

/** A recording device with a page, a collection of Dunel elements and the main tool that takes progress. */
struct TextScene
{
    // ChangeProjection is given the device's page, so SetupPage has to come before it.
    TextScene()
    {
        testsupport::SharedGuiApplication(); // fonts come from it
        Editing_Initialize();
        Dunel_Initialize();
        device->SetSurface(200, 200);
        device->SetupPage(nullptr);
        device->GetProjection()->ChangeProjection({100.0, 100.0}, 1000.0, device->GetPage());
    }
    // The destructor body runs before the members are destroyed, so whatever Pump still delivers
    // finds the device and the input alive.
    ~TextScene() { main.Pump(); }
    TextScene(const TextScene&) = delete;
    TextScene& operator=(const TextScene&) = delete;

    // Appends to input, so the order of the calls gives the indexes that tests use later. The
    // returned pointer is for further setup and checks; the tests do not free it.
    TDunelTextElement* Text(const std::string& value, std::int32_t druh = 1, double x = 0, double y = 0)
    {
        auto* text = kernel::NewElement<TDunelTextElement>();
        text->SetGeometry(kernel::NewElement<TTextElement>());
        text->SetText(value);
        text->SetDruh(druh);
        text->SetHeight(5);
        text->SetStartPoint(kernel::NewElement<T2DCoordinate>(x, y));
        input->AddElement(text);
        return text;
    }
    // Texts come in collection order and elements of other types are skipped, so a position here
    // equals the index in input only while input holds nothing but texts.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < input->ElementsCount(); ++i)
            if (auto* text = dynamic_cast<TDunelTextElement*>(input->Get(i)))
                texts.push_back(text->GetText());
        return texts;
    }

    // Declared first, so it is built before the device and the input and destroyed after them.
    testsupport::ScopedRecordingMainTool main;
    kernel::ElementPtr<TRecordingDevice> device = kernel::MakeElement<TRecordingDevice>();
    kernel::ElementPtr<TGeometryElementCollection> input = kernel::MakeElement<TGeometryElementCollection>();
};

TEST(TCheckDunelTextRectangle, InfoByDruhTakesTheKindsFontValuesButNeverDirectionOrAttributes)
{
    TextScene scene;
    auto tool = kernel::MakeElement<TCheckDunelTextRectangle>();
    tool->SetDevice(scene.device.get());
    auto* style = kernel::NewElement<TFontTextStyle>();
    // Equals the druh 7 given to the text below, which makes this the style whose values the text
    // should take.
    style->code = 7;
    style->font = 1;
    style->height = 12;
    style->widthCoef = 0.8;
    style->slope = 0.1;
    style->distance = 0.5;
    style->textMode = 2;
    style->colour = 9;
    tool->GetFont()->GetStyles()->AddElement(style);
    TDunelTextElement* text = scene.Text("Hora", 7, 100, 50);
    // Direction and attributes must survive both flags. Colour 4 differs from the style's 9, so a
    // colour copied too early would show.
    text->SetDirection(0.3);
    text->SetTextAtrib(TTextAtrib::FromBits(0x0A));
    text->SetBarva(4);
    tool->SetInput(text);
    tool->DoIt();
    EXPECT_EQ(text->GetHeight(), 5) << "without InfoByDruh the text keeps its values";
    EXPECT_NEAR(text->GetGeometry()->GetRefX(), 100, 1e-9);
    // A loose bound: four letters of height 5 must at least be wider than 5, whatever the exact
    // strokes are.
    EXPECT_GT(text->GetGeometry()->GetWidth(), 5);

    tool->SetInfoByDruh(true);
    tool->DoIt();
    EXPECT_EQ(std::make_tuple(text->GetDunelFont(), text->GetHeight(), text->GetWidthCoef(), text->GetSlope(),
                              text->GetDistance(), text->GetTextMode()),
              std::make_tuple(1, 12.0, 0.8, 0.1, 0.5, 2));
    EXPECT_EQ(text->GetDirection(), 0.3);
    EXPECT_EQ(symbol::TextAtribToByte(text->GetTextAtrib()), 0x0A);
    EXPECT_EQ(text->GetBarva(), 4) << "the colour only with ColorByDruh";
    tool->SetColorByDruh(true);
    // The input is now the whole collection instead of the single text. Text() has already put the
    // same element there, so both forms of input are covered.
    tool->SetInput(scene.input.get());
    tool->DoIt();
    EXPECT_EQ(text->GetBarva(), 9);
    EXPECT_EQ(tool->NumberToPropertyName(3), "ColorByDruh");
}

/// The strokes of the text drawn straight through a polyline device, for comparing.
std::vector<int> StrokeSizes(TRecordingDevice& target, const std::string& value)
{
    // The font draws into this device, which gathers polylines in strokes; the result is one
    // vertex count per stroke, in drawing order.
    auto device = kernel::MakeElement<TPolyLine_Device>();
    device->SetDevice(&target);
    auto* strokes = kernel::NewElement<TGeometryElementCollection>();
    device->SetLines(strokes);
    auto font = kernel::MakeElement<TBGIFont>();
    font->SetDevice(device.get());
    auto text = kernel::MakeElement<TBGIText>();
    text->text = value;
    // The same height that TextScene::Text sets, so that the reference and the tool draw the text
    // at one size.
    text->height = 5;
    font->SetText(*text);
    font->ZobrazText(0);
    // Closed before strokes is read, so the counts are taken from a finished drawing.
    device->Close();
    std::vector<int> sizes;
    for (int i = 0; i < strokes->ElementsCount(); ++i)
        sizes.push_back(static_cast<TPolyLineElement*>(strokes->Get(i))->GetCoordsCount());
    return sizes;
}

TEST(TDunelTextToLines, StrokesBecomePlainLinesInReverseOrder)
{
    TextScene scene;
    auto tool = kernel::MakeElement<TDunelTextToLines>();
    tool->SetInput(scene.input.get());
    // Run before a device is set, to get the error. The same tool is used again below, so the
    // later 0 also shows that an old error does not stick.
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1) << "no device";
    tool->SetDevice(scene.device.get());
    scene.Text("Ob");
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    auto* output = dynamic_cast<TGeometryElementCollection*>(tool->GetOutput());
    ASSERT_NE(output, nullptr);
    std::vector<int> sizes = StrokeSizes(*scene.device, "Ob");
    // Stops the test on a different count, before the strokes are compared one by one.
    ASSERT_EQ(output->ElementsCount(), static_cast<int>(sizes.size()));
    std::vector<int> converted;
    for (int i = 0; i < output->ElementsCount(); ++i)
    {
        auto* line = dynamic_cast<TDunelLineElement*>(output->Get(i));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(std::make_tuple(line->GetDruh(), line->GetBarva(), line->GetZnacka()), std::make_tuple(1, 13, 0));
        converted.push_back(static_cast<TPolyElement*>(line->GetGeometry())->GetCoordsCount());
    }
    // The tool emits the last stroke first. If the font drew strokes of 5 and then 3 vertices, the
    // output would have to hold 3 and then 5.
    std::reverse(sizes.begin(), sizes.end());
    EXPECT_EQ(converted, sizes);
    EXPECT_TRUE(output->GetIsValid());
}

TEST(TDunelTextToLines, AWindows1250TextIsRenderedAsItIs)
{
    TextScene scene;
    auto tool = kernel::MakeElement<TDunelTextToLines>();
    tool->SetDevice(scene.device.get());
    tool->SetInput(scene.input.get());
    // Only this text carries the code page; StrokeSizes gets the same literal without one. Equal
    // stroke counts therefore mean that the mark does not change how many strokes are drawn.
    scene.Text("Žár")->SetCodePage(TCodePage::cpWin1250);
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput()->Is<TEntity>(), true);
    EXPECT_EQ(static_cast<TEntity*>(tool->GetOutput())->ElementsCount(),
              static_cast<int>(StrokeSizes(*scene.device, "Žár").size()));
}

TEST(TDunelTextToShapes, ATextBecomesTheAreaOfItsParallelogram)
{
    TextScene scene;
    TDunelTextElement* text = scene.Text("12a", 1, 10, 20);
    // Both passes use the same text with a new tool, so the second one also shows that a text can
    // be converted again.
    for (const bool asObjects : {false, true})
    {
        SCOPED_TRACE(asObjects);
        auto tool = kernel::MakeElement<TDunelTextToShapes>();
        tool->SetDevice(scene.device.get());
        tool->SetInput(scene.input.get());
        tool->SetCreateGeometryElements(asObjects);
        tool->DoIt();
        auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
        ASSERT_NE(output, nullptr);
        ASSERT_EQ(output->ElementsCount(), 1);
        TElement* shape = output->Get(0);
        EXPECT_EQ(shape->GetName(), "12a");
        // With asObjects the shape is a geometry element that wraps the area; without it the shape
        // is the area itself.
        auto* area = asObjects
                         ? dynamic_cast<TPolyLineAreaElement*>(static_cast<TGeometryElement*>(shape)->GetGeometry())
                         : dynamic_cast<TPolyLineAreaElement*>(shape);
        ASSERT_NE(area, nullptr);
        auto* ring = dynamic_cast<TPolyLineElement*>(area->Get(0));
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->GetCoordsCount(), 5) << "P1, P2, P4, P3 and P1 again";
        // The tolerance is wide because this just ties the area to the text's start at x = 10; the
        // outline need not begin exactly there.
        EXPECT_NEAR(area->GetMinX(), 10, 2.0);
        if (asObjects)
        {
            EXPECT_EQ(static_cast<TEntity*>(shape)->IndexOf(text), 1) << "the text goes with its shape";
        }
    }
}

/** The symbol library of the source tree as the library folder. */
struct SymbolFolder
{
    // The earlier path is not saved, so two of these must not be nested. Tests declare it before
    // the scene, which keeps the path set until the scene is gone.
    SymbolFolder() { symbol::SetPathOfLibraries(std::string(QUORDA_SOURCE_DIR) + "/outside/symbol/library"); }
    ~SymbolFolder() { symbol::SetPathOfLibraries(""); }
};

TDunelPointElement* NewPoint(TEntity& input, std::int32_t druh, std::int32_t znacka, double x, double y)
{
    auto* point = kernel::NewElement<TDunelPointElement>();
    auto* geometry = kernel::NewElement<TPointElement>();
    // A point is given as a rectangle of no size, with both corners at x, y.
    geometry->SetByDoubleRect({x, y, x, y});
    point->SetGeometry(geometry);
    point->SetDruh(druh);
    point->SetZnacka(znacka);
    input.AddElement(point);
    return point;
}

TEST(TDunelPointToLines, ASymbolsStrokesBecomePlainLines)
{
    SymbolFolder folder;
    TextScene scene;
    NewPoint(*scene.input, 3, 1001, 100, 100); // a triangle and a disc
    auto tool = kernel::MakeElement<TDunelPointToLines>();
    tool->SetDevice(scene.device.get());
    tool->SetInput(scene.input.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
    ASSERT_NE(output, nullptr);
    // Just a lower bound, since the number of strokes depends on the symbol's definition in the
    // library.
    ASSERT_GE(output->ElementsCount(), 1);
    for (int i = 0; i < output->ElementsCount(); ++i)
    {
        auto* line = dynamic_cast<TDunelLineElement*>(output->Get(i));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetBarva(), 13);
    }
}

TEST(TDunelPointToShapes, APointBecomesItsSymbolsBoxNamedByKindAndSymbol)
{
    SymbolFolder folder;
    TextScene scene;
    NewPoint(*scene.input, 12, 1001, 100, 100);
    // Znacka 0 must still give a shape, here named "3:0", and not be left out.
    NewPoint(*scene.input, 3, 0, 50, 50);
    auto tool = kernel::MakeElement<TDunelPointToShapes>();
    tool->SetDevice(scene.device.get());
    tool->SetInput(scene.input.get());
    tool->DoIt();
    auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->ElementsCount(), 2);
    EXPECT_EQ(output->Get(0)->GetName(), "12:1001");
    EXPECT_EQ(output->Get(1)->GetName(), "3:0");
    auto* box = dynamic_cast<TPolyLineAreaElement*>(output->Get(0));
    ASSERT_NE(box, nullptr);
    // The box has to reach past x = 100 on both sides, so it surrounds the point instead of
    // starting at it.
    EXPECT_LT(box->GetMinX(), 100);
    EXPECT_GT(box->GetMaxX(), 100);
    // Property numbers belong to the tool: 3 is ColorByDruh in TCheckDunelTextRectangle.
    EXPECT_EQ(tool->NumberToPropertyName(3), "CreateGeometryElements");
}

TEST(TSeparateNoNumberTexts, CutsDashesLettersAndNumbers)
{
    using annotation::CutText;
    struct Case
    {
        const char* text;
        const char* prefix;
        const char* letters;
        const char* number;
        const char* suffix;
    };
    // Letters count as such only before the digits: "a12" gives "a" and "12", but "12a" stays
    // whole as the number. A lone "-" is a prefix, not a suffix. In "__b 7 -" the underscores form
    // the prefix and the spaces end up in no part.
    for (const Case& c :
         {Case{"-12-", "-", "", "12", "-"}, Case{"a12", "", "a", "12", ""}, Case{"a", "", "a", "", ""},
          Case{"12a", "", "", "12a", ""}, Case{"-", "-", "", "", ""}, Case{"__b 7 -", "__", "b", "7", "-"}})
    {
        SCOPED_TRACE(c.text);
        const annotation::TextParts parts = CutText(c.text);
        EXPECT_EQ(std::make_tuple(parts.prefix, parts.letters, parts.number, parts.suffix),
                  std::make_tuple(std::string(c.prefix), std::string(c.letters), std::string(c.number),
                                  std::string(c.suffix)));
    }
}

TEST(TSeparateNoNumberTexts, SplitsTextsOfTheChosenKinds)
{
    TextScene scene;
    auto tool = kernel::MakeElement<TSeparateNoNumberTexts>();
    tool->SetInput(scene.input.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 2);
    tool->SetDevice(scene.device.get());
    // Texts of kind 5 are to be split; 6 is the kind that letters get.
    tool->SetStyle(5);
    tool->SetNStyle(6);
    tool->SetLinkDistance(1);
    // The pointer is kept because the tool shortens this text to "12" in place, and its new start
    // is checked below.
    TDunelTextElement* dashed = scene.Text("-12-", 5, 0, 0);
    scene.Text("a12", 5, 0, 100);
    scene.Text("b", 5, 0, 200);
    scene.Text("12", 5, 0, 300);
    scene.Text("12a", 5, 0, 400);
    scene.Text("-", 5, 0, 500);
    scene.Text("c7", 9, 0, 600); // another kind
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    // The four are "-12-", "a12", "b" and "-". "12" and "12a" are numbers already, and "c7" is of
    // kind 9.
    EXPECT_EQ(tool->GetNModify(), 4);
    // Numbers keep their places, the lone dash leaves the input and the "a" cut from "a12" is
    // appended at the end.
    EXPECT_EQ(scene.Texts(), (std::vector<std::string>{"12", "12", "b", "12", "12a", "c7", "a"}));
    TOwnerEntity* lins = tool->GetLins();
    ASSERT_EQ(lins->ElementsCount(), 3) << "both dashes of -12- and the lone dash";
    auto* prefix = static_cast<TDunelTextElement*>(lins->Get(0));
    // The number moves right to make room for its dash: it starts at the dash's right edge plus
    // the link distance 1.
    EXPECT_NEAR(dashed->GetStartPoint()->GetX(), prefix->GetGeometry()->GetMaxX() + 1, 1e-9);
    auto* letters = static_cast<TDunelTextElement*>(scene.input->Get(scene.input->GetLastIndex()));
    EXPECT_EQ(letters->GetDruh(), 6);
    // Index 1 is what remains of "a12".
    auto* number = static_cast<TDunelTextElement*>(scene.input->Get(1));
    EXPECT_NEAR(number->GetStartPoint()->GetX(), letters->GetGeometry()->GetMaxX(), 1e-9) << "no gap after letters";
    EXPECT_EQ(static_cast<TDunelTextElement*>(scene.input->Get(2))->GetDruh(), 6) << "letters alone change kind";
}

} // namespace
} // namespace editing_tests
