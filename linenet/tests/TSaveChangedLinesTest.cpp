// Dividing long segments and writing the pieces of joined lines to their owners and the line tree.
#include "linenet/TSaveChangedLines.h"
#include "JoiningFixtures.h"
#include "kernel/TMevraMessage.h"
#include "linenet/TLinComparator.h"
#include "space/TGeometry.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using fixtures::Coords;
using fixtures::Filed;
using fixtures::Joining;
using fixtures::Layer;

namespace {

/// An owner of lines that records the divisions it is told about: the piece and the sender's Angle then.
class TDivisionRecorder : public TEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDivisionRecorder)
public:
    struct Division
    {
        TElement* piece;
        double angle;
    };
    // Kept in order of arrival; the tests read entry 0 as the first piece along the line and entry
    // 1 as the next.
    std::vector<Division> divisions;

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        // The base class handles the message first. It gets the pointer by reference and could
        // leave it null, hence the null test that follows.
        TEntity::HandleMessage(msg, handled);
        if (!msg || msg->GetMessage() != tm_DivideGeometry)
            return;
        // The angle is read now, while the message is being delivered, because it describes this
        // piece and the sender may carry another value for the next one. The cast is unchecked and
        // relies on divisions being sent by a geometry.
        divisions.push_back({msg->GetData(), static_cast<TGeometry*>(msg->GetSender())->GetAngle()});
        // Taking the piece as a child makes the recorder its owner, so ElementsCount later shows
        // which lines the owner ended up with.
        AddElement(msg->GetData());
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TDivisionRecorder, TEntity);

/// Compares the new line with the fixture's old lines and saves the result into the fixture's tree.
void JoinAndSave(Joining& joining, TPolyLineElement* newLine, double snap, double minLength)
{
    // The comparator finds where the new line meets the tree's lines and yields a list of
    // segments; the saver then turns that list into pieces. Both get the same tree, so the lines
    // found are also the ones replaced.
    auto comparator = kernel::MakeElement<TLinComparator>();
    comparator->SetInput(newLine);
    comparator->SetQTree(joining.tree.get());
    comparator->SetSnapDistance(snap);
    comparator->DoIt();
    // The output passes to the test, which frees it at the end of this function, after the saver
    // has used it.
    kernel::ElementPtr<TLinesAbscEntity> list(static_cast<TLinesAbscEntity*>(comparator->GetOutput()));
    // A fatal check in a helper leaves only the helper; the calling test goes on and fails at its
    // own checks.
    ASSERT_NE(list, nullptr);
    auto save = kernel::MakeElement<TSaveChangedLines>();
    save->SetInput(list.get());
    save->SetQTree(joining.tree.get());
    save->SetMinLength(minLength);
    save->DoIt();
}

} // namespace

