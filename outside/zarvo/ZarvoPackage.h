#pragma once

/**
 * The Zarvo package's start: registers its classes (the condition compiler and its condition, the script command
 * line) in the class registry, so scripts and callers create them by name, and the methods scripts call on
 * elements (zarvo::RegisterKernelScriptMethods, `DoIt` of the command line). Called once after
 * Kernel_Initialize; later calls do nothing.
 */
void Zarvo_Initialize();
