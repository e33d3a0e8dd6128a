/*
 * Reads XML from a stream block by block and reports it to a handler as calls in document order.
 * `XmlSource` keeps a window of unread bytes, counts lines lazily and lets an entity's text be put
 * in front of the unread rest. `XmlParser` walks that window by recursive descent: `Parse` settles
 * byte order mark and declaration first, then `ParseContent` and `ParseElement` call each other
 * down the tree. Names, texts and values stay raw bytes until `DecodeInto` makes UTF-8 of them.
 * Views into the buffer hold only until the next refill or insertion. Refused input ends the parse
 * with an `XmlSyntaxError` that carries a line.
 */
#include "persistence/XmlParser.h"

#include "kernel/TextFileLines.h"
#include "persistence/TXMLTool.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace persistence {

namespace {

constexpr bool IsWhitespace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Bytes that end a name in markup.
constexpr bool EndsName(int c)
{
    // A negative value is the end of the source as `PeekFilling` reports it, so a loop over the
    // bytes of a name stops there too.
    return c < 0 || IsWhitespace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' ||
           c == '?';
}

/// What a byte means to a run of text or a value: the classes of a run's bytes or-ed together tell what work the
/// run needs, so plain ASCII text is copied as it stands.
enum ByteClass : std::uint8_t
{
    kHigh = 1,              ///< 0x80 and above: decoded from the code page
    kCarriageReturn = 2,    ///< a CR, which line-end normalisation turns into LF
    kWhitespaceControl = 4, ///< a tab, LF or CR
    kForbidden = 8,         ///< a control byte XML forbids
    kMarkup = 16,           ///< "<" or "&"
    kNotWhitespace = 32,    ///< anything but a blank, tab, LF or CR
    kBracket = 64,          ///< "]", which may begin "]]>"
};

constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c)
    {
        // The four whitespace bytes lack `kNotWhitespace`, so a run whose or-ed classes lack it is
        // blank throughout. For example CR gets 2 | 4 = 6, "<" gets 32 | 16 = 48 and the byte 0xE9
        // gets 32 | 1 = 33; a plain blank stays 0.
        std::uint8_t bits = IsWhitespace(c) ? 0 : kNotWhitespace;
        if (c >= 0x80)
            bits |= kHigh;
        else if (c == '\r')
            bits |= kCarriageReturn | kWhitespaceControl;
        else if (c == '\t' || c == '\n')
            bits |= kWhitespaceControl;
        else if (c < 0x20)
            bits |= kForbidden;
        else if (c == '<' || c == '&')
            bits |= kMarkup;
        else if (c == ']')
            bits |= kBracket;
        classes[c] = bits;
    }
    return classes;
}();

std::uint8_t ClassesOf(std::string_view raw)
{
    std::uint8_t classes = 0;
    for (const char c : raw)
        classes |= kByteClasses[static_cast<unsigned char>(c)];
    return classes;
}

/// Where the first byte XML forbids lies; npos when there is none.
std::size_t FirstForbidden(std::string_view raw)
{
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (kByteClasses[static_cast<unsigned char>(raw[i])] & kForbidden)
            return i;
    return std::string_view::npos;
}

/// The ASCII characters of XML names: 1 inside a name, 3 at its start too.
constexpr std::array<std::uint8_t, 128> kAsciiNameChars = [] {
    std::array<std::uint8_t, 128> chars{};
    for (int c = 0; c < 128; ++c)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':')
            chars[c] = 3;
        else if (c == '-' || c == '.' || (c >= '0' && c <= '9'))
            chars[c] = 1;
    }
    return chars;
}();

/// IsXmlName, with the ASCII names (nearly all) checked by table.
bool IsName(std::string_view name)
{
    if (name.empty())
        return false;
    // Bit 2 marks a character that may begin a name: "-a" stops here because "-" has the value 1.
    // A first byte of 0x80 or above passes and is left to `IsXmlName` in the loop below.
    if (const auto first = static_cast<unsigned char>(name.front()); first < 0x80 && !(kAsciiNameChars[first] & 2))
        return false;
    for (const char c : name)
    {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80)
            return IsXmlName(name);
        if (!kAsciiNameChars[b])
            return false;
    }
    return true;
}

/// True when every byte is printable ASCII: such a name needs no decoding.
bool IsPlainAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

/// `text` copied into `out`, in place when their lengths match (names and values of like elements mostly do).
void Assign(std::string& out, std::string_view text)
{
    if (out.size() == text.size())
        std::copy(text.begin(), text.end(), out.begin());
    else
        out.assign(text);
}

/// CR LF and a lone CR made LF, as XML reads line ends, from byte `from` on.
void NormalizeLineEnds(std::string& text, std::size_t from = 0)
{
    // Works in place: `out` never overtakes `i`, since a line end shrinks or keeps its length.
    // "a\r\nb\rc" (6 bytes) becomes "a\nb\nc" (5 bytes), and bytes before `from` are left as they
    // are.
    std::size_t out = from;
    for (std::size_t i = from; i < text.size(); ++i)
    {
        if (text[i] == '\r')
        {
            text[out++] = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
            text[out++] = text[i];
    }
    text.resize(out);
}

/// Where the first byte of `text` lies that is not UTF-8; npos when all is.
std::size_t FirstInvalidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        if (static_cast<unsigned char>(text[i]) < 0x80)
        {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // The decoder answers broken input with U+FFFD, but a text may also hold that character
        // itself, encoded in three bytes (EF BF BD). So the replacement character counts as an
        // error only when another number of bytes was taken.
        if (platform::DecodeUtf8(text, i) == platform::kReplacementCharacter && i - start != 3)
            return start;
    }
    return std::string_view::npos;
}

/// The line of byte `offset` of a run that starts on `line`.
int LineAt(std::string_view raw, std::size_t offset, int line)
{
    // A CR LF pair counts once, at its LF; a lone CR counts by itself. An offset past the end,
    // `npos` included, gives the line on which the run ends.
    for (std::size_t i = 0; i < offset && i < raw.size(); ++i)
        if (raw[i] == '\n' || (raw[i] == '\r' && (i + 1 >= raw.size() || raw[i + 1] != '\n')))
            ++line;
    return line;
}

std::string HexByte(unsigned char byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

/// The character of a predefined entity (names compared exactly, as XML does); 0 for other names.
char PredefinedEntity(std::string_view name)
{
    // The 0 for other names doubles as "not predefined" where callers test the result as a
    // condition.
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "apos")
        return '\'';
    if (name == "quot")
        return '"';
    return 0;
}

/// Characters XML 1.0 can carry, raw or as a reference.
constexpr bool IsXmlChar(char32_t c)
{
    // Leaves out the surrogates 0xD800 to 0xDFFF, 0xFFFE, 0xFFFF and the control characters other
    // than tab, LF and CR.
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

/// Calls `reference` (offset of "&", body) for every "&body;" of an entity text.
template <typename Visit> void ForEachReference(std::string_view text, Visit&& reference)
{
    // The search goes on right behind the "&", not behind the ";", so the bodies may overlap: "&a
    // &b;" gives "a &b" and then "b". Callers must cope with bodies that are no names. An "&" with
    // no ";" after it ends the walk.
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1))
    {
        const std::size_t semicolon = text.find(';', amp + 1);
        if (semicolon == std::string_view::npos)
            return;
        reference(amp, text.substr(amp + 1, semicolon - amp - 1));
    }
}

