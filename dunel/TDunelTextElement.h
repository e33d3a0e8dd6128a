#pragma once

#include "dunel/TDunelElement.h"
#include "outside/symbol/TextTypes.h"

#include <cstdint>
#include <string>

class TCoordinate;

/**
 * A text of a block: its start point, font and style as the text renderer takes them, and the string, which lives
 * in the element's text geometry.
 *
 * StartPoint is owned by the element, not a child: created as (0, 0) on first read; setting it frees the previous
 * one and takes the new one; the element frees it when it dies. Text reads the text geometry's string (empty
 * without one) and writes it (ignored without one).
 */
class TDunelTextElement : public TDunelElement
{
public:
    QUORDA_ELEMENT_CLASS(TDunelTextElement)

    TTextAtrib GetTextAtrib() const { return m_textAtrib; }
    void SetTextAtrib(TTextAtrib atrib) { m_textAtrib = atrib; }
    TCoordinate* GetStartPoint();
    void SetStartPoint(TCoordinate* point);
    TCodePage GetCodePage() const { return m_codePage; }
    void SetCodePage(TCodePage codePage) { m_codePage = codePage; }
    std::int32_t GetDunelFont() const { return m_dunelFont; }
    /// ERangeError outside 0..255.
    void SetDunelFont(std::int32_t font);
    double GetHeight() const { return m_height; }
    void SetHeight(double height) { m_height = height; }
    double GetWidthCoef() const { return m_widthCoef; }
    void SetWidthCoef(double coef) { m_widthCoef = coef; }
    double GetDirection() const { return m_direction; }
    void SetDirection(double direction) { m_direction = direction; }
    /// Radians.
    double GetSlope() const { return m_slope; }
    void SetSlope(double slope) { m_slope = slope; }
    double GetDistance() const { return m_distance; }
    void SetDistance(double distance) { m_distance = distance; }
    std::int32_t GetTextMode() const { return m_textMode; }
    /// ERangeError outside 0..255.
    void SetTextMode(std::int32_t mode);
    std::string GetText() const;
    void SetText(const std::string& text);

    char32_t GetObjectType() const override;
    void Destroy() override;

private:
    TCoordinate* m_startPoint = nullptr; ///< owned
    TTextAtrib m_textAtrib;
    TCodePage m_codePage = TCodePage::cpNone;
    std::uint8_t m_dunelFont = 0;
    std::uint8_t m_textMode = 0;
    double m_height = 0.0;
    double m_widthCoef = 0.0;
    double m_direction = 0.0;
    double m_slope = 0.0;
    double m_distance = 0.0;
};
