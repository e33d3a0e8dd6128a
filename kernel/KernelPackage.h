#pragma once

/**
 * The Kernel package's start: registers the Kernel's classes in a fixed order (the registry's entry order, which
 * scripts walking the registry by index see; see RegisterMevraClass). Called once, first of all packages, by the
 * program (and by tests that need the registry).
 */
void Kernel_Initialize();

namespace kernel {
/// The number of element classes registered so far, over all packages.
int RegisteredClassCount();
} // namespace kernel