// Makes one blank of each whitespace run, the first and last run included. `ParseInstruction`
// relies on the leading blank to keep "<?xml" apart from what follows: "\n version='1.0'" becomes
// " version='1.0'".
std::string CollapseWhitespace(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (char c : text)
    {
        if (IsWhitespace(c))
        {
            blank = true;
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    if (blank)
        out += ' ';
    return out;
}

// Closes the messages; the line number is appended directly behind it.
const std::string kLine = "\r\nřádek č.";

} // namespace

// --- XmlSource ---

XmlSource::XmlSource(std::istream& in, std::size_t blockSize) : m_in(in), m_buffer(std::max<std::size_t>(blockSize, 64))
{
}

// Makes at least `need` unread bytes available and returns false when the source ends before that;
// what is left stays readable. `need` must fit the buffer (64 bytes or more), because a read into
// a full buffer yields nothing and would be taken for the end of the stream. Unread bytes may
// move, which ends the life of pointers and views into the buffer.
bool XmlSource::Fill(std::size_t need)
{
    while (m_end - m_begin < need && !m_streamEnded)
    {
        if (m_begin > 0)
        {
            // The consumed bytes go: their lines are counted first.
            Line();
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            // The marks are offsets into the buffer and shift along with the bytes. The end of the
            // inserted part stops at 0 once that part has been consumed.
            m_end -= m_begin;
            m_lineMark -= m_begin;
            m_insertedEnd = m_insertedEnd > m_begin ? m_insertedEnd - m_begin : 0;
            m_begin = 0;
        }
        m_in.read(m_buffer.data() + m_end, static_cast<std::streamsize>(m_buffer.size() - m_end));
        const auto got = static_cast<std::size_t>(m_in.gcount());
        m_end += got;
        // Counts bytes taken from the stream, so it runs ahead of the reading point and leaves out
        // inserted entity text. `ChargeExpansion` uses it when the size of the source is not
        // given.
        m_position += got;
        // A short last block sets the stream's failure state though it delivered bytes: those are
        // kept, and only further reads are stopped.
        if (got == 0 || !m_in)
            m_streamEnded = true;
        if (got > 0 && m_hook)
            m_hook(m_position);
    }
    return m_end - m_begin >= need;
}

namespace {

/// True when one of the eight bytes of `word` is CR or below (a LF, a tab, a control byte).
constexpr bool HasLineEndOrBelow(std::uint64_t word)
{
    // Takes 0x0E from every byte: one of 0x0D or below borrows and gets its high bit, while
    // `~word` drops bytes that had it from the start. LF gives 0x0A - 0x0E = 0xFC (set), "A" gives
    // 0x41 - 0x0E = 0x33 (clear). A borrow may mark the neighbour too, but only where a lower byte
    // really is that small, so the yes or no is right.
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    return ((word - kOnes * ('\r' + 1)) & ~word & kHighBits) != 0;
}

} // namespace

// Counts the line ends between the last counted place and the read position and moves the mark up,
// so each byte is counted once however often the line is asked for. `m_afterCarriageReturn`
// carries over between calls: a CR LF split by two of them still makes one line.
void XmlSource::CountLines()
{
    const char* p = m_buffer.data() + m_lineMark;
    const char* const end = m_buffer.data() + m_begin;
    m_lineMark = m_begin;
    // A short run (most between two questions) is checked as the eight bytes that end with it, the bytes before
    // it made 0xFF: without a line end in it, nothing is left to count.
    if constexpr (std::endian::native == std::endian::little)
        if (end - p < 8 && end - m_buffer.data() >= 8)
        {
            std::uint64_t word;
            std::memcpy(&word, end - 8, 8);
            // In little-endian order the low bytes of the word are the ones before the run. With a
            // run of 3 bytes the shift is 8 * (8 - 3) = 40, so the five older bytes become 0xFF
            // and cannot be mistaken for a line end.
            word |= (std::uint64_t{1} << (8 * (8 - (end - p)))) - 1;
            if (!HasLineEndOrBelow(word))
            {
                // The run holds no CR, so it does not end with one either; an LF that starts the
                // next run then counts as a line of its own.
                m_afterCarriageReturn = false;
                return;
            }
        }
    int line = m_line;
    bool afterCarriageReturn = m_afterCarriageReturn;
    while (p < end)
    {
        // Eight bytes at a time while none of them is CR or below.
        if (end - p >= 8)
        {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (!HasLineEndOrBelow(word))
            {
                p += 8;
                afterCarriageReturn = false;
                continue;
            }
        }
        const char c = *p++;
        // An LF behind a CR adds nothing, as the CR was counted already: "a\r\nb" raises the line
        // by one. Tabs and other control bytes leave the fast path too and simply pass through
        // here.
        if (c == '\n')
        {
            if (!afterCarriageReturn)
                ++line;
            afterCarriageReturn = false;
        }
        else if (c == '\r')
        {
            ++line;
            afterCarriageReturn = true;
        }
        else
            afterCarriageReturn = false;
    }
    m_line = line;
    m_afterCarriageReturn = afterCarriageReturn;
}

// Returns -1 when the source ends before that byte. The cast to `unsigned char` keeps the byte
// 0xFF (255) distinct from that -1.
int XmlSource::PeekFilling(std::size_t ahead)
{
    if (m_end - m_begin <= ahead && !Fill(ahead + 1))
        return -1;
    return static_cast<unsigned char>(m_buffer[m_begin + ahead]);
}

// Consumes nothing. The answer is also false when the source ends before `text` could be complete;
// an empty `text` matches, which `ReadUntil` meets for a stop of one character.
bool XmlSource::StartsWith(std::string_view text)
{
    if (!Fill(text.size()))
        return false;
    return std::memcmp(m_buffer.data() + m_begin, text.data(), text.size()) == 0;
}

// Goes over as many blocks as needed and stops quietly where the source ends.
void XmlSource::Skip(std::size_t count)
{
    while (count > 0 && Fill(1))
    {
        const std::size_t n = std::min(count, m_end - m_begin);
        Consume(n);
        count -= n;
    }
}

// The stop byte is consumed but not put into `out`. A piece of exactly `maxLength` bytes still
// passes. On `TooLong` the piece that went over the limit stays unread, while earlier blocks are
// already in `out`; on `End` everything has been consumed.
XmlSource::Scan XmlSource::ReadUntil(char stop, std::string* out, std::size_t maxLength)
{
    std::size_t taken = 0;
    for (;;)
    {
        if (m_begin == m_end && !Fill(1))
            return Scan::End;
        const char* begin = m_buffer.data() + m_begin;
        const auto available = m_end - m_begin;
        const auto* found = static_cast<const char*>(std::memchr(begin, stop, available));
        const std::size_t length = found ? static_cast<std::size_t>(found - begin) : available;
        if (taken + length > maxLength)
            return Scan::TooLong;
        if (out)
            out->append(begin, length);
        taken += length;
        Consume(found ? length + 1 : length);
        if (found)
            return Scan::Found;
    }
}

// Reads character data up to "<" or "&", whichever comes first, and consumes that byte. `stop` is
// set only with `Found`, so callers must look at the result before they use it.
XmlSource::Scan XmlSource::ReadText(std::string& out, std::size_t maxLength, char& stop)
{
    std::size_t taken = 0;
    for (;;)
    {
        if (m_begin == m_end && !Fill(1))
            return Scan::End;
        const char* begin = m_buffer.data() + m_begin;
        const auto available = m_end - m_begin;
        const auto* found = static_cast<const char*>(std::memchr(begin, '<', available));
        std::size_t length = found ? static_cast<std::size_t>(found - begin) : available;
        // The "&" is sought only in front of the "<" found before, so the nearer of the two wins:
        // in "a&b<c" the "<" lies at 3, the "&" at 1, and the run is "a".
        if (const auto* amp = static_cast<const char*>(std::memchr(begin, '&', length)))
        {
            found = amp;
            length = static_cast<std::size_t>(amp - begin);
        }
        if (taken + length > maxLength)
            return Scan::TooLong;
        out.append(begin, length);
        taken += length;
        if (found)
            stop = *found;
        Consume(found ? length + 1 : length);
        if (found)
            return Scan::Found;
    }
}

// Unlike `ReadUntil`, this leaves the stop byte unread, because the caller has to see which one
// ended the name. A stop byte right at the start gives `Found` with nothing appended.
XmlSource::Scan XmlSource::ReadUntilAny(const std::array<bool, 256>& stops, std::string& out, std::size_t maxLength)
{
    std::size_t taken = 0;
    for (;;)
    {
        if (m_begin == m_end && !Fill(1))
            return Scan::End;
        const char* begin = m_buffer.data() + m_begin;
        const std::size_t available = m_end - m_begin;
        std::size_t length = 0;
        while (length < available && !stops[static_cast<unsigned char>(begin[length])])
            ++length;
        if (taken + length > maxLength)
            return Scan::TooLong;
        out.append(begin, length);
        taken += length;
        Consume(length);
        if (length < available)
            return Scan::Found;
    }
}

// Puts `bytes` in front of the unread rest, so the next read meets them first. They must not lie
// in this buffer, since they are copied with `memcpy`, and views into the buffer end here as they
// do with `Fill`.
void XmlSource::Insert(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // The lines of what was read are counted before the inserted bytes come in front of the rest.
    Line();
    const std::size_t unread = m_end - m_begin;
    // An entity may be inserted while an outer one is still being read; the unread rest of the
    // outer text keeps counting as inserted. With 4 bytes left of the outer and 6 new ones, the
    // inserted part is 10 bytes long.
    const std::size_t insertedUnread = InInserted() ? m_insertedEnd - m_begin : 0;
    // When the space of consumed bytes suffices, the new ones are written there and nothing has to
    // move.
    if (bytes.size() <= m_begin)
    {
        m_begin -= bytes.size();
        std::memcpy(m_buffer.data() + m_begin, bytes.data(), bytes.size());
    }
    else
    {
        // The old buffer must live until its unread bytes are copied, so the larger one is built
        // beside it. The 64 spare bytes leave room for later reads.
        std::vector<char> buffer(std::max(m_buffer.size(), bytes.size() + unread + 64));
        std::memcpy(buffer.data(), bytes.data(), bytes.size());
        std::memcpy(buffer.data() + bytes.size(), m_buffer.data() + m_begin, unread);
        m_end = bytes.size() + unread;
        m_begin = 0;
        m_buffer = std::move(buffer);
    }
    // The inserted bytes count no lines: counting resumes after them.
    m_insertedEnd = m_begin + bytes.size() + insertedUnread;
    m_lineMark = m_insertedEnd;
}

// Looks for the first character of `stop`, which must not be empty, and then compares the rest
// without consuming it. That way overlapping beginnings are not lost: for "]]>" in "x]]]>" the
// first "]" is followed by "]]", goes back into the text, and the second one matches, leaving
// "x]".
XmlSource::Scan XmlSource::ReadUntil(std::string_view stop, std::string* out, std::size_t maxLength)
{
    std::size_t taken = 0;
    for (;;)
    {
        std::string part;
        // What is left of the limit after the pieces before; the `min` keeps the unsigned
        // subtraction from wrapping.
        const Scan scan = ReadUntil(stop.front(), out ? &part : nullptr, maxLength - std::min(taken, maxLength));
        if (out)
            out->append(part);
        if (scan != Scan::Found)
            return scan;
        taken += part.size();
        if (StartsWith(stop.substr(1)))
        {
            Skip(stop.size() - 1);
            return Scan::Found;
        }
        // The character found was only the look of a stop: it belongs to the text and counts
        // towards the limit.
        if (++taken > maxLength)
            return Scan::TooLong;
        if (out)
            out->push_back(stop.front());
    }
}

// --- XmlParser ---

XmlParser::XmlParser(XmlSource& source, XmlHandler& handler, XmlReadOptions options)
    : m_source(source), m_handler(handler), m_options(std::move(options))
{
}

// A byte order mark or a recognised encoding in the declaration wins over the option for files
// that declare none.
platform::CodePage XmlParser::GetCodePage() const
{
    return m_declared ? *m_declared : m_options.undeclared;
}

// Thrown as it stands, without the file name and introduction that `Fail` puts around its reasons.
std::string XmlParser::MissingQuoteMessage(const std::string& name, int line)
{
    return "CHYBA při načítání atributu \"" + name + "\", nenalezen úvodní apostrof nebo uvozovka" + kLine +
           std::to_string(line);
}

std::string XmlParser::UnclosedValueMessage(const std::string& name, int line)
{
    return "CHYBA při načítání atributu \"" + name + "\"" + kLine + std::to_string(line);
}

// Takes the line of the current read position; callers that noticed a construct's beginning
// earlier pass that line themselves.
void XmlParser::Fail(const std::string& reason) const
{
    Fail(reason, m_source.Line());
}

// Never returns, so the code behind a call of it may rely on the condition just tested.
void XmlParser::Fail(const std::string& reason, int line) const
{
    std::string message = "CHYBA při načítání XML";
    if (!m_options.sourceName.empty())
        message += " souboru \"" + m_options.sourceName + "\"";
    throw XmlSyntaxError(message + ": " + reason + kLine + std::to_string(line), line);
}

void XmlParser::Parse()
{
    // Read as bytes, UTF-16 would give names of zero bytes; better to say what the file is.
    if (m_source.StartsWith("\xFF\xFE") || m_source.StartsWith("\xFE\xFF"))
        Fail("soubor je v kódování UTF-16, které program nečte");
    if (m_source.StartsWith("\xEF\xBB\xBF"))
    {
        m_source.Skip(3);
        // The mark settles the code page: `ParseInstruction` then leaves `m_declared` alone
        // whatever encoding the declaration names, and broken UTF-8 is refused instead of being
        // read as Windows-1250.
        m_declared = platform::CodePage::Utf8;
        m_byteOrderMark = true;
    }
    // The whitespace behind the name is required so that "<?xml-stylesheet" is left to
    // `ParseContent` as an ordinary instruction. Only "<?" is skipped, since `ParseInstruction`
    // reads "xml" as its target.
    if (m_source.StartsWith("<?xml") && IsWhitespace(m_source.Peek(5)))
    {
        m_source.Skip(2);
        ParseInstruction(true);
    }
    // Under the document rules a stray end tag fails inside `ParseContent`, so there this loop
    // runs once, up to the end of the source.
    while (ParseContent(0) == ContentEnd::EndTag)
    {
        // A stray end tag between the elements of the object-model XML closes nothing; reading goes on.
    }
    if (DocumentRules() && !m_rootSeen)
        Fail("soubor neobsahuje kořenový element");
}

// Fills a table of the UTF-8 form of the bytes from 0x80 up and keeps it until another code page
// is asked for. In Windows-1250 the byte 0xE8 gives the two bytes C4 8D, and 0x80 the three bytes
// E2 82 AC.
void XmlParser::PrepareByteTable(platform::CodePage codePage) const
{
    if (m_tableCodePage == codePage)
        return;
    for (int b = 0x80; b < 256; ++b)
    {
        std::string utf8;
        platform::AppendUtf8(utf8, platform::DecodeByte(static_cast<unsigned char>(b), codePage));
        // A byte of a code page is a character of the BMP: three bytes of UTF-8 at most.
        ByteUtf8& entry = m_byteTable[b];
        entry.length = static_cast<std::uint8_t>(std::min<std::size_t>(utf8.size(), entry.bytes.size()));
        std::memcpy(entry.bytes.data(), utf8.data(), entry.length);
    }
    m_tableCodePage = codePage;
}

std::string XmlParser::Decode(std::string_view raw, int line) const
{
    std::string text;
    DecodeInto(text, raw, line);
    return text;
}

// Returns whether `raw` held a tab, LF or CR, as the longer form below does.
bool XmlParser::DecodeInto(std::string& out, std::string_view raw, int line) const
{
    return DecodeInto(out, raw, line, ClassesOf(raw));
}

// Appends `raw` to `out` as UTF-8 with line ends made LF. `classes` must cover the classes of all
// bytes of `raw`: without `kHigh`, bytes of a code page would be copied undecoded. The check for
// forbidden bytes comes first, so `out` is still unchanged when it fails.
bool XmlParser::DecodeInto(std::string& out, std::string_view raw, int line, std::uint8_t classes) const
{
    if (classes & kForbidden)
    {
        const std::size_t forbidden = FirstForbidden(raw);
        Fail("znak " + HexByte(static_cast<unsigned char>(raw[forbidden])) + ", který XML nedovoluje",
             LineAt(raw, forbidden, line));
    }
    const std::size_t start = out.size();
    // UTF-8 may come from a declaration or from the option for undeclared files. Only in the
    // second case does a run that is not valid UTF-8 fall back to Windows-1250, and each run is
    // judged on its own; with a declaration it is an error.
    const platform::CodePage codePage = GetCodePage();
    if (!(classes & kHigh))
        out.append(raw);
    else if (codePage != platform::CodePage::Utf8)
    {
        PrepareByteTable(codePage);
        // Makes room for the worst case of three bytes for each byte read, so the loop can write
        // without checks; the surplus is cut off afterwards.
        out.resize(start + 3 * raw.size());
        char* to = out.data() + start;
        for (const char c : raw)
        {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80)
                *to++ = c;
            else
            {
                const ByteUtf8& entry = m_byteTable[b];
                // Copies the entry at its full fixed size and steps on by its real length. Surplus
                // bytes are overwritten by the next character or cut off by the resize.
                std::memcpy(to, entry.bytes.data(), entry.bytes.size());
                to += entry.length;
            }
        }
        out.resize(static_cast<std::size_t>(to - out.data()));
    }
    else if (const std::size_t bad = FirstInvalidUtf8(raw); bad == std::string_view::npos)
        out.append(raw);
    else if (!m_declared)
        // The files of the older program carry no declaration and are Windows-1250.
        out += platform::ToUtf8(raw, platform::CodePage::Windows1250);
    else
        Fail("bajt " + HexByte(static_cast<unsigned char>(raw[bad])) + " není platný znak kódování UTF-8",
             LineAt(raw, bad, line));
    // Starts at the appended part, as the text before it may hold a CR from a character reference,
    // which has to stay.
    if (classes & kCarriageReturn)
        NormalizeLineEnds(out, start);
    return classes & kWhitespaceControl;
}

