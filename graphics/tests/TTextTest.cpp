/*
 * Checks the text element, a rectangle entity whose frame gives the height of the text while the
 * font adds only name, color, style and character set. Unlike its base it does not grow from
 * children. Copies by stored properties carry the font, whereas stream records leave it out and
 * keep the text, orientation and frame. A flat frame reads as 0.00001 high, and that guarded value
 * is what records and envelopes pass on.
 */
#include "graphics/TText.h"

#include "PropertySupport.h"
#include "StreamSupport.h"

#include "graphics/TCoordinate.h"
#include "graphics/TDrawRectangle.h"
#include "graphics/TSelectedElement.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

using graphics::FontStyle;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

kernel::ElementPtr<TText> Text(const std::string& text, TDoubleRect extent)
{
    auto element = MakeElement<TText>();
    element->SetText(text);
    element->SetByDoubleRect(extent);
    return element;
}

} // namespace

TEST(TText, PublishesItsFontAndTextAfterTheRectangleEntity)
{
    Tessan_Initialize();
    auto text = MakeElement<TText>();
    EXPECT_EQ(properties::StoredNamesAfter(*text, "AbsRefY"),
              (std::vector<std::string>{"Text", "Orientation", "Color", "FontName", "FontStyle", "Charset"}));

    text->SetPropertyStringByName("Text", "Porost 12a – smrk");
    // Numbers in property strings use a decimal comma here, so this reads as 1.5.
    text->SetPropertyStringByName("Orientation", "1,5");
    text->SetPropertyStringByName("Color", "255");
    text->SetPropertyStringByName("FontName", "Arial CE");
    // The style set is written as a bit mask: bold is 1 and underline is 4, together 5.
    text->SetPropertyStringByName("FontStyle", "5");
    text->SetPropertyStringByName("Charset", "238");
    EXPECT_EQ(text->GetText(), "Porost 12a – smrk");
    EXPECT_EQ(text->GetOrientation(), 1.5);
    EXPECT_EQ(text->GetColor(), 255);
    EXPECT_EQ(text->GetFontName(), "Arial CE");
    EXPECT_EQ(text->GetFontStyle(), (graphics::FontStyles{FontStyle::fsBold, FontStyle::fsUnderline}));
    EXPECT_EQ(text->GetCharset(), 238);
    // As a signed byte 238 would read back as -18.
    EXPECT_EQ(text->GetPropertyStringByName("Charset"), "238") << "the character set is a byte, not a sign";

    // A copy by stored properties carries all of them, the frame included.
    text->SetByDoubleRect({10, 20, 40, 23});
    kernel::ElementPtr<TElement> copied(CreateElementCopy(text.get()));
    auto* copy = dynamic_cast<TText*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetText(), text->GetText());
    EXPECT_EQ(copy->GetFontStyle(), text->GetFontStyle());
    EXPECT_EQ(copy->GetCharset(), 238);
    EXPECT_EQ(copy->GetHeight(), 3.0);
}

TEST(TText, SetFontTakesEverythingButTheSize)
{
    graphics::Font font;
    font.name = "Times New Roman CE";
    font.color = 0x0000FF;
    font.style = {FontStyle::fsItalic, FontStyle::fsStrikeOut};
    font.charset = 238;
    // The size is set only to show that it is left behind: the text keeps the height 2 of its
    // frame.
    font.SetSize(24);

    auto text = Text("Vrstevnice", {0, 0, 50, 2});
    text->SetFont(font);
    EXPECT_EQ(text->GetFontName(), "Times New Roman CE");
    EXPECT_EQ(text->GetColor(), 0x0000FF);
    EXPECT_EQ(text->GetFontStyle(), font.style);
    EXPECT_EQ(text->GetCharset(), 238);
    EXPECT_EQ(text->GetHeight(), 2.0) << "the frame, not the font, gives the height";
}

TEST(TText, UpdateKeepsItsOwnFrame)
{
    auto text = Text("Hranice", {0, 0, 10, 2});
    // The reference stays at (0, 0) and moves to the middle of the 10 by 2 frame, which therefore
    // slides to -5..5 by -1..1. Those are the bounds expected after the update.
    text->SetRefPosition(5);
    text->AddElement(NewElement<T2DCoordinate>(100.0, 100.0));
    auto* far = NewElement<TRectEntity>();
    far->SetByDoubleRect({-50, -50, 200, 200});
    text->AddElement(far);

    text->Update();
    EXPECT_EQ(text->GetMinX(), -5.0);
    EXPECT_EQ(text->GetMinY(), -1.0);
    EXPECT_EQ(text->GetMaxX(), 5.0);
    EXPECT_EQ(text->GetMaxY(), 1.0);
    EXPECT_EQ(text->GetRefPosition(), 5) << "the reference point stays";

    // The reset still works as in the base, but the update that follows collects nothing from the
    // two children, so the frame stays empty.
    text->ResetAndUpdate();
    EXPECT_FALSE(text->GetIsValid()) << "reset leaves an empty frame that children do not fill";
}

