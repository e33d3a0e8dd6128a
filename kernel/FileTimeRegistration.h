#pragma once

/**
 * Registration of the Kernel's file-system, ini-file and time element classes, each module's classes in a fixed
 * order (the registry's entry order, see RegisterMevraClass); Kernel_Initialize calls them after the element and
 * typed-value classes.
 */
namespace kernel {

/// TFileElement, TDirectoryElement, TLogicalDriveElement, TLocalComputerElement, TTextFileElement, TFileModel,
/// TFilePathModel, TFileBasedEntity, TPascalUnitElement, TPascalUnits.
void RegisterFileElementClasses();
/// TIniFileElement.
void RegisterIniFileClasses();
/// TTimeElement and TMemoryElement (tools create TTickElement directly; it is not registered).
void RegisterTimeElementClasses();

} // namespace kernel
