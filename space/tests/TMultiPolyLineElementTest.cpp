#include "space/TMultiPolyLineElement.h"

#include "graphics/TRectangle.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

namespace {

/// The numbering read a block at a time (GetCoordElements), as whole-chain operations read it.
Coords BlockVerticesOf(const TPolyElement& chain)
{
    const space::VertexReader vertices(chain);
    Coords result;
    for (int i = 0; i < vertices.Count(); ++i)
        result.push_back(space::VertexValue(vertices.At(i)));
    return result;
}

/// The line reads as one built afresh from the pieces it now holds, with the flags of their slots.
void ExpectReadsAsFresh(const TMultiPolyLineElement& line, const std::string& path)
{
    auto fresh = kernel::MakeElement<TMultiPolyLineElement>();
    for (int i = 0; i < line.ElementsCount(); ++i)
        if (TElement* piece = line.Get(i); piece && piece->Is<TPolyLineElement>())
            fresh->AddPolyLine(static_cast<TPolyLineElement*>(piece), line.GetOrigin(i));
    EXPECT_EQ(line.GetCoordsCount(), fresh->GetCoordsCount()) << path;
    EXPECT_EQ(fixtures::VerticesOf(line), fixtures::VerticesOf(*fresh)) << path;
    EXPECT_EQ(BlockVerticesOf(line), fixtures::VerticesOf(*fresh)) << path;
    fresh->FreeAll();
}

/// Empties a list without telling its children, then frees them as their owner would have.
void ClearAndFree(TEntity& entity)
{
    std::vector<TElement*> children;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        children.push_back(entity.Get(i));
    entity.Clear();
    for (TElement* child : children)
    {
        child->RemoveOwner(&entity);
        if (child->NoOwners())
            kernel::Free(child);
    }
}

} // namespace

TEST(TMultiPolyLineElement, EveryChangeOfALineOrAPieceIsSeenByTheNextRead)
{
    struct Case
    {
        const char* path;
        std::function<void(TMultiPolyLineElement& line, TPolyLineElement& middle)> change;
    };
    const Case cases[] = {
        {"AddElement",
         [](auto& line, auto&) {
             line.AddElement(fixtures::New<TPolyLineElement>({{9, 9}, {8, 8}}));
         }},
        {"InsertElement",
         [](auto& line, auto&) {
             line.InsertElement(1, fixtures::New<TPolyLineElement>({{9, 9}, {8, 8}}));
         }},
        {"RemoveElement",
         [](auto& line, auto& middle) {
             line.RemoveElement(&middle);
             kernel::Free(&middle);
         }},
        {"RemoveElementIndex",
         [](auto& line, auto&) {
             kernel::ElementPtr<TElement> gone(line.Get(0));
             line.RemoveElementIndex(0);
         }},
        {"FreeElement", [](auto& line, auto& middle) { line.FreeElement(&middle); }},
        {"FreeElementIndex", [](auto& line, auto&) { line.FreeElementIndex(2); }},
        {"FreeAll", [](auto& line, auto&) { line.FreeAll(); }},
        {"HardFreeAll", [](auto& line, auto&) { line.HardFreeAll(); }},
        {"FastFreeAll", [](auto& line, auto&) { line.FastFreeAll(); }},
        {"Clear", [](auto& line, auto&) { ClearAndFree(line); }},
        {"ExchangeElementsIndex", [](auto& line, auto&) { line.ExchangeElementsIndex(0, 2); }},
        {"piece's AddXY", [](auto&, auto& middle) { middle.AddXY(7, 7); }},
        {"piece's HardFreeAll", [](auto&, auto& middle) { middle.HardFreeAll(); }},
        {"piece's FastFreeAll", [](auto&, auto& middle) { middle.FastFreeAll(); }},
        {"piece's Clear", [](auto&, auto& middle) { ClearAndFree(middle); }},
        {"piece's ExchangeElementsIndex", [](auto&, auto& middle) { middle.ExchangeElementsIndex(0, 2); }},
    };
    for (const Case& c : cases)
    {
        auto line = kernel::MakeElement<TMultiPolyLineElement>();
        auto* middle = fixtures::New<TPolyLineElement>({{10, 0}, {10, 4}, {12, 6}});
        line->AddPolyLine(fixtures::New<TPolyLineElement>({{0, 0}, {5, 0}, {10, 0}}), true);
        line->AddPolyLine(middle, true);
        line->AddPolyLine(fixtures::New<TPolyLineElement>({{0, 9}, {6, 8}, {12, 6}}), false);
        // Read first, so the numbering is cached before the change.
        ExpectReadsAsFresh(*line, std::string(c.path) + " (before)");
        c.change(*line, *middle);
        ExpectReadsAsFresh(*line, c.path);
    }
}
