#pragma once

#include "kernel/Ref.h"
#include "kernel/TTechnology.h"

#include <cstdint>

class TDevice;

/**
 * The base of every tool that works on a drawing device (window tools, interface tools, interactive editors): it
 * reaches its page and projection through Device. The device is one of the tool's children, so the tool is one of
 * its owners and a device held by no one else dies with the tool. Published `Scale` is the device projection's
 * scale denominator.
 *
 * The two event posters are abstract here (they raise EAbstractError); the interface tools implement them.
 */
class TDeviceTool : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TDeviceTool)

    // --- Virtual slots added by the device tool, in slot order ---
    /// Posts a mouse event (codes 67-75) to `receiver`. Shift is the 8-bit shift state (bit 0 Shift, 1 Alt, 2 Ctrl,
    /// 3-5 the left, right and middle buttons, 6 double click); button 0 left, 1 right, 2 middle.
    virtual void PostMouseEvent(std::int32_t code, TElement* receiver, std::uint8_t button, std::uint8_t shift,
                                std::int32_t x, std::int32_t y, std::uint8_t windowActive);
    /// Posts a key event (code 66) with a virtual key code to `receiver`.
    virtual void PostKeyEvent(std::int32_t code, TElement* receiver, std::uint16_t key, std::uint8_t shift);

    /// The device; null when none is set or it is no longer one of the tool's children.
    TDevice* GetDevice() const;
    /// The previous device is taken out of the tool's children, not freed (whoever set it takes it back), and
    /// forgotten; the new one is stored and added as a child. Setting the device the tool has takes it out and
    /// adds it again.
    void SetDevice(TDevice* device);

    /// The device projection's Scale; 0 without a device.
    double GetDeviceScale() const;
    /// Sets the device projection's Scale (re-deriving the projection); without a device, or when the projection
    /// cannot be derived, nothing more happens and nothing is raised.
    void SetDeviceScale(double scale);

private:
    kernel::Ref<TDevice> m_device;
};
