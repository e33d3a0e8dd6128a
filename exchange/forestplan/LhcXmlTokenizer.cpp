/*
 * Turns a byte stream into handler calls in one forward pass, with no tree kept. Bytes come
 * through Peek and Take from a block that Fill renews; Read calls ReadMarkup until the input ends,
 * and ReadMarkup picks a reader by what follows "<". An element goes through ReadName,
 * ReadAttributes and ReadValue to Deliver. The declaration sets m_utf8, which decides how names
 * and values after it are decoded. CheckDepth runs the same path with m_scanOnly set, so both
 * passes agree on depth.
 */
#include "exchange/forestplan/LhcXmlTokenizer.h"

#include "persistence/TXMLTool.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace forestplan {

namespace {

bool IsSpace(int c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Changes a to z alone, so bytes of 0x80 and above pass untouched in either encoding.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

/// UTF-8 bytes with every broken sequence replaced by U+FFFD.
std::string CleanUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size())
    {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80)
        {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        // DecodeUtf8 has to move `at` itself: the loop has no step of its own on this path.
        platform::AppendUtf8(out, platform::DecodeUtf8(bytes, at));
    }
    return out;
}

/// The code point of a character reference ("#" and its digits); 0 when it names no character.
char32_t CharacterReference(std::string_view body)
{
    const std::optional<std::uint32_t> value = persistence::CharacterReferenceValue(body);
    // Zero and the surrogate range D800 to DFFF are no characters. Zero also serves as the
    // refusal, so "&#0;" and "&#xD800;" stay in the text as written.
    if (!value || *value == 0 || (*value >= 0xD800 && *value <= 0xDFFF))
        return 0;
    return static_cast<char32_t>(*value);
}

/// References replaced; one that is unknown or malformed stays as written.
std::string ReplaceReferences(const std::string& text)
{
    if (text.find('&') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t amp = text.find('&', at);
        if (amp == std::string::npos)
        {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, amp - at);
        const std::size_t semicolon = text.find(';', amp + 1);
        // At most 11 characters may stand between "&" and ";". The longest code point in
        // hexadecimal, "#x10FFFF", needs 8, while a bare ampersand in ordinary text is not paired
        // with a semicolon far behind it.
        if (semicolon == std::string::npos || semicolon - amp > 12)
        {
            out += '&';
            at = amp + 1;
            continue;
        }
        const std::string name = text.substr(amp + 1, semicolon - amp - 1);
        const char* replacement = name == "amp"    ? "&"
                                  : name == "lt"   ? "<"
                                  : name == "gt"   ? ">"
                                  : name == "quot" ? "\""
                                  : name == "apos" ? "'"
                                                   : nullptr;
        if (replacement)
            out += replacement;
        else if (char32_t code = name.size() > 1 && name[0] == '#' ? CharacterReference(name) : 0)
            platform::AppendUtf8(out, code);
        else
        {
            // Gives out the ampersand alone and goes on right behind it, so a reference inside the
            // rejected stretch is still found: "&foo&amp;" first yields the name "foo&amp", which
            // is unknown, and ends as "&foo&".
            out += '&';
            at = amp + 1;
            continue;
        }
        // Continues behind the semicolon, so replaced text is not read again: "&amp;lt;" becomes
        // "&lt;" and not "<".
        at = semicolon + 1;
    }
    return out;
}

} // namespace

LhcXmlTokenizer::LhcXmlTokenizer(std::istream& input, LhcXmlHandler& handler)
    : m_input(input), m_handler(handler), m_block(kBlockSize)
{
}

std::string LhcXmlTokenizer::DecodeValue(const std::string& bytes, bool utf8)
{
    // Conversion comes before the references, because these are written out as UTF-8; in the other
    // order their bytes would go through the Windows-1250 conversion a second time.
    return ReplaceReferences(utf8 ? CleanUtf8(bytes) : platform::ToUtf8(bytes, platform::CodePage::Windows1250));
}

// Overwrites the block, so it may be called only when every byte in it has been taken. Once the
// input has ended, m_ended keeps later calls from touching the stream.
bool LhcXmlTokenizer::Fill()
{
    if (m_ended)
        return false;
    m_input.read(m_block.data(), static_cast<std::streamsize>(m_block.size()));
    // The last block is usually short and puts the stream into a failed state, so the byte count
    // decides and not the state.
    m_size = static_cast<std::size_t>(m_input.gcount());
    m_at = 0;
    if (m_size == 0)
    {
        m_ended = true;
        return false;
    }
    // Progress by time: a clock read per block costs nothing beside the block.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastReport >= m_interval)
    {
        m_lastReport = now;
        m_handler.Progress(m_position);
    }
    return true;
}

int LhcXmlTokenizer::PeekAfterBlock()
{
    if (m_at >= m_size && !Fill())
        return -1;
    // The unsigned cast keeps byte 0xFF at 255, apart from the -1 that means the end.
    return static_cast<unsigned char>(m_block[m_at]);
}

