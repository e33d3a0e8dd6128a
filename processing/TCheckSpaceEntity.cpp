#include "processing/TCheckSpaceEntity.h"

#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "processing/MeasureText.h"
#include "processing/TErrorGeometryElement.h"

namespace {

constexpr kernel::PropInfo kCheckSpaceEntityProperties[] = {
    // The failure data is the outcome of the last test, not a setting: it is not stored, and a run after a failure
    // still counts as one with the same settings.
    kernel::Property<&TCheckSpaceEntity::GetState, &TCheckSpaceEntity::SetState>("State").NotStored(),
    kernel::Property<&TCheckSpaceEntity::GetX, &TCheckSpaceEntity::SetX>("X").NotStored(),
    kernel::Property<&TCheckSpaceEntity::GetY, &TCheckSpaceEntity::SetY>("Y").NotStored(),
};

constexpr kernel::PropInfo kSingleValueProperties[] = {
    kernel::Property<&TCheckSpaceEntitySingleValue::GetMinValue, &TCheckSpaceEntitySingleValue::SetMinValue>(
        "MinValue"),
    kernel::Property<&TCheckSpaceEntitySingleValue::GetMaxValue, &TCheckSpaceEntitySingleValue::SetMaxValue>(
        "MaxValue"),
    kernel::Property<&TCheckSpaceEntitySingleValue::GetValue, &TCheckSpaceEntitySingleValue::SetValue>("Value")
        .NotStored(),
    kernel::Property<&TCheckSpaceEntitySingleValue::GetOutSide, &TCheckSpaceEntitySingleValue::SetOutSide>("OutSide"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheckSpaceEntity, TCheckTool, kCheckSpaceEntityProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCheckSpaceEntitySingleValue, TCheckSpaceEntity, kSingleValueProperties);

std::string TCheckSpaceEntity::GetPositionText()
{
    return processing::PlaceText(m_x, m_y);
}

void TCheckSpaceEntity::Reset()
{
    TCheckTool::Reset();
    m_x = 0.0;
    m_y = 0.0;
    m_state = 0;
}

TErrorGeometryElement* TCheckSpaceEntity::NewErrorElement()
{
    TErrorGeometryElement* element = TCheckTool::NewErrorElement();
    element->SetErrX(m_x);
    element->SetErrY(m_y);
    return element;
}

bool TCheckSpaceEntity::IsOwnError(TErrorGeometryElement* element, bool& known)
{
    // Exact comparison: the position is copied from the same vertex on every run, so equal places compare equal,
    // and two faults a hair apart stay two error elements.
    if (!TCheckTool::IsOwnError(element, known))
        return false;
    return element->GetErrX() == m_x && element->GetErrY() == m_y;
}

bool TCheckSpaceEntity::TestedWhole(bool passed)
{
    return passed || GetFullCheck();
}

std::int32_t TCheckSpaceEntitySingleValue::ClassifyValue(double value) const
{
    if (m_outSide)
        return m_minValue <= value && value <= m_maxValue ? 3 : 0;
    if (value < m_minValue)
        return 1;
    if (value > m_maxValue)
        return 2;
    return 0;
}

std::string TCheckSpaceEntitySingleValue::ValueText()
{
    return "Hodnota " + processing::MeasureText(GetValue());
}

TErrorGeometryElement* TCheckSpaceEntitySingleValue::NewErrorElement()
{
    TErrorGeometryElement* element = TCheckSpaceEntity::NewErrorElement();
    element->SetName(ValueText());
    return element;
}

bool TCheckSpaceEntitySingleValue::IsOwnError(TErrorGeometryElement* element, bool& known)
{
    if (!TCheckSpaceEntity::IsOwnError(element, known))
        return false;
    if (!known)
    {
        const std::string value = ValueText();
        if (element->GetName() != value)
            element->SetName(value);
    }
    return true;
}
