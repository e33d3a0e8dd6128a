/*
 * Translates Qt key, mouse and wheel events into Windows virtual key codes, button numbers and a
 * byte of state bits. Each event function pairs its own code with ShiftStateOf, so modifiers and
 * held buttons are encoded alike everywhere. Keys are resolved by ranges and small tables, the
 * keypad's first. A key without a match gives 0.
 */
#include "platform/qt/InputMapping.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace platform_qt {

namespace {

// Several Qt keys may share a code, as Tab and Backtab do, but within one table the first entry
// for a Qt key wins.
struct KeyEntry
{
    int qtKey;
    std::uint16_t virtualKey;
};

/// Keys whose code is not their letter or digit, including the punctuation keys of a US layout.
constexpr KeyEntry kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},          {Qt::Key_Backtab, 0x09},    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},        {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14},     {Qt::Key_Escape, 0x1B},     {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22},     {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},           {Qt::Key_Right, 0x27},      {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},       {Qt::Key_Delete, 0x2E},     {Qt::Key_Help, 0x2F},
    {Qt::Key_Meta, 0x5B},      {Qt::Key_Menu, 0x5D},         {Qt::Key_NumLock, 0x90},    {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Equal, 0xBB},        {Qt::Key_Comma, 0xBC},      {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},    {Qt::Key_Slash, 0xBF},        {Qt::Key_QuoteLeft, 0xC0},  {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC}, {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_Plus, 0xBB},
};

/// The keypad's keys, which have codes of their own.
constexpr KeyEntry kKeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
};

// 0 can mean "not found" because no entry in the tables uses it as a code.
std::uint16_t Find(const KeyEntry* begin, const KeyEntry* end, int qtKey)
{
    for (const KeyEntry* entry = begin; entry != end; ++entry)
        if (entry->qtKey == qtKey)
            return entry->virtualKey;
    return 0;
}

} // namespace

// The bits are independent and add up: Shift held with the left button sets both kShiftBit and
// kLeftButtonBit.
std::uint8_t ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick)
{
    std::uint8_t shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= kShiftBit;
    if (modifiers & Qt::AltModifier)
        shift |= kAltBit;
    if (modifiers & Qt::ControlModifier)
        shift |= kCtrlBit;
    if (buttons & Qt::LeftButton)
        shift |= kLeftButtonBit;
    if (buttons & Qt::RightButton)
        shift |= kRightButtonBit;
    if (buttons & Qt::MiddleButton)
        shift |= kMiddleButtonBit;
    if (doubleClick)
        shift |= kDoubleClickBit;
    return shift;
}

std::optional<std::uint8_t> ButtonNumberOf(Qt::MouseButton button)
{
    switch (button)
    {
    case Qt::LeftButton:
        return 0;
    case Qt::RightButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    default:
        return std::nullopt;
    }
}

// The same Qt key can have two codes: 5 gives 0x65 on the keypad and 0x35 on the main keys, and
// Plus gives 0x6B or 0xBB.
std::uint16_t VirtualKeyOf(int qtKey, bool keypad)
{
    if (keypad)
    {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return static_cast<std::uint16_t>(0x60 + (qtKey - Qt::Key_0));
        // Keypad keys not found here go on to the general lookup, so the keypad's Enter still
        // becomes 0x0D.
        if (const std::uint16_t code = Find(std::begin(kKeypadKeys), std::end(kKeypadKeys), qtKey))
            return code;
    }
    // Letters and digits are their own (upper-case) codes; F1-F24 follow each other from 0x70.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::uint16_t>(qtKey);
    // F5, for example, is 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(0x70 + (qtKey - Qt::Key_F1));
    return Find(std::begin(kKeys), std::end(kKeys), qtKey);
}

KeyInput KeyInputOf(const QKeyEvent& event)
{
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    // A key event carries no mouse buttons, so the application is asked which are held now.
    return {VirtualKeyOf(event.key(), keypad), ShiftStateOf(event.modifiers(), QGuiApplication::mouseButtons())};
}

MouseInput MouseInputOf(const QMouseEvent& event)
{
    const bool doubleClick = event.type() == QEvent::MouseButtonDblClick;
    Qt::MouseButton button = event.button();
    // Move events name no button, so a held one stands in. With several held, left goes before
    // right and right before middle.
    if (button == Qt::NoButton)
    {
        const Qt::MouseButtons held = event.buttons();
        button = held & Qt::LeftButton     ? Qt::LeftButton
                 : held & Qt::RightButton  ? Qt::RightButton
                 : held & Qt::MiddleButton ? Qt::MiddleButton
                                           : Qt::NoButton;
    }
    const QPoint position = event.position().toPoint();
    // A move with nothing held also gets number 0, like the left button; the button bits tell the
    // two apart. On a release the number names the button, but its bit is already clear.
    return {ButtonNumberOf(button).value_or(0), ShiftStateOf(event.modifiers(), event.buttons(), doubleClick),
            position.x(), position.y()};
}

std::optional<WheelInput> WheelInputOf(const QWheelEvent& event)
{
    const int delta = event.angleDelta().y();
    // A purely horizontal scroll has no vertical part and yields nothing.
    if (delta == 0)
        return std::nullopt;
    // Wheel positions are in screen coordinates, whereas mouse positions above are relative to the
    // widget.
    const QPoint position = event.globalPosition().toPoint();
    // Only the direction counts: deltas of 120 and 240 both give one kWheelUpCode.
    return WheelInput{delta > 0 ? kWheelUpCode : kWheelDownCode, ShiftStateOf(event.modifiers(), event.buttons()),
                      position.x(), position.y()};
}

} // namespace platform_qt
