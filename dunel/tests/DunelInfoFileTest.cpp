/*
 * Checks how the text of a block's INFO.TXT becomes a TDunelInfo. The tests feed short texts
 * through a string stream and look at the coordinate system, the code page and the block's
 * rectangle. Lines that cannot be understood give defaults or zeros; an oversized file is the one
 * case here that throws.
 */
#include "dunel/DunelInfoFile.h"
#include "dunel/DunelErrors.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

dunel::TDunelInfo Read(const std::string& text)
{
    std::istringstream in(text, std::ios::binary);
    return dunel::ReadInfoFile(in);
}

} // namespace

TEST(DunelInfoFile, MissingNamesGiveTheDefaults)
{
    // An unknown name, an empty line and a line without an equals sign are passed over without an
    // error.
    const dunel::TDunelInfo info = Read("NAZEV=blok 1\r\n\r\nno equals sign\r\n");
    EXPECT_EQ(info.SystemId, dunel::kSystemJTSK);
    EXPECT_EQ(info.CodePage, TCodePage::cpNone);
    EXPECT_FALSE(info.Region.has_value());
}

TEST(DunelInfoFile, CoordinateSystem)
{
    struct Row
    {
        const char* name;
        const char* text;
        std::uint8_t system;
    };
    // Letter case and the blanks around name and value do not matter, but the hyphen does: GAUSS
    // KRUGER is not recognised and falls back to S-JTSK.
    const Row rows[] = {
        {"lower_case_key_with_blanks", " souradnysystem = gauss-kruger \r\n", dunel::kSystemGaussKruger},
        {"blank_for_hyphen", "SOURADNYSYSTEM=GAUSS KRUGER\r\n", dunel::kSystemJTSK},
        {"written_by_the_system", "SOURADNYSYSTEM=JTSK\r\n", dunel::kSystemJTSK},
        {"first_line_counts", "SOURADNYSYSTEM=GAUSS-KRUGER\nSOURADNYSYSTEM=JTSK\n", dunel::kSystemGaussKruger},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Read(row.text).SystemId, row.system);
    }
}

TEST(DunelInfoFile, CodePage)
{
    struct Row
    {
        const char* value;
        TCodePage codePage;
    };
    // 867 and 1 choose the same page, as do 852 and 2. An unknown number, a word and an empty
    // value give cpNone, just as a missing line does.
    const Row rows[] = {{"867", TCodePage::cpKamenicky}, {"1", TCodePage::cpKamenicky},   {"852", TCodePage::cp852},
                        {" 2 ", TCodePage::cp852},       {"1250", TCodePage::cpWin1250},  {"437", TCodePage::cpNone},
                        {"abc", TCodePage::cpNone},      {"HOGOFOGO", TCodePage::cpNone}, {"", TCodePage::cpNone}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(Read(std::string("codepage=") + row.value + "\r\n").CodePage, row.codePage);
    }
}

TEST(DunelInfoFile, RectangleIsAlwaysNegated)
{
    for (const char* system : {"JTSK", "GAUSS-KRUGER"})
    {
        SCOPED_TRACE(system);
        // Turning the signs also swaps the corners: 600000 comes first in the text and becomes
        // MaxX -600000, while 610000 becomes MinX -610000.
        const dunel::TDunelInfo info =
            Read(std::string("SOURADNYSYSTEM=") + system + "\r\nOPSANYOBDELNIKBLOKU=600000 1100000 610000 1110000\r\n");
        ASSERT_TRUE(info.Region.has_value());
        EXPECT_EQ(info.Region->MinX, -610000.0);
        EXPECT_EQ(info.Region->MaxX, -600000.0);
        EXPECT_EQ(info.Region->MinY, -1110000.0);
        EXPECT_EQ(info.Region->MaxY, -1100000.0);
    }
}

TEST(DunelInfoFile, UnreadableNumberAndTheNumbersAfterItCountAsZero)
{
    // The semicolon does not spoil 600000, but 1.2.3 cannot be read, so it and the 610000 after it
    // become 0. The corners are not sorted afterwards: MinX is 0 although MaxX is -600000.
    const dunel::TDunelInfo info = Read("OPSANYOBDELNIKBLOKU=600000; 1100000.5 1.2.3 610000\r\n");
    ASSERT_TRUE(info.Region.has_value());
    EXPECT_EQ(info.Region->MaxX, -600000.0);
    EXPECT_EQ(info.Region->MaxY, -1100000.5);
    EXPECT_EQ(info.Region->MinX, 0.0);
    EXPECT_EQ(info.Region->MinY, 0.0);
}

TEST(DunelInfoFile, OversizedFileIsAClearError)
{
    // One byte over the limit is enough.
    EXPECT_THROW(Read(std::string(dunel::kMaxInfoFileBytes + 1, 'x')), EDunelFile);
}
