#pragma once

/// Registers the classes of the Dunel package by name, after the spatial package's (which it starts first): the
/// Dunel elements, then the block register and the import sources. Runs once; later calls do nothing.
void Dunel_Initialize();
