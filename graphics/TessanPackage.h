#pragma once

/**
 * The Tessan package's start: registers its classes in a fixed order (the registry's entry order, see
 * RegisterMevraClass), after the Kernel's (which it initialises first when the program has not). Runs once; later calls
 * do nothing.
 */
void Tessan_Initialize();
