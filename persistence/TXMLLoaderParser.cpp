/*
 * Reads XML from a stream block by block and calls a handler for what it meets, without building a
 * tree. XmlSource keeps the buffer and counts lines; in XmlParser, ParseContent and ParseElement
 * call each other once per nesting level. Text collects in m_text across comments and CDATA
 * sections until FlushText hands it over. Bytes stay raw until Decode, whose code page the file
 * itself may set on the way. A syntax fault leaves as an XmlSyntaxError, so the handler keeps what
 * it got before.
 */
#include "persistence/TXMLLoaderParser.h"

#include "kernel/TextFileLines.h"
#include "persistence/TXMLTool.h"
#include "platform/Text.h"

#include <algorithm>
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
    return c < 0 || IsWhitespace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' ||
           c == '?';
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool IsAllWhitespace(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return IsWhitespace(c); });
}

/// Broken UTF-8 sequences replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        platform::AppendUtf8(out, platform::DecodeUtf8(text, i));
    return out;
}

// A run of whitespace becomes one blank, at both ends too. ParseInstruction needs the leading one,
// as it puts the result straight after "<?xml".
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

const std::string kLine = "\r\nřádek č.";

} // namespace

// --- XmlSource ---

XmlSource::XmlSource(std::istream& in, std::size_t blockSize) : m_in(in), m_buffer(std::max<std::size_t>(blockSize, 64))
{
}

// Returns false when the stream ends before need bytes are unread; what is left stays readable.
// need must not exceed the buffer (64 bytes or more): a full one has no room, reads 0 bytes and
// would mark the stream as ended.
bool XmlSource::Fill(std::size_t need)
{
    while (m_end - m_begin < need && !m_streamEnded)
    {
        // Unread bytes move to the front so that the read gets all the free room. Pointers into
        // the buffer taken before a Fill are stale after it.
        if (m_begin > 0)
        {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            m_end -= m_begin;
            m_begin = 0;
        }
        m_in.read(m_buffer.data() + m_end, static_cast<std::streamsize>(m_buffer.size() - m_end));
        const auto got = static_cast<std::size_t>(m_in.gcount());
        m_end += got;
        m_position += got;
        if (got == 0 || !m_in)
            m_streamEnded = true;
        if (got > 0 && m_hook)
            m_hook(m_position);
    }
    return m_end - m_begin >= need;
}

// The count bytes must already be in the buffer; nothing is checked here. Reading forward has to
// go through this method, or the line count goes wrong.
void XmlSource::Consume(std::size_t count)
{
    const char* p = m_buffer.data() + m_begin;
    for (std::size_t i = 0; i < count; ++i)
    {
        const char c = p[i];
        if (c == '\n')
        {
            // CR LF is one line end: the CR has counted it. The flag is a member, so the pair
            // counts once even when a block ends between the two.
            if (!m_afterCarriageReturn)
                ++m_line;
            m_afterCarriageReturn = false;
        }
        else if (c == '\r')
        {
            ++m_line;
            m_afterCarriageReturn = true;
        }
        else
            m_afterCarriageReturn = false;
    }
    m_begin += count;
}

int XmlSource::Peek(std::size_t ahead)
{
    if (m_end - m_begin <= ahead && !Fill(ahead + 1))
        return -1;
    // The cast keeps byte 0xFF at 255, apart from the -1 that means end of input.
    return static_cast<unsigned char>(m_buffer[m_begin + ahead]);
}

int XmlSource::Get()
{
    const int c = Peek();
    if (c >= 0)
        Consume(1);
    return c;
}

bool XmlSource::StartsWith(std::string_view text)
{
    if (!Fill(text.size()))
        return false;
    return std::memcmp(m_buffer.data() + m_begin, text.data(), text.size()) == 0;
}

void XmlSource::Skip(std::size_t count)
{
    while (count > 0 && Fill(1))
    {
        const std::size_t n = std::min(count, m_end - m_begin);
        Consume(n);
        count -= n;
    }
}

