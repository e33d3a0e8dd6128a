/*
 * Exercises a list of name and value items that can be filled from files, text lines, or
 * properties set by name, and a property list that draws its values from another element. Most
 * tests fill a list one way and compare all its items through Items; the file tests also compare
 * the exact bytes written to a temporary folder. Several properties act as commands: setting
 * LoadFromFile, SaveToFile or NextValue does its work at once, so options such as Simple have to
 * be set before them. Filling adds to what the list already holds.
 */
#include "testsupport/kernel/IconvCheck.h"

#include "kernel/ElementHandle.h"
#include "kernel/NumberText.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using kernel::MakeElement;
using probes::Iconv;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Pairs are (name, value). An item without a name or without a value has an empty text in that
// place.
Pairs Items(const TStringListElement& list)
{
    Pairs items;
    for (int i = 0; i < list.Count(); ++i)
        items.emplace_back(list.GetNameAtIndex(i), list.GetString(i));
    return items;
}

// "Název=Žluťoučký kůň" in Windows-1250.
const std::string kCzechLine1250 = "N\xE1zev=\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2";
// The same line as above in UTF-8, the form in which the list holds its texts.
const std::string kCzechLineUtf8 = "Název=Žluťoučký kůň";

} // namespace

TEST(TStringListElement, FileLinesBecomeItemsAndGoBackNormalised)
{
    for (const char* lineEnd : {"\r\n", "\n", "\r"})
    {
        // PrintToString shows the line end as a readable escape, where the raw characters would
        // break up the trace.
        SCOPED_TRACE(testing::PrintToString(std::string(lineEnd)));
        TempFolder folder;
        const std::string e(lineEnd);
        // Spaces around the name and value are dropped but the one inside "x y" stays. The doubled
        // line end makes an empty line, which gives no item.
        WriteBytes(folder / "in.txt", "A=1" + e + " b =  x y  " + e + "plain" + e + e);
        auto list = MakeElement<TStringListElement>();
        list->AddFile(folder / "in.txt");
        EXPECT_EQ(Items(*list), (Pairs{{"A", "1"}, {"b", "x y"}, {"plain", ""}}));
        list->IntoFile(folder / "out.txt");
        // Whatever the input used, lines end in CR LF and carry an equals sign, so "plain" comes
        // back as "plain=".
        EXPECT_EQ(ReadBytes(folder / "out.txt"), "A=1\r\nb=x y\r\nplain=\r\n");
    }
}

TEST(TStringListElement, LoadingAppendsAndAMissingFileAddsNothing)
{
    TempFolder folder;
    WriteBytes(folder / "a.txt", "x=1\r\n");
    auto list = MakeElement<TStringListElement>();
    list->SetPropertyStringByName("LoadFromFile", folder / "a.txt");
    list->AddFile(folder / "a.txt");
    list->AddFile(folder / "missing.txt");
    // A path without a file name is treated like a missing file: no items and no exception.
    list->AddFile(folder / "");
    EXPECT_EQ(Items(*list), (Pairs{{"x", "1"}, {"x", "1"}}));
}

TEST(TStringListElement, SimpleWritesNamesOnlyAndSavingReplacesTheFile)
{
    TempFolder folder;
    // Longer than the new content, so leftovers would show if saving did not cut the old file off.
    WriteBytes(folder / "out.txt", "old content that is longer\r\n");
    auto list = MakeElement<TStringListElement>();
    list->AddNameString("a", "1");
    list->AddString("value only");
    // Must come before SaveToFile, which writes the file the moment it is set.
    list->SetPropertyStringByName("Simple", "True");
    list->SetPropertyStringByName("SaveToFile", folder / "out.txt");
    // The second item has no name, so it leaves an empty line and its value is not written.
    EXPECT_EQ(ReadBytes(folder / "out.txt"), "a\r\n\r\n");
}

