// Division of pieces (message 64): a divided polyline keeps its end part and posts the new beginning part to its
// owners, which put it beside the old piece so that every ring and line stays what it was.
#include "kernel/TMevraMessage.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

using fixtures::Coords;

namespace {

/// The clockwise square (0,0)–(4,4) of two pieces: `left` (0,0)→(0,4)→(4,4) and `right`, stored
/// (0,0)→(4,0)→(4,4); each travelled as the flags say.
struct Square
{
    TPolyLineElement* left;
    TPolyLineElement* right;
    // The area is the only owning pointer here; left and right are plain pointers to the pieces it
    // was given, kept so that tests can divide them.
    kernel::ElementPtr<TPolyLineAreaElement> area = kernel::MakeElement<TPolyLineAreaElement>();

    Square(bool leftForward)
    {
        const Coords leftWalk = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {2, 4}, {4, 4}};
        // The stored direction and the travel flag are turned together, so both variants walk the
        // same ring. The right piece is stored from (0,0) and travelled backwards, which leads
        // from (4,4) through (4,0) back to the start.
        left = fixtures::New<TPolyLineElement>(leftForward ? leftWalk : fixtures::Reversed(leftWalk));
        right = fixtures::New<TPolyLineElement>({{0, 0}, {4, 0}, {4, 4}});
        area->AddPolyLine(left, leftForward);
        area->AddPolyLine(right, false);
    }
};

} // namespace

