#pragma once

/// Registers the classes of the spatial processing and checks by name, after the packages they build on (which it
/// starts first). Runs once; later calls do nothing.
void Processing_Initialize();
