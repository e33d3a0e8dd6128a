/*
 * Shows a model through a rectangle on a sheet, with a projection child that turns distances
 * inside the rectangle into model coordinates. Changes of centre, scale or bound view end in
 * Recalculate, which derives the lower left model corner from the centre, the view's size and the
 * scale. A view may take its centre from another view, named among its owner's elements, plus a
 * fixed offset; its own projection is then updated whenever the centre is read. SetReadModel uses
 * the resulting area to run the model script and makes the output the view's model.
 */
#include "mapdoc/interprets/TView.h"

#include "device/DeviceErrors.h"
#include "graphics/DrawingTools.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerElement.h"
#include "layers/TModelByScriptCreator.h"
#include "layers/TModelScript.h"

#include <algorithm>

namespace {

constexpr graphics::Color kSilver = 0xC0C0C0;

constexpr kernel::PropInfo kViewProperties[] = {
    kernel::Property<&TView::GetModel, &TView::SetModel>("Model"),
    kernel::ReadOnly<&TView::GetModelScript>("ModelScript"),
    kernel::Property<&TView::GetModelCenterX, &TView::SetModelCenterX>("ModelCenterX"),
    kernel::Property<&TView::GetModelCenterY, &TView::SetModelCenterY>("ModelCenterY"),
    kernel::ReadOnly<&TView::GetModelMinX>("ModelMinX"),
    kernel::ReadOnly<&TView::GetModelMinY>("ModelMinY"),
    kernel::ReadOnly<&TView::GetModelMaxX>("ModelMaxX"),
    kernel::ReadOnly<&TView::GetModelMaxY>("ModelMaxY"),
    kernel::Property<&TView::GetScale, &TView::SetScale>("Scale"),
    kernel::Property<&TView::GetAngle, &TView::SetAngle>("Angle"),
    kernel::Property<&TView::GetRotateCenterX, &TView::SetRotateCenterX>("RotateCenterX"),
    kernel::Property<&TView::GetRotateCenterY, &TView::SetRotateCenterY>("RotateCenterY"),
    kernel::Property<&TView::GetVirtualScale, &TView::SetVirtualScale>("VirtualScale"),
    kernel::Property<&TView::GetControlViewName, &TView::SetControlViewName>("ControlViewName"),
    kernel::Property<&TView::GetModelDeltaX, &TView::SetModelDeltaX>("ModelDeltaX"),
    kernel::Property<&TView::GetModelDeltaY, &TView::SetModelDeltaY>("ModelDeltaY"),
    kernel::WriteOnly<&TView::SetReadModel>("ReadModel"),
    kernel::Property<&TView::GetReadAfter, &TView::SetReadAfter>("ReadAfter"),
    kernel::Property<&TView::GetDataDirectory, &TView::SetDataDirectory>("DataDirectory"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TViewProjection, TProjection);
QUORDA_DEFINE_ELEMENT_CLASS(TView, TDrawRectangle, kViewProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelView, TView);

// --- TViewProjection ---

void TViewProjection::Recalculate(const TDoubleCoord& center, TView* view, double scale)
{
    // Without a view there is no size to work from. The centre and scale setters store their
    // values before calling, so these survive until SetView binds a view and calculates again.
    if (!view)
        return;
    m_centerX = center.X;
    m_centerY = center.Y;
    m_scale = scale;
    m_factorX = m_factorY = m_factorMax = scale;
    // Scale is model units per sheet unit. A view 0.2 wide, centred at 1000 with scale 500, has
    // its left edge at 1000 - 0.1 * 500 = 950.
    m_leftX = center.X - (view->GetMaxX() - view->GetMinX()) / 2.0 * scale;
    m_bottomY = center.Y - (view->GetMaxY() - view->GetMinY()) / 2.0 * scale;
    m_originX = m_leftX;
}

TDoubleCoord TViewProjection::ViewToModel(double dx, double dy) const
{
    // `dx` and `dy` are measured from the view's lower left corner, not from the sheet's origin.
    // The angle plays no part here.
    return {m_leftX + m_scale * dx, m_bottomY + m_scale * dy};
}

TDoubleRect TViewProjection::GetModelView()
{
    TView* view = m_view.Get();
    if (m_scale == 0.0 || !view)
        return {};
    const TDoubleCoord low = ViewToModel(0.0, 0.0);
    // The size is read from the view now, but the corner dates from the last Recalculate. After a
    // resize the two agree only once the projection is recalculated, which TView::ModelRect sees
    // to.
    const TDoubleCoord high = ViewToModel(view->GetMaxX() - view->GetMinX(), view->GetMaxY() - view->GetMinY());
    return {low.X, low.Y, high.X, high.Y};
}

TDoubleRect TViewProjection::GetCLipModelView()
{
    // Both clip accessors throw, so code that works with projections in general must not ask this
    // one for a clip area.
    throw EAbstractError();
}

void TViewProjection::SetClipModelView(const TDoubleRect&)
{
    throw EAbstractError();
}

void TViewProjection::SetCenterPoint(const TDoubleCoord& center)
{
    m_centerX = center.X;
    m_centerY = center.Y;
    Recalculate(center, m_view.Get(), m_scale);
}

void TViewProjection::SetCenterX(double x)
{
    SetCenterPoint({x, m_centerY});
}

void TViewProjection::SetCenterY(double y)
{
    SetCenterPoint({m_centerX, y});
}

void TViewProjection::SetScale(double scale)
{
    m_scale = scale;
    Recalculate({m_centerX, m_centerY}, m_view.Get(), scale);
}

void TViewProjection::SetModelView(const TDoubleRect& rect)
{
    TView* view = m_view.Get();
    if (!view)
        return;
    const double width = view->GetMaxX() - view->GetMinX();
    const double height = view->GetMaxY() - view->GetMinY();
    // A side of zero length gives 0 and leaves the choice to the other side; this also avoids
    // dividing by zero.
    const double kx = width != 0.0 ? (rect.MaxX - rect.MinX) / width : 0.0;
    const double ky = height != 0.0 ? (rect.MaxY - rect.MinY) / height : 0.0;
    // The larger ratio wins so that the whole rectangle fits. An area of 300 by 100 in a view of
    // 0.2 by 0.1 gives 1500 and 1000; scale 1500 is taken, and the view shows 150 in height, the
    // surplus split evenly above and below.
    Recalculate({(rect.MinX + rect.MaxX) / 2.0, (rect.MinY + rect.MaxY) / 2.0}, view, std::max(kx, ky));
}

void TViewProjection::SetView(TView* view)
{
    m_view = view;
    Recalculate({m_centerX, m_centerY}, view, m_scale);
}

// --- TView ---

void TView::Create()
{
    TDrawRectangle::Create();
    SetBrushColor(graphics::clWhite);
    SetBrushStyle(graphics::BrushStyle::bsClear);
    SetPenStyle(graphics::PenStyle::psDot);
    SetPenColor(kSilver);
    // Called for its effect: it creates the projection and binds it to this view.
    GetViewProjection();
}

TViewProjection* TView::GetViewProjection()
{
    // A view read from a stream gets the projection it was saved with beside the one its construction made: the
    // one read (the later child) is kept and bound to the view, so the view keeps exactly one.
    TViewProjection* kept = nullptr;
    // Walking from the end meets the latest projection first, and freeing a child does not shift
    // those still to be visited.
    for (int i = ElementsCount() - 1; i >= 0; --i)
    {
        auto* projection = dynamic_cast<TViewProjection*>(Get(i));
        if (projection && !kept)
            kept = projection;
        else if (projection)
            FreeElement(projection);
    }
    if (!kept)
    {
        kept = kernel::NewElement<TViewProjection>();
        AddElement(kept);
    }
    if (kept->GetView() != this)
        kept->SetView(this);
    return kept;
}

TElement* TView::GetModel() const
{
    TElement* model = m_model.Get();
    // The reference counts only while the element is still a child; a model taken out of the view
    // reads as null.
    return model && IndexOf(model) >= 0 ? model : nullptr;
}

void TView::SetModel(TElement* model)
{
    TElement* previous = GetModel();
    // Setting the present model again must do nothing, or the element would be freed and then
    // added.
    if (previous == model)
        return;
    if (previous)
        FreeElement(previous);
    m_model = model;
    if (model)
        AddElement(model);
}

TModelScript* TView::GetModelScript()
{
    // Asking for the script creates one when there is none. Code that only wants to know whether a
    // script exists has to use FindElementClass, as SetReadModel does.
    if (auto* script = FindElementClass<TModelScript>())
        return script;
    auto* script = kernel::NewElement<TModelScript>();
    script->SetName("Model Script");
    AddElement(script);
    return script;
}

TView* TView::GetControlView() const
{
    if (m_controlViewName.empty() || GetOwnersCount() == 0)
        return nullptr;
    TEntity* owner = GetOwnerEntity(0);
    TElement* found = owner ? owner->FindElementName(m_controlViewName) : nullptr;
    // A view that names itself counts as having no control view; otherwise the centre getters
    // would call themselves without end.
    return found && found != this && found->Is<TView>() ? static_cast<TView*>(found) : nullptr;
}

double TView::GetModelCenterX()
{
    TViewProjection* projection = GetViewProjection();
    TView* control = GetControlView();
    if (!control)
        return projection->GetCenter_X();
    // With a control view this getter also writes: a control centre of 1000 and a delta of 50
    // store 1050 in the projection. A centre set by hand therefore lasts only until the next
    // reading.
    const double x = control->GetModelCenterX() + m_modelDeltaX;
    projection->SetCenterX(x);
    return x;
}

void TView::SetModelCenterX(double x)
{
    GetViewProjection()->SetCenterX(x);
}

double TView::GetModelCenterY()
{
    TViewProjection* projection = GetViewProjection();
    TView* control = GetControlView();
    if (!control)
        return projection->GetCenter_Y();
    const double y = control->GetModelCenterY() + m_modelDeltaY;
    projection->SetCenterY(y);
    return y;
}

void TView::SetModelCenterY(double y)
{
    GetViewProjection()->SetCenterY(y);
}

TDoubleRect TView::ModelRect()
{
    // Setting the centre to its own value is not idle: it takes over the control view's position
    // and makes the projection recalculate its corner for the view's present size.
    SetModelCenterX(GetModelCenterX());
    SetModelCenterY(GetModelCenterY());
    return GetViewProjection()->GetModelView();
}

double TView::GetScale()
{
    return GetViewProjection()->GetScale();
}

void TView::SetScale(double scale)
{
    GetViewProjection()->SetScale(scale);
}

double TView::GetAngle()
{
    return GetViewProjection()->GetAngle();
}

void TView::SetAngle(double angle)
{
    GetViewProjection()->SetAngle(angle);
}

double TView::GetRotateCenterX()
{
    return GetViewProjection()->GetRotateCenter_X();
}

void TView::SetRotateCenterX(double x)
{
    GetViewProjection()->SetRotateCenter_X(x);
}

double TView::GetRotateCenterY()
{
    return GetViewProjection()->GetRotateCenter_Y();
}

void TView::SetRotateCenterY(double y)
{
    GetViewProjection()->SetRotateCenter_Y(y);
}

double TView::GetVirtualScale()
{
    return GetViewProjection()->GetVirtualScale();
}

void TView::SetVirtualScale(double scale)
{
    GetViewProjection()->SetVirtualScale(scale);
}

TElement* TView::CreateEmptyModel()
{
    auto* model = kernel::NewElement<TRectEntity>();
    model->SetName("Předmět zájmu");
    // SetModel frees the previous model and makes the new one a child, so the caller must not free
    // the returned element.
    SetModel(model);
    return model;
}

void TView::SetReadModel(bool)
{
    // The argument is ignored, so writing either value starts the reading. The area is taken
    // first, which also brings the projection up to date before its state is tested.
    const TDoubleRect rect = ModelRect();
    if (auto* script = FindElementClass<TModelScript>())
    {
        auto creator = kernel::MakeElement<TModelByScriptCreator>();
        creator->SetInput(script);
        TViewProjection* projection = GetViewProjection();
        // A projection that is not OK has no usable area, so the creator keeps its own bounds and
        // the view is centred on the model afterwards.
        if (projection->GetIsOK())
        {
            creator->SetMinX(rect.MinX);
            creator->SetMinY(rect.MinY);
            creator->SetMaxX(rect.MaxX);
            creator->SetMaxY(rect.MaxY);
        }
        creator->SetCutLayer(true);
        creator->SetCompatibility30(true);
        creator->DoIt();
        // When the creator gives no output, the view keeps the model it had.
        if (TElement* model = creator->GetOutput())
        {
            model->SetName("VIEWMODEL");
            SetModel(model);
        }
        // Asked for again because this may be the new model or the one kept from before. Only the
        // centre moves to it; the scale stays.
        TElement* model = GetModel();
        if (!projection->GetIsOK() && model && model->Is<TRectEntity>())
        {
            auto* entity = static_cast<TRectEntity*>(model);
            projection->SetCenterPoint({entity->GetCenterX(), entity->GetCenterY()});
        }
    }
    // This step runs with or without a script. A model that is not a TOwnerElement, or no model at
    // all, clears the tested element.
    if (GetName() == "VEKTOR")
    {
        TElement* model = GetModel();
        SetTestedElement(model && model->Is<TOwnerElement>() ? static_cast<TOwnerElement*>(model) : nullptr);
    }
}

TView* FindViewByName(TEntity* desktop, const std::string& name)
{
    if (!desktop)
        return nullptr;
    TElement* found = desktop->FindElementName(name);
    // The class check makes the cast valid: an element of that name but of another class gives
    // null, as a missing one does.
    return found && found->Is<TView>() ? static_cast<TView*>(found) : nullptr;
}