TEST(TText, RecordsRoundTripAndZeroHeightComesBackAsTheGuard)
{
    auto text = Text("Žlutý kůň", {-568991.0, -1050538.64, -568900.5, -1050530.0});
    text->SetName("Popis");
    text->SetOrientation(-0.25);
    text->SetFontName("Arial");
    text->SetColor(0x00FF00);
    auto flat = Text("Plochý", {1, 2, 30, 2});

    streams::Loaded loaded(streams::WriteStream({text.get(), flat.get()}));
    ASSERT_EQ(loaded.Count(), 2u);
    auto* read = loaded.As<TText>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Popis");
    EXPECT_EQ(read->GetText(), "Žlutý kůň");
    EXPECT_EQ(read->GetOrientation(), -0.25);
    EXPECT_EQ(read->GetMinX(), text->GetMinX());
    EXPECT_EQ(read->GetMaxX(), text->GetMaxX());
    // The record holds the height, and the upper bound is worked out again from it, so the last
    // bits may differ. This check allows for that, while the x bounds must match exactly.
    EXPECT_DOUBLE_EQ(read->GetHeight(), text->GetHeight());
    EXPECT_EQ(read->GetFontName(), "") << "the font is not in the record";
    EXPECT_EQ(read->GetColor(), 0);

    auto* readFlat = loaded.As<TText>(1);
    ASSERT_NE(readFlat, nullptr);
    EXPECT_EQ(readFlat->GetMinY(), 2.0);
    // The frame 2..2 has no height, the guarded reading is written in its place, and loading adds
    // it to the minimum.
    EXPECT_EQ(readFlat->GetMaxY(), 2.0 + 0.00001) << "a zero height is written as 0.00001";
}

// Tries every cut short of the whole record, the empty input included. A partly read text must end
// in an exception and not in an element with missing values.
TEST(TText, TruncatedRecordsAreRefusedCleanly)
{
    auto text = Text("Les", {0, 0, 4, 1});
    const std::string bytes = streams::WriteStream({text.get()});
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        SCOPED_TRACE(size);
        EXPECT_THROW(streams::Loaded{bytes.substr(0, size)}, platform::Exception);
    }
}

TEST(TText, EnvelopeCopiesTextFontAndHeight)
{
    auto text = Text("Obálka", {0, 0, 10, 0});
    text->SetName("T1");
    text->SetOrientation(0.5);
    text->SetFontName("Arial");
    text->SetFontStyle({FontStyle::fsBold});
    text->SetCharset(238);
    text->SetColor(0x123456);

    // The envelope is a new text with a prefixed name but the same content and font. Its height is
    // taken through the guarded reading, so the flat frame 0..0 becomes 0..0.00001.
    kernel::ElementPtr<TElement> made(text->CreateEnvelope());
    auto* envelope = dynamic_cast<TText*>(made.get());
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetName(), "Obálka: T1");
    EXPECT_EQ(envelope->GetText(), "Obálka");
    EXPECT_EQ(envelope->GetOrientation(), 0.5);
    EXPECT_EQ(envelope->GetFontName(), "Arial");
    EXPECT_EQ(envelope->GetFontStyle(), graphics::FontStyles{FontStyle::fsBold});
    EXPECT_EQ(envelope->GetCharset(), 238);
    EXPECT_EQ(envelope->GetColor(), 0x123456);
    EXPECT_EQ(envelope->GetMinY(), 0.0);
    EXPECT_EQ(envelope->GetMaxY(), 0.00001) << "the guarded height of a flat text";

    // A text block envelopes as a text block.
    auto block = MakeElement<TTextBlok>();
    kernel::ElementPtr<TElement> blockEnvelope(block->CreateEnvelope());
    // The envelope takes the class of the element it is made from, not a fixed TText.
    EXPECT_EQ(blockEnvelope->ClassName(), "TTextBlok");
}

// IDs must rise in the listed order. Records carry an ID, so new classes have to be added without
// disturbing this sequence.
TEST(TessanPackage, RegistersTextsMarkersAndGroupingInTheirPlaces)
{
    Tessan_Initialize();
    // A missing class is reported by name and gives -1, so the loop goes on and can report further
    // ones.
    const auto idOf = [](const char* name) {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? entry->GetID() : -1;
    };
    const std::vector<const char*> order{"T2DCoordinate",  "T3DCoordinate", "TRectangle",       "TDrawRectangle",
                                         "TText",          "TRectEntity",   "TSelectedElement", "TRGB_Color",
                                         "TColorPalette",  "TGroupper",     "TPropsAndClass",   "TGraphicFileElement",
                                         "TBMPFileElement"};
    // Comparing neighbours is enough, because rising pairs put the whole list in order.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(idOf(order[i - 1]), idOf(order[i])) << order[i - 1] << " before " << order[i];
    EXPECT_EQ(GetMevraClass("TTextBlok"), nullptr);

    // The class is found from its name without the leading T.
    kernel::ElementPtr<TElement> created(CreateElementByName("Text"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Is<TText>());
}