std::string XmlParser::ReadName()
{
    std::string name;
    ReadName(name);
    return name;
}

// Reads up to a byte that cannot belong to a name and leaves that byte unread. The result is
// UTF-8, may be empty and is not checked as a name; that is the caller's part, since each has its
// own message.
void XmlParser::ReadName(std::string& name)
{
    static constexpr auto kStops = [] {
        std::array<bool, 256> stops{};
        for (int c = 0; c < 256; ++c)
            stops[c] = EndsName(c) || c == '&' || c == ';';
        return stops;
    }();
    // Names lie in the buffer but at the end of a block: read there in place, noting bytes that need decoding.
    const std::string_view buffered = m_source.Buffered();
    std::size_t length = 0;
    bool plain = true;
    for (; length < buffered.size(); ++length)
    {
        const auto c = static_cast<unsigned char>(buffered[length]);
        if (kStops[c])
            break;
        // Control bytes count as not plain as well: they send the name to `Decode`, which refuses
        // them.
        plain &= c >= 0x20 && c < 0x80;
    }
    // Only a stop byte seen inside the buffer proves the name complete; otherwise it may go on in
    // the next block. A name over the limit takes the other path too and is refused there.
    if (length < buffered.size() && length <= m_options.limits.maxNameLength)
    {
        // The copy must come before anything that could refill the buffer, because `buffered`
        // points into it.
        Assign(name, buffered.substr(0, length));
        m_source.Advance(length);
    }
    else
    {
        name.clear();
        // The end of the source is no error here: the name ends with it, and the caller meets the
        // end at its next read.
        if (m_source.ReadUntilAny(kStops, name, m_options.limits.maxNameLength) == XmlSource::Scan::TooLong)
            Fail("příliš dlouhý název");
        plain = IsPlainAscii(name);
    }
    // A name holds no line end: the line is the one it started on.
    if (!plain)
        name = Decode(name, m_source.Line());
}

