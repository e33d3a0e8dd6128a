#pragma once

/**
 * The Zarvo package's start: registers its classes (the condition compiler and its condition) in the class
 * registry, so scripts and callers create them by name. Called once after Kernel_Initialize; later calls do nothing.
 */
void Zarvo_Initialize();
