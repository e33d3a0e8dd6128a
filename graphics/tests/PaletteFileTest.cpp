/*
 * Checks reading and writing of the text palette format, where a line holds three components from
 * 0 to 63 and an optional name. ReadAll drives the text reader alone and EntriesOf flattens a
 * palette, so both can be compared as plain lists of Entry. The file tests work in a temporary
 * folder. Those that call NactiBarvickuZeSouboru change the global system palette and PaletFile,
 * so each first creates a ScopedSystemPalette, which sets up the standard colours and tidies up at
 * the end.
 */
#include "graphics/PaletteFile.h"

#include "PaletteSupport.h"

#include "graphics/ColorNumbers.h"
#include "graphics/TColorPalette.h"
#include "kernel/TextFileLines.h"
#include "platform/Exceptions.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

using graphics::RgbColor;
using kernel::MakeElement;
using palettes::NameAt;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// A colour and its name compared as a whole, so that one list comparison catches a wrong, missing
// or extra entry.
struct Entry
{
    std::int32_t color;
    std::string name;
    bool operator==(const Entry&) const = default;
};

// GoogleTest prints entries with this when a comparison fails. The quotes make blanks at either
// end of a name visible, and std::dec sets the stream back for whatever is printed next.
std::ostream& operator<<(std::ostream& out, const Entry& entry)
{
    return out << std::hex << entry.color << std::dec << " '" << entry.name << "'";
}

std::vector<Entry> ReadAll(std::string_view text)
{
    graphics::PaletteTextReader reader(text);
    std::vector<Entry> entries;
    // One Entry serves the whole loop, so a name that Next left over from the previous call would
    // be copied into the following entry.
    Entry entry;
    while (reader.Next(entry.color, entry.name))
        entries.push_back(entry);
    return entries;
}

std::vector<Entry> EntriesOf(const TColorPalette& palette)
{
    std::vector<Entry> entries;
    for (int i = 0; i < palette.ElementsCount(); ++i)
        entries.push_back({palette.GetColor(i), NameAt(palette, i)});
    return entries;
}

} // namespace

TEST(PaletteFile, LinesReadOnTheSixtyThreeScale)
{
    struct Row
    {
        const char* name;
        const char* text;
        std::vector<Entry> entries;
    };
    // In these rows components up to 32 are multiplied by four and larger ones gain three more: 32
    // gives 128, 33 gives 4 * 33 + 3 = 135, 63 gives 255. One blank or tab ends the third number,
    // so three blanks leave two in the name. A token that is no number discards the components
    // gathered so far: after "63 abc" the colour starts afresh at 1.
    const Row rows[] = {
        {"full_red_without_name", "63 0 0", {{RgbColor(255, 0, 0), ""}}},
        {"scale_steps_and_name", "32 33 0 Borovice", {{RgbColor(128, 135, 0), "Borovice"}}},
        {"right_aligned_as_written", " 63  63  63 Color 0\r\n", {{0xFFFFFF, "Color 0"}}},
        {"name_keeps_further_blanks", "1 2 3   odsazený ", {{RgbColor(4, 8, 12), "  odsazený "}}},
        {"tab_separates", "1 2 3\tx", {{RgbColor(4, 8, 12), "x"}}},
        {"numbers_across_lines", "10\n20\n30 Buk", {{RgbColor(40, 80, 120), "Buk"}}},
        {"word_line_skipped", "Paleta\n1 1 1 a\n", {{RgbColor(4, 4, 4), "a"}}},
        {"reading_resumes_behind_a_bad_token", "63 abc 1 2 3 b", {{RgbColor(4, 8, 12), "b"}}},
        {"trailing_blank_lines_add_nothing", "1 1 1 a\r\n\r\n  \r\n", {{RgbColor(4, 4, 4), "a"}}},
        {"overflowing_number_is_no_number", "0 0 99999999999 x\n1 1 1 a", {{RgbColor(4, 4, 4), "a"}}},
        {"incomplete_last_entry_ignored", "1 1 1 a\n5 5", {{RgbColor(4, 4, 4), "a"}}},
        {"empty_text", "", {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadAll(row.text), row.entries);
    }
}

TEST(PaletteFile, ComponentsBeyondTheScaleRaise)
{
    // The value out of range stands in each of the three places once. -1 is read as a number and
    // raises, unlike a word, which is skipped.
    for (const char* text : {"64 0 0 x", "0 -1 0", "0 0 64"})
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(ReadAll(text), ERangeError);
    }
}

TEST(PaletteFile, LinesAreWrittenRightAlignedWithOneSeparatingBlank)
{
    // Components are divided by four and the remainder is dropped: 255 gives 63, 128 gives 32, 7
    // gives 1. Without a name the separating blank is left out too.
    EXPECT_EQ(graphics::PaletteTextLine(RgbColor(255, 0, 128), "Fialová"), " 63   0  32 Fialová");
    EXPECT_EQ(graphics::PaletteTextLine(RgbColor(7, 8, 200), ""), "  1   2  50");
    EXPECT_EQ(graphics::PaletteTextLine(RgbColor(4, 4, 4), " lead"), "  1   1   1  lead");
}

