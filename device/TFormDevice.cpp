/*
 * Gives a canvas device its own form to draw on. Create builds the base device, then CreateForm
 * takes a form from the installed factory, or an offscreen one, and draws on its canvas.
 */
#include "device/TFormDevice.h"

#include "device/Canvas.h"

#include <utility>

QUORDA_DEFINE_ELEMENT_CLASS(TFormDevice, TCanvasDevice);

namespace device {

namespace {

FormSurfaceFactory& Factory()
{
    static FormSurfaceFactory factory;
    return factory;
}

} // namespace

FormSurfaceFactory InstallFormSurfaceFactory(FormSurfaceFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<FormSurface> CreateFormSurface()
{
    // A factory that answers null also falls through to the offscreen form, so CreateForm can use
    // the result unchecked.
    if (Factory())
        if (std::unique_ptr<FormSurface> form = Factory()())
            return form;
    return std::make_unique<OffscreenFormSurface>();
}

} // namespace device

void TFormDevice::Create()
{
    TCanvasDevice::Create();
    CreateForm();
}

void TFormDevice::CreateForm()
{
    // The canvas belongs to the old form, which the next assignment frees, so it must be let go
    // first.
    SetCanvas(nullptr);
    m_form = device::CreateFormSurface();
    SetCanvas(&m_form->GetCanvas());
}

void TFormDevice::SetVisible(bool visible)
{
    SetVisibleField(visible);
    if (m_form)
        m_form->SetVisible(visible);
}

void TFormDevice::SetCaption(const std::string& caption)
{
    if (m_form)
        m_form->SetCaption(caption);
}

void TFormDevice::Destroy()
{
    SetCanvas(nullptr);
    m_form.reset();
    TCanvasDevice::Destroy();
}