void LhcXmlTokenizer::SkipSpace()
{
    while (IsSpace(Peek()))
        Take();
}

// Looks ahead without taking anything: position and line count stay as they are, even when the
// block is rearranged. `text` must be shorter than a block.
bool LhcXmlTokenizer::StartsWith(const char* text)
{
    // Only the current block is looked at for a prefix crossing its end: such a prefix is then read by the
    // fall-back path, which accepts the same texts.
    const std::size_t length = std::strlen(text);
    // Peek comes first because it refills a block that is used up; the comparison below needs at
    // least one byte there.
    if (Peek() < 0)
        return false;
    if (m_size - m_at < length)
    {
        // Move the rest to the front and top the block up, so a short prefix is always seen whole.
        const std::size_t rest = m_size - m_at;
        // For "!--" with one byte left at index 4095, that byte moves to index 0 and up to 4095
        // new ones are read behind it. The two ranges can overlap, hence memmove.
        std::memmove(m_block.data(), m_block.data() + m_at, rest);
        m_at = 0;
        m_size = rest;
        if (!m_ended)
        {
            m_input.read(m_block.data() + rest, static_cast<std::streamsize>(m_block.size() - rest));
            m_size += static_cast<std::size_t>(m_input.gcount());
        }
        if (m_size - m_at < length)
            return false;
    }
    return std::memcmp(m_block.data() + m_at, text, length) == 0;
}

// An `end` that does not come uses up the whole input and gives false. The callers here do not
// look at the result, so an unclosed comment just ends the reading without a Fault.
bool LhcXmlTokenizer::SkipPast(const char* end)
{
    // The last bytes taken, compared with `end` after every byte: "--->" ends a comment as "-->" does.
    const std::size_t length = std::strlen(end);
    std::string last;
    for (int c = Take(); c >= 0; c = Take())
    {
        last += static_cast<char>(c);
        if (last.size() > length)
            last.erase(0, 1);
        if (last == end)
            return true;
    }
    return false;
}

// Uses up the stream, so a caller that wants to Read the same input afterwards must bring it back
// to the start. The empty handler is needed because EndElement, Fault and Progress are still
// called during a scan; Deliver holds back StartElement alone.
void LhcXmlTokenizer::CheckDepth(std::istream& input)
{
    class Nothing : public LhcXmlHandler
    {
        void StartElement(const std::string&, const std::vector<XmlAttribute>&, bool) override {}
        void EndElement() override {}
        void Fault(const std::string&) override {}
        void Progress(std::int64_t) override {}
    } nothing;
    LhcXmlTokenizer scan(input, nothing);
    scan.m_scanOnly = true;
    scan.Read();
}

// Each ReadMarkup takes at least one byte, so the loop ends. The closing Progress comes whatever
// the interval, but not when LhcXmlTooDeep leaves the loop.
void LhcXmlTokenizer::Read()
{
    m_lastReport = std::chrono::steady_clock::now();
    while (Peek() >= 0)
        ReadMarkup();
    m_handler.Progress(m_position);
}

void LhcXmlTokenizer::ReadMarkup()
{
    // Text content is not kept.
    for (int c = Peek(); c >= 0 && c != '<'; c = Peek())
        Take();
    if (Take() < 0)
        return;
    SkipSpace();
    // The comment must be tested before the plain "!", or it would be read as a document type and
    // end at its first free ">".
    if (StartsWith("!--"))
        SkipPast("-->");
    else if (Peek() == '!')
        ReadDocumentType();
    else if (Peek() == '?')
        ReadDeclarationOrInstruction();
    else if (Peek() == '/')
        ReadEndTag();
    else if (Peek() >= 0)
        ReadElement();
}

// In `<!DOCTYPE a [<!ENTITY b "]>">]>` the quoted "]>" is passed over, the ">" closing the entity
// is ignored because one bracket is open, and the last ">" ends the reading.
void LhcXmlTokenizer::ReadDocumentType()
{
    // Up to the ">" outside the internal subset and outside quotes.
    int brackets = 0;
    int quote = 0;
    for (int c = Take(); c >= 0; c = Take())
    {
        if (quote)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            ++brackets;
        else if (c == ']' && brackets > 0)
            --brackets;
        else if (c == '>' && brackets == 0)
            return;
    }
}

void LhcXmlTokenizer::ReadDeclarationOrInstruction()
{
    Take();
    const std::string name = ReadName();
    if (Upper(name) != "XML")
    {
        SkipPast("?>");
        return;
    }
    std::vector<XmlAttribute> attributes;
    ReadAttributes(attributes, true);
    // Any name but "UTF-8" (in any case) selects Windows-1250. During a scan no attributes are
    // collected, so m_utf8 stays false there; the depth does not depend on it.
    for (const XmlAttribute& attribute : attributes)
        if (Upper(attribute.first) == "ENCODING")
            m_utf8 = Upper(attribute.second) == "UTF-8";
    Deliver("?" + name, attributes, true);
}

