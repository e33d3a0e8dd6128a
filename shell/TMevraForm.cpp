#include "shell/TMevraForm.h"

#include "device/QtDrawing.h"
#include "kernel/TMevraMessage.h"
#include "platform/qt/InputMapping.h"
#include "shell/HelpJump.h"
#include "shell/TInterfaceTool.h"
#include "device/TMevraShiftEvent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QWheelEvent>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

/// The platform's colour of a fresh form (clBtnFace): a system colour, so the style's background stays.
constexpr std::int32_t kDefaultFormColor = static_cast<std::int32_t>(0xFF00000Fu);
/// A move or resize counts as ended after this much stillness.
constexpr int kSizeMoveSettleMilliseconds = 300;
/// The modal result of a form the user closed (mrCancel).
constexpr int kClosedModalResult = 2;
} // namespace

TMevraForm::TMevraForm() : m_color(kDefaultFormColor)
{
    setObjectName("MevraForm");
    setWindowTitle("MevraForm");
    m_sizeMoveEnd.setSingleShot(true);
    m_sizeMoveEnd.setInterval(kSizeMoveSettleMilliseconds);
    QObject::connect(&m_sizeMoveEnd, &QTimer::timeout, [this] { ExitSizeMove(); });
    // Key preview: the form sees the keys of its controls first.
    QApplication::instance()->installEventFilter(this);
}

TMevraForm::~TMevraForm()
{
    if (m_modalLoop)
        m_modalLoop->exit(m_modalResult);
}

void TMevraForm::SetTool(TElement* tool)
{
    m_tool = tool;
}

void TMevraForm::SetAllowClose(bool allowClose)
{
    m_allowClose = allowClose;
}

void TMevraForm::SetAcceptDropFiles(bool accept)
{
    m_acceptDropFiles = accept;
    setAcceptDrops(accept);
}

void TMevraForm::EnterSizeMove()
{
    m_inSizeMove = true;
    if (m_onEnterSizeMove)
        m_onEnterSizeMove();
}

void TMevraForm::ExitSizeMove()
{
    m_inSizeMove = false;
    if (m_onExitSizeMove)
        m_onExitSizeMove();
}

TInterfaceTool* TMevraForm::InterfaceTool() const
{
    return dynamic_cast<TInterfaceTool*>(m_tool.Get());
}

// --- Settings ---

void TMevraForm::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (autoSize)
        adjustSize();
}

bool TMevraForm::GetStayOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TMevraForm::SetStayOnTop(bool stayOnTop)
{
    if (stayOnTop == GetStayOnTop())
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    if (visible)
        show(); // changing the flags hides the window
}

void TMevraForm::SetColor(std::int32_t color)
{
    m_color = color;
    QPalette colors = palette();
    const bool systemColor = (static_cast<std::uint32_t>(color) & 0xFF000000u) != 0;
    colors.setColor(QPalette::Window,
                    systemColor ? QApplication::palette().color(QPalette::Window) : device::ToQColor(color));
    setPalette(colors);
    setAutoFillBackground(true);
}

void TMevraForm::SetAlphaBlend(bool alphaBlend)
{
    m_alphaBlend = alphaBlend;
    setWindowOpacity(alphaBlend ? m_alphaBlendValue / 255.0 : 1.0);
}

void TMevraForm::SetAlphaBlendValue(std::int32_t value)
{
    m_alphaBlendValue = std::clamp(value, 0, 255);
    SetAlphaBlend(m_alphaBlend);
}

// --- The modal loop ---

int TMevraForm::ShowModal()
{
    m_modalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    m_modalLoop = &loop;
    if (m_modalResult == 0)
        loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    // Hidden first: Qt takes a window off its modal stack only when it hides while still modal.
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void TMevraForm::SetModalResult(int result)
{
    m_modalResult = result;
    if (result != 0 && m_modalLoop)
        m_modalLoop->exit(result);
}

std::string TMevraForm::HelpContextOfFocus() const
{
    const QWidget* focused = QApplication::focusWidget();
    const std::string control = focused ? focused->objectName().toStdString() : std::string();
    const std::string topic = std::string(FormClassName()) + "_" + control;
    std::error_code error;
    if (m_helpContext == 0 || std::filesystem::is_regular_file(HelpPagePath(topic), error))
        return topic;
    return std::to_string(m_helpContext);
}

// --- Events ---

bool TMevraForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // A key reaches the application's filter once per widget it travels to: take it at the focused one.
    if (widget->window() != this || (QApplication::focusWidget() && widget != QApplication::focusWidget()))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier)
    {
        HelpJump(HelpContextOfFocus(), m_helpHandler);
        return true;
    }
    if (m_keyPreview)
        if (TInterfaceTool* tool = InterfaceTool())
        {
            const platform_qt::KeyInput input = platform_qt::KeyInputOf(*key);
            tool->PostKeyEvent(tm_KeyDown, tool, input.key, input.shift);
        }
    return false;
}

