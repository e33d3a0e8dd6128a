#pragma once

/// Registers the classes of the map document by name, after the layers package's (which it starts first). Runs
/// once; later calls do nothing.
void MapDoc_Initialize();
