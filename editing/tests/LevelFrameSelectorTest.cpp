/*
 * Checks that the selector evaluates its level expression afresh on each DoIt instead of keeping
 * an earlier result. The expression here is an element's handle as decimal text, and a run that
 * finds no element must answer null.
 */
#include "editing/LevelFrameSelector.h"

#include "EditorScene.h"

#include "graphics/TRectEntity.h"
#include "kernel/ElementHandle.h"

#include <gtest/gtest.h>

#include <string>

namespace editing_tests {
namespace {

std::string Handle(TElement* element)
{
    return std::to_string(kernel::HandleOf(element));
}

TEST(TLevelFrameSelector, AnswersTheLevelItsExpressionNamesAtEveryRun)
{
    EditorScene scene;
    auto selector = kernel::MakeElement<TLevelFrameSelector>();
    selector->DoIt();
    EXPECT_EQ(selector->GetOutput(), nullptr) << "no expression names no frame";

    selector->SetLevelName(Handle(scene.level));
    selector->SetX(-1e9);
    selector->DoIt();
    EXPECT_EQ(selector->GetOutput(), scene.level) << "the level is the frame wherever the point lies";

    // A level replaced after the selector was set up: the next run finds what the expression names now.
    auto* later = kernel::NewElement<TRectEntity>();
    scene.model->AddElement(later);
    selector->SetLevelName(Handle(later));
    selector->DoIt();
    EXPECT_EQ(selector->GetOutput(), later);
    // The selector still holds the handle text of the freed level, so this run must clear the
    // output left by the previous one.
    scene.model->FreeElement(later);
    selector->DoIt();
    EXPECT_EQ(selector->GetOutput(), nullptr) << "a freed level is no frame";
}

} // namespace
} // namespace editing_tests
