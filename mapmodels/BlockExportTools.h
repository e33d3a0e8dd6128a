#pragma once

namespace mapmodels {

/// Registers by class name the tools that deliver a forest unit as Dunel blocks: the four block exports, the block
/// dialog, the district export dialog and the division by district.
void RegisterBlockExportTools();

} // namespace mapmodels
