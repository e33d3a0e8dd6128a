// Which elements each pick-up tool enters and tests is decided from the element's class alone. The decisions
// below are written out as one class question each, and compared with the tools' answers on elements of the
// classes a map holds: geometries, their strings and collections, map objects, plain entities.

#include "editing/EditingPackage.h"
#include "editing/TPickUpGeometry.h"

#include "kernel/TMevraClasses.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

#include <string>

namespace editing_tests {

namespace {

struct Decisions
{
    bool enters;
    bool candidate;
};

Decisions PointDecisions(const TElement& e)
{
    return {e.Is<TRectEntity>() && !e.Is<TAreaString>() && !e.Is<TPolyLineString>() && !e.Is<TPolyLineElement>() &&
                !e.Is<TAreaElement>(),
            e.Is<TPointElement>()};
}

Decisions LineDecisions(const TElement& e)
{
    return {e.Is<TRectEntity>() && !e.Is<TPolyLineElement>() && !e.Is<TAreaElement>() && !e.Is<TAreaString>() &&
                !e.Is<TPointString>(),
            e.Is<TPolyLineElement>()};
}

Decisions AreaDecisions(const TElement& e)
{
    return {e.Is<TRectEntity>() && !e.Is<TAreaElement>() && !e.Is<TPolyLineElement>() && !e.Is<TPolyLineString>() &&
                !e.Is<TPointString>(),
            e.Is<TAreaElement>()};
}

} // namespace

TEST(PickUpClassDecisions, EachToolEntersAndTestsByTheClassOfTheElementAndItsAncestors)
{
    Editing_Initialize();
    struct Tool
    {
        const char* name;
        Decisions (*expected)(const TElement&);
    };
    const Tool tools[] = {
        {"TPickUpPointElement", &PointDecisions},
        {"TPickUpPolyLineElement", &LineDecisions},
        {"TPickUpAreaElement", &AreaDecisions},
    };
    // Elements from the top of the class tree down to the leaves of each geometry branch, with subclasses whose
    // ancestors are among the classes asked for (a multi-line is a polyline, a pieced area an area).
    const char* const classes[] = {
        "TEntity",
        "TOwnerEntity",
        "TRectEntity",
        "TGeometryElement",
        "TPropertyGeometryElement",
        "TGeometryElementCollection",
        "TPointCollection",
        "TPolyLineCollection",
        "TAreaCollection",
        "TPointElement",
        "TPolyLineElement",
        "TMultiPolyLineElement",
        "TAreaElement",
        "TPolyLineAreaElement",
        "TMultiAreaElement",
        "TPointString",
        "TPolyLineString",
        "TAreaString",
        "TRectangle",
    };
    for (const Tool& tool : tools)
    {
        kernel::ElementPtr<TElement> made(CreateElementByName(tool.name));
        ASSERT_NE(made, nullptr) << tool.name;
        const auto* pick = static_cast<const TPickUpGeometry*>(made.get());
        for (const char* name : classes)
        {
            SCOPED_TRACE(std::string(tool.name) + " on " + name);
            kernel::ElementPtr<TElement> element(CreateElementByName(name));
            ASSERT_NE(element, nullptr);
            const Decisions expected = tool.expected(*element);
            EXPECT_EQ(pick->Enters(*element), expected.enters);
            EXPECT_EQ(pick->IsCandidate(*element), expected.candidate);
        }
    }
}

} // namespace editing_tests
