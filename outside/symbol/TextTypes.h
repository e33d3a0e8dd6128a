#pragma once

#include "kernel/PropInfo.h"

#include <cstdint>

/**
 * The code page of a text of the symbol package's renderer. The ordinals are stored in blocks and models:
 * 0 none given, 1 code page 852, 2 Kamenický, 3 Windows-1250.
 */
enum class TCodePage : std::uint8_t
{
    cpNone,
    cp852,
    cpKamenicky,
    cpWin1250,
};
inline constexpr const char* kCodePageIds[] = {"cpNone", "cp852", "cpKamenicky", "cpWin1250"};
constexpr kernel::EnumInfo EnumInfoOf(TCodePage)
{
    return {"TCodePage", kCodePageIds};
}

/// One bit of the text renderer's attribute byte. Bit 0 marks a deleted text; the others are the renderer's own
/// and are carried through unchanged.
enum class TTextAtribFlag : std::uint8_t
{
    taZrusenT,
    taAtr2,
    taAtr3,
    taAtr4,
    taAtr5,
    taAtr6,
    taAtr7,
    taAtr8,
};
inline constexpr const char* kTextAtribFlagIds[] = {"taZrusenT", "taAtr2", "taAtr3", "taAtr4",
                                                    "taAtr5",    "taAtr6", "taAtr7", "taAtr8"};
constexpr kernel::EnumInfo EnumInfoOf(TTextAtribFlag)
{
    return {"TTextAtribFlag", kTextAtribFlagIds};
}

/// The text attribute byte, bit n standing for the flag of ordinal n.
using TTextAtrib = kernel::Set<TTextAtribFlag>;

namespace symbol {

/// The attribute byte as stored in files.
constexpr std::uint8_t TextAtribToByte(TTextAtrib atrib)
{
    return static_cast<std::uint8_t>(atrib.Bits() & 0xFF);
}

constexpr TTextAtrib TextAtribFromByte(std::uint8_t byte)
{
    return TTextAtrib::FromBits(byte);
}

/// The program's code page for texts whose source names none; the options set it. Windows-1250 unless set.
TCodePage DefaultCodePage();
void SetDefaultCodePage(TCodePage codePage);

} // namespace symbol
