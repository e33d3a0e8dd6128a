/*
 * Covers a named colour element, the palette that holds such elements, and the global system
 * palette with its sixteen entries. A colour is one integer with red in the lowest byte, and its
 * components are views of that integer, so the tests write through one side and read through the
 * other. Palette entries are appended through setters, either called directly or reached by
 * property name as text, and then read back by index. Tests that use the global palette expect it
 * to be null when they begin.
 */
#include "graphics/TColorPalette.h"

#include "PaletteSupport.h"

#include "graphics/ColorNumbers.h"
#include "graphics/TessanPackage.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TSuperList.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

using graphics::RgbColor;
using kernel::MakeElement;
using kernel::NewElement;
using palettes::NameAt;

namespace {

// Asks about the element as it is now, not only about its class: the answer for the same property
// can change with the colour's value. The name must be one the class publishes, because its index
// is used without a check.
bool IsStored(TElement& element, const char* property)
{
    const kernel::PropertyList& list = kernel::PropertiesOf(element.ClassType());
    return kernel::IsStoredProp(element, *list.At(list.IndexOf(property)));
}

} // namespace

TEST(TRGB_Color, ComponentsAreTheBytesOfTheValue)
{
    auto color = MakeElement<TRGB_Color>("Smrk", RgbColor(10, 20, 30));
    EXPECT_EQ(color->GetR(), 10);
    EXPECT_EQ(color->GetG(), 20);
    EXPECT_EQ(color->GetB(), 30);

    color->SetG(200);
    EXPECT_EQ(color->GetValue(), RgbColor(10, 200, 30));
    color->SetB(0);
    color->SetR(255);
    EXPECT_EQ(color->GetValue(), RgbColor(255, 200, 0));

    // Setting red rebuilds the value from three bytes, so the 0x01 in the top byte disappears and
    // 0xFFFF00 is left.
    color->SetValue(0x01FFFFFF);
    color->SetR(0);
    EXPECT_EQ(color->GetValue(), 0xFFFF00) << "bits above the blue byte are dropped";
}

TEST(TRGB_Color, PublishesComponentsAndComment)
{
    auto color = MakeElement<TRGB_Color>("Buk", 0);
    color->SetPropertyStringByName("G", "128");
    color->SetPropertyStringByName("Comment", "listnatý");
    EXPECT_EQ(color->GetValue(), RgbColor(0, 128, 0));
    // Property names are matched without regard to case: the value was set as "G" and is read as
    // "g".
    EXPECT_EQ(color->GetPropertyStringByName("g"), "128");
    EXPECT_EQ(color->GetComment(), "listnatý");
    EXPECT_EQ(GetPropName(color.get(), GetPropIndex(color.get(), "Value") + 1), "R") << "after the inherited value";

    kernel::ElementPtr<TTypeElement> copy(color->SelfCopy());
    ASSERT_TRUE(copy->Is<TRGB_Color>());
    EXPECT_EQ(static_cast<TRGB_Color*>(copy.get())->GetComment(), "listnatý");
    EXPECT_EQ(copy->GetAsInteger(), RgbColor(0, 128, 0));
    EXPECT_EQ(copy->GetStoredName(), "Buk");
}

TEST(TRGB_Color, NegativeValueHasNoComponentsButStaysStorable)
{
    // A negative value is kept whole but cannot be split into bytes, so reading or setting a
    // component throws and leaves it unchanged. The components therefore count as not stored while
    // Value still does; otherwise a copy or stream would have to read parts that the getters
    // refuse. Setting a value of 0 brings them back.
    auto color = MakeElement<TRGB_Color>("Systémová", -1);
    EXPECT_THROW(color->GetR(), ERangeError);
    EXPECT_THROW(color->SetB(1), ERangeError);
    EXPECT_EQ(color->GetValue(), -1);
    EXPECT_FALSE(IsStored(*color, "R"));
    EXPECT_FALSE(IsStored(*color, "B"));
    EXPECT_TRUE(IsStored(*color, "Value"));
    EXPECT_TRUE(IsStored(*color, "Comment"));

    color->SetValue(0);
    EXPECT_TRUE(IsStored(*color, "R"));
}

TEST(TColorPalette, SystemPaletteHoldsTheSixteenStandardColours)
{
    ASSERT_EQ(SystemColorPalette, nullptr);
    palettes::ScopedSystemPalette palette;
    ASSERT_EQ(palette->ElementsCount(), 16);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(palette->GetColor(i), OrigColorTab[i]);
        EXPECT_EQ(NameAt(*palette, i), "Color " + std::to_string(i));
    }
    EXPECT_EQ(OrigColorTab[6], RgbColor(128, 64, 64));
    EXPECT_EQ(OrigColorTab[14], RgbColor(255, 255, 0));

    // A second start replaces the palette (the sanitizer sees the first one freed).
    palette->SetNextColor(0x123456);
    // The palette holds 17 entries by now, so a count of 16 shows that the start replaces the
    // contents and does not append to them.
    InitSystemColorPalette();
    EXPECT_EQ(SystemColorPalette->ElementsCount(), 16);
}

TEST(TColorPalette, FreeingTheSystemPaletteClearsTheGlobal)
{
    InitSystemColorPalette();
    // Freeing the object itself must reset the global, after which DejBarvicku answers 0 instead
    // of reaching into a freed palette.
    kernel::Free(SystemColorPalette);
    EXPECT_EQ(SystemColorPalette, nullptr);
    EXPECT_EQ(DejBarvicku(0), 0);
}

