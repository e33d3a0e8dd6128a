#pragma once

#include "graphics/TColorPalette.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>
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

/** A fresh folder for one test, removed with everything in it afterwards. */
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorda-palette-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_path = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The entry's name as stored (the element answers its class name when it has none).
inline std::string NameAt(const TColorPalette& palette, int index)
{
    const TRGB_Color* entry = palette.ColorAt(index);
    return entry ? entry->GetStoredName() : std::string("<not a colour>");
}

} // namespace palettes
