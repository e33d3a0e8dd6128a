/*
 * Implements the script tools that join, cut, replace, convert and hash texts. A script sets
 * properties, directly or by the option number that NumberToPropertyName translates, and then runs
 * DoIt, which starts with TTool::DoIt and leaves its answer in Result. Most tools read only their
 * own fields, but TCat and TStringToInteger also look at a TStringElement input, and TCat writes
 * back to it. Code page conversion takes two steps, source bytes to UTF-8 and UTF-8 to target
 * bytes, so a new page needs a decoder or an encoder rather than one routine per pair.
 */
#include "shell/scripttools/StringTools.h"

#include "kernel/CodePage.h"
#include "kernel/CzechCollation.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "platform/TextCodec.h"
#include "shell/scripttools/ScriptToolText.h"
#include "shell/scripttools/TextReplace.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <optional>

using scripttools::NameAtNumber;

namespace {

// The setter appends, so writing back the value just read doubles it: "ab" becomes "abab".
constexpr kernel::PropInfo kCatProperties[] = {
    kernel::Property<&TCat::GetNextString, &TCat::SetNextString>("NextString").NotStored(),
};

constexpr kernel::PropInfo kUpperCaseProperties[] = {
    kernel::Property<&TUpperCase::GetText, &TUpperCase::SetText>("Text"),
};

constexpr kernel::PropInfo kStringCopyProperties[] = {
    kernel::Property<&TStringCopy::GetAString, &TStringCopy::SetAString>("aString"),
    kernel::Property<&TStringCopy::GetAStart, &TStringCopy::SetAStart>("aStart"),
    kernel::Property<&TStringCopy::GetACount, &TStringCopy::SetACount>("aCount"),
};

constexpr kernel::PropInfo kStringToDelimiterProperties[] = {
    kernel::Property<&TStringToDelimiter::GetAString, &TStringToDelimiter::SetAString>("aString"),
    kernel::Property<&TStringToDelimiter::GetADelimiter, &TStringToDelimiter::SetADelimiter>("aDelimiter"),
    kernel::Property<&TStringToDelimiter::GetAStart, &TStringToDelimiter::SetAStart>("aStart"),
};

constexpr kernel::PropInfo kStringToIntegerProperties[] = {
    kernel::Property<&TStringToInteger::GetAString, &TStringToInteger::SetAString>("aString"),
};

constexpr kernel::PropInfo kStringReplaceProperties[] = {
    kernel::Property<&TStringReplace::GetAString, &TStringReplace::SetAString>("aString"),
    kernel::Property<&TStringReplace::GetOldPattern, &TStringReplace::SetOldPattern>("OldPattern"),
    kernel::Property<&TStringReplace::GetNewPattern, &TStringReplace::SetNewPattern>("NewPattern"),
};

// The table is a child, so streams and copies carry it with the children.
constexpr kernel::PropInfo kStringTranslateProperties[] = {
    kernel::Property<&TStringTranslate::GetTranslateTable, &TStringTranslate::SetTranslateTable>("TranslateTable")
        .NotStored(),
};

constexpr kernel::PropInfo kConvertCodePageProperties[] = {
    kernel::Property<&TConvertCodePage::GetText, &TConvertCodePage::SetText>("Text"),
    kernel::Property<&TConvertCodePage::GetCP1, &TConvertCodePage::SetCP1>("CP1"),
    kernel::Property<&TConvertCodePage::GetCP2, &TConvertCodePage::SetCP2>("CP2"),
};

constexpr kernel::PropInfo kHashStringProperties[] = {
    kernel::Property<&THashString::GetAString, &THashString::SetAString>("aString"),
    kernel::Property<&THashString::GetHashType, &THashString::SetHashType>("HashType"),
};

/// The byte length of the UTF-8 character that starts `text`; 0 for the empty text.
std::size_t FirstCharacterLength(std::string_view text)
{
    if (text.empty())
        return 0;
    // DecodeUtf8 moves the index past the character it reads, so starting from 0 the index ends up
    // as the length: 2 for a text starting with "č", 1 for one starting with "c".
    std::size_t index = 0;
    platform::DecodeUtf8(text, index);
    return index;
}

/// The part before the first `separator` (the whole text without one) and the rest after it, both trimmed.
void SplitAtFirst(std::string_view text, std::string_view separator, std::string& first, std::string& rest)
{
    if (separator.size() == 1)
    {
        // The kernel routine takes the separator as a single char, so only one-byte separators can
        // go this way.
        kernel::StringAsTwoParams(text, separator[0], first, rest);
        return;
    }
    // A separator beyond ASCII is several bytes long: split at the whole character, never inside it.
    const std::size_t at = text.find(separator);
    first = kernel::BezVnejsichMezer(text.substr(0, at));
    // The test for npos is needed because npos plus a two-byte separator wraps round to 1, and the
    // rest would then be the text from its second byte. The first part needs no such test, as
    // substr(0, npos) is the whole text.
    rest = at == std::string_view::npos ? std::string() : kernel::BezVnejsichMezer(text.substr(at + separator.size()));
}

/// The code pages a script names, by the first three letters of the lower-cased name.
enum class NamedCodePage
{
    Ascii,
    Windows1250,
    Cp852,
    Iso8859_2,
    Kamenicky,
    Utf8,
};

std::optional<NamedCodePage> CodePageNamed(const std::string& name)
{
    // The names compared below are in lower case, so the caller must pass a lower-cased name, as
    // SetCP1 and SetCP2 ensure. Only the start counts: "latin2" gives "lat" and so code page 852,
    // and "8859-2" gives "885", but "iso8859-2" gives "iso" and is not recognised.
    const std::string_view prefix = std::string_view(name).substr(0, 3);
    if (prefix == "ibm" || prefix == "ans")
        return NamedCodePage::Ascii;
    if (prefix == "125" || prefix == "win")
        return NamedCodePage::Windows1250;
    if (prefix == "852" || prefix == "lat")
        return NamedCodePage::Cp852;
    if (prefix == "885")
        return NamedCodePage::Iso8859_2;
    if (prefix == "kam")
        return NamedCodePage::Kamenicky;
    if (prefix == "utf")
        return NamedCodePage::Utf8;
    return std::nullopt;
}

/// The bytes of a source code page read as the program's UTF-8; nothing for the pages that are no source.
std::optional<std::string> DecodeFrom(NamedCodePage from, const std::string& bytes)
{
    switch (from)
    {
    case NamedCodePage::Windows1250:
        return kernel::ConvertCodePage(bytes, platform::CodePage::Windows1250, platform::CodePage::Utf8);
    case NamedCodePage::Cp852:
        return kernel::cp852ToWin(bytes);
    case NamedCodePage::Utf8:
        return bytes;
    // Ascii, Iso8859_2 and Kamenicky end here: they are recognised names, but not as a source.
    default:
        return std::nullopt;
    }
}

/// UTF-8 text as the bytes of a target code page; nothing for the pages that are no target.
std::optional<std::string> EncodeTo(NamedCodePage to, const std::string& text)
{
    switch (to)
    {
    case NamedCodePage::Ascii:
        return kernel::WinToIBM(text);
    case NamedCodePage::Windows1250:
        return kernel::ConvertCodePage(text, platform::CodePage::Utf8, platform::CodePage::Windows1250);
    case NamedCodePage::Cp852:
        return kernel::WinTo852(text);
    case NamedCodePage::Iso8859_2:
        return kernel::WinTo_8859_2(text);
    case NamedCodePage::Utf8:
        return text;
    // Of the named pages only Kamenicky ends here, so a conversion to it leaves Result equal to
    // Text.
    default:
        return std::nullopt;
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCat, TResultTool, kCatProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TUpperCase, TResultTool, kUpperCaseProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TStringCopy, TResultTool, kStringCopyProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TStringToDelimiter, TResultTool, kStringToDelimiterProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TStringToInteger, TResultTool, kStringToIntegerProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TStringReplace, TResultTool, kStringReplaceProperties);
// The base is TStringReplace, from which aString comes; the tool's own property list adds just
// TranslateTable.
QUORDA_DEFINE_ELEMENT_CLASS(TStringTranslate, TStringReplace, kStringTranslateProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TConvertCodePage, TResultTool, kConvertCodePageProperties);
QUORDA_DEFINE_ELEMENT_CLASS(THashString, TResultTool, kHashStringProperties);

// --- Joining, case and cutting ---

void TCat::DoIt()
{
    TTool::DoIt();
    auto* element = dynamic_cast<TStringElement*>(GetInput());
    // The kept text is not cleared and the input keeps the joined value, so runs add up: input "a"
    // with kept text "bc" gives "abc", and a second run gives "abcbc".
    SetResult((element ? element->GetValue() : std::string()) + m_collected);
    if (element)
        element->SetValue(GetResult());
}

// Each option number stands for NextString, whose setter appends, so several options join in the
// order they are set.
std::string TCat::NumberToPropertyName(int)
{
    return "NextString";
}

void TUpperCase::DoIt()
{
    TTool::DoIt();
    if (!m_text.empty())
        SetResult(kernel::UpperCase(m_text));
}

std::string TUpperCase::NumberToPropertyName(int)
{
    return "Text";
}

void TStringCopy::DoIt()
{
    TTool::DoIt();
    // Cleared first, so the early return below does not leave the answer of an earlier run.
    SetResult({});
    if (m_aStart <= 0 || m_aCount <= 0)
        return;
    // Positions count characters, so a letter of several bytes is taken whole or not at all.
    const std::string_view text = m_aString;
    std::size_t index = 0;
    // Counting starts at 1 because aStart is 1-based: aStart 1 skips nothing. For "čára" with
    // aStart 2 and aCount 2, one character is skipped and begin is 2; the next loop takes "á" and
    // "r", index becomes 5 and Result is "ár".
    for (std::int32_t skipped = 1; skipped < m_aStart && index < text.size(); ++skipped)
        platform::DecodeUtf8(text, index);
    const std::size_t begin = index;
    // Stops at the end of the text, so an aCount larger than what is left takes just the
    // remainder. When aStart lies beyond the last character, nothing is taken and Result is empty.
    for (std::int32_t taken = 0; taken < m_aCount && index < text.size(); ++taken)
        platform::DecodeUtf8(text, index);
    SetResult(std::string(text.substr(begin, index - begin)));
}

std::string TStringCopy::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"aString", "aStart", "aCount"});
}

