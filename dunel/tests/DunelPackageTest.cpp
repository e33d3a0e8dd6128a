/*
 * Checks that initializing the Dunel package registers its classes in a fixed order and that doing
 * it again adds nothing. IDs obtained by name stand for the order of registration.
 */
#include "dunel/DunelPackage.h"

#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

TEST(DunelPackage, RegistersItsClassesOnceInOrder)
{
    Dunel_Initialize();
    const int count = kernel::RegisteredClassCount();
    // The count must stay the same, so a repeated call is harmless to the class list.
    Dunel_Initialize();
    EXPECT_EQ(kernel::RegisteredClassCount(), count);

    // A missing class is reported by name and gives -1, so the comparisons can go on without a
    // null pointer.
    const auto idOf = [](const char* name) {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? entry->GetID() : -1;
    };
    const char* const order[] = {"TRegisteredGeometryElement",
                                 "TDunelElement",
                                 "TDunelPointElement",
                                 "TDunelExportPointElement",
                                 "TDunelTextElement",
                                 "TDunelAreaElement",
                                 "TDunelExportAreaElement",
                                 "TDunelLineElement",
                                 "TDunelObjectOwner",
                                 "TDunelObjectRegister",
                                 "TDunelBlockRegister",
                                 "TImportSourceNode",
                                 "TImportSource",
                                 "TDunelImportBlocks",
                                 "TDunelImportLibraries",
                                 "TDunelImportRasters",
                                 "TDunelImportSource"};
    // Comparing neighbours is enough, since rising pairs make the whole list rise. Gaps are
    // allowed, so other classes may lie between two of these.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(idOf(order[i - 1]), idOf(order[i])) << order[i];
}
