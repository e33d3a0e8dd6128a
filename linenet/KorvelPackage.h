#pragma once

/**
 * The Korvel package's start: registers the classes of the line network that scripts and the object-model stream
 * create by name, after the packages below it (space and Device, which it initialises first when the program has
 * not). Runs once; later calls do nothing.
 */
void Korvel_Initialize();
