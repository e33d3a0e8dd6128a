/*
 * Cuts, pads, splits and rewrites short UTF-8 texts, mostly through a few private workers. The
 * name and value splitters share SplitAt; the delimiter readers differ in how they find the end of
 * a token, then all hand over to FinishToken, which sets the token, the ending character and the
 * next start. A caller reads a whole list by passing the returned position back as the start until
 * the found character is NUL. Apart from one global switch no state is kept between calls.
 */
#include "kernel/StringHelpers.h"

#include "platform/Text.h"
#include "platform/TextCodec.h"

#include <limits>
#include <utility>

namespace kernel {

bool DBTransLiterate = false;

namespace {

// Tabs and line ends are not in this set, so RemoveAllSpaces leaves them in place.
bool IsTrimmed(char c)
{
    return c == ' ' || c == '\0';
}

// Compares with ASCII codes, so no byte of a multi-byte character counts as a digit and the locale
// plays no part.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text)
{
    return platform::Trim(text, platform::kSpacesAndNuls);
}

std::string Utf8Of(char32_t c)
{
    std::string s;
    platform::AppendUtf8(s, c);
    return s;
}

// The length of the run of digits that ends the text, or 0 when the text is digits only (or has none).
std::size_t TrailingDigits(std::string_view text)
{
    std::size_t count = 0;
    while (count < text.size() && IsDigit(text[text.size() - 1 - count]))
        ++count;
    // A text of digits only has no name before its number, so "2024" counts as 0 while "Dil12"
    // counts as 2.
    return count == text.size() ? 0 : count;
}

// The outputs are assigned only at the end, so a caller may pass one of them as the text.
bool SplitAt(std::string_view text, char separator, bool trim, std::string& first, std::string& rest)
{
    const std::size_t at = text.find(separator);
    // Only the first separator splits: "a=b=c" gives "a" and "b=c". When the separator is the last
    // character, at + 1 equals the size, which substr accepts and answers with an empty rest.
    std::string_view head = at == std::string_view::npos ? text : text.substr(0, at);
    std::string_view tail = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    if (trim)
    {
        head = Trim(head);
        tail = Trim(tail);
    }
    std::string newFirst(head);
    std::string newRest(tail);
    first = std::move(newFirst);
    rest = std::move(newRest);
    return at != std::string_view::npos;
}

// Steps 3 to 5 of reading to a delimiter, shared by both readers: `pos` stopped on the delimiter (or behind the
// text). The token is assigned last, so a caller may pass its text as the token.
void FinishToken(std::string_view text, std::size_t start, bool trim, std::string& token, std::size_t& pos, char& found)
{
    std::string read;
    if (pos >= 1 && pos <= text.size())
        found = text[pos - 1];
    // Also guards the subtraction below: with a start of 0 the position stays 0, so start - 1 is
    // never computed. For "ab;c" read to ";" from 1, the position stops at 3, the token is "ab"
    // and the next start is 4.
    if (pos > start)
    {
        const std::string_view part = text.substr(start - 1, pos - start);
        read = std::string(trim ? Trim(part) : part);
    }
    ++pos;
    token = std::move(read);
}

void Read(std::string_view text, const DelimiterSet& delimiters, std::size_t start, bool trim, std::string& token,
          std::size_t& pos, char& found)
{
    pos = start;
    found = '\0';
    // An empty text leaves the position at the start, not one further as in FinishToken.
    if (text.empty())
    {
        token.clear();
        return;
    }
    while (pos >= 1 && pos <= text.size() && !delimiters.Contains(text[pos - 1]))
        ++pos;
    FinishToken(text, start, trim, token, pos, found);
}

} // namespace

std::string BezVnejsichMezer(std::string_view text)
{
    return std::string(Trim(text));
}

std::string RemoveAllSpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!IsTrimmed(c))
            out += c;
    return out;
}

std::string StrToStrSp(std::string_view text, int n)
{
    std::string out;
    if (n <= 0)
        return out;
    std::size_t i = 0;
    int count = 0;
    // Counts decoded characters while i moves by bytes, so the cut falls between characters: "čaj"
    // with n = 5 gets two blanks although it has four bytes.
    while (i < text.size() && count < n)
    {
        platform::DecodeUtf8(text, i);
        ++count;
    }
    out.assign(text.substr(0, i));
    out.append(static_cast<std::size_t>(n - count), ' ');
    return out;
}

std::string TakeFromApos(std::string_view text)
{
    // A lone apostrophe is both first and last character; the size check gives an empty text for
    // it, where size - 2 would wrap around.
    if (!text.empty() && text.front() == '\'' && text.back() == '\'')
        return text.size() >= 2 ? std::string(text.substr(1, text.size() - 2)) : std::string();
    return std::string(text);
}

bool ChangeCharInString(std::string& text, char32_t oldChar, char32_t newChar, bool all)
{
    if (text.empty() || oldChar == 0)
        return false;
    const std::string from = Utf8Of(oldChar);
    const std::string to = Utf8Of(newChar);
    bool replaced = false;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos)
    {
        text.replace(at, from.size(), to);
        // Continues behind the inserted text, so a replacement equal to the old character is not
        // found again and the loop ends.
        at += to.size();
        replaced = true;
        if (!all)
            break;
    }
    return replaced;
}

void SwapChars(std::string& text, char32_t a, char32_t b)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t at = i;
        const char32_t c = platform::DecodeUtf8(text, i);
        if (c == a || c == b)
        {
            // The two characters may differ in byte length, so exactly the bytes just decoded are
            // replaced. Returning at once leaves later matches alone: swapping "." and "," in
            // "1.234,5" gives "1,234,5".
            text.replace(at, i - at, Utf8Of(c == a ? b : a));
            return;
        }
    }
}

