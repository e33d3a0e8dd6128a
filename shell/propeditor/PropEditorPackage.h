#pragma once

/// Registers the object property editor by name (after the shell's classes). Runs once; later calls do nothing.
void PropEditor_Initialize();
