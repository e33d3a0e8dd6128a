/*
 * Checks who owns a text element's start point, where its text is kept, and which style values it
 * takes. A probe coordinate that counts its own destruction shows when the element lets a start
 * point go. The text is followed from the element into the geometry set on it, and the style is
 * written by name or by number and read back the other way.
 */
#include "dunel/TDunelTextElement.h"
#include "dunel/DunelPackage.h"
#include "platform/Exceptions.h"
#include "graphics/TCoordinate.h"
#include "space/TGeometry.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// A coordinate that counts how many of its kind were destroyed.
class TProbeCoordinate : public TCoordinate
{
public:
    QUORDA_ELEMENT_CLASS(TProbeCoordinate)

public:
    // Static, so the count survives the probes it counts; a test that reads it must set it to zero
    // first.
    static inline int destroyed = 0;
    void Destroy() override
    {
        ++destroyed;
        TCoordinate::Destroy();
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TProbeCoordinate, TCoordinate);

} // namespace

TEST(TDunelTextElement, FreshStartPointIsAnOwnedOrigin)
{
    auto text = MakeElement<TDunelTextElement>();
    TCoordinate* start = text->GetStartPoint();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetX(), 0.0);
    EXPECT_EQ(start->GetY(), 0.0);
    // The same pointer comes back, so the origin is kept by the element and not made anew for each
    // call.
    EXPECT_EQ(text->GetStartPoint(), start);
}

TEST(TDunelTextElement, SettingStartPointFreesThePreviousAndTheElementFreesTheLast)
{
    TProbeCoordinate::destroyed = 0;
    auto text = MakeElement<TDunelTextElement>();
    auto* first = NewElement<TProbeCoordinate>();
    auto* second = NewElement<TProbeCoordinate>();
    text->SetStartPoint(first);
    // Setting the pointer already held must not free it, or the element would be left with a
    // destroyed coordinate.
    text->SetStartPoint(first);
    EXPECT_EQ(TProbeCoordinate::destroyed, 0);
    text->SetStartPoint(second);
    EXPECT_EQ(TProbeCoordinate::destroyed, 1);
    EXPECT_EQ(text->GetStartPoint(), second);
    text.reset();
    EXPECT_EQ(TProbeCoordinate::destroyed, 2);
}

TEST(TDunelTextElement, TextLivesInTheTextGeometry)
{
    auto text = MakeElement<TDunelTextElement>();
    // With no geometry set there is nowhere to keep the text, so the call has no effect and the
    // text reads back empty.
    text->SetText("ignored");
    EXPECT_EQ(text->GetText(), "");
    auto* geometry = NewElement<TTextElement>();
    text->SetGeometry(geometry);
    text->SetPropertyStringByName("Text", "Žluťoučký kůň");
    EXPECT_EQ(geometry->GetText(), "Žluťoučký kůň");
    EXPECT_EQ(text->GetText(), "Žluťoučký kůň");
}

TEST(TDunelTextElement, StyleByNameAndByteRanges)
{
    Dunel_Initialize();
    auto text = MakeElement<TDunelTextElement>();
    text->SetPropertyStringByName("CodePage", "cpKamenicky");
    EXPECT_EQ(text->GetCodePage(), TCodePage::cpKamenicky);
    text->SetCodePage(TCodePage::cpWin1250);
    EXPECT_EQ(text->GetPropertyStringByName("CodePage"), "cpWin1250");
    text->SetTextAtrib(symbol::TextAtribFromByte(0x01));
    EXPECT_TRUE(text->GetTextAtrib().Contains(TTextAtribFlag::taZrusenT));
    // 255 is accepted and 256 throws; the failed call must leave 255 in place.
    text->SetDunelFont(255);
    EXPECT_THROW(text->SetDunelFont(256), ERangeError);
    EXPECT_THROW(text->SetTextMode(-1), ERangeError);
    EXPECT_EQ(text->GetDunelFont(), 255);
}
