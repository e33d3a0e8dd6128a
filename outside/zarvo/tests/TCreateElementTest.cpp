/*
 * Checks the tool that creates an element from a class name and gives it a name, first driven from
 * C++ and then from a script. The inputs are set before DoIt, and the output is read afterwards.
 * Ownership depends on the caller: C++ code frees the output itself, while a script run frees
 * whatever nothing else holds.
 */
#include "ScriptScene.h"

#include "kernel/ElementHandle.h"
#include "kernel/TStringElement.h"
#include "outside/zarvo/TCreateElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kernel::MakeElement;
using zarvo_test::ScriptScene;

namespace {

TEST(TCreateElement, CreatesTheNamedClassWithTheRegistrysRetryAndNamesIt)
{
    ScriptScene scene;
    auto tool = MakeElement<TCreateElement>();
    tool->SetPropertyNumber(0, "StringElement");
    tool->SetPropertyNumber(1, "Porost 12");
    tool->DoIt();

    // Run from C++ the caller owns what the tool made.
    kernel::ElementPtr<TElement> made(tool->GetOutput());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassName(), "TStringElement");
    EXPECT_EQ(made->GetName(), "Porost 12");
    // The tool keeps the class name as it was given, without the T of the class actually made.
    EXPECT_EQ(tool->GetElementClassName(), "StringElement");
    EXPECT_EQ(tool->NumberToPropertyName(2), "");
}

TEST(TCreateElement, AnUnknownOrEmptyClassLeavesNoOutput)
{
    ScriptScene scene;
    auto tool = MakeElement<TCreateElement>();
    auto earlier = MakeElement<TStringElement>();
    // A preset output shows that DoIt clears it even when nothing is created.
    tool->SetOutput(earlier.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
    EXPECT_TRUE(scene.Errors().empty());

    tool->SetElementClassName("Nesmysl");
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
    // An empty class name stays silent, but an unregistered one is reported, with the T in front.
    EXPECT_EQ(scene.Errors(), std::vector<std::string>{"Neregistrovaný element: TNesmysl"});
}

TEST(TCreateElement, WhatItMakesForAScriptIsFreedWithTheRunUnlessSomethingHoldsIt)
{
    ScriptScene scene;
    auto line = scene.RunLine(R"(
local tool = create("CreateElement")
tool[0] = "TStringElement"
tool[1] = "dočasný"
tool:DoIt()
local loose = tool.Output
tool:DoIt()
Input:AddElement(tool.Output)    -- the second one is kept by the input
free(tool)
return loose.Name
)",
                              scene.input.get());
    EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
    EXPECT_EQ(line->GetResultLine(), "dočasný");
    // Each DoIt made a separate element, and only the second was added to the input.
    ASSERT_EQ(scene.input->ElementsCount(), 1);
    EXPECT_EQ(scene.input->Get(0)->GetName(), "dočasný");
    // The loose one is gone: under the sanitizers a leak would fail the test.
}

} // namespace
