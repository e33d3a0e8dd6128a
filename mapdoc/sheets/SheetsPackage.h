#pragma once

/// Registers the classes of the map-sheet systems by name, after the map document's (which it starts first). Runs
/// once; later calls do nothing.
void MapSheets_Initialize();
