/*
 * Checks an area whose ring is put together from separate lines, each with a flag saying whether
 * it is travelled as stored or backwards. The area numbers vertices across its pieces, leaving out
 * the last vertex of a piece in its travelling direction because the next piece starts there.
 * Flags are kept by position, so inserting or removing a piece has to shift them, and a change
 * inside a piece has to show in the area's next read. The later tests compare the area with the
 * plain copy made by CreateAreaElementNoHole, and block reads with single look-ups, over random
 * rings with fixed seeds.
 */
#include "space/TPolyLineAreaElement.h"

#include "graphics/TRectangle.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <random>

using fixtures::Coords;

namespace {

/// Pieces A (0,0)→(0,1)→(1,1) travelled forward and B stored (0,0)→(1,0)→(1,1), travelled backwards: together the
/// clockwise unit square.
struct TwoPieceSquare
{
    TPolyLineElement* a = fixtures::New<TPolyLineElement>({{0, 0}, {0, 1}, {1, 1}});
    TPolyLineElement* b = fixtures::New<TPolyLineElement>({{0, 0}, {1, 0}, {1, 1}});
    kernel::ElementPtr<TPolyLineAreaElement> area = kernel::MakeElement<TPolyLineAreaElement>();

    // The order of the two calls is the order of travel: A ends at (1, 1), where B, read from its
    // far end, begins. A test that takes a piece out with RemoveElement has to free it itself.
    TwoPieceSquare()
    {
        area->AddPolyLine(a, true);
        area->AddPolyLine(b, false);
    }
};

// Reads the first count flags. Callers ask for one more than there are pieces: an index past the
// end reads false, so a flag left behind by a shift would show as a trailing true.
std::vector<bool> FlagsOf(const TPolyLineAreaElement& area, int count)
{
    std::vector<bool> flags;
    for (int i = 0; i < count; ++i)
        flags.push_back(area.GetOrigin(i));
    return flags;
}

} // namespace

