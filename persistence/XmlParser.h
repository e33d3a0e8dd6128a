#pragma once

#include "platform/Exception.h"
#include "platform/TextCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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
    /// Entity references may expand to at most this many times the size of the source ("billion laughs")...
    std::uint64_t entityExpansionFactor = 100;
    /// ...but always to this many bytes, so a small file may use a long entity.
    std::uint64_t entityExpansionFloor = 1 << 20;
};

/**
 * The bytes of a stream read in blocks, with one-byte look-ahead (a few bytes where markup needs them) and the
 * line number of the next byte. Lines end with LF, CR LF or a lone CR. After every block read, the hook gets the
 * number of bytes taken from the stream so far (the progress position). Bytes inserted in front of the unread ones
 * (the replacement text of an entity) are read next and count no lines.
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
    int Peek(std::size_t ahead = 0)
    {
        if (m_end - m_begin > ahead)
            return static_cast<unsigned char>(m_buffer[m_begin + ahead]);
        return PeekFilling(ahead);
    }
    /// The next byte, consumed; −1 at the end.
    int Get()
    {
        const int c = Peek();
        if (c >= 0)
            ++m_begin;
        return c;
    }
    bool AtEnd() { return Peek() < 0; }
    /// True when the next bytes are `text` (nothing is consumed).
    bool StartsWith(std::string_view text);
    /// Consumes `count` bytes (fewer at the end).
    void Skip(std::size_t count);
    /// Consumes blanks, tabs and line ends.
    void SkipWhitespace()
    {
        for (int c = Peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = Peek())
            ++m_begin;
    }
    /// Consumes bytes up to and including `stop`, appending those before it to `out` (when given). At most
    /// `maxLength` bytes are appended; TooLong leaves the source somewhere inside the run.
    Scan ReadUntil(char stop, std::string* out, std::size_t maxLength);
    /// The same with a stop of several bytes ("-->", "?>", "]]>").
    Scan ReadUntil(std::string_view stop, std::string* out, std::size_t maxLength);
    /// Character data: consumes bytes up to and including the next "<" or "&", appending those before it to
    /// `out`; `stop` tells which of the two ended the run.
    Scan ReadText(std::string& out, std::size_t maxLength, char& stop);
    /// Consumes bytes up to the next one marked in `stops` (which stays), appending them to `out`.
    Scan ReadUntilAny(const std::array<bool, 256>& stops, std::string& out, std::size_t maxLength);
    /// The bytes read from the stream and not consumed yet, for a scan in place; they stay valid until the next
    /// read of the stream or insertion. Empty does not mean the end: the next block may not be read yet.
    std::string_view Buffered() const { return {m_buffer.data() + m_begin, m_end - m_begin}; }
    /// Consumes `count` bytes of Buffered().
    void Advance(std::size_t count) { m_begin += count; }
    /// Makes `bytes` the next bytes read.
    void Insert(std::string_view bytes);
    /// True while inserted bytes are being read.
    bool InInserted() const { return m_begin < m_insertedEnd; }

    /// The line of the next byte. Lines are counted when asked for, over the bytes consumed since.
    int Line()
    {
        if (m_begin > m_lineMark)
            CountLines();
        return m_line;
    }
    std::uint64_t Position() const { return m_position; }

private:
    /// Makes at least `need` bytes available when the stream still has them.
    bool Fill(std::size_t need);
    int PeekFilling(std::size_t ahead);
    void Consume(std::size_t count) { m_begin += count; }
    /// Counts the line ends among the bytes consumed since the last count.
    void CountLines();

    std::istream& m_in;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_streamEnded = false;
    std::uint64_t m_position = 0;
    int m_line = 1;
    bool m_afterCarriageReturn = false;
    /// The bytes of the buffer before this one are counted in m_line (or inserted, which count no lines).
    std::size_t m_lineMark = 0;
    /// Inserted bytes lie from m_begin up to this one while being read.
    std::size_t m_insertedEnd = 0;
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
    /// Something read otherwise than it stands, that the user should know of (an entity that is not expanded).
    virtual void Warning(const std::string& message) {}
};

/** How a parse reads its source. */
struct XmlReadOptions
{
    /// The code page of a source that has no byte-order mark and declares no encoding it knows. With UTF-8, a
    /// text that is not valid UTF-8 is read as Windows-1250 (the files of the older program carried no
    /// declaration); any other code page is taken as it is.
    platform::CodePage undeclared = platform::CodePage::Utf8;
    /// Read the object-model XML: attribute values made of markup, comments inside start tags, and a sequence of
    /// top-level elements (no single root) with duplicate attributes left to the handler.
    bool markupValues = false;
    /// Named in messages.
    std::string sourceName;
    /// The size of the source in bytes, the measure of the entity expansion limit; 0 takes the bytes read so far.
    std::uint64_t sourceSize = 0;
    XmlLimits limits;
};

