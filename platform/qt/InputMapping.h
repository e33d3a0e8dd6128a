#pragma once

#include <Qt>

#include <cstdint>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace platform_qt {

/// The platform's shift-state bits of input events.
enum ShiftBit : std::uint8_t
{
    kShiftBit = 1 << 0,
    kAltBit = 1 << 1,
    kCtrlBit = 1 << 2,
    kLeftButtonBit = 1 << 3,
    kRightButtonBit = 1 << 4,
    kMiddleButtonBit = 1 << 5,
    kDoubleClickBit = 1 << 6,
};

/// The platform's wheel message codes: 70 when the wheel turns away from the user, 71 towards.
inline constexpr int kWheelUpCode = 70;
inline constexpr int kWheelDownCode = 71;

/// The shift state of modifiers and held buttons (and the double-click bit).
std::uint8_t ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick = false);

/// The platform's button number: 0 left, 1 right, 2 middle; nothing for other buttons.
std::optional<std::uint8_t> ButtonNumberOf(Qt::MouseButton button);

/// The platform's 16-bit virtual-key code of a Qt key (keypad keys when `keypad`); 0 for a key without one.
std::uint16_t VirtualKeyOf(int qtKey, bool keypad = false);

/** A key press as the platform's key event carries it. */
struct KeyInput
{
    std::uint16_t key = 0;
    std::uint8_t shift = 0;
};
KeyInput KeyInputOf(const QKeyEvent& event);

/** A mouse button or move as the platform's mouse event carries it; X and Y in the widget's pixels. */
struct MouseInput
{
    std::uint8_t button = 0;
    std::uint8_t shift = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
/// For presses and releases the button is the event's own (the shift state includes the pressed button,
/// not the released one); for moves it is the first held button, 0 when none.
MouseInput MouseInputOf(const QMouseEvent& event);

/** A wheel turn: the code (70 or 71), the shift state and the mouse position on the screen. */
struct WheelInput
{
    int code = 0;
    std::uint8_t shift = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
/// Nothing for a turn without vertical movement.
std::optional<WheelInput> WheelInputOf(const QWheelEvent& event);

} // namespace platform_qt
