#pragma once

/// Registers the classes of the spatial package by name, after Tessan's (which it starts first). Runs once; later
/// calls do nothing.
void Space_Initialize();
