#pragma once

/// Registers the classes of the forest code lists and the forest-plan model by name, after the Kernel's (which it
/// starts first). Runs once; later calls do nothing.
void Forest_Initialize();
