#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/TRectEntity.h"

#include <cstdint>
#include <string>

/**
 * A text placed in the model. Its frame is the extent: the text's height is the extent's height (Height, with an
 * exact 0 read as 0.00001), and the frame is the text's own, so Update does not grow it from children. Colour,
 * font face, style and character set are kept for the interprets that draw the text; the orientation is kept and
 * streamed but not interpreted here.
 *
 * Component-stream record: the rectangle entity's, then Text as a string, Orientation and the height (GetHeight)
 * as extended floats. Loading applies the height through SetHeight, so the absolute reference point stays where
 * the extent put it. Colour, font name, style and character set travel only as stored published properties.
 */
class TText : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TText)

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    double GetOrientation() const { return m_orientation; }
    void SetOrientation(double orientation) { m_orientation = orientation; }
    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color color) { m_color = color; }
    const std::string& GetFontName() const { return m_fontName; }
    void SetFontName(const std::string& name) { m_fontName = name; }
    graphics::FontStyles GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(graphics::FontStyles style) { m_fontStyle = style; }
    std::uint8_t GetCharset() const { return m_charset; }
    void SetCharset(std::uint8_t charset) { m_charset = charset; }

    /// Takes the font's name, colour, style and character set; its size is not taken (the extent is the size).
    void SetFont(const graphics::Font& font);

    /// Sets the height to MaxY − MinY through SetHeight; the children do not grow the frame.
    void Update() override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;
    /// The rectangle entity's envelope with the text, font, colour and orientation copied and this height.
    TElement* CreateEnvelope() override;

private:
    std::string m_text;
    double m_orientation = 0;
    graphics::Color m_color = 0;
    std::string m_fontName;
    graphics::FontStyles m_fontStyle;
    std::uint8_t m_charset = 0;
};

/** A text block: a text that the interprets draw line by line. Nothing of its own; not registered. */
class TTextBlok : public TText
{
public:
    QUORDA_ELEMENT_CLASS(TTextBlok)
};
