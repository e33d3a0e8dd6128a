/*
 * Registers the device classes, then finds them by name, by ID and by creating an element.
 */
#include "device/DevicePackage.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

TEST(DevicePackage, RegistersPagesAndProjectionsByName)
{
    Device_Initialize();
    const int count = kernel::RegisteredClassCount();
    Device_Initialize(); // runs once
    // An unchanged count shows that the second call registered nothing twice.
    EXPECT_EQ(kernel::RegisteredClassCount(), count);
    // The packages below come first.
    EXPECT_NE(GetMevraClass("TRectangle"), nullptr);

    // The lower-case spelling must find T_Page, so lookup ignores case.
    EXPECT_EQ(GetMevraClass("t_page"), &T_Page::StaticClass());
    EXPECT_EQ(GetMevraClass("TProjection"), &TProjection::StaticClass());
    EXPECT_EQ(GetMevraClass("TPageProjection"), &TPageProjection::StaticClass());
    // The entries follow registration order in their IDs.
    TMevraClasses* registry = MevraClasses();
    const int page = registry->GetMevraClassByName("T_Page")->GetID();
    EXPECT_EQ(registry->GetMevraClassByName("TProjection")->GetID(), page + 1);
    EXPECT_EQ(registry->GetMevraClassByName("TPageProjection")->GetID(), page + 2);

    // Creation takes the class name without its leading T.
    kernel::ElementPtr<TElement> created(CreateElementByName("PageProjection"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Is<TPageProjection>());
}
