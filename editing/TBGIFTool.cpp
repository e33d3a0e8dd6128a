/*
 * Keeps one renderer and one text record per tool, made as child elements on first use, and passes
 * the tool's device on to the renderer.
 */
#include "editing/TBGIFTool.h"

#include "device/TDevice.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "outside/symbol/TBGIFont.h"

namespace {

constexpr kernel::PropInfo kBGIFToolProperties[] = {
    kernel::Property<&TBGIFTool::GetDevice, &TBGIFTool::SetDevice>("Device"),
    kernel::Property<&TBGIFTool::GetComment, &TBGIFTool::SetComment>("Comment"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TBGIFTool, TTool, kBGIFToolProperties);

TDevice* TBGIFTool::GetDevice() const
{
    return m_device.Get();
}

void TBGIFTool::SetDevice(TDevice* device)
{
    // The member comes first: GetFont gives this device to a renderer it has to make.
    m_device = device;
    GetFont()->SetDevice(device);
}

TBGIFont* TBGIFTool::GetFont()
{
    if (!m_font)
    {
        auto* font = kernel::NewElement<TBGIFont>();
        font->SetDevice(m_device.Get());
        AddElement(font);
        m_font = font;
    }
    return m_font.Get();
}

TBGIText* TBGIFTool::GetTextRecord()
{
    if (!m_text)
    {
        auto* text = kernel::NewElement<TBGIText>();
        AddElement(text);
        m_text = text;
    }
    return m_text.Get();
}

std::string TBGIFTool::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "Device";
    case 1:
        return "Comment";
    default:
        return {};
    }
}

void TBGIFTool::StepProgress(int index, bool running)
{
    // Lets indexes 0, 50, 100 and so on through, so a loop can call this for every element without
    // updating the display each time.
    if (!running || index % 50 != 0)
        return;
    SetProgress(index);
    kernel::PumpMessages();
}
