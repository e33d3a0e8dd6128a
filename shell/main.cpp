/*
 * Initializes three packages in turn, prints the program's name, version and number of registered
 * classes, then exits with 0.
 */
#include "device/DevicePackage.h"
#include "graphics/TessanPackage.h"
#include "kernel/KernelPackage.h"

#include "QuordaVersion.h"

#include <cstdio>

int main(int argc, char** argv)
{
    Kernel_Initialize();
    Tessan_Initialize();
    Device_Initialize();
    std::printf("%s %s: %d registered classes\n", quorda::kProgramName, quorda::kVersionText,
                kernel::RegisteredClassCount());
    return 0;
}
