/*
 * Turns the text that describes a tablet into a TabletConfig. ParseTabletConfig splits the text,
 * takes the first eight lines by position and stops at the first one it refuses, reporting its
 * number and a reason. The record line goes to BinaryLineReader or ReadTextLayout, depending on
 * its first character, and either one fills both the layout and the record template. Button lines
 * come last and cannot cause a refusal. Everything is collected in a local object, so the caller's
 * config changes only on success.
 */
#include "devices/TabletConfig.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace devices {

namespace {

// Also the index of the first button line, as the lines are counted from 0 in the code.
constexpr int kFixedLines = 8;
constexpr int kMaxButtons = 6;
/// The bytes of a packet whose layout names no coordinates.
constexpr int kPacketWithoutCoordinates = 9;

bool IsTabletDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Upper(char c)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The result holds views into `text`, so it must not outlive it. A closing newline adds no empty
// last line, while empty lines in between are kept: "a\n" gives one line and "a\n\nb" gives three.
// The line numbers in errors rely on this.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Files with CR LF line ends would otherwise carry the CR into unquoted fields and
        // unclosed texts.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

/** Reads the binary description of line 7, field by field, refusing what the decoder could not use. */
class BinaryLineReader
{
public:
    explicit BinaryLineReader(std::string_view line) : m_line(line) {}

    bool Read(BinaryLayout& layout, std::string& recordTemplate, std::string& reason)
    {
        m_at = 1; // after the B
        const char sync = Next();
        layout.syncMask = sync == '\0' ? '@' : static_cast<std::uint8_t>(sync);
        // An apostrophe right after the sync character starts the template: the description has no
        // sections, so there is nothing to check.
        if (m_at < m_line.size() && m_line[m_at] == '\'')
            return Finish(recordTemplate);

        // Sections are tried in a fixed order, and each absent P, T or S costs one placeholder
        // character. In "B@-T1?-Z" the first "-" stands for no P, T takes position 1 and mask "?"
        // (63), the second "-" stands for no S, and Z is then tested directly. Leaving out a
        // placeholder makes the next section's letter be swallowed in its place.
        if (AtSection('P'))
        {
            layout.hasProximity = true;
            if (!ThreeDigits(layout.proximityMask, reason))
                return false;
        }
        else
            Next();
        if (AtSection('T'))
        {
            layout.hasButton = true;
            if (!Digit(layout.buttonPosition, reason))
                return false;
            // Next gives NUL at the end of the line, which would pass for a mask of 0, so the
            // missing character has to be caught first.
            if (m_at >= m_line.size())
                return Refuse(reason, "chybí maska tlačítka");
            // The mask is the character's own code, not a digit's value: "@" gives 64 and "1"
            // gives 49.
            layout.buttonMask = static_cast<std::uint8_t>(Next());
        }
        else
            Next();
        if (AtSection('S'))
        {
            if (!Digit(layout.xStart, reason) || !Digit(layout.yStart, reason) ||
                !Digit(layout.bytesPerCoordinate, reason) || !Digit(layout.bitsPerByte, reason))
                return false;
            if (m_at >= m_line.size())
                return Refuse(reason, "chybí pořadí bajtů");
            layout.leastSignificantFirst = Upper(Next()) == 'A';
            // An X start of 0 switches coordinates off although the other S fields must still be
            // present and well formed; Check then skips their ranges.
            layout.hasCoordinates = layout.xStart != 0;
        }
        else
            Next();
        if (AtSection('F'))
        {
            if (!ThreeDigits(layout.firstByteMask, reason) || !ThreeDigits(layout.lastByteMask, reason))
                return false;
        }
        // Otherwise the same character is the one tested for Z.
        if (AtSection('Z'))
        {
            layout.hasSign = true;
            if (!Digit(layout.xSignPosition, reason) || !ThreeDigits(layout.xSignMask, reason) ||
                !Digit(layout.ySignPosition, reason) || !ThreeDigits(layout.ySignMask, reason))
                return false;
            if (m_at >= m_line.size())
                return Refuse(reason, "chybí význam znaménkového bitu");
            layout.setBitIsNegative = Upper(Next()) == 'A';
        }
        // Check comes first, so a refused description leaves the template as it was.
        return Check(layout, reason) && Finish(recordTemplate);
    }

private:
    char Next() { return m_at < m_line.size() ? m_line[m_at++] : '\0'; }

    // Moves past the letter only when it matches. On a mismatch the position stays, and the caller
    // decides whether to consume the character.
    bool AtSection(char letter)
    {
        if (m_at >= m_line.size() || Upper(m_line[m_at]) != letter)
            return false;
        ++m_at;
        return true;
    }

    bool Digit(int& value, std::string& reason)
    {
        if (m_at >= m_line.size() || !IsTabletDigit(m_line[m_at]))
            return Refuse(reason, "očekává se číslice");
        value = m_line[m_at++] - '0';
        return true;
    }

