/*
 * Draws annotation labels into a small bitmap and judges them by counting pixels of exact colours,
 * so the tests do not depend on the exact shapes of a font. Each test builds its own DrawingScene
 * and runs the interpret either whole, through Draw, or step by step, with Reset, then
 * QProcessBefore or Process for single labels, then Close. Complaints about labels go as messages
 * to the recording main tool; the tests that process single labels pump first and then read its
 * protocol.
 */
#include "editing/TGeometryTextAnnotationInterpret.h"

#include "EditorScene.h"

#include "device/QtDrawing.h"
#include "device/T_Page.h"
#include "editing/GeometryAnnotation.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TColorPalette.h"
#include "kernel/TMevraClasses.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editing_tests {
namespace {

constexpr graphics::Color kBlue = 0xFF0000;
constexpr graphics::Color kWhite = 0xFFFFFF;

/** A derived label class, which the annotation interpret leaves to others. */
class TThemeLabel : public TGeometryTextAnnotation
{
public:
    QUORDA_ELEMENT_CLASS(TThemeLabel)
};

} // namespace
} // namespace editing_tests

QUORDA_DEFINE_ELEMENT_CLASS(editing_tests::TThemeLabel, TGeometryTextAnnotation);

namespace editing_tests {
namespace {

/**
 * A 100 × 100 pixel image centred on (1000, 1000), an annotation layer over one map object there, and its
 * label starting at pixel (10, 60), with a leader line from far below.
 */
struct DrawingScene
{
    DrawingScene()
    {
        testsupport::SharedGuiApplication(); // fonts come from it
        Editing_Initialize();
        InitSystemColorPalette();
        device->SetBitmap(&bitmap);
        device->GetProjection()->ChangeProjection({1000.0, 1000.0}, 1000.0, device->GetPage());
        device->GetPage()->SetColor(graphics::clWhite);
        device->Reset();
        layer = kernel::MakeElement<TGeometryAnnotationCollection>();
        layer->SetElementClassName("TGeometryElement");
        layer->SetPropertyName("Name");
        object = kernel::MakeElement<TGeometryElement>();
        object->SetName("MAJ");
        object->SetGeometry(NewChain<TAreaElement>({{900, 900}, {900, 905}, {905, 905}, {905, 900}}));
        label = NewLabel<TGeometryTextAnnotation>();
    }
    ~DrawingScene()
    {
        // Waiting messages run while the scene's elements still exist. The device then lets go of
        // the bitmap, and the palette made by the constructor is freed, so that the next scene
        // starts with its own.
        main.Pump();
        device->SetBitmap(nullptr);
        kernel::Free(SystemColorPalette);
    }
    DrawingScene(const DrawingScene&) = delete;
    DrawingScene& operator=(const DrawingScene&) = delete;

    // The label gets no text of its own: the shared geometry links it to the object, and the layer
    // names the property to write, here Name. Its box spans columns 10 to 80 and rows 60 up to 30,
    // lower edge first because model y grows upward; the leader runs in column 50 from row 99 up
    // to 70, clear of the box.
    template <class Label> Label* NewLabel()
    {
        auto* made = kernel::NewElement<Label>();
        layer->AddElement(made);
        auto* leader = kernel::NewElement<TAnnotationAbscissa>();
        leader->SetX1(X(50));
        leader->SetY1(Y(99));
        leader->SetX2(X(50));
        leader->SetY2(Y(70));
        made->AddElement(leader);
        made->AddElement(object->GetGeometry());
        annotation::PlaceLabel(*made, {X(10), Y(60), X(80), Y(30)}, X(10), Y(60));
        return made;
    }
    double X(int px) const { return device->GetProjection()->GetModelX(px); }
    double Y(int py) const { return device->GetProjection()->GetModelY(py); }
    graphics::Color Pixel(int px, int py) const { return device::FromQRgb(bitmap.GetImage().pixel(px, py)); }
    /// The pixels of the leader's column below the text.
    int LeaderPixels(graphics::Color color) const
    {
        // Rows 75 to 98 make 24 pixels, all of them within the leader's 70 to 99, so a complete
        // line in one colour counts 24.
        int count = 0;
        for (int y = 75; y < 99; ++y)
            count += Pixel(50, y) == color ? 1 : 0;
        return count;
    }
    int Count(graphics::Color color, int fromY = 0, int toY = 100) const
    {
        int count = 0;
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < 100; ++x)
                count += Pixel(x, y) == color ? 1 : 0;
        return count;
    }
    void Draw(TGeometryTextAnnotationInterpret& interpret, TElement* input)
    {
        interpret.SetDevice(device.get());
        interpret.SetInput(input);
        interpret.DoIt();
    }

