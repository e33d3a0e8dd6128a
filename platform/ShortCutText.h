#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// The modifier bits of a short-cut value; the low byte is the platform's virtual-key code.
inline constexpr std::uint16_t kShortCutShift = 0x2000;
inline constexpr std::uint16_t kShortCutCtrl = 0x4000;
inline constexpr std::uint16_t kShortCutAlt = 0x8000;

/// The shift-state bits of key events (66): bit 0 Shift, 1 Alt, 2 Ctrl.
inline constexpr std::uint8_t kKeyShiftBit = 1 << 0;
inline constexpr std::uint8_t kKeyAltBit = 1 << 1;
inline constexpr std::uint8_t kKeyCtrlBit = 1 << 2;

/**
 * Short cuts as scripts and tool models write them ("Ctrl+S", "Shift+F8", "Alt+Ctrl+Del") and the 16-bit value a
 * key event is compared with: the virtual key in the low byte, Shift, Ctrl and Alt in the high bits. Modifier and
 * key names are read without regard to case and with the usual alternative spellings ("Escape", "Return",
 * "PageUp"); a text that names no key gives 0.
 */
std::uint16_t TextToShortCut(std::string_view text);

/// The normalised text of a value: modifiers in the order Shift, Ctrl, Alt, then the key's own name; empty for 0
/// or a key without a name.
std::string ShortCutToText(std::uint16_t shortCut);

/// The value of a key event's key and shift state (only the Shift, Ctrl and Alt bits count).
std::uint16_t ShortCutOf(std::uint16_t key, std::uint8_t shift);

/// The key and the shift state of a value, as a key event carries them.
void ShortCutToKey(std::uint16_t shortCut, std::uint16_t& key, std::uint8_t& shift);

} // namespace platform
