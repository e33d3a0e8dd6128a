#include "editing/TEditorSRFPloch.h"

#include "ToolWindowScene.h"

#include "dunel/TDunelElement.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/AreasFromLines.h"
#include "shell/TMevraDialog.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace editing_tests;

namespace {

/// The felling-area dialog as the editor sees it: it records what it was given and answers `result`; accepting a
/// new area it wraps the area into a new map object.
class TRecordingSRFDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TRecordingSRFDialog)

    void DoIt() override
    {
        ++runs;
        captions.push_back(GetCaption());
        TElement* given = GetInput();
        auto* area = dynamic_cast<TAreaElement*>(given);
        if (auto* object = dynamic_cast<TGeometryElement*>(given))
            area = dynamic_cast<TAreaElement*>(object->GetGeometry());
        areas.push_back(area ? std::abs(area->GetArea()) : 0.0);
        SetResult(result);
        if (result == 1 && !GetOutput() && area)
        {
            auto* object = kernel::NewElement<TGeometryElement>();
            object->SetGeometry(area);
            SetOutput(object);
        }
    }

    TElement* GetFrame() const { return frame.Get(); }
    void SetFrame(TElement* element) { frame = element; }
    TElement* GetBigFrame() const { return bigFrame.Get(); }
    void SetBigFrame(TElement* element) { bigFrame = element; }
    bool GetReturnLines() const { return returnLines; }
    void SetReturnLines(bool value) { returnLines = value; }

    int result = 1;
    bool returnLines = false;
    int runs = 0;
    std::vector<std::string> captions;
    std::vector<double> areas;
    kernel::Ref<TElement> frame;
    kernel::Ref<TElement> bigFrame;
};

constexpr kernel::PropInfo kRecordingSRFDialogProperties[] = {
    kernel::Property<&TRecordingSRFDialog::GetFrame, &TRecordingSRFDialog::SetFrame>("Frame"),
    kernel::Property<&TRecordingSRFDialog::GetBigFrame, &TRecordingSRFDialog::SetBigFrame>("BigFrame"),
    kernel::Property<&TRecordingSRFDialog::GetReturnLines, &TRecordingSRFDialog::SetReturnLines>("ReturnLines"),
};

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingSRFDialog, TMevraDialog, kRecordingSRFDialogProperties);

/**
 * The SRF editor over a 60 × 40 pixel device showing (0, 0)-(600, 400), 10 m a pixel (the pixel (px, py) is the
 * model point (10 px, 400 − 10 py)). The frame is the square (100, 100)-(300, 300); a connector line at x = 200
 * halves it and a construction line at y = 200 halves its left half: pieces of 100 × 200 (right) and 100 × 100
 * (left bottom and left top).
 */
struct SRFScene : ToolWindowScene<TEditorSRFPloch, TRecordingSRFDialog>
{
    SRFScene() : ToolWindowScene(60, 40, TDoubleRect{0, 0, 600, 400})
    {
        GiveDialog();

        frames = Level("RAMCE");
        target = Level("SRF");
        construct = Level("KONSTRUKCE");
        slu = Level("SLU");
        auto border = kernel::MakeElement<TRectEntity>();
        const Points sides[] = {{{100, 100}, {300, 100}}, {{300, 100}, {300, 300}}, {{300, 300}, {100, 300}},
                                {{100, 300}, {100, 100}}};
        for (const Points& side : sides)
            border->AddAndUpdateRect(NewChain<TPolyLineElement>(side));
        auto builder = kernel::MakeElement<TCreateAreasFromLinesTool>();
        builder->SetInput(border.get());
        builder->DoIt();
        kernel::ElementPtr<TElement> built(builder->GetOutput());
        auto* areas = dynamic_cast<TEntity*>(built.get());
        frame = areas ? dynamic_cast<TAreaElement*>(areas->Get(0)) : nullptr;
        if (frame)
            frames->AddAndUpdateRect(frame);
        auto* connector = kernel::NewElement<TDunelLineElement>();
        connector->SetGeometry(NewChain<TPolyLineElement>({{200, 100}, {200, 300}}));
        slu->AddAndUpdateRect(connector);
        construct->AddAndUpdateRect(NewChain<TPolyLineElement>({{100, 200}, {200, 200}}));

        editor->SetName("SRF");
        editor->SetTargetLevelName(std::to_string(kernel::HandleOf(target)));
        editor->SetFrameLevelName(std::to_string(kernel::HandleOf(frames)));
        editor->SetConstructLevelName(std::to_string(kernel::HandleOf(construct)));
        editor->SetSluLevelName(std::to_string(kernel::HandleOf(slu)));
        editor->SetDefSluGroup(7);
        editor->SetDefSluColor(3);
        editor->Activate();
    }

