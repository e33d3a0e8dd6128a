#pragma once

/// The explorer package's start: registers the explorer in the class registry, so scripts create it by name.
/// Called once after Zarvo_Initialize; later calls do nothing.
void Explorer_Initialize();