TEST(TPolyLineAreaElement, FlagsTravelAsHexadecimalText)
{
    auto area = kernel::MakeElement<TPolyLineAreaElement>();
    // Nine pieces, so that the flags need a second byte. The first eight are set and fill FF; the
    // ninth is clear and gives 00.
    for (int i = 0; i < 9; ++i)
        area->AddPolyLine(fixtures::New<TPolyLineElement>({{double(i), 0}, {double(i + 1), 0}}), i != 8);
    EXPECT_EQ(area->GetLinesOriginesHex(), "FF00");
    EXPECT_EQ(area->GetPropertyStringByName("LinesOriginesHex"), "FF00");

    // Two digits make a byte, bytes run from left to right, and the lowest bit of each stands for
    // its first piece. So 01 sets flag 0, and 02 in the second byte sets flag 8 + 1 = 9.
    area->SetLinesOriginesHex("0102");
    EXPECT_TRUE(area->GetOrigin(0));
    EXPECT_TRUE(area->GetOrigin(9));
    for (const int i : {1, 2, 7, 8, 10})
        EXPECT_FALSE(area->GetOrigin(i)) << i;

    struct Row
    {
        const char* name;
        const char* text;
        const char* stored;
    };
    // The text is normalised when stored: digits become upper case, a digit without a partner is
    // dropped, and a character that is not hexadecimal counts as 0, so G1 becomes 01.
    const Row rows[] = {{"lower_case", "a5", "A5"},
                        {"odd_tail_ignored", "80F", "80"},
                        {"empty", "", ""},
                        {"not_hexadecimal_reads_zero", "G1", "01"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        area->SetPropertyStringByName("LinesOriginesHex", row.text);
        EXPECT_EQ(area->GetLinesOriginesHex(), row.stored);
    }
    EXPECT_FALSE(area->GetOrigin(20));
    EXPECT_FALSE(area->GetOrigin(-1));
    // The last row left 01 stored, so an ignored write must leave exactly that.
    area->SetOrigin(-1, true);
    EXPECT_EQ(area->GetLinesOriginesHex(), "01");
}

TEST(TPolyLineAreaElement, APieceLeavingTakesItsFlagAlong)
{
    // The flags true, false, true are chosen so that losing the first piece must give false, true.
    // If the flags stayed where they were, the result would be true, false.
    const auto threePieces = [] {
        auto area = kernel::MakeElement<TPolyLineAreaElement>();
        for (const bool forward : {true, false, true})
            area->AddPolyLine(fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}}), forward);
        return area;
    };
    using Remove = void (*)(TPolyLineAreaElement&);
    struct Row
    {
        const char* name;
        Remove remove;
    };
    const Row rows[] = {
        {"RemoveElement",
         [](TPolyLineAreaElement& a) {
             // The pointer has to be fetched before the removal, because afterwards index 0 is the
             // next piece. Removing only detaches the piece, so it is freed here; the FreeElement
             // rows do both in one call.
             TElement* piece = a.Get(0);
             a.RemoveElement(piece);
             kernel::Free(piece);
         }},
        {"RemoveElementIndex",
         [](TPolyLineAreaElement& a) {
             TElement* piece = a.Get(0);
             a.RemoveElementIndex(0);
             kernel::Free(piece);
         }},
        {"FreeElement", [](TPolyLineAreaElement& a) { a.FreeElement(a.Get(0)); }},
        {"FreeElementIndex", [](TPolyLineAreaElement& a) { a.FreeElementIndex(0); }},
        {"piece_dies_elsewhere", [](TPolyLineAreaElement& a) { kernel::Free(a.Get(0)); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto area = threePieces();
        row.remove(*area);
        ASSERT_EQ(area->ElementsCount(), 2);
        EXPECT_EQ(FlagsOf(*area, 3), (std::vector<bool>{false, true, false}));
    }

    auto area = threePieces();
    area->FreeAll();
    EXPECT_EQ(area->GetLinesOriginesHex(), "");
}

TEST(TPolyLineAreaElement, InsertedPiecesMoveTheFlagsBehindThem)
{
    auto area = kernel::MakeElement<TPolyLineAreaElement>();
    for (const bool forward : {true, false, true})
        area->AddPolyLine(fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}}), forward);
    // Only the flags from the insert position on move: true, false, true becomes true, true,
    // false, true.
    area->InsertPolyLine(1, fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}}), true);
    EXPECT_EQ(FlagsOf(*area, 5), (std::vector<bool>{true, true, false, true, false}));
    // Index 4 equals the number of pieces, so this appends. The limit is inclusive, and the first
    // index that gets ignored is one higher.
    area->InsertPolyLine(4, fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}}), false);
    EXPECT_EQ(FlagsOf(*area, 6), (std::vector<bool>{true, true, false, true, false, false}));

    auto* stray = fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}});
    area->InsertPolyLine(7, stray, true); // beyond the end: ignored
    area->InsertPolyLine(0, nullptr, true);
    EXPECT_EQ(area->ElementsCount(), 5);
    // The ignored insert did not take the piece over, so it still belongs to the test.
    kernel::Free(stray);
}

TEST(TPolyLineAreaElement, NumbersTheVerticesOverItsPiecesInTheirDirections)
{
    TwoPieceSquare square;
    TPolyLineAreaElement& area = *square.area;
    // Each piece of three vertices contributes two, so the shared corners (1, 1) and (0, 0) are
    // counted once.
    ASSERT_EQ(area.GetCoordsCount(), 4);
    EXPECT_EQ(area.GetCoordElement(0), square.a->GetCoordElement(0));
    EXPECT_EQ(area.GetCoordElement(1), square.a->GetCoordElement(1));
    // The corner (1, 1) exists in both pieces as separate coordinates. The numbering hands out
    // B's, since A's copy is the last of its piece and is left out; code that edits a vertex
    // through the area changes only that one.
    EXPECT_EQ(area.GetCoordElement(2), square.b->GetCoordElement(2));
    EXPECT_EQ(area.GetCoordElement(3), square.b->GetCoordElement(1));
    EXPECT_EQ(area.GetCoordElement(4), nullptr);
    EXPECT_EQ(area.GetOrientedCoordElement(0, false), square.b->GetCoordElement(1));
    EXPECT_TRUE(area.HasLine(square.b, false));
    // Both the piece and its direction must match.
    EXPECT_FALSE(area.HasLine(square.b, true));

    EXPECT_DOUBLE_EQ(area.GetWholeArea(), 1.0);
    EXPECT_DOUBLE_EQ(area.GetArea(), 1.0);
    EXPECT_EQ(area.GetPropertyLongIntByName("CoordsCount"), 4);

    // The extent grew with the pieces.
    EXPECT_EQ(area.GetRect()->GetDoubleRect().MaxX, 1);
    EXPECT_EQ(area.GetMinY(), 0);
}