void XmlParser::AppendText(std::string_view raw, int line)
{
    AppendText(raw, line, ClassesOf(raw));
}

void XmlParser::AppendText(std::string_view raw, int line, std::uint8_t classes)
{
    if (raw.empty())
        return;
    // A blank run is gathered but does not make the text worth reporting. It counts only when
    // something else joins it before the next flush.
    if (classes & kNotWhitespace)
        m_textSignificant = true;
    DecodeInto(m_text, raw, line, classes);
    // The limit is checked again after decoding, since one byte of a code page can become up to
    // three bytes of UTF-8.
    if (m_text.size() > m_options.limits.maxTextLength)
        Fail("příliš dlouhý text");
}

// Hands the gathered text to the handler and starts a new one; text that is nothing but whitespace
// is dropped. In "<a> x <b/> y </a>" the handler gets " x" before `b` and "y" after it, while "<a>
// x </a>" gives " x " unchanged.
void XmlParser::FlushText(bool beforeChild)
{
    if (m_textSignificant)
    {
        std::string_view text = m_text;
        // Whitespace between a text and a child is how writers indent mixed content, not part of the text.
        if (beforeChild || m_textAfterChild)
            text = platform::TrimRight(text, platform::kWhitespace);
        if (m_textAfterChild)
            text = platform::TrimLeft(text, platform::kWhitespace);
        // Trimming only shortens, so equal sizes mean equal texts and no copy has to be made.
        if (text.size() == m_text.size())
            m_handler.Text(m_text);
        else
            m_handler.Text(std::string(text));
    }
    m_text.clear();
    m_textSignificant = false;
}

