#include "kernel/KernelPackage.h"

void Kernel_Initialize()
{
}

namespace kernel
{

int RegisteredClassCount()
{
    return 0;
}

} // namespace kernel
