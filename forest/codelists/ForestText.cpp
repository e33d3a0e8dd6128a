/*
 * Cleans, converts, pads and splits UTF-8 texts, working on their bytes. A fill character or
 * separator is first turned into its byte sequence by Encoded and then compared as such, which
 * works because in UTF-8 the sequence of one character never matches inside that of another. The
 * integer readers leave the range check to from_chars, and the functions that cut at a first
 * occurrence rest on RozdelNaPrvnim, which decides what counts as absent. Arguments are views read
 * during the call, while returned strings are copies of their own, so a result may outlive its
 * argument.
 */
#include "forest/codelists/ForestText.h"

#include "kernel/NumberText.h"
#include "kernel/ValueText.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <charconv>

namespace forest {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// In UTF-8 every byte of a character after its first has the top bits 10, and the mask 0xC0 keeps
// just those two bits.
bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string Encoded(char32_t character)
{
    std::string text;
    platform::AppendUtf8(text, character);
    return text;
}

// Blanks only: tabs and other control characters are data here.
std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // The second search cannot fail here, because the first one already found a character that is
    // no blank.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Repeated(char32_t character, std::size_t times)
{
    const std::string one = Encoded(character);
    std::string text;
    text.reserve(one.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += one;
    return text;
}

// The sign of `length` is tested before the cast, since a negative length turned into size_t would
// be enormous. A length of 5 for "SM" gives 3; zero, a negative length or a text already long
// enough gives 0.
std::size_t MissingCharacters(std::string_view text, int length)
{
    const std::size_t count = CharacterCount(text);
    return length > 0 && count < static_cast<std::size_t>(length) ? static_cast<std::size_t>(length) - count : 0;
}

} // namespace

std::size_t CharacterCount(std::string_view text)
{
    // In valid UTF-8 each character has exactly one byte that is no continuation byte, so counting
    // those counts characters: "žito" takes 5 bytes and gives 4.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

std::string WithoutFirstCharacters(std::string_view text, std::size_t count)
{
    // The prefix is measured in characters, but its size() is in bytes, which is what substr needs
    // as the cut position.
    return std::string(text.substr(kernel::Utf8Prefix(text, count).size()));
}

std::string BezMezer(std::string_view text)
{
    std::string result(text);
    // Erasing single bytes cannot damage a Czech letter, because every byte of a multi-byte
    // sequence is 0x80 or above.
    std::erase(result, ' ');
    return result;
}

std::string BezMezerNeboNula(std::string_view text)
{
    std::string result = BezMezer(text);
    return result.empty() ? "0" : result;
}

std::string JenCisliceNeboNula(std::string_view text)
{
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), IsDigit);
    return digits.empty() ? "0" : digits;
}

std::string JenCislice1az9(std::string_view text)
{
    std::string digits;
    const std::string_view trimmed = Trimmed(text);
    std::copy_if(trimmed.begin(), trimmed.end(), std::back_inserter(digits),
                 [](char c) { return c >= '1' && c <= '9'; });
    return digits;
}

// Signs and separators vanish before the conversion, so "-12" gives 12 and "1.5" gives 15. Use
// CeleZTextu where a sign must count or stray characters must be noticed.
std::int32_t TextNaCele(std::string_view text)
{
    const std::string digits = JenCisliceNeboNula(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // On overflow from_chars reports an error and leaves `value` alone; the explicit 0 makes that
    // result plain.
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

bool CeleZTextu(std::string_view text, std::int32_t& value)
{
    // Cleared first, so every early return below leaves 0 in the caller's variable.
    value = 0;
    std::string_view trimmed = text;
    // Wider than Trimmed: tabs and line ends count as surroundings here, so a number still
    // carrying its line end "\r\n" is read.
    const std::size_t first = trimmed.find_first_not_of(" \t\r\n");
    trimmed = first == std::string_view::npos ? std::string_view()
                                              : trimmed.substr(first, trimmed.find_last_not_of(" \t\r\n") - first + 1);
    if (trimmed.empty())
        return true;
    // from_chars takes a minus but no plus; a sign alone or a second sign is no number.
    if (trimmed.front() == '+')
    {
        trimmed.remove_prefix(1);
        if (trimmed.empty() || trimmed.front() == '+' || trimmed.front() == '-')
            return false;
    }
    if (trimmed.front() == '-' && (trimmed.size() == 1 || trimmed[1] == '-' || trimmed[1] == '+'))
        return false;
    std::int32_t read = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), read);
    // Both tests are needed: the error covers overflow and a missing number, the end position
    // covers a tail. "12a" converts to 12 without an error but stops before the 'a'.
    if (error != std::errc() || end != trimmed.data() + trimmed.size())
        return false;
    value = read;
    return true;
}

bool CisliceZTextu(std::string_view text, std::int32_t& value)
{
    value = 0;
    // Only space characters count as blank here. A lone tab goes on to the digit test below and is
    // refused.
    if (BezMezer(text).empty())
        return true;
    const std::string digits = JenCisliceNeboNula(text);
    // JenCisliceNeboNula gives "0" both for "0" and for "x", so the original text has to be
    // searched to tell a real zero from a text without digits.
    if (text.find_first_of("0123456789") == std::string_view::npos)
        return false;
    std::int32_t read = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), read);
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    value = read;
    return true;
}

double TextNaRealne(std::string_view text)
{
    // Removing the blanks also closes up grouped thousands: "1 234,5" is handed on as "1234,5".
    const std::string compact = BezMezer(text);
    return compact.empty() ? 0.0 : kernel::StrToExtended(compact);
}

bool JenCislice(std::string_view text)
{
    const std::string_view trimmed = Trimmed(text);
    // The emptiness test is needed because all_of is true for an empty range.
    return !trimmed.empty() && std::all_of(trimmed.begin(), trimmed.end(), IsDigit);
}

