#pragma once

/// Registers the classes of the coordinate transformations by name, after the graphics package they build on
/// (which it starts first): TIDBod, TTransformationTable, TTransformation, TTransformation_Afinni2D and
/// TTransformation_Kolinearni2D (TTransformation2D is not registered). Runs once; later calls do nothing.
void Devices_Initialize();
