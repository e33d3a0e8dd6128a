/*
 * Both texts are first turned into lists of lower-cased characters that remember their byte
 * ranges, and the lists are compared character by character. A match puts in the new pattern;
 * everything else is copied from the original bytes by range, so letter case outside matches
 * survives.
 */
#include "shell/scripttools/TextReplace.h"

#include "kernel/CzechCollation.h"
#include "platform/TextCodec.h"

#include <vector>

namespace scripttools {

namespace {

/** One character of a text: its lower case for comparing, and where its bytes lie. */
struct FoldedCharacter
{
    char32_t folded;
    std::size_t begin;
    std::size_t end;
};

std::vector<FoldedCharacter> Fold(std::string_view text)
{
    std::vector<FoldedCharacter> characters;
    for (std::size_t index = 0; index < text.size();)
    {
        const std::size_t begin = index;
        // DecodeUtf8 moves `index` past the character it reads; that ends the loop and gives the
        // end of its byte range.
        const char32_t c = platform::DecodeUtf8(text, index);
        characters.push_back({kernel::LowerChar(c), begin, index});
    }
    return characters;
}

} // namespace

std::string ReplaceAllIgnoringCase(std::string_view text, std::string_view oldPattern, std::string_view newPattern)
{
    // An empty pattern would match everywhere while `i` moved on by 0, so the loop below would
    // never end.
    if (oldPattern.empty())
        return std::string(text);
    const std::vector<FoldedCharacter> characters = Fold(text);
    const std::vector<FoldedCharacter> pattern = Fold(oldPattern);
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < characters.size())
    {
        // The sum keeps `characters[i + k]` in range and avoids an unsigned subtraction that would
        // wrap when the pattern is longer than the text.
        bool matches = i + pattern.size() <= characters.size();
        for (std::size_t k = 0; matches && k < pattern.size(); ++k)
            matches = characters[i + k].folded == pattern[k].folded &&
                      // A broken byte folds to the replacement character: match it only by its own bytes.
                      (characters[i + k].folded != platform::kReplacementCharacter ||
                       text.substr(characters[i + k].begin, characters[i + k].end - characters[i + k].begin) ==
                           oldPattern.substr(pattern[k].begin, pattern[k].end - pattern[k].begin));
        if (matches)
        {
            result += newPattern;
            i += pattern.size();
            continue;
        }
        result.append(text.substr(characters[i].begin, characters[i].end - characters[i].begin));
        ++i;
    }
    return result;
}

} // namespace scripttools
