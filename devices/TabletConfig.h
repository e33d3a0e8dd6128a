#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/**
 * The digitizer tablet's configuration file and its record layout: how a tablet of any make is described, so that
 * the tablet driver (devices/tools/TTablet.h) serves it without code changes.
 *
 * The file is text, read line by line in a fixed order:
 *
 *   1 quoted   the port name
 *   2 integer  the baud rate
 *   3 quoted   the parity: E (even) or O (odd), either case; anything else leaves the port's parity
 *   4 integer  the data bits
 *   5 integer  the stop bits: 1 or 2; anything else leaves the port's stop bits
 *   6 quoted   the init string, escapes decoded
 *   7 record   a text template or a binary description (below)
 *   8 quoted   the end string, escapes decoded
 *   9-14       up to six button lines: two quoted texts, the button code (the first character of the first) and name
 *
 * A quoted line skips its first character (normally an apostrophe) and runs to the next apostrophe or the end of the
 * line; an integer line gives its first signed integer (0 when it has none). Escapes: "!" is ESC (27), "#" and three
 * decimal digits the byte of that code, "\" a carriage return; a "#" without three digits (or above 255) makes the
 * whole string empty.
 *
 * Record line, text mode (not beginning with B): the template between the apostrophes, such as XXXXX,YYYYY,B: the
 * runs of X, Y and B (either case) give where the coordinates and the button stand, the template's length the
 * record's. Binary mode (beginning with B, either case): the sync mask character (NUL or missing: "@"), then the
 * optional sections P (proximity mask, three digits), T (button byte position, one digit; mask, one character), S (X
 * start, Y start, bytes per coordinate, bits per byte, one digit each; A for least significant byte first), F (first
 * and last byte masks, three digits each) and Z (X sign position and mask, Y sign position and mask, A when a set
 * sign bit means negative). A character where a section could start that starts none stands for that section's
 * absence and is consumed (for F it is tested for Z instead).
 *
 * The reader checks every field and refuses a file that would make the decoder read nonsense: fewer than eight
 * lines, a baud rate that is no positive number, data bits outside 5 to 8, a text template without an X or a Y run,
 * a letter where a digit belongs, a mask above 255, bits per byte outside 1 to 8, bytes per coordinate outside 1 to
 * 4, a Y start of 0 beside an X start, and a button or sign byte past the packet (a packet ends with the last byte of
 * its farther coordinate, or holds 9 bytes without coordinates). The error names the line.
 */
namespace devices {

/** Where a binary packet holds what; positions are 1-based byte positions in the packet (0: absent). */
struct BinaryLayout
{
    std::uint8_t syncMask = '@';
    bool hasProximity = false;
    std::uint8_t proximityMask = 0;
    bool hasButton = false;
    int buttonPosition = 0;
    std::uint8_t buttonMask = 0;
    bool hasCoordinates = false;
    int xStart = 0;
    int yStart = 0;
    int bytesPerCoordinate = 0;
    int bitsPerByte = 0;
    bool leastSignificantFirst = false;
    std::uint8_t firstByteMask = 0;
    std::uint8_t lastByteMask = 0;
    bool hasSign = false;
    int xSignPosition = 0;
    std::uint8_t xSignMask = 0;
    int ySignPosition = 0;
    std::uint8_t ySignMask = 0;
    bool setBitIsNegative = false;
};

/** The runs of a text record's template: first and last-plus-one positions, 1-based (0, 0 when absent). */
struct TextLayout
{
    int length = 0;
    int xFirst = 0, xEnd = 0;
    int yFirst = 0, yEnd = 0;
    int bFirst = 0, bEnd = 0;
};

struct TabletLayout
{
    bool binary = false;
    TextLayout text;
    BinaryLayout packet;
};

struct TabletButton
{
    char code = 0;
    std::string name;
};

struct TabletConfig
{
    std::string port;
    std::uint32_t baudRate = 0;
    char parity = 0; ///< 'E', 'O', or 0 to leave the port's
    int dataBits = 0;
    int stopBits = 0; ///< 1, 2, or 0 to leave the port's
    std::string initString;
    std::string endString;
    std::string recordTemplate;
    TabletLayout layout;
    std::vector<TabletButton> buttons;
};

/** Why a file was refused: the line (1-based) and what is wrong with it, in Czech. */
struct TabletConfigError
{
    int line = 0;
    std::string reason;
};

/// Reads a configuration file's text; false, with `error` filled, when it is refused.
bool ParseTabletConfig(std::string_view text, TabletConfig& config, TabletConfigError& error);

/// The text of a quoted line.
std::string QuotedText(std::string_view line);
/// The first signed integer of a line; 0 when there is none.
int FirstInteger(std::string_view line);
/// An init or end string with its escapes decoded.
std::string DecodeTabletEscapes(std::string_view text);
/// The init string's pieces: cut at each ";", blanks around each trimmed (empty pieces kept).
std::vector<std::string> InitStringPieces(std::string_view initString);

} // namespace devices