void LhcXmlTokenizer::ReadEndTag()
{
    for (int c = Take(); c >= 0 && c != '>'; c = Take())
    {
    }
    // A surplus end tag is dropped, so the handler gets no EndElement without an open element to
    // match.
    if (m_depth == 0)
        return;
    --m_depth;
    m_handler.EndElement();
}

std::string LhcXmlTokenizer::ReadName()
{
    std::string name;
    for (int c = Peek(); c >= 0 && !IsSpace(c) && c != '>' && c != '=' && c != '"' && c != '\''; c = Peek())
    {
        // In "a/b" the slash is kept, in "X/>" the name stops before it. The result is empty when
        // the first byte already ends a name, and callers must cope with that.
        if (c == '/' || c == '?')
        {
            // "/>" and "?>" end the tag; a slash elsewhere belongs to the name.
            if (StartsWith(c == '/' ? "/>" : "?>"))
                break;
        }
        Take();
        // Bytes beyond the limit are still taken, so a name that is too long is cut without
        // putting the reading out of step.
        if (name.size() < kMaxName)
            name += static_cast<char>(c);
    }
    return name;
}

void LhcXmlTokenizer::ReadElement()
{
    // Kept before the attributes are read, since a start tag may run over several lines and the
    // message should name the one it begins on.
    const std::int64_t line = m_line;
    const std::string name = ReadName();
    std::vector<XmlAttribute> attributes;
    const bool empty = ReadAttributes(attributes, false);
    // Tested before Deliver, so the handler does not see the refused element. With 256 elements
    // open, a further "<X>" is refused while "<X/>" passes, because it opens nothing.
    if (!empty && m_depth >= kMaxDepth)
        throw LhcXmlTooDeep("elementy jsou vnořeny hlouběji než " + std::to_string(kMaxDepth) + " úrovní (řádek " +
                            std::to_string(line) + ")");
    Deliver(m_scanOnly ? std::string() : DecodeValue(name, m_utf8), attributes, empty);
    if (!empty)
        ++m_depth;
}

bool LhcXmlTokenizer::ReadAttributes(std::vector<XmlAttribute>& attributes, bool declaration)
{
    for (;;)
    {
        SkipSpace();
        const int c = Peek();
        // A tag cut off by the end of the input counts as empty and so adds no depth.
        if (c < 0)
            return true;
        if (c == '>')
        {
            Take();
            return declaration;
        }
        if (StartsWith("/>") || StartsWith("?>"))
        {
            Take();
            Take();
            return true;
        }
        if (StartsWith("<!--") || StartsWith("!--"))
        {
            // The opener first, so its own dashes do not end the comment.
            SkipPast("!--");
            SkipPast("-->");
            continue;
        }
        std::string name = ReadName();
        if (name.empty())
        {
            // A stray character ("/", a quote): dropped.
            Take();
            continue;
        }
        SkipSpace();
        // A name without "=" is dropped and the next one read: in `<X a b="1">` only b is kept.
        if (Peek() != '=')
            continue;
        Take();
        ReadValue(DecodeValue(name, m_utf8), attributes);
    }
}

void LhcXmlTokenizer::ReadValue(const std::string& name, std::vector<XmlAttribute>& attributes)
{
    // The byte that opens the value must also close it, so an apostrophe may stand inside double
    // quotes. Whatever lies between "=" and the opener is skipped.
    int quote = -1;
    for (int c = Take(); c >= 0; c = Take())
        if (c == '"' || c == '\'' || c == '<')
        {
            quote = c;
            break;
        }
    if (quote < 0)
    {
        m_handler.Fault("CHYBA při načítání atributu \"" + name +
                        "\", nenalezen úvodní apostrof nebo uvozovka\r\nřádek č." + std::to_string(m_line));
        return;
    }
    std::string bytes;
    for (int c = Take(); c >= 0; c = Take())
    {
        if (c == quote)
        {
            // Attributes over the limit are read to their closing quote all the same, so the next
            // name is found where it starts.
            if (attributes.size() < kMaxAttributes && !m_scanOnly)
                attributes.emplace_back(name, DecodeValue(bytes, m_utf8));
            return;
        }
        if (bytes.size() < kMaxValue && !m_scanOnly)
            bytes += static_cast<char>(c);
    }
    // Without a closing quote the value has swallowed the rest of the input, so the message quotes
    // just its first 200 bytes.
    m_handler.Fault("CHYBA při načítání atributu \"" + DecodeValue(bytes.substr(0, 200), m_utf8) + "\"\r\nřádek č." +
                    std::to_string(m_line));
}

void LhcXmlTokenizer::Deliver(const std::string& tag, const std::vector<XmlAttribute>& attributes, bool empty)
{
    if (!m_scanOnly)
        m_handler.StartElement(tag, attributes, empty);
}

} // namespace forestplan
