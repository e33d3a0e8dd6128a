#include "space/TMultiPolyLineElement.h"

#include "graphics/TRectangle.h"
#include "space/tests/SpaceFixtures.h"

#include <gtest/gtest.h>

using fixtures::Coords;

namespace {

/// A line of two pieces meeting at (10, 0): the first stored forward, the second stored from its far end.
struct TwoPieceLine
{
    TPolyLineElement* first = fixtures::New<TPolyLineElement>({{0, 0}, {5, 0}, {10, 0}});
    TPolyLineElement* second = fixtures::New<TPolyLineElement>({{10, 8}, {10, 4}, {10, 0}});
    kernel::ElementPtr<TMultiPolyLineElement> line = kernel::MakeElement<TMultiPolyLineElement>();

    TwoPieceLine()
    {
        line->AddPolyLine(first, true);
        line->AddPolyLine(second, false);
    }
};

} // namespace

TEST(TMultiPolyLineElement, LengthAndExtentCoverEveryPiece)
{
    TwoPieceLine line;
    EXPECT_DOUBLE_EQ(line.line->GetLength(), 18.0);
    EXPECT_EQ(line.line->GetMaxY(), 8); // grown while the pieces were added
    // The numbering leaves out the last vertex, which RecalculateRect still covers.
    EXPECT_EQ(fixtures::VerticesOf(*line.line), (Coords{{0, 0}, {5, 0}, {10, 0}, {10, 4}}));
    line.line->SetByDoubleRect({0, 0, 1, 1});
    line.line->RecalculateRect();
    const TDoubleRect rect = line.line->GetRect()->GetDoubleRect();
    EXPECT_EQ(rect.MaxX, 10);
    EXPECT_EQ(rect.MaxY, 8);
}

TEST(TMultiPolyLineElement, HitsAPiece)
{
    TwoPieceLine line;
    EXPECT_TRUE(line.line->IsHitByXY(10.5, 6, 1));
    EXPECT_EQ(line.line->GetSimpleGeometryByXY(10.5, 6, 1), line.second);
    EXPECT_EQ(line.line->GetSimpleGeometryByXY(2, 0.5, 1), line.first);
    EXPECT_FALSE(line.line->IsHitByXY(5, 5, 1));
    EXPECT_EQ(line.line->GetSimpleGeometryByXY(5, 5, 1), nullptr);
}

TEST(TMultiPolyLineElement, KeepsPiecesAndFlagsLikeAPiecedArea)
{
    TwoPieceLine line;
    EXPECT_EQ(line.line->GetLinesOriginesHex(), "01");
    EXPECT_TRUE(line.line->HasLine(line.second, false));
    line.line->AddPolyLine(line.line.get(), true); // itself: ignored
    EXPECT_EQ(line.line->ElementsCount(), 2);
    auto outer = kernel::MakeElement<TMultiPolyLineElement>();
    outer->AddPolyLine(line.line.get(), true);
    line.line->InsertPolyLine(0, outer.get(), true); // a line holding this one: ignored
    EXPECT_EQ(line.line->ElementsCount(), 2);
    outer->RemoveElement(line.line.get());
    line.line->RemoveElement(line.first);
    EXPECT_FALSE(line.line->GetOrigin(0));
    EXPECT_EQ(fixtures::VerticesOf(*line.line), (Coords{{10, 0}, {10, 4}}));
    kernel::Free(line.first);
}

TEST(TMultiPolyLineElement, APiecedLineCanBeAPiece)
{
    TwoPieceLine inner;
    auto outer = kernel::MakeElement<TPolyLineAreaElement>();
    TMultiPolyLineElement* multi = inner.line.release();
    outer->AddPolyLine(multi, false);
    outer->AddPolyLine(fixtures::New<TPolyLineElement>({{0, 0}, {10, 8}}), true);
    // The inner line's numbering is (0,0), (5,0), (10,0), (10,4); read backwards, then the closing piece.
    EXPECT_EQ(fixtures::VerticesOf(*outer), (Coords{{10, 4}, {10, 0}, {5, 0}, {0, 0}}));

    // A change deep down reaches the outer area through the inner line: one vertex more, read backwards.
    inner.first->InsertXY(0, -5, 0);
    EXPECT_EQ(fixtures::VerticesOf(*outer), (Coords{{10, 4}, {10, 0}, {5, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(outer->GetCoordElement(3), inner.first->GetCoordElement(1));
}