TEST(TColorPalette, NextColorNamesEntriesByTheirIndex)
{
    auto palette = MakeElement<TColorPalette>();
    palette->SetNextColor(0x0000FF);
    palette->AddColorName(0x00FF00, "Zelená");
    // The text is decimal: 16711680 is 0xFF0000. The generated name uses the entry's index, and
    // the named entry before it counts too, which gives "Color 2" and not "Color 1".
    palette->SetPropertyStringByName("NextColor", "16711680");
    ASSERT_EQ(palette->ElementsCount(), 3);
    EXPECT_EQ(NameAt(*palette, 0), "Color 0");
    EXPECT_EQ(NameAt(*palette, 1), "Zelená");
    EXPECT_EQ(NameAt(*palette, 2), "Color 2");
    EXPECT_EQ(palette->GetColor(2), 0xFF0000);
}

TEST(TColorPalette, NextRGBColorParsesCommaSeparatedParts)
{
    struct Row
    {
        const char* name;
        const char* text;
        std::int32_t color;
        const char* entryName;
    };
    // The first three commas separate the components and the rest is the name, so later commas and
    // inner blanks stay in it while outer blanks are trimmed. Missing or empty components read as
    // 0. A missing or empty name becomes plain "Color", without the index that SetNextColor adds.
    const Row rows[] = {
        {"full_with_blanks", " 255 , 0 , 0 , Červená ", RgbColor(255, 0, 0), "Červená"},
        {"empty_is_black", "", 0, "Color"},
        {"red_only", "10", RgbColor(10, 0, 0), "Color"},
        {"red_and_green", "1,2", RgbColor(1, 2, 0), "Color"},
        {"no_name", "1,2,3", RgbColor(1, 2, 3), "Color"},
        {"empty_name", "1,2,3,", RgbColor(1, 2, 3), "Color"},
        {"empty_component", "7,,9", RgbColor(7, 0, 9), "Color"},
        {"commas_in_name", "1,2,3,a, b", RgbColor(1, 2, 3), "a, b"},
        {"signed", "+4,0,0,x", RgbColor(4, 0, 0), "x"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto palette = MakeElement<TColorPalette>();
        palette->SetNextRGBColor(row.text);
        ASSERT_EQ(palette->ElementsCount(), 1);
        EXPECT_EQ(palette->GetColor(0), row.color);
        EXPECT_EQ(NameAt(*palette, 0), row.entryName);
    }
}

TEST(TColorPalette, NextRGBColorRefusesBadComponentsAndAppendsNothing)
{
    auto palette = MakeElement<TColorPalette>();
    // A well-formed number outside 0 to 255 is a range error, even with too many digits for an
    // integer. Text that is not a plain decimal number, such as "2 3" or "$FF", is a conversion
    // error.
    EXPECT_THROW(palette->SetNextRGBColor("256, 0, 0, x"), ERangeError);
    EXPECT_THROW(palette->SetNextRGBColor("1, 2, -3"), ERangeError);
    EXPECT_THROW(palette->SetNextRGBColor("99999999999999999999"), ERangeError);
    EXPECT_THROW(palette->SetNextRGBColor("x, 0, 0"), EConvertError);
    EXPECT_THROW(palette->SetNextRGBColor("1, 2 3, 4"), EConvertError);
    EXPECT_THROW(palette->SetNextRGBColor("$FF"), EConvertError);
    EXPECT_EQ(palette->ElementsCount(), 0);

    palette->SetPropertyStringByName("NextRGBColor", "0,0,255,Modrá");
    EXPECT_EQ(palette->GetColor(0), RgbColor(0, 0, 255));
}

TEST(TColorPalette, EntriesMustExistAndOtherChildrenReadBlack)
{
    auto palette = MakeElement<TColorPalette>();
    EXPECT_THROW(palette->GetColor(0), EListError);
    palette->SetNextColor(0xFFFFFF);
    EXPECT_THROW(palette->GetColor(1), EListError);
    EXPECT_THROW(palette->GetColor(-1), EListError);
    // An index equal to the count is refused too; PutColor changes existing entries and does not
    // append.
    EXPECT_THROW(palette->PutColor(1, 0), EListError);

    // A child of another class is allowed and takes up an index, but it is not a colour: it reads
    // as 0, ignores PutColor without an error and has no colour object. Only an index outside the
    // list throws.
    palette->AddElement(NewElement<TIntegerElement>("cizí", 0x123456));
    EXPECT_EQ(palette->GetColor(1), 0);
    palette->PutColor(1, 0xFFFFFF);
    EXPECT_EQ(palette->GetColor(1), 0);
    EXPECT_EQ(palette->ColorAt(1), nullptr);
}

TEST(TColorPalette, ClassesAreRegisteredAfterTheRectangleEntity)
{
    Tessan_Initialize();
    // A missing class is reported by name and yields -1, so the test goes on without using a null
    // entry.
    const auto idOf = [](const char* name) {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? entry->GetID() : -1;
    };
    EXPECT_LT(idOf("TRectEntity"), idOf("TRGB_Color"));
    EXPECT_LT(idOf("TRGB_Color"), idOf("TColorPalette"));
    for (const char* unregistered : {"TWCS", "TJTSK", "TGauss_Kruger", "TWCSLibrary", "TWCSWorld"})
        EXPECT_EQ(GetMevraClass(unregistered), nullptr) << unregistered;

    // The class is created by its name without the leading T.
    kernel::ElementPtr<TElement> created(CreateElementByName("ColorPalette"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Is<TColorPalette>());
}
