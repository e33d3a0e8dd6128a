#pragma once

#include "graphics/TRectEntity.h"

#include <cstdint>
#include <string>

/**
 * A temporary text of a cadastral import: placed by its reference point, with its own rectangle (the text's
 * extent in the drawing). The parcel-model builders read parcel numbers from it; the VFK import keeps the label's
 * parcel identifier in `FontName`. `Text` separates lines by CR LF. The setters only store.
 */
class TtmpText : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TtmpText)

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    std::int32_t GetFontCode() const { return m_fontCode; }
    void SetFontCode(std::int32_t code) { m_fontCode = code; }
    const std::string& GetFontName() const { return m_fontName; }
    void SetFontName(const std::string& name) { m_fontName = name; }
    std::int32_t GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(std::int32_t style) { m_fontStyle = style; }
    std::int32_t GetTextColor() const { return m_textColor; }
    void SetTextColor(std::int32_t color) { m_textColor = color; }
    double GetTextHeight() const { return m_textHeight; }
    void SetTextHeight(double height) { m_textHeight = height; }
    double GetTextSize() const { return m_textSize; }
    void SetTextSize(double size) { m_textSize = size; }
    double GetTextAngle() const { return m_textAngle; }
    void SetTextAngle(double angle) { m_textAngle = angle; }

private:
    std::string m_text;
    std::int32_t m_fontCode = 0;
    std::string m_fontName;
    std::int32_t m_fontStyle = 0; ///< the style set as bits: bold 1, italic 2, underline 4, strike-out 8
    std::int32_t m_textColor = 0;
    double m_textHeight = 0;
    double m_textSize = 0;
    double m_textAngle = 0;
};
