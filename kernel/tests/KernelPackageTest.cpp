/*
 * Checks that calling Kernel_Initialize a second time leaves the number of registered classes
 * unchanged.
 */
#include "kernel/KernelPackage.h"

#include <gtest/gtest.h>

TEST(KernelPackage, InitializeTwiceKeepsTheClassCount)
{
    Kernel_Initialize();
    const int count = kernel::RegisteredClassCount();
    Kernel_Initialize();
    EXPECT_EQ(kernel::RegisteredClassCount(), count);
}