bool JenCisliceALomitka(std::string_view text)
{
    const std::string_view trimmed = Trimmed(text);
    return !trimmed.empty() &&
           std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return IsDigit(c) || c == '/'; });
}

bool JenPismenaAPomlcky(std::string_view text)
{
    const std::string_view trimmed = Trimmed(text);
    // There is no emptiness test, so a blank text passes. Letters outside ASCII are refused, since
    // their bytes lie outside both ranges.
    return std::all_of(trimmed.begin(), trimmed.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '-'; });
}

std::string DoplnZleva(std::string_view text, int length, char32_t character)
{
    // The number of repeats comes from characters, not bytes, so columns with Czech letters line
    // up. Nothing is ever cut.
    return Repeated(character, MissingCharacters(text, length)) + std::string(text);
}

std::string DoplnZprava(std::string_view text, int length, char32_t character)
{
    return std::string(text) + Repeated(character, MissingCharacters(text, length));
}

std::string OdeberKoncovyZnak(std::string_view text, char32_t character)
{
    const std::string last = Encoded(character);
    if (text.ends_with(last))
        text.remove_suffix(last.size());
    return std::string(text);
}

std::string OdeberKoncoveZnaky(std::string_view text, char32_t character)
{
    const std::string last = Encoded(character);
    // Every text ends with an empty text and removing it changes nothing, so without the first
    // test an empty encoding would keep the loop running for ever.
    while (!last.empty() && text.ends_with(last))
        text.remove_suffix(last.size());
    return std::string(text);
}

void RozdelNaPrvnim(std::string_view text, std::string_view separator, std::string& before, std::string& after)
{
    // An empty separator is treated as absent; find would otherwise report a match at position 0.
    const std::size_t at = separator.empty() ? std::string_view::npos : text.find(separator);
    if (at == std::string_view::npos)
    {
        before = std::string(text);
        after.clear();
        return;
    }
    // `before` is written while `text` is still needed for `after`, so `text` must not be a view
    // of the string passed as `before`.
    before = std::string(text.substr(0, at));
    after = std::string(text.substr(at + separator.size()));
}

std::string ZaPrvnimVyskytem(std::string_view text, std::string_view separator)
{
    std::string before;
    std::string after;
    RozdelNaPrvnim(text, separator, before, after);
    // Equal sizes mean the separator was absent, because a split leaves `before` shorter by at
    // least the separator. So "a=" split at "=" gives an empty text and not the whole one.
    return before.size() == text.size() ? before : after;
}

std::string ZaPrvnimZnakem(std::string_view text, char32_t character)
{
    return ZaPrvnimVyskytem(text, Encoded(character));
}

std::string PredPrvnimZnakem(std::string_view text, char32_t character)
{
    std::string before;
    std::string after;
    RozdelNaPrvnim(text, Encoded(character), before, after);
    return before;
}

std::string PredPoslednimZnakem(std::string_view text, char32_t character)
{
    const std::size_t at = text.rfind(Encoded(character));
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

std::string ZaPoslednimZnakem(std::string_view text, char32_t character)
{
    const std::string encoded = Encoded(character);
    const std::size_t at = text.rfind(encoded);
    return std::string(at == std::string_view::npos ? text : text.substr(at + encoded.size()));
}

std::string VlozPredPosledniZnak(std::string_view text, char32_t character, std::string_view insert)
{
    const std::size_t at = text.rfind(Encoded(character));
    if (at == std::string_view::npos)
        return std::string(text) + std::string(insert);
    // The last part starts at the character itself, which therefore stays: "a.b.txt" with '.' and
    // "_1" becomes "a.b_1.txt".
    return std::string(text.substr(0, at)) + std::string(insert) + std::string(text.substr(at));
}

void RozdelDoSeznamu(std::vector<std::string>& list, std::string_view text)
{
    constexpr std::string_view kSeparator = "@$&";
    // The list is emptied before the text is read, so `text` must not be a view of one of its
    // elements.
    list.clear();
    for (std::size_t at = text.find(kSeparator); at != std::string_view::npos; at = text.find(kSeparator))
    {
        list.emplace_back(text.substr(0, at));
        text.remove_prefix(at + kSeparator.size());
    }
    // What follows the last separator is added unconditionally: an empty text gives one empty
    // piece, and "a@$&@$&b" gives "a", "" and "b".
    list.emplace_back(text);
}

std::string BezOpakovaniVSeznamu(char32_t separator, std::string_view text)
{
    const std::string mark = Encoded(separator);
    if (text.ends_with(mark))
        text.remove_suffix(mark.size());
    std::vector<std::string> kept;
    bool more = !text.empty();
    while (more)
    {
        const std::size_t at = text.find(mark);
        // From here `more` says whether a separator follows this piece; the last piece is still
        // handled in the pass that turns it false.
        more = at != std::string_view::npos;
        // Blanks go before the comparison, so "a b" and "ab" count as the same piece.
        std::string piece = BezMezer(text.substr(0, more ? at : text.size()));
        if (more)
            text.remove_prefix(at + mark.size());
        if (!piece.empty() && std::find(kept.begin(), kept.end(), piece) == kept.end())
            kept.push_back(std::move(piece));
    }
    std::string joined;
    // Empty pieces were never kept, so `joined` is empty only before the first piece and no
    // separator is lost.
    for (const std::string& piece : kept)
        joined += (joined.empty() ? "" : mark) + piece;
    return joined;
}

std::string CarkaNaTecku(std::string_view text)
{
    std::string result(text);
    std::replace(result.begin(), result.end(), ',', '.');
    return result;
}

} // namespace forest
