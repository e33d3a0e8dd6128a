/*
 * Checks which classes a TGeneralXYInterpret accepts and where its point, height and colour come
 * from. The first test sets one class name after another on a single interpret; the second starts
 * with fixed values and then names properties one by one, so the order of its steps matters.
 */
#include "outside/interpret/TGeneralInterpret.h"

#include "graphics/TDrawRectangle.h"
#include "graphics/TText.h"
#include "kernel/TOwnerEntity.h"
#include "outside/interpret/InterpretPackage.h"

#include <gtest/gtest.h>

#include <string>

TEST(TGeneralXYInterpret, AcceptsTheNamedClassAndItsDescendantsAndWalksIntoOtherEntities)
{
    Interpret_Initialize();
    auto interpret = kernel::MakeElement<TGeneralXYInterpret>();
    auto text = kernel::MakeElement<TText>();
    auto frame = kernel::MakeElement<TDrawRectangle>();
    auto group = kernel::MakeElement<TOwnerEntity>();

    struct Case
    {
        std::string name;
        bool text, frame;
    };
    // Order counts, as the interpret is reused: TNoSuchClass follows TDrawRectangle and must
    // refuse the frame, so an unknown name may not leave the earlier class in force.
    const Case cases[] = {
        {"TRectEntity", true, true},     {"Text", true, false}, // registered as TText
        {"TDrawRectangle", false, true}, {"TNoSuchClass", false, false}, {"", false, false},
    };
    for (const Case& c : cases)
    {
        interpret->SetPropertyStringByName("ProcessClassName", c.name);
        EXPECT_EQ(interpret->IsItsClass(TText::StaticClass()), c.text) << c.name;
        EXPECT_EQ(interpret->QProcessBefore(text.get()), c.text) << c.name;
        EXPECT_EQ(interpret->QProcessBefore(frame.get()), c.frame) << c.name;
        EXPECT_TRUE(interpret->QGoInside(group.get())) << "the elements may lie below " << c.name;
        // An element that is accepted is not entered: with "Text" the text is only processed, with
        // "TDrawRectangle" it is entered instead.
        EXPECT_EQ(interpret->QGoInside(text.get()), !c.text) << c.name;
    }
}

TEST(TGeneralXYInterpret, ReadsPointHeightAndColourFromTheElementOrItsOwnValues)
{
    Interpret_Initialize();
    auto interpret = kernel::MakeElement<TGeneralXYInterpret>();
    auto text = kernel::MakeElement<TText>();
    // The sides are MinX 10, MinY 20, MaxX 30 and MaxY 50, so the height read later is 50 - 20 =
    // 30.
    text->SetByDoubleRect({10.0, 20.0, 30.0, 50.0});
    text->SetColor(0x0000FF);
    interpret->SetValX(1.5);
    interpret->SetValY(2.5);
    interpret->SetValHeight(7.0);
    interpret->SetValColor(99);

    EXPECT_DOUBLE_EQ(interpret->PointOf(text.get()).X, 1.5);
    EXPECT_DOUBLE_EQ(interpret->HeightOf(text.get()), 7.0);
    EXPECT_EQ(interpret->ColorOf(text.get()), 99);

    interpret->SetPropX("MinX");
    EXPECT_DOUBLE_EQ(interpret->PointOf(text.get()).Y, 2.5) << "both names are needed";
    interpret->SetPropY("MaxY");
    EXPECT_DOUBLE_EQ(interpret->PointOf(text.get()).X, 10.0);
    EXPECT_DOUBLE_EQ(interpret->PointOf(text.get()).Y, 50.0);
    interpret->SetPropHeight("Height");
    EXPECT_DOUBLE_EQ(interpret->HeightOf(text.get()), 30.0);
    interpret->SetPropColor("Color");
    EXPECT_EQ(interpret->ColorOf(text.get()), 0x0000FF);
    // A named property that is missing gives 0 and does not fall back to the 7.0 set above.
    interpret->SetPropHeight("NoSuchProperty");
    EXPECT_DOUBLE_EQ(interpret->HeightOf(text.get()), 0.0) << "what cannot be read counts as 0";
}
