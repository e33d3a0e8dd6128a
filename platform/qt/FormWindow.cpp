/*
 * Keeps a form's drawing in an off-screen image and shows that image in a widget. The canvas draws
 * on the image and has to let go of it before the image is shown or replaced. The surface class
 * forwards to the window it owns, and the installed factory makes a new surface on each call.
 */
#include "platform/qt/FormWindow.h"

#include <QPainter>
#include <QResizeEvent>

namespace platform_qt {

FormWindow::FormWindow()
    : m_image(device::OffscreenFormSurface::kDefaultWidth, device::OffscreenFormSurface::kDefaultHeight,
              QImage::Format_RGB32)
{
    setObjectName("FormDeviceWindow");
    m_image.fill(Qt::white);
    m_canvas.SetSurface(&m_image);
    resize(m_image.size());
}

FormWindow::~FormWindow()
{
    // Detaches the canvas while the image it points to still exists.
    m_canvas.SetSurface(nullptr);
}

void FormWindow::paintEvent(QPaintEvent*)
{
    m_canvas.Release();
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An empty size keeps the old image, so the drawing survives the window being collapsed.
    if (event->size() == m_image.size() || event->size().isEmpty())
        return;
    m_canvas.SetSurface(nullptr);
    // The new image may also be smaller; what falls outside it is lost.
    QImage grown(event->size(), QImage::Format_RGB32);
    grown.fill(Qt::white);
    {
        // The scope ends the painter before the image it paints on is moved.
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_image);
    }
    m_image = std::move(grown);
    m_canvas.SetSurface(&m_image);
}

QtFormSurface::QtFormSurface() : m_window(std::make_unique<FormWindow>())
{
}

QtFormSurface::~QtFormSurface() = default;

bool QtFormSurface::GetVisible() const
{
    return m_window->isVisible();
}

void QtFormSurface::SetVisible(bool visible)
{
    m_window->setVisible(visible);
}

std::string QtFormSurface::GetCaption() const
{
    return m_window->windowTitle().toStdString();
}

void QtFormSurface::SetCaption(const std::string& caption)
{
    m_window->setWindowTitle(QString::fromStdString(caption));
}

void InstallFormWindows()
{
    device::InstallFormSurfaceFactory([] { return std::make_unique<QtFormSurface>(); });
}

} // namespace platform_qt
