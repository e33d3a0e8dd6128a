/*
 * Checks how a view turns its sheet size, scale and model centre into the model rectangle it
 * shows, and how that centre can follow another view on the same desktop. A shared helper puts a
 * named view of fixed size on a desktop, which the control-view lookup then searches by name. The
 * last tests cover the state a new view starts with and how a model is created, replaced or read
 * through the model script, including the process-wide tested element.
 */
#include "mapdoc/interprets/TView.h"

#include "device/DeviceErrors.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerElement.h"
#include "layers/TModelScript.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TDesktop.h"

#include <gtest/gtest.h>

#include <string>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// A view of 0.2 × 0.1 sheet units on a desktop, named as given.
TView* AddView(TDesktop& desktop, const std::string& name, double scale, double x, double y)
{
    auto* view = NewElement<TView>();
    view->SetName(name);
    // The corners give 0.2 by 0.1 sheet units. The expected model rectangles below all derive from
    // this size times the scale.
    view->SetByDoubleRect({0.1, 0.1, 0.3, 0.2});
    view->GetViewProjection()->SetView(view);
    view->SetScale(scale);
    view->SetModelCenterX(x);
    view->SetModelCenterY(y);
    desktop.AddElement(view);
    return view;
}

} // namespace

TEST(TViewProjection, ScaleCentreAndModelViewOfTheView)
{
    MapDoc_Initialize();
    auto desktop = MakeElement<TDesktop>();
    TView* view = AddView(*desktop, "v", 0, 1000, 2000);
    // Scale 0: no model rectangle.
    EXPECT_EQ(view->GetModelMinX(), 0);
    EXPECT_EQ(view->GetModelMaxY(), 0);
    EXPECT_EQ(view->GetVirtualScale(), 5000);

    view->SetScale(1000); // 0.2 × 0.1 sheet units show 200 × 100 model units
    EXPECT_DOUBLE_EQ(view->GetModelMinX(), 900);
    EXPECT_DOUBLE_EQ(view->GetModelMaxX(), 1100);
    EXPECT_DOUBLE_EQ(view->GetModelMinY(), 1950);
    EXPECT_DOUBLE_EQ(view->GetModelMaxY(), 2050);
    // The point (0.1, 0.05) is half the view's width and height, so it must land on the model
    // centre.
    const TDoubleCoord point = view->GetViewProjection()->ViewToModel(0.1, 0.05);
    EXPECT_DOUBLE_EQ(point.X, 1000);
    EXPECT_DOUBLE_EQ(point.Y, 2000);

    // Twice as wide as high relative to the view: the width's factor wins.
    view->GetViewProjection()->SetModelView({0, 0, 800, 100});
    // The width needs 800 / 0.2 = 4000 and the height only 100 / 0.1 = 1000. The larger scale fits
    // the whole rectangle, whose middle is (400, 50).
    EXPECT_DOUBLE_EQ(view->GetScale(), 4000);
    EXPECT_DOUBLE_EQ(view->GetModelCenterX(), 400);
    EXPECT_DOUBLE_EQ(view->GetModelCenterY(), 50);

    // The virtual scale is a separate value: setting it must leave the real scale at 4000.
    view->SetVirtualScale(2880);
    EXPECT_EQ(view->GetVirtualScale(), 2880);
    EXPECT_DOUBLE_EQ(view->GetScale(), 4000);
    EXPECT_THROW(view->GetViewProjection()->GetCLipModelView(), EAbstractError);
    EXPECT_THROW(view->GetViewProjection()->SetClipModelView({}), EAbstractError);
}