void XmlSource::SkipWhitespace()
{
    while (IsWhitespace(Peek()))
        Consume(1);
}

// The stop byte is consumed but not put in out; on End, out has all that was left. Exactly
// maxLength bytes still pass: with 5, "abcde<" is found and "abcdef<" is TooLong. The piece that
// breaks the limit is neither copied nor consumed.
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

// Finds the first byte of stop, then checks the rest. On a mismatch only that byte becomes text,
// so overlapping starts are seen: for "]]>" in "a]]]>" the first "]" goes to out and the second
// one matches, giving "a]".
XmlSource::Scan XmlSource::ReadUntil(std::string_view stop, std::string* out, std::size_t maxLength)
{
    std::size_t taken = 0;
    for (;;)
    {
        std::string part;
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

platform::CodePage XmlParser::GetCodePage() const
{
    return m_declared ? *m_declared : m_options.undeclared;
}

std::string XmlParser::MissingQuoteMessage(const std::string& name, int line)
{
    return "CHYBA při načítání atributu \"" + name + "\", nenalezen úvodní apostrof nebo uvozovka" + kLine +
           std::to_string(line);
}

std::string XmlParser::UnclosedValueMessage(const std::string& name, int line)
{
    return "CHYBA při načítání atributu \"" + name + "\"" + kLine + std::to_string(line);
}

void XmlParser::Fail(const std::string& reason) const
{
    Fail(reason, m_source.Line());
}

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
    // A byte-order mark settles the code page: m_byteOrderMark keeps a later XML declaration from
    // changing it.
    if (m_source.StartsWith("\xEF\xBB\xBF"))
    {
        m_source.Skip(3);
        m_declared = platform::CodePage::Utf8;
        m_byteOrderMark = true;
    }
    while (ParseContent(0) == ContentEnd::EndTag)
    {
        // A stray end tag at the top level closes nothing; reading goes on.
    }
}

// Decides for each string on its own. Where UTF-8 is merely assumed, a lone byte 0xE1 is read as
// Windows-1250 "á"; where it was declared or marked, it becomes U+FFFD. Without a declaration,
// neighbouring texts may thus be read differently.
std::string XmlParser::Decode(std::string_view raw) const
{
    if (IsAscii(raw))
        return std::string(raw);
    const platform::CodePage codePage = GetCodePage();
    if (codePage != platform::CodePage::Utf8)
        return platform::ToUtf8(raw, codePage);
    if (kernel::IsValidUtf8(raw))
        return std::string(raw);
    if (!m_declared)
        return platform::ToUtf8(raw, platform::CodePage::Windows1250);
    return SanitizeUtf8(raw);
}

std::string XmlParser::ReadName()
{
    std::string name;
    for (int c = m_source.Peek(); !EndsName(c); c = m_source.Peek())
    {
        if (name.size() >= m_options.limits.maxNameLength)
            Fail("příliš dlouhý název");
        name += static_cast<char>(c);
        m_source.Get();
    }
    return Decode(name);
}

void XmlParser::AppendText(const std::string& raw, bool unescape)
{
    if (raw.empty())
        return;
    // Judged on the raw bytes, before references are replaced: "&#32;" counts as text, while a
    // CDATA section of blanks alone does not.
    if (!m_textSignificant && !IsAllWhitespace(raw))
        m_textSignificant = true;
    std::string decoded = Decode(raw);
    // Decoding comes first, so characters put in by references do not pass through the code page
    // conversion. CDATA is not unescaped.
    m_text += unescape ? UnescapeXml(decoded) : decoded;
    if (m_text.size() > m_options.limits.maxTextLength)
        Fail("příliš dlouhý text");
}

// Empties the collected text whether or not it is handed over. In "<p> a <b/> c </p>" the first
// text loses its right blank and gives " a", the second loses both and gives "c"; a text without a
// child beside it keeps its blanks.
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
        m_handler.Text(std::string(text));
    }
    m_text.clear();
    m_textSignificant = false;
}

