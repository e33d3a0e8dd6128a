#pragma once

/**
 * The start of the forest code's Qt forms: installs their presenter (QtForestDialogs) behind the forest code's
 * dialogs, so its questions, input boxes and progress windows show as Qt forms once the program has its
 * QApplication, and the window "Seznam LHC" as the list of the server source. Runs once; later calls do nothing.
 */
void ForestForms_Initialize();
