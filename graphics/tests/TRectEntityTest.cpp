/*
 * Checks how a rectangular entity keeps its extent and its reference point in step. The reference
 * is held as fractions of the extent, so a setter either slides the extent under a fixed absolute
 * point or changes the fractions and leaves the bounds alone; the tables pin down which one does
 * which. Further tests grow the extent from child elements, compare it with regions and points,
 * and carry the entity through properties, assignment, envelopes and stream records. Each test
 * builds its own entities, mostly through one helper that sets the bounds first and the fractions
 * second.
 */
#include "graphics/TRectEntity.h"

#include "StreamSupport.h"

#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

#include <functional>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// The relative reference point of each standard position 1..9.
constexpr TDoubleCoord kPositions[] = {{0, 0},   {0, 0.5}, {0, 1},   {0.5, 0}, {0.5, 0.5},
                                       {0.5, 1}, {1, 0},   {1, 0.5}, {1, 1}};

/// An entity with that extent and reference position (the extent where given, not moved by the position).
kernel::ElementPtr<TRectEntity> Entity(double minX, double minY, double maxX, double maxY, TRefPosition position = 1)
{
    auto entity = MakeElement<TRectEntity>();
    entity->SetByDoubleRect({minX, minY, maxX, maxY});
    // The position must lie in 1..9, since it indexes the table without a check. Position 6 reads
    // index 5, the fractions (0.5, 1).
    const TDoubleCoord fractions = kPositions[position - 1];
    // Replacing the fraction object leaves the bounds where they are, while SetRefPosition would
    // slide them. With 0..10 and position 5 the absolute reference therefore starts at 5, not at
    // 0.
    entity->SetRefCoordinate(NewElement<T2DCoordinate>(fractions.X, fractions.Y));
    return entity;
}

// Compares exactly, without a tolerance, so a bound that differs by one rounding step fails the
// test.
void ExpectExtent(const TRectEntity& entity, double minX, double minY, double maxX, double maxY)
{
    EXPECT_EQ(entity.GetMinX(), minX);
    EXPECT_EQ(entity.GetMinY(), minY);
    EXPECT_EQ(entity.GetMaxX(), maxX);
    EXPECT_EQ(entity.GetMaxY(), maxY);
}

} // namespace

// An empty extent has its minimum at 1e30 and its maximum at -1e30, which is where the width of
// -2e30 comes from. Until something gives it a place, the entity is invalid.
TEST(TRectEntity, FreshEntityIsInvalidAndReferencedAtLeftBottom)
{
    auto entity = MakeElement<TRectEntity>();
    EXPECT_FALSE(entity->GetIsValid());
    EXPECT_EQ(entity->GetRefPosition(), 1);
    EXPECT_EQ(entity->GetHorizAllign(), "LEFT");
    EXPECT_EQ(entity->GetVertAllign(), "DOWN");
    EXPECT_EQ(entity->GetWidth(), -2e30) << "an empty extent's negative width is not guarded";

    // With an empty extent there is nothing to slide, so setting the reference collapses the
    // extent onto that coordinate. After both calls it is the single point (5, 7), which already
    // counts as valid.
    entity->SetRefX(5);
    entity->SetRefY(7);
    ExpectExtent(*entity, 5, 7, 5, 7);
    EXPECT_TRUE(entity->GetIsValid());
    EXPECT_EQ(entity->GetWidth(), 0.00001) << "a zero width reads as 0.00001";
    // The longest side is reported as a true zero, so the 0.00001 belongs to the width reading and
    // is not stored in the bounds.
    EXPECT_EQ(entity->GetMaxLength(), 0.0);
}