void TMevraForm::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    if (m_onCloseQuery)
        m_onCloseQuery(canClose);
    if (!canClose)
    {
        event->ignore();
        return;
    }
    event->accept();
    if (m_modalLoop && m_modalResult == 0)
        SetModalResult(kClosedModalResult);
}

void TMevraForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_onShow)
        m_onShow();
}

void TMevraForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_resizing)
        return;
    if (m_onCanResize)
    {
        int width = event->size().width();
        int height = event->size().height();
        bool allowed = true;
        m_onCanResize(width, height, allowed);
        if (!allowed && event->oldSize().isValid())
        {
            m_resizing = true;
            resize(event->oldSize());
            m_resizing = false;
            return;
        }
    }
    if (m_onConstrainedResize)
    {
        int minWidth = minimumWidth();
        int minHeight = minimumHeight();
        int maxWidth = maximumWidth();
        int maxHeight = maximumHeight();
        m_onConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
        setMinimumSize(minWidth, minHeight);
        setMaximumSize(maxWidth, maxHeight);
    }
    // Only a resize the window system reports is the user's: one the program makes itself (a window placed, a bar
    // shown, a docked form laid out) is taken at once. Held back like a drag, it left the map window's page at its
    // old size for the settle time, and a view set or a click made meanwhile was reckoned on the old size and
    // shifted when the page caught up.
    if (isVisible() && event->spontaneous())
        SizeMoveStep();
    if (m_onResize)
        m_onResize();
}

void TMevraForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (isVisible() && event->spontaneous())
        SizeMoveStep();
}

void TMevraForm::SizeMoveStep()
{
    if (!m_inSizeMove)
        EnterSizeMove();
    m_sizeMoveEnd.start();
}

void TMevraForm::PostMouse(int code, QMouseEvent* event)
{
    TInterfaceTool* tool = InterfaceTool();
    if (!tool)
        return;
    const platform_qt::MouseInput input = platform_qt::MouseInputOf(*event);
    tool->PostMouseEvent(code, tool, input.button, input.shift, input.x, input.y, m_windowActive);
}

void TMevraForm::mousePressEvent(QMouseEvent* event)
{
    PostMouse(tm_MouseDown, event);
}

void TMevraForm::mouseReleaseEvent(QMouseEvent* event)
{
    PostMouse(tm_MouseUp, event);
    m_windowActive = 1;
}

void TMevraForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    PostMouse(tm_MouseDown, event);
}

void TMevraForm::mouseMoveEvent(QMouseEvent* event)
{
    PostMouse(tm_MouseMove, event);
}

void TMevraForm::wheelEvent(QWheelEvent* event)
{
    TInterfaceTool* tool = InterfaceTool();
    const std::optional<platform_qt::WheelInput> input = platform_qt::WheelInputOf(*event);
    if (!tool || !input)
        return;
    tool->PostMouseEvent(input->code, tool, 0, input->shift, input->x, input->y, m_windowActive);
}

void TMevraForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_acceptDropFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMevraForm::dropEvent(QDropEvent* event)
{
    if (!m_acceptDropFiles || !event->mimeData()->hasUrls())
        return;
    TElement* tool = m_tool.Get();
    auto post = [tool](const std::string& text) {
        auto* message = kernel::NewElement<TMevraTextMessage>(tm_DropFile, tool, tool, nullptr, false);
        message->SetMessageText(text);
        message->Post();
    };
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            post(url.toLocalFile().toStdString());
    post(std::string()); // the drop is complete
    event->acceptProposedAction();
}
