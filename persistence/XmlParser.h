#pragma once

#include "platform/Exception.h"
#include "platform/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/**
 * The codec of the XML readers: bytes in blocks (XmlSource) and the event parser over them (XmlParser). It knows
 * nothing of elements; TXMLLoader and TMevraXMLLoader turn its events into node trees and element trees.
 */
namespace persistence {

/** A source that is not well-formed: the message names the fault and its line in the system's words. */
class XmlSyntaxError : public platform::Exception
{
public:
    XmlSyntaxError(const std::string& message, int line) : platform::Exception(message), m_line(line) {}
    int Line() const { return m_line; }

private:
    int m_line;
};

/** What a reader accepts of a source, far above any real file, so a broken one cannot exhaust memory or stack. */
struct XmlLimits
{
    std::size_t maxNameLength = 4096;     ///< element, attribute and instruction names
    std::size_t maxTextLength = 64 << 20; ///< one text run, attribute value, instruction or CDATA section
    int maxDepth = 512;                   ///< open elements inside one another
};

/**
 * The bytes of a stream read in blocks, with one-byte look-ahead (a few bytes where markup needs them) and the
 * line number of the next byte. Lines end with LF, CR LF or a lone CR. After every block read, the hook gets the
 * number of bytes taken from the stream so far (the progress position).
 */
class XmlSource
{
public:
    using BlockHook = std::function<void(std::uint64_t position)>;
    enum class Scan
    {
        Found,   ///< the stop was found and consumed
        End,     ///< the source ended first
        TooLong, ///< more than the allowed bytes came before the stop
    };

    explicit XmlSource(std::istream& in, std::size_t blockSize = 64 * 1024);

    void SetBlockHook(BlockHook hook) { m_hook = std::move(hook); }

    /// The byte `ahead` places on; −1 past the end.
    int Peek(std::size_t ahead = 0);
    /// The next byte, consumed; −1 at the end.
    int Get();
    bool AtEnd() { return Peek() < 0; }
    /// True when the next bytes are `text` (nothing is consumed).
    bool StartsWith(std::string_view text);
    /// Consumes `count` bytes (fewer at the end).
    void Skip(std::size_t count);
    /// Consumes blanks, tabs and line ends.
    void SkipWhitespace();
    /// Consumes bytes up to and including `stop`, appending those before it to `out` (when given). At most
    /// `maxLength` bytes are appended; TooLong leaves the source somewhere inside the run.
    Scan ReadUntil(char stop, std::string* out, std::size_t maxLength);
    /// The same with a stop of several bytes ("-->", "?>", "]]>").
    Scan ReadUntil(std::string_view stop, std::string* out, std::size_t maxLength);

    int Line() const { return m_line; }
    std::uint64_t Position() const { return m_position; }

private:
    /// Makes at least `need` bytes available when the stream still has them.
    bool Fill(std::size_t need);
    void Consume(std::size_t count);

    std::istream& m_in;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_streamEnded = false;
    std::uint64_t m_position = 0;
    int m_line = 1;
    bool m_afterCarriageReturn = false;
    BlockHook m_hook;
};

/**
 * The events of a parse. Every element gets StartElement, its attributes, StartTagEnd and EndElement (an empty
 * element too). Text comes as runs between markup (comments and CDATA sections do not split a run), only when a
 * run holds more than whitespace, with its characters decoded. A run that touches a child element (before it, or
 * after it up to the next markup) loses the whitespace at that side and, after a child, at both ends: that is
 * how writers indent mixed content, so a tree written back with indentation reads the same. A run with no child
 * beside it (the text of a leaf) comes exactly as written.
 */
class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    /// The XML declaration, "<?xml" and its contents with runs of whitespace made one blank, and "?>".
    virtual void Declaration(const std::string& text) {}
    /// Any other processing instruction: its target and its data (leading whitespace removed).
    virtual void ProcessingInstruction(const std::string& target, const std::string& data) {}
    virtual void StartElement(const std::string& name) {}
    virtual void Attribute(const std::string& name, const std::string& value) {}
    virtual void StartTagEnd(bool empty) {}
    virtual void EndElement() {}
    virtual void Text(const std::string& text) {}
    /// With markup values on: an attribute written `name=` followed by markup instead of a quoted value. The
    /// markup item (an element, an instruction, a comment) follows as events, then EndMarkupValue.
    virtual void BeginMarkupValue(const std::string& name) {}
    virtual void EndMarkupValue() {}
};

