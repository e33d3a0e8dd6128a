// Collecting lines below an element: shared lines, the depth limit and the hole rule, copies, a wrong output.
#include "mapmodels/TLineExtractor.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/space/SpaceFixtures.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using fixtures::Coords;

namespace {

/// A layer of two areas built of shared lines: a square split by the shared line `middle`, the left half with a
/// hole of its own lines.
struct SharedLineLayer
{
    SharedLineLayer()
    {
        MapModels_Initialize();
        // The left ring ends by going up the middle line from (5, 0) to (5, 10), and the right
        // ring comes back down it, hence true here and false there.
        left->AddPolyLine(leftOuter, true);
        left->AddPolyLine(middle, true);
        right->AddPolyLine(rightOuter, true);
        right->AddPolyLine(middle, false);
        hole->AddPolyLine(holeLine, true);
        // The hole hangs on the left area alone and is no element of the layer, so its line can be
        // reached only through that area.
        left->AddHole(hole);
        layer->AddElement(left);
        layer->AddElement(right);
    }
    kernel::ElementPtr<TOwnerEntity> layer = kernel::MakeElement<TOwnerEntity>();
    TPolyLineElement* leftOuter = fixtures::New<TPolyLineElement>({{5, 10}, {0, 10}, {0, 0}, {5, 0}});
    TPolyLineElement* middle = fixtures::New<TPolyLineElement>({{5, 0}, {5, 10}});
    TPolyLineElement* rightOuter = fixtures::New<TPolyLineElement>({{5, 0}, {10, 0}, {10, 10}, {5, 10}});
    TPolyLineElement* holeLine = fixtures::New<TPolyLineElement>({{1, 1}, {2, 1}, {2, 2}, {1, 1}});
    TPolyLineAreaElement* left = kernel::NewElement<TPolyLineAreaElement>();
    TPolyLineAreaElement* right = kernel::NewElement<TPolyLineAreaElement>();
    TPolyLineAreaElement* hole = kernel::NewElement<TPolyLineAreaElement>();
};

std::vector<TElement*> Collected(TLineExtractor& tool)
{
    std::vector<TElement*> lines;
    // A missing output, or one that is no TEntity, gives an empty list, because the failed cast
    // stops the loop before its first step.
    auto* output = dynamic_cast<TEntity*>(tool.GetOutput());
    for (int i = 0; output && i < output->ElementsCount(); ++i)
        lines.push_back(output->Get(i));
    return lines;
}

long CountOf(const std::vector<TElement*>& lines, const TElement* line)
{
    // Lines are compared by address, so a copy with equal vertices does not count as the original.
    return std::count(lines.begin(), lines.end(), line);
}

} // namespace

TEST(TLineExtractor, ASharedLineIsCollectedOnceOnlyWithNoDuplicates)
{
    SharedLineLayer model;
    for (bool noDuplicates : {false, true})
    {
        SCOPED_TRACE(noDuplicates);
        auto tool = kernel::MakeElement<TLineExtractor>();
        tool->SetInput(model.layer.get());
        tool->SetNoDuplicates(noDuplicates);
        tool->DoIt();
        const auto lines = Collected(*tool);
        // The middle line is met once under each area. The full walk therefore gives two outer
        // lines, the hole's line and the middle line twice, five in all, or four without the
        // repeat.
        EXPECT_EQ(CountOf(lines, model.middle), noDuplicates ? 1 : 2);
        EXPECT_EQ(CountOf(lines, model.leftOuter), 1);
        EXPECT_EQ(CountOf(lines, model.rightOuter), 1);
        EXPECT_EQ(CountOf(lines, model.holeLine), 1);
        EXPECT_EQ(lines.size(), noDuplicates ? 4u : 5u);
    }
    // The model's lines outlive the tools that collected them.
    EXPECT_EQ(model.middle->GetCoordsCount(), 2);
}

TEST(TLineExtractor, DepthLimitAndTheHoleRule)
{
    struct Case
    {
        int maxLevel;
        std::size_t lines;
        bool holeCollected;
    };
    // Depth 1 the layer, 2 the areas, 3 their pieces; the hole's pieces lie deeper but holes ignore the limit.
    const Case cases[] = {{3, 4, true}, {2, 0, false}, {1, 0, false}, {0, 4, true}, {-5, 4, true}};
    // Zero and negative limits switch the limit off, so 0 and -5 give the same four lines as 3.
    // With 2 the walk ends at the areas, and the hole's line is left out together with the outer
    // pieces.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxLevel);
        SharedLineLayer model;
        auto tool = kernel::MakeElement<TLineExtractor>();
        tool->SetInput(model.layer.get());
        tool->SetNoDuplicates(true);
        tool->SetMaxLevel(c.maxLevel);
        tool->DoIt();
        const auto lines = Collected(*tool);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(CountOf(lines, model.holeLine), c.holeCollected ? 1 : 0);
    }
}