    bool ThreeDigits(std::uint8_t& value, std::string& reason)
    {
        // The sum is kept in an int so that values up to 999 can be compared before narrowing:
        // "192" grows 1, 19, 192 and is accepted, while "300" is refused instead of wrapping to
        // 44.
        int number = 0;
        for (int i = 0; i < 3; ++i)
        {
            int digit = 0;
            if (!Digit(digit, reason))
                return false;
            number = number * 10 + digit;
        }
        if (number > 255)
            return Refuse(reason, "maska větší než 255");
        value = static_cast<std::uint8_t>(number);
        return true;
    }

    // Checks that fields fit together, which can be judged only after all sections are read.
    static bool Check(const BinaryLayout& layout, std::string& reason)
    {
        int packetEnd = kPacketWithoutCoordinates;
        if (layout.hasCoordinates)
        {
            if (layout.yStart == 0)
                return Refuse(reason, "souřadnice Y nemá pozici");
            if (layout.bytesPerCoordinate < 1 || layout.bytesPerCoordinate > 4)
                return Refuse(reason, "bajtů na souřadnici musí být 1 až 4");
            if (layout.bitsPerByte < 1 || layout.bitsPerByte > 8)
                return Refuse(reason, "bitů na bajt musí být 1 až 8");
            // The packet ends with the last byte of the farther coordinate: X at 2, Y at 5 and 3
            // bytes each give 5 + 3 - 1 = 7, so a button at byte 7 is accepted and one at byte 8
            // is refused.
            packetEnd = std::max(layout.xStart, layout.yStart) + layout.bytesPerCoordinate - 1;
        }
        if (layout.hasButton && (layout.buttonPosition < 1 || layout.buttonPosition > packetEnd))
            return Refuse(reason, "pozice tlačítka mimo paket");
        if (layout.hasSign && (layout.xSignPosition > packetEnd || layout.ySignPosition > packetEnd))
            return Refuse(reason, "pozice znaménka mimo paket");
        return true;
    }

    bool Finish(std::string& recordTemplate)
    {
        // The template is optional here: at the end of the line it becomes empty. Its opening
        // apostrophe may be missing, and without a closing one it runs to the end of the line.
        std::string_view rest = m_at < m_line.size() ? m_line.substr(m_at) : std::string_view();
        if (!rest.empty() && rest.front() == '\'')
            rest.remove_prefix(1);
        recordTemplate = std::string(rest.substr(0, rest.find('\'')));
        return true;
    }

    static bool Refuse(std::string& reason, const char* text)
    {
        reason = text;
        return false;
    }

    // A view of the caller's line, which must outlive the reader.
    std::string_view m_line;
    std::size_t m_at = 0;
};

/// The run of `letter` (either case): its first position and the position after it, 1-based; 0, 0 without one.
void FindRun(std::string_view text, char letter, int& first, int& end)
{
    first = end = 0;
    std::size_t at = 0;
    while (at < text.size() && Upper(text[at]) != letter)
        ++at;
    if (at == text.size())
        return;
    std::size_t stop = at;
    while (stop < text.size() && Upper(text[stop]) == letter)
        ++stop;
    // Only the first run of the letter counts. In "XXXXX,YYYYY,B" the Y run has `at` 6 and `stop`
    // 11, which gives 7 and 12; X gives 1 and 6, B gives 13 and 14.
    first = static_cast<int>(at) + 1;
    end = static_cast<int>(stop) + 1;
}

bool ReadTextLayout(std::string_view line, TextLayout& layout, std::string& recordTemplate, std::string& reason)
{
    recordTemplate = QuotedText(line);
    // The length includes separators, as the text decoder compares it with the size of the whole
    // received record. A template without B is accepted; X and Y are required.
    layout.length = static_cast<int>(recordTemplate.size());
    FindRun(recordTemplate, 'X', layout.xFirst, layout.xEnd);
    FindRun(recordTemplate, 'Y', layout.yFirst, layout.yEnd);
    FindRun(recordTemplate, 'B', layout.bFirst, layout.bEnd);
    if (layout.xFirst == 0)
    {
        reason = "šablona záznamu nemá pole X";
        return false;
    }
    if (layout.yFirst == 0)
    {
        reason = "šablona záznamu nemá pole Y";
        return false;
    }
    return true;
}

/// A button line's second quoted text: the characters between the apostrophes after the first text's closing one.
std::string SecondQuoted(std::string_view line)
{
    // The search starts at 1 to skip the first character, as QuotedText does. For "'1','Bod'" the
    // first text closes at 2, the second opens at 4 and closes at 8, which leaves the three
    // characters "Bod".
    const std::size_t firstClose = line.find('\'', 1);
    if (firstClose == std::string_view::npos)
        return {};
    const std::size_t open = line.find('\'', firstClose + 1);
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = line.find('\'', open + 1);
    return std::string(
        line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

} // namespace

std::string QuotedText(std::string_view line)
{
    // Taking substr(1) of an empty view would throw.
    if (line.empty())
        return {};
    std::string_view rest = line.substr(1);
    return std::string(rest.substr(0, rest.find('\'')));
}

int FirstInteger(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (!IsTabletDigit(line[i]))
            continue;
        // A minus counts only directly before the first digit: "x-12y" gives -12, but "- 12" gives
        // 12.
        const bool negative = i > 0 && line[i - 1] == '-';
        long long value = 0;
        for (; i < line.size() && IsTabletDigit(line[i]); ++i)
        {
            value = value * 10 + (line[i] - '0');
            // Testing after each digit keeps the product within long long however long the digits
            // run. The 0 returned here makes ParseTabletConfig refuse a baud rate or data bits
            // line.
            if (value > std::numeric_limits<int>::max())
                return 0; // no integer the platform could hold
        }
        return static_cast<int>(negative ? -value : value);
    }
    return 0;
}

std::string DecodeTabletEscapes(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '!')
            decoded.push_back('\x1b');
        else if (c == '\\')
            decoded.push_back('\r');
        else if (c == '#')
        {
            // All three digits must lie inside the text: "#027" gives byte 27, while "#27" at the
            // end empties the result.
            if (i + 3 >= text.size() || !IsTabletDigit(text[i + 1]) || !IsTabletDigit(text[i + 2]) || !IsTabletDigit(text[i + 3]))
                return {};
            const int code = (text[i + 1] - '0') * 100 + (text[i + 2] - '0') * 10 + (text[i + 3] - '0');
            if (code > 255)
                return {};
            decoded.push_back(static_cast<char>(code));
            // The loop's own increment passes the "#", so only the three digits are skipped here.
            i += 3;
        }
        else
            decoded.push_back(c);
    }
    return decoded;
}

