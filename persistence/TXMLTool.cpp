/*
 * Converts text to and from the escaped form XML needs, tells which strings may serve as XML
 * names, and reads or swaps the encoding named in an XML declaration. The public escape functions
 * end in one scanner, AppendEscaped, whose flag selects the attribute or the content rules;
 * UnescapeXml goes the other way through ReferencedCharacter and CharacterReferenceValue.
 * DeclaredEncoding and ReplaceDeclaredEncoding both locate the value with EncodingValue, so they
 * agree on what they read and change. These functions keep no state between calls. TXMLTool passes
 * its text methods on to them and leaves opening and closing empty for descendants such as
 * TXMLSaver.
 */
#include "persistence/TXMLTool.h"

#include "platform/Text.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace persistence {

namespace {

// U+FFFD in UTF-8. AppendEscaped reads it through data() as a C string, so it has to stay a
// terminated literal.
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

/// Characters XML 1.0 can carry, raw or as a reference.
constexpr bool IsXmlChar(char32_t c)
{
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

/// Control characters XML 1.0 cannot carry in any form (all but tab, line feed and return).
constexpr bool IsForbiddenControl(unsigned char byte)
{
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

/// The noncharacters U+FFFE and U+FFFF, which XML excludes as well: three bytes in UTF-8.
bool IsForbiddenNoncharacter(std::string_view text, std::size_t i)
{
    // The size test comes first so that a sequence cut off at the end of the text is not read
    // past. The mask drops the lowest bit, so the last bytes BE (U+FFFE) and BF (U+FFFF) both
    // match.
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xEF &&
           static_cast<unsigned char>(text[i + 1]) == 0xBF && (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
}

/// True for the bytes Escape may have to replace: markup characters, controls and the lead byte of U+FFFE/FFFF.
constexpr bool MayNeedEscape(unsigned char c)
{
    return c < 0x20 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || c == 0xEF;
}

// Appends unchanged bytes in whole runs and breaks a run only at a replacement. For "a<b" it
// appends "a" at i = 1, then the reference, sets run to 2 and appends "b" after the loop. `text`
// must not view into `out`, whose buffer may move as it grows.
void AppendEscaped(std::string& out, std::string_view text, bool attribute)
{
    std::size_t run = 0; // start of the bytes not appended yet
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (!MayNeedEscape(static_cast<unsigned char>(c)))
            continue;
        const char* replacement = nullptr;
        std::size_t taken = 1;
        switch (c)
        {
        case '&':
            replacement = "&amp;";
            break;
        case '<':
            replacement = "&lt;";
            break;
        // Replaced in content too, because XML does not allow a raw "]]>" there.
        case '>':
            replacement = "&gt;";
            break;
        case '"':
            // The writers put attribute values between double quotes, so a raw one would end the
            // value early; in content quotes are plain characters.
            replacement = attribute ? "&quot;" : nullptr;
            break;
        case '\'':
            replacement = attribute ? "&apos;" : nullptr;
            break;
        case '\r':
            // A conforming reader turns a raw CR (and CR LF) into LF; the reference keeps it.
            replacement = "&#13;";
            break;
        case '\n':
            // A reader turns a raw line feed or tab in an attribute value into a blank; the
            // reference keeps it. Content keeps both raw.
            replacement = attribute ? "&#10;" : nullptr;
            break;
        case '\t':
            replacement = attribute ? "&#9;" : nullptr;
            break;
        // 0xEF also leads many ordinary characters, which match neither test below and stay in the
        // current run.
        default:
            if (IsForbiddenControl(static_cast<unsigned char>(c)))
                replacement = kReplacementUtf8.data();
            else if (IsForbiddenNoncharacter(text, i))
            {
                replacement = kReplacementUtf8.data();
                taken = 3;
            }
        }
        if (!replacement)
            continue;
        out.append(text, run, i - run);
        out += replacement;
        // The loop's own ++i steps over the last byte taken: three bytes replaced at i = 5 give i
        // = 7 here, and the next run starts at 8.
        i += taken - 1;
        run = i + 1;
    }
    out.append(text, run, text.size() - run);
}

std::string Escape(std::string_view text, bool attribute)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    AppendEscaped(out, text, attribute);
    return out;
}

/// The character a reference body (between "&" and ";") stands for; nothing when it stands for none.
std::optional<char32_t> ReferencedCharacter(std::string_view body)
{
    static constexpr std::array<std::pair<std::string_view, char32_t>, 5> kNamed{{
        {"lt", U'<'},
        {"gt", U'>'},
        {"amp", U'&'},
        {"apos", U'\''},
        {"quot", U'"'},
    }};
    for (const auto& [name, character] : kNamed)
        if (platform::SameAsciiText(body, name))
            return character;
    const std::optional<std::uint32_t> value = CharacterReferenceValue(body);
    if (!value)
        return std::nullopt;
    // CharacterReferenceValue checks only the upper limit, so zero, other forbidden controls and
    // surrogates such as "#xD800" are turned away here.
    if (!IsXmlChar(static_cast<char32_t>(*value)))
        return std::nullopt;
    return static_cast<char32_t>(*value);
}

constexpr bool IsNameStartChar(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, "-", "." and combining marks may continue a name but not begin it, so the first
// character needs IsNameStartChar instead.
constexpr bool IsNameChar(char32_t c)
{
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

/// Where the value of the `encoding` pseudo-attribute lies in a declaration (offset, length).
std::optional<std::pair<std::size_t, std::size_t>> EncodingValue(std::string_view declaration)
{
    std::size_t at = 0;
    while ((at = declaration.find("encoding", at)) != std::string_view::npos)
    {
        std::size_t i = at + 8;
        // Moved past the word before any test, so each `continue` below resumes the search further
        // on and the loop ends.
        at = i;
        while (i < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[i])))
            ++i;
        if (i >= declaration.size() || declaration[i] != '=')
            continue;
        ++i;
        while (i < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[i])))
            ++i;
        if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
            continue;
        // Only the same kind of quote closes the value.
        const std::size_t close = declaration.find(declaration[i], i + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        // For encoding="UTF-8" at offset 0 the opening quote is at 9 and the closing one at 15,
        // which gives offset 10 and length 5.
        return std::make_pair(i + 1, close - i - 1);
    }
    return std::nullopt;
}

/// Longest reference body looked at: "#x10FFFF" and the entity names fit well inside.
constexpr std::size_t kMaxReferenceBody = 10;

} // namespace

