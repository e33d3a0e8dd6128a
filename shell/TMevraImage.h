#pragma once

#include "device/Bitmap.h"

#include <QWidget>

#include <cstdint>
#include <functional>

/**
 * The image control of the graphic windows: it shows its picture bitmap (the bitmap an image-canvas device draws
 * on) pixel for pixel, one bitmap pixel per logical pixel of the widget, so the points it reports are the pixels
 * of the bitmap whatever the screen's device-pixel ratio. It reports presses, moves and releases with the
 * platform's button and shift state.
 *
 * Dragging stays inside the window: BeginDrag, called while the left button is held, arms a drag that starts
 * once the mouse has moved the threshold from where it was armed. A started drag reports its start,
 * each move over the image as a drag-over, a release over the image as a drop, and every release as its end (with
 * the release point); a release before the threshold was passed ends the armed drag at once. During a drag no
 * press, move or release is reported. Qt's own drag is not used: it runs a loop of its own and needs a window
 * system.
 */
class TMevraImage : public QWidget
{
public:
    /// Button (0 left, 1 right, 2 middle), shift state, and the point in image pixels.
    using MouseEvent = std::function<void(std::uint8_t button, std::uint8_t shift, std::int32_t x, std::int32_t y)>;
    using DragEvent = std::function<void(std::int32_t x, std::int32_t y)>;

    explicit TMevraImage(QWidget* parent = nullptr);

    /// The picture's bitmap; its size follows the control only through SizeBitmapToControl.
    device::Bitmap& GetBitmap() { return m_bitmap; }
    /// The bitmap takes the control's width and height (what was drawn is lost).
    void SizeBitmapToControl();

    /// Arms a drag from the last reported point; it starts after `threshold` pixels of movement (0: at the next move).
    void BeginDrag(int threshold);
    bool IsDragArmed() const { return m_dragState != DragState::None; }
    bool IsDragging() const { return m_dragState == DragState::Dragging; }

    /// The cursor number shown over the image (0 the default arrow), and the one shown while dragging.
    std::int32_t GetCursorNumber() const { return m_cursorNumber; }
    void SetCursorNumber(std::int32_t cursor);
    std::int32_t GetDragCursorNumber() const { return m_dragCursorNumber; }
    void SetDragCursorNumber(std::int32_t cursor);
    /// The platform's drag cursor (crDrag).
    static constexpr std::int32_t kPlatformDragCursor = -12;

    MouseEvent onMouseDown;
    MouseEvent onMouseMove;
    MouseEvent onMouseUp;
    std::function<void()> onStartDrag;
    DragEvent onDragOver;
    DragEvent onDragDrop;
    DragEvent onEndDrag;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class DragState
    {
        None,
        Armed,
        Dragging,
    };
    void ShowCursor(std::int32_t cursor);
    void EndDrag(const QPoint& point);

    device::Bitmap m_bitmap;
    DragState m_dragState = DragState::None;
    QPoint m_dragOrigin;
    QPoint m_lastPoint; ///< of the last press or move: where an armed drag counts from
    int m_dragThreshold = 0;
    std::int32_t m_cursorNumber = 0;
    std::int32_t m_dragCursorNumber = kPlatformDragCursor;
};
