#include "shell/TGraphicForm.h"

#include "testsupport/qt/GraphicWindowProbes.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "outside/interpret/TInterpret.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraImage.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QImage>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

// A moved or changed element is redrawn through message 35: the map window paints over its picture, so the rest of
// the map stays, and the part the element's extent covers is drawn again from the map.

/// Fills each rectangle entity without children in the colour its Index holds, as a map's filled stands are drawn.
class TBoxPainter : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TBoxPainter)

    bool QProcessBefore(TElement* element) override
    {
        auto* box = dynamic_cast<TRectEntity*>(element);
        return box && box->ElementsCount() == 0 && box->GetIndex() != 0;
    }
    void Process(TElement* element) override
    {
        auto& box = static_cast<TRectEntity&>(*element);
        TDevice* device = GetDevice();
        device->SetBrush(graphics::Brush{box.GetIndex(), graphics::BrushStyle::bsSolid});
        device->FillRect(TDoubleRect{box.GetMinX(), box.GetMinY(), box.GetMaxX(), box.GetMaxY()});
        if (whileDrawing)
            std::exchange(whileDrawing, nullptr)();
    }

    /// Runs once, after the next box is drawn: what a handler does that the drawing lets run.
    std::function<void()> whileDrawing;
};

QUORDA_DEFINE_ELEMENT_CLASS(TBoxPainter, TInterpret);

/// A drawn figure of a class of its own: a bare rectangle entity in a 35 only names a region to redraw.
class TFigureBox : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TFigureBox)
};

QUORDA_DEFINE_ELEMENT_CLASS(TFigureBox, TRectEntity);

namespace graphic_form_element_redraw_tests {

using namespace graphic_window_probes;

namespace {

constexpr graphics::Color kPage = 0xFFFFFF;
constexpr graphics::Color kStandColor = 0x0000FF;
constexpr graphics::Color kMovedColor = 0xFF0000;

TRectEntity* NewBox(TEntity* holder, double minX, double minY, double maxX, double maxY, graphics::Color color)
{
    auto* box = kernel::NewElement<TRectEntity>();
    box->SetByDoubleRect(TDoubleRect{minX, minY, maxX, maxY});
    box->SetIndex(color);
    if (holder)
        holder->AddElement(box);
    return box;
}

/**
 * A 400 × 300 map window showing a map of 1000 × 750 m at (5000, 2000), white paper, with a stand that stays in its
 * lower left and a stand that a tool moves in the middle.
 */
class ElementRedraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = kernel::NewElement<::TGraphicForm>();
        painter = kernel::NewElement<TBoxPainter>();
        window->SetInterpret(painter);
        form = window->GetGraphicForm();
        form->GetImage()->setFixedSize(400, 300);
        form->show();
        form->ExitSizeMove();
        mainTool.Pump();
        window->GetDevice()->GetPage()->SetColor(kPage);
        stand = NewBox(map, 5050, 2050, 5250, 2250, kStandColor);
        moved = NewBox(map, 5450, 2300, 5550, 2400, kMovedColor);
        window->SetInput(map);
        Deliver(34);
        DiscardPending(mainTool.Queue());
    }
    void TearDown() override
    {
        DiscardPending(mainTool.Queue());
        kernel::Free(window);
        mainTool.Pump();
    }

    void Deliver(int code, TElement* data = nullptr, bool killData = false)
    {
        auto* msg = kernel::NewElement<TMevraMessage>(code, window, window, data, killData);
        bool handled = false;
        window->HandleMessage(msg, handled);
        kernel::Free(msg);
    }
    /// The colour the picture shows at a model point.
    QRgb At(double x, double y)
    {
        const TPoint p = window->GetProjection()->GetPagePoint(x, y);
        return form->GetImage()->GetBitmap().GetImage().pixel(p.X, p.Y);
    }
    void MoveTheStandBy(double dx, double dy)
    {
        moved->SetByDoubleRect(TDoubleRect{moved->GetMinX() + dx, moved->GetMinY() + dy, moved->GetMaxX() + dx,
                                           moved->GetMaxY() + dy});
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TOwnerEntity> models = kernel::MakeElement<TOwnerEntity>();
    TRectEntity* map = NewMap(*models, 5000, 2000, 1000, 750);
    TRectEntity* stand = nullptr;
    TRectEntity* moved = nullptr;
    ::TGraphicForm* window = nullptr;
    TBoxPainter* painter = nullptr;
    TGraphic_Form* form = nullptr;
};

} // namespace

TEST_F(ElementRedraw, TheMovedElementIsDrawnOverTheMapThatStays)
{
    const QRgb paper = At(5900, 2700);
    const QRgb standPixel = At(5150, 2150);
    const QRgb movedPixel = At(5500, 2350);
    ASSERT_NE(standPixel, paper) << "the map is drawn";
    ASSERT_NE(movedPixel, paper);
    ASSERT_NE(movedPixel, standPixel);

    MoveTheStandBy(300, 0);
    Deliver(35, moved);
    EXPECT_EQ(At(5150, 2150), standPixel) << "a stand far from the edit keeps its pixels";
    EXPECT_EQ(At(5900, 2700), paper) << "the empty paper stays paper, it is not cleared to another colour";
    EXPECT_EQ(At(5800, 2350), movedPixel) << "the element shows at its new place";
    EXPECT_EQ(At(5100, 2700), paper);
}

