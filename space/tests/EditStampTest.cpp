/*
 * Checks that a geometry's edit stamp grows whenever the geometry changes, including changes made
 * through its holes, its pieces or the object that holds it. A table pairs each change with the
 * geometry whose stamp is watched, and one test runs every row on fresh shapes. A second test
 * fixes the limit of the scheme: a vertex moved directly shows only after the extent is
 * recalculated.
 */
#include "space/TGeometry.h"

#include "graphics/TCoordinate.h"
#include "space/TGeometryElement.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using fixtures::Make;
using fixtures::New;

namespace {

/// A square area with a hole, a map object holding it and a pieced area over two line pieces, so every kind of
/// change has something to act on.
struct Shapes
{
    // The members declared below are initialised before this body runs, so the shapes already
    // exist when they are joined here.
    Shapes()
    {
        area->AddHole(New<TAreaElement>({{2, 2}, {2, 4}, {4, 4}, {4, 2}}));
        object->SetGeometry(point);
        point->SetMinX(5);
        point->SetMinY(5);
        // The left piece runs from (0,0) to (10,10) and the right one back to (0,0), so with both
        // flags true they close a 10 by 10 ring.
        pieced->AddPolyLine(left.get(), true);
        pieced->AddPolyLine(right.get(), true);
        pieced->RecalculateRect();
    }

    // Needs at least one hole, which the constructor provides; a row that removes the hole must
    // not call this afterwards.
    TAreaElement& Hole() { return static_cast<TAreaElement&>(*area->GetHoles()->Get(0)); }

    kernel::ElementPtr<TAreaElement> area = Make<TAreaElement>({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    kernel::ElementPtr<TPolyLineElement> line = Make<TPolyLineElement>({{0, 0}, {5, 0}, {10, 5}});
    kernel::ElementPtr<TGeometryElement> object = kernel::MakeElement<TGeometryElement>();
    TPointElement* point = kernel::NewElement<TPointElement>();
    // The pieced area goes after its pieces, which leave it as they die.
    kernel::ElementPtr<TPolyLineAreaElement> pieced = kernel::MakeElement<TPolyLineAreaElement>();
    kernel::ElementPtr<TPolyLineElement> left = Make<TPolyLineElement>({{0, 0}, {0, 10}, {10, 10}});
    kernel::ElementPtr<TPolyLineElement> right = Make<TPolyLineElement>({{10, 10}, {10, 0}, {0, 0}});
};

// The watched geometry and the change are separate functions because a change often acts on
// another object, such as a hole or a piece, and must still move the stamp of the whole.
struct Change
{
    const char* name;
    std::function<TGeometry&(Shapes&)> watched;
    std::function<void(Shapes&)> change;
};

// The lambdas spell out the TGeometry& return type, since a deduced one would drop the reference
// and the test would not be watching the shape itself.
const Change kChanges[] = {
    {"vertex_moved_then_extent_recalculated", [](Shapes& s) -> TGeometry& { return *s.line; },
     [](Shapes& s) {
         s.line->GetCoordElement(1)->SetX(6);
         s.line->RecalculateRect();
     }},
    {"vertex_moved_by_the_chain", [](Shapes& s) -> TGeometry& { return *s.line; },
     [](Shapes& s) { s.line->SetY(2, 7); }},
    {"vertex_added", [](Shapes& s) -> TGeometry& { return *s.line; }, [](Shapes& s) { s.line->AddXY(12, 5); }},
    {"vertex_inserted", [](Shapes& s) -> TGeometry& { return *s.line; }, [](Shapes& s) { s.line->InsertXY(1, 1, 1); }},
    {"vertex_removed", [](Shapes& s) -> TGeometry& { return *s.line; }, [](Shapes& s) { s.line->FreeElementIndex(0); }},
    {"hole_added", [](Shapes& s) -> TGeometry& { return *s.area; },
     [](Shapes& s) {
         s.area->AddHole(New<TAreaElement>({{6, 6}, {6, 8}, {8, 8}, {8, 6}}));
     }},
    {"hole_taken_from_the_holes", [](Shapes& s) -> TGeometry& { return *s.area; },
     [](Shapes& s) { s.area->GetHoles()->FreeElementIndex(0); }},
    {"hole_vertex_moved", [](Shapes& s) -> TGeometry& { return *s.area; },
     [](Shapes& s) {
         // The change is made to the hole alone; the row passes only if the area that contains it
         // reports a newer stamp.
         s.Hole().GetCoordElement(0)->SetX(1.5);
         s.Hole().RecalculateRect();
     }},
    {"point_moved_through_its_object", [](Shapes& s) -> TGeometry& { return *s.point; },
     [](Shapes& s) { s.object->SetRefX(7); }},
    {"point_moved_itself", [](Shapes& s) -> TGeometry& { return *s.point; }, [](Shapes& s) { s.point->Move(1, 1); }},
    {"reference_point_placed", [](Shapes& s) -> TGeometry& { return *s.line; },
     [](Shapes& s) { s.line->CalculateLabelProps(); }},
    {"piece_of_a_pieced_area_moved", [](Shapes& s) -> TGeometry& { return *s.pieced; },
     [](Shapes& s) {
         // As with the hole, only the piece is touched, and the area built over it has to notice.
         s.left->GetCoordElement(1)->SetX(-1);
         s.left->RecalculateRect();
     }},
    {"piece_flag_turned", [](Shapes& s) -> TGeometry& { return *s.pieced; },
     [](Shapes& s) { s.pieced->SetOrigin(1, false); }},
};

} // namespace

TEST(TGeometry, EditStampMovesWithEveryChangeOfTheGeometry)
{
    for (const Change& row : kChanges)
    {
        SCOPED_TRACE(row.name);
        // New shapes for each row, so no change carries over and each starts from the same state.
        Shapes shapes;
        TGeometry& watched = row.watched(shapes);
        const std::uint64_t before = watched.GetEditStamp();
        // Without this check, a stamp that grew on every reading would pass the comparison below
        // even if the change went unnoticed.
        EXPECT_EQ(watched.GetEditStamp(), before) << "reading the stamp does not move it";
        row.change(shapes);
        EXPECT_GT(watched.GetEditStamp(), before);
    }
}

TEST(TGeometry, EditStampMissesAVertexMovedBehindTheGeometrysBack)
{
    // A vertex moved through its own coordinate tells the chain nothing; RecalculateRect, which editors run after
    // such a move, is where the stamp catches up.
    auto line = Make<TPolyLineElement>({{0, 0}, {5, 0}});
    // Has the same vertices as the first line, to show that stamps are not derived from
    // coordinates.
    auto other = Make<TPolyLineElement>({{0, 0}, {5, 0}});
    const std::uint64_t before = line->GetEditStamp();
    line->GetCoordElement(1)->SetY(3);
    // Equality is the expected result here: the direct move has not reached the line yet.
    EXPECT_EQ(line->GetEditStamp(), before);
    line->RecalculateRect();
    EXPECT_GT(line->GetEditStamp(), before);
    // Separate counters in each geometry could arrive at the same number, and a stamp could then
    // not tell two geometries apart.
    EXPECT_NE(line->GetEditStamp(), other->GetEditStamp()) << "one sequence for every geometry";
}
