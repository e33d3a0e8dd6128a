#pragma once

/**
 * The Zarvo package's start: registers its classes (the condition compiler and its condition, the script command
 * line, the selector tool, the element-creating tool) in the class registry, so scripts and callers create them
 * by name, and what scripts call on elements: the Kernel's entity methods (zarvo::RegisterKernelScriptMethods),
 * `DoIt` of every tool and the tools' numbered properties (TTool::NumberToPropertyName). Called once after
 * Kernel_Initialize; later calls do nothing.
 */
void Zarvo_Initialize();