    // Members are destroyed in reverse order: the elements first, the bitmap after the device that
    // draws on it, the main tool last.
    testsupport::ScopedRecordingMainTool main;
    device::Bitmap bitmap{100, 100};
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
    kernel::ElementPtr<TGeometryAnnotationCollection> layer;
    kernel::ElementPtr<TGeometryElement> object;
    TGeometryTextAnnotation* label = nullptr;
};

TEST(TGeometryTextAnnotationInterpret, DrawsTheTextAndLeaderInTheStyleColourOrInColor)
{
    DrawingScene scene;
    auto interpret = kernel::MakeElement<TGeometryTextAnnotationInterpret>();
    scene.Draw(*interpret, scene.layer.get());
    // The default label styles write in black.
    const graphics::Color styleColour = graphics::clBlack;
    // Rows 0 to 64 end above the leader's top at row 70, so these pixels come from letters alone.
    // The limits are low and open upward because the exact count depends on the font.
    EXPECT_GT(scene.Count(styleColour, 0, 65), 40) << "the letters";
    EXPECT_GT(scene.LeaderPixels(styleColour), 20) << "the leader line";

    interpret->SetUseColor(true);
    interpret->SetColor(kBlue);
    scene.device->Reset();
    scene.Draw(*interpret, scene.layer.get());
    EXPECT_GT(scene.Count(kBlue, 0, 65), 40);
    EXPECT_GT(scene.LeaderPixels(kBlue), 20);
    EXPECT_TRUE(scene.main->Protocol().empty());
}

TEST(TGeometryTextAnnotationInterpret, LettersKeepAHaloOfTheOppositeBrightnessOnAFillLikeThem)
{
    struct Row
    {
        const char* name;
        graphics::Color page;
        bool useColor;
        graphics::Color letters;
        graphics::Color halo;
    };
    // Fills near the letters' colour, but not the same, so that what has the letters' colour is letters.
    const Row rows[] = {{"black_style_on_dark_grey", 0x303030, false, graphics::clBlack, kWhite},
                        {"white_colour_on_light_grey", 0xD0D0D0, true, kWhite, graphics::clBlack}};
    // The first row takes black from the label's style, since `useColor` is false; the second
    // forces white. The halo colour differs from both page and letters, so each halo pixel counted
    // was drawn as one.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DrawingScene scene;
        scene.device->GetPage()->SetColor(row.page);
        scene.device->Reset();
        auto interpret = kernel::MakeElement<TGeometryTextAnnotationInterpret>();
        interpret->SetUseColor(row.useColor);
        interpret->SetColor(row.letters);
        scene.Draw(*interpret, scene.layer.get());
        // Above the leader's rows only the text draws: its letters' insides and the rim around them.
        EXPECT_GT(scene.Count(row.halo, 0, 70), 60) << "the halo";
        // A stroke of a letter: a pixel of the letters' colour with the rim a few pixels to its left and right.
        const auto rimWithin = [&](int x, int y, int step) {
            // For a letter pixel in column 20, step -1 looks at columns 19 down to 15 and step 1
            // at 21 to 25. The bounds are tested before the pixel is read, as a stroke may lie
            // near the edge.
            for (int i = 1; i <= 5; ++i)
                if (x + i * step >= 0 && x + i * step < 100 && scene.Pixel(x + i * step, y) == row.halo)
                    return true;
            return false;
        };
        int strokes = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 100; ++x)
                strokes += scene.Pixel(x, y) == row.letters && rimWithin(x, y, -1) && rimWithin(x, y, 1);
        EXPECT_GT(strokes, 40) << "the letters over it";
    }
}

