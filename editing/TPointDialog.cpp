/*
 * Gives a point a value, the colour that belongs to this value, and preset kind and symbol
 * numbers, through a small form or silently. DoIt wraps a bare point into a new map object, or
 * reads the value of an existing one, sets the element as Output and, once accepted, writes its
 * properties by name. Setters that concern the form store their setting first and pass it on when
 * a form exists, so they also work without one. The colours live in a child list that is made on
 * demand.
 */
#include "editing/TPointDialog.h"

#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <charconv>

namespace {

constexpr kernel::PropInfo kSimplePointDialogProperties[] = {
    kernel::Property<&TSimplePointDialog::GetValue_, &TSimplePointDialog::SetValue_>("Value_"),
    kernel::Property<&TSimplePointDialog::GetDruh, &TSimplePointDialog::SetDruh>("Druh"),
    kernel::Property<&TSimplePointDialog::GetSymbol, &TSimplePointDialog::SetSymbol>("Symbol"),
    kernel::Property<&TSimplePointDialog::GetValueName, &TSimplePointDialog::SetValueName>("ValueName"),
    kernel::Property<&TSimplePointDialog::GetMaxValue, &TSimplePointDialog::SetMaxValue>("MaxValue"),
    kernel::Property<&TSimplePointDialog::GetMinValue, &TSimplePointDialog::SetMinValue>("MinValue"),
    kernel::Property<&TSimplePointDialog::GetValueCaption, &TSimplePointDialog::SetValueCaption>("ValueCaption"),
    kernel::Property<&TSimplePointDialog::GetElementClassName, &TSimplePointDialog::SetElementClassName>(
        "ElementClassName"),
    kernel::Property<&TSimplePointDialog::GetAllowAngleChange, &TSimplePointDialog::SetAllowAngleChange>(
        "AllowAngleChange"),
    kernel::Property<&TSimplePointDialog::GetAngleCHange, &TSimplePointDialog::SetAngleCHange>("AngleCHange"),
    kernel::Property<&TSimplePointDialog::GetColorList, &TSimplePointDialog::SetColorList>("ColorList"),
    kernel::ReadOnly<&TSimplePointDialog::GetColor>("Color"),
};

constexpr const char* kColorListName = "COLORS";
constexpr std::int32_t kAcceptResult = 1;

/// The element's property as an integer; 0 when it is no whole number.
std::int32_t IntegerProperty(TElement& element, const std::string& name)
{
    // The whole text must be one decimal integer: "12" gives 12 and "-3" gives -3, while an empty
    // text, "12a", " 12" or a number too large for 32 bits gives 0.
    const std::string text = element.GetPropertyStringByName(name);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSimplePointDialog, TMevraDialog, kSimplePointDialogProperties);

// --- The form ---

TSimplePointDialog_Form::TSimplePointDialog_Form()
{
    setObjectName("SimplePointDialog_Form");
    setWindowTitle("SimplePointDialog_Form");
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(2, 2, 2, 2);
    m_label = new QLabel(QString::fromUtf8("Naléhavost:"), Body());
    m_label->setObjectName("Label1");
    m_label->setAlignment(Qt::AlignCenter);
    QFont bold("Arial");
    bold.setBold(true);
    m_label->setFont(bold);
    m_value = new QSpinBox(Body());
    m_value->setObjectName("ed_Value");
    // Starting range only; SetMinValue and SetMaxValue replace its ends on an existing form.
    m_value->setRange(0, 4);
    m_value->setValue(0);
    layout->addWidget(m_label);
    layout->addWidget(m_value);
    m_delete = AddPanelButton("b_Delete", "Zrušit bod", 3);
    m_angle = AddPanelButton("b_Angle", "Úhel", 4);
    m_angle->setEnabled(false);
    resize(118, 175);
}

// --- The dialog ---

void TSimplePointDialog::CreateForm()
{
    AdoptDialogForm(new TSimplePointDialog_Form());
}

TSimplePointDialog_Form* TSimplePointDialog::PointForm() const
{
    // Null while there is no form, or when the form is of another class; callers must test for it.
    return dynamic_cast<TSimplePointDialog_Form*>(GetForm());
}

void TSimplePointDialog::SetMaxValue(std::int32_t value)
{
    m_maxValue = value;
    if (TSimplePointDialog_Form* form = PointForm())
        form->ValueBox()->setMaximum(value);
}

void TSimplePointDialog::SetMinValue(std::int32_t value)
{
    m_minValue = value;
    if (TSimplePointDialog_Form* form = PointForm())
        form->ValueBox()->setMinimum(value);
}

void TSimplePointDialog::SetValueCaption(const std::string& caption)
{
    m_valueCaption = caption;
    if (TSimplePointDialog_Form* form = PointForm())
        form->ValueLabel()->setText(QString::fromStdString(caption));
}

std::string TSimplePointDialog::GetElementClassName() const
{
    // Reads back the class that was found, not the text that was set, so an unregistered name
    // comes back empty.
    return m_elementClass ? m_elementClass->name : std::string();
}

void TSimplePointDialog::SetElementClassName(const std::string& name)
{
    // An empty name clears the class without a message. While no class is set, DoIt returns early
    // for a bare point and sets no Output.
    m_elementClass = name.empty() ? nullptr : GetMevraClass(name);
    if (!m_elementClass && !name.empty())
        PostTextMsg(tm_Protocol, GetName() + ": ElementClass " + name + " not found");
}

void TSimplePointDialog::SetAllowAngleChange(bool allow)
{
    m_allowAngleChange = allow;
    if (TSimplePointDialog_Form* form = PointForm())
        form->AngleButton()->setEnabled(allow);
}

TIntegerListElement* TSimplePointDialog::Colors()
{
    if (auto* list = dynamic_cast<TIntegerListElement*>(FindElementName(kColorListName)))
        return list;
    // The new list must get this name, because the next call finds it by name and would otherwise
    // add a second one. Even reading ColorList or Color can therefore add a child to the dialog.
    auto* list = kernel::NewElement<TIntegerListElement>();
    list->SetName(kColorListName);
    AddElement(list);
    return list;
}

std::string TSimplePointDialog::GetColorList()
{
    return Colors()->ValuesText();
}

void TSimplePointDialog::SetColorList(const std::string& text)
{
    TIntegerListElement* colours = Colors();
    colours->FreeAll();
    colours->SetValuesString(text);
}

std::int32_t TSimplePointDialog::GetColor()
{
    TIntegerListElement* colours = Colors();
    // The value is a zero-based index: with the colours 10,20,30 the value 2 gives 30, while 3 or
    // -1 gives 0.
    return m_value >= 0 && m_value < colours->ElementsCount() ? colours->GetInteger(m_value) : 0;
}

void TSimplePointDialog::DoIt()
{
    TElement* input = GetInput();
    if (!input)
        return;
    TElement* element = nullptr;
    if (input->Is<TPointElement>())
    {
        if (!m_elementClass)
            return;
        TElement* made = m_elementClass->CreateInstance();
        auto* wrapper = dynamic_cast<TGeometryElement*>(made);
        if (!wrapper)
        {
            // The class may be registered and still not be a map object; the instance just made
            // has no other holder here, so it is freed.
            kernel::Free(made);
            return;
        }
        wrapper->SetGeometry(static_cast<TPointElement*>(input));
        element = wrapper;
    }
    else if (input->Is<TGeometryElement>())
    {
        element = input;
        // An existing object brings its own value, and a missing or non-numeric one counts as 0. A
        // bare point instead keeps the value left from the property or the previous run.
        if (!m_valueName.empty())
            m_value = IntegerProperty(*element, m_valueName);
    }
    else
        return;
    // Set before the form is shown, so the caller finds the element in Output even after Storno or
    // delete.
    SetOutput(element);
    if (!GetDontShowForm())
    {
        TSimplePointDialog_Form* form = PointForm();
        // The box clamps to its range: with 0 to 4, a stored 7 is shown as 4, and accepting writes
        // 4. A silent run skips the box and writes 7 back.
        if (form)
            form->ValueBox()->setValue(m_value);
        TMevraDialog::DoIt();
        if (GetResult() == kAcceptResult && form)
            m_value = form->ValueBox()->value();
    }
    // A silent run has no fresh result, so it counts as accepted. Results other than 1 leave the
    // properties as they were.
    if (GetDontShowForm() || GetResult() == kAcceptResult)
    {
        element->SetPropertyStringByName("DRUH", std::to_string(m_druh));
        element->SetPropertyStringByName("Znacka", std::to_string(m_symbol));
        // Worked out here, after the box value was taken over, so that the colour matches the
        // value written below.
        element->SetPropertyStringByName("Barva", std::to_string(GetColor()));
        if (!m_valueName.empty())
            element->SetPropertyStringByName(m_valueName, std::to_string(m_value));
    }
}