TEST(PaletteFile, LoadIntoSystemPaletteReplacesItsEntries)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "Paleta.txt";
    // Windows-1250 as the old editor wrote it: "Zelená" ends with 0xE1.
    WriteBytes(path, "63 0 0\r\n32 33 0 Zelen\xE1\r\nsmeti\r\n0 0 63\r\n");
    palettes::ScopedSystemPalette palette;

    NactiBarvickuZeSouboru(path);
    // Missing names are made from the index of the entry, not of the line: "smeti" adds no entry,
    // so the fourth line becomes Color 2.
    const std::vector<Entry> expected = {
        {RgbColor(255, 0, 0), "Color 0"}, {RgbColor(128, 135, 0), "Zelená"}, {RgbColor(0, 0, 255), "Color 2"}};
    EXPECT_EQ(EntriesOf(*palette), expected);
    EXPECT_EQ(PaletFile, "") << "the caller sets the file name";
}

TEST(PaletteFile, UnreadableOrEmptyNameLeavesThePalette)
{
    testsupport::TempFolder folder;
    palettes::ScopedSystemPalette palette;
    PaletFile = "/somewhere/Paleta.txt";

    // An empty name leaves PaletFile alone, whereas a file that cannot be read clears it.
    NactiBarvickuZeSouboru("");
    EXPECT_EQ(PaletFile, "/somewhere/Paleta.txt");
    NactiBarvickuZeSouboru(folder / "chybí.txt");
    EXPECT_EQ(PaletFile, "");
    EXPECT_EQ(palette->ElementsCount(), 16);
    EXPECT_EQ(palette->GetColor(0), 0xFFFFFF);
}

TEST(PaletteFile, RangeErrorKeepsTheEntriesReadBeforeIt)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "Paleta.txt";
    WriteBytes(path, "1 1 1 a\n64 0 0 b\n2 2 2 c\n");
    palettes::ScopedSystemPalette palette;

    EXPECT_THROW(NactiBarvickuZeSouboru(path), ERangeError);
    // The old entries are removed before reading and new ones are added one by one, so the sixteen
    // standard colours are gone, "a" stays and "c" is not reached.
    EXPECT_EQ(EntriesOf(*palette), (std::vector<Entry>{{RgbColor(4, 4, 4), "a"}}));
}

TEST(PaletteFile, SaveAndLoadKeepFileAndNames)
{
    testsupport::TempFolder folder;
    const std::string first = folder / "first.txt";
    const std::string second = folder / "second.txt";
    // Windows-1250, as the program writes palettes ("Lesní" has 0xED).
    const std::string written = " 63  63  63 Color 0\r\n"
                                "  0  32   0 Lesn\xED porost\r\n"
                                " 10  20  30  s mezerou\r\n"
                                " 48  48  48 Color 3\r\n";
    WriteBytes(first, written);

    auto palette = MakeElement<TColorPalette>();
    ASSERT_TRUE(graphics::LoadPaletteFile(*palette, first));
    const std::vector<Entry> loaded = EntriesOf(*palette);
    EXPECT_EQ(loaded[1].name, "Lesní porost");
    EXPECT_EQ(loaded[2].name, " s mezerou");

    graphics::SavePaletteFile(*palette, second);
    // The bytes can match because each component used here returns to itself: 48 loads as 195, and
    // 195 / 4 drops back to 48.
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));

    // Each cycle saves over the file it has just loaded, so a small shift in a colour or a blank
    // gained by a name would carry on into the next one.
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        auto again = MakeElement<TColorPalette>();
        ASSERT_TRUE(graphics::LoadPaletteFile(*again, second));
        EXPECT_EQ(EntriesOf(*again), loaded) << "cycle " << cycle;
        graphics::SavePaletteFile(*again, second);
    }
}

TEST(PaletteFile, StandardPaletteSavesSixteenLines)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "Paleta.txt";
    palettes::ScopedSystemPalette palette;
    graphics::SavePaletteFile(*palette, path);

    const auto lines = kernel::ReadTextFileLines(path);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 16u);
    EXPECT_EQ((*lines)[0], " 63  63  63 Color 0");
    EXPECT_EQ((*lines)[15], " 48  48  48 Color 15");

    // The 0..63 scale cannot hold 192: silver comes back a little brighter, everything else as it was.
    auto loaded = MakeElement<TColorPalette>();
    ASSERT_TRUE(graphics::LoadPaletteFile(*loaded, path));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(loaded->GetColor(i), OrigColorTab[i]) << i;
    // 192 / 4 = 48 is written, and 48 reads back as 4 * 48 + 3 = 195.
    EXPECT_EQ(loaded->GetColor(15), RgbColor(195, 195, 195));
}

TEST(PaletteFile, UnwritableFileRaises)
{
    testsupport::TempFolder folder;
    auto palette = MakeElement<TColorPalette>();
    palette->SetNextColor(0);
    // The subfolder was not created, so the file cannot be either.
    EXPECT_THROW(graphics::SavePaletteFile(*palette, folder / "chybí/Paleta.txt"), EFCreateError);
}
