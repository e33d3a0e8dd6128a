/*
 * Checks the pen and brush of a drawn rectangle along the routes by which they are set or copied:
 * property strings, whole pen and brush values, envelopes, element copies and stream records. The
 * routes do not carry the same things. Property copies and envelopes keep pen and brush, whereas a
 * stream record brings back the name and extent but a default brush. The pen width is a model
 * measure with its own setter, apart from the pixel width inside a pen value.
 */
#include "graphics/TDrawRectangle.h"

#include "PropertySupport.h"
#include "StreamSupport.h"

#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

using graphics::BrushStyle;
using graphics::PenStyle;
using kernel::MakeElement;

TEST(TDrawRectangle, PenAndBrushArePublishedByTheirIdentifiers)
{
    Tessan_Initialize();
    auto frame = MakeElement<TDrawRectangle>();
    // Only the names that follow "AbsRefY" are compared, which leaves the properties listed before
    // it out of the expectation.
    EXPECT_EQ(properties::StoredNamesAfter(*frame, "AbsRefY"),
              (std::vector<std::string>{"PenColor", "PenStyle", "PenWidth", "BrushColor", "BrushStyle"}));
    EXPECT_EQ(frame->GetPropertyStringByName("PenStyle"), "psSolid");
    EXPECT_EQ(frame->GetPropertyStringByName("BrushStyle"), "bsSolid");
    EXPECT_EQ(frame->GetPropertyStringByName("PenWidth"), "0");

    frame->SetPropertyStringByName("PenStyle", "psDashDotDot");
    // Identifiers are read without regard to case, and the width below takes a decimal comma.
    // Colours are decimal text: 16711680 is FF0000 in hex and 65280 is 00FF00.
    frame->SetPropertyStringByName("BrushStyle", "bsdiagcross");
    frame->SetPropertyStringByName("PenWidth", "0,35");
    frame->SetPropertyStringByName("PenColor", "16711680");
    frame->SetPropertyStringByName("BrushColor", "65280");
    EXPECT_EQ(frame->GetPenStyle(), PenStyle::psDashDotDot);
    EXPECT_EQ(frame->GetBrushStyle(), BrushStyle::bsDiagCross);
    EXPECT_EQ(frame->GetPenWidth(), 0.35);
    EXPECT_EQ(frame->GetPenColor(), 0xFF0000);
    EXPECT_EQ(frame->GetBrushColor(), 0x00FF00);

    // Every style has its identifier, in the platform's order.
    for (int i = 0; i < 7; ++i)
    {
        // A style can also be set by its ordinal, yet reads back as an identifier. The loop ends
        // on 6, and the copy checked further down relies on that last value, psInsideFrame.
        frame->SetPropertyStringByName("PenStyle", std::to_string(i));
        EXPECT_EQ(frame->GetPropertyStringByName("PenStyle"), graphics::kPenStyleIds[i]);
    }
    frame->SetPropertyStringByName("BrushStyle", "1");
    EXPECT_EQ(frame->GetBrushStyle(), BrushStyle::bsClear);

    kernel::ElementPtr<TElement> copied(CreateElementCopy(frame.get()));
    auto* copy = dynamic_cast<TDrawRectangle*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPenStyle(), PenStyle::psInsideFrame);
    EXPECT_EQ(copy->GetBrushStyle(), BrushStyle::bsClear);
    EXPECT_EQ(copy->GetPenWidth(), 0.35);
    EXPECT_EQ(copy->GetPenColor(), 0xFF0000);
}

TEST(TDrawRectangle, SetPenLeavesTheModelWidthAndSetBrushTakesBoth)
{
    auto frame = MakeElement<TDrawRectangle>();
    frame->SetPenWidth(0.5);
    // The 7 in the pen value is dropped: the width stays at the 0.5 set before, while colour and
    // style are taken over.
    frame->SetPen({0x0000FF, 7, PenStyle::psDot, graphics::PenMode::pmXor});
    EXPECT_EQ(frame->GetPenColor(), 0x0000FF);
    EXPECT_EQ(frame->GetPenStyle(), PenStyle::psDot);
    EXPECT_EQ(frame->GetPenWidth(), 0.5) << "a pen's pixel width is no model width";

    frame->SetBrush({0x808080, BrushStyle::bsCross});
    EXPECT_EQ(frame->GetBrushColor(), 0x808080);
    EXPECT_EQ(frame->GetBrushStyle(), BrushStyle::bsCross);
}

TEST(TDrawRectangle, EnvelopeCopiesPenBrushAndExtent)
{
    auto frame = MakeElement<TDrawRectangle>();
    frame->SetByDoubleRect({0, 0, 0.297, 0.21});
    frame->SetPen({0x00FFFF, 1, PenStyle::psDash});
    frame->SetPenWidth(0.001);
    frame->SetBrush({0xFFFFFF, BrushStyle::bsClear});

    kernel::ElementPtr<TElement> made(frame->CreateEnvelope());
    auto* envelope = dynamic_cast<TDrawRectangle*>(made.get());
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetPenColor(), 0x00FFFF);
    EXPECT_EQ(envelope->GetPenStyle(), PenStyle::psDash);
    EXPECT_EQ(envelope->GetPenWidth(), 0.001);
    EXPECT_EQ(envelope->GetBrushColor(), 0xFFFFFF);
    EXPECT_EQ(envelope->GetBrushStyle(), BrushStyle::bsClear);
    EXPECT_EQ(envelope->GetMaxX(), 0.297);
    // The extents agree, but the envelope must not hand out the same rectangle as the frame;
    // otherwise moving one could move the other.
    EXPECT_NE(envelope->GetRect(), frame->GetRect());
}

TEST(TDrawRectangle, RecordIsTheRectangleEntitys)
{
    auto frame = MakeElement<TDrawRectangle>();
    frame->SetName("Rám");
    frame->SetByDoubleRect({1, 2, 3, 4});
    // A style other than the default is needed here. Had bsSolid been set, the last check could
    // not tell a lost brush from a stored one.
    frame->SetBrush({0x00FF00, BrushStyle::bsHorizontal});

    streams::Loaded loaded(streams::WriteStream({frame.get()}));
    auto* read = loaded.As<TDrawRectangle>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Rám");
    EXPECT_EQ(read->GetMaxY(), 4.0);
    // The style falls back from bsHorizontal to the bsSolid of a new frame, because the record
    // holds no brush.
    EXPECT_EQ(read->GetBrushStyle(), BrushStyle::bsSolid) << "pen and brush travel as properties only";
}
