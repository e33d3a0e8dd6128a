/*
 * Forwards an image control's mouse and drag callbacks as messages to the device tool. The tool is
 * asked for anew at each event, and an event without a tool is dropped. A move with the left
 * button held starts a drag, and from then until the drag ends the flags decide which handler
 * posts the release. Drag callbacks bring no shift state, so the one remembered from the last
 * press or dragging move is sent.
 */
#include "shell/ImageEventRelay.h"

#include "device/TDeviceTool.h"
#include "device/TMevraShiftEvent.h"
#include "shell/TInterfaceTool.h"
#include "shell/TMevraImage.h"

namespace shell {

namespace {

/// The left button's bit in the shift state.
constexpr std::uint8_t kLeftButtonHeld = 1u << 3;

} // namespace

void ImageEventRelay::Bind(TMevraImage& image, ToolOf tool)
{
    m_tool = std::move(tool);
    TMevraImage* control = &image;
    // The callbacks keep this relay's address, so it must live as long as the image can still call
    // them.
    image.onMouseDown = [this](std::uint8_t button, std::uint8_t shift, std::int32_t x, std::int32_t y) {
        if (TDeviceTool* tool = m_tool())
        {
            tool->PostMouseEvent(tm_MouseDown, tool, button, shift, x, y, m_windowActive);
            m_lastShift = shift;
        }
    };
    image.onMouseMove = [this, control](std::uint8_t button, std::uint8_t shift, std::int32_t x, std::int32_t y) {
        TDeviceTool* tool = m_tool();
        if (!tool)
            return;
        tool->PostMouseEvent(tm_MouseMove, tool, button, shift, x, y, m_windowActive);
        if (shift & kLeftButtonHeld)
        {
            m_dragging = true;
            m_lastShift = shift;
            control->BeginDrag(1);
        }
    };
    image.onMouseUp = [this](std::uint8_t button, std::uint8_t shift, std::int32_t x, std::int32_t y) {
        TDeviceTool* tool = m_tool();
        if (!tool)
            return;
        // During a drag the release is left to onEndDrag, which would otherwise post a second one.
        if (!m_dragging)
            tool->PostMouseEvent(tm_MouseUp, tool, button, shift, x, y, m_windowActive);
        // Set after posting, so this release still carries the earlier value and later events
        // carry 1.
        m_windowActive = 1;
    };
    image.onStartDrag = [this] {
        if (TDeviceTool* tool = m_tool())
            tool->PostMouseEvent(tm_StartDrag, tool, 0, m_lastShift, 0, 0, m_windowActive);
    };
    image.onDragOver = [this](std::int32_t x, std::int32_t y) {
        if (TDeviceTool* tool = m_tool())
        {
            tool->PostMouseEvent(tm_DragOver, tool, 0, m_lastShift, x, y, m_windowActive);
            m_dragOverSeen = true;
        }
    };
    image.onDragDrop = [this](std::int32_t x, std::int32_t y) {
        if (TDeviceTool* tool = m_tool())
            tool->PostMouseEvent(tm_DragDrop, tool, 0, m_lastShift, x, y, m_windowActive);
    };
    image.onEndDrag = [this, control](std::int32_t x, std::int32_t y) {
        TDeviceTool* tool = m_tool();
        if (!tool)
            return;
        control->SetDragCursorNumber(TMevraImage::kPlatformDragCursor);
        tool->PostMouseEvent(tm_EndDrag, tool, 0, m_lastShift, x, y, m_windowActive);
        // Without a drag-over the drag was a click that moved: the editor gets its release.
        if (!m_dragOverSeen)
            tool->PostMouseEvent(tm_MouseUp, tool, 0, m_lastShift, x, y, m_windowActive);
        // Cleared only after the test above, so that the next press starts afresh and its plain
        // release is posted by onMouseUp again.
        m_dragOverSeen = false;
        m_dragging = false;
    };
}

} // namespace shell
