#pragma once

/// Registers the map-sheet layouts tool of the graphic window (after the shell's and the map sheets' classes).
void MapSheetsFrame_Initialize();