TEST(TRectEntity, ReferencePointCasesOfTheSquare)
{
    struct Row
    {
        const char* name;
        TRefPosition from;
        std::function<void(TRectEntity&)> change;
        TDoubleRect extent;
        double relX;
        double relY;
        // True where the absolute reference must survive the change. It is false for the rows that
        // set the reference itself, through SetAbsRefX or SetRefX.
        bool keepsReference;
    };
    // Every row starts from the square 0..10. Sliding example: with the reference at x = 0, a
    // fraction of 0.5 puts half the width on its left, giving -5..5. Resizing example: with the
    // reference at 5, a width of 20 moves only the maximum, so the fraction becomes 5 / 20 = 0.25.
    // Setting the absolute reference to 20 keeps the bounds and gives 20 / 10 = 2, so fractions
    // may leave the range 0..1.
    const Row rows[] = {
        {"rel_ref_x_slides_the_extent", 1, [](TRectEntity& e) { e.SetRelRefX(0.5); }, {-5, 0, 5, 10}, 0.5, 0, true},
        {"ref_position_9_slides_to_the_left_bottom",
         1,
         [](TRectEntity& e) { e.SetRefPosition(9); },
         {-10, -10, 0, 0},
         1,
         1,
         true},
        {"abs_ref_keeps_the_extent", 1, [](TRectEntity& e) { e.SetAbsRefX(20); }, {0, 0, 10, 10}, 2, 0, false},
        {"width_keeps_the_absolute_reference",
         5,
         [](TRectEntity& e) { e.SetWidth(20); },
         {0, 0, 20, 10},
         0.25,
         0.5,
         true},
        {"height_keeps_the_absolute_reference", 9, [](TRectEntity& e) { e.SetHeight(5); }, {0, 0, 10, 5}, 1, 2, true},
        {"delta_ref_is_a_distance", 1, [](TRectEntity& e) { e.SetDeltaRefY(2.5); }, {0, -2.5, 10, 7.5}, 0, 0.25, true},
        {"delta_ref_zero_resets", 5, [](TRectEntity& e) { e.SetDeltaRefX(0); }, {5, 0, 15, 10}, 0, 0.5, true},
        {"ref_x_moves_a_valid_extent", 5, [](TRectEntity& e) { e.SetRefX(0); }, {-5, 0, 5, 10}, 0.5, 0.5, false},
        {"allign_right_ignores_case",
         1,
         [](TRectEntity& e) { e.SetHorizAllign("right"); },
         {-10, 0, 0, 10},
         1,
         0,
         true},
        {"allign_top", 1, [](TRectEntity& e) { e.SetVertAllign("Top"); }, {0, -10, 10, 0}, 0, 1, true},
        {"unknown_allign_ignored",
         5,
         [](TRectEntity& e) { e.SetHorizAllign("MIDDLE"); },
         {0, 0, 10, 10},
         0.5,
         0.5,
         true},
        {"ref_position_0_ignored", 5, [](TRectEntity& e) { e.SetRefPosition(0); }, {0, 0, 10, 10}, 0.5, 0.5, true},
        {"ref_position_10_ignored", 5, [](TRectEntity& e) { e.SetRefPosition(10); }, {0, 0, 10, 10}, 0.5, 0.5, true},
        {"same_fractions_do_not_move",
         5,
         [](TRectEntity& e) { e.SetRelRefCoords(0.5, 0.5); },
         {0, 0, 10, 10},
         0.5,
         0.5,
         true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto entity = Entity(0, 0, 10, 10, row.from);
        // The reference has to be read before the change, because it is derived from the bounds
        // and fractions that the change rewrites.
        const double refX = entity->GetRefX();
        const double refY = entity->GetRefY();
        row.change(*entity);
        ExpectExtent(*entity, row.extent.MinX, row.extent.MinY, row.extent.MaxX, row.extent.MaxY);
        EXPECT_EQ(entity->GetRelRefX(), row.relX);
        EXPECT_EQ(entity->GetRelRefY(), row.relY);
        if (row.keepsReference)
        {
            EXPECT_EQ(entity->GetRefX(), refX);
            EXPECT_EQ(entity->GetRefY(), refY);
        }
    }
}

// Alignments and positions are names for exact fractions. A value that is off by 0.0000001 reads
// as OTHER, and the position is 0 as soon as one of the two axes has no name.
TEST(TRectEntity, AlignmentsAndPositionsReadExactFractions)
{
    // One entity serves all rows. Its bounds slide with each new pair of fractions, but the rows
    // read only fractions, alignments and positions, so nothing carries over.
    auto entity = Entity(0, 0, 10, 10);
    struct Row
    {
        double x;
        double y;
        const char* horiz;
        const char* vert;
        TRefPosition position;
    };
    const Row rows[] = {
        {0, 0, "LEFT", "DOWN", 1},     {0, 0.5, "LEFT", "CENTER", 2},     {0, 1, "LEFT", "TOP", 3},
        {0.5, 0, "CENTER", "DOWN", 4}, {0.5, 0.5, "CENTER", "CENTER", 5}, {0.5, 1, "CENTER", "TOP", 6},
        {1, 0, "RIGHT", "DOWN", 7},    {1, 0.5, "RIGHT", "CENTER", 8},    {1, 1, "RIGHT", "TOP", 9},
        {2, 0, "OTHER", "DOWN", 0},    {0.5000001, 1, "OTHER", "TOP", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        entity->SetRelRefCoords(row.x, row.y);
        EXPECT_EQ(entity->GetHorizAllign(), row.horiz);
        EXPECT_EQ(entity->GetVertAllign(), row.vert);
        EXPECT_EQ(entity->GetRefPosition(), row.position);
        if (row.position != 0)
        {
            // Going through position 1 first makes the next call set the fractions anew. Without
            // it the entity would already stand at the wanted position and the check would prove
            // little.
            entity->SetRefPosition(1);
            entity->SetRefPosition(row.position);
            EXPECT_EQ(entity->GetRelRefX(), row.x);
            EXPECT_EQ(entity->GetRelRefY(), row.y);
        }
    }
}

// Stored properties are applied one after another in published order, so that order is part of the
// contract: the minimum must be there before the size, and both before the absolute reference.
TEST(TRectEntity, StoredPropertiesInStreamOrderRebuildTheEntity)
{
    Tessan_Initialize();
    std::vector<std::string> stored;
    auto probe = MakeElement<TRectEntity>();
    probe->SetName("Porost");
    for (int i = 0; i < GetPropCount(probe.get()); ++i)
    {
        const kernel::PropInfo* info = kernel::PropertiesOf(TRectEntity::StaticClass()).At(i);
        // Only properties that can be read, written and are marked as stored take part in a copy.
        // Others, such as RefPosition, are missing from the list because the stored ones already
        // determine them.
        if (info->CanRead() && info->CanWrite() && kernel::IsStoredProp(*probe, *info))
            stored.push_back(info->name);
    }
    EXPECT_EQ(stored,
              (std::vector<std::string>{"Name", "Index", "MinX", "MinY", "Width", "Height", "AbsRefX", "AbsRefY"}));

    auto entity = MakeElement<TRectEntity>();
    // The width turns the minimum 10 into the maximum 40, and the height turns 20 into 60. Only
    // then can the absolute reference become fractions: (25 - 10) / 30 = 0.5 and (60 - 20) / 40 =
    // 1, which is position 6. Placed before the sizes, AbsRefX would be measured against an extent
    // that is not finished.
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"MinX", "10"}, {"MinY", "20"}, {"Width", "30"}, {"Height", "40"}, {"AbsRefX", "25"}, {"AbsRefY", "60"}})
        entity->SetPropertyStringByName(name, value);
    ExpectExtent(*entity, 10, 20, 40, 60);
    EXPECT_EQ(entity->GetRelRefX(), 0.5);
    EXPECT_EQ(entity->GetRelRefY(), 1.0);
    EXPECT_EQ(entity->GetPropertyStringByName("RefPosition"), "6");

    // A copy by stored properties is the same entity.
    auto source = Entity(3, 4, 13, 24, 5);
    source->SetIndex(17);
    kernel::ElementPtr<TElement> copied(CreateElementCopy(source.get()));
    auto* copy = dynamic_cast<TRectEntity*>(copied.get());
    ASSERT_NE(copy, nullptr);
    ExpectExtent(*copy, 3, 4, 13, 24);
    // The position is rebuilt from the absolute reference: the centre of 3..13 is 8, and (8 - 3) /
    // 10 gives 0.5 again.
    EXPECT_EQ(copy->GetRefPosition(), 5);
    EXPECT_EQ(copy->GetIndex(), 17);
}

