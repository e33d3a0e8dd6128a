#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace forestplan {

/// One attribute of an element: name and value, both UTF-8, in file order.
using XmlAttribute = std::pair<std::string, std::string>;

/// A file nested deeper than the tokenizer reads; the text is the user's message (Czech), with the line.
class LhcXmlTooDeep : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** What the tokenizer hands its reader: elements as they start and end, messages and progress. */
class LhcXmlHandler
{
public:
    virtual ~LhcXmlHandler() = default;

    /// An element's start tag (the XML declaration too, as "?xml" as written); `empty` for "<X/>", which gets no
    /// EndElement.
    virtual void StartElement(const std::string& tag, const std::vector<XmlAttribute>& attributes, bool empty) = 0;
    /// The end tag of the innermost open element.
    virtual void EndElement() = 0;
    /// A reading fault the user is told about; reading goes on.
    virtual void Fault(const std::string& message) = 0;
    /// The position reached (bytes), a few times a second.
    virtual void Progress(std::int64_t position) = 0;
};

/**
 * The lenient tokenizer of the forest-plan XML. It reads what older writers of the format produce, so it is not
 * an XML parser: text content is skipped, end tags close the innermost element whatever their name, attribute
 * values may stand in double quotes, apostrophes or between two "<", a comment may stand inside a start tag, and
 * a DOCTYPE line is skipped with its internal subset. Only the XML declaration ("?xml" in any case) is read as an
 * element; other processing instructions are skipped.
 *
 * Texts: a file whose declaration names UTF-8 keeps its bytes (broken sequences become U+FFFD); any other file is
 * decoded from Windows-1250. Entity and character references in values are replaced (the five XML entities and
 * "&#N;" / "&#xN;"); an unknown reference stays as written.
 *
 * Bounds: the input is read in blocks of 4096 bytes; a name keeps at most kMaxName bytes, a value kMaxValue bytes,
 * an element kMaxAttributes attributes (the rest are read and dropped). A file that opens an element deeper than
 * kMaxDepth is refused (`LhcXmlTooDeep`); `Depth` finds that before anything is handed over.
 *
 * Faults: a value whose closing quote never comes and a value without an opening quote are reported with the
 * line number (lines counted from 1 at every line end) and the pair is dropped.
 */
class LhcXmlTokenizer
{
public:
    static constexpr std::size_t kBlockSize = 4096;
    static constexpr std::size_t kMaxName = 256;
    static constexpr std::size_t kMaxValue = 1 << 20;
    static constexpr std::size_t kMaxAttributes = 1024;
    static constexpr int kMaxDepth = 256;

    LhcXmlTokenizer(std::istream& input, LhcXmlHandler& handler);

    /// Reads the whole input; raises LhcXmlTooDeep at an element deeper than kMaxDepth (after handing over what
    /// came before it).
    void Read();

    /// Reads the input through without handing anything over, the same way `Read` does: raises LhcXmlTooDeep for
    /// a file `Read` would refuse.
    static void CheckDepth(std::istream& input);

    /// Whether the declaration read named UTF-8.
    bool Utf8() const { return m_utf8; }

    /// The interval between progress reports.
    void SetProgressInterval(std::chrono::milliseconds interval) { m_interval = interval; }

    /// `text` (bytes of the file) as UTF-8 with references replaced, as values are read.
    static std::string DecodeValue(const std::string& bytes, bool utf8);

private:
    /// The next byte without taking it; -1 at the end.
    int Peek()
    {
        // Inline: every byte of a file passes here several times; only the end of a block takes the call.
        if (m_at < m_size)
            return static_cast<unsigned char>(m_block[m_at]);
        return PeekAfterBlock();
    }
    /// Takes the next byte; -1 at the end.
    int Take()
    {
        const int c = Peek();
        if (c < 0)
            return c;
        ++m_at;
        ++m_position;
        // A line ends at LF, at CR LF and at a lone CR.
        if (c == '\n' && !m_lastWasCR)
            ++m_line;
        else if (c == '\r')
            ++m_line;
        m_lastWasCR = c == '\r';
        return c;
    }
    bool Fill();
    int PeekAfterBlock();
    void SkipSpace();
    /// Takes bytes up to and including `end`; false when the data ended first.
    bool SkipPast(const char* end);
    bool StartsWith(const char* text);

    void ReadMarkup();
    void ReadDeclarationOrInstruction();
    void ReadDocumentType();
    void ReadEndTag();
    void ReadElement();
    /// Reads the attributes of a start tag up to its end; true for an empty element.
    bool ReadAttributes(std::vector<XmlAttribute>& attributes, bool declaration);
    std::string ReadName();
    void ReadValue(const std::string& name, std::vector<XmlAttribute>& attributes);
    void Deliver(const std::string& tag, const std::vector<XmlAttribute>& attributes, bool empty);

    std::istream& m_input;
    LhcXmlHandler& m_handler;
    std::vector<char> m_block;
    std::size_t m_at = 0;
    std::size_t m_size = 0;
    std::int64_t m_position = 0;
    bool m_ended = false;
    bool m_utf8 = false;
    bool m_lastWasCR = false;
    std::int64_t m_line = 1;
    int m_depth = 0;
    std::chrono::milliseconds m_interval{250};
    std::chrono::steady_clock::time_point m_lastReport;
    /// Set by CheckDepth: values are skipped, not kept.
    bool m_scanOnly = false;
};

} // namespace forestplan
