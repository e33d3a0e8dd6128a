#pragma once

/// Registers the classes of the Interpret package by name, after the Tessan package's. Runs once; later calls do
/// nothing.
void Interpret_Initialize();