// Changes the caller's text as well as returning a copy of it.
std::string CheckClassName(std::string& text)
{
    if (!text.empty() && text.front() != 'T' && text.front() != 't')
        text.insert(0, 1, 'T');
    return text;
}

std::string GetPString(const std::unique_ptr<std::string>& holder)
{
    return holder ? *holder : std::string();
}

void SetPString(std::unique_ptr<std::string>& holder, std::string_view text)
{
    // The new string is built before the old one is released, so the text may be a view into the
    // holder's own string. An empty text is stored as null, which GetPString reads back as empty.
    holder = text.empty() ? nullptr : std::make_unique<std::string>(text);
}

std::string GetNameWithoutNumber(std::string_view text)
{
    const std::size_t digits = TrailingDigits(text);
    return digits == 0 ? std::string() : std::string(text.substr(0, text.size() - digits));
}

// A result of 0 can also come from a name such as "Dil0"; GetNameWithoutNumber tells the cases
// apart, as it is empty only when there is no usable number.
int GetNameEndNumber(std::string_view text)
{
    const std::size_t digits = TrailingDigits(text);
    std::int64_t value = 0;
    for (char c : text.substr(text.size() - digits))
    {
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the run is:
        // 2147483647 is kept, 2147483648 gives 0.
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return static_cast<int>(value);
}

bool StringAsParameter(std::string_view text, std::string& name, std::string& value)
{
    return SplitAt(text, '=', true, name, value);
}

bool StringAsParameterWS(std::string_view text, std::string& name, std::string& value)
{
    return SplitAt(text, '=', false, name, value);
}

bool StringAsTwoParams(std::string_view text, char separator, std::string& first, std::string& rest)
{
    return SplitAt(text, separator, true, first, rest);
}

bool StringAsTwoParamsWS(std::string_view text, char separator, std::string& first, std::string& rest)
{
    return SplitAt(text, separator, false, first, rest);
}

bool StringAsParameterIgnoreBlock(std::string_view text, std::string& name, std::string& value,
                                  const DelimiterSet& blocks)
{
    std::string token;
    std::size_t pos = 0;
    char found = '\0';
    ReadToDelimiterWithoutWSIgnoreBlock(text, DelimiterSet("="), blocks, token, pos, found, 1);
    // The rest is copied out before either output is assigned, since the text may view one of
    // them. With "=" at the end or missing, the position lies behind the text and the value is
    // empty.
    std::string rest = pos <= text.size() ? std::string(Trim(text.substr(pos - 1))) : std::string();
    name = std::move(token);
    value = std::move(rest);
    return found == '=';
}

void ReadToDelimiter(std::string_view text, const DelimiterSet& delimiters, std::size_t start, std::string& token,
                     std::size_t& pos, char& found)
{
    Read(text, delimiters, start, false, token, pos, found);
}

void ReadToDelimiterWithoutWS(std::string_view text, const DelimiterSet& delimiters, std::size_t start,
                              std::string& token, std::size_t& pos, char& found)
{
    Read(text, delimiters, start, true, token, pos, found);
}

void ReadToDelimiterWithoutWSIgnoreBlock(std::string_view text, const DelimiterSet& delimiters,
                                         const DelimiterSet& blocks, std::string& token, std::size_t& pos, char& found,
                                         std::size_t start)
{
    const std::string_view input = text;
    pos = start;
    found = '\0';
    if (input.empty())
    {
        token.clear();
        return;
    }
    const std::size_t size = input.size();
    auto within = [&] { return pos >= 1 && pos <= size; };
    while (within() && !delimiters.Contains(input[pos - 1]) && !blocks.Contains(input[pos - 1]))
        ++pos;
    // A character in both sets opens a block, because this test comes before the delimiter counts.
    // In "x'a=b'=c" the scan stops at 2, closes the block at 6 and ends on the "=" at 7.
    if (within() && blocks.Contains(input[pos - 1]))
    {
        const char closing = input[pos - 1];
        ++pos;
        while (within() && input[pos - 1] != closing)
            ++pos;
        if (within())
        {
            // Behind the block, block characters are ordinary: only one block a token is skipped.
            ++pos;
            while (within() && !delimiters.Contains(input[pos - 1]))
                ++pos;
        }
        else
            pos = size + 1;
    }
    FinishToken(input, start, true, token, pos, found);
}

std::vector<std::string> SplitCommaText(std::string_view text)
{
    // The cast matters where char is signed: bytes of accented letters would be negative and pass
    // for blanks. NUL is left out because it ends the list.
    const auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
    std::vector<std::string> items;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && blank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < text.size() && text[i] != '\0')
    {
        std::string item;
        if (text[i] == '"')
        {
            // Inside quotes blanks, commas and NUL are taken as they are, and a missing closing
            // quote lets the item run to the end of the text.
            for (++i; i < text.size(); ++i)
            {
                if (text[i] != '"')
                    item += text[i];
                else if (i + 1 < text.size() && text[i + 1] == '"')
                    item += text[++i];
                else
                {
                    ++i;
                    break;
                }
            }
        }
        else
        {
            const std::size_t start = i;
            // At a comma this takes nothing and yields the empty item; the comma is then consumed
            // below, so each round moves forward. A quote inside an unquoted item is an ordinary
            // character.
            while (i < text.size() && !blank(text[i]) && text[i] != ',' && text[i] != '\0')
                ++i;
            item.assign(text.substr(start, i - start));
        }
        items.push_back(std::move(item));
        skipBlanks();
        // At most one comma is consumed per item, so "a,,b" gives three items and "a," one. None
        // is required: a blank, or a closing quote directly followed by text, also separates
        // items.
        if (i < text.size() && text[i] == ',')
        {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

} // namespace kernel
