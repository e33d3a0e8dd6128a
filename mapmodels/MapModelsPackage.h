#pragma once

/// Registers the classes of the map models by name, after the packages they build on (which it starts first).
/// Runs once; later calls do nothing.
void MapModels_Initialize();
