#pragma once

/**
 * The Device package's start: registers the classes of pages and projections in a fixed order (the registry's
 * entry order, see RegisterMevraClass), after the Tessan package's (which it initialises first when the program has
 * not). Runs once; later calls do nothing.
 */
void Device_Initialize();