std::vector<std::string> InitStringPieces(std::string_view initString)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;)
    {
        // Without a further ";" the piece runs to the end and is the last one. An empty string
        // therefore gives one empty piece, and "a; b;" gives "a", "b" and an empty one.
        const std::size_t end = std::min(initString.find(';', start), initString.size());
        std::string_view piece = initString.substr(start, end - start);
        while (!piece.empty() && piece.front() == ' ')
            piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ')
            piece.remove_suffix(1);
        pieces.emplace_back(piece);
        if (end >= initString.size())
            break;
        start = end + 1;
    }
    return pieces;
}

bool ParseTabletConfig(std::string_view text, TabletConfig& config, TabletConfigError& error)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    auto refuse = [&error](int line, const char* reason) {
        error.line = line;
        error.reason = reason;
        return false;
    };
    if (static_cast<int>(lines.size()) < kFixedLines)
        return refuse(static_cast<int>(lines.size()) + 1, "soubor končí před osmým řádkem");

    TabletConfig read;
    read.port = QuotedText(lines[0]);
    const int baud = FirstInteger(lines[1]);
    if (baud <= 0)
        return refuse(2, "rychlost musí být kladné číslo");
    read.baudRate = static_cast<std::uint32_t>(baud);
    const std::string parity = QuotedText(lines[2]);
    if (!parity.empty() && (Upper(parity[0]) == 'E' || Upper(parity[0]) == 'O'))
        read.parity = Upper(parity[0]);
    // A line without digits reads as 0 and so falls outside the range too.
    read.dataBits = FirstInteger(lines[3]);
    if (read.dataBits < 5 || read.dataBits > 8)
        return refuse(4, "datových bitů musí být 5 až 8");
    const int stopBits = FirstInteger(lines[4]);
    read.stopBits = stopBits == 1 || stopBits == 2 ? stopBits : 0;
    // Escapes are decoded after the quotes are cut, so "#039" can put an apostrophe into the
    // string without ending it.
    read.initString = DecodeTabletEscapes(QuotedText(lines[5]));

    const std::string_view record = lines[6];
    std::string reason;
    // The first character alone decides the mode, so a text template has to be introduced by
    // something other than B, normally its apostrophe.
    read.layout.binary = !record.empty() && Upper(record[0]) == 'B';
    const bool layoutRead = read.layout.binary
                                ? BinaryLineReader(record).Read(read.layout.packet, read.recordTemplate, reason)
                                : ReadTextLayout(record, read.layout.text, read.recordTemplate, reason);
    if (!layoutRead)
    {
        error.line = 7;
        error.reason = reason;
        return false;
    }
    read.endString = DecodeTabletEscapes(QuotedText(lines[7]));

    for (std::size_t i = kFixedLines; i < lines.size() && read.buttons.size() < kMaxButtons; ++i)
    {
        const std::string code = QuotedText(lines[i]);
        // The first empty line or empty code ends the list, and later button lines are not read. A
        // missing name is accepted and stays empty.
        if (lines[i].empty() || code.empty())
            break;
        read.buttons.push_back({code[0], SecondQuoted(lines[i])});
    }
    config = std::move(read);
    return true;
}

} // namespace devices