/** How a parse reads its source. */
struct XmlReadOptions
{
    /// The code page of a source that has no byte-order mark and declares no encoding it knows. With UTF-8, a
    /// text that is not valid UTF-8 is read as Windows-1250 (the files of the older program carried no
    /// declaration); any other code page is taken as it is.
    platform::CodePage undeclared = platform::CodePage::Utf8;
    /// Accept attribute values made of markup (the object-model XML).
    bool markupValues = false;
    /// Named in messages.
    std::string sourceName;
    XmlLimits limits;
};

/**
 * A small non-validating XML parser: elements and attributes (quoted with double quotes or apostrophes, blanks
 * around "=" allowed), text, CDATA sections, comments (also inside start tags), processing instructions and the
 * XML declaration; a DOCTYPE declaration, internal subset included, is skipped. The five predefined entities and
 * character references are decoded in texts and values; an "&" that starts no such reference stays as it is.
 * An end tag closes the open element whatever name it carries, and a stray end tag at the top level is ignored.
 * Element, attribute and instruction names must be XML names, so whatever is read can be written back as XML.
 *
 * The code page: a UTF-8 byte-order mark, else the declaration's encoding when the program knows it, else
 * `XmlReadOptions::undeclared`. All texts are handed on as UTF-8. A UTF-16 source is refused.
 *
 * The first fault ends the parse with XmlSyntaxError (message and line); the events before it have been
 * delivered, so a handler keeps what was read.
 */
class XmlParser
{
public:
    XmlParser(XmlSource& source, XmlHandler& handler, XmlReadOptions options = {});

    /// Reads to the end of the source.
    void Parse();

    /// The code page texts are being decoded from (the undeclared one until a declaration or a mark says).
    platform::CodePage GetCodePage() const;

    /// "CHYBA při načítání atributu "name", nenalezen úvodní apostrof nebo uvozovka" and the line.
    static std::string MissingQuoteMessage(const std::string& name, int line);
    /// "CHYBA při načítání atributu "name"" and the line.
    static std::string UnclosedValueMessage(const std::string& name, int line);

private:
    enum class ContentEnd
    {
        EndOfSource,
        EndTag,
    };

    ContentEnd ParseContent(int depth);
    void ParseElement(int depth);
    /// The attributes of a start tag; true when the tag ends with "/>".
    bool ParseAttributes(const std::string& element, int depth);
    void ParseMarkupValue(const std::string& name, int depth);
    /// After "<!": a comment, a CDATA section (text when `inContent`) or a declaration.
    void ParseBang(bool inContent);
    /// After "<?".
    void ParseInstruction();
    void SkipComment();
    std::string ReadName();
    void AppendText(const std::string& raw, bool unescape);
    void FlushText(bool beforeChild);
    std::string Decode(std::string_view raw) const;
    [[noreturn]] void Fail(const std::string& reason) const;
    [[noreturn]] void Fail(const std::string& reason, int line) const;

    XmlSource& m_source;
    XmlHandler& m_handler;
    XmlReadOptions m_options;
    std::optional<platform::CodePage> m_declared;
    bool m_byteOrderMark = false;

    std::string m_raw;  ///< scratch for raw runs
    std::string m_text; ///< the text run being gathered, decoded
    bool m_textSignificant = false;
    bool m_textAfterChild = false;
};

} // namespace persistence
