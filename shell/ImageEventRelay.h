#pragma once

#include <cstdint>
#include <functional>

class TDeviceTool;
class TMevraImage;

namespace shell {

/**
 * Turns what the user does on an image control into the input messages of the tool the image belongs to: press
 * (67), move (69), release (68, not while dragging). A move with the left button held arms a drag of the image
 * (threshold 1 pixel): its start (72), each move over the image (73), a drop on it (74) and its end (75) are posted
 * with the shift state of the move that began it; a drag that saw no drag-over ends with a release (68) at the end
 * point, so an editor still gets its click. WindowActive, carried by every event, is 0 until the first release
 * reported to the tool. Nothing is posted while there is no tool.
 *
 * The map window and the small map view of dialogs both relay their image through it.
 */
class ImageEventRelay
{
public:
    using ToolOf = std::function<TDeviceTool*()>;

    /// Binds the image's events; the relay must live as long as the image.
    void Bind(TMevraImage& image, ToolOf tool);

    std::uint8_t GetWindowActive() const { return m_windowActive; }
    bool GetDragging() const { return m_dragging; }
    bool GetDragOverSeen() const { return m_dragOverSeen; }

private:
    ToolOf m_tool;
    std::uint8_t m_windowActive = 0;
    bool m_dragging = false;
    bool m_dragOverSeen = false;
    std::uint8_t m_lastShift = 0;
};

} // namespace shell
