#include "outside/interpret/TInterpret.h"

#include "device/TDevice.h"
#include "kernel/TMevraMessage.h"

QUORDA_DEFINE_ELEMENT_CLASS(TInterpret, TRecursor);

TDevice* TInterpret::GetDevice() const
{
    return m_device.Get();
}

void TInterpret::SetDevice(TDevice* device)
{
    m_device = device;
}

template <class Draw> void TInterpret::DrawAsOften(Draw draw)
{
    do
    {
        // Clears st_BREAK and st_BREAK_AND_DOIT: a mark found after the walk was set while it ran.
        SetBreak(false);
        SetBusy(true);
        try
        {
            draw();
        }
        catch (...)
        {
            SetBusy(false);
            throw;
        }
        SetBusy(false);
    } while (HasStatus(st_BREAK_AND_DOIT));
}

void TInterpret::On_tm_ReView(TMevraMessage*&, bool& handled)
{
    if (!GetInput())
        return;
    DrawAsOften([this] { DoIt(); });
    handled = true;
}

void TInterpret::On_tm_ReViewByElement(TMevraMessage*& msg, bool& handled)
{
    TElement* element = msg ? msg->GetData() : nullptr;
    if (!element)
        return;
    DrawAsOften([this, element] {
        SetLevel(1);
        Visit(element);
    });
    handled = true;
}
