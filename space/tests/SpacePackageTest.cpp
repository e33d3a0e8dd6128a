/*
 * Checks that initialising the space package twice registers its classes once, and that their ids
 * rise in a fixed order, by looking each name up in the class registry and comparing neighbours.
 */
#include "space/SpacePackage.h"

#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"
#include "space/TGeometry.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

#include <string>

TEST(SpacePackage, RegistersItsClassesAfterTessanInOrder)
{
    Space_Initialize();
    const int count = kernel::RegisteredClassCount();
    Space_Initialize();
    EXPECT_EQ(kernel::RegisteredClassCount(), count);

    const auto idOf = [](const char* name) {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        EXPECT_NE(entry, nullptr) << name;
        // A missing class is reported by the expectation and then gets -1, so the test goes on
        // without touching a null entry.
        return entry ? entry->GetID() : -1;
    };
    const char* const order[] = {"TRectEntity",           "TGeometry",       "TPointElement",
                                 "TTextElement",          "TPolyElement",    "TPolyLineElement",
                                 "TMultiPolyLineElement", "TAreaElement",    "TMultiAreaElement",
                                 "TPolyLineAreaElement",  "THolesEntity",    "TPointString",
                                 "TTextString",           "TPolyLineString", "TAreaString"};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(idOf(order[i - 1]), idOf(order[i])) << order[i];
    EXPECT_EQ(GetMevraClass("TGeometryString"), nullptr);

    // The name is given without its leading T, and the class registered with it must still be
    // found.
    kernel::ElementPtr<TElement> created(CreateElementByName("PolyLineAreaElement"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Is<TPolyLineAreaElement>());
}
