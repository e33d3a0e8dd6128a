// Answers per run-time type: the memo gives what its computation gives, however many types take turns, and a class
// whose record skips a C++ base is still told by its run-time type (also by the line extractor's walk).
#include "mapmodels/ElementKinds.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TLineExtractor.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A polyline whose class record names an ancestor above TPolyLineElement as its parent: its record does not
/// say it is a polyline, its C++ type does.
class TLineWithFarParent : public TPolyLineElement
{
public:
    QUORDA_ELEMENT_CLASS(TLineWithFarParent)
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLineWithFarParent, TGeometry);

namespace {

bool IsPolyLineByCast(const TElement& element)
{
    return dynamic_cast<const TPolyLineElement*>(&element) != nullptr;
}

TEST(TypeMemo, AnswersAsItsComputationWhenMoreTypesTakeTurnsThanItKeeps)
{
    std::vector<kernel::ElementPtr<TElement>> elements;
    elements.emplace_back(kernel::NewElement<TPolyLineElement>());
    elements.emplace_back(kernel::NewElement<TPolyLineAreaElement>());
    elements.emplace_back(kernel::NewElement<TAreaElement>());
    elements.emplace_back(kernel::NewElement<TPolyLineString>());
    elements.emplace_back(kernel::NewElement<TLineWithFarParent>());
    mapmodels::TypeMemo<bool, 3> memo;
    int computed = 0;
    for (int round = 0; round < 4; ++round)
        for (const auto& element : elements)
        {
            const bool answer = memo.Of(*element, [&](const TElement& e) {
                ++computed;
                return IsPolyLineByCast(e);
            });
            EXPECT_EQ(answer, IsPolyLineByCast(*element)) << element->ClassName() << " in round " << round;
        }
    // Five types through three places: each is worked out again whenever it was pushed out meanwhile.
    EXPECT_GT(computed, 5);

    mapmodels::TypeMemo<bool> roomy;
    computed = 0;
    for (int round = 0; round < 4; ++round)
        for (const auto& element : elements)
            roomy.Of(*element, [&](const TElement& e) {
                ++computed;
                return IsPolyLineByCast(e);
            });
    EXPECT_EQ(computed, 5);
}

TEST(AsElement, TakesTheRecordOrTheRunTimeType)
{
    kernel::ElementPtr<TElement> line(kernel::NewElement<TPolyLineElement>());
    kernel::ElementPtr<TElement> farLine(kernel::NewElement<TLineWithFarParent>());
    kernel::ElementPtr<TElement> area(kernel::NewElement<TPolyLineAreaElement>());
    ASSERT_FALSE(farLine->Is<TPolyLineElement>());

    EXPECT_EQ(mapmodels::AsElement<TPolyLineElement>(line.get()), dynamic_cast<TPolyLineElement*>(line.get()));
    EXPECT_EQ(mapmodels::AsElement<TPolyLineElement>(farLine.get()), dynamic_cast<TPolyLineElement*>(farLine.get()));
    EXPECT_NE(mapmodels::AsElement<TPolyLineElement>(farLine.get()), nullptr);
    EXPECT_EQ(mapmodels::AsElement<TAreaElement>(area.get()), dynamic_cast<TAreaElement*>(area.get()));
    EXPECT_EQ(mapmodels::AsElement<TAreaElement>(line.get()), nullptr);
    EXPECT_EQ(mapmodels::AsElement<TAreaElement>(nullptr), nullptr);
}

TEST(TLineExtractor, TellsLinesByTheirRunTimeTypeAmongManyTypes)
{
    MapModels_Initialize();
    // More kinds of element than the walk keeps answers for, each met more than once, and a line whose record
    // does not name TPolyLineElement.
    auto layer = kernel::MakeElement<TOwnerEntity>();
    std::vector<TElement*> expected;
    for (int round = 0; round < 2; ++round)
    {
        auto* farLine = kernel::NewElement<TLineWithFarParent>();
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        auto* piece = kernel::NewElement<TPolyLineElement>();
        area->AddPolyLine(piece, true);
        auto* strings = kernel::NewElement<TPolyLineString>();
        auto* stringLine = kernel::NewElement<TPolyLineElement>();
        strings->AddElement(stringLine);
        layer->AddElement(farLine);
        layer->AddElement(area);
        layer->AddElement(strings);
        layer->AddElement(kernel::NewElement<TAreaString>());
        layer->AddElement(kernel::NewElement<TPointString>());
        layer->AddElement(kernel::NewElement<TTextString>());
        layer->AddElement(kernel::NewElement<TPointElement>());
        layer->AddElement(kernel::NewElement<TTextElement>());
        layer->AddElement(kernel::NewElement<TAreaElement>());
        layer->AddElement(kernel::NewElement<TOwnerEntity>());
        expected.insert(expected.end(), {farLine, piece, stringLine});
    }
    auto tool = kernel::MakeElement<TLineExtractor>();
    tool->SetInput(layer.get());
    tool->SetNoDuplicates(true);
    tool->DoIt();
    auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
    ASSERT_NE(output, nullptr);
    std::vector<TElement*> collected;
    for (int i = 0; i < output->ElementsCount(); ++i)
        collected.push_back(output->Get(i));
    EXPECT_EQ(collected, expected);
}

} // namespace
