#include "editing/TPolyLine_Device.h"

#include "graphics/TRectangle.h"
#include "kernel/TEntity.h"
#include "outside/symbol/TBGIFont.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editing_tests {
namespace {

/** A polyline device over a recording target, collecting into a rectangle collection. */
struct StrokeScene
{
    StrokeScene()
    {
        target = kernel::NewElement<TRecordingDevice>();
        device = kernel::NewElement<TPolyLine_Device>();
        device->SetDevice(target);
        lines = kernel::NewElement<TGeometryElementCollection>();
        device->SetLines(lines);
    }
    ~StrokeScene()
    {
        kernel::Free(device);
        kernel::Free(target);
    }
    StrokeScene(const StrokeScene&) = delete;
    StrokeScene& operator=(const StrokeScene&) = delete;

    TPolyLineElement* Line(int index) const { return dynamic_cast<TPolyLineElement*>(lines->Get(index)); }

    TRecordingDevice* target;
    TPolyLine_Device* device;
    TGeometryElementCollection* lines;
};

TEST(TPolyLine_Device, StrokesBecomePolylinesAndSinglePointStrokesAreFreed)
{
    StrokeScene scene;
    scene.device->Reset();
    scene.device->MoveTo(0, 0); // a lone point: gone at the next MoveTo
    scene.device->MoveTo(1, 1);
    scene.device->LineTo(4, 1);
    scene.device->LineTo(4, 5);
    scene.device->MoveTo(10, 10); // a lone point again: gone at Close
    scene.device->Close();

    ASSERT_EQ(scene.lines->ElementsCount(), 1);
    TPolyLineElement* line = scene.Line(0);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetCoordsCount(), 3);
    EXPECT_DOUBLE_EQ(line->GetX(2), 4);
    EXPECT_DOUBLE_EQ(line->GetY(2), 5);
    // The polyline's extent is computed, and the collection has grown by it.
    EXPECT_DOUBLE_EQ(line->GetRect()->GetMaxY(), 5);
    EXPECT_DOUBLE_EQ(scene.lines->GetRect()->GetMinX(), 1);
    EXPECT_DOUBLE_EQ(scene.lines->GetRect()->GetMaxX(), 4);
    // Moves and lines are collected, not passed on to the target.
    EXPECT_TRUE(scene.target->LinesOf("MoveTo").empty());
    EXPECT_TRUE(scene.target->LinesOf("LineTo").empty());
}

TEST(TPolyLine_Device, FinishedStrokeStaysCurrentUntilReset)
{
    StrokeScene scene;
    scene.device->MoveTo(0, 0);
    scene.device->LineTo(1, 0);
    scene.device->Close();
    scene.device->LineTo(2, 0); // extends the finished stroke
    ASSERT_EQ(scene.lines->ElementsCount(), 1);
    EXPECT_EQ(scene.Line(0)->GetCoordsCount(), 3);

    scene.device->Reset();
    scene.device->LineTo(3, 0); // nothing current: ignored
    EXPECT_EQ(scene.Line(0)->GetCoordsCount(), 3);
}

TEST(TPolyLine_Device, WithoutLinesNothingIsCollectedAndReplacingLinesFreesTheOld)
{
    auto* device = kernel::NewElement<TPolyLine_Device>();
    device->MoveTo(0, 0);
    device->LineTo(1, 1);
    device->Close();
    EXPECT_EQ(device->GetLines(), nullptr);

    auto* first = kernel::NewElement<TGeometryElementCollection>();
    auto* kept = kernel::NewElement<TEntity>();
    kept->AddElement(first); // owned elsewhere too: only detached on replacement
    device->SetLines(first);
    device->MoveTo(0, 0);
    device->LineTo(1, 1);
    auto* second = kernel::NewElement<TEntity>();
    device->SetLines(second);
    EXPECT_EQ(device->IndexOf(first), -1);
    EXPECT_EQ(kept->IndexOf(first), 0);
    // The stroke of the old collection is no longer current.
    device->LineTo(5, 5);
    EXPECT_EQ(dynamic_cast<TPolyLineElement*>(first->Get(0))->GetCoordsCount(), 2);
    device->Close(); // a plain entity has no extent to update
    EXPECT_EQ(second->ElementsCount(), 0);
    kernel::Free(device);
    kernel::Free(kept);
}

TEST(TPolyLine_Device, VectorFontLettersBecomeClosedStrokes)
{
    testsupport::SharedGuiApplication(); // fonts come from it
    StrokeScene scene;
    auto font = kernel::MakeElement<TBGIFont>();
    auto text = kernel::MakeElement<TBGIText>();
    text->text = "Lo";
    text->height = 10.0;
    font->SetDevice(scene.device);
    ASSERT_FALSE(font->GetFontError());
    font->SetText(*text);
    scene.device->Reset();
    font->ZobrazText(0);
    scene.device->Close();

    EXPECT_EQ(scene.lines->ElementsCount(), 3); // the L and both rings of the o
    const TDoubleRect letters = font->GetRect();
    for (int i = 0; i < scene.lines->ElementsCount(); ++i)
    {
        TPolyLineElement* ring = scene.Line(i);
        ASSERT_NE(ring, nullptr);
        EXPECT_GE(ring->GetCoordsCount(), 2);
        EXPECT_GE(ring->GetRect()->GetMinX(), letters.MinX - 1e-6);
        EXPECT_LE(ring->GetRect()->GetMaxX(), letters.MaxX + 1e-6);
    }
}

} // namespace
} // namespace editing_tests