void TStringToDelimiter::DoIt()
{
    TTool::DoIt();
    // Only the first character of the delimiter counts, so "; " splits at ";". The view points
    // into m_aDelimiter or a literal, and both outlive its use here.
    const std::string_view separator =
        m_aDelimiter.empty() ? std::string_view("=")
                             : std::string_view(m_aDelimiter).substr(0, FirstCharacterLength(m_aDelimiter));
    std::string first;
    std::string rest;
    SplitAtFirst(m_aString, separator, first, rest);
    // aStart picks a part here and is not a position: for "a = b = c" and "=", 0 gives "a" and 1
    // gives "b = c".
    SetResult(m_aStart == 0 ? first : m_aStart == 1 ? rest : std::string());
}

std::string TStringToDelimiter::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"aString", "aDelimiter", "aStart"});
}

void TStringToInteger::DoIt()
{
    TTool::DoIt();
    auto* element = dynamic_cast<TStringElement*>(GetInput());
    // aString is used only when the input is not a TStringElement; an input whose value is empty
    // does not fall back to it.
    SetResult(std::to_string(kernel::StringToInteger(element ? element->GetValue() : m_aString)));
}

std::string TStringToInteger::NumberToPropertyName(int)
{
    return "aString";
}

// --- Replacing ---

void TStringReplace::DoIt()
{
    TTool::DoIt();
    SetResult(scripttools::ReplaceAllIgnoringCase(m_aString, m_oldPattern, m_newPattern));
}