// Reads the content of one element, or the top level at depth 0, until an end tag or the end of
// the source, and returns which of them came. The name of the end tag is left in `m_endName` for
// `ParseElement` to compare. Texts, references, comments and CDATA sections add to `m_text`, or
// leave it alone, until a tag flushes it.
XmlParser::ContentEnd XmlParser::ParseContent(int depth)
{
    const bool topLevel = depth == 0 && DocumentRules();
    m_textAfterChild = false;
    for (;;)
    {
        int line = 0;
        // The bytes this text may still take. `m_text` holds what earlier runs of the same text
        // brought, for instance before a reference.
        const std::size_t room =
            m_options.limits.maxTextLength - std::min(m_text.size(), m_options.limits.maxTextLength);
        char stop = 0;
        XmlSource::Scan scan = XmlSource::Scan::Found;
        std::string_view raw;
        std::uint8_t classes = 0;
        // A run that ends inside the buffer is classified as it is found and read there in place.
        const std::string_view buffered = m_source.Buffered();
        std::size_t length = 0;
        for (; length < buffered.size(); ++length)
        {
            const std::uint8_t byteClass = kByteClasses[static_cast<unsigned char>(buffered[length])];
            if (byteClass & kMarkup)
                break;
            classes |= byteClass;
        }
        // A run that reaches the end of the buffer may go on in the next block, so it takes the
        // copying path; so does one that is too long, which is refused there.
        if (length < buffered.size() && length <= room)
        {
            raw = buffered.substr(0, length);
            stop = buffered[length];
            // The line of the run is wanted only by the messages of what may be refused in it.
            if (topLevel || (classes & (kForbidden | kBracket)) ||
                ((classes & kHigh) && GetCodePage() == platform::CodePage::Utf8))
                line = m_source.Line();
            // `raw` still points into the buffer after this step, so it has to be used up before
            // the next call that may read or insert.
            m_source.Advance(length + 1);
        }
        else
        {
            line = m_source.Line();
            m_raw.clear();
            scan = m_source.ReadText(m_raw, room, stop);
            if (scan == XmlSource::Scan::TooLong)
                Fail("příliš dlouhý text");
            raw = m_raw;
            classes = ClassesOf(raw);
        }
        // An "&" is refused even when only blanks stand before it. Then `find_first_not_of` gives
        // `npos` and `LineAt` counts to the end of the run, which is the line of the "&".
        if (topLevel && ((classes & kNotWhitespace) || (scan == XmlSource::Scan::Found && stop == '&')))
            Fail("text mimo kořenový element", LineAt(raw, raw.find_first_not_of(" \t\r\n"), line));
        if (classes & kBracket)
            if (const std::size_t end = raw.find("]]>"); end != std::string_view::npos)
                Fail("text nesmí obsahovat \"]]>\"", LineAt(raw, end, line));
        AppendText(raw, line, classes);
        if (scan == XmlSource::Scan::End)
        {
            FlushText(false);
            return ContentEnd::EndOfSource;
        }
        // The entity's text, if there is one, now lies in front of the unread bytes, so the next
        // round of this loop reads it like content of the file.
        if (stop == '&')
        {
            ParseReference();
            continue;
        }
        // A "<" at the very end gives -1 here, matches none of the cases and reaches
        // `ParseElement`, which reports the unexpected end for its empty name.
        const int c = m_source.Peek();
        if (c == '!')
        {
            m_source.Get();
            ParseBang(true, depth);
            continue;
        }
        if (c == '?')
        {
            // An instruction inside a text leaves the text whole.
            m_source.Get();
            ParseInstruction();
            continue;
        }
        if (c == '/')
        {
            m_source.Get();
            const int at = m_source.Line();
            if (topLevel)
                Fail("koncová značka bez počáteční značky", at);
            ReadName(m_endName);
            m_source.SkipWhitespace();
            const int close = m_source.Get();
            if (close < 0)
                Fail("neočekávaný konec souboru v koncové značce", at);
            if (close != '>' || m_endName.empty())
                Fail("chybný zápis koncové značky", at);
            // The text has to reach the handler before `ParseElement` reports the end of the
            // element.
            FlushText(false);
            return ContentEnd::EndTag;
        }
        FlushText(true);
        if (topLevel)
        {
            if (m_rootSeen)
                Fail("druhý kořenový element");
            m_rootSeen = true;
        }
        ParseElement(depth + 1);
        // Set after the call, because the nested `ParseContent` resets and changes the same
        // member.
        m_textAfterChild = true;
    }
}

// Reads one element from behind its "<" and calls the handler in a fixed order: `StartElement`,
// the attributes, `StartTagEnd`, the content, `EndElement`. An empty element ("<a/>") gets the
// same calls without content.
void XmlParser::ParseElement(int depth)
{
    // Elements nest by recursion, so this limit also bounds the depth of the call stack.
    if (depth > m_options.limits.maxDepth)
        Fail("příliš hluboké vnoření elementů");
    const int line = m_source.Line();
    // Each depth has its own string, reused by elements of the same depth. `name` is still needed
    // after the children were read, so the container must keep references valid while deeper
    // elements make it grow.
    while (m_elementNames.size() <= static_cast<std::size_t>(depth))
        m_elementNames.emplace_back();
    std::string& name = m_elementNames[static_cast<std::size_t>(depth)];
    ReadName(name);
    if (name.empty())
        Fail(m_source.AtEnd() ? "neočekávaný konec souboru" : "chybný zápis značky");
    if (!IsName(name))
        Fail("chybný název elementu \"" + name + "\"");
    m_handler.StartElement(name);
    const bool empty = ParseAttributes(name, depth);
    m_handler.StartTagEnd(empty);
    if (!empty)
    {
        if (ParseContent(depth) == ContentEnd::EndOfSource)
            Fail("neočekávaný konec souboru, element \"" + name + "\" z řádku " + std::to_string(line) +
                 " není uzavřen");
        // The end tags of children were compared in their own calls, so `m_endName` now holds the
        // one that ended this content. The comparison is exact, upper and lower case included.
        if (m_endName != name)
            Fail("koncová značka \"" + m_endName + "\" neodpovídá počáteční značce \"" + name + "\" z řádku " +
                 std::to_string(line));
    }
    m_handler.EndElement();
}

// Must be called for every attribute of a tag in turn, index 0 first. Past index 15 the set knows
// the first 16 names from one bulk insert and each later name only from its own call. Names beyond
// `index` may be left over from earlier tags and are not looked at.
bool XmlParser::FirstAttributeOfItsName(std::size_t index)
{
    const std::string& name = m_attributeNames[index];
    // A few attributes are compared one by one; an element with many of them gets a set.
    constexpr std::size_t kCompared = 16;
    if (index < kCompared)
    {
        for (std::size_t i = 0; i < index; ++i)
            if (m_attributeNames[i] == name)
                return false;
        return true;
    }
    if (m_attributeSet.empty())
        m_attributeSet.insert(m_attributeNames.begin(), m_attributeNames.begin() + kCompared);
    return m_attributeSet.insert(name).second;
}

// Reads the rest of a start tag and leaves the source behind its ">". Returns true for "/>", which
// means there is no content to read.
bool XmlParser::ParseAttributes(const std::string& element, int depth)
{
    std::size_t index = 0; // of the attribute being read
    if (!m_attributeSet.empty())
        m_attributeSet.clear();
    bool separated = true; // attributes are set apart by whitespace
    for (;;)
    {
        if (IsWhitespace(m_source.Peek()))
        {
            m_source.SkipWhitespace();
            separated = true;
        }
        const int c = m_source.Peek();
        if (c < 0)
            Fail("neočekávaný konec souboru ve značce \"" + element + "\"");
        if (c == '>')
        {
            m_source.Get();
            return false;
        }
        if (c == '/')
        {
            m_source.Get();
            if (m_source.Get() != '>')
                Fail("chybný zápis značky \"" + element + "\"");
            return true;
        }
        if (c == '<')
        {
            // The object-model XML notes element properties in comments inside the start tag.
            if (DocumentRules() || !m_source.StartsWith("<!--"))
                Fail("chybný zápis značky \"" + element + "\"");
            m_source.Skip(4);
            SkipComment();
            continue;
        }
        const int line = m_source.Line();
        // In `a="1"b="2"` the second name follows the quote directly: `separated` was cleared
        // after the first value and no whitespace has set it again.
        if (!separated)
            Fail("atributy značky \"" + element + "\" nejsou odděleny mezerou");
        // Each attribute is read into its own place: the names of the tag stay for the duplicate check, and a tag
        // like the one before finds its names in place.
        if (index == m_attributeNames.size())
            m_attributeNames.emplace_back();
        std::string& name = m_attributeNames[index++];
        ReadName(name);
        if (name.empty())
            Fail("chybný zápis značky \"" + element + "\"");
        if (!IsName(name))
            Fail("chybný název atributu \"" + name + "\"", line);
        m_source.SkipWhitespace();
        if (m_source.Peek() != '=')
            throw XmlSyntaxError(MissingQuoteMessage(name, line), line);
        m_source.Get();
        m_source.SkipWhitespace();
        const int open = m_source.Peek();
        if (open == '"' || open == '\'')
        {
            m_source.Get();
            // A value that ends inside the buffer is read there in place.
            std::string_view raw = m_source.Buffered();
            const auto* close = static_cast<const char*>(std::memchr(raw.data(), open, raw.size()));
            // The length is compared before the value is taken, so one over the limit goes to
            // `ReadUntil`, which reports it.
            if (close && static_cast<std::size_t>(close - raw.data()) <= m_options.limits.maxTextLength)
            {
                raw = raw.substr(0, static_cast<std::size_t>(close - raw.data()));
                m_source.Advance(raw.size() + 1);
            }
            else
            {
                m_raw.clear();
                const XmlSource::Scan scan =
                    m_source.ReadUntil(static_cast<char>(open), &m_raw, m_options.limits.maxTextLength);
                if (scan == XmlSource::Scan::End)
                    throw XmlSyntaxError(UnclosedValueMessage(name, line), line);
                if (scan == XmlSource::Scan::TooLong)
                    Fail("příliš dlouhá hodnota atributu \"" + name + "\"", line);
                raw = m_raw;
            }
            // `index` was raised when the name was given its place, so this attribute is the one
            // before it.
            if (DocumentRules() && !FirstAttributeOfItsName(index - 1))
                Fail("atribut \"" + name + "\" je ve značce \"" + element + "\" dvakrát", line);
            // A value of plain characters is taken as it stands.
            if (ClassesOf(raw) & (kHigh | kWhitespaceControl | kForbidden | kMarkup))
            {
                m_value.clear();
                AppendValue(raw, line, m_value, 0);
            }
            else
                Assign(m_value, raw);
            // Name and value are reused for later attributes, so what they hold at this call is
            // gone soon after it.
            m_handler.Attribute(name, m_value);
            separated = false;
        }
        else if (open == '<' && m_options.markupValues)
        {
            m_source.Get();
            // The markup is read with the names of its own tags in the places of this tag's.
            ParseMarkupValue(std::string(name), depth);
            separated = true;
        }
        else
            throw XmlSyntaxError(MissingQuoteMessage(name, line), line);
    }
}

