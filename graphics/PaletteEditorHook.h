#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TColorPalette;

/**
 * The palette editor is a window, and Tessan has no window system: the program installs the editor at start
 * (the palette editor's library does), and NastavBarvicky reaches it through this hook. Without one the system
 * palette stays as it is.
 */
namespace graphics {

/** One row of the edited palette: its colour (0x00BBGGRR) and its name. */
struct PaletteRow
{
    std::int32_t color = 0;
    std::string name;
    bool operator==(const PaletteRow&) const = default;
};

/** What the editor answers when the user confirms: the rows in order and the palette file name it ended with. */
struct PaletteEdit
{
    std::vector<PaletteRow> rows;
    std::string fileName;
};

/// Shows the palette and the file name it came from to the user; nothing when the user cancelled.
using PaletteEditor =
    std::function<std::optional<PaletteEdit>(const TColorPalette& palette, const std::string& fileName)>;

/// Installs the editor (an empty one removes it) and answers the one installed before.
PaletteEditor InstallPaletteEditor(PaletteEditor editor);

} // namespace graphics

/// Lets the user edit the system palette: when the editor is confirmed the palette is emptied and refilled from
/// its rows and `PaletFile` takes its file name; a cancelled editor, a missing editor or a missing system palette
/// change nothing.
void NastavBarvicky();