std::string TStringReplace::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"aString", "OldPattern", "NewPattern"});
}

// Does not return null: the last step makes a list, which is why DoIt uses the answer unchecked.
TStringListElement* TStringTranslate::GetTranslateTable()
{
    if (TStringListElement* table = m_table.Get())
        return table;
    // A child found this way is not put into m_table, so it is looked up again on each call, and
    // SetTranslateTable, which frees only the list in m_table, leaves it among the children.
    if (auto* child = FindElementClass<TStringListElement>())
        return child;
    auto* made = kernel::NewElement<TStringListElement>();
    AddElement(made);
    // Remembered so that the next call returns this same list at the first test.
    m_table = made;
    return made;
}

void TStringTranslate::SetTranslateTable(TStringListElement* table)
{
    TStringListElement* previous = m_table.Get();
    // Without this return, setting the list already in use would go on to free that very list at
    // the end.
    if (table == previous)
        return;
    // The new list is taken before the old one goes, so a list that only the old one held survives.
    m_table = table;
    // A list that is already a child is not added a second time.
    if (table && IndexOf(table) < 0)
        AddElement(table);
    // After a null table m_table is empty, and the next GetTranslateTable takes another
    // string-list child or makes a new list.
    if (previous)
        FreeElement(previous);
}

void TStringTranslate::DoIt()
{
    TTool::DoIt();
    TStringListElement* table = GetTranslateTable();
    std::string text = GetAString();
    // Order matters, since later items see what earlier ones wrote: with the items a=b and b=c,
    // the text "a" becomes "b" and then "c".
    for (int i = 0; i < table->Count(); ++i)
        text = scripttools::ReplaceAllIgnoringCase(text, table->GetNameAtIndex(i), table->GetString(i));
    SetResult(text);
}

