#pragma once

#include "processing/TCheckTool.h"

#include <string>

/**
 * A check that knows where the fault lies: the failure data carries a position (`X`, `Y`) and a kind (`State`, 0
 * for passed). Its error elements carry the position as ErrX, ErrY, and an error element stands for the current
 * failure only when its position equals (X, Y) exactly besides the code: one geometry can then hold one error
 * element per faulty place. Not registered itself; the geometric checks and the layer checks build on it.
 */
class TCheckSpaceEntity : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheckSpaceEntity)

    // --- Virtual slot added after those of the check ---
    /// "[" X "," Y "]", the numbers as the float-to-text conversion writes them.
    virtual std::string GetPositionText();

    // --- Overrides ---
    /// `Error`, `X`, `Y` and `State` := 0.
    void Reset() override;
    /// The check's error element with the position of the failure.
    TErrorGeometryElement* NewErrorElement() override;
    /// The check's own error element for the same code at exactly the same position.
    bool IsOwnError(TErrorGeometryElement* element, bool& known) override;
    /// A test that passed, or one that looked at every place (FullCheck), saw the whole object.
    bool TestedWhole(bool passed) override;

    std::int32_t GetState() const { return m_state; }
    void SetState(std::int32_t state) { m_state = state; }
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }

protected:
    /// Stores the failure position.
    void SetPosition(double x, double y)
    {
        m_x = x;
        m_y = y;
    }

private:
    std::int32_t m_state = 0;
    double m_x = 0.0;
    double m_y = 0.0;
};

/**
 * A positioned check of one measured value (`Value`) against a range: without `OutSide` a value below `MinValue`
 * is State 1 and one above `MaxValue` State 2; with `OutSide` a value within [MinValue, MaxValue] is State 3. Its
 * error elements are named by the measured value (the text of `Value`), so the elements of one object tell the
 * values apart at a glance. Not registered itself.
 */
class TCheckSpaceEntitySingleValue : public TCheckSpaceEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCheckSpaceEntitySingleValue)

    /// The State of a value under the current range (see the class comment).
    std::int32_t ClassifyValue(double value) const;
    /// The positioned element, named by `ValueText`.
    TErrorGeometryElement* NewErrorElement() override;
    /// The value as an error element is named by it: the text of `Value` unless a check rounds it.
    virtual std::string ValueText();
    /// The positioned match; an element found standing for the failure takes the value measured now as its name
    /// (a neighbouring vertex moved: the place is the same, the angle is not).
    bool IsOwnError(TErrorGeometryElement* element, bool& known) override;

    double GetMinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    double GetMaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }
    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    bool GetOutSide() const { return m_outSide; }
    void SetOutSide(bool value) { m_outSide = value; }

private:
    double m_minValue = 0.0;
    double m_maxValue = 0.0;
    double m_value = 0.0;
    bool m_outSide = false;
};
