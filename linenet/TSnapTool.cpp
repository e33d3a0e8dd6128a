/*
 * Gives all snapping tools one property set for input and result, plus a one-call way to run them
 * at a position.
 */
#include "linenet/TSnapTool.h"

#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kSnapToolProperties[] = {
    kernel::Property<&TSnapTool::GetSnapStatus, &TSnapTool::SetSnapStatus>("SnapStatus"),
    kernel::Property<&TSnapTool::GetSnapped, &TSnapTool::SetSnapped>("Snapped"),
    kernel::Property<&TSnapTool::GetX, &TSnapTool::SetX>("X"),
    kernel::Property<&TSnapTool::GetSnapX, &TSnapTool::SetSnapX>("SnapX"),
    kernel::Property<&TSnapTool::GetSnapY, &TSnapTool::SetSnapY>("SnapY"),
    kernel::Property<&TSnapTool::GetSnapDistance, &TSnapTool::SetSnapDistance>("SnapDistance"),
    kernel::Property<&TSnapTool::GetY, &TSnapTool::SetY>("Y"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSnapTool, TTool, kSnapToolProperties);

bool TSnapTool::SnapAt(double x, double y)
{
    // The snap distance is not an argument, so it has to be set beforehand; the snapped position
    // is read from SnapX and SnapY afterwards.
    SetX(x);
    SetY(y);
    DoIt();
    return GetSnapped();
}
