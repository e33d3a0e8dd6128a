/*
 * Feeds a text listing into a window through the device interface, so code that writes to a device
 * needs no knowledge of forms. Create makes and shows the window, Reset and Close bracket a
 * listing by turning its busy state on and off, and the write calls in between pass straight
 * through. The guarded pointer m_form is the shared state: it turns null when Qt deletes the
 * window, so each use tests it first.
 */
#include "shell/TMemoFormDevice.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "shell/TStdtxtForm.h"
#include "shell/WindowPlacement.h"

#include <QCoreApplication>

namespace {

constexpr kernel::PropInfo kMemoFormDeviceProperties[] = {
    kernel::Property<&TMemoFormDevice::GetLeft, &TMemoFormDevice::SetLeft>("Left"),
    kernel::Property<&TMemoFormDevice::GetTop, &TMemoFormDevice::SetTop>("Top"),
    kernel::Property<&TMemoFormDevice::GetWidth, &TMemoFormDevice::SetWidth>("Width"),
    kernel::Property<&TMemoFormDevice::GetHeight, &TMemoFormDevice::SetHeight>("Height"),
    kernel::Property<&TMemoFormDevice::GetCaption, &TMemoFormDevice::SetCaption>("Caption"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMemoFormDevice, TDevice, kMemoFormDeviceProperties);

void TMemoFormDevice::Create()
{
    TDevice::Create();
    m_form = new TStdtxtForm();
    // In front of the program's window (the window placement makes it that window's own), but not over every
    // window: a dialog or a question opened while the listing runs must stay in sight.
    m_form->SetDevice(this);
    // The window is there for the user to read the lines as they come: protocols and listings open it.
    m_form->show();
}

void TMemoFormDevice::Destroy()
{
    // A form already closing is left alone; one that stays open must drop its pointer here, or it
    // would keep referring to a device that is going away.
    if (m_form && !m_form->IsClosing())
        m_form->SetDevice(nullptr);
    // Cleared before the pump below, so a write arriving while messages are handled finds no
    // window and does nothing.
    m_form = nullptr;
    // Tools that hold the device drop it on 3.
    PostMsg(tm_Done);
    // The message is only queued until this call; it has to be delivered while the device is still
    // whole, hence before the base Destroy.
    kernel::PumpMessages();
    TDevice::Destroy();
}

void TMemoFormDevice::WriteText(const std::string& text)
{
    if (m_form)
        m_form->WriteText(text);
}

void TMemoFormDevice::WriteLnText(const std::string& text)
{
    if (m_form)
        m_form->WriteLnText(text);
}

void TMemoFormDevice::Clear()
{
    if (m_form)
        m_form->ClearText();
}

void TMemoFormDevice::Reset()
{
    if (m_form)
        m_form->SetBusy(true);
    // Lets waiting events, such as the first paint of the new window, be handled before the lines
    // come. Other handlers can run inside this call.
    QCoreApplication::processEvents();
}

void TMemoFormDevice::Close()
{
    if (m_form)
        m_form->SetBusy(false);
}

graphics::Color TMemoFormDevice::GetTextColor()
{
    return m_form ? m_form->GetTextColor() : 0;
}

void TMemoFormDevice::SetTextColor(graphics::Color color)
{
    if (m_form)
        m_form->SetTextColor(color);
}

void TMemoFormDevice::SetVisible(bool visible)
{
    // The field is kept even when the window is gone.
    SetVisibleField(visible);
    if (m_form)
        m_form->setVisible(visible);
}

void TMemoFormDevice::SetCaption(const std::string& caption)
{
    if (m_form)
        m_form->setWindowTitle(QString::fromStdString(caption));
}

std::string TMemoFormDevice::GetCaption() const
{
    return m_form ? m_form->windowTitle().toStdString() : std::string();
}

std::int32_t TMemoFormDevice::GetLeft() const
{
    return m_form ? m_form->x() : -1;
}

void TMemoFormDevice::SetLeft(std::int32_t value)
{
    if (m_form)
    {
        // One coordinate changes and the other is read back: from (10, 20), Left = 50 gives (50,
        // 20), then Top = 70 gives (50, 70).
        m_form->move(value, m_form->y());
        shell::KeepWherePut(*m_form);
    }
}

std::int32_t TMemoFormDevice::GetTop() const
{
    return m_form ? m_form->y() : -1;
}

void TMemoFormDevice::SetTop(std::int32_t value)
{
    if (m_form)
    {
        m_form->move(m_form->x(), value);
        shell::KeepWherePut(*m_form);
    }
}

std::int32_t TMemoFormDevice::GetWidth() const
{
    return m_form ? m_form->width() : -1;
}

void TMemoFormDevice::SetWidth(std::int32_t value)
{
    if (m_form)
        m_form->resize(value, m_form->height());
}

std::int32_t TMemoFormDevice::GetHeight() const
{
    return m_form ? m_form->height() : -1;
}

void TMemoFormDevice::SetHeight(std::int32_t value)
{
    if (m_form)
        m_form->resize(m_form->width(), value);
}
