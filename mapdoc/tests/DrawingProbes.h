#pragma once

#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "outside/interpret/TInterpret.h"
#include "space/TAreaElement.h"
#include "testsupport/device/TRecordingDevice.h"

#include <QImage>

namespace fixtures {

/**
 * A recording device of `width` × `height` pixels at 1000 pixels per metre of paper, shown at scale 1000 around
 * `center`: one model unit is one pixel, so lengths given in pixels come back as the same model lengths.
 */
inline kernel::ElementPtr<TRecordingDevice> Recorder(int width = 100, int height = 80, TDoubleCoord center = {50, 40})
{
    auto device = kernel::MakeElement<TRecordingDevice>();
    device->GetPage()->SetRect(0, 0, width, height);
    device->GetPage()->SetClipRegion({0, 0, width, height});
    device->GetPage()->SetResolution(1000.0, 1000.0);
    device->GetProjection()->ChangeProjection(center, 1000.0, device->GetPage());
    return device;
}

/// A square ring of model units, the area the drawing tests draw.
inline TAreaElement* Square(double minX, double minY, double side)
{
    auto* area = kernel::NewElement<TAreaElement>();
    area->AddXY(minX, minY);
    area->AddXY(minX, minY + side);
    area->AddXY(minX + side, minY + side);
    area->AddXY(minX + side, minY);
    area->RecalculateRect();
    return area;
}

/// One drawing run of `interpret` over `input`.
inline void Draw(TInterpret& interpret, TDevice& device, TElement* input)
{
    interpret.Reset(&device);
    interpret.SetInput(input);
    interpret.DoIt();
    interpret.Close();
}

} // namespace fixtures