TEST(TDivideAbscs, LongSegmentsAreCutIntoEqualParts)
{
    struct Row
    {
        const char* name;
        // 0 leaves the cuts where they fall, and 1 puts them on whole units.
        double round;
        bool divideLines;
        Coords expected;
    };
    // A length of 10 with a maximum of 3 gives 4 parts of 2.5. With rounding, the cuts at 2.5, 5
    // and 7.5 become 2, 5 and 8, so rounded parts are no longer equal. The second segment is 2
    // long and stays whole.
    const Row rows[] = {
        {"equal_parts", 0, false, {{0, 0}, {2.5, 0}, {5, 0}, {7.5, 0}, {10, 0}, {10, 2}}},
        {"rounded", 1, true, {{0, 0}, {2, 0}, {5, 0}, {8, 0}, {10, 0}, {10, 2}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Joining joining;
        TPolyLineElement* line = joining.Line({{0, 0}, {10, 0}, {10, 2}});
        auto list = joining.ListOf(line, 0);
        fixtures::Run<TDivideAbscs>(*list, [&](TDivideAbscs& divide) {
            divide.SetMaxOutputAbscLength(3);
            divide.SetRoundKoef(row.round);
            divide.SetDivideLines(row.divideLines);
        });
        EXPECT_EQ(fixtures::VerticesOf(*line), row.expected);
        // Four parts of the long segment and the untouched short one.
        ASSERT_EQ(list->ElementsCount(), 5);
        // Index 0 is the original segment, now shortened, and 1 to 3 are the parts made by the
        // cuts. Their indices must match their places in the list, since every inserted vertex
        // shifts those behind it.
        for (int i = 1; i < 4; ++i)
        {
            EXPECT_TRUE(list->GetAbsc(i)->GetIsNew());
            // The new-end flag follows DivideLines: without it a cut only adds a vertex, and with
            // it the segment's end is also marked as a place to divide the line.
            EXPECT_EQ(list->GetAbsc(i)->GetIsNewEnd(), row.divideLines);
            EXPECT_EQ(list->GetIndex(i), i);
        }
    }
}

// The number of parts is the whole quotient plus one, even when the division leaves no remainder:
// 9 / 3 gives 4 parts of 2.25, not 3 parts of 3.
TEST(TDivideAbscs, ASegmentExactlyKTimesTheMaximumGetsKPlusOneParts)
{
    Joining joining;
    TPolyLineElement* line = joining.Line({{0, 0}, {0, 9}});
    auto list = joining.ListOf(line, 0);
    fixtures::Run<TDivideAbscs>(*list, [](TDivideAbscs& divide) { divide.SetMaxOutputAbscLength(3); });
    EXPECT_EQ(line->GetCoordsCount(), 5);
    EXPECT_NEAR(line->GetY(1), 2.25, 1e-12);
}

// A length of 1 with a maximum of 0.3 asks for 4 parts of 0.25, but on whole units each cut falls
// on 0 or 1, an existing vertex. Such a cut must add nothing and the work must still finish,
// though the segment stays longer than the maximum.
TEST(TDivideAbscs, ARoundingOntoTheSegmentsEndDoesNotLoop)
{
    Joining joining;
    TPolyLineElement* line = joining.Line({{0, 0}, {1, 0}});
    auto list = joining.ListOf(line, 0);
    fixtures::Run<TDivideAbscs>(*list, [](TDivideAbscs& divide) {
        divide.SetMaxOutputAbscLength(0.3);
        divide.SetRoundKoef(1);
    });
    EXPECT_EQ(line->GetCoordsCount(), 2);
}

TEST(TSaveChangedLines, OneCrossingGivesFourPiecesTwoToEachLinesOwners)
{
    Joining joining;
    TPolyLineElement* old = joining.Old({{-5, 0}, {5, 0}});
    TPolyLineElement* newLine = joining.Line({{0, -5}, {0, 5}});
    auto oldOwner = kernel::MakeElement<TDivisionRecorder>();
    auto newOwner = kernel::MakeElement<TDivisionRecorder>();
    oldOwner->AddElement(old);
    newOwner->AddElement(newLine);

    // A minimum length of 0 keeps every piece, so all four parts of the crossing reach the owners
    // and the tree.
    JoinAndSave(joining, newLine, 0.01, 0);

    // Both lines went; the layer and the tree hold the four pieces.
    EXPECT_EQ(oldOwner->ElementsCount(), 2);
    EXPECT_EQ(newOwner->ElementsCount(), 2);
    ASSERT_EQ(oldOwner->divisions.size(), 2u);
    ASSERT_EQ(newOwner->divisions.size(), 2u);
    const std::set<TElement*> filed = Filed(*joining.tree);
    EXPECT_EQ(filed.size(), 4u);
    for (const auto* owner : {oldOwner.get(), newOwner.get()})
        for (const auto& division : owner->divisions)
        {
            EXPECT_TRUE(filed.contains(division.piece));
            // Angle 0 means that the piece runs the same way as the line it came from.
            EXPECT_EQ(division.angle, 0.0);
        }
    auto* oldFirst = static_cast<TPolyLineElement*>(oldOwner->divisions[0].piece);
    auto* oldSecond = static_cast<TPolyLineElement*>(oldOwner->divisions[1].piece);
    EXPECT_EQ(fixtures::VerticesOf(*oldFirst), (Coords{{-5, 0}, {0, 0}}));
    EXPECT_EQ(fixtures::VerticesOf(*oldSecond), (Coords{{0, 0}, {5, 0}}));
    EXPECT_EQ(fixtures::VerticesOf(*static_cast<TPolyLineElement*>(newOwner->divisions[1].piece)),
              (Coords{{0, 0}, {0, 5}}));
    // A piece's extent and label come from its own vertices.
    EXPECT_EQ(oldSecond->GetMinX(), 0.0);
    // The label's x is the middle of 0 and 5; had it been carried over from the whole line it
    // would be 0.
    EXPECT_EQ(oldSecond->GetRefX(), 2.5);
}

TEST(TSaveChangedLines, ANewLineLyingOnOldLinesHandsThemOverWithTheirDirection)
{
    Joining joining;
    TPolyLineElement* east = joining.Old({{0, 0}, {1, 0}, {2, 0}});
    // Drawn from 4 to 2, against the new line, so that the two halves differ only in direction.
    TPolyLineElement* west = joining.Old({{4, 0}, {3, 0}, {2, 0}});
    TPolyLineElement* newLine = joining.Line({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    auto owner = kernel::MakeElement<TDivisionRecorder>();
    owner->AddElement(newLine);
    // Watches the line without owning it. The raw pointer must not be followed after the save,
    // which is expected to free the line.
    const kernel::Alive newLineAlive(newLine);

    JoinAndSave(joining, newLine, 0.01, 0);

    EXPECT_FALSE(static_cast<bool>(newLineAlive));
    ASSERT_EQ(owner->divisions.size(), 2u);
    // The owner receives the old line itself, not a copy, so no duplicate geometry enters the
    // tree.
    EXPECT_EQ(owner->divisions[0].piece, east);
    EXPECT_EQ(owner->divisions[0].angle, 0.0);
    EXPECT_EQ(owner->divisions[1].piece, west);
    // Angle 1 tells the owner that the piece runs against the line it replaces; the old line's
    // vertices are not turned round.
    EXPECT_EQ(owner->divisions[1].angle, 1.0);
    EXPECT_EQ(fixtures::VerticesOf(*east), (Coords{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(Filed(*joining.tree), (std::set<TElement*>{east, west}));
}

TEST(TSaveChangedLines, AnUnchangedLineIsFiledOnlyWhenLongerThanMinLength)
{
    // 4.0 equals the minimum and is left out, 4.5 exceeds it and is filed: the comparison is
    // strict.
    for (double length : {4.0, 4.5})
    {
        SCOPED_TRACE(length);
        Joining joining;
        TPolyLineElement* line = joining.Line({{0, 0}, {length, 0}});
        JoinAndSave(joining, line, 0.01, 4.0);
        EXPECT_EQ(Filed(*joining.tree).contains(line), length > 4.0);
    }
}

// The crossing at (0, 0) cuts the new line into pieces of 0.5 and 5. With a minimum of 1 the short
// one reaches neither the owner nor the tree, which leaves the two halves of the old line and one
// new piece, 3 in all.
TEST(TSaveChangedLines, PiecesNotLongerThanMinLengthAreDropped)
{
    Joining joining;
    joining.Old({{-5, 0}, {5, 0}});
    TPolyLineElement* newLine = joining.Line({{0, -0.5}, {0, 5}});
    auto owner = kernel::MakeElement<TDivisionRecorder>();
    owner->AddElement(newLine);
    JoinAndSave(joining, newLine, 0.01, 1);
    ASSERT_EQ(owner->divisions.size(), 1u);
    EXPECT_EQ(fixtures::VerticesOf(*static_cast<TPolyLineElement*>(owner->divisions[0].piece)),
              (Coords{{0, 0}, {0, 5}}));
    EXPECT_EQ(Filed(*joining.tree).size(), 3u);
}

TEST(TSaveChangedLines, FailuresNameTheLine)
{
    testsupport::ScopedRecordingNotifier notifier;
    Joining joining;
    auto* line = joining.Add(kernel::NewElement<fixtures::TFaultyLine>(), {{0, 0}, {5, 0}});
    line->SetCislo(17);
    auto list = joining.ListOf(line, 0.01);
    // No comparator runs here, so the segment is flagged as new by hand.
    list->GetAbsc(0)->SetIsNew(true);
    // The fault is switched on for this one run only, so that building the line and reading it
    // back afterwards are not affected.
    line->armed = true;
    auto save = kernel::MakeElement<TSaveChangedLines>();
    save->SetInput(list.get());
    save->SetQTree(joining.tree.get());
    // The exception must not leave DoIt: it becomes one notification, with the line's number and
    // the fault's own text, and an error code of 1.
    save->DoIt();
    line->armed = false;
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Chyba při ukládání linie č. 17 : Vadná linie"}));
    EXPECT_EQ(save->GetError(), 1) << "the caller must learn the line was not saved";
    // The failed save left the line with both of its vertices.
    EXPECT_EQ(line->GetCoordsCount(), 2);
    // A run that succeeds answers success again.
    save->DoIt();
    // The saver is reused with the same input, so the error code has to be reset by each run and
    // not stay at 1.
    EXPECT_EQ(save->GetError(), 0);
}

TEST(TSaveChangedLines, DriverJoinsALayerIntoItsNewLinesList)
{
    Layer layer;
    layer.Line({{0, 0}, {100, 0}});
    layer.Line({{50, -50}, {50, 50}});
    // Starts 3 units before the first line's begin at (0, 0), so it joins only if the driver's own
    // snap distance reaches that far.
    layer.Line({{-3, 0}, {-40, 0}});
    auto driver = kernel::MakeElement<TestLinJoiner>();
    driver->SetInput(layer.list.get());
    driver->DoIt();
    TPolyLineString* result = driver->GetNewLinesList();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetName(), "Nové linie");
    // The originals stay; the copies are the network: the crossing cut both, the third line's end
    // snaps onto the first line's end.
    EXPECT_EQ(layer.list->ElementsCount(), 5);
    double length = 0;
    for (int i = 0; i < result->ElementsCount(); ++i)
        length += static_cast<TPolyLineElement*>(result->Get(i))->GetLength();
    EXPECT_EQ(result->ElementsCount(), 5);
    // The third line is drawn 37 long and becomes 40 when its begin moves from -3 to 0. The two
    // crossing lines keep their 100 each, so cutting lost nothing.
    EXPECT_NEAR(length, 100 + 100 + 40, 1e-9);
}
