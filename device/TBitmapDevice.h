#pragma once

#include "device/TCanvasDevice.h"

#include <memory>

namespace device {
class Bitmap;
} // namespace device

/**
 * The canvas device on a platform bitmap (device::Bitmap): it draws on the bitmap's canvas. Whether the device
 * owns the bitmap is KillBitmap: while it is set, the device frees the bitmap it holds when the bitmap is replaced
 * and when the device is freed; while it is clear, whoever handed the bitmap in keeps it and must keep it alive
 * (or take it away with SetBitmap(nullptr)) as long as the device holds it. Setting the bitmap it already holds
 * only sets the page up again.
 */
class TBitmapDevice : public TCanvasDevice
{
public:
    QUORDA_ELEMENT_CLASS(TBitmapDevice)

    device::Bitmap* GetBitmap() const { return m_bitmap; }
    /// The old bitmap is freed when KillBitmap is set; then the device draws on the new one's canvas (no canvas
    /// for null), which sets the page up from it.
    void SetBitmap(device::Bitmap* bitmap);
    bool GetKillBitmap() const { return m_killBitmap; }
    /// Set: the device takes the bitmap it holds (and each one it is given later) over; clear: it hands it back.
    void SetKillBitmap(bool killBitmap);

    /// Frees the bitmap when KillBitmap is set.
    void Destroy() override;

private:
    device::Bitmap* m_bitmap = nullptr; ///< owned exactly when m_ownedBitmap holds it
    std::unique_ptr<device::Bitmap> m_ownedBitmap;
    bool m_killBitmap = false;
};

/**
 * The bitmap device of an image control: the control keeps its picture bitmap and hands it in with SetBitmap.
 * Close, at the end of a drawing pass, lets pending messages run and then posts tm_RefreshImage (no data) to each
 * owner, so the window that owns the device repaints its image from the bitmap. A message handler that frees the
 * device while the messages run ends the pass there (nothing is posted).
 */
class TImageCanvasDevice : public TBitmapDevice
{
public:
    QUORDA_ELEMENT_CLASS(TImageCanvasDevice)

    void Close() override;
};
