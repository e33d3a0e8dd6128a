/*
 * Turns the bytes of a delimited text file into field names and rows of UTF-8 texts.
 * ParseTextTable settles the encoding for the whole file at once, then drives one Splitter over
 * the converted text: the first record that is not blank becomes the header, later ones become
 * rows. The Splitter keeps a single read position that its methods move forward, so records come
 * out in file order.
 */
#include "platform/db/TextTable.h"

#include "platform/ErrorKind.h"
#include "platform/TextCodec.h"
#include "platform/db/DbError.h"

namespace platform::db {

namespace {

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();)
    {
        if (static_cast<unsigned char>(bytes[at]) < 0x80)
        {
            ++at;
            continue;
        }
        const std::size_t start = at;
        const char32_t c = DecodeUtf8(bytes, at);
        // A broken sequence decodes to the replacement character one byte on; a real U+FFFD takes three bytes.
        if (c == kReplacementCharacter && at - start != 3)
            return false;
    }
    return true;
}

/** Splits the bytes into records of fields, quotes honoured. */
class Splitter
{
public:
    // Keeps a view and a reference, not copies: the text and the name must outlive the splitter.
    Splitter(std::string_view text, const std::string& name) : m_text(text), m_name(name) {}

    bool AtEnd() const { return m_at >= m_text.size(); }

    /// The fields of the next record; empty for a blank line.
    std::vector<std::string> NextRecord()
    {
        std::vector<std::string> fields;
        std::string field;
        // Tells a blank line from one with empty fields: a blank line gives no fields, a line
        // holding just a comma gives two empty ones.
        bool any = false;
        while (m_at < m_text.size())
        {
            const char c = m_text[m_at];
            if (c == '\r' || c == '\n')
            {
                SkipLineEnd();
                break;
            }
            any = true;
            if (c == ',')
            {
                Push(fields, std::move(field));
                field.clear();
                ++m_at;
                continue;
            }
            // A quote opens a quoted part only while the field is empty, so ab"c keeps its quote
            // as text. Characters after the closing quote join the field: "ab"c gives abc.
            if (c == '"' && field.empty())
            {
                field = Quoted();
                continue;
            }
            field += c;
            ++m_at;
        }
        if (any)
            Push(fields, std::move(field));
        return fields;
    }

private:
    void SkipLineEnd()
    {
        // CR LF must go as one line end, or its LF would pass for a blank line. A lone CR ends a
        // line too.
        if (m_text[m_at] == '\r')
            ++m_at;
        if (m_at < m_text.size() && m_text[m_at] == '\n')
            ++m_at;
    }

    std::string Quoted()
    {
        std::string text;
        ++m_at; // the opening quote
        while (m_at < m_text.size())
        {
            const char c = m_text[m_at++];
            if (c != '"')
            {
                text += c;
                continue;
            }
            if (m_at < m_text.size() && m_text[m_at] == '"')
            {
                text += '"';
                ++m_at;
                continue;
            }
            return text;
        }
        throw platform::Named<DbError>(platform::ErrorKind::Damaged, m_name, "A quoted text does not end: " + m_name);
    }

    void Push(std::vector<std::string>& fields, std::string field)
    {
        // Checked before adding: the 4096th field still goes in, the 4097th raises.
        if (fields.size() >= TextTable::kMaxFields)
            throw platform::Named<DbError>(platform::ErrorKind::Damaged, m_name,
                                           "More than " + std::to_string(TextTable::kMaxFields) +
                                               " fields in a line: " + m_name);
        fields.push_back(std::move(field));
    }

    std::string_view m_text;
    const std::string& m_name;
    std::size_t m_at = 0;
};

} // namespace

TextTable ParseTextTable(std::string_view bytes, const std::string& name)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::string text = IsValidUtf8(bytes) ? std::string(bytes) : ToUtf8(bytes, CodePage::Windows1250);
    Splitter splitter(text, name);
    TextTable table;
    while (!splitter.AtEnd() && table.fieldNames.empty())
        table.fieldNames = splitter.NextRecord();
    if (table.fieldNames.empty())
        throw platform::Named<DbError>(platform::ErrorKind::NotThisFormat, name,
                                       "The text table has no field names: " + name);
    while (!splitter.AtEnd())
    {
        std::vector<std::string> fields = splitter.NextRecord();
        if (fields.empty())
            continue;
        // Gives each row as many fields as the header, so a field's index holds for all rows.
        fields.resize(table.fieldNames.size());
        table.rows.push_back(std::move(fields));
    }
    return table;
}

} // namespace platform::db
