#pragma once

#include "kernel/TMevraMessage.h"

#include <cstdint>

/** The input-event message codes of windows. */
enum TInputMessageCode : int
{
    tm_KeyDown = 66,
    tm_MouseDown = 67,
    tm_MouseUp = 68,
    tm_MouseMove = 69,
    tm_WheelUp = 70,
    tm_WheelDown = 71,
    tm_StartDrag = 72,
    tm_DragOver = 73,
    tm_DragDrop = 74,
    tm_EndDrag = 75,
    tm_CursorChange = 78,
    tm_ExternalDevice = 80,
    tm_Reserved82 = 82,
};

/**
 * The input events of windows: the only way a form or frame hands user input to its tool. Each is posted at once
 * (Sender the posting interface tool, Receiver the tool that handles it, no Data, KillData off) and freed by the
 * dispatcher. Shift is the platform's shift state: bit 0 Shift, 1 Alt, 2 Ctrl, 3 left, 4 right, 5 middle button,
 * 6 double click.
 */
class TMevraShiftEvent : public TMevraMessage
{
public:
    QUORDA_ELEMENT_CLASS(TMevraShiftEvent)

    using TMevraMessage::Create;
    void Create(int code, TElement* sender, TElement* receiver, std::uint8_t shift);

    std::uint8_t GetShift() const { return m_shift; }

private:
    std::uint8_t m_shift = 0;
};

/**
 * A mouse event (codes 67-75). X and Y are pixels in the window's client area, for wheel events (70, 71) the
 * mouse position on the screen. WindowActive is 0 for the click that activates the window, 1 afterwards.
 * Button: 0 left, 1 right, 2 middle.
 */
class TMevraMouseEvent : public TMevraShiftEvent
{
public:
    QUORDA_ELEMENT_CLASS(TMevraMouseEvent)

    using TMevraShiftEvent::Create;
    void Create(int code, TElement* sender, TElement* receiver, std::uint8_t shift, std::uint8_t button, std::int32_t x,
                std::int32_t y, std::uint8_t windowActive);

    std::uint8_t GetButton() const { return m_button; }
    std::int32_t GetX() const { return m_x; }
    std::int32_t GetY() const { return m_y; }
    std::uint8_t GetWindowActive() const { return m_windowActive; }

private:
    std::uint8_t m_button = 0;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::uint8_t m_windowActive = 0;
};

/** A key press (code 66) with the platform's 16-bit virtual-key code. */
class TMevraKeyEvent : public TMevraShiftEvent
{
public:
    QUORDA_ELEMENT_CLASS(TMevraKeyEvent)

    using TMevraShiftEvent::Create;
    void Create(int code, TElement* sender, TElement* receiver, std::uint8_t shift, std::uint16_t key);

    std::uint16_t GetKey() const { return m_key; }

private:
    std::uint16_t m_key = 0;
};

/** A cursor change (code 78): the cursor number, 0 for the platform's default cursor. */
class TMevraCursorEvent : public TMevraMessage
{
public:
    QUORDA_ELEMENT_CLASS(TMevraCursorEvent)

    using TMevraMessage::Create;
    void Create(int code, TElement* sender, TElement* receiver, std::int32_t cursor);

    std::int32_t GetCursor() const { return m_cursor; }

private:
    std::int32_t m_cursor = 0;
};

/** A point from an external device (code 80; the GPS window sends EventKind 1 with its position). */
class TMevraExternalDeviceEvent : public TMevraMessage
{
public:
    QUORDA_ELEMENT_CLASS(TMevraExternalDeviceEvent)

    using TMevraMessage::Create;
    void Create(int code, TElement* sender, TElement* receiver, std::int32_t eventKind, double x, double y);

    std::int32_t GetEventKind() const { return m_eventKind; }
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }

private:
    std::int32_t m_eventKind = 0;
    double m_x = 0.0;
    double m_y = 0.0;
};
