/*
 * Fills the input messages layer by layer: each Create hands code, sender and receiver to its
 * base, then stores its own fields. Mouse and key events pass through the shift event, the other
 * two go straight to the message.
 */
#include "device/TMevraShiftEvent.h"

QUORDA_DEFINE_ELEMENT_CLASS(TMevraShiftEvent, TMevraMessage);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraMouseEvent, TMevraShiftEvent);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraKeyEvent, TMevraShiftEvent);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraCursorEvent, TMevraMessage);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraExternalDeviceEvent, TMevraMessage);

void TMevraShiftEvent::Create(int code, TElement* sender, TElement* receiver, std::uint8_t shift)
{
    // The null is the message's data and the false its KillData flag.
    TMevraMessage::Create(code, sender, receiver, nullptr, false);
    m_shift = shift;
}

// Shift comes before button here, the reverse of TDeviceTool::PostMouseEvent; both are 8-bit, so
// swapped arguments still compile.
void TMevraMouseEvent::Create(int code, TElement* sender, TElement* receiver, std::uint8_t shift, std::uint8_t button,
                              std::int32_t x, std::int32_t y, std::uint8_t windowActive)
{
    TMevraShiftEvent::Create(code, sender, receiver, shift);
    m_button = button;
    m_x = x;
    m_y = y;
    m_windowActive = windowActive;
}

void TMevraKeyEvent::Create(int code, TElement* sender, TElement* receiver, std::uint8_t shift, std::uint16_t key)
{
    TMevraShiftEvent::Create(code, sender, receiver, shift);
    m_key = key;
}

void TMevraCursorEvent::Create(int code, TElement* sender, TElement* receiver, std::int32_t cursor)
{
    TMevraMessage::Create(code, sender, receiver, nullptr, false);
    m_cursor = cursor;
}

void TMevraExternalDeviceEvent::Create(int code, TElement* sender, TElement* receiver, std::int32_t eventKind, double x,
                                       double y)
{
    TMevraMessage::Create(code, sender, receiver, nullptr, false);
    m_eventKind = eventKind;
    m_x = x;
    m_y = y;
}