/**
 * A small non-validating XML parser that refuses what is not well-formed XML: elements and attributes (quoted
 * with double quotes or apostrophes, blanks around "=" allowed), text, CDATA sections, comments, processing
 * instructions, the XML declaration (only at the start) and a DOCTYPE declaration before the root element.
 *
 * As XML 1.0 reads a file: CR LF and a lone CR become LF (texts, values, instructions); in attribute values a
 * literal tab, LF or CR becomes a blank (a character reference keeps its character). The five predefined entities
 * and character references are decoded in texts and values. General entities of the internal subset
 * (`<!ENTITY name "text">`) are expanded where referenced, markup in them included (in content; in a value it is
 * an error), within a limit of the total expansion against entity bombs; a loop of references is an error. A
 * reference to an undeclared entity is an error unless the document has an external DTD or parameter-entity
 * references (which the parser never reads): then it stays as the text "&name;", as does a reference to an
 * external entity, and the handler gets a warning. Nothing is ever fetched.
 *
 * Faults that end the parse: an end tag that does not match its start tag, a duplicate attribute, a bare "&", "<"
 * in a value, a second root element, text or end tags outside the root, a missing root, a character XML forbids
 * (raw or as a reference), "]]>" in text, "--" in a comment, an unclosed element, bytes that are not UTF-8 in a
 * source that declares UTF-8 or starts with its byte-order mark. With markup values (the object-model XML) a
 * sequence of top-level elements is read and duplicate attributes are passed on.
 *
 * Text between markup forms one run: comments, instructions, CDATA sections and entity references do not split
 * it. Element, attribute and instruction names must be XML names, so whatever is read can be written back.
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

    /// A general entity of the internal subset.
    struct Entity
    {
        std::string value; ///< the replacement text, in the source's bytes, line ends made LF
        bool external = false;
        std::optional<std::uint64_t> expandedSize;
        bool expanding = false;
    };

    ContentEnd ParseContent(int depth);
    void ParseElement(int depth);
    /// The end tag after "</": its name must be `name`.
    void ParseEndTag(const std::string& name, int startLine);
    /// The attributes of a start tag; true when the tag ends with "/>".
    bool ParseAttributes(const std::string& element, int depth);
    /// False when the start tag being read had an attribute of the name of its attribute `index` already.
    bool FirstAttributeOfItsName(std::size_t index);
    void ParseMarkupValue(const std::string& name, int depth);
    /// After "<!": a comment, a CDATA section (text when `inContent`), the DOCTYPE or another declaration.
    void ParseBang(bool inContent, int depth);
    void ParseDoctype(int line);
    void ParseInternalSubset(int line);
    void ParseEntityDeclaration(int line);
    std::string ReadLiteral(int line);
    /// After "<?"; the XML declaration only where `declarationAllowed`.
    void ParseInstruction(bool declarationAllowed = false);
    void SkipComment();
    std::string ReadName();
    /// The same into `name`, in place where the name lies in the buffer.
    void ReadName(std::string& name);
    /// A reference after "&" in content: its character, or its entity's text inserted into the source.
    void ParseReference();
    /// The value of an attribute from its raw bytes, references resolved and whitespace normalised.
    void AppendValue(std::string_view raw, int line, std::string& out, int entityDepth);
    /// What a reference body stands for: a text (a character, a predefined entity, an undeclared entity kept as
    /// text), or a declared entity.
    struct Resolved
    {
        std::string text;
        std::string name;
        const Entity* entity = nullptr;
    };
    Resolved Resolve(std::string_view body, int line);
    /// The character of a character reference body ("#345", "#x159").
    char32_t CharacterReference(std::string_view body, int line) const;
    const Entity* FindEntity(const std::string& name) const;
    /// The size of the entity's text with every reference in it expanded; an error for a loop.
    std::uint64_t ExpandedSize(const std::string& name, int line);
    /// Counts an expansion against the limit.
    void ChargeExpansion(const std::string& name, int line);
    /// The text "&name;" kept for an entity the parser does not read, with a warning (once per name).
    std::string KeptReference(const std::string& name, bool external);
    void AppendText(std::string_view raw, int line);
    /// The same for a run whose byte classes (see XmlParser.cpp) are known.
    void AppendText(std::string_view raw, int line, std::uint8_t classes);
    void FlushText(bool beforeChild);
    std::string Decode(std::string_view raw, int line) const;
    /// The UTF-8 form of every byte of `codePage`, made when the code page is first decoded.
    void PrepareByteTable(platform::CodePage codePage) const;
    /// Decode appending to `out`; true when the raw bytes held a tab or a line end.
    bool DecodeInto(std::string& out, std::string_view raw, int line) const;
    bool DecodeInto(std::string& out, std::string_view raw, int line, std::uint8_t classes) const;
    [[noreturn]] void Fail(const std::string& reason) const;
    [[noreturn]] void Fail(const std::string& reason, int line) const;

    bool DocumentRules() const { return !m_options.markupValues; }

    XmlSource& m_source;
    XmlHandler& m_handler;
    XmlReadOptions m_options;
    std::optional<platform::CodePage> m_declared;
    bool m_byteOrderMark = false;

    bool m_rootSeen = false;
    bool m_doctypeSeen = false;
    /// The document has declarations the parser does not read: an undeclared entity may be declared there.
    bool m_unreadDeclarations = false;
    std::unordered_map<std::string, Entity> m_entities;
    std::unordered_set<std::string> m_warned;
    std::uint64_t m_expanded = 0;
    std::string m_endName; ///< the name of the end tag that ended the last ParseContent

    std::string m_raw;  ///< scratch for raw runs
    std::string m_text; ///< the text run being gathered, decoded
    bool m_textSignificant = false;
    bool m_textAfterChild = false;
    mutable std::optional<platform::CodePage> m_tableCodePage;
    /// The UTF-8 form of one byte of a code page.
    struct ByteUtf8
    {
        std::array<char, 3> bytes{};
        std::uint8_t length = 0;
    };
    mutable std::array<ByteUtf8, 256> m_byteTable; ///< UTF-8 of each byte of m_tableCodePage
    /// The names of the open elements by depth (a deque: the names stay in place as it grows).
    std::deque<std::string> m_elementNames;
    std::string m_value;                            ///< the attribute value being delivered
    std::vector<std::string> m_attributeNames;      ///< of the start tag being read, by their order in it
    std::unordered_set<std::string> m_attributeSet; ///< the same for a start tag with many attributes
};

} // namespace persistence
