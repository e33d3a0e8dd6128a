#pragma once

#include <cstdint>
#include <string>

class TDevice;
class TElement;

/**
 * What the device managers draw on their graphic window, in page pixels: the cross-hair that follows the device's
 * position (silver, in XOR mode, so that drawing it twice erases it) and the marks of identical points (a black
 * cross and a red label). The device's pen and font are restored afterwards.
 */
namespace devices::tools::drawing {

inline constexpr std::int32_t clSilver = 0xC0C0C0;
inline constexpr std::int32_t clRed = 0x0000FF;
inline constexpr std::int32_t clLime = 0x00FF00;
inline constexpr std::int32_t clYellow = 0x00FFFF;

/// A horizontal line from x − reach to x + reach + 1 and a vertical one from y − reach to y + reach + 1.
void XorCross(TDevice& device, std::int32_t x, std::int32_t y, std::int32_t reach);
/// Black lines from x − 10 to x + 10 and from y − 10 to y + 10.
void PointCross(TDevice& device, std::int32_t x, std::int32_t y);
/// The text in red "Arial" of size 20 at (x + 5, y).
void PointLabel(TDevice& device, std::int32_t x, std::int32_t y, const std::string& text);

/**
 * A cross-hair kept on a window: where it stands and whether it is drawn now. A redraw of the window wipes it
 * (Forget); moving it erases the old one first.
 */
class CrossHair
{
public:
    explicit CrossHair(std::int32_t reach) : m_reach(reach) {}

    /// Draws it at its position in XOR: drawn becomes not drawn and back. Posts 52 from `tool` to its owners.
    void Toggle(TDevice* device, TElement& tool);
    /// Erases it where it is drawn, then draws it at (x, y).
    void MoveTo(TDevice* device, TElement& tool, std::int32_t x, std::int32_t y);
    /// The window was redrawn: nothing of it is left.
    void Forget() { m_drawn = false; }

    bool Drawn() const { return m_drawn; }
    std::int32_t X() const { return m_x; }
    std::int32_t Y() const { return m_y; }
    void SetPosition(std::int32_t x, std::int32_t y)
    {
        m_x = x;
        m_y = y;
    }

private:
    std::int32_t m_reach;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    bool m_drawn = false;
};

} // namespace devices::tools::drawing
