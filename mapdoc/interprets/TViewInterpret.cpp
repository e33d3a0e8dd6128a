#include "mapdoc/interprets/TViewInterpret.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TText.h"
#include "kernel/PropInfo.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "mapdoc/interprets/TView.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"

#include <algorithm>
#include <exception>

namespace {

constexpr kernel::PropInfo kViewInterpretProperties[] = {
    kernel::ReadOnly<&TViewInterpret::GetInterpret>("Interpret"),
    kernel::Property<&TViewInterpret::GetInterpretScript, &TViewInterpret::SetInterpretScript>("InterpretScript"),
};

constexpr graphics::Color kSilver = 0xC0C0C0;

/**
 * What drawing a view changes on the device, put back when the drawing ends however it ends: the page's clip
 * rectangle and flags, the projection's centre, scale, angle and nominal scale. The rotation centre is left as
 * the view set it: it only matters together with an angle, and the angle is back.
 */
class DeviceViewGuard
{
public:
    explicit DeviceViewGuard(TDevice& device)
        : m_device(&device), m_clip(device.GetPage()->GetClipRegion()), m_clipOn(device.GetPage()->GetClipOn()),
          m_centerOnClip(device.GetPage()->GetCenterOnClip()),
          m_angle(device.GetProjection()->GetAngle()), m_center{device.GetProjection()->GetCenter_X(),
                                                                device.GetProjection()->GetCenter_Y()},
          m_scale(device.GetProjection()->GetScale()), m_virtualScale(device.GetProjection()->GetVirtualScale())
    {
    }
    DeviceViewGuard(const DeviceViewGuard&) = delete;
    DeviceViewGuard& operator=(const DeviceViewGuard&) = delete;

    ~DeviceViewGuard()
    {
        TDevice* device = m_device.Get();
        if (!device)
            return;
        T_Page* page = device->GetPage();
        TPageProjection* projection = device->GetProjection();
        page->SetClipRegion(m_clip);
        page->SetClipOn(m_clipOn);
        page->SetCenterOnClip(m_centerOnClip);
        try
        {
            // The flags go back first, so the centre refers to the page again.
            projection->ChangeProjection(m_center, m_scale, page);
        }
        catch (const std::exception&)
        {
            // Only a page without resolution refuses, and then the view could not have changed the projection
            // either; the centre and scale are stored all the same.
        }
        projection->SetAngle(m_angle);
        projection->SetVirtualScale(m_virtualScale);
    }

private:
    kernel::Ref<TDevice> m_device;
    TRect m_clip;
    bool m_clipOn;
    bool m_centerOnClip;
    double m_angle;
    TDoubleCoord m_center;
    double m_scale;
    double m_virtualScale;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TViewInterpret, TInterpret, kViewInterpretProperties);

bool TViewInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TView::StaticClass());
}

bool TViewInterpret::QProcessBefore(TElement* element)
{
    return IsItsClass(element->ClassType());
}

bool TViewInterpret::QGoInside(TElement* element)
{
    if (!dynamic_cast<TEntity*>(element))
        return false;
    const kernel::ElementClass& cls = element->ClassType();
    return !cls.InheritsFrom(TView::StaticClass()) && !cls.InheritsFrom(TText::StaticClass());
}

TUniversalInterpret* TViewInterpret::GetInterpret()
{
    if (!m_interpret)
    {
        auto* interpret = kernel::NewElement<TUniversalInterpret>();
        SetNextInterpret(interpret);
        m_interpret = interpret;
    }
    return m_interpret.Get();
}

TInterpretScript* TViewInterpret::GetInterpretScript()
{
    TUniversalInterpret* interpret = GetInterpret();
    if (!interpret->GetScript())
        interpret->SetScript(CreateDefaultInterpretScript(false));
    return interpret->GetScript();
}

void TViewInterpret::SetInterpretScript(TInterpretScript* script)
{
    if (script)
        GetInterpret()->SetScript(script);
}

void TViewInterpret::Process(TElement* element)
{
    auto* view = dynamic_cast<TView*>(element);
    if (view && GetDevice())
        DrawModel(*view);
}

void TViewInterpret::DrawModel(TView& view)
{
    TDevice& device = *GetDevice();
    device.SetBrush({graphics::clWhite, graphics::BrushStyle::bsSolid});
    device.SetPen({kSilver, 0, graphics::PenStyle::psDot, graphics::PenMode::pmCopy});

    T_Page* page = device.GetPage();
    TPageProjection* projection = device.GetProjection();
    const TDoubleRect shown = projection->GetCLipModelView();
    const TDoubleRect whole{view.GetMinX(), view.GetMinY(), view.GetMaxX(), view.GetMaxY()};
    if (whole.MaxX < shown.MinX || whole.MinX > shown.MaxX || whole.MaxY < shown.MinY || whole.MinY > shown.MaxY)
        return;
    const TDoubleRect visible{std::max(whole.MinX, shown.MinX), std::max(whole.MinY, shown.MinY),
                              std::min(whole.MaxX, shown.MaxX), std::min(whole.MaxY, shown.MaxY)};
    const TRect visiblePage = projection->GetPageRect(visible.MinX, visible.MinY, visible.MaxX, visible.MaxY);
    const TPoint visibleCenter =
        projection->GetPagePoint((visible.MinX + visible.MaxX) / 2.0, (visible.MinY + visible.MaxY) / 2.0);
    const TRect wholePage = projection->GetPageRect(whole.MinX, whole.MinY, whole.MaxX, whole.MaxY);

    DeviceViewGuard guard(device);
    page->SetClipRegion(wholePage);
    page->SetClipOn(true);
    page->SetCenterOnClip(true);

    GetInterpretScript();
    TUniversalInterpret* interpret = GetInterpret();
    interpret->SetProcessOutput(ProcessOutput());
    interpret->SetInput(view.GetModel());
    interpret->SetDevice(&device);

    // A controlled view takes its control view's centre over here.
    view.SetModelCenterX(view.GetModelCenterX());
    view.SetModelCenterY(view.GetModelCenterY());
    const double scale = view.GetScale() * projection->GetScale();
    // With the clip flags set the view's centre falls on the middle of the view on the page.
    projection->ChangeProjection({view.GetModelCenterX(), view.GetModelCenterY()}, scale, page);
    projection->SetAngle(view.GetAngle());
    projection->SetRotateCenter_X(view.GetRotateCenterX());
    projection->SetRotateCenter_Y(view.GetRotateCenterY());
    projection->SetVirtualScale(view.GetVirtualScale());

    // The same mapping, referred to the part of the view that shows, so drawing is clipped to that part.
    const TDoubleCoord anchor = projection->GetModelPoint(visibleCenter.X, visibleCenter.Y);
    page->SetClipRegion(visiblePage);
    projection->ChangeProjection(anchor, scale, page);

    if (interpret->GetInput())
    {
        interpret->Reset(&device);
        interpret->DoIt();
    }
}
