#pragma once

#include <string_view>

namespace kernel {

/**
 * Whether a text is a look-up's answer for a code it did not find rather than a value: a marker of the code-list
 * look-up ("**", "*zz1*", "*zz2*" and the key, a step "i1".."i9" and "*zz3*" and the key) or of a code set's look-up
 * by property ("*" alone, "*0" for an empty set). The markers show on screen what is missing; a file or a table
 * takes no marker as a value, so every writer of properties asks this of the text it is about to write.
 */
inline bool IsLookupMarker(std::string_view text)
{
    if (text.empty() || (text.front() != '*' && text.front() != 'i'))
        return false;
    if (text == "*" || text == "*0")
        return true;
    if (text.starts_with("**") || text.starts_with("*zz1*") || text.starts_with("*zz2*"))
        return true;
    return text.size() >= 7 && text[0] == 'i' && text[1] >= '1' && text[1] <= '9' && text.substr(2, 5) == "*zz3*";
}

} // namespace kernel
