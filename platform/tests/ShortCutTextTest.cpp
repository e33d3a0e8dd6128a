/*
 * Checks the conversion between shortcut texts, 16-bit shortcut values and the key and shift byte
 * of a key event. The value is the common form: texts are parsed into it and printed from it, and
 * key events are packed into it and unpacked again.
 */
#include "platform/ShortCutText.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortCutText, TextsGiveTheKeyAndModifierBits)
{
    // The low byte holds the key code and the high bits the modifiers: 0x2000 Shift, 0x4000 Ctrl,
    // 0x8000 Alt. Ctrl+S is 0x4000 | 0x53 = 0x4053. In "Ctrl++" the last plus is the key itself. A
    // modifier without a key, or an unknown key, gives 0 for the whole text.
    const std::pair<const char*, std::uint16_t> cases[] = {
        {"Ctrl+S", 0x4000 | 'S'},
        {"Shift+F8", 0x2000 | 0x77},
        {"Alt+Ctrl+Del", 0x8000 | 0x4000 | 0x2E},
        {"ctrl+shift+a", 0x6000 | 'A'},
        {"F12", 0x7B},
        {"  Esc ", 0x1B},
        {"Escape", 0x1B},
        {"Ctrl+PageUp", 0x4000 | 0x21},
        {"Ctrl++", 0x4000 | 0xBB},
        {"7", '7'},
        {"", 0},
        {"Ctrl+", 0},
        {"Ctrl+Nothing", 0},
        {"F25", 0},
        {"F0", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(platform::TextToShortCut(text), value) << text;
}

TEST(ShortCutText, ValuesRoundTripToTheirNormalisedText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ctrl+s", "Ctrl+S"},
        {"Alt+Shift+F8", "Shift+Alt+F8"},
        {"Ctrl+Delete", "Ctrl+Del"},
        {"shift+return", "Shift+Enter"},
        {"Ctrl+Alt+Ins", "Ctrl+Alt+Ins"},
        {"Home", "Home"},
        {"Ctrl+.", "Ctrl+."},
        {"Nothing", ""},
    };
    for (const auto& [text, normalised] : cases)
    {
        const std::uint16_t value = platform::TextToShortCut(text);
        EXPECT_EQ(platform::ShortCutToText(value), normalised) << text;
        // Also holds for the unknown key: 0 prints as an empty text, which parses back to 0.
        EXPECT_EQ(platform::TextToShortCut(platform::ShortCutToText(value)), value) << text;
    }
}

TEST(ShortCutText, KeyEventsAndValuesConvertBothWays)
{
    // The key event's shift byte: bit 0 Shift, 1 Alt, 2 Ctrl; mouse buttons and double clicks do not count.
    EXPECT_EQ(platform::ShortCutOf('S', 0x04), platform::TextToShortCut("Ctrl+S"));
    // Bit 0x08 lies outside the three modifier bits and has to be dropped.
    EXPECT_EQ(platform::ShortCutOf(0x77, 0x01 | 0x08), platform::TextToShortCut("Shift+F8"));
    EXPECT_EQ(platform::ShortCutOf(0x2E, 0x07), platform::TextToShortCut("Shift+Ctrl+Alt+Del"));
    std::uint16_t key = 0;
    std::uint8_t shift = 0;
    platform::ShortCutToKey(platform::TextToShortCut("Alt+Ctrl+F4"), key, shift);
    EXPECT_EQ(key, 0x73);
    // Ctrl 0x04 and Alt 0x02 together.
    EXPECT_EQ(shift, 0x06);
}

} // namespace
