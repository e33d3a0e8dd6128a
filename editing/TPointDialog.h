#pragma once

#include "shell/TMevraDialog.h"

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QSpinBox;
class TIntegerListElement;

/**
 * The form of the simple point dialog: the value label and box ("Naléhavost:", 0 to 4) and the buttons b_OK (1),
 * b_Delete "Zrušit bod" (3), b_Angle "Úhel" (4, enabled by AllowAngleChange) and b_Storno (2).
 */
class TSimplePointDialog_Form : public TMevraDialog_Form
{
public:
    TSimplePointDialog_Form();
    const char* FormClassName() const override { return "TSimplePointDialog_Form"; }

    QLabel* ValueLabel() const { return m_label; }
    QSpinBox* ValueBox() const { return m_value; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* AngleButton() const { return m_angle; }

private:
    QLabel* m_label = nullptr;
    QSpinBox* m_value = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_angle = nullptr;
};

/**
 * The point dialog of the point editor that gives a point a value from a small range (shown as "Naléhavost") and
 * the colour of that value from the colour list "COLORS", with fixed kind and symbol numbers. A bare point geometry
 * is first wrapped into a new element of ElementClassName; the element is the Output. Accepted (or run silently),
 * the element's properties "DRUH", "Znacka", "Barva" and ValueName are written.
 *
 * Results: 1 keep, 2 Storno, 3 delete the point, 4 turn its symbol next. AngleCHange (read by the editor as
 * "AngleChange") is the flag that the point is to be turned after a silent run; this dialog never sets it.
 */
class TSimplePointDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TSimplePointDialog)

    void CreateForm() override;
    void DoIt() override;

    std::int32_t GetValue_() const { return m_value; }
    void SetValue_(std::int32_t value) { m_value = value; }
    std::int32_t GetDruh() const { return m_druh; }
    void SetDruh(std::int32_t kind) { m_druh = kind; }
    std::int32_t GetSymbol() const { return m_symbol; }
    void SetSymbol(std::int32_t symbol) { m_symbol = symbol; }
    const std::string& GetValueName() const { return m_valueName; }
    void SetValueName(const std::string& name) { m_valueName = name; }
    std::int32_t GetMaxValue() const { return m_maxValue; }
    void SetMaxValue(std::int32_t value);
    std::int32_t GetMinValue() const { return m_minValue; }
    void SetMinValue(std::int32_t value);
    const std::string& GetValueCaption() const { return m_valueCaption; }
    void SetValueCaption(const std::string& caption);
    /// The name of the class of the elements made around bare points; empty when none is set.
    std::string GetElementClassName() const;
    /// Looks the class up; a name that is not registered leaves none and writes a protocol line.
    void SetElementClassName(const std::string& name);
    bool GetAllowAngleChange() const { return m_allowAngleChange; }
    void SetAllowAngleChange(bool allow);
    bool GetAngleCHange() const { return m_angleChange; }
    void SetAngleCHange(bool value) { m_angleChange = value; }
    /// The colour list joined with ","; writing replaces it with the text's integers (other items skipped).
    std::string GetColorList();
    void SetColorList(const std::string& text);
    /// The colour list's entry at Value_; 0 for an empty list or a value past its end.
    std::int32_t GetColor();

    /// The colour list, the child "COLORS", made on first use.
    TIntegerListElement* Colors();

private:
    TSimplePointDialog_Form* PointForm() const;

    std::int32_t m_value = 0;
    std::int32_t m_druh = 0;
    std::int32_t m_symbol = 0;
    std::string m_valueName;
    std::int32_t m_maxValue = 0;
    std::int32_t m_minValue = 0;
    std::string m_valueCaption;
    const kernel::ElementClass* m_elementClass = nullptr;
    bool m_allowAngleChange = false;
    bool m_angleChange = false;
};
