#pragma once

#include "graphics/GeometryTypes.h"
#include "outside/symbol/TextTypes.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string_view>

namespace dunel {

/// The identifiers of a block's coordinate system, as the coordinate-system library knows them.
inline constexpr std::uint8_t kSystemJTSK = 1;
inline constexpr std::uint8_t kSystemGaussKruger = 2;

/// The largest INFO.TXT read; a block description is a few lines, so a larger file is not one.
inline constexpr std::size_t kMaxInfoFileBytes = 1024 * 1024;

/// What INFO.TXT says about a block; a missing file or name gives these defaults.
struct TDunelInfo
{
    std::uint8_t SystemId = kSystemJTSK;
    TCodePage CodePage = TCodePage::cpNone;
    std::optional<TDoubleRect> Region; ///< the block's rectangle in model coordinates
};

/**
 * Reads INFO.TXT: lines of name "=" value; names are matched without regard to case, outer blanks removed, and the
 * first line of a name counts.
 * - SOURADNYSYSTEM: Gauss-Krüger when the value, trimmed and in upper case, is "GAUSS-KRUGER"; S-JTSK otherwise.
 * - CODEPAGE: a whole number read by the line scanner (not a number: 0): 1 or 867 Kamenický, 2 or 852 code page
 *   852, 1250 Windows-1250, anything else none.
 * - OPSANYOBDELNIKBLOKU: four numbers read by the line scanner, the file minimum corner then the maximum corner;
 *   a number that cannot be read counts as 0, and so do the ones after it. The model region is always the
 *   negation (x from −third to −first, y from −fourth to −second), whatever the system.
 * A file larger than kMaxInfoFileBytes fails with EDunelFile.
 */
TDunelInfo ReadInfoFile(std::istream& in);

/// The CODEPAGE value's code page.
TCodePage CodePageFromInfoValue(std::string_view value);

} // namespace dunel
