#pragma once

/// Registers the raster element and its interpret by name, after the Interpret package's classes; from then on
/// raster layers of model scripts, raster groups of block layers and the raster row of interpret scripts find
/// them. Runs once; later calls do nothing.
void Raster_Initialize();
