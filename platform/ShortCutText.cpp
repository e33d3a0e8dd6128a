/*
 * Converts keyboard shortcuts between text, a packed 16-bit value and a key with shift flags. The
 * packed value holds the key code in its low byte and the modifier bits beside it. TextToShortCut
 * strips modifier prefixes and looks up what remains; ShortCutToText does the reverse through the
 * same tables. Zero and the empty string mean that no shortcut was recognised.
 */
#include "platform/ShortCutText.h"

#include "platform/Text.h"

#include <cctype>

namespace platform {

namespace {

struct KeyName
{
    std::uint16_t key;
    const char* name;
};

/// One table both ways: the first entry of a key is the name written back, later ones are accepted spellings.
constexpr KeyName kKeyNames[] = {
    {0x08, "BkSp"},     {0x08, "Backspace"}, {0x09, "Tab"},    {0x0D, "Enter"}, {0x0D, "Return"}, {0x13, "Pause"},
    {0x1B, "Esc"},      {0x1B, "Escape"},    {0x20, "Space"},  {0x21, "PgUp"},  {0x21, "PageUp"}, {0x22, "PgDn"},
    {0x22, "PageDown"}, {0x23, "End"},       {0x24, "Home"},   {0x25, "Left"},  {0x26, "Up"},     {0x27, "Right"},
    {0x28, "Down"},     {0x2D, "Ins"},       {0x2D, "Insert"}, {0x2E, "Del"},   {0x2E, "Delete"}, {0x6A, "Num *"},
    {0x6B, "Num +"},    {0x6D, "Num -"},     {0x6F, "Num /"},  {0xBA, ";"},     {0xBB, "="},      {0xBB, "+"},
    {0xBC, ","},        {0xBD, "-"},         {0xBE, "."},      {0xBF, "/"},     {0xC0, "`"},      {0xDB, "["},
    {0xDC, "\\"},       {0xDD, "]"},         {0xDE, "'"},
};

struct Modifier
{
    std::uint16_t bit;
    const char* name;
};

// This order is the order in which ShortCutToText writes the prefixes; reading accepts them in any
// order.
constexpr Modifier kModifiers[] = {
    {kShortCutShift, "Shift+"},
    {kShortCutCtrl, "Ctrl+"},
    {kShortCutAlt, "Alt+"},
};

/// The key named by a text without modifiers; 0 when none.
std::uint16_t KeyOfName(std::string_view name)
{
    if (name.size() == 1)
    {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        // Letters and digits use their upper-case ASCII code as key, so "a" gives 0x41. Other
        // single characters go on to the table.
        if (std::isalnum(c))
            return static_cast<std::uint16_t>(std::toupper(c));
    }
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f'))
    {
        int number = 0;
        bool digits = true;
        for (char c : name.substr(1))
        {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                digits = false;
            else
                number = number * 10 + (c - '0');
        }
        // F1 to F24 lie in a row from 0x70: "F12" gives 0x70 + 11 = 0x7B. Anything else starting
        // with F is still tried in the table.
        if (digits && number >= 1 && number <= 24)
            return static_cast<std::uint16_t>(0x70 + number - 1);
    }
    for (const KeyName& entry : kKeyNames)
        if (SameAsciiText(name, entry.name))
            return entry.key;
    return 0;
}

std::string NameOfKey(std::uint16_t key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= 0x70 && key <= 0x87)
        return "F" + std::to_string(key - 0x70 + 1);
    // The first match wins, so 0xBB is written as "=" although "+" is read as the same key.
    for (const KeyName& entry : kKeyNames)
        if (entry.key == key)
            return entry.name;
    return {};
}

} // namespace

std::uint16_t TextToShortCut(std::string_view text)
{
    std::string_view rest = Trim(text, kWhitespace);
    std::uint16_t modifiers = 0;
    // Repeats until a pass strips nothing, because the prefixes may come in another order than the
    // table's: "Alt+Ctrl+X" loses "Alt+" in the first pass and "Ctrl+" in the second.
    for (bool found = true; found;)
    {
        found = false;
        for (const Modifier& modifier : kModifiers)
        {
            const std::string_view name(modifier.name);
            // "+" alone is a key, so a modifier needs something after it.
            if (rest.size() > name.size() && SameAsciiText(rest.substr(0, name.size()), name))
            {
                modifiers |= modifier.bit;
                // "Ctrl++" leaves "+", which the table knows as a key; "Ctrl+" alone is not
                // stripped and names no key.
                rest.remove_prefix(name.size());
                found = true;
            }
        }
    }
    const std::uint16_t key = KeyOfName(rest);
    // Modifiers without a known key give 0, not a value with modifier bits only.
    return key == 0 ? 0 : static_cast<std::uint16_t>(key | modifiers);
}

std::string ShortCutToText(std::uint16_t shortCut)
{
    const std::string key = NameOfKey(shortCut & 0xFF);
    // A key without a name yields an empty text even when modifiers are set.
    if (key.empty())
        return {};
    std::string text;
    for (const Modifier& modifier : kModifiers)
        if (shortCut & modifier.bit)
            text += modifier.name;
    return text + key;
}

std::uint16_t ShortCutOf(std::uint16_t key, std::uint8_t shift)
{
    // Cut to the low byte so that a larger key code cannot spill into the modifier bits.
    std::uint16_t value = key & 0xFF;
    if (shift & kKeyShiftBit)
        value |= kShortCutShift;
    if (shift & kKeyCtrlBit)
        value |= kShortCutCtrl;
    if (shift & kKeyAltBit)
        value |= kShortCutAlt;
    return value;
}

// Undoes ShortCutOf; bits other than the key byte and the three modifiers are dropped.
void ShortCutToKey(std::uint16_t shortCut, std::uint16_t& key, std::uint8_t& shift)
{
    key = shortCut & 0xFF;
    shift = 0;
    if (shortCut & kShortCutShift)
        shift |= kKeyShiftBit;
    if (shortCut & kShortCutCtrl)
        shift |= kKeyCtrlBit;
    if (shortCut & kShortCutAlt)
        shift |= kKeyAltBit;
}

} // namespace platform
