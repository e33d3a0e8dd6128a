#pragma once

/// Registers the classes of the interactive editing by name, after the spatial package they build on (which it
/// starts first). Runs once; later calls do nothing.
void Editing_Initialize();