// Takes the body without "&" and ";": "#65" and "#x41" both give 65. A "#x" without digits gives
// nothing.
std::optional<std::uint32_t> CharacterReferenceValue(std::string_view body)
{
    if (body.size() < 2 || body[0] != '#')
        return std::nullopt;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Testing after every digit keeps the value small enough that the next multiplication by
        // 16 cannot overflow 32 bits, however many digits follow.
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    return value;
}

std::string EscapeXml(std::string_view text)
{
    return Escape(text, true);
}

void AppendEscapedXml(std::string& out, std::string_view text)
{
    AppendEscaped(out, text, true);
}

void AppendEscapedXmlContent(std::string& out, std::string_view text)
{
    AppendEscaped(out, text, false);
}

std::string EscapeXmlContent(std::string_view text)
{
    return Escape(text, false);
}

// Works in a single pass and does not look at its own output again, so an escaped ampersand
// followed by "lt;" yields the text of a reference, not "<".
std::string UnescapeXml(std::string_view text)
{
    std::size_t amp = text.find('&');
    if (amp == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    while (amp != std::string_view::npos)
    {
        out.append(text, done, amp - done);
        const std::size_t semicolon = text.find(';', amp + 1);
        std::optional<char32_t> character;
        if (semicolon != std::string_view::npos && semicolon - amp - 1 <= kMaxReferenceBody)
            character = ReferencedCharacter(text.substr(amp + 1, semicolon - amp - 1));
        if (character)
        {
            platform::AppendUtf8(out, *character);
            done = semicolon + 1;
        }
        else
        {
            // Only the "&" is passed over, so a reference soon after it is still found: in "a &
            // b&lt;" the first body tried is " b&lt", which stands for nothing, and the search
            // from offset 3 then finds the real one.
            out += '&';
            done = amp + 1;
        }
        amp = text.find('&', done);
    }
    out.append(text, done);
    return out;
}

std::optional<platform::CodePage> XmlCodePageOf(std::string_view encodingName)
{
    // The array size has to match the entries; a larger one would add entries with empty names.
    static constexpr std::array<std::pair<std::string_view, platform::CodePage>, 15> kNames{{
        {"UTF-8", platform::CodePage::Utf8},
        {"UTF8", platform::CodePage::Utf8},
        {"Windows-1250", platform::CodePage::Windows1250},
        {"Windows1250", platform::CodePage::Windows1250},
        {"CP1250", platform::CodePage::Windows1250},
        {"CP-1250", platform::CodePage::Windows1250},
        {"ISO-8859-2", platform::CodePage::Iso8859_2},
        {"ISO8859-2", platform::CodePage::Iso8859_2},
        {"ISO_8859-2", platform::CodePage::Iso8859_2},
        {"Latin2", platform::CodePage::Iso8859_2},
        {"US-ASCII", platform::CodePage::Ascii},
        {"ASCII", platform::CodePage::Ascii},
        {"IBM852", platform::CodePage::Cp852},
        {"CP852", platform::CodePage::Cp852},
        {"KEYBCS2", platform::CodePage::Kamenicky},
    }};
    for (const auto& [name, codePage] : kNames)
        if (platform::SameAsciiText(encodingName, name))
            return codePage;
    return std::nullopt;
}

// Gives an empty string both when no encoding is declared and when the declared value is empty.
std::string DeclaredEncoding(std::string_view declaration)
{
    const auto value = EncodingValue(declaration);
    return value ? std::string(declaration.substr(value->first, value->second)) : std::string();
}

// Changes only what stands between the quotes. A declaration without an encoding comes back as it
// was; none is inserted.
std::string ReplaceDeclaredEncoding(std::string_view declaration, std::string_view encodingName)
{
    std::string out(declaration);
    if (const auto value = EncodingValue(declaration))
        out.replace(value->first, value->second, encodingName);
    return out;
}

// A byte of 0x80 or above ends the quick pass, and the whole name is then decoded from its start.
// Colons count as ordinary name characters, so their number and place are not checked.
bool IsXmlName(std::string_view name)
{
    if (name.empty())
        return false;
    // Most names are ASCII, checked byte by byte.
    bool ascii = true;
    for (std::size_t i = 0; ascii && i < name.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80)
            ascii = false;
        else if (!IsNameChar(c) || (i == 0 && !IsNameStartChar(c)))
            return false;
    }
    if (ascii)
        return true;
    for (std::size_t i = 0; i < name.size();)
    {
        const std::size_t start = i;
        const char32_t c = platform::DecodeUtf8(name, i);
        // A broken sequence decodes to U+FFFD (one byte taken), which names allow; the byte itself is no name.
        if (c == platform::kReplacementCharacter && i - start != 3)
            return false;
        // DecodeUtf8 has already advanced i, so the first character is recognised by where it
        // started.
        const bool first = start == 0;
        if (first ? !IsNameStartChar(c) : !IsNameChar(c))
            return false;
    }
    return true;
}

} // namespace persistence

namespace {

constexpr kernel::PropInfo kXMLToolProperties[] = {
    kernel::Property<&TXMLTool::GetFileName, &TXMLTool::SetFileName>("FileName"),
    kernel::Property<&TXMLTool::GetComment, &TXMLTool::SetComment>("Comment"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TXMLTool, TTool, kXMLToolProperties);

// Uses the attribute rules, so the result fits between quotes, as TXMLSaver::WriteStartTag needs.
std::string TXMLTool::EscapeText(const std::string& text)
{
    return persistence::EscapeXml(text);
}

std::string TXMLTool::UnescapeText(const std::string& text)
{
    return persistence::UnescapeXml(text);
}

void TXMLTool::OpenFile()
{
}

void TXMLTool::CloseFile()
{
}

// Follows the order of kXMLToolProperties; any number but 0, negative ones included, gives
// "Comment".
std::string TXMLTool::NumberToPropertyName(int number)
{
    return number == 0 ? "FileName" : "Comment";
}
