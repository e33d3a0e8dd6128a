#pragma once

/// Registers the classes of the interactive editing by name (the snap tool, the simple graphic editor and the
/// pick-up tools), after the spatial package and the shell they build on (which it starts first). Runs once;
/// later calls do nothing.
void Editing_Initialize();
