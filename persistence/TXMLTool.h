#pragma once

#include "kernel/TTool.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/**
 * Texts of the XML files the system exchanges.
 *
 * Inside the program every text is UTF-8 and holds its characters as they are: markup characters appear only in
 * the file. Writers escape every text and attribute value (EscapeXml, EscapeXmlContent) and encode to the
 * declared code page; readers decode the code page and the entity references (UnescapeXml), so a value makes the
 * round trip unchanged.
 */
namespace persistence {

/**
 * The text with `"`, `&`, `'`, `<` and `>` replaced by the five predefined entities, and tab, line feed and
 * carriage return by character references, so an attribute value keeps them through any conforming reader.
 * Characters that XML cannot carry at all (control characters, U+FFFE, U+FFFF) become U+FFFD.
 */
std::string EscapeXml(std::string_view text);

/// The same for element text: `&`, `<`, `>` and carriage return are escaped; quotes, tabs and line feeds stay.
std::string EscapeXmlContent(std::string_view text);

/// EscapeXml and EscapeXmlContent appending to `out`, for writers that build a line.
void AppendEscapedXml(std::string& out, std::string_view text);
void AppendEscapedXmlContent(std::string& out, std::string_view text);

/**
 * Replaces the references to the five predefined entities (names compared without regard to case) and the
 * decimal and hexadecimal character references by their characters. An ampersand that starts no such reference
 * stays as it is, with what follows it, so text that was never escaped reads unchanged; so does a reference to a
 * character XML cannot carry ("&#1;", "&#xFFFE;"), which no writer could give back.
 */
std::string UnescapeXml(std::string_view text);

/// The number of a character reference body ("#345", "#x159"); nothing when it is none or lies beyond U+10FFFF.
std::optional<std::uint32_t> CharacterReferenceValue(std::string_view body);

/// True when the UTF-8 text is an XML name (a letter, "_" or ":" first, then also digits, "-" and "."), the only
/// thing a writer may put where an element or attribute name goes.
bool IsXmlName(std::string_view name);

/// The code page of an encoding name of an XML declaration ("UTF-8", "Windows-1250", "ISO-8859-2", their common
/// aliases, any case); nothing for an encoding the program cannot read or write.
std::optional<platform::CodePage> XmlCodePageOf(std::string_view encodingName);

/// The value of the `encoding` pseudo-attribute of an XML declaration; empty when it has none.
std::string DeclaredEncoding(std::string_view declaration);

/// The declaration with the value of its `encoding` pseudo-attribute replaced; unchanged when it has none.
std::string ReplaceDeclaredEncoding(std::string_view declaration, std::string_view encodingName);

} // namespace persistence

/**
 * The base of the XML reader and writer tools: the file they work on (`FileName`), a free `Comment` (the progress
 * text of the schema reader), and the text conversions the writers derived from it use on values.
 */
class TXMLTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TXMLTool)

    // --- Virtual slots added by the tool, in slot order ---
    /// The text made safe for an attribute value (persistence::EscapeXml).
    virtual std::string EscapeText(const std::string& text);
    /// Entity and character references replaced by their characters (persistence::UnescapeXml).
    virtual std::string UnescapeText(const std::string& text);
    /// Nothing here; the writer opens its output.
    virtual void OpenFile();
    /// Nothing here; the writer closes its output.
    virtual void CloseFile();

    /// "FileName" for 0, "Comment" for every other number.
    std::string NumberToPropertyName(int number) override;

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

private:
    std::string m_fileName;
    std::string m_comment;
};