// Reads a single piece of markup as the value, with its "<" already consumed. The calls for it
// reach the handler between `BeginMarkupValue` and `EndMarkupValue`; a comment or CDATA section
// here yields no text, as `ParseBang` is told it is not in content. The depth goes up by one, so
// nesting through values meets the depth limit as well.
void XmlParser::ParseMarkupValue(const std::string& name, int depth)
{
    m_handler.BeginMarkupValue(name);
    const int c = m_source.Peek();
    if (c == '!')
    {
        m_source.Get();
        ParseBang(false, depth);
    }
    else if (c == '?')
    {
        m_source.Get();
        ParseInstruction();
    }
    else
        ParseElement(depth + 1);
    m_handler.EndMarkupValue();
}

// `body` includes the "#": "#xE1" gives U+00E1 and "#225" the same character. "#xD800" is well
// written but refused by the second check, as a surrogate is no character.
char32_t XmlParser::CharacterReference(std::string_view body, int line) const
{
    // XML writes the hexadecimal form with a small "x" only.
    const std::optional<std::uint32_t> value =
        body.size() > 1 && body[1] == 'X' ? std::nullopt : CharacterReferenceValue(body);
    if (!value)
        Fail("chybný odkaz na znak \"&" + std::string(body) + ";\"", line);
    if (!IsXmlChar(static_cast<char32_t>(*value)))
        Fail("odkaz na znak, který XML nedovoluje: \"&" + std::string(body) + ";\"", line);
    return static_cast<char32_t>(*value);
}

// Resolves the body between "&" and ";". Either `text` holds the final characters, or `entity`
// points to a declared entity that the caller has to expand in its own way, since contents and
// attribute values treat markup differently.
XmlParser::Resolved XmlParser::Resolve(std::string_view body, int line)
{
    Resolved resolved;
    if (body.starts_with('#'))
    {
        platform::AppendUtf8(resolved.text, CharacterReference(body, line));
        return resolved;
    }
    if (const char c = PredefinedEntity(body))
    {
        resolved.text = c;
        return resolved;
    }
    // Declared names were decoded by `ReadName` when they were stored, so this one has to be
    // decoded as well to be found.
    resolved.name = Decode(body, line);
    if (!IsXmlName(resolved.name))
        Fail("znak \"&\" nezačíná odkaz na entitu ani na znak (zapište jej jako \"&amp;\")", line);
    resolved.entity = FindEntity(resolved.name);
    // Once an external DTD or a parameter entity was passed over unread, the name may be declared
    // there; it is then kept as text with a warning instead of being an error.
    if (!resolved.entity && !m_unreadDeclarations)
        Fail("nedeklarovaná entita \"" + resolved.name + "\"", line);
    if (!resolved.entity)
        resolved.text = KeptReference(resolved.name, false);
    return resolved;
}

const XmlParser::Entity* XmlParser::FindEntity(const std::string& name) const
{
    const auto found = m_entities.find(name);
    return found == m_entities.end() ? nullptr : &found->second;
}

// Adds up how long an entity becomes with its nested entities, without building the text. If `b`
// has 10 bytes and `a` is "&b;&b;" (6 bytes), `a` counts 6 + 2 * 10 = 26. Each result is stored,
// so an entity is measured once. `name` must be declared, or `at` throws.
std::uint64_t XmlParser::ExpandedSize(const std::string& name, int line)
{
    Entity& entity = m_entities.at(name);
    if (entity.expandedSize)
        return *entity.expandedSize;
    // Meeting an entity again while it is still being measured means a cycle, such as `a` using
    // `b` and `b` using `a`.
    if (entity.expanding)
        Fail("entita \"" + name + "\" odkazuje sama na sebe", line);
    entity.expanding = true;
    // Both terms of the sum stay at or below 2^62, so it reaches 2^63 at most and cannot wrap
    // around in 64 bits.
    constexpr std::uint64_t kSaturated = std::uint64_t{1} << 62;
    std::uint64_t size = entity.value.size();
    const std::string value = entity.value;
    ForEachReference(value, [&](std::size_t, std::string_view body) {
        const std::string inner(body);
        const Entity* referenced = FindEntity(inner);
        // References that stay as text or name a single character add nothing; their own bytes are
        // already in the size of the value.
        if (!referenced || referenced->external)
            return;
        size = std::min(kSaturated, size + ExpandedSize(inner, line));
    });
    Entity& done = m_entities.at(name);
    done.expanding = false;
    done.expandedSize = size;
    return size;
}

// Adds the entity's full size to a total for the whole document and fails when that passes the
// limit, before any of the text is produced. The limit is the larger of the floor and size times
// factor: with 1000 bytes, factor 10 and floor 5000 it would be 10000. If the source size is
// unknown, the bytes read so far stand for it, so the limit grows with reading.
void XmlParser::ChargeExpansion(const std::string& name, int line)
{
    const std::uint64_t size = m_options.sourceSize ? m_options.sourceSize : m_source.Position();
    const std::uint64_t limit =
        std::max(m_options.limits.entityExpansionFloor, size * m_options.limits.entityExpansionFactor);
    m_expanded += ExpandedSize(name, line);
    if (m_expanded > limit)
        Fail("rozvinutí entity \"" + name + "\" překračuje povolenou velikost (" + std::to_string(limit) + " bajtů)",
             line);
}

std::string XmlParser::KeptReference(const std::string& name, bool external)
{
    // The insertion succeeds only for the first reference to a name, so each name is warned about
    // once.
    if (m_warned.insert(name).second)
        m_handler.Warning(std::string(external ? "Vnější entita" : "Nedeklarovaná entita") + " \"" + name +
                          "\" nebyla rozvinuta, zůstává jako text \"&" + name + ";\"" +
                          (m_options.sourceName.empty() ? "" : " (soubor \"" + m_options.sourceName + "\")"));
    return "&" + name + ";";
}

