#pragma once

/// Installs the palette editor window as the editor that NastavBarvicky opens. Runs once; later calls do nothing.
void PaletteEditor_Initialize();