TEST(TLineExtractor, AMultiAreasHolesAreNotWalkedByTheHoleRule)
{
    MapModels_Initialize();
    auto multi = kernel::MakeElement<TMultiAreaElement>();
    auto* part = kernel::NewElement<TPolyLineAreaElement>();
    auto* outline = fixtures::New<TPolyLineElement>({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    part->AddPolyLine(outline, true);
    multi->AddElement(part);
    auto* hole = kernel::NewElement<TPolyLineAreaElement>();
    auto* holeLine = fixtures::New<TPolyLineElement>({{20, 20}, {21, 20}, {21, 21}, {20, 20}});
    hole->AddPolyLine(holeLine, true);
    // The hole is attached to the multi-area itself and not to its part. A hole of a single
    // line-built area is collected, as the shared layer shows, but this one is passed over and
    // only the outline remains.
    multi->AddHole(hole);

    auto tool = kernel::MakeElement<TLineExtractor>();
    tool->SetInput(multi.get());
    tool->DoIt();
    const auto lines = Collected(*tool);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], outline);
}

TEST(TLineExtractor, CopiesKeepVerticesAndStoredPropertiesAndBelongToTheOutputAlone)
{
    SharedLineLayer model;
    model.middle->SetName("hranice");
    auto tool = kernel::MakeElement<TLineExtractor>();
    // The input is one area and not the layer. Its pieces come in the order they were added, so
    // index 0 is the copy of the outer line and index 1 that of the middle line.
    tool->SetInput(model.right);
    tool->SetCopyLines(true);
    tool->DoIt();
    const auto lines = Collected(*tool);
    ASSERT_EQ(lines.size(), 2u);
    auto* copy = dynamic_cast<TPolyLineElement*>(lines[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, model.middle);
    EXPECT_EQ(copy->GetName(), "hranice");
    // The right area walks the middle line backwards, yet the copy keeps the stored order (5, 0),
    // (5, 10).
    EXPECT_EQ(fixtures::VerticesOf(*copy), fixtures::VerticesOf(*model.middle));
    EXPECT_EQ(fixtures::VerticesOf(*dynamic_cast<TPolyLineElement*>(lines[0])),
              fixtures::VerticesOf(*model.rightOuter));
    EXPECT_EQ(copy->GetOwnersCount(), 1);
}

TEST(TLineExtractor, ASecondRunAppendsToTheOutputAndTheCallersOutputOutlivesTheTool)
{
    SharedLineLayer model;
    auto output = kernel::MakeElement<TOwnerEntity>();
    output->AddElement(fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}}));
    auto tool = kernel::MakeElement<TLineExtractor>();
    tool->SetInput(model.right);
    tool->SetOutput(output.get());
    tool->DoIt();
    tool->DoIt();
    // One line was there beforehand, and each run appends the two pieces of the right area: 1 + 2
    // + 2 = 5. Duplicates are not suppressed, so the second run adds the same lines again.
    EXPECT_EQ(Collected(*tool).size(), 5u);
    tool.reset();
    EXPECT_EQ(output->ElementsCount(), 5);
    // The tool has withdrawn as an owner, and the smart pointer that still holds the output is not
    // counted as one.
    EXPECT_EQ(output->GetOwnersCount(), 0);
}

TEST(TLineExtractor, AnOutputThatIsNoEntityIsReportedAndLeftAlone)
{
    SharedLineLayer model;
    testsupport::ScopedRecordingMainTool mainTool;
    auto tool = kernel::MakeElement<TLineExtractor>();
    auto* plain = fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}});
    tool->SetInput(model.layer.get());
    // A vertex of the line serves as an output that is an element but no TEntity.
    tool->SetOutput(plain->GetCoordElement(0));
    tool->DoIt();
    // The protocol is read only after pumping, which delivers the lines that the tool has
    // reported.
    mainTool.Pump();
    EXPECT_EQ(mainTool->Protocol(), std::vector<std::string>{"ERROR: LineExtractor expected TEntity at output!"});
    EXPECT_EQ(plain->GetCoordsCount(), 2);
    // The tool goes before the line is freed, because its output is a vertex belonging to that
    // line.
    tool.reset();
    kernel::Free(plain);
}
