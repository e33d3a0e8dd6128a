/*
 * Parses tablet configuration texts and decodes records with the layouts they give, so most
 * decoder tests cover the path from the file's record line to a reading. The decoder keeps a
 * partial text record and the last record decoded between calls, and the steps of its stream tests
 * build on one another. Where a single record is enough, the static decoding functions are called
 * without that state. The motion filter is tested alone; it too compares with what came before.
 */
#include "devices/TabletConfig.h"
#include "devices/TabletRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using devices::TabletConfig;
using devices::TabletConfigError;
using devices::TabletReading;
using devices::TabletRecordDecoder;

/// A file of the eight fixed lines with the given record line.
std::string FileWith(const std::string& recordLine)
{
    return "'/dev/ttyUSB0'\n9600\n'E'\n7\n2\n'!R;#035'\n" + recordLine + "\n'!X'\n";
}

std::vector<TabletReading> DecodeAll(TabletRecordDecoder& decoder, const std::string& cluster)
{
    // The decoder calls the sink while Decode runs, so capturing the local vector by reference is
    // enough.
    std::vector<TabletReading> readings;
    decoder.Decode(cluster, [&](const TabletReading& reading) { readings.push_back(reading); });
    return readings;
}

std::string Bytes(std::initializer_list<int> values)
{
    // Built byte by byte because packets contain zeros, at which a string made from a plain
    // literal would end.
    std::string bytes;
    for (int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

TabletConfig Parse(const std::string& text)
{
    TabletConfig config;
    TabletConfigError error;
    // A fatal assertion cannot be used in a function that returns a value, so after a failure the
    // test goes on with whatever the configuration holds.
    EXPECT_TRUE(devices::ParseTabletConfig(text, config, error)) << error.line << ": " << error.reason;
    return config;
}

} // namespace

TEST(TabletConfig, ReadsTheEightLinesAndTheButtons)
{
    // Mixes in what the parser tolerates: both line-end characters, words after a number and a
    // small parity letter. The end string is a single backslash, which stands for a carriage
    // return.
    const TabletConfig config = Parse("'COM1'\r\n19200 baud\r\n'o'\r\n8\r\n1\r\n'!R;#035'\r\n'XXXXX,YYYYY,B'\r\n"
                                      "'\\'\r\n'1' 'Sejmutí bodu'\r\n'4' 'Ukončení linie'\r\n\r\n'5' 'never'\r\n");
    EXPECT_EQ(config.port, "COM1");
    EXPECT_EQ(config.baudRate, 19200u);
    EXPECT_EQ(config.parity, 'O');
    EXPECT_EQ(config.dataBits, 8);
    EXPECT_EQ(config.stopBits, 1);
    // The exclamation mark becomes the escape character, and #035 the character with decimal code
    // 35, which is # itself.
    EXPECT_EQ(config.initString, "\x1bR;#");
    EXPECT_EQ(config.endString, "\r");
    EXPECT_FALSE(config.layout.binary);
    EXPECT_EQ(config.recordTemplate, "XXXXX,YYYYY,B");
    EXPECT_EQ(config.layout.text.length, 13);
    // Positions count from 1 and the end is one past the run: five X characters fill 1 to 5, so
    // the end is 6, and after the comma Y starts at 7.
    EXPECT_EQ(config.layout.text.xFirst, 1);
    EXPECT_EQ(config.layout.text.xEnd, 6);
    EXPECT_EQ(config.layout.text.yFirst, 7);
    EXPECT_EQ(config.layout.text.yEnd, 12);
    EXPECT_EQ(config.layout.text.bFirst, 13);
    EXPECT_EQ(config.layout.text.bEnd, 14);
    ASSERT_EQ(config.buttons.size(), 2u) << "an empty line ends the buttons";
    EXPECT_EQ(config.buttons[0].code, '1');
    EXPECT_EQ(config.buttons[0].name, "Sejmutí bodu");
    EXPECT_EQ(config.buttons[1].name, "Ukončení linie");

    const TabletConfig other = Parse("'COM1'\n9600\n'N'\n8\n3\n''\n'xxxx yyyy'\n''\n");
    EXPECT_EQ(other.parity, 0) << "any other parity leaves the port's";
    EXPECT_EQ(other.stopBits, 0) << "any other stop bits leave the port's";
    // Positions count from 1, which leaves 0 free to mean that there is no such field.
    EXPECT_EQ(other.layout.text.bFirst, 0) << "a template without buttons reads button 0";
}

TEST(TabletConfig, EscapesAndInitPieces)
{
    struct Row
    {
        const char* written;
        const char* decoded;
    };
    // A # needs three decimal digits that fit a byte. If one escape is wrong the whole result is
    // empty, as with "x#12", where the good x is lost too.
    const Row rows[] = {
        {"!R;#035", "\x1bR;#"}, {"AB\\", "AB\r"}, {"#065#066", "AB"}, {"x#12", ""},
        {"#999", ""},           {"#03a", ""},     {"", ""},           {"plain", "plain"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.written);
        EXPECT_EQ(devices::DecodeTabletEscapes(row.written), row.decoded);
    }
    // The text is cut at semicolons and the pieces lose their outer spaces. A semicolon at the end
    // still opens a last, empty piece.
    EXPECT_EQ(devices::InitStringPieces("\x1bR; # ;"), (std::vector<std::string>{"\x1bR", "#", ""}));
    // Text before the number is skipped, its sign is kept, and the first character that is no
    // digit ends it.
    EXPECT_EQ(devices::FirstInteger("  speed -1200x"), -1200);
    EXPECT_EQ(devices::FirstInteger("none"), 0);
    // A missing closing quote is accepted, and the text runs to the end of the line.
    EXPECT_EQ(devices::QuotedText("'COM1"), "COM1");
    EXPECT_EQ(devices::QuotedText(""), "");
}

TEST(TabletConfig, ReadsTheBinaryDescription)
{
    // S1427A reads as X from byte 1, Y from byte 4, two bytes of seven bits, low byte first. Z
    // holds a position and a mask for X, the same for Y, then the polarity. When changing such
    // literals, note that a hex escape swallows any hex digit after it; P, T, S and the dash end
    // it.
    const TabletConfig config = Parse(FileWith("B\x80P064T3\x70S1427AF127127Z1064"
                                               "4032A'packet'"));
    const devices::BinaryLayout& packet = config.layout.packet;
    ASSERT_TRUE(config.layout.binary);
    // The sync and button masks are raw bytes in the line, while the proximity, first-byte,
    // last-byte and sign masks are three decimal digits.
    EXPECT_EQ(packet.syncMask, 0x80);
    EXPECT_TRUE(packet.hasProximity);
    EXPECT_EQ(packet.proximityMask, 64);
    EXPECT_EQ(packet.buttonPosition, 3);
    EXPECT_EQ(packet.buttonMask, 0x70);
    EXPECT_EQ(packet.xStart, 1);
    EXPECT_EQ(packet.yStart, 4);
    EXPECT_EQ(packet.bytesPerCoordinate, 2);
    EXPECT_EQ(packet.bitsPerByte, 7);
    EXPECT_TRUE(packet.leastSignificantFirst);
    EXPECT_EQ(packet.firstByteMask, 127);
    EXPECT_EQ(packet.lastByteMask, 127);
    EXPECT_TRUE(packet.hasSign);
    EXPECT_EQ(packet.xSignPosition, 1);
    EXPECT_EQ(packet.xSignMask, 64);
    EXPECT_EQ(packet.ySignPosition, 4);
    EXPECT_EQ(packet.ySignMask, 32);
    EXPECT_TRUE(packet.setBitIsNegative);
    EXPECT_EQ(config.recordTemplate, "packet");

    // Placeholders stand for absent sections; a line that ends early leaves the rest absent.
    const TabletConfig sparse = Parse(FileWith("b\x80--S1427A"));
    // The two dashes take the places of the proximity and button sections, so S is still found
    // where it belongs.
    EXPECT_FALSE(sparse.layout.packet.hasProximity);
    EXPECT_FALSE(sparse.layout.packet.hasButton);
    EXPECT_TRUE(sparse.layout.packet.hasCoordinates);
    EXPECT_FALSE(sparse.layout.packet.hasSign);
    // With nothing after the B the sync mask is the character @, which is 0x40.
    EXPECT_EQ(Parse(FileWith("B")).layout.packet.syncMask, '@');
}

TEST(TabletConfig, RefusesWhatTheDecoderCouldNotUse)
{
    struct Row
    {
        const char* name;
        std::string text;
        int line;
    };
    // A missing line is reported under the number it would have had: 8 after seven lines, 1 for an
    // empty file. In the rows with S1427 the coordinates fill bytes 1-2 and 4-5, so a button in
    // byte 7 or a sign in byte 8 lies beyond them.
    const Row rows[] = {
        {"seven_lines", "'COM1'\n9600\n'E'\n7\n2\n''\n'XXXXX,YYYYY,B'\n", 8},
        {"empty_file", "", 1},
        {"baud_zero", "'COM1'\n0\n'E'\n7\n2\n''\n'XXXXX,YYYYY,B'\n''\n", 2},
        {"nine_data_bits", "'COM1'\n9600\n'E'\n9\n2\n''\n'XXXXX,YYYYY,B'\n''\n", 4},
        {"no_y_run", FileWith("'XXXXX,,B'"), 7},
        {"button_past_packet", FileWith("B\x80-T7\x07S1427A"), 7},
        {"sign_past_packet", FileWith("B\x80--S1427AZ8001000000A"), 7},
        {"nine_bits_per_byte", FileWith("B\x80--S1429A"), 7},
        {"five_bytes_per_coordinate", FileWith("B\x80--S1457A"), 7},
        {"letter_in_digit_field", FileWith("B\x80--S1J27A"), 7},
        {"letter_in_mask", FileWith("B\x80--S1427AF12x127"), 7},
        {"mask_above_255", FileWith("B\x80P300"), 7},
        {"y_start_missing", FileWith("B\x80--S1027A"), 7},
        {"section_cut_short", FileWith("B\x80--S14"), 7},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TabletConfig config;
        // Several rows fail after a good port line, so a parser that wrote straight into the
        // result would overwrite this value.
        config.port = "kept";
        TabletConfigError error;
        EXPECT_FALSE(devices::ParseTabletConfig(row.text, config, error));
        EXPECT_EQ(error.line, row.line);
        EXPECT_FALSE(error.reason.empty());
        EXPECT_EQ(config.port, "kept") << "a refused file changes nothing";
    }
}

TEST(TabletRecordDecoder, TextRecordsAcrossClusters)
{
    const TabletConfig config = Parse(FileWith("'XXXXX,YYYYY,B'"));
    // One decoder serves the whole test, because the repeated and the split record depend on what
    // it remembers.
    TabletRecordDecoder decoder(config.layout);
    // The carriage return completes the record; the line feed then ends an empty one, whose length
    // is wrong, so a single reading comes out.
    auto readings = DecodeAll(decoder, "01234,05678,1\r\n");
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].x, 1234);
    EXPECT_EQ(readings[0].y, 5678);
    EXPECT_EQ(readings[0].button, 1);
    EXPECT_TRUE(DecodeAll(decoder, "01234,05678,1\r").empty()) << "the same record again is not decoded";

    // Nine characters without an end give no reading; they wait and form "01240,05680,0" with the
    // next cluster.
    EXPECT_TRUE(DecodeAll(decoder, "01240,056").empty());
    readings = DecodeAll(decoder, "80,0\r");
    ASSERT_EQ(readings.size(), 1u) << "a record split by a cluster boundary is joined";
    EXPECT_EQ(readings[0].x, 1240);
    EXPECT_EQ(readings[0].y, 5680);

    EXPECT_TRUE(DecodeAll(decoder, "1234,5678,1\r01234,05678,12\r" + std::string(5000, '9') + "\r").empty())
        << "records of another length are ignored";
    decoder.Reset();
    // The short record is ignored and the full one after it decoded, so the overlong record before
    // has left nothing behind that spoils the next.
    EXPECT_EQ(DecodeAll(decoder, "0,0\r00001,00002,3\r").size(), 1u);
}