void XmlParser::ParseReference()
{
    const int line = m_source.Line();
    std::string body;
    for (;;)
    {
        const int c = m_source.Peek();
        if (c == ';')
        {
            m_source.Get();
            break;
        }
        // The body is read byte by byte so that an "&" meant as a plain character is reported at
        // the first byte that cannot belong to a reference, instead of swallowing text up to some
        // distant ";".
        if (c < 0 || EndsName(c) || c == '&' || body.size() > m_options.limits.maxNameLength)
            Fail("znak \"&\" nezačíná odkaz na entitu ani na znak (zapište jej jako \"&amp;\")", line);
        body += static_cast<char>(c);
        m_source.Get();
    }
    // A character written as a reference is wanted even if it is blank: "<a>&#32;</a>" reports the
    // text " ", whereas a literal blank there would be dropped.
    m_textSignificant = true;
    const Resolved resolved = Resolve(body, line);
    if (!resolved.entity || resolved.entity->external)
    {
        // This text goes past the scan for markup, so "&lt;" gives a "<" that starts no tag.
        m_text += resolved.entity ? KeptReference(resolved.name, true) : resolved.text;
        return;
    }
    const std::string& name = resolved.name;
    const Entity* entity = resolved.entity;
    // References inside inserted text were counted when the outer entity was charged. The charge
    // has to come before the insertion, as it also refuses entities that contain themselves, which
    // would otherwise be inserted without end.
    if (!m_source.InInserted())
        ChargeExpansion(name, line);
    // The entity's text is read in place of the reference, markup included.
    m_source.Insert(entity->value);
}

// Appends an attribute value with references replaced and literal whitespace made blanks, calling
// itself for the text of entities. "a\tb&#9;c" becomes "a b\tc": the literal tab turns into a
// blank, the referenced one stays. CR LF gives a single blank, because `DecodeInto` makes one LF
// of it first.
void XmlParser::AppendValue(std::string_view raw, int line, std::string& out, int entityDepth)
{
    // Start of the part of `raw` not yet taken over; after a reference it lies just behind the
    // ";".
    std::size_t done = 0;
    const auto appendLiteral = [&](std::size_t end) {
        if (end == done)
            return;
        const std::string_view part = raw.substr(done, end - done);
        if (const std::size_t less = part.find('<'); less != std::string_view::npos)
            Fail("znak \"<\" v hodnotě atributu", LineAt(raw, done + less, line));
        const std::size_t start = out.size();
        // A literal tab or line end is a blank in a value; a character reference keeps its character.
        if (DecodeInto(out, part, done == 0 ? line : LineAt(raw, done, line)))
            for (std::size_t i = start; i < out.size(); ++i)
                if (out[i] == '\t' || out[i] == '\n' || out[i] == '\r')
                    out[i] = ' ';
    };
    for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', done))
    {
        appendLiteral(amp);
        const int at = LineAt(raw, amp, line);
        const std::size_t semicolon = raw.find(';', amp + 1);
        // A missing ";" gives an empty body, which the next check refuses together with "&;".
        const std::string_view body =
            semicolon == std::string_view::npos ? std::string_view() : raw.substr(amp + 1, semicolon - amp - 1);
        if (body.empty() || body.size() > m_options.limits.maxNameLength ||
            body.find_first_of(" \t\r\n&<\"'") != std::string_view::npos)
            Fail("znak \"&\" nezačíná odkaz na entitu ani na znak (zapište jej jako \"&amp;\")", at);
        done = semicolon + 1;
        const Resolved resolved = Resolve(body, at);
        if (!resolved.entity)
        {
            // Added without a look at its characters, so a "<" or line end from a reference is
            // kept.
            out += resolved.text;
            continue;
        }
        const std::string& name = resolved.name;
        const Entity* entity = resolved.entity;
        // In content such a reference stays as text with a warning; in an attribute value it is an
        // error.
        if (entity->external)
            Fail("odkaz na vnější entitu \"" + name + "\" v hodnotě atributu", at);
        // Looks at this entity's own text; nested ones are checked when the recursion reaches
        // them. An entity holding "&lt;" passes, but one declared with "&#60;" does not, since the
        // declaration already turned that into "<".
        if (entity->value.find('<') != std::string::npos)
            Fail("znak \"<\" v entitě \"" + name + "\" není v hodnotě atributu dovolen", at);
        // Deeper levels are part of the size charged for the outermost entity.
        if (entityDepth == 0)
            ChargeExpansion(name, at);
        const std::string value = entity->value; // the map may not move while nested entities are read
        AppendValue(value, at, out, entityDepth + 1);
        if (out.size() > m_options.limits.maxTextLength)
            Fail("příliš dlouhá hodnota atributu", at);
    }
    // The rest behind the last reference, or the whole of `raw` when it had none.
    appendLiteral(raw.size());
}

// Expects "<!--" to be consumed. The first "--" has to be the end: "a--b" inside a comment fails
// at "b". The comment's bytes are neither kept nor decoded, so its length has no limit.
void XmlParser::SkipComment()
{
    const int line = m_source.Line();
    if (m_source.ReadUntil("--", nullptr, SIZE_MAX) != XmlSource::Scan::Found)
        Fail("neukončený komentář", line);
    if (m_source.Get() != '>')
        Fail("komentář nesmí obsahovat \"--\"", line);
}

// Reads a quoted text of a declaration and returns its bytes undecoded and without the quotes. An
// entity's text is decoded later, at the place where it is used.
std::string XmlParser::ReadLiteral(int line)
{
    const int quote = m_source.Get();
    if (quote != '"' && quote != '\'')
        Fail("chybná deklarace", line);
    std::string literal;
    const XmlSource::Scan scan = m_source.ReadUntil(static_cast<char>(quote), &literal, m_options.limits.maxTextLength);
    if (scan == XmlSource::Scan::End)
        Fail("neukončená deklarace", line);
    if (scan == XmlSource::Scan::TooLong)
        Fail("příliš dlouhá deklarace", line);
    return literal;
}

// Reads what follows "<!": a comment, a CDATA section or a declaration. `inContent` tells whether
// the characters of a CDATA section belong to the text being gathered.
void XmlParser::ParseBang(bool inContent, int depth)
{
    const int line = m_source.Line();
    if (m_source.StartsWith("--"))
    {
        m_source.Skip(2);
        SkipComment();
        return;
    }
    if (m_source.StartsWith("[CDATA["))
    {
        if (DocumentRules() && depth == 0)
            Fail("sekce CDATA mimo kořenový element", line);
        m_source.Skip(7);
        std::string raw;
        const XmlSource::Scan scan = m_source.ReadUntil("]]>", &raw, m_options.limits.maxTextLength);
        if (scan == XmlSource::Scan::End)
            Fail("neukončená sekce CDATA", line);
        if (scan == XmlSource::Scan::TooLong)
            Fail("příliš dlouhý text");
        // Joins the text before and behind the section. "<" and "&" remain plain characters, as
        // the bytes are not scanned for markup, but a section of nothing but whitespace does not
        // make the text count.
        if (inContent)
            AppendText(raw, line);
        return;
    }
    if (DocumentRules())
    {
        // A DOCTYPE is allowed once and only before the root element, so its entities are known
        // before the first place that can use them.
        if (!m_source.StartsWith("DOCTYPE") || depth > 0 || m_rootSeen || m_doctypeSeen)
            Fail("deklarace na tomto místě není dovolena", line);
        m_source.Skip(7);
        m_doctypeSeen = true;
        ParseDoctype(line);
        return;
    }
    // The object-model XML has no declarations of its own: one is skipped up to its ">", past quoted texts and
    // brackets.
    int bracket = 0;
    int quote = 0;
    for (;;)
    {
        const int c = m_source.Get();
        if (c < 0)
            Fail("neukončená deklarace", line);
        // Inside quotes only the same quote has a meaning. In `<!X [ <!Y ">"> ] >` the first ">"
        // is quoted, the second lies within the bracket, and the third ends the declaration.
        if (quote)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            ++bracket;
        else if (c == ']')
            --bracket;
        else if (c == '>' && bracket <= 0)
            return;
    }
}

