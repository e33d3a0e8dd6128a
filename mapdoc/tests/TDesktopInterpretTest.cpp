/*
 * Checks how a desktop is drawn: which sub-interprets are chained, which elements are processed or
 * entered, and which pixels come out for a sheet with two views. For the pixel test AddSquare puts
 * a named ring into a model, AddView opens a view onto that model, and FillRingsOfViews gives the
 * view interpret a script that turns ring names into colours. All of this has to be in place
 * before DoIt, since drawing goes from the desktop through each view into its model. Pixel rows
 * count from the top, row 80 - y on the default sheet.
 */
#include "mapdoc/interprets/TDesktopInterpret.h"

#include "testsupport/interpret/SheetFixtures.h"

#include "graphics/TCoordinate.h"
#include "graphics/TGraphicFileElement.h"
#include "graphics/TSelectedElement.h"
#include "graphics/TText.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TDrawRectInterpret.h"
#include "mapdoc/interprets/TView.h"
#include "mapdoc/interprets/TViewInterpret.h"
#include "outside/interpret/TInterpretScript.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fixtures::Sheet;
using fixtures::TProbeInterpret;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kBlue = 0xFF0000;
constexpr graphics::Color kSheet = 0xE0E0E0;

/// A square ring around `center`, `half` units to each side, named by its colour.
void AddSquare(TEntity& owner, TDoubleCoord center, double half, const std::string& name)
{
    auto* ring = NewElement<TRectEntity>();
    ring->SetName(name);
    // The corners go round in order from the lower left, so that they form a polygon without
    // crossing sides; centre {100, 100} with half 5 gives 95 to 105 on both axes.
    for (const TDoubleCoord& p : {TDoubleCoord{center.X - half, center.Y - half},
                                  {center.X + half, center.Y - half},
                                  {center.X + half, center.Y + half},
                                  {center.X - half, center.Y + half}})
        ring->AddAndUpdateRect(NewElement<T2DCoordinate>(p.X, p.Y));
    owner.AddElement(ring);
}

/// A view over `rect` of the desktop showing `center` at scale 1, with `model`.
TView* AddView(TDesktop& desktop, const TDoubleRect& rect, TDoubleCoord center, TEntity* model)
{
    auto* view = NewElement<TView>();
    view->SetByDoubleRect(rect);
    view->GetViewProjection()->SetView(view);
    view->SetScale(1);
    // The model centre is shown in the middle of the view's rectangle: for {10, 10, 40, 50} that
    // is sheet point (25, 30), where model point (100, 100) of the west map comes out.
    view->SetModelCenterX(center.X);
    view->SetModelCenterY(center.Y);
    view->SetModel(model);
    desktop.AddElement(view);
    return view;
}

/// The desktop interpret's view interpret, its models' rings filled in the colour their names give.
void FillRingsOfViews(TDesktopInterpret& desktopInterpret)
{
    TViewInterpret* views = nullptr;
    for (TInterpret* sub : desktopInterpret.GetSubInterprets())
        if (auto* found = dynamic_cast<TViewInterpret*>(sub))
            views = found;
    ASSERT_NE(views, nullptr);
    auto* script = NewElement<TInterpretScript>();
    script->GetBaseClass().SetIClass(&TElement::StaticClass());
    script->SetNewClass(TEntity::StaticClass());
    auto* filler = NewElement<TProbeInterpret>();
    // The handler captures nothing and gets device and ring as arguments, so it stays valid after
    // this helper returns and runs later, during DoIt.
    filler->onProcess = [](TDevice& device, TElement* ring) {
        const graphics::Color color = ring->GetName() == "red" ? kRed : kBlue;
        device.SetBrush({color, graphics::BrushStyle::bsSolid});
        device.SetPen({color, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
        device.Polygon(dynamic_cast<TEntity*>(ring));
    };
    // The rings are TRectEntity, so this entry is what routes them to the filler.
    script->SetNewClassAndInterpret(TRectEntity::StaticClass(), filler);
    views->SetInterpretScript(script);
}

} // namespace

TEST(TDesktopInterpret, ChainsSelectionRectangleViewTextAndPictureInterpretsInThisOrder)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TDesktopInterpret>();
    std::vector<std::string> chain;
    for (TInterpret* sub : interpret->GetSubInterprets())
        chain.push_back(sub->ClassName());
    // Comparing the whole list fixes the number of sub-interprets as well as their order, so a
    // change to the chain has to be repeated here.
    EXPECT_EQ(chain, (std::vector<std::string>{"TSelectedElementInterpret", "TDrawRectInterpret", "TViewInterpret",
                                               "TTextInterpret", "TTextBlockInterpret", "TBMPFileInterpret"}));
}