TEST(TPolyLineAreaElement, NumberingFollowsEveryChange)
{
    TwoPieceSquare square;
    TPolyLineAreaElement& area = *square.area;
    // Reading here makes sure that a numbering exists before the first change, so every later
    // check would catch one that was kept too long.
    ASSERT_EQ(area.GetCoordsCount(), 4);

    // A vertex added to a piece: the piece tells the area.
    square.a->InsertXY(1, 0, 0.5);
    EXPECT_EQ(fixtures::VerticesOf(area), (Coords{{0, 0}, {0, 0.5}, {0, 1}, {1, 1}, {1, 0}}));

    // A flag turned: the piece is read the other way.
    area.SetOrigin(1, true);
    // Read forward, B gives (0, 0) and (1, 0) and drops (1, 1). The pieces no longer meet, and the
    // numbering neither checks nor repairs that.
    EXPECT_EQ(fixtures::VerticesOf(area), (Coords{{0, 0}, {0, 0.5}, {0, 1}, {0, 0}, {1, 0}}));
    area.SetOrigin(1, false);

    // A vertex removed from a piece.
    square.b->FreeElementIndex(1);
    EXPECT_EQ(fixtures::VerticesOf(area), (Coords{{0, 0}, {0, 0.5}, {0, 1}, {1, 1}}));

    // A clean-up the entity does not announce: the next read notices, never a stale vertex.
    square.b->HardFreeAll();
    EXPECT_EQ(area.GetCoordElement(3), nullptr);
    EXPECT_EQ(fixtures::VerticesOf(area), (Coords{{0, 0}, {0, 0.5}, {0, 1}}));

    // A piece removed from the area.
    area.RemoveElement(square.a);
    // B is still a piece of the area but holds nothing, so the count is 0.
    EXPECT_EQ(area.GetCoordsCount(), 0);
    kernel::Free(square.a);
}

