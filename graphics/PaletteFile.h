#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TColorPalette;

/**
 * The palette text file: one colour a line, three decimal integers R, G and B on a 0..63 scale, then a blank and
 * optionally the colour's name (the rest of the line, as it stands). Files are Windows-1250 (UTF-8 is accepted
 * when the bytes are valid UTF-8, as for every text file of the program); "Paleta.txt" is the usual name.
 *
 * Reading scales each component v to v·4, plus 3 above 128, so 63 reads as 255 and 32 as 128; a result outside
 * 0..255 raises ERangeError and ends the reading (what was read stays). The numbers are read as a stream of
 * blank-separated tokens, so they may run across line ends; a token that is no number spoils only the entry in
 * which it stands, and reading goes on behind it. Only the one blank that separates the name from the numbers is
 * dropped, and writing puts exactly one there, so names survive any number of load and save cycles.
 */
namespace graphics {

/** Reads the entries of a palette text, one at a time. */
class PaletteTextReader
{
public:
    /// The decoded (UTF-8) text; it must outlive the reader.
    explicit PaletteTextReader(std::string_view text) : m_text(text) {}

    /// The next entry: false at the end of the text. `name` is empty when the line names none. Raises
    /// ERangeError for a component outside the scale.
    bool Next(std::int32_t& color, std::string& name);

private:
    enum class Token
    {
        Number,
        NotNumber,
        End
    };
    Token ReadInteger(std::int64_t& value);
    std::string RestOfLine();

    std::string_view m_text;
    std::size_t m_pos = 0;
};

/// One line of a palette file: the components div 4, each right-aligned in 3 characters and separated by single
/// blanks, then a blank and the name (nothing after the numbers for an empty name).
std::string PaletteTextLine(std::int32_t color, std::string_view name);

/// Appends the entries of a palette file to the palette; an unnamed entry is named "Color " and the number of
/// entries before it. False when the file cannot be read (the palette is then untouched). ERangeError as the
/// reader raises it.
bool LoadPaletteFile(TColorPalette& palette, const std::string& fileName);

/// Writes the palette's entries as a palette file; raises EFCreateError when the file cannot be written.
void SavePaletteFile(const TColorPalette& palette, const std::string& fileName);

} // namespace graphics

/// Loads the system palette from a palette file: an empty name does nothing; an unreadable file clears
/// `PaletFile` and leaves the palette as it was; otherwise the palette is emptied and refilled. The caller sets
/// `PaletFile` on success (the options keep the absolute path there).
void NactiBarvickuZeSouboru(const std::string& fileName);
