/*
 * Expands the user marker in the level name before evaluating it, because EvaluateLevel takes its
 * expression as it stands; an empty name clears the output without evaluation.
 */
#include "editing/LevelFrameSelector.h"

#include "editing/LevelExpression.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"

namespace {

constexpr kernel::PropInfo kLevelFrameSelectorProperties[] = {
    kernel::Property<&TLevelFrameSelector::GetLevelName, &TLevelFrameSelector::SetLevelName>("LevelName"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLevelFrameSelector, TFrameSelector, kLevelFrameSelectorProperties);

void TLevelFrameSelector::DoIt()
{
    SetOutput(m_levelName.empty() ? nullptr : editing::EvaluateLevel(editing::ReplaceUserFolder(m_levelName)));
}
