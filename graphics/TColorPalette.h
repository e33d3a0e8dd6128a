#pragma once

#include "kernel/TOwnerEntity.h"
#include "kernel/TTypeElement.h"

#include <cstdint>
#include <string>

/**
 * One named palette entry: the element's name is the colour's name, its integer value the Windows colour
 * 0x00BBGGRR. R, G and B are views of the value's three low bytes; writing one keeps the other two and drops any
 * bits above the blue byte. A negative value (no colour) cannot be split: reading a component raises ERangeError,
 * and the stream then stores only the value, so a model holding one can still be saved.
 */
class TRGB_Color : public TIntegerElement
{
public:
    QUORDA_ELEMENT_CLASS(TRGB_Color)

    using TIntegerElement::Create;

    std::uint8_t GetR() const;
    std::uint8_t GetG() const;
    std::uint8_t GetB() const;
    void SetR(std::uint8_t r);
    void SetG(std::uint8_t g);
    void SetB(std::uint8_t b);
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

    /// The copy keeps the comment as well.
    TTypeElement* SelfCopy() const override;

    /// The components as the property tables see them (integer properties; writing keeps the low 8 bits).
    std::int32_t GetPublishedR() const { return GetR(); }
    std::int32_t GetPublishedG() const { return GetG(); }
    std::int32_t GetPublishedB() const { return GetB(); }
    void SetPublishedR(std::int32_t r) { SetR(static_cast<std::uint8_t>(r)); }
    void SetPublishedG(std::int32_t g) { SetG(static_cast<std::uint8_t>(g)); }
    void SetPublishedB(std::int32_t b) { SetB(static_cast<std::uint8_t>(b)); }
    bool StoreComponents() const { return GetValue() >= 0; }

private:
    std::string m_comment;
};

/**
 * An ordered list of TRGB_Color children; a child's index is its palette index, the colour number that map
 * objects carry. Children of other classes (a script may add anything) read as black and ignore writes.
 *
 * The system palette (`SystemColorPalette`) is one of these; when it is freed the global is cleared, so it never
 * points to a freed palette.
 */
class TColorPalette : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TColorPalette)

    void Destroy() override;

    /// Appends an entry with that name and colour.
    void AddColorName(std::int32_t color, const std::string& name);
    /// The colour of entry `index`; EListError when there is no such entry.
    std::int32_t GetColor(int index) const;
    void PutColor(int index, std::int32_t color);
    /// Appends an entry named "Color " and the number of entries before it (command `NextColor`).
    void SetNextColor(std::int32_t color);
    /// Appends an entry from "red, green, blue, name" (command `NextRGBColor`): parts split at commas and
    /// trimmed; missing or empty components are 0, a missing name is "Color". A component outside 0..255 raises
    /// ERangeError, one that is no decimal integer EConvertError; nothing is appended then.
    void SetNextRGBColor(const std::string& text);

    /// The entry at `index` when it is a colour, else null (no range error).
    TRGB_Color* ColorAt(int index) const;
};

/// The 16 standard colours (0x00BBGGRR), from white at 0 to silver at 15.
inline constexpr std::int32_t OrigColorTab[16] = {
    0xFFFFFF, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x404080, 0x808080,
    0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x000000, 0x00FFFF, 0xC0C0C0,
};

/// The system palette, null until InitSystemColorPalette runs. Not owned here: the world holds it as its
/// `ColorPalette` child; made without a world, the caller frees it (kernel::Free).
extern TColorPalette* SystemColorPalette;

/// The path of the palette file the system palette came from; empty at start and after a failed load.
extern std::string PaletFile;

/// Frees the system palette when there is one (a failure while freeing is dropped) and makes a new one holding
/// the 16 standard colours named "Color 0" … "Color 15".
void InitSystemColorPalette();
