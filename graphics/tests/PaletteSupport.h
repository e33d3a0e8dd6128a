#pragma once

#include "graphics/TColorPalette.h"

#include <string>

namespace palettes {

/** The system palette for one test: the 16 standard colours at start, freed (with PaletFile cleared) at the end. */
class ScopedSystemPalette
{
public:
    ScopedSystemPalette() { InitSystemColorPalette(); }
    ~ScopedSystemPalette()
    {
        kernel::Free(SystemColorPalette);
        PaletFile.clear();
    }
    ScopedSystemPalette(const ScopedSystemPalette&) = delete;
    ScopedSystemPalette& operator=(const ScopedSystemPalette&) = delete;

    TColorPalette& operator*() const { return *SystemColorPalette; }
    TColorPalette* operator->() const { return SystemColorPalette; }
};

/// The entry's name as stored (the element answers its class name when it has none).
inline std::string NameAt(const TColorPalette& palette, int index)
{
    const TRGB_Color* entry = palette.ColorAt(index);
    return entry ? entry->GetStoredName() : std::string("<not a colour>");
}

} // namespace palettes
