#pragma once

/**
 * The shell's start: registers the window framework's tool classes by name (the interface tool, then the form
 * tool), after the Device package's, and installs the layer import form. Runs once; later calls do nothing.
 */
void Shell_Initialize();
