#include "device/TBitmapDevice.h"

#include "device/Bitmap.h"
#include "device/Canvas.h"
#include "kernel/MessagePump.h"
#include "kernel/TMevraMessage.h"

QUORDA_DEFINE_ELEMENT_CLASS(TBitmapDevice, TCanvasDevice);
QUORDA_DEFINE_ELEMENT_CLASS(TImageCanvasDevice, TBitmapDevice);

// --- TBitmapDevice ---

void TBitmapDevice::SetBitmap(device::Bitmap* bitmap)
{
    // The bitmap held already is never freed here: freeing it and then drawing on it would use freed memory.
    if (bitmap != m_bitmap)
    {
        SetCanvas(nullptr);
        m_ownedBitmap.reset();
        m_bitmap = bitmap;
        if (m_killBitmap)
            m_ownedBitmap.reset(bitmap);
    }
    SetCanvas(bitmap ? &bitmap->GetCanvas() : nullptr);
}

void TBitmapDevice::SetKillBitmap(bool killBitmap)
{
    m_killBitmap = killBitmap;
    if (killBitmap && !m_ownedBitmap)
        m_ownedBitmap.reset(m_bitmap);
    else if (!killBitmap)
        static_cast<void>(m_ownedBitmap.release()); // the bitmap goes back to whoever handed it in
}

void TBitmapDevice::Destroy()
{
    SetCanvas(nullptr);
    m_ownedBitmap.reset();
    m_bitmap = nullptr;
    TCanvasDevice::Destroy();
}

// --- TImageCanvasDevice ---

void TImageCanvasDevice::Close()
{
    if (device::Canvas* canvas = GetCanvas())
        canvas->Release();
    // A handler run by the pump may free this device.
    const kernel::Alive self(this);
    kernel::PumpMessages();
    if (!self)
        return;
    PostMsgToOwners(tm_RefreshImage);
}
