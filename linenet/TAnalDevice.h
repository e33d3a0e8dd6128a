#pragma once

#include "device/TCanvasDevice.h"

#include <cstdint>

/**
 * The off-screen device of the label-point analysis: a square page of PageSize pixels at 200 dots per inch and a
 * projection, and no pixel surface. It draws nothing (it has no canvas); the analysis only converts rings into page
 * pixels through it (FillBuffer). A 10000-pixel page would be a 400 MB image, and none is needed; nor is a GUI.
 */
class TAnalDevice : public TCanvasDevice
{
public:
    QUORDA_ELEMENT_CLASS(TAnalDevice)
public:
    /// The smallest page the analysis works on.
    static constexpr std::int32_t kMinPageSize = 500;

    std::int32_t GetPageSize() const { return m_pageSize; }
    void Set_PageSize(std::int32_t size) { m_pageSize = size; }

    /// Sets the page up from PageSize (raised to kMinPageSize): page and clip rectangle (0, 0, size, size), 200
    /// dots per inch on both axes, and the projection re-derived with its current centre and scale.
    void SetupPage(TElement* source) override;

private:
    std::int32_t m_pageSize = 0;
};