// Writing these properties runs a command on the entity instead of storing a value, so the steps
// build on each other and their order matters.
TEST(TRectEntity, PublishedCommandsWorkByName)
{
    Tessan_Initialize();
    auto entity = Entity(0, 0, 10, 10);
    // The deltas move the whole extent and its reference with it: 0..10 becomes 5..15 in x and
    // -1..9 in y.
    entity->SetPropertyStringByName("DeltaX", "5");
    entity->SetPropertyStringByName("DeltaY", "-1");
    ExpectExtent(*entity, 5, -1, 15, 9);
    // The reference stays at x = 5 while its fraction goes from 0 to 0.5, so the extent slides
    // from 5..15 back to 0..10. X and CenterX then agree.
    entity->SetPropertyStringByName("HorizAllign", "center");
    EXPECT_EQ(entity->GetPropertyStringByName("X"), "5");
    EXPECT_EQ(entity->GetPropertyStringByName("CenterX"), "5");
    EXPECT_EQ(entity->GetPropertyStringByName("IsValid"), "True");

    auto child = MakeElement<TRectEntity>();
    child->SetByDoubleRect({100, 100, 110, 120});
    // An element travels through a string property as the number of its handle. The extent becomes
    // the union of 0..10 by -1..9 with the child's 100..110 by 100..120.
    entity->SetPropertyStringByName("UpdateByElement", std::to_string(kernel::HandleOf(child.get())));
    ExpectExtent(*entity, 0, -1, 110, 120);
    entity->SetPropertyBooleanByName("UpdateNoReset", false);
    EXPECT_FALSE(entity->GetIsValid());
}