TEST(TGeometryTextAnnotationInterpret, NoGeometryLayersShowNoLeaders)
{
    DrawingScene scene;
    scene.layer->SetNoGeometry(true);
    auto interpret = kernel::MakeElement<TGeometryTextAnnotationInterpret>();
    scene.Draw(*interpret, scene.layer.get());
    // All 24 pixels of the column keep the page colour, so not even part of a leader was drawn.
    EXPECT_EQ(scene.LeaderPixels(kWhite), 24);
}

TEST(TGeometryTextAnnotationInterpret, InvisibleDescendantAndFarLabelsAreNotDrawn)
{
    DrawingScene scene;
    scene.label->SetVisible(false);
    // Lies in the same place as the hidden label, so either one, if drawn, would spoil the count
    // of untouched pixels.
    auto* theme = scene.NewLabel<TThemeLabel>();
    auto interpret = kernel::MakeElement<TGeometryTextAnnotationInterpret>();
    scene.Draw(*interpret, scene.layer.get());
    EXPECT_EQ(scene.Count(kWhite), 10000);
    EXPECT_FALSE(interpret->IsItsClass(TThemeLabel::StaticClass()));
    EXPECT_TRUE(interpret->IsItsClass(TGeometryTextAnnotation::StaticClass()));

    interpret->Reset(scene.device.get());
    // Visible again, so that the refusals below are due to class or position only.
    scene.label->SetVisible(true);
    EXPECT_TRUE(interpret->QProcessBefore(scene.label));
    EXPECT_FALSE(interpret->QProcessBefore(theme));
    // Partly inside still counts; wholly outside is skipped before drawing.
    annotation::PlaceLabel(*scene.label, {scene.X(90), scene.Y(60), scene.X(180), scene.Y(30)}, 0, 0);
    EXPECT_TRUE(interpret->QProcessBefore(scene.label));
    // The picture ends at column 99: a box from 90 to 180 still overlaps it, one from 110 does
    // not.
    annotation::PlaceLabel(*scene.label, {scene.X(110), scene.Y(60), scene.X(180), scene.Y(30)}, 0, 0);
    EXPECT_FALSE(interpret->QProcessBefore(scene.label));
    interpret->Close();

    // An invisible label outside any layer reports nothing.
    auto loose = kernel::MakeElement<TGeometryTextAnnotation>();
    loose->SetVisible(false);
    interpret->Reset(scene.device.get());
    interpret->Process(loose.get());
    interpret->Close();
    // Pumped first, so that a report still waiting would show up in the protocol.
    scene.main.Pump();
    EXPECT_TRUE(scene.main->Protocol().empty());
}

TEST(TGeometryTextAnnotationInterpret, LabelsOutsideAnyLayerAreReportedOncePerPass)
{
    DrawingScene scene;
    std::vector<kernel::ElementPtr<TGeometryTextAnnotation>> loose;
    for (int i = 0; i < 3; ++i)
        loose.push_back(kernel::MakeElement<TGeometryTextAnnotation>());
    auto interpret = kernel::MakeElement<TGeometryTextAnnotationInterpret>();
    for (int pass = 0; pass < 2; ++pass)
    {
        interpret->Reset(scene.device.get());
        for (auto& label : loose)
            interpret->Process(label.get());
        interpret->Close();
    }
    scene.main.Pump();
    // Three lost labels give two messages in a pass, the notice and a total of 3. The second pass
    // repeats the pair with 3 again, not 6, so the count starts afresh with each pass.
    const std::vector<std::string> once = {"Annotation Text interpret - Lost collection !",
                                           "Annotation Text interpret - Lost collection ! Nevykresleno popisů: 3"};
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(scene.main->Protocol(), expected);
}

} // namespace
} // namespace editing_tests