// Covers the four combinations of how the ring travels the old piece and which way the new piece
// is stored. Position depends on the first alone, the new flag on both.
TEST(TPolyLineAreaElement, DivisionInsertsTheNewPieceBesideTheOldOne)
{
    struct Row
    {
        const char* name;
        bool oldForward;
        bool opposite; ///< the new piece runs against the old one
        int newIndex;
        bool newForward;
    };
    // Vertex 3 is (0,3) in either storage. Stored forwards, the split-off beginning is (0,0) to
    // (0,3), which the ring meets first, so it goes to index 0. Stored backwards, the beginning is
    // (4,4) to (0,3), met after the old piece, so it goes to index 1. A new piece that runs the
    // opposite way has its flag flipped.
    const Row rows[] = {
        {"forward_piece_same_way", true, false, 0, true},
        {"forward_piece_opposite_way", true, true, 0, false},
        {"reversed_piece_same_way", false, false, 1, false},
        {"reversed_piece_opposite_way", false, true, 1, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        fixtures::DispatchingQueue queue;
        Square square(row.oldForward);
        // Taken before the division, as the reference for the unchanged outline and signed area.
        const Coords before = fixtures::VerticesOf(*square.area);
        const double area = square.area->GetArea();

        TPolyLineElement* piece = fixtures::DivideAtVertex(*square.left, 3, row.opposite);
        // The area learns of the division by a posted message, so its pieces are checked only
        // after the queue has been emptied.
        queue.Pump();

        ASSERT_EQ(square.area->ElementsCount(), 3);
        EXPECT_EQ(square.area->Get(row.newIndex), piece);
        EXPECT_EQ(square.area->GetOrigin(row.newIndex), row.newForward);
        EXPECT_TRUE(square.area->HasLine(square.left, row.oldForward));
        EXPECT_TRUE(square.area->HasLine(square.right, false));
        EXPECT_TRUE(fixtures::SameCycle(fixtures::VerticesOf(*square.area), before));
        EXPECT_DOUBLE_EQ(square.area->GetArea(), area);
        EXPECT_TRUE(square.area->XYIsInside(1, 1));
        EXPECT_FALSE(square.area->XYIsInside(5, 1));
    }
}

// One division must reach two rings that travel the same line in opposite directions. Each ring
// has to place the new piece by its own flag.
TEST(TPolyLineAreaElement, DividingASharedBoundaryKeepsBothNeighbours)
{
    fixtures::DispatchingQueue queue;
    // Two squares side by side share the line x = 4, stored upwards: the west square travels it downwards, the
    // east one upwards; both rings run clockwise.
    auto* shared = fixtures::New<TPolyLineElement>({{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}});
    auto west = kernel::MakeElement<TPolyLineAreaElement>();
    west->AddPolyLine(fixtures::New<TPolyLineElement>({{4, 0}, {0, 0}, {0, 4}, {4, 4}}), true);
    west->AddPolyLine(shared, false);
    auto east = kernel::MakeElement<TPolyLineAreaElement>();
    east->AddPolyLine(fixtures::New<TPolyLineElement>({{4, 4}, {8, 4}, {8, 0}, {4, 0}}), true);
    east->AddPolyLine(shared, true);
    ASSERT_DOUBLE_EQ(west->GetArea(), 16.0);
    ASSERT_DOUBLE_EQ(east->GetArea(), 16.0);
    const Coords westBefore = fixtures::VerticesOf(*west);
    const Coords eastBefore = fixtures::VerticesOf(*east);

    TPolyLineElement* piece = fixtures::DivideAtVertex(*shared, 2, false);
    // One message for each area that owns the shared line.
    EXPECT_EQ(queue.Pump(), 2);

    // The new piece belongs to both neighbours, just as the line it came from does.
    EXPECT_EQ(piece->GetOwnersCount(), 2);
    for (TPolyLineAreaElement* area : {west.get(), east.get()})
    {
        SCOPED_TRACE(area == west.get() ? "west" : "east");
        EXPECT_EQ(area->ElementsCount(), 3);
        EXPECT_DOUBLE_EQ(area->GetArea(), 16.0);
        // The plain area built from the pieces must also give 4 × 4 = 16, with the same positive
        // sign, so the order and flags of the three pieces still make a closed clockwise ring.
        kernel::ElementPtr<TAreaElement> plain(area->CreateAreaElement());
        EXPECT_DOUBLE_EQ(plain->GetArea(), 16.0);
    }
    EXPECT_TRUE(fixtures::SameCycle(fixtures::VerticesOf(*west), westBefore));
    EXPECT_TRUE(fixtures::SameCycle(fixtures::VerticesOf(*east), eastBefore));
    EXPECT_TRUE(west->XYIsInside(2, 1));
    EXPECT_FALSE(west->XYIsInside(6, 1));
    EXPECT_TRUE(east->XYIsInside(6, 3));
}

// Sends division messages straight to the handler, each with an unsuitable or absent sender or
// data, and expects the ring to keep its two pieces.
TEST(TPolyLineAreaElement, DivisionMessagesOfStrangersAreIgnored)
{
    Square square(true);
    auto stranger = fixtures::Make<TPolyLineElement>({{0, 0}, {1, 1}});
    auto point = kernel::MakeElement<TPointElement>();
    struct Row
    {
        const char* name;
        TElement* sender;
        TElement* data;
    };
    // The same square serves all rows, so a piece wrongly accepted in one row would also show in
    // the next. The second and third rows use a real piece as the sender, so there the data alone
    // must cause the refusal.
    const Row rows[] = {
        {"sender_not_a_piece", stranger.get(), point.get()},
        {"data_not_a_polyline", square.left, point.get()},
        {"no_data", square.left, nullptr},
        {"no_sender", nullptr, stranger.get()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto message = kernel::MakeElement<TMevraMessage>(64, row.sender, square.area.get(), row.data, false);
        TMevraMessage* msg = message.get();
        // The handler takes this by reference; the test makes no demand on its final value.
        bool handled = false;
        square.area->HandleMessage(msg, handled);
        EXPECT_EQ(square.area->ElementsCount(), 2);
    }
}

// Divides two pieces of an open line, one travelled forwards and one backwards, and checks that
// the length and the order of travel survive.
TEST(TMultiPolyLineElement, DivisionKeepsTheLineContinuous)
{
    fixtures::DispatchingQueue queue;
    auto* first = fixtures::New<TPolyLineElement>({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // Stored towards the joint at (3,0) and added with a false flag, so the line travels it from
    // (3,0) to (3,5). The total length is 3 + 5 = 8.
    auto* second = fixtures::New<TPolyLineElement>({{3, 5}, {3, 0}});
    auto line = kernel::MakeElement<TMultiPolyLineElement>();
    line->AddPolyLine(first, true);
    line->AddPolyLine(second, false);
    const double length = line->GetLength();

    // Both divisions happen before the queue is emptied, so the first message is handled when the
    // second piece has already been divided too.
    fixtures::DivideAtVertex(*first, 1, false);
    fixtures::DivideAtVertex(*second, 1, true);
    queue.Pump();

    ASSERT_EQ(line->ElementsCount(), 4);
    EXPECT_DOUBLE_EQ(line->GetLength(), length);
    EXPECT_EQ(fixtures::VerticesOf(*line), (Coords{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    // The flags read from the lowest bit up are 1, 1, 0, 1, that is 1 + 2 + 8 = 11, or 0B in
    // hexadecimal. The last piece has a true flag because it was stored against its reversed
    // neighbour.
    EXPECT_EQ(line->GetLinesOriginesHex(), "0B"); // new, first, second (reversed), new reversed
}
