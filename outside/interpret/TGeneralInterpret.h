#pragma once

#include "graphics/GeometryTypes.h"
#include "outside/interpret/TRectInterpret.h"

#include <cstdint>
#include <string>

/**
 * An interpret configured by scripts rather than by a class of its own: it draws the elements of the class named
 * `ProcessClassName` (the name as registered, or with "T" in front; descendants included) and walks into any other
 * entity to find them. It draws nothing itself; its descendants (labels, text blocks) do. Without a class that is
 * registered under the name it accepts nothing.
 */
class TGeneralInterpret : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TGeneralInterpret)

    /// The class is ProcessClassName's or descends from it.
    bool IsItsClass(const kernel::ElementClass& cls) override;
    /// An element of the class.
    bool QProcessBefore(TElement* element) override;
    /// An entity that is not of the class: the elements to draw may lie below it.
    bool QGoInside(TElement* element) override;

    const std::string& GetProcessClassName() const { return m_processClassName; }
    void SetProcessClassName(const std::string& name);
    /// The class named, or null.
    const kernel::ElementClass* GetProcessClass() const { return m_processClass; }

private:
    std::string m_processClassName;
    const kernel::ElementClass* m_processClass = nullptr;
};

/**
 * A general interpret that places what it draws by values read from each element: the point from the element's
 * properties `PropX` and `PropY` (or the fixed `ValX`, `ValY` when either name is empty), the height from
 * `PropHeight` (else `ValHeight`) and the colour from `PropColor` (else `ValColor`). `UseColor` asks for that
 * colour instead of the element's own. Values that cannot be read as numbers count as 0.
 */
class TGeneralXYInterpret : public TGeneralInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TGeneralXYInterpret)

    /// (ValX, ValY) when PropX or PropY is empty, else the two properties of the element as numbers.
    TDoubleCoord PointOf(TElement* element) const;
    /// The property PropHeight of the element as a number when PropHeight is set, else ValHeight.
    double HeightOf(TElement* element) const;
    /// The property PropColor of the element as an integer when PropColor is set, else ValColor.
    std::int32_t ColorOf(TElement* element) const;

    const std::string& GetPropX() const { return m_propX; }
    void SetPropX(const std::string& value) { m_propX = value; }
    const std::string& GetPropY() const { return m_propY; }
    void SetPropY(const std::string& value) { m_propY = value; }
    double GetValHeight() const { return m_valHeight; }
    void SetValHeight(double value) { m_valHeight = value; }
    bool GetUseColor() const { return m_useColor; }
    void SetUseColor(bool value) { m_useColor = value; }
    const std::string& GetPropHeight() const { return m_propHeight; }
    void SetPropHeight(const std::string& value) { m_propHeight = value; }
    std::int32_t GetValColor() const { return m_valColor; }
    void SetValColor(std::int32_t value) { m_valColor = value; }
    const std::string& GetPropColor() const { return m_propColor; }
    void SetPropColor(const std::string& value) { m_propColor = value; }
    double GetValX() const { return m_valX; }
    void SetValX(double value) { m_valX = value; }
    double GetValY() const { return m_valY; }
    void SetValY(double value) { m_valY = value; }

private:
    std::string m_propX;
    std::string m_propY;
    double m_valHeight = 0.0;
    bool m_useColor = false;
    std::string m_propHeight;
    std::int32_t m_valColor = 0;
    std::string m_propColor;
    double m_valX = 0.0;
    double m_valY = 0.0;
};