// Follows one entity through growing, moving children and resetting. Growing takes the union with
// what is already there, so only a reset can make the extent smaller.
TEST(TRectEntity, ExtentGrowsFromChildren)
{
    auto entity = MakeElement<TRectEntity>();
    auto* vertex = NewElement<T2DCoordinate>(5.0, 7.0);
    auto* inner = NewElement<TRectEntity>();
    inner->SetByDoubleRect({-2, 0, 1, 3});
    auto* empty = NewElement<TRectEntity>();
    auto* other = NewElement<TNameElement>();
    entity->AddAndUpdateRect(vertex);
    ExpectExtent(*entity, 5, 7, 5, 7);
    // An empty rectangle and an element without geometry are added as children but contribute no
    // bounds. Growing by the empty marks would otherwise spoil the extent.
    entity->AddAndUpdateRect(empty);
    entity->AddAndUpdateRect(other);
    entity->UpdateRect(nullptr);
    ExpectExtent(*entity, 5, 7, 5, 7);
    entity->AddElement(inner);
    // The vertex, the empty entity, the plain element and the inner entity count. UpdateRect with
    // null added nothing.
    EXPECT_EQ(entity->ElementsCount(), 4);
    ExpectExtent(*entity, 5, 7, 5, 7); // AddElement alone does not grow

    entity->Update();
    ExpectExtent(*entity, -2, 0, 5, 7);
    vertex->SetX(0);
    vertex->SetY(1);
    entity->Update();
    ExpectExtent(*entity, -2, 0, 5, 7); // Update never shrinks
    // The children now cover -2..0 by 0..3, with the vertex at (0, 1) inside that area. The old
    // maximum (5, 7) goes away only because the reset comes before the update.
    inner->SetMaxX(0);
    entity->ResetAndUpdate();
    ExpectExtent(*entity, -2, 0, 0, 3);
    // False empties the extent and does not fill it again, even though children are present. True
    // then collects it from them.
    entity->PUpdateNoReset(false);
    EXPECT_FALSE(entity->GetIsValid());
    entity->PUpdateNoReset(true);
    ExpectExtent(*entity, -2, 0, 0, 3);
}

// Comparisons include the bounds: a region that shares just one edge or corner is over the extent,
// and a point on the border is a hit. A gap of 0.001 or less is enough to miss.
TEST(TRectEntity, RegionAndHitTestsIncludeEdgesAndCorners)
{
    auto entity = Entity(0, 0, 10, 10);
    struct Row
    {
        const char* name;
        TDoubleRect region;
        bool inside;       // the extent inside the region
        bool regionInside; // the region inside the extent
        bool over;
    };
    const Row rows[] = {
        {"same", {0, 0, 10, 10}, true, true, true},
        {"larger", {-1, -1, 11, 11}, true, false, true},
        {"smaller", {2, 2, 3, 3}, false, true, true},
        {"touching_edge", {10, 2, 20, 3}, false, false, true},
        {"touching_corner", {10, 10, 20, 20}, false, false, true},
        {"apart", {10.001, 0, 20, 10}, false, false, false},
        {"crossing", {5, -5, 15, 5}, false, false, true},
    };
    // The two inside tests ask opposite questions, and both hold only for equal rectangles. The
    // crossing row fails both and is still over the extent.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const TDoubleRect& r = row.region;
        EXPECT_EQ(entity->IsInsideRegion(r.MinX, r.MinY, r.MaxX, r.MaxY), row.inside);
        EXPECT_EQ(entity->RegionIsInside(r.MinX, r.MinY, r.MaxX, r.MaxY), row.regionInside);
        EXPECT_EQ(entity->IsOverRegion(r.MinX, r.MinY, r.MaxX, r.MaxY), row.over);
        EXPECT_EQ(entity->IsOverRegionEx(r.MinX, r.MinY, r.MaxX, r.MaxY), row.over);
    }

    struct Point
    {
        const char* name;
        double x;
        double y;
        bool hit;
    };
    const Point points[] = {
        {"corner", 10, 10, true},  {"edge", 0, 5, true}, {"inside", 5, 5, true}, {"just_outside", 10.0000001, 5, false},
        {"below", 5, -0.5, false},
    };
    for (const Point& point : points)
    {
        SCOPED_TRACE(point.name);
        auto coordinate = MakeElement<T2DCoordinate>(point.x, point.y);
        EXPECT_EQ(entity->PointIsInside(point.x, point.y), point.hit);
        EXPECT_EQ(entity->IsHitByXY(point.x, point.y, 100), point.hit) << "the tolerance is not used here";
        EXPECT_EQ(entity->IsHit(coordinate.get(), 100), point.hit);
    }
    EXPECT_FALSE(entity->IsHit(nullptr, 0));
}

