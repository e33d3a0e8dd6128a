/*
 * Publishes a frame selector's point and a frame tool's selector and frame name as named
 * properties, and registers both element classes. Creating a selector runs the tool's construction
 * before the InitSelector hook, which is empty here, as is DoIt.
 */
#include "shell/TFrameTool.h"

#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kFrameSelectorProperties[] = {
    kernel::Property<&TFrameSelector::GetX, &TFrameSelector::SetX>("X"),
    kernel::Property<&TFrameSelector::GetY, &TFrameSelector::SetY>("Y"),
};

constexpr kernel::PropInfo kFrameToolProperties[] = {
    kernel::Property<&TFrameTool::GetFrameSelector, &TFrameTool::SetFrameSelector>("FrameSelector"),
    kernel::Property<&TFrameTool::GetFrameName, &TFrameTool::SetFrameName>("FrameName"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFrameSelector, TTool, kFrameSelectorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFrameTool, TInterfaceTool, kFrameToolProperties);

void TFrameSelector::Create()
{
    TTool::Create();
    InitSelector();
}

void TFrameSelector::InitSelector()
{
}

void TFrameSelector::DoIt()
{
}
