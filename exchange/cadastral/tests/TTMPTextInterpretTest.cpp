// Temporary texts on a recording device: the cross and the rectangle, the stroke of a text too small to read, and
// lines stacked upwards from the reference point at an angle; the text's own properties and its class test.
#include "exchange/cadastral/TTMPTextInterpret.h"

#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "exchange/cadastral/CadastralPackage.h"
#include "exchange/cadastral/TtmpText.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/device/TRecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace {

/// A recording device of 1000 pixels per metre of paper at scale `scale` around (50, 40).
kernel::ElementPtr<TRecordingDevice> Recorder(double scale)
{
    auto device = kernel::MakeElement<TRecordingDevice>();
    device->GetPage()->SetRect(0, 0, 100, 80);
    device->GetPage()->SetClipRegion({0, 0, 100, 80});
    device->GetPage()->SetResolution(1000.0, 1000.0);
    device->GetProjection()->ChangeProjection({50, 40}, scale, device->GetPage());
    device->SetTextMetrics(6, 10);
    return device;
}

kernel::ElementPtr<TtmpText> Text(const std::string& lines, double size, double angle = 0)
{
    auto text = kernel::MakeElement<TtmpText>();
    text->SetText(lines);
    text->SetMinX(48);
    text->SetMinY(38);
    text->SetMaxX(56);
    text->SetMaxY(42);
    text->SetAbsRefX(50);
    text->SetAbsRefY(40);
    text->SetTextSize(size);
    text->SetTextAngle(angle);
    text->SetTextColor(0x123456);
    text->SetFontName("Arial");
    return text;
}

void Draw(TTMPTextInterpret& interpret, TDevice& device, TElement* input)
{
    interpret.Reset(&device);
    interpret.SetInput(input);
    interpret.DoIt();
    interpret.Close();
}

/// The x and y of a "TextOut(x, y, "...")" line.
std::pair<double, double> TextOutPoint(const std::string& line)
{
    std::istringstream in(line.substr(line.find('(') + 1));
    double x = 0;
    double y = 0;
    char comma = 0;
    in >> x >> comma >> y;
    return {x, y};
}

TEST(TtmpText, PublishesItsPropertiesByName)
{
    Cadastral_Initialize();
    auto text = kernel::MakeElement<TtmpText>();
    SetPropStringByName(text.get(), "Text", "12/3");
    SetPropStringByName(text.get(), "FontName", "4711");
    SetPropStringByName(text.get(), "TextHeight", "2.5");
    EXPECT_EQ(text->GetText(), "12/3");
    EXPECT_EQ(text->GetFontName(), "4711");
    EXPECT_DOUBLE_EQ(text->GetTextHeight(), 2.5);
}

TEST(TTMPTextInterpret, TakesTemporaryTextsOnly)
{
    Cadastral_Initialize();
    auto interpret = kernel::MakeElement<TTMPTextInterpret>();
    EXPECT_TRUE(interpret->IsItsClass(TtmpText::StaticClass()));
    EXPECT_FALSE(interpret->IsItsClass(TRectEntity::StaticClass()));
    auto text = kernel::MakeElement<TtmpText>();
    auto other = kernel::MakeElement<TRectEntity>();
    EXPECT_TRUE(interpret->QProcessBefore(text.get()));
    EXPECT_FALSE(interpret->QProcessBefore(other.get()));
}

TEST(TTMPTextInterpret, ATextTooSmallToReadShowsItsCrossRectangleAndAStroke)
{
    Cadastral_Initialize();
    auto interpret = kernel::MakeElement<TTMPTextInterpret>();
    // Font size round(0.12 × 10000 / 1000) = 1.
    auto device = Recorder(1000);
    auto text = Text("15", 0.12);
    Draw(*interpret, *device, text.get());
    EXPECT_EQ(device->Drawing(),
              (std::vector<std::string>{"MoveTo(49.5, 40)", "LineTo(50.5, 40)", "MoveTo(50, 39.5)", "LineTo(50, 40.5)",
                                        "MoveTo(48, 38)", "LineTo(56, 38)", "LineTo(56, 42)", "LineTo(48, 42)",
                                        "LineTo(48, 38)", "MoveTo(50, 40)", "LineTo(55, 40)"}));
    EXPECT_TRUE(device->LinesOf("TextOut").empty());
    EXPECT_EQ(device->Calls().back().pen.color, 0x123456);
}

TEST(TTMPTextInterpret, LinesStackUpwardsFromTheReferencePointAtTheTextsAngle)
{
    Cadastral_Initialize();
    for (double degrees : {0.0, 30.0})
    {
        auto interpret = kernel::MakeElement<TTMPTextInterpret>();
        auto device = Recorder(1000);
        const double angle = degrees * std::numbers::pi / 180;
        auto text = Text("1\r\n22\r\n333", 1.0, angle);
        Draw(*interpret, *device, text.get());
        const std::vector<std::string> outs = device->LinesOf("TextOut");
        ASSERT_EQ(outs.size(), 3u) << degrees;
        EXPECT_NE(outs[0].find("\"1\""), std::string::npos);
        EXPECT_NE(outs[2].find("\"333\""), std::string::npos);
        // The recording device measures 10 pixels a line, one model unit a pixel at this scale.
        const double h = 10;
        const double ratio = cadastral::DescentRatio("Arial", 10);
        const double downX = std::cos(angle - std::numbers::pi / 2);
        const double downY = std::sin(angle - std::numbers::pi / 2);
        for (std::size_t i = 0; i < 3; ++i)
        {
            // Line i's top lies (3 − i) lines above the last baseline's top, which is h − d above the reference.
            const double above = (3 - static_cast<double>(i) - 1) * h + h - h * ratio;
            const auto [x, y] = TextOutPoint(outs[i]);
            EXPECT_NEAR(x, 50 - above * downX, 1e-6) << degrees << " line " << i;
            EXPECT_NEAR(y, 40 - above * downY, 1e-6) << degrees << " line " << i;
        }
        const std::vector<std::string> orientations = device->LinesOf("SetTextOrientation");
        ASSERT_FALSE(orientations.empty());
        EXPECT_NEAR(std::stod(orientations.back().substr(orientations.back().find('(') + 1)), degrees, 1e-9);
        // A size of 0 is derived from the height once: 1000 pixels a metre of paper.
        auto derived = Text("7", 0);
        derived->SetTextHeight(2);
        Draw(*interpret, *device, derived.get());
        EXPECT_DOUBLE_EQ(derived->GetTextSize(), 0.2);
    }
}

} // namespace
