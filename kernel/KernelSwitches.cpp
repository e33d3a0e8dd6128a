/*
 * Defines the switches, all off until some other code sets them.
 */
#include "kernel/KernelSwitches.h"

namespace kernel {

bool NoBDE = false;
bool BinRas_Bitmap = false;
bool SHPasDunel = false;

} // namespace kernel
