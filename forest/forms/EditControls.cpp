/*
 * Provides the edit controls of the forms, which treat certain keys as Tab, and creates them by
 * class name. The data-aware ones show a field of a table's current record through a FieldLink:
 * ReadRecord fills the control, and WriteRecord puts the text back once the user has finished.
 * Both compare against what was shown, so an untouched control never puts the record into editing.
 * Posting the record is left to others.
 */
#include "forest/forms/EditControls.h"

#include "forest/codelists/ForestDialogs.h"
#include "platform/db/Table.h"
#include "platform/qt/InputMapping.h"

#include <functional>
#include <utility>

namespace forest_forms {

// True for a key that the forest key mapping turns into Tab. Tab itself is excluded, since it
// needs no replacing.
bool HandsOnAsTab(const QKeyEvent& event)
{
    const int key = platform_qt::KeyInputOf(event).key;
    return key != forest::kKlavesaTab && forest::KlavesaEditu(key) == forest::kKlavesaTab;
}

TKEdit::TKEdit(QWidget* parent) : EnterAsTab<QLineEdit>(parent)
{
}

TKMaskEdit::TKMaskEdit(QWidget* parent) : EnterAsTab<QLineEdit>(parent)
{
}

TKComboBox::TKComboBox(QWidget* parent) : EnterAsTab<QComboBox>(parent)
{
    setEditable(true);
}

// --- Data-aware controls ---

platform::db::Field* FieldLink::LinkedField() const
{
    // The field is looked up at each call and not kept, so closing or reopening the table cannot
    // leave a stale pointer here. Without a table, an open state or a field name there is no
    // field, and Text answers an empty string.
    if (!m_table || !m_table->Active() || m_field.empty())
        return nullptr;
    return m_table->FindField(m_field);
}

std::string FieldLink::Text() const
{
    platform::db::Field* field = LinkedField();
    return field ? field->AsString() : std::string();
}

// Answers whether the record now holds the text, so an unchanged text counts as success. False
// means only that there is no field to write to.
bool FieldLink::Write(const std::string& text) const
{
    platform::db::Field* field = LinkedField();
    if (!field)
        return false;
    if (field->AsString() == text)
        return true;
    // Only a browsing table is switched to editing. One that is already being edited or has a new
    // record is left in its state, and the text joins the other pending changes.
    if (m_table->State() == platform::db::DataSetState::dsBrowse)
        m_table->Edit();
    field->SetAsString(text);
    return true;
}

TKDBEdit::TKDBEdit(QWidget* parent) : EnterAsTab<QLineEdit>(parent)
{
    connect(this, &QLineEdit::editingFinished, this, [this] { WriteRecord(); });
}

void TKDBEdit::ReadRecord()
{
    setText(QString::fromStdString(m_link.Text()));
    setModified(false);
}

// Qt sets the modified flag when the user types, not when ReadRecord sets the text. It is cleared
// only after a successful write, so a text that found no field is tried again the next time
// editing finishes.
void TKDBEdit::WriteRecord()
{
    if (!isModified())
        return;
    if (m_link.Write(text().toStdString()))
        setModified(false);
}

TKDBComboBox::TKDBComboBox(QWidget* parent) : EnterAsTab<QComboBox>(parent)
{
    // Must come before the connections, because lineEdit() is null while the combo box is not
    // editable.
    setEditable(true);
    // Choosing an item and finishing typing are separate signals and may both arrive for one
    // change. The second finds the text equal to m_shownText and writes nothing.
    connect(this, &QComboBox::activated, this, [this] { WriteRecord(); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { WriteRecord(); });
}

void TKDBComboBox::ReadRecord()
{
    // Remembered as the text to compare with, since the combo box has no modified flag of its own.
    m_shownText = QString::fromStdString(m_link.Text());
    setCurrentText(m_shownText);
}

void TKDBComboBox::WriteRecord()
{
    // Only a text the user changed is written: a control left as it was shown edits no record, not even one the
    // table moved to since.
    if (currentText() == m_shownText)
        return;
    if (m_link.Write(currentText().toStdString()))
        m_shownText = currentText();
}

// --- Creation by class name ---

namespace {

struct EditControlClass
{
    std::string_view name;
    QWidget* (*create)(QWidget* parent);
};

// Gives each control's constructor the form of a plain function, so that its address can stand in
// the table below.
template <class Control> QWidget* Make(QWidget* parent)
{
    return new Control(parent);
}

constexpr EditControlClass kEditControlClasses[] = {
    {"TKEdit", &Make<TKEdit>},         {"TKMaskEdit", &Make<TKMaskEdit>},     {"TKDBEdit", &Make<TKDBEdit>},
    {"TKComboBox", &Make<TKComboBox>}, {"TKDBComboBox", &Make<TKDBComboBox>},
};

} // namespace

const std::vector<std::string_view>& EditControlClassNames()
{
    // Built at the first call and kept. The views point to string literals in the table, so they
    // stay valid for the whole run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const EditControlClass& entry : kEditControlClasses)
            list.push_back(entry.name);
        return list;
    }();
    return names;
}

// The name must match exactly, including case, and an unknown one gives null. The new control
// belongs to the parent, or to the caller when the parent is null.
QWidget* CreateEditControl(std::string_view className, QWidget* parent)
{
    for (const EditControlClass& entry : kEditControlClasses)
        if (entry.name == className)
            return entry.create(parent);
    return nullptr;
}

} // namespace forest_forms
