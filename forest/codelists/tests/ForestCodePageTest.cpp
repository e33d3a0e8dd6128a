#include "forest/codelists/ForestCodePage.h"

#include "testsupport/kernel/IconvCheck.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace forest;

namespace {

const std::string kLetters = "ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěľňöřšťůž";

const unsigned char kRow852[] = {0xB5, 0x90, 0xD6, 0x91, 0xE0, 0xE8, 0xE9, 0xED, 0xA0, 0x82, 0xA1, 0x92, 0xA2,
                                 0xEA, 0xA3, 0xEC, 0xAC, 0xD2, 0xB7, 0x95, 0xD5, 0xE2, 0xFC, 0xE6, 0x9B, 0xDE,
                                 0xA6, 0x9F, 0xD4, 0xD8, 0x96, 0xE5, 0x93, 0xFD, 0xE7, 0x9C, 0x85, 0xA7};

const unsigned char kRowDbf[] = {0xC5, 0xC9, 0xEF, 0xC5, 0xD3, 0xC0, 0xF9, 0xA5, 0xE1, 0xE9, 0xED, 0xE5, 0xF3,
                                 0xE0, 0xFA, 0xFF, 0xC7, 0xE0, 0xEB, 0xBC, 0xD1, 0xD6, 0xD8, 0xA2, 0xE5, 0xAA,
                                 0xC6, 0xE7, 0xE2, 0xEA, 0xBE, 0xF1, 0xF6, 0x80, 0xBF, 0x9D, 0xFB, 0xE6};

// The letters of the row one by one, as UTF-8 texts.
std::vector<std::string> Letters(const std::string& row)
{
    std::vector<std::string> letters;
    for (std::size_t i = 0; i < row.size();)
    {
        const std::size_t start = i;
        platform::DecodeUtf8(row, i);
        letters.push_back(row.substr(start, i - start));
    }
    return letters;
}

std::string Byte(unsigned char byte)
{
    return std::string(1, static_cast<char>(byte));
}

} // namespace

TEST(ForestCodePage, Z852Na1250AgreesWithIconvButForOAndOWithCircumflex)
{
    const std::vector<std::string> letters = Letters(kLetters);
    ASSERT_EQ(letters.size(), 38u);
    for (std::size_t i = 0; i < 38; ++i)
    {
        SCOPED_TRACE("position " + std::to_string(i + 1));
        const std::string byte = Byte(kRow852[i]);
        const auto iconv = probes::Iconv("CP852", "UTF-8", byte);
        ASSERT_TRUE(iconv.has_value());
        EXPECT_EQ(Z852Na1250(byte), letters[i]);
        if (i + 1 == 22 || i + 1 == 33)
            EXPECT_NE(*iconv, letters[i]);
        else
            EXPECT_EQ(*iconv, letters[i]);
    }
    // The two positions where the exchange files differ from the code page: Ô and ô of code page 852 read as Ö
    // and ö.
    EXPECT_EQ(*probes::Iconv("CP852", "UTF-8", Byte(0xE2)), "Ô");
    EXPECT_EQ(Z852Na1250(Byte(0xE2)), "Ö");
    EXPECT_EQ(*probes::Iconv("CP852", "UTF-8", Byte(0x93)), "ô");
    EXPECT_EQ(Z852Na1250(Byte(0x93)), "ö");
}

TEST(ForestCodePage, BytesOutsideTheRowStayWindows1250)
{
    std::string row852(reinterpret_cast<const char*>(kRow852), sizeof kRow852);
    for (int value = 0x20; value < 0x100; ++value)
    {
        if (row852.find(static_cast<char>(value)) != std::string::npos)
            continue;
        const std::string byte = Byte(static_cast<unsigned char>(value));
        const auto iconv = probes::Iconv("CP1250", "UTF-8", byte);
        if (!iconv)
            continue; // a byte Windows-1250 leaves undefined
        SCOPED_TRACE(value);
        EXPECT_EQ(Z852Na1250(byte), *iconv);
        if (std::string(reinterpret_cast<const char*>(kRowDbf), sizeof kRowDbf).find(byte) == std::string::npos)
        {
            EXPECT_EQ(ZDbfNa1250(byte), *iconv);
        }
    }
    EXPECT_EQ(Z852Na1250("LHC 12 \xAC"
                         "ast"),
              "LHC 12 Čast");
    EXPECT_EQ(Z852Na1250(Byte(0x81)), "\xEF\xBF\xBD") << "undefined in Windows-1250";
    EXPECT_EQ(Z852Na1250(""), "");
}

TEST(ForestCodePage, ZDbfNa1250FirstPositionCounts)
{
    const std::vector<std::string> letters = Letters(kLetters);
    std::string decoded;
    for (unsigned char byte : kRowDbf)
        decoded += ZDbfNa1250(Byte(byte));
    // C5, E0 and E5 stand twice: positions 4 (Ĺ), 18 (Ď) and 25 (Ť) give the letters of their first positions.
    std::vector<std::string> expected = letters;
    expected[3] = letters[0];   // C5: Á, not Ĺ
    expected[17] = letters[13]; // E0: ŕ, not Ď
    expected[24] = letters[11]; // E5: ĺ, not Ť
    EXPECT_EQ(Letters(decoded), expected);
    EXPECT_EQ(ZDbfNa1250(Byte(0xC5)), "Á");
    EXPECT_EQ(ZDbfNa1250(Byte(0xE0)), "ŕ");
    EXPECT_EQ(ZDbfNa1250(Byte(0xE5)), "ĺ");
    EXPECT_EQ(decoded.find("Ĺ"), std::string::npos);
    EXPECT_EQ(decoded.find("Ď"), std::string::npos);
    EXPECT_EQ(decoded.find("Ť"), std::string::npos);
    // The look-alike bytes of a dBase tool: ç for č, ñ for ň.
    EXPECT_EQ(ZDbfNa1250("Pe\xE7"
                         "ek Kr\xE1l\xEDk \xF1"),
              "Peček Králík ň");
}

TEST(ForestCodePage, BezDiakritiky)
{
    EXPECT_EQ(BezDiakritiky(kLetters), "AEILORUYaeiloruyCDELNORSTUZcdelnorstuz");
    EXPECT_EQ(BezDiakritiky("Žluťoučký kůň úpěl ďábelské ódy"), "Zlutoucky kun upel dabelske ody");
    EXPECT_EQ(BezDiakritiky("Ôô äü ß"), "Ôô äü ß") << "letters outside the row stay";
    EXPECT_EQ(BezDiakritiky("a\xFF"
                            "b"),
              "a\xFF"
              "b")
        << "bytes that are not UTF-8 stay";
    EXPECT_EQ(BezDiakritiky(""), "");
}