TEST(TPolyLineAreaElement, APlainAreaFromThePiecesRepeatsTheClosingVertex)
{
    TwoPieceSquare square;
    // These three values tell the two copies apart: the relative reference point reaches the copy
    // without holes, while the fixed area and its index are checked on the full copy.
    square.area->SetRelRefCoords(0.25, 0.75);
    square.area->SetFixedArea(7);
    square.area->SetFixedAreaIndex(3);
    // Holes: one of pieces (carried over) and one plain (not).
    auto* piecedHole = kernel::NewElement<TPolyLineAreaElement>();
    // A single piece can form a ring, but it must repeat its first vertex at the end, because the
    // last vertex is not numbered.
    piecedHole->AddPolyLine(fixtures::New<TPolyLineElement>({{0.2, 0.2}, {0.2, 0.4}, {0.4, 0.4}, {0.2, 0.2}}), true);
    piecedHole->RecalculateRect();
    square.area->AddHole(piecedHole);
    square.area->AddHole(fixtures::New<TAreaElement>({{0.6, 0.6}, {0.6, 0.8}, {0.8, 0.8}}));

    kernel::ElementPtr<TAreaElement> plain(square.area->CreateAreaElementNoHole());
    // The fifth vertex is added by the copy; the area itself numbers four. Code that compares the
    // two must allow for this difference of one.
    EXPECT_EQ(fixtures::VerticesOf(*plain), (Coords{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}));
    EXPECT_NE(plain->GetCoordElement(0), square.a->GetCoordElement(0));
    EXPECT_EQ(plain->GetHoles(), nullptr);
    EXPECT_EQ(plain->GetFixedArea(), 0);
    EXPECT_EQ(plain->GetRelRefX(), 0.25);
    EXPECT_EQ(plain->GetRelRefY(), 0.75);
    EXPECT_EQ(plain->GetMaxX(), square.area->GetMaxX());
    EXPECT_NE(plain->GetRect(), square.area->GetRect());

    kernel::ElementPtr<TAreaElement> full(square.area->CreateAreaElement());
    EXPECT_EQ(full->GetFixedArea(), 7);
    EXPECT_EQ(full->GetFixedAreaIndex(), 3);
    ASSERT_NE(full->GetHoles(), nullptr);
    ASSERT_EQ(full->GetHoles()->ElementsCount(), 1);
    auto* hole = static_cast<TAreaElement*>(full->GetHoles()->Get(0));
    EXPECT_TRUE(hole->GetIsHole());
    // The hole made of pieces arrives as a plain area as well, so the copy does not depend on the
    // original lines.
    EXPECT_EQ(hole->ClassType().name, std::string("TAreaElement"));
    // The hole is a triangle with legs of 0.2, so its area is 0.2 · 0.2 / 2 = 0.02. The fixed area
    // of 7 does not replace the measured value.
    EXPECT_DOUBLE_EQ(full->GetArea(), square.area->GetWholeArea() - 0.02);
}

TEST(TPolyLineAreaElement, PointInAreaReadsThePiecesAsThePlainCopyWould)
{
    std::mt19937 random(20240613);
    std::uniform_real_distribution<double> coordinate(-120, 120);
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        const Coords ring = fixtures::StarRing(random, {0, 0}, 40, 30, 100);
        auto pieces = fixtures::CutIntoPieces(random, ring, 6);
        // True in rounds 3, 7, 11 and so on. With a gap between the pieces the area and its copy
        // must still agree, as both follow the same numbering.
        const bool broken = round % 4 == 3;
        if (broken)
            pieces[1].vertices.front().X += 15; // the pieces no longer meet
        kernel::ElementPtr<TPolyLineAreaElement> area(fixtures::Assemble<TPolyLineAreaElement>(pieces));
        kernel::ElementPtr<TAreaElement> plain(area->CreateAreaElementNoHole());
        for (int i = 0; i < 400; ++i)
        {
            const double x = coordinate(random);
            const double y = coordinate(random);
            ASSERT_EQ(area->XYIsInsideNoHoles(x, y), plain->XYIsInsideNoHoles(x, y)) << x << ", " << y;
        }
        // Vertices lie on the boundary, which is outside.
        for (const TDoubleCoord& vertex : ring)
            ASSERT_TRUE(broken || !area->XYIsInsideNoHoles(vertex.X, vertex.Y));
    }
}

TEST(TPolyLineAreaElement, HolesOfPiecesCountForHitsAndArea)
{
    auto area = kernel::MakeElement<TPolyLineAreaElement>();
    area->AddPolyLine(fixtures::New<TPolyLineElement>({{0, 0}, {0, 10}, {10, 10}}), true);
    area->AddPolyLine(fixtures::New<TPolyLineElement>({{0, 0}, {10, 0}, {10, 10}}), false);
    auto* hole = kernel::NewElement<TPolyLineAreaElement>();
    // This hole is stored clockwise and travelled backwards, the opposite of the pieced hole in
    // the plain-area test. Its 2 · 2 = 4 is subtracted all the same.
    hole->AddPolyLine(fixtures::New<TPolyLineElement>({{4, 4}, {4, 6}, {6, 6}, {6, 4}, {4, 4}}), false);
    hole->RecalculateRect();
    area->AddHole(hole);

    EXPECT_DOUBLE_EQ(area->GetArea(), 100.0 - 4.0);
    EXPECT_TRUE(area->IsHitByXY(2, 2, 1));
    EXPECT_FALSE(area->IsHitByXY(5, 5, 0.5));
    EXPECT_EQ(area->GetHoleByXY(5, 5), hole);
    // The point is inside the area and clear of the hole, but only 0.5 from the left edge. For an
    // area the tolerance narrows the hit zone, whereas for a line it widens it.
    EXPECT_FALSE(area->IsHitByXY(0.5, 5, 1));
}