TEST(TStringListElement, FileCodePages)
{
    TempFolder folder;
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    // One text in three encodings. The list has to recognise each from the bytes alone, as AddFile
    // is given no code page.
    const Row rows[] = {
        {"windows_1250", kCzechLine1250 + "\r\n"},
        {"utf8_without_bom", kCzechLineUtf8 + "\r\n"},
        {"utf8_with_bom", std::string(kernel::kUtf8ByteOrderMark) + kCzechLineUtf8 + "\r\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        WriteBytes(folder / "in.txt", row.bytes);
        auto list = MakeElement<TStringListElement>();
        list->AddFile(folder / "in.txt");
        EXPECT_EQ(Items(*list), (Pairs{{"Název", "Žluťoučký kůň"}}));
        list->IntoFile(folder / "out.txt");
        const std::string written = ReadBytes(folder / "out.txt");
        EXPECT_EQ(written, kCzechLine1250 + "\r\n") << "written for the old readers";
        // Converts the bytes back with a separate converter, so the check does not rest on the
        // hand-written Windows-1250 constant alone.
        EXPECT_EQ(Iconv("WINDOWS-1250", "UTF-8", written), kCzechLineUtf8 + "\r\n");
    }

    // A text Windows-1250 cannot hold is written as UTF-8 with a byte-order mark and reads back whole.
    auto list = MakeElement<TStringListElement>();
    list->AddNameString("mark", "≈ 中");
    list->IntoFile(folder / "wide.txt");
    EXPECT_EQ(ReadBytes(folder / "wide.txt"), std::string(kernel::kUtf8ByteOrderMark) + "mark=≈ 中\r\n");
    auto back = MakeElement<TStringListElement>();
    // The name has to come back as plain "mark". A byte-order mark left in the text would become
    // part of it.
    back->AddFile(folder / "wide.txt");
    EXPECT_EQ(Items(*back), (Pairs{{"mark", "≈ 中"}}));
}

TEST(TStringListElement, StoredWindowsPathsAndNameCaseAreResolved)
{
    TempFolder folder;
    WriteBytes(folder / "Data.TXT", "k=v\r\n");
    auto list = MakeElement<TStringListElement>();
    // Differs from the file on disk in case alone, so on a case-sensitive file system an exact
    // match would find nothing.
    list->AddFile(folder / "data.txt");
    EXPECT_EQ(Items(*list), (Pairs{{"k", "v"}}));
}

TEST(TStringListElement, FailedSaveRaises)
{
    TempFolder folder;
    auto list = MakeElement<TStringListElement>();
    list->AddString("x");
    // The missing folder is not created, and the caller learns of the failure by exception, unlike
    // loading, where a missing file passes silently.
    EXPECT_THROW(list->IntoFile(folder / "no-such-folder/out.txt"), EFCreateError);
}

TEST(TStringListElement, NameIsValueLinesAndPlainLines)
{
    struct Row
    {
        const char* name;
        std::string line;
        Pairs expected;
    };
    // The first equals sign splits the line, so "a=b=c" gives the value "b=c". With nothing after
    // it, the left part becomes the value of a nameless item: "key=" gives ("", "key"). A line
    // without the sign is a name and keeps its spaces.
    const Row rows[] = {
        {"key_and_value", "a = b", {{"a", "b"}}},
        {"value_missing", "key=", {{"", "key"}}},
        {"name_missing", "=x", {{"", ""}}},
        {"repeated_equals", "a=b=c", {{"a", "b=c"}}},
        {"quotes_are_text", "q='a b'", {{"q", "'a b'"}}},
        {"plain_is_untrimmed_name", " plain ", {{" plain ", ""}}},
        {"blank_line_skipped", "   ", {}},
        {"empty_line_skipped", "", {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto list = MakeElement<TStringListElement>(std::vector<std::string>{row.line});
        EXPECT_EQ(Items(*list), row.expected);
    }

    auto list = MakeElement<TStringListElement>();
    // This property needs an equals sign and adds nothing without one, while the constructor above
    // turns such a line into a name.
    list->SetPropertyStringByName("NextNameIsValue", "no equals sign");
    EXPECT_EQ(list->Count(), 0);
    list->SetPropertyStringByName("NextValue", "v");
    list->SetPropertyStringByName("NextName", " n ");
    // Mixes CR LF and LF and holds an empty line: both line ends split the text, and the empty
    // line is skipped.
    list->SetPropertyStringByName("NextStringList", "a=1\r\nb\n\nc=3");
    EXPECT_EQ(Items(*list), (Pairs{{"", "v"}, {" n ", ""}, {"a", "1"}, {"b", ""}, {"c", "3"}}));
}

TEST(TStringListElement, EntriesAreFoundByAsciiCaseInsensitiveNames)
{
    auto list = MakeElement<TStringListElement>();
    list->AddNameString("Width", "10");
    // The same name as the entry before it, ignoring case. Both are kept, and lookups answer with
    // the first.
    list->AddNameString("width", "second");
    list->AddNameString("Č", "czech");
    list->AddNameString("Ratio", "1.5");
    list->AddNameString("Flag", "ano");
    list->AddString("unnamed");

    EXPECT_EQ(list->GetStringByName("WIDTH"), "10");
    EXPECT_EQ(list->GetStringElementByName("width"), list->GetSElems(0));
    EXPECT_EQ(list->GetStringByName("Č"), "czech");
    // Folding covers the letters A to Z alone, unlike the Czech comparison used for sorting.
    EXPECT_EQ(list->GetStringByName("č"), "") << "accented letters match exactly";
    // An empty name is a valid search and finds the first item that has none.
    EXPECT_EQ(list->GetStringByName(""), "unnamed");
    EXPECT_EQ(list->GetIntegerByName("width"), 10);
    // "ano" is no number and reads as 0, just like a missing entry, yet the boolean lookup below
    // takes it as true.
    EXPECT_EQ(list->GetIntegerByName("flag"), 0);
    EXPECT_EQ(list->GetIntegerByName("missing"), 0);
    EXPECT_TRUE(list->GetBooleanByName("FLAG"));
    EXPECT_FALSE(list->GetBooleanByName("missing"));
    EXPECT_DOUBLE_EQ(list->GetDoubleByName("ratio"), 1.5);
    EXPECT_DOUBLE_EQ(list->GetDoubleByName("missing"), 0.0);

    // Changes the first match, item 0, and leaves the second "width" alone. Names that are not
    // found are appended: after the six items above, "Height" gets index 6 and "scale" 7.
    list->SetStringByName("WIDTH", "11");
    list->SetIntegerByName("Height", 20);
    list->SetDoubleByName("scale", 0.25);
    EXPECT_EQ(list->GetString(0), "11");
    EXPECT_EQ(list->GetNameAtIndex(6), "Height");
    EXPECT_EQ(list->GetString(6), "20");
    EXPECT_EQ(list->GetNameAtIndex(7), "scale");
    // The expected text comes from FloatToStr, so the test does not fix how a real number is
    // written.
    EXPECT_EQ(list->GetString(7), kernel::FloatToStr(0.25));
    EXPECT_EQ(list->GetUpperName(7), "SCALE");
}

TEST(TStringListElement, EntriesReadAndWriteAsProperties)
{
    auto list = MakeElement<TStringListElement>();
    list->SetName("Options");
    list->AddNameString("Width", "10");
    // The list has a published property with this name, which wins over the entry when read as a
    // property.
    list->AddNameString("Name", "entry hidden by the published Name");

    EXPECT_EQ(list->GetPropertyStringByName("width"), "10");
    EXPECT_EQ(list->GetPropertyLongIntByName("Width"), 10);
    EXPECT_EQ(list->GetPropertyStringByName("Name"), "Options");
    EXPECT_EQ(list->GetPropertyStringByName("Missing"), "");

    // No published property has this name, so the value is stored as an entry.
    list->SetPropertyStringByName("Height", "5");
    list->SetPropertyStringByName("Simple", "True");
    EXPECT_EQ(list->GetStringByName("Height"), "5");
    EXPECT_TRUE(list->GetSimple());
    // Simple is a published property, so setting it changed the option and left no entry behind.
    EXPECT_EQ(list->GetStringByName("Simple"), "");
}

TEST(TStringListElement, NamesStringJoinsAndAppendsNames)
{
    auto list = MakeElement<TStringListElement>();
    list->SetPropertyStringByName("NamesString", "a, b ,,c,");
    // Pieces are trimmed and empty ones kept, so four commas give five names, the last one empty.
    EXPECT_EQ(Items(*list), (Pairs{{"a", ""}, {"b", ""}, {"", ""}, {"c", ""}, {"", ""}}));
    EXPECT_EQ(list->GetPropertyStringByName("NamesString"), "a,b,,c,");
    // An empty text adds no name at all, not one empty name, and does not clear the list.
    list->SetNamesString("");
    EXPECT_EQ(list->Count(), 5);
}

TEST(TStringListElement, ParamToNamesSplitsValuesHoldingEquals)
{
    auto list = MakeElement<TStringListElement>();
    list->AddString(" k = v ");
    list->AddNameString("keep", "no equals");
    list->AddNameString("old", "x=y=z");
    list->ParamToNames();
    // The first equals sign in the value splits it, and the left part replaces the old name:
    // "x=y=z" under "old" becomes ("x", "y=z"). A value without the sign keeps its name.
    EXPECT_EQ(Items(*list), (Pairs{{"k", "v"}, {"keep", "no equals"}, {"x", "y=z"}}));
}

TEST(TStringListElement, ItemsByIndexAndStringList)
{
    auto list = MakeElement<TStringListElement>(std::vector<std::string>{"a=1", "b=2"});
    list->PutString(1, "two");
    list->PutName(0, "A");
    // The list has two items, so index 5 is outside it and the write is dropped. Reads outside the
    // range give an empty text or null.
    list->PutString(5, "ignored");
    EXPECT_EQ(list->GetString(-1), "");
    EXPECT_EQ(list->GetNameAtIndex(9), "");
    EXPECT_EQ(list->GetSElems(2), nullptr);
    EXPECT_EQ(list->CreateStringList(), (std::vector<std::string>{"1", "two"}));

    TStringElement* shared = kernel::NewElement<TStringElement>("s", "shared");
    auto other = MakeElement<TStringListElement>();
    other->AddElement(shared);
    TStringElement* old = list->GetSElems(0);
    // Without this second owner the replaced item would be freed by SetSElems, and the owner count
    // could not be read afterwards.
    other->AddElement(old); // another holder keeps the old item alive
    list->SetSElems(0, shared);
    EXPECT_EQ(Items(*list), (Pairs{{"s", "shared"}, {"b", "two"}}));
    // Held by `other` and now by `list`: putting an element into a slot adds an owner just as
    // AddElement does.
    EXPECT_EQ(shared->GetOwnersCount(), 2);
    EXPECT_EQ(old->GetOwnersCount(), 1) << "the list let go of the old item";
}

TEST(TPropertyList, ElementFillsValuesAndCatenationJoinsThem)
{
    auto source = MakeElement<TStringListElement>();
    source->AddNameString("X", "10");
    source->AddNameString("Y", "-3");

    auto list = MakeElement<TPropertyList>();
    // A leading minus asks for the negated value: "-Y" turns -3 into 3 and "-X" turns 10 into -10.
    // The source has no "Z", so "-Z" gives an empty text.
    list->SetNamesString("X,-Y,-X,-Z");
    list->SetPropertyStringByName("Delimiter", ";");
    list->FillFromElement(source.get());
    EXPECT_EQ(list->CreateStringList(), (std::vector<std::string>{"10", "3", "-10", ""}));
    // Delimiters stand between values. The one at the end comes before the empty fourth value.
    EXPECT_EQ(list->GetPropertyStringByName("Catenation"), "10;3;-10;");

    auto empty = MakeElement<TPropertyList>();
    EXPECT_EQ(empty->GetCatenation(), "");
    // The names decide what is fetched, so a list without names stays empty whatever the source
    // holds.
    empty->FillFromElement(source.get());
    EXPECT_EQ(empty->Count(), 0);
    // A null source leaves the values from the previous fill in place.
    list->FillFromElement(nullptr);
    EXPECT_EQ(list->GetString(0), "10");
}

TEST(TPropertyList, ElementIsSetByHandleText)
{
    auto source = MakeElement<TStringElement>("source", "v");
    auto list = MakeElement<TPropertyList>();
    list->AddName("Value");
    list->AddName("TypeAsString");
    list->SetDelimiter(" ");
    // The element is passed as the decimal text of its handle. The names are added first, because
    // setting Element fills in their values.
    list->SetPropertyStringByName("Element", std::to_string(kernel::HandleOf(source.get())));
    // Both names are read from the source as published properties, its value and its type, and
    // joined with the space set above.
    EXPECT_EQ(list->GetCatenation(), "v string");
}