// Unlike the region tests, touching is not enough here. The result takes the larger minimum and
// the smaller maximum, so 0..10 with 5..15 gives 5..10; where no area is left the whole record is
// zero, as it is for a null argument.
TEST(TRectEntity, IntersectionNeedsAnArea)
{
    auto entity = Entity(0, 0, 10, 10);
    struct Row
    {
        const char* name;
        TDoubleRect other;
        TDoubleRect expected;
    };
    const Row rows[] = {
        {"overlap", {5, -5, 15, 5}, {5, 0, 10, 5}},       {"inside", {2, 3, 4, 5}, {2, 3, 4, 5}},
        {"touching_edge", {10, 0, 20, 10}, {0, 0, 0, 0}}, {"touching_top", {0, 10, 10, 20}, {0, 0, 0, 0}},
        {"apart", {20, 20, 30, 30}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto other = MakeElement<TRectangle>(row.other);
        const TDoubleRect result = entity->InterSectByRect(other.get());
        EXPECT_EQ(result.MinX, row.expected.MinX);
        EXPECT_EQ(result.MinY, row.expected.MinY);
        EXPECT_EQ(result.MaxX, row.expected.MaxX);
        EXPECT_EQ(result.MaxY, row.expected.MaxY);
    }
    EXPECT_EQ(entity->InterSectByRect(nullptr).MaxX, 0.0);
}

// The reference position, name and children of the target stay as they were, although the source
// has position 9 and a child.
TEST(TRectEntity, AssignCopiesIndexAndExtentOnly)
{
    auto source = Entity(1, 2, 3, 4, 9);
    source->SetIndex(8);
    source->SetName("Zdroj");
    source->AddElement(NewElement<T2DCoordinate>());
    auto target = MakeElement<TRectEntity>();
    target->SetName("Cíl");
    target->Assign(source.get());
    ExpectExtent(*target, 1, 2, 3, 4);
    EXPECT_NE(target->GetRect(), source->GetRect()) << "the extent is a duplicate";
    EXPECT_EQ(target->GetIndex(), 8);
    EXPECT_EQ(target->GetRefPosition(), 1);
    EXPECT_EQ(target->GetName(), "Cíl");
    EXPECT_EQ(target->ElementsCount(), 0);

    auto rect = MakeElement<TRectangle>(TDoubleRect{7, 7, 8, 8});
    // A plain rectangle is not accepted as a source, and assigning the entity to itself must leave
    // its own extent intact.
    target->Assign(rect.get());
    target->Assign(target.get());
    ExpectExtent(*target, 1, 2, 3, 4);
}

TEST(TRectEntity, EnvelopeSharesOwnerAwareChildrenAndCopiesTheExtent)
{
    auto entity = Entity(1, 2, 3, 4);
    entity->SetName("Les");
    auto* child = NewElement<TRectEntity>();
    entity->AddElement(child);
    kernel::ElementPtr<TElement> made(entity->CreateEnvelope());
    auto* envelope = dynamic_cast<TRectEntity*>(made.get());
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetName(), "Obálka: Les");
    ExpectExtent(*envelope, 1, 2, 3, 4);
    EXPECT_NE(envelope->GetRect(), entity->GetRect());
    ASSERT_EQ(envelope->ElementsCount(), 1);
    // The very same child object is listed in both entities, so a change to it shows in each. The
    // extent is a separate object and can be changed independently.
    EXPECT_EQ(envelope->Get(0), child);
}

