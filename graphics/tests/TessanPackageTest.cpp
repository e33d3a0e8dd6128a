/*
 * Tests that the package registers its classes once, after those of the kernel and in a fixed
 * order, and that they can then be found and created by name. Class IDs stand for the order of
 * registration.
 */
#include "graphics/TessanPackage.h"

#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

TEST(TessanPackage, RegistersItsClassesAfterTheKernelInOrder)
{
    Tessan_Initialize();
    // Counted after the first call, so the check holds whatever earlier tests have registered.
    const int count = kernel::RegisteredClassCount();
    Tessan_Initialize();
    EXPECT_EQ(kernel::RegisteredClassCount(), count);

    const auto idOf = [](const char* name) {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        EXPECT_NE(entry, nullptr) << name;
        // A failed EXPECT does not end the test, so a missing class must give -1 here and not a
        // null dereference.
        return entry ? entry->GetID() : -1;
    };
    const int kernelLast = idOf("TYouShallNotPass");
    const int plane = idOf("T2DCoordinate");
    EXPECT_LT(kernelLast, plane);
    EXPECT_LT(plane, idOf("T3DCoordinate"));
    EXPECT_LT(idOf("T3DCoordinate"), idOf("TRectangle"));
    EXPECT_LT(idOf("TRectangle"), idOf("TRectEntity"));
    EXPECT_EQ(GetMevraClass("TCoordinate"), nullptr);
    // The lookup ignores case and returns the address of the class's own static record.
    EXPECT_EQ(GetMevraClass("trectentity"), &TRectEntity::StaticClass());

    // The name is given without its leading T. The ElementPtr takes over the new element and frees
    // it.
    kernel::ElementPtr<TElement> created(CreateElementByName("2DCoordinate"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Is<T2DCoordinate>());
}
