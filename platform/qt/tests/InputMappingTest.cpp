/*
 * Pins down how Qt keys, modifiers, buttons and events turn into the numbers the program works
 * with. The first two tests pass single values to the mapping functions and compare with literal
 * codes. The last builds whole Qt events and reads the structs made from them, comparing mostly
 * with the named bits.
 */
#include "platform/qt/InputMapping.h"

#include "testsupport/qt/ScopedQtApplication.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace platform_qt;

// The keypad flag chooses between two codes for one Qt key: minus is 0xBD on the main keys and
// 0x6D on the keypad. A key without a code, such as Key_VolumeUp, gives 0.
TEST(InputMapping, KeysBecomeVirtualKeyCodes)
{
    struct Case
    {
        int qtKey;
        bool keypad;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {Qt::Key_A, false, 0x41},       {Qt::Key_Z, false, 0x5A},       {Qt::Key_0, false, 0x30},
        {Qt::Key_9, false, 0x39},       {Qt::Key_F1, false, 0x70},      {Qt::Key_F12, false, 0x7B},
        {Qt::Key_F24, false, 0x87},     {Qt::Key_Escape, false, 0x1B},  {Qt::Key_Return, false, 0x0D},
        {Qt::Key_Enter, false, 0x0D},   {Qt::Key_Delete, false, 0x2E},  {Qt::Key_Left, false, 0x25},
        {Qt::Key_Down, false, 0x28},    {Qt::Key_PageUp, false, 0x21},  {Qt::Key_Space, false, 0x20},
        {Qt::Key_Shift, false, 0x10},   {Qt::Key_Control, false, 0x11}, {Qt::Key_Minus, false, 0xBD},
        {Qt::Key_7, true, 0x67},        {Qt::Key_Plus, true, 0x6B},     {Qt::Key_Minus, true, 0x6D},
        {Qt::Key_Asterisk, true, 0x6A}, {Qt::Key_Slash, true, 0x6F},    {Qt::Key_unknown, false, 0},
        {Qt::Key_VolumeUp, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.qtKey, c.keypad), c.expected) << std::hex << c.qtKey;
}

TEST(InputMapping, ModifiersButtonsAndDoubleClickBecomeShiftBits)
{
    // The bits add up: the three modifiers fill 0x07 and the three buttons 0x38. A double click
    // with the left button gives 0x40 + 0x08 = 0x48.
    EXPECT_EQ(ShiftStateOf(Qt::NoModifier, Qt::NoButton), 0);
    EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, Qt::NoButton), 0x07);
    EXPECT_EQ(ShiftStateOf(Qt::NoModifier, Qt::LeftButton | Qt::RightButton | Qt::MiddleButton), 0x38);
    EXPECT_EQ(ShiftStateOf(Qt::NoModifier, Qt::LeftButton, true), 0x48);
    // Meta, the keypad flag and the back button have no bit, so they leave the state at 0.
    EXPECT_EQ(ShiftStateOf(Qt::MetaModifier | Qt::KeypadModifier, Qt::BackButton), 0);
    EXPECT_EQ(ButtonNumberOf(Qt::LeftButton), 0);
    EXPECT_EQ(ButtonNumberOf(Qt::RightButton), 1);
    EXPECT_EQ(ButtonNumberOf(Qt::MiddleButton), 2);
    EXPECT_FALSE(ButtonNumberOf(Qt::BackButton));
}

TEST(InputMapping, EventsCarryCodesShiftAndPosition)
{
    testsupport::SharedGuiApplication();
    const QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    const KeyInput key = KeyInputOf(ctrlS);
    EXPECT_EQ(key.key, 0x53);
    EXPECT_EQ(key.shift, kCtrlBit);

    // The local position (12, 34) differs from the global one (112, 134), so the checks show that
    // mouse input carries the local one.
    const QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(12, 34), QPointF(112, 134), Qt::LeftButton,
                                  Qt::LeftButton, Qt::ShiftModifier);
    const MouseInput mouse = MouseInputOf(doubleClick);
    EXPECT_EQ(mouse.button, 0);
    EXPECT_EQ(mouse.shift, kShiftBit | kLeftButtonBit | kDoubleClickBit);
    EXPECT_EQ(mouse.x, 12);
    EXPECT_EQ(mouse.y, 34);

    // A move event names no button of its own, so the number has to come from the buttons held
    // down.
    const QMouseEvent rightDrag(QEvent::MouseMove, QPointF(5, 6), QPointF(5, 6), Qt::NoButton, Qt::RightButton,
                                Qt::NoModifier);
    EXPECT_EQ(MouseInputOf(rightDrag).button, 1);
    EXPECT_EQ(MouseInputOf(rightDrag).shift, kRightButtonBit);

    // The sign of the vertical angle picks the code: +120 is up, -120 is down.
    const QWheelEvent away(QPointF(1, 2), QPointF(300, 400), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::ControlModifier, Qt::NoScrollPhase, false);
    const QWheelEvent towards(QPointF(1, 2), QPointF(300, 400), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
    const QWheelEvent sideways(QPointF(1, 2), QPointF(300, 400), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
    ASSERT_TRUE(WheelInputOf(away));
    EXPECT_EQ(WheelInputOf(away)->code, kWheelUpCode);
    EXPECT_EQ(WheelInputOf(away)->shift, kCtrlBit);
    EXPECT_EQ(WheelInputOf(away)->x, 300) << "wheel events carry the screen position";
    EXPECT_EQ(WheelInputOf(towards)->code, kWheelDownCode);
    EXPECT_FALSE(WheelInputOf(sideways));
}
