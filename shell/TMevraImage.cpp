/*
 * Paints a bitmap into a Qt widget and turns Qt mouse events into callbacks, with a drag state
 * machine in between. The state goes from None to Armed in BeginDrag, to Dragging in
 * mouseMoveEvent once the threshold is met, and back to None in EndDrag. While it is not None, the
 * plain mouse callbacks stay silent.
 */
#include "shell/TMevraImage.h"

#include "platform/qt/InputMapping.h"
#include "platform/qt/QtApplication.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

TMevraImage::TMevraImage(QWidget* parent) : QWidget(parent)
{
    setObjectName("Image");
    // The bitmap covers the control: nothing under it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held.
    setMouseTracking(true);
}

void TMevraImage::SizeBitmapToControl()
{
    m_bitmap.SetSize(width(), height());
}

void TMevraImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QImage picture = m_bitmap.GetImage();
    if (picture.isNull())
    {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    // One bitmap pixel per logical pixel, the grid of the mouse positions; Qt scales it for a dense screen.
    picture.setDevicePixelRatio(1.0);
    painter.drawImage(QPoint(0, 0), picture);
}

void TMevraImage::ShowCursor(std::int32_t cursor)
{
    if (cursor == kPlatformDragCursor)
    {
        setCursor(Qt::DragMoveCursor);
        return;
    }
    const platform_qt::QtApplication* application = platform_qt::CurrentQtApplication();
    const QCursor* shape = application ? application->FindCursor(cursor) : nullptr;
    setCursor(shape ? *shape : QCursor(Qt::ArrowCursor));
}

void TMevraImage::SetCursorNumber(std::int32_t cursor)
{
    m_cursorNumber = cursor;
    // During a drag the number is only stored; EndDrag shows it.
    if (!IsDragging())
        ShowCursor(cursor);
}

void TMevraImage::SetDragCursorNumber(std::int32_t cursor)
{
    m_dragCursorNumber = cursor;
    if (IsDragging())
        ShowCursor(cursor);
}

void TMevraImage::BeginDrag(int threshold)
{
    if (m_dragState != DragState::None)
        return;
    m_dragState = DragState::Armed;
    m_dragThreshold = threshold;
    m_dragOrigin = m_lastPoint;
}

void TMevraImage::mousePressEvent(QMouseEvent* event)
{
    // Stored before the callback, so a BeginDrag called from onMouseDown counts from this press.
    m_lastPoint = event->position().toPoint();
    if (m_dragState != DragState::None)
        return;
    const platform_qt::MouseInput input = platform_qt::MouseInputOf(*event);
    if (onMouseDown)
        onMouseDown(input.button, input.shift, input.x, input.y);
}

void TMevraImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press; forwarding it gives that release a
    // matching press.
    mousePressEvent(event);
}

void TMevraImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastPoint = point;
    if (m_dragState == DragState::Armed)
    {
        const QPoint moved = point - m_dragOrigin;
        // The larger axis distance counts: with threshold 5, a move by (3, 4) stays armed and one
        // by (5, 0) starts the drag.
        if (std::max(std::abs(moved.x()), std::abs(moved.y())) >= m_dragThreshold)
        {
            m_dragState = DragState::Dragging;
            ShowCursor(m_dragCursorNumber);
            if (onStartDrag)
                onStartDrag();
        }
    }
    // Tested afresh, so the move that starts the drag also reports a drag-over, after onStartDrag.
    if (m_dragState == DragState::Dragging)
    {
        if (rect().contains(point) && onDragOver)
            onDragOver(point.x(), point.y());
        return;
    }
    if (m_dragState == DragState::Armed)
        return;
    const platform_qt::MouseInput input = platform_qt::MouseInputOf(*event);
    if (onMouseMove)
        onMouseMove(0, input.shift, input.x, input.y);
}

void TMevraImage::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragState != DragState::None)
    {
        if (m_dragState == DragState::Dragging && rect().contains(point) && onDragDrop)
            onDragDrop(point.x(), point.y());
        // An armed drag that never started also ends here, so onEndDrag can come without
        // onStartDrag.
        EndDrag(point);
        return;
    }
    const platform_qt::MouseInput input = platform_qt::MouseInputOf(*event);
    if (onMouseUp)
        onMouseUp(input.button, input.shift, input.x, input.y);
}

void TMevraImage::EndDrag(const QPoint& point)
{
    // Reset before the callback, so onEndDrag may arm a new drag.
    m_dragState = DragState::None;
    ShowCursor(m_cursorNumber);
    if (onEndDrag)
        onEndDrag(point.x(), point.y());
}