// Reads one level and leaves it to the caller whether its end is allowed: Parse accepts the end of
// the source, ParseElement fails on it.
XmlParser::ContentEnd XmlParser::ParseContent(int depth)
{
    m_textAfterChild = false;
    for (;;)
    {
        m_raw.clear();
        const std::size_t room =
            m_options.limits.maxTextLength - std::min(m_text.size(), m_options.limits.maxTextLength);
        const XmlSource::Scan scan = m_source.ReadUntil('<', &m_raw, room);
        if (scan == XmlSource::Scan::TooLong)
            Fail("příliš dlouhý text");
        AppendText(m_raw, true);
        if (scan == XmlSource::Scan::End)
        {
            FlushText(false);
            return ContentEnd::EndOfSource;
        }
        const int c = m_source.Peek();
        if (c == '!')
        {
            m_source.Get();
            // No FlushText here: "a<!-- x -->b" reaches the handler as the one text "ab".
            ParseBang(true);
            continue;
        }
        if (c == '?')
        {
            m_source.Get();
            FlushText(true);
            ParseInstruction();
            m_textAfterChild = true;
            continue;
        }
        if (c == '/')
        {
            m_source.Get();
            const int line = m_source.Line();
            // The name is skipped and not compared, so an end tag closes the innermost open
            // element.
            const XmlSource::Scan end = m_source.ReadUntil('>', nullptr, m_options.limits.maxNameLength + 256);
            if (end == XmlSource::Scan::End)
                Fail("neočekávaný konec souboru v koncové značce", line);
            if (end == XmlSource::Scan::TooLong)
                Fail("chybný zápis koncové značky", line);
            FlushText(false);
            return ContentEnd::EndTag;
        }
        FlushText(true);
        ParseElement(depth + 1);
        // Set after the child and not before, because the child's own ParseContent clears this
        // shared member.
        m_textAfterChild = true;
    }
}

// Called with "<" consumed; top-level elements have depth 1, and the limit also bounds the
// recursion. The handler gets StartElement, attributes, StartTagEnd, content and EndElement in
// this order. After a fault, elements still open get no EndElement.
void XmlParser::ParseElement(int depth)
{
    if (depth > m_options.limits.maxDepth)
        Fail("příliš hluboké vnoření elementů");
    const int line = m_source.Line();
    const std::string name = ReadName();
    if (name.empty())
        Fail(m_source.AtEnd() ? "neočekávaný konec souboru" : "chybný zápis značky");
    if (!IsXmlName(name))
        Fail("chybný název elementu \"" + name + "\"");
    m_handler.StartElement(name);
    const bool empty = ParseAttributes(name, depth);
    m_handler.StartTagEnd(empty);
    if (!empty && ParseContent(depth) == ContentEnd::EndOfSource)
        Fail("neočekávaný konec souboru, element \"" + name + "\" z řádku " + std::to_string(line) + " není uzavřen");
    m_handler.EndElement();
}

// Returns true for "/>" and false for ">". depth is only passed on for elements that stand as
// attribute values.
bool XmlParser::ParseAttributes(const std::string& element, int depth)
{
    for (;;)
    {
        m_source.SkipWhitespace();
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
            if (!m_source.StartsWith("<!--"))
                Fail("chybný zápis značky \"" + element + "\"");
            m_source.Skip(4);
            SkipComment();
            continue;
        }
        const int line = m_source.Line();
        const std::string name = ReadName();
        if (name.empty())
            Fail("chybný zápis značky \"" + element + "\"");
        if (!IsXmlName(name))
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
            m_raw.clear();
            const XmlSource::Scan scan =
                m_source.ReadUntil(static_cast<char>(open), &m_raw, m_options.limits.maxTextLength);
            if (scan == XmlSource::Scan::End)
                throw XmlSyntaxError(UnclosedValueMessage(name, line), line);
            if (scan == XmlSource::Scan::TooLong)
                Fail("příliš dlouhá hodnota atributu \"" + name + "\"", line);
            m_handler.Attribute(name, UnescapeXml(Decode(m_raw)));
        }
        else if (open == '<' && m_options.markupValues)
        {
            m_source.Get();
            ParseMarkupValue(name, depth);
        }
        else
            throw XmlSyntaxError(MissingQuoteMessage(name, line), line);
    }
}