TEST(TView, ControlledViewFollowsItsControlView)
{
    MapDoc_Initialize();
    auto desktop = MakeElement<TDesktop>();
    TView* control = AddView(*desktop, "hlavni", 1000, 1000, 2000);
    TView* follower = AddView(*desktop, "detail", 500, 0, 0);
    follower->SetControlViewName("hlavni");
    follower->SetModelDeltaX(30);
    follower->SetModelDeltaY(-20);
    // The follower's own centre of (0, 0) gives way to the control view's centre plus the deltas:
    // 1000 + 30 and 2000 - 20.
    EXPECT_DOUBLE_EQ(follower->GetModelCenterX(), 1030);
    EXPECT_DOUBLE_EQ(follower->GetModelCenterY(), 1980);
    control->SetModelCenterX(5000);
    // At scale 500 the follower shows 0.2 × 500 = 100 units across, hence 50 to each side of 5030.
    EXPECT_DOUBLE_EQ(follower->GetModelMinX(), 5030 - 50); // reading the rectangle moves the projection
    EXPECT_DOUBLE_EQ(follower->GetViewProjection()->GetCenter_X(), 5030);
    EXPECT_EQ(FindViewByName(desktop.get(), "detail"), follower);
    EXPECT_EQ(FindViewByName(desktop.get(), "nikdo"), nullptr);
}

TEST(TView, ViewWithoutControlViewStaysWhereItIsWhenItsCentreIsWrittenBack)
{
    MapDoc_Initialize();
    auto desktop = MakeElement<TDesktop>();
    TView* view = AddView(*desktop, "v", 1000, 1000, 2000);
    view->SetModelDeltaX(15);
    view->SetModelDeltaY(5);
    // With no control view named, the deltas must stay out of the centre. Were they added on each
    // read, ten rounds would carry X from 1000 to 1150.
    for (int i = 0; i < 10; ++i)
    {
        view->SetModelCenterX(view->GetModelCenterX());
        view->SetModelCenterY(view->GetModelCenterY());
    }
    EXPECT_DOUBLE_EQ(view->GetModelCenterX(), 1000);
    EXPECT_DOUBLE_EQ(view->GetModelCenterY(), 2000);
}

TEST(TView, ConstructionAndModelChildren)
{
    MapDoc_Initialize();
    auto view = kernel::ElementPtr<TElement>(CreateElementByName("TView"));
    ASSERT_TRUE(view && view->Is<TView>());
    auto* v = static_cast<TView*>(view.get());
    EXPECT_EQ(v->GetBrushStyle(), graphics::BrushStyle::bsClear);
    EXPECT_EQ(v->GetPenStyle(), graphics::PenStyle::psDot);
    EXPECT_EQ(v->GetPenColor(), graphics::Color(0xC0C0C0));
    EXPECT_EQ(v->GetViewProjection()->GetView(), v);
    TModelScript* script = v->GetModelScript();
    EXPECT_EQ(script->GetName(), "Model Script");
    EXPECT_EQ(v->GetModelScript(), script);
    TElement* empty = v->CreateEmptyModel();
    EXPECT_EQ(empty->GetName(), "Předmět zájmu");
    EXPECT_EQ(v->GetModel(), empty);

    // A script without layers reads an empty model; an invalid projection leaves the centre to the model.
    v->SetReadModel(true);
    ASSERT_NE(v->GetModel(), nullptr);
    EXPECT_NE(v->GetModel(), empty);
    EXPECT_EQ(v->GetModel()->GetName(), "VIEWMODEL");
    // The replaced model is no longer a child of the view; `empty` serves here only as an address
    // to compare.
    EXPECT_EQ(v->IndexOf(empty), -1);
}

TEST(TView, ReadModelOfTheVektorViewBecomesTheTestedElement)
{
    MapDoc_Initialize();
    auto desktop = MakeElement<TDesktop>();
    TView* view = AddView(*desktop, "VEKTOR", 1000, 1000, 2000);
    auto* tested = NewElement<TOwnerElement>();
    view->SetModel(tested);
    view->SetReadModel(false); // no script: the model stays
    EXPECT_EQ(GetTestedElement(), tested);
    // Taking the model away must also clear the tested element, so no pointer to the old model
    // stays behind.
    view->SetModel(nullptr);
    EXPECT_EQ(GetTestedElement(), nullptr);
}