TEST(TDesktopInterpret, WhatItDrawsAndEnters)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TDesktopInterpret>();
    auto desktop = MakeElement<TDesktop>();
    auto view = MakeElement<TView>();
    auto text = MakeElement<TText>();
    auto group = MakeElement<TEntity>();
    auto selected = MakeElement<TSelectedElement>();
    auto picture = MakeElement<TGraphicFileElement>();
    auto plain = MakeElement<TRectEntity>();
    auto coordinate = MakeElement<T2DCoordinate>(1.0, 2.0);

    EXPECT_TRUE(interpret->IsItsClass(TDesktop::StaticClass()));
    EXPECT_FALSE(interpret->IsItsClass(TView::StaticClass()));
    // Processing is wider than the class test above: a view is refused by IsItsClass and still
    // accepted here, as are the other kinds the chained sub-interprets serve.
    for (TElement* drawn : std::vector<TElement*>{desktop.get(), view.get(), text.get(), selected.get(), picture.get()})
        EXPECT_TRUE(interpret->QProcessBefore(drawn)) << drawn->ClassName();
    EXPECT_FALSE(interpret->QProcessBefore(plain.get()));
    EXPECT_FALSE(interpret->QProcessAfter(desktop.get()));

    EXPECT_TRUE(interpret->QGoInside(desktop.get()));
    EXPECT_TRUE(interpret->QGoInside(group.get()));
    // A view is processed but not entered; its model is drawn by the view interpret in the chain
    // instead.
    EXPECT_FALSE(interpret->QGoInside(view.get()));
    EXPECT_FALSE(interpret->QGoInside(text.get()));
    EXPECT_FALSE(interpret->QGoInside(coordinate.get()));
}

TEST(TDesktopInterpret, DrawsTheSheetThenEachViewFramedAndFilledWithItsModel)
{
    MapDoc_Initialize();
    Sheet sheet;
    auto desktop = MakeElement<TDesktop>();
    desktop->SetByDoubleRect({5, 5, 95, 75});
    desktop->SetBrushColor(kSheet);
    desktop->SetBrushStyle(graphics::BrushStyle::bsSolid);
    desktop->SetPenColor(graphics::clBlack);
    // Two views side by side (pixel columns 10-40 and 50-90, rows 30-70), each over its own small map.
    auto* west = NewElement<TEntity>();
    // At scale 1 a model unit is as long as a sheet unit, here one pixel, so the ring covers
    // columns 20-30 and rows 45-55 around the view's centre.
    AddSquare(*west, {100, 100}, 5, "red");
    AddView(*desktop, {10, 10, 40, 50}, {100, 100}, west);
    auto* east = NewElement<TEntity>();
    // The ring spans 200 units while the view shows 40, so without clipping it would paint over
    // the sheet and the west view too.
    AddSquare(*east, {500, 500}, 100, "blue"); // larger than its view
    AddView(*desktop, {50, 10, 90, 50}, {500, 500}, east);

    auto interpret = MakeElement<TDesktopInterpret>();
    FillRingsOfViews(*interpret);
    interpret->Reset(sheet.device.get());
    interpret->SetInput(desktop.get());
    interpret->DoIt();

    EXPECT_EQ(sheet.Pixel(2, 2), graphics::clWhite);  // outside the sheet
    EXPECT_EQ(sheet.Pixel(5, 40), graphics::clBlack); // the sheet's frame
    EXPECT_EQ(sheet.Pixel(7, 40), kSheet);
    EXPECT_EQ(sheet.Pixel(45, 40), kSheet); // between the views
    // The west view: its map's square at the view's centre (column 25, row 50), the rest of the view the sheet's.
    EXPECT_EQ(sheet.Pixel(25, 50), kRed);
    EXPECT_EQ(sheet.Pixel(21, 46), kRed);
    EXPECT_EQ(sheet.Pixel(15, 50), kSheet);
    // The east view is covered up to its frame, and not beyond.
    EXPECT_EQ(sheet.Pixel(52, 32), kBlue);
    EXPECT_EQ(sheet.Pixel(88, 68), kBlue);
    EXPECT_EQ(sheet.Pixel(92, 50), kSheet);
    EXPECT_EQ(sheet.Pixel(70, 27), kSheet);
    // The views' dotted silver frames, drawn before their models: the west one shows where no model covers it.
    int silver = 0;
    // Column 10 is the west view's left edge, which the red square does not reach. The frame is
    // dotted, so only some of the 41 pixels are silver and the test asks for more than 5, not for
    // an exact count.
    for (int y = 30; y <= 70; ++y)
        silver += sheet.Pixel(10, y) == 0xC0C0C0 ? 1 : 0;
    EXPECT_GT(silver, 5);
}

TEST(TDesktopInterpret, LetsWaitingMessagesRunBeforeItDraws)
{
    MapDoc_Initialize();
    testsupport::ScopedRecordingMainTool main;
    auto desktop = MakeElement<TDesktop>();
    desktop->PostTextMsg(tm_Protocol, "waiting");
    auto interpret = MakeElement<TDesktopInterpret>();
    interpret->SetInput(desktop.get());
    // The queue is not pumped by the test, so the text can get into the protocol only through DoIt
    // itself.
    interpret->DoIt();
    EXPECT_EQ(main->Protocol(), (std::vector<std::string>{"waiting"}));
}
