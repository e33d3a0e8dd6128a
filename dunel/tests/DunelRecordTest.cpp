/*
 * Pins down the byte layout of the Dunel records and how a file is cut into them. The tests either
 * compare encoded bytes with hand-written ones or feed raw bytes to DecodeRecords and RecordFile,
 * which must agree on the number of whole records. Values that have no stored form must throw
 * EDunelFile instead of being written wrong. The last test sends random bytes through the codecs,
 * with a fixed seed so that a failure can be repeated.
 */
#include "dunel/DunelErrors.h"
#include "dunel/DunelRecordFile.h"
#include "dunel/DunelRecords.h"
#include "testsupport/dunel/DunelTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using dunel::test::Hex;
using dunel::test::StreamOf;

TEST(DunelRecord, NedrziSeIsStoredAsFourEmptyLinks)
{
    TLin line;
    line.DrziSe = NedrziSe;
    const auto bytes = dunel::EncodeLin(line);
    // Each link takes five bytes, a 32-bit number and one byte more, so the four links fill bytes
    // 27 to 46. An empty link is −1 (FF FF FF FF) followed by 00, not five zeros.
    const std::vector<std::uint8_t> links(bytes.begin() + 27, bytes.begin() + 47);
    EXPECT_EQ(links, Hex("FF FF FF FF 00  FF FF FF FF 00  FF FF FF FF 00  FF FF FF FF 00"));
    EXPECT_EQ(dunel::DecodeLin(bytes).DrziSe, NedrziSe);
}

TEST(DunelRecord, CountIsTheSizeDivTheRecordSize)
{
    struct Row
    {
        const char* name;
        std::size_t bytes;
        std::size_t lines;
        std::size_t pairs;
    };
    // A partial record at the end is neither counted nor an error. A pair takes 12 bytes, so 18
    // bytes hold one pair and 250 bytes hold 20 with 10 bytes left over.
    const Row rows[] = {{"empty", 0, 0, 0},
                        {"shorter_than_a_record", 11, 0, 0},
                        {"one_pair_and_a_half", 18, 0, 1},
                        {"two_lines_and_rest", 250, 2, 20}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::vector<std::uint8_t> bytes(row.bytes, 0x81);
        auto lines = StreamOf(bytes);
        dunel::RecordFile<TLin> lineFile(lines);
        EXPECT_EQ(lineFile.Count(), row.lines);
        EXPECT_EQ(dunel::DecodeRecords<TLin>(bytes).size(), row.lines);
        auto pairs = StreamOf(bytes);
        EXPECT_EQ(dunel::RecordFile<TSour>(pairs).Count(), row.pairs);
    }
}

TEST(DunelRecord, ReadingPastTheRecordsIsAClearError)
{
    const std::vector<std::uint8_t> bytes(250, 0);
    auto in = StreamOf(bytes);
    dunel::RecordFile<TLin> file(in);
    // Indexes start at 0: the two whole lines in 250 bytes answer to 0 and 1, and index 2 would
    // fall on the incomplete rest.
    EXPECT_NO_THROW(file.Get(1));
    EXPECT_THROW(file.Get(2), EDunelFile);
}

