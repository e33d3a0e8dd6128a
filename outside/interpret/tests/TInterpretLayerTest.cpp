/*
 * Covers how a layer gets its interpret, created from a class name or handed over ready made, and
 * who frees it afterwards. Interpret_Initialize runs before a layer is made, so that classes can
 * be found by name. Settings made on the layer are passed on to its interpret, and the name of the
 * drawn class is derived from the layer's data entity.
 */
#include "outside/interpret/TInterpretLayer.h"

#include "InterpretFixtures.h"

#include "graphics/TText.h"
#include "kernel/TOwnerEntity.h"
#include "outside/interpret/InterpretPackage.h"
#include "outside/interpret/TGeneralInterpret.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TInterpretLayer, CreatesItsInterpretByClassNameAndPassesItsColourSettings)
{
    Interpret_Initialize();
    auto layer = kernel::MakeElement<TInterpretLayer>();
    layer->SetUseColor(true);
    layer->SetInterpretName("TGeneralXYInterpret");
    auto* interpret = dynamic_cast<TGeneralXYInterpret*>(layer->GetInterpret());
    ASSERT_NE(interpret, nullptr);
    EXPECT_TRUE(interpret->GetUseColor()) << "a new interpret gets the layer's settings";
    layer->SetUseColor(false);
    EXPECT_FALSE(interpret->GetUseColor());
    layer->SetColor(255); // the interpret publishes no Color: only the layer keeps it
    EXPECT_EQ(layer->GetColor(), 255);
    EXPECT_EQ(layer->GetInterpretName(), "TGeneralXYInterpret");

    // A name that yields no interpret does not keep the earlier one: the layer drops it, and the
    // name reads back empty.
    layer->SetInterpretName("TRectEntity"); // registered, but no interpret
    EXPECT_EQ(layer->GetInterpret(), nullptr);
    EXPECT_EQ(layer->GetInterpretName(), "");
}

TEST(TInterpretLayer, OwnsOnlyAnInterpretThatHadNoOwner)
{
    Interpret_Initialize();
    std::vector<std::string> log;
    auto holder = kernel::MakeElement<TOwnerEntity>();
    auto* held = fixtures::NewLogging("held", log);
    holder->AddElement(held);
    {
        // The layer dies at the end of this block, before holder is checked, so freeing held by
        // mistake would show.
        auto layer = kernel::MakeElement<TInterpretLayer>();
        layer->SetInterpret(fixtures::NewLogging("own", log)); // freed by the layer (the sanitizer sees a leak else)
        layer->SetInterpret(held);
    }
    EXPECT_EQ(holder->Get(0), held) << "an interpret with an owner outlives the layer";
}

TEST(TInterpretLayer, NamesTheClassOfWhatItDraws)
{
    Interpret_Initialize();
    auto layer = kernel::MakeElement<TInterpretLayer>();
    EXPECT_EQ(layer->GetLayClassName(), "");
    auto* data = kernel::NewElement<TOwnerEntity>();
    layer->AddElement(data);
    EXPECT_EQ(layer->GetLayClassName(), "TOwnerEntity") << "an empty data entity names itself";
    // Adding a text to data changes the answer without a call on the layer.
    data->AddElement(kernel::NewElement<TText>());
    EXPECT_EQ(layer->GetLayClassName(), "TText");
    EXPECT_EQ(layer->GetPropertyStringByName("LayClassName"), "TText");
}
