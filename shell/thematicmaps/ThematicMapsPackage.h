#pragma once

/// Registers the editors of the thematic maps (after the shell's and the map document's classes).
void ThematicMapEditors_Initialize();
