/*
 * Turns lines that each carry one colour into RTF text and reads such text back into lines.
 * Writing first gathers the distinct colours into a colour table, then emits one paragraph per
 * line that picks its table entry by number. Reading is a single forward pass: braces push and pop
 * a stack of group states, control words change the top state, and characters collect as raw bytes
 * that are decoded only when something else must follow them. The colour table has to come before
 * the lines that use it, since a line's colour is looked up when the line ends.
 */
#include "shell/RichTextFile.h"

#include "platform/TextCodec.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

namespace {

// The lowest byte is red, so 0x00FF8000 splits into red 0, green 128 and blue 255.
int Red(graphics::Color color)
{
    return color & 0xFF;
}
int Green(graphics::Color color)
{
    return (color >> 8) & 0xFF;
}
int Blue(graphics::Color color)
{
    return (color >> 16) & 0xFF;
}

void AppendCharacter(std::string& out, char32_t character)
{
    if (character == U'\\' || character == U'{' || character == U'}')
    {
        out += '\\';
        out += static_cast<char>(character);
        return;
    }
    if (character >= 0x20 && character < 0x80)
    {
        out += static_cast<char>(character);
        return;
    }
    const QString one = QString::fromUcs4(&character, 1);
    const std::string utf8 = one.toStdString();
    char buffer[16];
    if (character >= 0x80 && platform::CanEncode(utf8, platform::CodePage::Windows1250))
    {
        const std::string byte = platform::FromUtf8(utf8, platform::CodePage::Windows1250);
        std::snprintf(buffer, sizeof buffer, "\\'%02x", static_cast<unsigned char>(byte[0]));
        out += buffer;
        return;
    }
    // RTF's \u takes a signed 16-bit number: characters beyond go as their UTF-16 pair.
    for (const QChar unit : one)
    {
        std::snprintf(buffer, sizeof buffer, "\\u%d?", static_cast<std::int16_t>(unit.unicode()));
        out += buffer;
    }
}

} // namespace

std::string WriteRichText(const std::vector<ColouredLine>& lines)
{
    std::vector<graphics::Color> colors;
    for (const ColouredLine& line : lines)
        if (std::find(colors.begin(), colors.end(), line.color) == colors.end())
            colors.push_back(line.color);
    std::string out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset238 Courier New;}}\n";
    // The semicolon straight after the keyword closes an empty entry 0, so the colours gathered
    // above are numbered from 1.
    out += "{\\colortbl;";
    for (graphics::Color color : colors)
        out += "\\red" + std::to_string(Red(color)) + "\\green" + std::to_string(Green(color)) + "\\blue" +
               std::to_string(Blue(color)) + ";";
    out += "}\n\\pard\\plain\\f0\\fs20\n";
    for (const ColouredLine& line : lines)
    {
        // The search cannot fail, as the table was built from these same lines. The added 1 steps
        // over entry 0: the first colour found is \cf1.
        const auto index = std::find(colors.begin(), colors.end(), line.color) - colors.begin() + 1;
        out += "\\cf" + std::to_string(index) + " ";
        for (const char32_t character : QString::fromStdString(line.text).toUcs4())
            AppendCharacter(out, character);
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}

namespace {

/// The state of one group.
struct GroupState
{
    bool skip = false;
    bool colorTable = false;
    int colorIndex = 0;
    int unicodeSkip = 1;
};

class RichTextReader
{
public:
    explicit RichTextReader(std::string_view rtf) : m_rtf(rtf) {}

    std::vector<ColouredLine> Read()
    {
        // A base state below the first brace keeps State() valid even for text outside any group;
        // the size check at a closing brace keeps it there when braces do not balance.
        m_groups.push_back({});
        while (m_pos < m_rtf.size())
        {
            const char c = m_rtf[m_pos++];
            if (c == '{')
            {
                m_groups.push_back(m_groups.back());
                // Only the table's own group collects colours. A group nested in it still inherits
                // skip, so its content is dropped and does not disturb the entries.
                m_groups.back().colorTable = false;
                m_groupStart = true;
                continue;
            }
            if (c == '}')
            {
                if (m_groups.size() > 1)
                    m_groups.pop_back();
                m_groupStart = false;
                continue;
            }
            if (c == '\\')
                ControlWord();
            else if (c != '\r' && c != '\n')
                Character(static_cast<unsigned char>(c));
            // Cleared only after the control word has been handled, because Word and ControlSymbol
            // ask whether they come first in their group.
            m_groupStart = false;
        }
        FlushBytes();
        if (!m_line.empty())
            EndLine();
        return m_lines;
    }

private:
    GroupState& State() { return m_groups.back(); }

    void Character(unsigned char c)
    {
        // Tested before skip, because a colour table group has both flags set. Each semicolon
        // closes an entry, and m_color goes back to 0 so a component left out of the next entry
        // counts as 0.
        if (State().colorTable)
        {
            if (c == ';')
            {
                m_colors.push_back(m_color);
                m_color = 0;
            }
            return;
        }
        if (State().skip)
            return;
        if (m_pendingSkip > 0)
        {
            --m_pendingSkip;
            return;
        }
        m_bytes += static_cast<char>(c);
    }

    void FlushBytes()
    {
        if (m_bytes.empty())
            return;
        m_line += platform::ToUtf8(m_bytes, m_codePage);
        m_bytes.clear();
    }

    void AppendUtf16(std::uint16_t unit)
    {
        FlushBytes();
        if (unit >= 0xD800 && unit < 0xDC00)
        {
            m_highSurrogate = unit;
            return;
        }
        QString text;
        if (unit >= 0xDC00 && unit < 0xE000 && m_highSurrogate)
            text = QString(QChar(m_highSurrogate)) + QChar(unit);
        else if (unit < 0xD800 || unit >= 0xE000)
            text = QChar(unit);
        m_highSurrogate = 0;
        m_line += text.toStdString();
    }

