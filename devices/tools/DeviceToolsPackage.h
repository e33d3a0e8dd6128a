#pragma once

/// Registers the device tools by name, after the shell and the transformations they build on (which it starts
/// first): TTablet, TTabletManagerFrame, TGPSTool and TGPSManagerFrame. Runs once; later calls do nothing.
void DeviceTools_Initialize();