    TRectEntity* Level(const char* name)
    {
        auto* level = kernel::NewElement<TRectEntity>();
        level->SetName(name);
        model->AddElement(level);
        return level;
    }

    /// The mouse moved to the pixel and released there, with no press between, as a click reaches the editor.
    void Click(std::int32_t x, std::int32_t y, bool shift = false)
    {
        Mouse(tm_MouseMove, x, y);
        Mouse(tm_MouseUp, x, y, shift ? 1 : 0);
    }

    bool ModelChangedReported() { return ModelChanges() > 0; }

    double AreaOfSRF(int index) const
    {
        auto* object = dynamic_cast<TGeometryElement*>(target->Get(index));
        auto* area = object ? dynamic_cast<TAreaElement*>(object->GetGeometry()) : nullptr;
        return area ? std::abs(area->GetArea()) : -1.0;
    }

    TRectEntity* frames = nullptr;
    TRectEntity* target = nullptr;
    TRectEntity* construct = nullptr;
    TRectEntity* slu = nullptr;
    TAreaElement* frame = nullptr;
};

} // namespace

TEST(TEditorSRFPloch, AClickBetweenTheFrameBorderAndAConnectorLineOffersThatPieceAndAcceptingStoresIt)
{
    SRFScene scene;
    ASSERT_NE(scene.frame, nullptr);
    ASSERT_NE(scene.editor->GetTree("Frame QT"), nullptr);

    scene.Mouse(tm_MouseMove, 5, 35, 0); // (50, 50): outside the frame
    EXPECT_FALSE(scene.editor->GetInFrame());
    EXPECT_FALSE(scene.editor->GetOnArea());
    scene.Mouse(tm_MouseUp, 5, 35, 0);
    EXPECT_EQ(scene.dialog->runs, 0) << "a click outside every frame does nothing";

    scene.Click(25, 20); // (250, 200): right of the connector line
    ASSERT_EQ(scene.dialog->runs, 1);
    EXPECT_EQ(scene.dialog->captions.back(), "Nová plocha");
    EXPECT_NEAR(scene.dialog->areas.back(), 100.0 * 200.0, 1e-6);
    EXPECT_EQ(scene.dialog->frame.Get(), scene.frame);
    EXPECT_EQ(scene.dialog->bigFrame.Get(), scene.frame);
    ASSERT_EQ(scene.target->ElementsCount(), 1);
    EXPECT_NEAR(scene.AreaOfSRF(0), 20000.0, 1e-6);
    EXPECT_TRUE(scene.ModelChangedReported());
    EXPECT_EQ(scene.editor->GetArea(), nullptr);
    EXPECT_EQ(scene.slu->ElementsCount(), 1) << "the connector line was copied, not taken";
    EXPECT_EQ(scene.frame->ElementsCount(), 4) << "the frame keeps its border";

    // The stored area is found at once: hovering it offers the existing area, a click opens it as such.
    scene.Mouse(tm_MouseMove, 25, 20, 0);
    EXPECT_TRUE(scene.editor->GetOnArea());
    scene.dialog->result = 2;
    scene.Click(25, 20);
    ASSERT_EQ(scene.dialog->runs, 2);
    EXPECT_EQ(scene.dialog->captions.back(), "Stará plocha");
    EXPECT_NEAR(scene.dialog->areas.back(), 20000.0, 1e-6);
    EXPECT_EQ(scene.target->ElementsCount(), 1);
}