TEST_F(ElementRedraw, ARectangleBringsBackWhatTheOldPlaceCovered)
{
    const QRgb paper = At(5900, 2700);
    const QRgb standPixel = At(5150, 2150);
    const QRgb movedPixel = At(5500, 2350);

    // As the label and text editors do: the rectangle spans the old and the new place.
    MoveTheStandBy(300, 0);
    auto* region = NewBox(nullptr, 5450, 2300, 5850, 2400, 0);
    Deliver(35, region, true);
    EXPECT_EQ(At(5500, 2350), paper) << "the old place is drawn again from the map";
    EXPECT_EQ(At(5800, 2350), movedPixel);
    EXPECT_EQ(At(5150, 2150), standPixel);

    // A region that reaches into the stand that stays draws that stand again, and only inside the region.
    auto* overlapping = NewBox(nullptr, 5200, 2200, 5300, 2300, 0);
    Deliver(35, overlapping, true);
    EXPECT_EQ(At(5150, 2150), standPixel);
    EXPECT_EQ(At(5240, 2240), standPixel);
    EXPECT_EQ(At(5800, 2350), movedPixel) << "nothing outside the region is touched";
}

TEST_F(ElementRedraw, WhatTheMapNoLongerHoldsIsErasedAndAFigureOutsideItIsDrawn)
{
    const QRgb paper = At(5900, 2700);
    const QRgb standPixel = At(5150, 2150);
    const QRgb movedPixel = At(5500, 2350);

    // Removed from the map and handed over to be freed with the message: its place shows the map without it.
    map->RemoveElement(moved);
    Deliver(35, moved, true);
    EXPECT_EQ(At(5500, 2350), paper);
    EXPECT_EQ(At(5150, 2150), standPixel);

    // A figure an editor builds, held by no map: drawn over what is there.
    auto figure = kernel::MakeElement<TFigureBox>();
    figure->SetByDoubleRect(TDoubleRect{5700, 2500, 5800, 2600});
    figure->SetIndex(kMovedColor);
    Deliver(35, figure.get());
    EXPECT_EQ(At(5750, 2550), movedPixel);
    EXPECT_EQ(At(5150, 2150), standPixel);
    EXPECT_EQ(At(5900, 2700), paper);
}

TEST_F(ElementRedraw, TheWholeRedrawStillStartsFromCleanPaper)
{
    const QRgb paper = At(5900, 2700);
    MoveTheStandBy(300, 0);
    Deliver(34);
    EXPECT_EQ(At(5500, 2350), paper) << "the old place of the moved stand is gone after a full redraw";
    EXPECT_NE(At(5800, 2350), paper);
}

TEST_F(ElementRedraw, AWholeRedrawAskedForWhileTheRegionIsDrawnDrawsTheWholeMap)
{
    const QRgb paper = At(5900, 2700);
    const QRgb movedPixel = At(5500, 2350);
    constexpr graphics::Color kRecoloured = 0x00FF00;

    // The stand far away changes and a tool asks for a redraw of the whole window while the moved stand's region
    // is drawn: the whole map follows, not the region once more.
    MoveTheStandBy(300, 0);
    painter->whileDrawing = [&] {
        stand->SetIndex(kRecoloured);
        Deliver(36);
    };
    Deliver(35, NewBox(nullptr, 5450, 2300, 5850, 2400, 0), true);
    for (int pass = 0; pass < 3; ++pass)
        mainTool.Pump();
    EXPECT_EQ(At(5150, 2150), qRgb(0, 255, 0)) << "the stand outside the region is drawn again";
    EXPECT_EQ(At(5800, 2350), movedPixel);
    EXPECT_EQ(At(5500, 2350), paper);
    EXPECT_EQ(At(5900, 2700), paper);

    // Without a request meanwhile a region redraw touches nothing outside the region.
    stand->SetIndex(kStandColor);
    Deliver(35, NewBox(nullptr, 5750, 2300, 5850, 2400, 0), true);
    EXPECT_EQ(At(5150, 2150), qRgb(0, 255, 0));
}

TEST_F(ElementRedraw, AWindowResizedWhileTheRegionIsDrawnEndsWithTheWholeMapDrawnAtItsNewSize)
{
    const QRgb paper = At(5900, 2700);
    const QRgb standPixel = At(5150, 2150);
    const QRgb movedPixel = At(5500, 2350);

    // The end of a user's resize is taken when it settles, which may be while the window draws a region: the
    // bitmap starts white at its new size and the window asks for a redraw of the whole.
    MoveTheStandBy(300, 0);
    painter->whileDrawing = [&] {
        form->GetImage()->setFixedSize(440, 300);
        form->ExitSizeMove();
        mainTool.Pump();
    };
    Deliver(35, NewBox(nullptr, 5450, 2300, 5850, 2400, 0), true);
    for (int pass = 0; pass < 3; ++pass)
        mainTool.Pump();
    ASSERT_EQ(form->GetImage()->GetBitmap().GetImage().width(), 440);
    EXPECT_EQ(At(5150, 2150), standPixel) << "the stand far from the region is drawn at the new size";
    EXPECT_EQ(At(5800, 2350), movedPixel);
    EXPECT_EQ(At(5500, 2350), paper);
    const TRect clip = window->GetDevice()->GetPage()->GetClipRegion();
    EXPECT_EQ(clip.Right, 440) << "the page's clip is the new page, not the old one put back";
}

} // namespace graphic_form_element_redraw_tests