std::string TStringTranslate::NumberToPropertyName(int number)
{
    // Number 1 is the table here, not OldPattern as in the base class.
    return NameAtNumber(number, {"aString", "TranslateTable"});
}

// --- Code pages and digests ---

void TConvertCodePage::SetCP1(const std::string& name)
{
    // Lower-casing serves both the prefix comparison in CodePageNamed and the test for equal names
    // in DoIt, so "WIN" and "win" count as the same page.
    m_cp1 = kernel::LowerCase(name);
}

void TConvertCodePage::SetCP2(const std::string& name)
{
    m_cp2 = kernel::LowerCase(name);
}

void TConvertCodePage::DoIt()
{
    TTool::DoIt();
    // Set before the checks, so whichever return is taken below leaves the text unconverted.
    SetResult(m_text);
    if (m_cp1 == m_cp2 || m_cp1.size() < 3 || m_cp2.size() < 3)
        return;
    const std::optional<NamedCodePage> from = CodePageNamed(m_cp1);
    const std::optional<NamedCodePage> to = CodePageNamed(m_cp2);
    // Compares the pages after the names: "win" and "1250" differ as text but are the same page,
    // so there is nothing to convert.
    if (!from || !to || *from == *to)
        return;
    const std::optional<std::string> text = DecodeFrom(*from, m_text);
    if (!text)
        return;
    if (const std::optional<std::string> bytes = EncodeTo(*to, *text))
        SetResult(*bytes);
}

std::string TConvertCodePage::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"Text", "CP1", "CP2"});
}

void THashString::SetHashType(const std::string& type)
{
    // DoIt compares with upper-case names, so a script may write "md5".
    m_hashType = kernel::UpperCase(type);
}

void THashString::DoIt()
{
    TTool::DoIt();
    // The answer for an unknown HashType, which returns below without computing a digest.
    SetResult("0");
    QCryptographicHash::Algorithm algorithm;
    if (m_hashType == "MD5")
        algorithm = QCryptographicHash::Md5;
    else if (m_hashType.empty() || m_hashType == "SHA1")
        algorithm = QCryptographicHash::Sha1;
    else
        return;
    // fromRawData does not copy, so m_aString must stay unchanged until the hash is done. The
    // explicit size makes zero bytes inside the text count too.
    const QByteArray bytes = QByteArray::fromRawData(m_aString.data(), static_cast<qsizetype>(m_aString.size()));
    SetResult(QCryptographicHash::hash(bytes, algorithm).toHex().toStdString());
}

std::string THashString::NumberToPropertyName(int number)
{
    // Any number but 0, negative ones included, gives HashType; there is no empty answer as with
    // NameAtNumber.
    return number == 0 ? "aString" : "HashType";
}