TEST(TEditorSRFPloch, ShiftClicksJoinNeighbouringPiecesButNeitherAnSRFAreaNorAPointOutsideTheFrame)
{
    SRFScene scene;
    scene.Click(25, 20); // the right half becomes an SRF area
    ASSERT_EQ(scene.target->ElementsCount(), 1);

    scene.Click(15, 25, true); // (150, 150): the bottom left piece, kept for joining
    EXPECT_EQ(scene.dialog->runs, 1);
    ASSERT_NE(scene.editor->GetArea(), nullptr);
    EXPECT_NEAR(std::abs(scene.editor->GetArea()->GetArea()), 10000.0, 1e-6);

    scene.Mouse(tm_MouseUp, 25, 20, 1); // on the SRF area: refused
    EXPECT_NEAR(std::abs(scene.editor->GetArea()->GetArea()), 10000.0, 1e-6);
    scene.Mouse(tm_MouseUp, 5, 35, 1); // outside the frame: refused
    EXPECT_NEAR(std::abs(scene.editor->GetArea()->GetArea()), 10000.0, 1e-6);
    EXPECT_EQ(scene.dialog->runs, 1);

    scene.Mouse(tm_MouseUp, 15, 15, 0); // (150, 250): the top left piece joins, then the dialog
    ASSERT_EQ(scene.dialog->runs, 2);
    EXPECT_NEAR(scene.dialog->areas.back(), 20000.0, 1e-6);
    ASSERT_EQ(scene.target->ElementsCount(), 2);
    EXPECT_NEAR(scene.AreaOfSRF(1), 20000.0, 1e-6);
}

TEST(TEditorSRFPloch, TheBorderGoesIntoTheConnectorLevelWithoutWhatLiesOnTheFrameOrAConnectorLine)
{
    SRFScene scene;
    scene.dialog->result = 4;
    scene.Click(15, 25); // (150, 150): bounded by frame, connector and construction line
    ASSERT_EQ(scene.dialog->runs, 1);
    EXPECT_EQ(scene.target->ElementsCount(), 0);
    ASSERT_EQ(scene.slu->ElementsCount(), 2) << "only the construction line's stretch is new";
    auto* added = dynamic_cast<TDunelLineElement*>(scene.slu->Get(1));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetDruh(), 7);
    EXPECT_EQ(added->GetBarva(), 3);
    auto* line = dynamic_cast<TPolyLineElement*>(added->GetGeometry());
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->GetLength(), 100.0, 0.01);
    EXPECT_TRUE(scene.ModelChangedReported());
    EXPECT_EQ(scene.construct->ElementsCount(), 1) << "the construction line stays where it was";
}

TEST(TEditorSRFPloch, DeletingWithReturnLinesGivesBackOnlyTheLinesNoOtherAreaUses)
{
    SRFScene scene;
    scene.Click(15, 25); // bottom left
    scene.Click(15, 15); // top left
    ASSERT_EQ(scene.target->ElementsCount(), 2);
    EXPECT_EQ(scene.construct->ElementsCount(), 0) << "the construction line went into the areas";

    scene.dialog->result = 3;
    scene.dialog->returnLines = true;
    scene.Click(15, 25);
    ASSERT_EQ(scene.dialog->runs, 3);
    EXPECT_EQ(scene.dialog->captions.back(), "Stará plocha");
    ASSERT_EQ(scene.target->ElementsCount(), 1);
    EXPECT_NEAR(scene.AreaOfSRF(0), 10000.0, 1e-6);
    // The shared construction line stays with the top area; the bottom area's own three sides come back.
    EXPECT_EQ(scene.construct->ElementsCount(), 3);
    for (int i = 0; i < scene.construct->ElementsCount(); ++i)
    {
        auto* line = dynamic_cast<TPolyLineElement*>(scene.construct->Get(i));
        ASSERT_NE(line, nullptr);
        const bool onSharedSide = std::abs(line->GetY(0) - 200.0) < 1e-9 && std::abs(line->GetY(1) - 200.0) < 1e-9;
        EXPECT_FALSE(onSharedSide);
    }
}

TEST(TEditorSRFPloch, CancelledClicksLeaveCrossingConstructionLinesAsTheyWere)
{
    SRFScene scene;
    // A second construction line crosses the first one's level and the connector line.
    scene.construct->AddAndUpdateRect(NewChain<TPolyLineElement>({{150, 100}, {150, 300}}));
    double before = 0.0;
    for (int i = 0; i < scene.construct->ElementsCount(); ++i)
        before += dynamic_cast<TPolyLineElement*>(scene.construct->Get(i))->GetLength();
    scene.editor->Activate();
    scene.dialog->result = 2;
    scene.Click(12, 28); // (120, 120)
    ASSERT_EQ(scene.dialog->runs, 1);
    EXPECT_NEAR(scene.dialog->areas.back(), 50.0 * 100.0, 1e-6) << "the crossing lines still close the piece";
    double after = 0.0;
    for (int i = 0; i < scene.construct->ElementsCount(); ++i)
        after += dynamic_cast<TPolyLineElement*>(scene.construct->Get(i))->GetLength();
    EXPECT_NEAR(after, before, 1e-6);
    EXPECT_EQ(scene.target->ElementsCount(), 0);
}
