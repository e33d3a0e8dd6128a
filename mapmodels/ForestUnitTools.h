#pragma once

namespace mapmodels {

/// The tools that give the forest units their geometry and merge, tidy and balance the forest model, by name.
void RegisterForestUnitTools();

} // namespace mapmodels