// Reads an unquoted value that is markup, such as a=<b/>, with its "<" consumed. A comment or
// CDATA section reports nothing between BeginMarkupValue and EndMarkupValue.
void XmlParser::ParseMarkupValue(const std::string& name, int depth)
{
    m_handler.BeginMarkupValue(name);
    const int c = m_source.Peek();
    if (c == '!')
    {
        m_source.Get();
        ParseBang(false);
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

// Expects "<!--" to be consumed, so its dashes cannot also close the comment: "<!-->" is still
// open. Nothing is stored, hence no length limit.
void XmlParser::SkipComment()
{
    const int line = m_source.Line();
    if (m_source.ReadUntil("-->", nullptr, SIZE_MAX) != XmlSource::Scan::Found)
        Fail("neukončený komentář", line);
}

// Called with "<!" consumed. inContent false drops a CDATA text, since m_text belongs to element
// content.
void XmlParser::ParseBang(bool inContent)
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
        m_source.Skip(7);
        std::string raw;
        const XmlSource::Scan scan = m_source.ReadUntil("]]>", &raw, m_options.limits.maxTextLength);
        if (scan == XmlSource::Scan::End)
            Fail("neukončená sekce CDATA", line);
        if (scan == XmlSource::Scan::TooLong)
            Fail("příliš dlouhý text");
        if (inContent)
            AppendText(raw, false);
        return;
    }
    // A declaration (DOCTYPE and kin): skipped up to its ">", past quoted texts and an internal subset. Comments
    // and instructions in the subset are skipped whole: an apostrophe in "<!-- don't -->" opens no quote.
    int bracket = 0;
    int quote = 0;
    // In <!DOCTYPE a [<!ENTITY b "x>y">]> the first ">" is inside quotes and the second comes at
    // bracket 1, so only the third, at bracket 0, ends the declaration.
    for (;;)
    {
        const int c = m_source.Get();
        if (c < 0)
            Fail("neukončená deklarace", line);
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
        else if (c == '<' && bracket > 0 && m_source.StartsWith("!--"))
        {
            m_source.Skip(3);
            SkipComment();
        }
        else if (c == '<' && bracket > 0 && m_source.StartsWith("?"))
        {
            const int at = m_source.Line();
            if (m_source.ReadUntil("?>", nullptr, SIZE_MAX) != XmlSource::Scan::Found)
                Fail("neukončená instrukce", at);
        }
    }
}

// Called with "<?" consumed. ReadName stops at "?", so "<?a?>" gives the target a and empty data.
void XmlParser::ParseInstruction()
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
    // OR with 0x20 makes an ASCII capital small: X, 0x58, becomes 0x78, so "XML" counts as the
    // declaration too.
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
    {
        // Done before the Decode below, so the declaration itself is already read in the code page
        // it names. An encoding without a known code page leaves the earlier choice in place.
        if (!m_byteOrderMark)
            if (const auto codePage = XmlCodePageOf(DeclaredEncoding(data)))
                m_declared = *codePage;
        m_handler.Declaration(Decode("<?xml" + CollapseWhitespace(data) + "?>"));
        return;
    }
    m_handler.ProcessingInstruction(target, Decode(platform::TrimLeft(data, platform::kWhitespace)));
}

} // namespace persistence
