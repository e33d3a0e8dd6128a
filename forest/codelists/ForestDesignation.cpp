/*
 * Brings stand designations and codes to fixed layouts and tests whether a text already has one.
 * In the three-character layout the number ends at the second position and a letter takes the
 * third, so "1", "12" and "1a" become " 1 ", "12 " and " 1a". UpravOznaceni3 does this for the
 * variants built on it, while the Je... tests change nothing.
 */
#include "forest/codelists/ForestDesignation.h"

#include "forest/codelists/ForestText.h"
#include "kernel/CzechCollation.h"

namespace forest {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The second character of a text of two characters (the first may be a letter of several bytes).
bool SecondIsDigit(std::string_view twoCharacters)
{
    const std::string second = WithoutFirstCharacters(twoCharacters, 1);
    // The size test comes first because a second letter with diacritics takes several bytes.
    return second.size() == 1 && IsDigit(second[0]);
}

} // namespace

void UpravOznaceni3(std::string& text)
{
    text = kernel::LowerCase(text);
    const std::string compact = BezMezer(text);
    // Counts characters, not bytes; with none, or with three or more, the text is only lower-cased
    // and keeps its blanks.
    const std::size_t count = CharacterCount(compact);
    if (count == 1)
        text = " " + compact + " ";
    else if (count == 2)
        text = SecondIsDigit(compact) ? compact + " " : " " + compact;
}

std::string UpravOznaceni(std::string_view text)
{
    std::string result(text);
    UpravOznaceni3(result);
    return result;
}

std::string UpravOznaceniBezNuly(std::string_view text)
{
    std::string result = UpravOznaceni(text);
    // Turns "05" into " 5 ", but a lone "0" survives, as it is already " 0 " here.
    if (!result.empty() && result[0] == '0')
        result[0] = ' ';
    return result.empty() ? " " : result;
}

std::string UpravOznaceniCesty(std::string_view text)
{
    std::string joined;
    for (;;)
    {
        const std::size_t at = text.find_first_of("\\/");
        // Each part is padded by itself, so "12\1a" gives "12 / 1a"; at the last part, npos takes
        // the whole rest.
        joined += UpravOznaceni(text.substr(0, at));
        if (at == std::string_view::npos)
            return joined;
        joined += '/';
        text.remove_prefix(at + 1);
    }
}

void UpravKodOblasti(std::string& text)
{
    const std::string compact = BezMezer(text);
    const std::size_t count = CharacterCount(compact);
    if (count == 1 || (count == 2 && !SecondIsDigit(compact)))
        text = " " + compact;
    // Only the exact capitals "XXX" escape lower-casing.
    if (text != "XXX")
        text = kernel::LowerCase(text);
}

void UpravOznaceniEtazeXML(std::string& text)
{
    UpravKodOblasti(text);
    // Has to follow UpravKodOblasti, which rebuilds short codes without trailing blanks: "1"
    // becomes " 1", then " 1 ".
    text = DoplnZprava(text, 3, U' ');
}

void UpravZkratkuDreviny(std::string& text)
{
    text = DoplnZprava(BezMezer(kernel::UpperCase(text)), 3, U' ');
}

bool JeKodLesnihoTypu(std::string_view text)
{
    const std::string code = BezMezer(text);
    return code.size() == 3 && IsDigit(code[0]) && code[1] >= 'A' && code[1] <= 'Z' && IsDigit(code[2]);
}

bool JeOznaceniEtaze(std::string_view text)
{
    // Three characters that are all ASCII are exactly three bytes; any other letter fails the test anyway.
    return text.size() == 3 && (text[0] == ' ' || IsDigit(text[0])) && IsDigit(text[1]) &&
           (text[2] == ' ' || (text[2] >= 'a' && text[2] <= 'z'));
}

bool JeOznaceniSkupiny(std::string_view text)
{
    if (text.empty())
        return false;
    for (;;)
    {
        const std::size_t at = text.find('/');
        if (!JeOznaceniEtaze(text.substr(0, at)))
            return false;
        if (at == std::string_view::npos)
            return true;
        // A trailing "/" leaves an empty last part, which fails the test on the next pass.
        text.remove_prefix(at + 1);
    }
}

} // namespace forest