// Starts behind the word DOCTYPE and consumes everything up to the closing ">". `line` is where
// the declaration began and serves its messages.
void XmlParser::ParseDoctype(int line)
{
    if (!IsWhitespace(m_source.Peek()))
        Fail("chybná deklarace DOCTYPE", line);
    m_source.SkipWhitespace();
    if (!IsXmlName(ReadName()))
        Fail("chybná deklarace DOCTYPE", line);
    m_source.SkipWhitespace();
    // The external DTD is named, never read: entities it may declare stay unexpanded.
    if (m_source.StartsWith("SYSTEM"))
    {
        m_source.Skip(6);
        m_source.SkipWhitespace();
        ReadLiteral(line);
        m_unreadDeclarations = true;
    }
    else if (m_source.StartsWith("PUBLIC"))
    {
        m_source.Skip(6);
        m_source.SkipWhitespace();
        // PUBLIC is followed by two quoted texts, SYSTEM by one. They are read only to get past
        // them.
        ReadLiteral(line);
        m_source.SkipWhitespace();
        ReadLiteral(line);
        m_unreadDeclarations = true;
    }
    m_source.SkipWhitespace();
    if (m_source.Peek() == '[')
    {
        m_source.Get();
        ParseInternalSubset(line);
        m_source.SkipWhitespace();
    }
    const int close = m_source.Get();
    if (close < 0)
        Fail("neukončená deklarace", line);
    if (close != '>')
        Fail("chybná deklarace DOCTYPE", line);
}

// Starts behind "[" and returns once "]" is consumed. A missing end is reported with the line of
// the DOCTYPE, a faulty declaration with its own.
void XmlParser::ParseInternalSubset(int line)
{
    for (;;)
    {
        m_source.SkipWhitespace();
        const int at = m_source.Line();
        const int c = m_source.Peek();
        if (c < 0)
            Fail("neukončená deklarace", line);
        if (c == ']')
        {
            m_source.Get();
            return;
        }
        if (c == '%')
        {
            // A parameter entity may declare anything; the parser reads none.
            m_source.Get();
            if (m_source.ReadUntil(';', nullptr, m_options.limits.maxNameLength) != XmlSource::Scan::Found)
                Fail("chybný odkaz na parametrickou entitu", at);
            m_unreadDeclarations = true;
            continue;
        }
        // The comment and ENTITY forms have to be tested before the plain "<!" below, which would
        // match them as well.
        if (m_source.StartsWith("<!--"))
        {
            m_source.Skip(4);
            SkipComment();
            continue;
        }
        if (m_source.StartsWith("<?"))
        {
            m_source.Skip(2);
            ParseInstruction();
            continue;
        }
        if (m_source.StartsWith("<!ENTITY"))
        {
            m_source.Skip(8);
            ParseEntityDeclaration(at);
            continue;
        }
        if (!m_source.StartsWith("<!"))
            Fail("chybná deklarace v DOCTYPE", at);
        // ELEMENT, ATTLIST, NOTATION: skipped up to their ">", past quoted texts.
        m_source.Skip(2);
        for (int quote = 0;;)
        {
            const int b = m_source.Get();
            if (b < 0)
                Fail("neukončená deklarace", at);
            if (quote)
                quote = b == quote ? 0 : quote;
            else if (b == '"' || b == '\'')
                quote = b;
            else if (b == '>')
                break;
        }
    }
}

// Starts behind "<!ENTITY" and stores a general entity in `m_entities`. Parameter entities ("%")
// are read and checked in the same way but not stored.
void XmlParser::ParseEntityDeclaration(int line)
{
    if (!IsWhitespace(m_source.Peek()))
        Fail("chybná deklarace entity", line);
    m_source.SkipWhitespace();
    bool parameter = false;
    if (m_source.Peek() == '%')
    {
        m_source.Get();
        m_source.SkipWhitespace();
        parameter = true;
    }
    const std::string name = ReadName();
    if (!IsXmlName(name))
        Fail("chybná deklarace entity", line);
    m_source.SkipWhitespace();
    Entity entity;
    const int c = m_source.Peek();
    if (c == '"' || c == '\'')
    {
        entity.value = ReadLiteral(line);
        NormalizeLineEnds(entity.value);
        // Character references are replaced when the entity is declared; "&#60;" so becomes markup of its
        // text. Other characters than ASCII stay references, which read alike later in any code page.
        std::string value;
        // Everything before `done` is already in `value`. The new text is built separately because
        // the bodies passed to the visitor are views into `entity.value`.
        std::size_t done = 0;
        ForEachReference(entity.value, [&](std::size_t amp, std::string_view body) {
            if (amp < done || !body.starts_with('#'))
                return;
            const char32_t character = CharacterReference(body, line);
            if (character >= 0x80)
                return;
            // Takes along what lies between the replaced references, other references included.
            // For "&#38;#60;" the "&" is added, `done` becomes 0 + 3 + 2 = 5, and the rest "#60;"
            // follows, so the stored text is "&#60;", which reads as a plain "<" character later.
            value.append(entity.value, done, amp - done);
            value += static_cast<char>(character);
            done = amp + body.size() + 2;
        });
        value.append(entity.value, done);
        entity.value = std::move(value);
    }
    else if (m_source.StartsWith("SYSTEM") || m_source.StartsWith("PUBLIC"))
    {
        const bool isPublic = m_source.StartsWith("PUBLIC");
        m_source.Skip(6);
        m_source.SkipWhitespace();
        ReadLiteral(line);
        if (isPublic)
        {
            m_source.SkipWhitespace();
            ReadLiteral(line);
        }
        m_source.SkipWhitespace();
        if (m_source.StartsWith("NDATA"))
        {
            m_source.Skip(5);
            m_source.SkipWhitespace();
            ReadName();
        }
        // Marks an entity whose text is not here: content keeps the reference as text, an
        // attribute value refuses it.
        entity.external = true;
    }
    else
        Fail("chybná deklarace entity \"" + name + "\"", line);
    m_source.SkipWhitespace();
    if (m_source.Get() != '>')
        Fail("chybná deklarace entity \"" + name + "\"", line);
    // The first declaration of a name holds; the predefined entities keep their characters.
    if (!parameter && !PredefinedEntity(name))
        m_entities.try_emplace(name, std::move(entity));
}

// Starts behind "<?" and handles both instructions and the XML declaration. Only `Parse` allows
// the declaration, so one further on in the source is an error.
void XmlParser::ParseInstruction(bool declarationAllowed)
{
    const int line = m_source.Line();
    const std::string target = ReadName();
    if (!IsXmlName(target))
        Fail("chybný zápis instrukce", line);
    std::string data;
    const XmlSource::Scan scan = m_source.ReadUntil("?>", &data, m_options.limits.maxTextLength);
    if (scan == XmlSource::Scan::End)
        Fail("neukončená instrukce \"" + target + "\"", line);
    if (scan == XmlSource::Scan::TooLong)
        Fail("příliš dlouhá instrukce \"" + target + "\"", line);
    // The name ends at bytes such as "=" too, so "<?a=b?>" arrives here with the data "=b" and is
    // refused. "<?a?>" has empty data and is accepted.
    if (!data.empty() && !IsWhitespace(static_cast<unsigned char>(data.front())))
        Fail("chybný zápis instrukce", line);
    // Setting the bit 0x20 turns ASCII capitals into small letters, so "XML" and "Xml" are treated
    // like "xml" and cannot be used as names of other instructions.
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
    {
        if (!declarationAllowed)
            Fail("deklarace XML smí být jen na začátku souboru", line);
        // An encoding that is missing or not recognised leaves `m_declared` unset, and the option
        // for undeclared files goes on to apply.
        if (!m_byteOrderMark)
            if (const auto codePage = XmlCodePageOf(DeclaredEncoding(data)))
                m_declared = *codePage;
        // Comes after the code page is set, so the declaration itself is decoded with the encoding
        // it names.
        m_handler.Declaration(Decode("<?xml" + CollapseWhitespace(data) + "?>", line));
        return;
    }
    m_handler.ProcessingInstruction(target, Decode(platform::TrimLeft(data, platform::kWhitespace), line));
}

} // namespace persistence
