#pragma once

/// Registers the map-sheet layouts tool of the graphic window and the variable-text window of the sheets' line
/// scripts (after the shell's and the map sheets' classes).
void MapSheetsFrame_Initialize();
