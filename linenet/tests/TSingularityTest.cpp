/*
 * Checks how a singularity, which marks one vertex of a line by index, keeps its mark while the
 * line changes. Divide builds the division message by hand and passes it straight to the handler,
 * so no line is really cut; the singularity works from the sender and the vertex count of the
 * piece. The other tests cover the holding of the line as a child: what is left when the line is
 * freed elsewhere, and what happens when another line takes its place.
 */
#include "linenet/TSingularity.h"

#include "NetworkFixtures.h"
#include "kernel/TMevraMessage.h"

#include <gtest/gtest.h>

using fixtures::Layer;

namespace {

/// Delivers message 64 (the line divided, `piece` its new beginning) to the singularity as the dispatcher would.
bool Divide(TSingularity& singularity, TElement* sender, TElement* piece)
{
    TMevraMessage* msg = kernel::NewElement<TMevraMessage>(int(tm_DivideGeometry), sender, &singularity, piece, false);
    // Starts as true, so a false result shows that the handler itself cleared it.
    bool handled = true;
    singularity.HandleMessage(msg, handled);
    kernel::Free(msg);
    return handled;
}

// Vertices lie one unit apart on the x axis, so a vertex's index is also its x.
fixtures::Coords Straight(int count)
{
    fixtures::Coords points;
    for (int i = 0; i < count; ++i)
        points.push_back({double(i), 0});
    return points;
}

} // namespace

TEST(TSingularity, StaysOnTheVertexWhenItsLineIsDivided)
{
    struct Row
    {
        const char* name;
        int index;
        bool movesToPiece;
        int indexAfter;
    };
    // The piece has 4 vertices and covers indices 0 to 3 of the old line, so the cut is at 3.
    // Index 5 stays on the line as 5 - 3 = 2, index 2 moves to the piece unchanged, and index 3,
    // shared by both, stays on the line as 0.
    for (const Row& row : {Row{"after_the_cut_stays", 5, false, 2}, Row{"before_the_cut_moves", 2, true, 2},
                           Row{"at_the_cut_stays", 3, false, 0}})
    {
        SCOPED_TRACE(row.name);
        Layer layer;
        TPolyLineElement* line = layer.Line(Straight(9));
        TPolyLineElement* piece = layer.Line(Straight(4));
        auto singularity = kernel::MakeElement<TSingularity>();
        singularity->SetLine(line);
        singularity->SetCoordIndex(row.index);
        EXPECT_FALSE(Divide(*singularity, line, piece));
        EXPECT_EQ(singularity->GetLine(), row.movesToPiece ? piece : line);
        EXPECT_EQ(singularity->GetCoordIndex(), row.indexAfter);
        // Held as a child: the singularity owns the line it marks and no longer the one it left.
        EXPECT_TRUE(singularity->GetLine()->IsMyOwner(singularity.get()));
        EXPECT_EQ(singularity->ElementsCount(), 1);
    }
}

TEST(TSingularity, IgnoresDivisionsOfOtherLinesAndMessagesWithoutPiece)
{
    Layer layer;
    TPolyLineElement* line = layer.Line(Straight(9));
    TPolyLineElement* other = layer.Line(Straight(9));
    auto singularity = kernel::MakeElement<TSingularity>();
    singularity->SetLine(line);
    singularity->SetCoordIndex(5);
    Divide(*singularity, other, layer.Line(Straight(4)));
    // A division without a piece gives no vertex count to shift by, so line and index must stay as
    // they are.
    Divide(*singularity, line, nullptr);
    EXPECT_EQ(singularity->GetLine(), line);
    EXPECT_EQ(singularity->GetCoordIndex(), 5);
}

TEST(TSingularity, LineFreedElsewhereLeavesNoLine)
{
    Layer layer;
    TPolyLineElement* line = layer.Line(Straight(3));
    auto singularity = kernel::MakeElement<TSingularity>();
    // Set before there is a line, and still readable after the line has gone.
    singularity->SetPropertyStringByName("X", "12.5");
    singularity->SetLine(line);
    kernel::Free(line);
    EXPECT_EQ(singularity->GetLine(), nullptr);
    EXPECT_EQ(singularity->ElementsCount(), 0);
    EXPECT_DOUBLE_EQ(singularity->GetX(), 12.5);
}

TEST(TSingularity, ReplacedLineHeldByNobodyElseGoes)
{
    Korvel_Initialize();
    auto singularity = kernel::MakeElement<TSingularity>();
    auto* alone = kernel::NewElement<TPolyLineElement>();
    // The singularity is the only holder of this line, so the pointer must not be used once
    // another line is set.
    singularity->SetLine(alone);
    Layer layer;
    TPolyLineElement* next = layer.Line(Straight(2));
    singularity->SetLine(next);
    EXPECT_EQ(singularity->GetLine(), next);
    EXPECT_EQ(singularity->ElementsCount(), 1);
    singularity.reset(); // frees nothing the layer still holds
    EXPECT_EQ(layer.list->ElementsCount(), 1);
}
