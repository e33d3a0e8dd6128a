#pragma once

#include "outside/zarvo/ConditionProgram.h"

#include <string_view>
#include <vector>

class TElement;

namespace zarvo {

/**
 * Collects the elements below a starting element that satisfy a condition text: the work of the selector tool.
 *
 * The walk goes depth first through the children of every entity, in list order, each child before its own
 * children (model order); the starting element itself is not a candidate. An element reached twice (shared by two
 * entities or listed twice) is taken once and its children walked once, so cycles end. A text without any
 * condition selects every element below. The found elements are not owned: they stay valid while the model below
 * the start does not change.
 */
class AllSelector
{
public:
    /// Compiles the condition (cached by text); EConditionError when it does not compile.
    explicit AllSelector(std::string_view condition);

    /// The elements below `start` that satisfy the condition, in model order; none for null. Exceptions of
    /// property reads pass on.
    std::vector<TElement*> Select(TElement* start) const;

private:
    ConditionProgram m_program;
};

} // namespace zarvo
