#pragma once

#include "device/Canvas.h"
#include "device/TFormDevice.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace platform_qt {

/**
 * The window of a form device: a top-level widget whose client area shows an image, and the canvas the device
 * draws on is the canvas of that image. The image follows the window's size (what was drawn stays in the corner
 * it was drawn in); painting the window ends the canvas's painting first, so it shows what was drawn so far.
 */
class FormWindow : public QWidget
{
public:
    FormWindow();
    ~FormWindow() override;

    device::Canvas& GetCanvas() { return m_canvas; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;
    device::Canvas m_canvas;
};

/** A form device's window as the device library's form surface. */
class QtFormSurface : public device::FormSurface
{
public:
    QtFormSurface();
    ~QtFormSurface() override;

    device::Canvas& GetCanvas() override { return m_window->GetCanvas(); }
    bool GetVisible() const override;
    void SetVisible(bool visible) override;
    std::string GetCaption() const override;
    void SetCaption(const std::string& caption) override;

    FormWindow& GetWindow() { return *m_window; }

private:
    std::unique_ptr<FormWindow> m_window;
};

/// Makes form devices draw in FormWindows from now on (device::InstallFormSurfaceFactory).
void InstallFormWindows();

} // namespace platform_qt
