#pragma once

/// The start of the cadastral exchange library, after the packages it builds on (which it starts first): registers
/// the temporary text and its interpret, the DGN reader and the parcel-model builders of DGN, VGI and VFK files.
/// Runs once; later calls do nothing.
void Cadastral_Initialize();