TEST(DunelRecord, RegulerniPlochaNeedsNoFlagAndAnAreaAboveOneThousandth)
{
    struct Row
    {
        const char* name;
        std::uint8_t flags;
        double area;
        bool regular;
    };
    // The limit itself is excluded, so the area must be greater than 0.001. One of the three low
    // flag bits is enough to refuse an area however large it is, while 0x38 sets only bits that do
    // not count.
    const Row rows[] = {
        {"at_limit", 0, 0.001, false},          {"above_limit", 0, 0.0011, true},     {"negative", 0, -5.0, false},
        {"not_treated", 0x01, 10.0, false},     {"without_links", 0x02, 10.0, false}, {"deleted", 0x04, 10.0, false},
        {"unconsulted_bits", 0x38, 10.0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TPlocha area;
        area.Atrib = TPlochAtrib::FromBits(row.flags);
        area.Plocha = row.area;
        EXPECT_EQ(dunel::RegulerniPlocha(area), row.regular);
    }
}

TEST(DunelRecord, FieldsSitAtTheirOffsets)
{
    // A point record built byte by byte: Cislo 0x01020304, Druh −2, Presnost 9, flags 0x21, Vyber 1, Barva 0x0102,
    // Znacka −32768, unused bytes set (ignored), position (1.0, −2.5), Angle 0.5.
    const std::vector<std::uint8_t> bytes = Hex("04 03 02 01  FE FF  09  21  01  02 01  00 80  AA BB CC DD"
                                                "  81 00 00 00 00 00  82 00 00 00 00 A0  80 00 00 00 00 00");
    // The fields are little-endian and packed without padding. In a six-byte real the first byte
    // is the exponent, biased by 129, and the top bit of the last byte is the sign: 82 … A0 is 2^1
    // × 1.25 with the sign set, so −2.5. Y is stored before X.
    ASSERT_EQ(bytes.size(), dunel::kPntRecordSize);
    const TBodRecord point = dunel::DecodeRecords<TBodRecord>(bytes).at(0);
    EXPECT_EQ(point.Cislo, 0x01020304);
    EXPECT_EQ(point.Druh, -2);
    EXPECT_EQ(point.Presnost, 9);
    EXPECT_TRUE(point.Atrib.Contains(TBodAtribFlag::ZrusenB));
    EXPECT_EQ(point.Atrib.Bits(), 0x21u);
    EXPECT_EQ(point.Vyber, 1);
    EXPECT_EQ(point.Barva, 0x0102);
    EXPECT_EQ(point.Znacka, -32768);
    EXPECT_EQ(point.Poloha.Y, 1.0);
    EXPECT_EQ(point.Poloha.X, -2.5);
    EXPECT_EQ(point.Angle, 0.5);
    // Written back, the unused bytes are zero and everything else is as it was.
    std::vector<std::uint8_t> expected = bytes;
    // Bytes 13 to 16 came in as AA BB CC DD and decoding drops them, so a record that is read and
    // written back can differ from its source here.
    std::fill(expected.begin() + 13, expected.begin() + 17, 0);
    const auto encoded = dunel::EncodeBod(point);
    EXPECT_EQ(std::vector<std::uint8_t>(encoded.begin(), encoded.end()), expected);
}

TEST(DunelRecord, TextRecordMarksByte44AndKeepsTheAttributeByte)
{
    TTextRecord text;
    text.TextAtrib = symbol::TextAtribFromByte(0x81);
    // The test sets only the attribute, so the 1 in byte 44 comes from the encoder or the record's
    // defaults.
    const auto bytes = dunel::EncodeText(text);
    EXPECT_EQ(bytes[44], 1);
    EXPECT_EQ(bytes[11], 0x81);
    EXPECT_TRUE(dunel::DecodeText(bytes).TextAtrib.Contains(TTextAtribFlag::taZrusenT));
}

TEST(DunelRecord, ValueBeyondReal48FailsTheWholeRecord)
{
    // A six-byte real ends near 1.7e38 and has no form for infinity, so both values must be
    // refused.
    TLin line;
    line.Delka = 1e39;
    EXPECT_THROW(dunel::EncodeLin(line), EDunelFile);
    TSour pair{0.0, std::numeric_limits<double>::infinity()};
    EXPECT_THROW(dunel::EncodeSour(pair), EDunelFile);
}

namespace {

/// Decoding any bytes gives a record that encodes without error, and encoding is stable from then on.
template <class Record> void CheckArbitraryBytes(std::mt19937& random)
{
    constexpr std::size_t size = dunel::RecordFormat<Record>::kSize;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 500; ++round)
    {
        std::array<std::uint8_t, size> bytes{};
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(byte(random));
        const Record decoded = dunel::RecordFormat<Record>::Decode(bytes);
        // The random input is not compared with the first encoding, because unused bytes come back
        // as zeros. Only the second pass has to repeat the first exactly.
        const auto once = dunel::RecordFormat<Record>::Encode(decoded);
        const auto twice = dunel::RecordFormat<Record>::Encode(dunel::RecordFormat<Record>::Decode(once));
        ASSERT_EQ(once, twice);
    }
}

} // namespace

TEST(DunelRecord, ArbitraryAndTruncatedBytesNeverBreakTheCodec)
{
    std::mt19937 random(43);
    CheckArbitraryBytes<TSour>(random);
    CheckArbitraryBytes<TLin>(random);
    CheckArbitraryBytes<TPlocha>(random);
    CheckArbitraryBytes<TBodRecord>(random);
    CheckArbitraryBytes<TTextRecord>(random);

    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> file(3 * dunel::kLinRecordSize);
    for (auto& b : file)
        b = static_cast<std::uint8_t>(byte(random));
    // Steps of 7 bytes put the cut at many places inside a record. Get must work for each index
    // below Count, whatever the rest holds.
    for (std::size_t length = 0; length <= file.size(); length += 7)
    {
        const std::span<const std::uint8_t> cut(file.data(), length);
        auto in = StreamOf(cut);
        dunel::RecordFile<TLin> lines(in);
        ASSERT_EQ(lines.Count(), length / dunel::kLinRecordSize);
        for (std::size_t i = 0; i < lines.Count(); ++i)
            lines.Get(i);
        EXPECT_EQ(dunel::DecodeRecords<TTextRecord>(cut).size(), length / dunel::kTbxRecordSize);
    }
}
