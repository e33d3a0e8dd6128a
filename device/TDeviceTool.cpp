#include "device/TDeviceTool.h"

#include "device/DeviceErrors.h"
#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "kernel/PropInfo.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kDeviceToolProperties[] = {
    kernel::Property<&TDeviceTool::GetDeviceScale, &TDeviceTool::SetDeviceScale>("Scale"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDeviceTool, TTechnology, kDeviceToolProperties);

void TDeviceTool::PostMouseEvent(std::int32_t, TElement*, std::uint8_t, std::uint8_t, std::int32_t, std::int32_t,
                                 std::uint8_t)
{
    throw EAbstractError();
}

void TDeviceTool::PostKeyEvent(std::int32_t, TElement*, std::uint16_t, std::uint8_t)
{
    throw EAbstractError();
}

// The device may leave the children without the tool being asked (freed through another owner, or taken out
// by the tool's own FreeElement and kept elsewhere); a freed one reads as none and a live one counts only while
// it is still a child.
TDevice* TDeviceTool::GetDevice() const
{
    TDevice* device = m_device.Get();
    return device && IndexOf(device) >= 0 ? device : nullptr;
}

void TDeviceTool::SetDevice(TDevice* device)
{
    if (TDevice* previous = GetDevice())
    {
        m_device.Reset();
        RemoveElement(previous);
    }
    m_device = device;
    if (device)
        AddElement(device);
}

double TDeviceTool::GetDeviceScale() const
{
    const TDevice* device = GetDevice();
    if (!device || !device->GetProjection())
        return 0.0;
    return device->GetProjection()->GetScale();
}

void TDeviceTool::SetDeviceScale(double scale)
{
    TDevice* device = GetDevice();
    if (!device || !device->GetProjection())
        return;
    try
    {
        device->GetProjection()->SetScale(scale);
    }
    catch (const std::exception&)
    {
        // A page without resolution cannot carry a scale yet; the next page set-up derives it.
    }
}
