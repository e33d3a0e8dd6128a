#pragma once

#include "device/Bitmap.h"
#include "device/TCanvasDevice.h"

#include <functional>
#include <memory>
#include <string>

namespace device {

/**
 * The plain window a form device draws in: a surface with a canvas that the window shows, and the window's
 * visibility and caption. The device library knows windows only through this interface; the program installs a
 * factory of real windows at start (InstallFormSurfaceFactory), and without one a form device draws on an
 * offscreen surface (OffscreenFormSurface), as tests and headless runs do. Whoever asks for a form owns it.
 */
class FormSurface
{
public:
    virtual ~FormSurface() = default;
    /// The canvas on the window's client area; it lives as long as the form.
    virtual Canvas& GetCanvas() = 0;
    virtual bool GetVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual std::string GetCaption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
};

using FormSurfaceFactory = std::function<std::unique_ptr<FormSurface>()>;

/// Installs the factory that creates the forms of form devices and answers the previous one (empty at first).
FormSurfaceFactory InstallFormSurfaceFactory(FormSurfaceFactory factory);
/// A new form from the installed factory, or an offscreen one.
std::unique_ptr<FormSurface> CreateFormSurface();

/** A form without a window: a bitmap of the client size that nobody sees, with a caption and a visibility flag. */
class OffscreenFormSurface : public FormSurface
{
public:
    /// The client size of a new plain form.
    static constexpr int kDefaultWidth = 320;
    static constexpr int kDefaultHeight = 240;

    Canvas& GetCanvas() override { return m_bitmap.GetCanvas(); }
    bool GetVisible() const override { return m_visible; }
    void SetVisible(bool visible) override { m_visible = visible; }
    std::string GetCaption() const override { return m_caption; }
    void SetCaption(const std::string& caption) override { m_caption = caption; }

private:
    Bitmap m_bitmap{kDefaultWidth, kDefaultHeight};
    bool m_visible = false;
    std::string m_caption;
};

} // namespace device

/**
 * The canvas device on a window of its own: Create makes the device and then, through CreateForm, a plain form
 * (device::CreateFormSurface) and draws on its canvas. The device owns the form and frees it when it is freed;
 * SetVisible shows or hides the form and SetCaption sets its caption.
 */
class TFormDevice : public TCanvasDevice
{
public:
    QUORDA_ELEMENT_CLASS(TFormDevice)

    /// The device's construction body, then CreateForm.
    void Create() override;

    // --- Virtual slot added by the form device ---
    /// Creates the form (replacing one made before) and draws on its canvas.
    virtual void CreateForm();

    device::FormSurface* GetForm() const { return m_form.get(); }

    void SetVisible(bool visible) override;
    void SetCaption(const std::string& caption) override;
    /// Takes the canvas away, then frees the form.
    void Destroy() override;

private:
    std::unique_ptr<device::FormSurface> m_form;
};