    // The whole line takes the colour in force at its end, so with several \cf in one line the
    // last counts. An index outside the table gives colour 0, and an empty line is kept as an
    // entry with empty text.
    void EndLine()
    {
        FlushBytes();
        const int index = State().colorIndex;
        // Entry 0 is the automatic colour the table starts with.
        const graphics::Color color =
            index >= 0 && index < static_cast<int>(m_colors.size()) ? m_colors[static_cast<std::size_t>(index)] : 0;
        m_lines.push_back({m_line, color});
        m_line.clear();
    }

    void ControlWord()
    {
        if (m_pos >= m_rtf.size())
            return;
        const char first = m_rtf[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(first)))
            return ControlSymbol(first);
        const std::size_t start = m_pos;
        while (m_pos < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[m_pos])))
            ++m_pos;
        const std::string_view word = m_rtf.substr(start, m_pos - start);
        bool hasValue = false;
        int value = 0;
        if (m_pos < m_rtf.size() && (m_rtf[m_pos] == '-' || std::isdigit(static_cast<unsigned char>(m_rtf[m_pos]))))
        {
            const std::size_t numberStart = m_pos;
            ++m_pos;
            while (m_pos < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_pos])))
                ++m_pos;
            // A lone "-" or a number too large for int fails to parse; the word then counts as
            // having no value, and value stays 0.
            hasValue = std::from_chars(m_rtf.data() + numberStart, m_rtf.data() + m_pos, value).ec == std::errc();
        }
        // One blank after a control word is its delimiter and not text; a second blank would be
        // kept as a character.
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == ' ')
            ++m_pos;
        Word(word, hasValue, value);
    }

    void ControlSymbol(char symbol)
    {
        ++m_pos;
        if (symbol == '\'')
        {
            if (m_pos + 2 > m_rtf.size())
                return;
            unsigned value = 0;
            const auto result = std::from_chars(m_rtf.data() + m_pos, m_rtf.data() + m_pos + 2, value, 16);
            m_pos += 2;
            if (result.ec == std::errc())
                Character(static_cast<unsigned char>(value));
            return;
        }
        // An opening \* marks a destination that readers may ignore, so the group is skipped up to
        // its closing brace.
        if (symbol == '*' && m_groupStart)
            State().skip = true;
        else if (symbol == '\\' || symbol == '{' || symbol == '}')
            Character(static_cast<unsigned char>(symbol));
        else if (symbol == '~')
            Character(' ');
        else if ((symbol == '\n' || symbol == '\r') && !State().skip && !State().colorTable)
            EndLine();
    }

    void Word(std::string_view word, bool hasValue, int value)
    {
        static constexpr std::string_view kSkipped[] = {"fonttbl", "stylesheet", "info",      "pict",      "header",
                                                        "footer",  "object",     "themedata", "listtable", "filetbl"};
        // These groups hold data that is not body text. Without the skip, the font name in
        // {\fonttbl{\f0 Courier New;}} would show up in the first line.
        if (m_groupStart && std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped))
        {
            State().skip = true;
            return;
        }
        m_groupStart = false;
        if (word == "colortbl")
        {
            State().colorTable = true;
            State().skip = true;
            return;
        }
        if (State().colorTable)
        {
            // Colour components are 0 to 255; the colour is 0x00BBGGRR.
            const int component = std::clamp(value, 0, 255);
            if (word == "red")
                m_color = (m_color & ~0xFF) | component;
            else if (word == "green")
                m_color = (m_color & ~0xFF00) | (component << 8);
            else if (word == "blue")
                m_color = (m_color & ~0xFF0000) | (component << 16);
            return;
        }
        // Handled before the skip test, so it takes effect in skipped groups too. Page numbers
        // other than 852 and 28592 are decoded as Windows-1250.
        if (word == "ansicpg" && hasValue)
            m_codePage = value == 852     ? platform::CodePage::Cp852
                         : value == 28592 ? platform::CodePage::Iso8859_2
                                          : platform::CodePage::Windows1250;
        if (State().skip)
            return;
        if (word == "par" || word == "line")
            EndLine();
        else if (word == "tab")
            Character('\t');
        else if (word == "cf" && hasValue)
        {
            FlushBytes();
            State().colorIndex = value;
        }
        else if (word == "uc" && hasValue)
            State().unicodeSkip = std::clamp(value, 0, 8);
        else if (word == "u" && hasValue)
        {
            // The casts wrap modulo 65536, so -10179 and 55357 both give 0xD83D and files that
            // write the number unsigned read the same.
            AppendUtf16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
            m_pendingSkip = State().unicodeSkip;
        }
    }

    // A view that owns nothing: the text must outlive the reader, which ReadRichText ensures by
    // finishing the read within its own call.
    std::string_view m_rtf;
    std::size_t m_pos = 0;
    std::vector<GroupState> m_groups;
    bool m_groupStart = false;
    std::vector<graphics::Color> m_colors;
    graphics::Color m_color = 0;
    platform::CodePage m_codePage = platform::CodePage::Windows1250;
    // Bytes still in the document's code page; m_line holds the same line's text already turned
    // into UTF-8.
    std::string m_bytes;
    std::string m_line;
    std::uint16_t m_highSurrogate = 0;
    int m_pendingSkip = 0;
    std::vector<ColouredLine> m_lines;
};

} // namespace

std::vector<ColouredLine> ReadRichText(std::string_view rtf)
{
    return RichTextReader(rtf).Read();
}
