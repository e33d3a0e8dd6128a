#pragma once

/// Registers the classes of the layers package by name, after the spatial package's (which it starts first). Runs
/// once; later calls do nothing.
void Lumaro_Initialize();
