#pragma once

/**
 * The Device package's start: registers the classes of pages and projections in their documented order, after
 * the Tessan package's (which it initialises first when the program has not). Runs once; later calls do nothing.
 */
void Device_Initialize();
