#pragma once

/**
 * The Tessan package's start: registers its classes in their documented order, after the Kernel's (which it
 * initialises first when the program has not). Runs once; later calls do nothing.
 */
void Tessan_Initialize();