TEST(TPolyLineAreaElement, BlockReadsAgreeWithSingleLookUps)
{
    // Long pieces (reads cross the reader's blocks), pieces of one vertex and of none, and a pieced line as a
    // piece, in both directions.
    std::mt19937 random(5);
    const Coords ring = fixtures::StarRing(random, {0, 0}, 1500, 100, 200);
    auto pieces = fixtures::CutIntoPieces(random, ring, 400);
    auto area = kernel::MakeElement<TPolyLineAreaElement>();
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        area->AddPolyLine(fixtures::New<TPolyLineElement>(pieces[i].vertices), pieces[i].forward);
        // A piece of one vertex adds nothing to the numbering, since its only vertex is also its
        // last. A reader has to step over such pieces, and over the empty ones below, without
        // losing its place.
        if (i % 3 == 0)
            area->AddPolyLine(fixtures::New<TPolyLineElement>({{7, 7}}), i % 2 == 0);
        if (i % 4 == 1)
            area->AddPolyLine(kernel::NewElement<TPolyLineElement>(), false);
    }
    auto* nested = kernel::NewElement<TMultiPolyLineElement>();
    nested->AddPolyLine(fixtures::New<TPolyLineElement>({{1, 1}, {2, 2}, {3, 3}}), false);
    nested->AddPolyLine(fixtures::New<TPolyLineElement>({{1, 1}, {0, 5}, {9, 9}}), true);
    // Numbered by itself the nested line gives (3, 3), (2, 2), (1, 1), (0, 5). Travelled backwards
    // as a piece it contributes (0, 5), (1, 1), (2, 2) and drops (3, 3).
    area->InsertPolyLine(2, nested, false);

    const int count = area->GetCoordsCount();
    ASSERT_GT(count, 1500);
    const space::VertexReader vertices(*area);
    ASSERT_EQ(vertices.Count(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(vertices.At(i), area->GetCoordElement(i)) << i;
    // A fresh reader, so the backward walk starts at the far end with no block loaded by the
    // forward walk.
    const space::VertexReader backwards(*area);
    for (int i = count - 1; i >= 0; --i)
        ASSERT_EQ(backwards.At(i), area->GetCoordElement(i)) << i;
    EXPECT_EQ(vertices.At(count), nullptr);
    EXPECT_EQ(vertices.At(-1), nullptr);

    // The ring read in place is the one the plain copy holds.
    kernel::ElementPtr<TAreaElement> plain(area->CreateAreaElementNoHole());
    std::uniform_real_distribution<double> coordinate(-210, 210);
    for (int i = 0; i < 300; ++i)
    {
        const double x = coordinate(random);
        const double y = coordinate(random);
        ASSERT_EQ(area->XYIsInsideNoHoles(x, y), plain->XYIsInsideNoHoles(x, y)) << x << ", " << y;
    }
    // Reference value from single look-ups, with the modulo supplying the closing edge. The
    // tolerance scales with the sum, because adding the same terms in another order may round
    // differently.
    double sum = 0;
    for (int i = 0; i < count; ++i)
    {
        const TDoubleCoord a = space::VertexValue(area->GetCoordElement(i));
        const TDoubleCoord b = space::VertexValue(area->GetCoordElement((i + 1) % count));
        sum += (b.X - a.X) * (b.Y + a.Y) / 2;
    }
    EXPECT_NEAR(area->GetWholeArea(), sum, 1e-9 * std::fabs(sum));
}