TEST(TabletRecordDecoder, FieldsThatDoNotConvertGiveZeros)
{
    const TabletConfig config = Parse(FileWith("'XXXXX,YYYYY,BB'"));
    struct Row
    {
        const char* record;
        double x, y;
        int button;
    };
    // Fields are converted in the order X, Y, button, and the first that fails leaves itself and
    // those after it at 0: a bad Y keeps X but loses the button. Leading spaces, a plus sign and
    // decimals convert; hexadecimal does not.
    const Row rows[] = {
        {"0123a,05678,12", 0, 0, 0},     {"01234,0567b,12", 1234, 0, 0}, {"01234,05678,1x", 1234, 5678, 0},
        {" -123,+0056,07", -123, 56, 7}, {"12.50,0x5e1,03", 12.5, 0, 0}, {"01234,05678,  ", 1234, 5678, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.record);
        const TabletReading reading = TabletRecordDecoder::DecodeTextRecord(row.record, config.layout.text);
        EXPECT_EQ(reading.x, row.x);
        EXPECT_EQ(reading.y, row.y);
        EXPECT_EQ(reading.button, row.button);
    }
}

TEST(TabletRecordDecoder, BinaryPacketsBetweenSyncBytes)
{
    const TabletConfig config = Parse(FileWith("B\x80-T3\x70S1427AF127127"));
    TabletRecordDecoder decoder(config.layout);
    // X = 300 = 2·128 + 44, Y = 1000 = 7·128 + 104; the sync bit of byte 1 is masked off; button 2 in bits 4-6.
    // Sync (with X's low bits), X high, button, Y low, Y high: X at 1-2, Y at 4-5, two 7-bit bytes each.
    const std::string p1 = Bytes({0x80 | 44, 2, 0x20, 104, 7});
    const std::string p2 = Bytes({0x80 | 45, 2, 0x00, 104, 7});
    // The two bytes at the end matter: their sync byte completes the second packet, but no further
    // one follows to complete them.
    auto readings = DecodeAll(decoder, "\x11\x12" + p1 + p2 + p2.substr(0, 2));
    ASSERT_EQ(readings.size(), 2u) << "garbage before the first sync byte is skipped; the cut packet is dropped";
    EXPECT_EQ(readings[0].x, 300);
    EXPECT_EQ(readings[0].y, 1000);
    // 0x20 lies under the mask 0x70, and the masked value is moved down by the four bits below the
    // mask, which gives 2.
    EXPECT_EQ(readings[0].button, 2);
    EXPECT_EQ(readings[1].x, 301);
    EXPECT_EQ(readings[1].button, 0);
    // The lone sync byte completes the second copy, so both packets are whole and are passed over
    // just for being equal to the last one decoded.
    EXPECT_TRUE(DecodeAll(decoder, p2 + p2 + std::string(1, '\x80')).empty()) << "the same packet is not decoded again";

    // Signs: with polarity A a set bit means negative; without A the flags are inverted.
    const TabletConfig signs = Parse(FileWith("B\x80--S1427AF031127Z1064"
                                              "4032A"));
    // The first byte of X is 0xC0: mask 64 finds the sign bit, then mask 31 leaves 0, and the high
    // byte adds 1 * 128. Y does the same with its byte 32 and sign mask 32.
    TabletReading reading =
        TabletRecordDecoder::DecodeBinaryPacket(Bytes({0x80 | 64, 1, 0, 32, 1}), signs.layout.packet);
    EXPECT_EQ(reading.x, -(1 * 128 + 0)) << "the sign bits are read before the first-byte mask takes them off";
    EXPECT_EQ(reading.y, -(1 * 128 + 0));
    const TabletConfig positive = Parse(FileWith("B\x80--S1427AF031127Z1064"
                                                 "4032P"));
    // With polarity P a set bit means positive: X has its bit and stays 128, while Y has none and
    // turns negative.
    reading = TabletRecordDecoder::DecodeBinaryPacket(Bytes({0x80 | 64, 1, 0, 0, 1}), positive.layout.packet);
    EXPECT_EQ(reading.x, 128);
    EXPECT_EQ(reading.y, -128);

    // Most significant byte first, a packet shorter than its layout reads 0 past its end.
    const TabletConfig bigEndian = Parse(FileWith("B\x80--S2428M"));
    // S2428M puts X in bytes 2 and 3 and Y in 4 and 5, eight bits each, so X is 1 * 256 + 2 = 258.
    // Byte 5 is missing and counts as 0.
    reading = TabletRecordDecoder::DecodeBinaryPacket(Bytes({0x80, 1, 2, 3}), bigEndian.layout.packet);
    EXPECT_EQ(reading.x, 258);
    EXPECT_EQ(reading.y, 3 * 256);
}

TEST(TabletRecordDecoder, MotionFilterAndButtons)
{
    devices::TabletMotionFilter filter;
    filter.SetTolerance(0);
    EXPECT_EQ(filter.Tolerance(), 1);
    filter.SetTolerance(5);
    // Set to true beforehand to show that the filter also writes false.
    bool changed = true;
    // The last values start at zero, so this counts as a move of 100 with no change of button.
    EXPECT_TRUE(filter.Pass({0, 100, 100}, changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(filter.Pass({0, 105, 95}, changed)) << "a move of exactly the tolerance is not reported";
    // A refused reading does not become the new reference. X is compared with 100, a move of 6;
    // compared with the refused 105 it would be 1 and stay unreported, so slow drift still adds up
    // to a report.
    EXPECT_TRUE(filter.Pass({0, 106, 100}, changed)) << "one more unit is";
    // The position is unchanged, so the button alone lets this reading through.
    EXPECT_TRUE(filter.Pass({3, 106, 100}, changed));
    EXPECT_TRUE(changed) << "pressing";
    EXPECT_TRUE(filter.Pass({0, 106, 100}, changed));
    EXPECT_TRUE(changed) << "releasing";
}
