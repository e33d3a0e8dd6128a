#include "outside/interpret/TInterpretLayer.h"

#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kInterpretLayerProperties[] = {
    kernel::Property<&TInterpretLayer::GetSource, &TInterpretLayer::SetSource>("Source"),
    kernel::Property<&TInterpretLayer::GetLayerType, &TInterpretLayer::SetLayerType>("LayerType"),
    kernel::Property<&TInterpretLayer::GetTransparency, &TInterpretLayer::SetTransparency>("Transparency"),
    kernel::Property<&TInterpretLayer::GetColor, &TInterpretLayer::SetColor>("Color"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TInterpretLayer, TRectEntity, kInterpretLayerProperties);
