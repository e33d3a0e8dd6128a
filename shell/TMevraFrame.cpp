/*
 * Hosts a Qt panel inside another window and lets a tool publish that panel's bounds, alignment
 * and visibility as properties. The tool makes the panel during Create through a virtual call,
 * then finds it through a guarded pointer that turns null when Qt deletes the widget. The
 * accessors keep no copy of the geometry: they read and write the widget itself. In the other
 * direction, a drop on the panel is reduced to local paths, and each path is posted to the bound
 * tool as a message before it is shown.
 */
#include "shell/TMevraFrame.h"

#include "kernel/TMevraMessage.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/qt/AlignLayout.h"
#include "platform/qt/QtApplication.h"
#include "shell/ControlWidgets.h"
#include "shell/TFormTool.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

constexpr kernel::PropInfo kMevraFrameProperties[] = {
    kernel::Property<&TMevraFrame::GetAlign, &TMevraFrame::SetAlign>("Align"),
    kernel::Property<&TMevraFrame::GetLeft, &TMevraFrame::SetLeft>("Left"),
    kernel::Property<&TMevraFrame::GetTop, &TMevraFrame::SetTop>("Top"),
    kernel::Property<&TMevraFrame::GetWidth, &TMevraFrame::SetWidth>("Width"),
    kernel::Property<&TMevraFrame::GetHeight, &TMevraFrame::SetHeight>("Height"),
    kernel::Property<&TMevraFrame::GetVisible, &TMevraFrame::SetVisible>("Visible"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraFrame, TInterfaceTool, kMevraFrameProperties);

// --- The frame ---

TMevra_Frame::TMevra_Frame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Mevra_Frame"));
    resize(320, 240);
}

void TMevra_Frame::SetTool(TDeviceTool* tool)
{
    m_tool = tool;
}

void TMevra_Frame::SetAcceptDropFiles(bool accept)
{
    m_acceptDropFiles = accept;
    setAcceptDrops(accept);
}

int TMevra_Frame::GetColor() const
{
    return GetBackgroundColor(this);
}

void TMevra_Frame::SetColor(int color)
{
    SetBackgroundColor(this, color);
}

void TMevra_Frame::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only after the drag was accepted here. Links that are not local files
    // also pass this test; dropEvent sorts them out, so two files and a web link give two paths.
    if (m_acceptDropFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMevra_Frame::dropEvent(QDropEvent* event)
{
    if (!m_acceptDropFiles || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    // The paths are taken first: the message box below runs a loop in which the drop's data may go.
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    for (const std::string& path : paths)
    {
        // The tool is fetched anew for each path, because it may change while the box for the
        // previous path is open. Without a tool the path is still shown.
        if (TDeviceTool* tool = m_tool.Get())
        {
            auto* message = kernel::NewElement<TMevraTextMessage>(tm_DropFile, tool, tool, nullptr, false);
            message->SetMessageText(path);
            message->Post();
        }
        platform::Notify().ShowInformation(path);
    }
}

// --- The frame tool ---

void TMevraFrame::Create()
{
    TInterfaceTool::Create();
    // This is a virtual call, so a derived tool's own frame already exists when this method
    // returns to the derived Create.
    CreateFrame();
}

void TMevraFrame::CreateFrame()
{
    auto* frame = new TMevra_Frame();
    frame->SetTool(this);
    m_frame = frame;
    // Until a form or control takes it, the application keeps it, so it goes at exit at the latest.
    if (platform_qt::QtApplication* application = platform_qt::CurrentQtApplication())
        application->KeepUntilExit(frame);
}

void TMevraFrame::SetFrameOwner(QWidget* owner)
{
    // A null owner is ignored, so this cannot detach a frame, and a frame already in that owner is
    // left as it is.
    if (m_frame && owner && m_frame->parentWidget() != owner)
        MoveIntoParent(m_frame, owner);
}

void TMevraFrame::SetFrameParent(QWidget* parent)
{
    // Qt's parent is both owner and the window the frame shows in.
    SetFrameOwner(parent);
    // Arranging comes after the move, so the frame is already among the parent's children and its
    // alignment counts.
    if (m_frame && parent)
        platform_qt::ArrangeChildren(parent);
}

TAlign TMevraFrame::GetAlign() const
{
    // The alignment is converted by number, here and in SetAlign, so both enumerations must keep
    // the same values.
    return static_cast<TAlign>(platform_qt::GetControlAlign(m_frame));
}

void TMevraFrame::SetAlign(TAlign align)
{
    platform_qt::SetControlAlign(m_frame, static_cast<platform_qt::ControlAlign>(align));
}

std::int32_t TMevraFrame::GetLeft() const
{
    return m_frame ? m_frame->x() : 0;
}

void TMevraFrame::SetLeft(std::int32_t left)
{
    if (m_frame)
        m_frame->move(left, m_frame->y());
}

std::int32_t TMevraFrame::GetTop() const
{
    return m_frame ? m_frame->y() : 0;
}

void TMevraFrame::SetTop(std::int32_t top)
{
    if (m_frame)
        m_frame->move(m_frame->x(), top);
}

std::int32_t TMevraFrame::GetWidth() const
{
    return m_frame ? m_frame->width() : 0;
}

void TMevraFrame::SetWidth(std::int32_t width)
{
    if (m_frame)
        m_frame->resize(width, m_frame->height());
}

std::int32_t TMevraFrame::GetHeight() const
{
    return m_frame ? m_frame->height() : 0;
}

void TMevraFrame::SetHeight(std::int32_t height)
{
    if (m_frame)
        m_frame->resize(m_frame->width(), height);
}

bool TMevraFrame::GetVisible() const
{
    // Tests the frame's own state: a frame set visible in a window not yet shown reads true here,
    // where isVisible would give false.
    return m_frame && !m_frame->isHidden();
}

void TMevraFrame::SetVisible(bool visible)
{
    // A frame that has no parent yet would open as a window of its own.
    if (m_frame)
        m_frame->setVisible(visible);
}