TEST(TRectEntity, OwnedExtentAndReferenceCountInTheSize)
{
    // NewInstance gives an entity that has neither extent nor reference yet. Both are made when
    // first asked for, and the size counts them from then on.
    kernel::ElementPtr<TRectEntity> bare(static_cast<TRectEntity*>(TRectEntity::StaticClass().NewInstance()));
    const int named = bare->GetInstanceSize();
    EXPECT_EQ(named, static_cast<int>(sizeof(TRectEntity)));
    bare->GetRefCoordinate();
    const int withReference = bare->GetInstanceSize();
    EXPECT_EQ(withReference, named + static_cast<int>(sizeof(T2DCoordinate)));
    EXPECT_EQ(bare->GetRect()->GetInstanceSize(), static_cast<int>(sizeof(TRectangle) + 2 * sizeof(T2DCoordinate)));
    // The extent must exist before this line, because the order in which the two arguments and
    // their calls run is not fixed. The line above has already made it.
    EXPECT_EQ(bare->GetInstanceSize(), withReference + bare->GetRect()->GetInstanceSize());

    bare->SetRect(nullptr);
    EXPECT_FALSE(bare->GetIsValid()) << "a missing extent comes back empty";
    bare->SetRefCoordinate(NewElement<T2DCoordinate>(0.5, 0.5));
    EXPECT_EQ(bare->GetRefPosition(), 5);
}

// The list given to the stream fixes the loaded indexes: the two vertices are 0 and 1, the nested
// vertex is 2, the nested entity 3 and the root 4. Children come first so that a parent can refer
// to elements already read.
TEST(TRectEntity, RecordsRoundTripWithChildren)
{
    // A polygon-like entity: three vertices and a nested entity; children are written before their entity.
    auto* a = NewElement<T2DCoordinate>(-568991.0, -1050538.64);
    auto* b = NewElement<T2DCoordinate>(-568900.5, -1050500.0);
    auto* nested = NewElement<TRectEntity>();
    nested->AddAndUpdateRect(NewElement<T2DCoordinate>(-568950.0, -1050520.0));
    auto root = MakeElement<TRectEntity>();
    root->SetName("Porost 12a");
    root->AddAndUpdateRect(a);
    root->AddAndUpdateRect(b);
    root->AddAndUpdateRect(nested);
    // This slides the root by half its size, 45.25 to the left for a width of 90.5, so its bounds
    // no longer match its vertices. Equal bounds after loading thus show that they come from the
    // record and are not collected from the children.
    root->SetRefPosition(5);
    root->SetIndex(4);

    const std::string bytes = streams::WriteStream({a, b, nested->Get(0), nested, root.get()});
    streams::Loaded loaded(bytes);
    ASSERT_EQ(loaded.Count(), 5u);
    auto* read = loaded.As<TRectEntity>(4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Porost 12a");
    ExpectExtent(*read, root->GetMinX(), root->GetMinY(), root->GetMaxX(), root->GetMaxY());
    EXPECT_EQ(read->GetRefPosition(), 1) << "the reference point is not part of the record";
    EXPECT_EQ(read->GetIndex(), 0) << "nor is Index";
    ASSERT_EQ(read->ElementsCount(), 3);
    // Loaded children are the loaded objects themselves, compared by address, not further copies.
    // Index 2 is skipped because that vertex belongs to the nested entity.
    EXPECT_EQ(read->Get(0), loaded[0]);
    EXPECT_EQ(read->Get(1), loaded[1]);
    EXPECT_EQ(read->Get(2), loaded[3]);
    EXPECT_EQ(loaded.As<TRectEntity>(3)->GetOwnersCount(), 1);
    EXPECT_EQ(loaded.As<TRectEntity>(3)->GetMaxX(), -568950.0);
    EXPECT_EQ(loaded.As<T2DCoordinate>(1)->GetX(), -568900.5);

    // Bounds come back as stored, even out of order.
    auto inverted = MakeElement<TRectEntity>();
    inverted->SetByDoubleRect({5, 5, 1, 1});
    streams::Loaded again(streams::WriteStream({inverted.get()}));
    ExpectExtent(*again.As<TRectEntity>(0), 5, 5, 1, 1);
}

// Cuts the bytes at every length from zero to one short of the whole. Each cut must end in a
// platform::Exception, wherever in a record it falls.
TEST(TRectEntity, TruncatedRecordsAreRefusedCleanly)
{
    auto* vertex = NewElement<T2DCoordinate>(1.0, 2.0);
    auto root = MakeElement<TRectEntity>();
    root->AddAndUpdateRect(vertex);
    const std::string bytes = streams::WriteStream({vertex, root.get()});
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        SCOPED_TRACE(size);
        EXPECT_THROW(streams::Loaded{bytes.substr(0, size)}, platform::Exception);
    }
}
