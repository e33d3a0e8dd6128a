#pragma once

/// Registers the classes of the layers package by name, after those of the spatial, Interpret and Dunel packages
/// (which it starts first). Runs once; later calls do nothing.
void Lumaro_Initialize();
