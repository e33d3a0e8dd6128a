#pragma once

#include "forest/forms/EnterAsTab.h"

#include <QComboBox>
#include <QLineEdit>

#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace platform::db {
class Field;
class Table;
} // namespace platform::db

namespace forest_forms {

/// An edit line on which Enter moves to the next control.
class TKEdit : public EnterAsTab<QLineEdit>
{
public:
    explicit TKEdit(QWidget* parent = nullptr);
};

/// An edit line with an input mask (Qt's inputMask) on which Enter moves to the next control.
class TKMaskEdit : public EnterAsTab<QLineEdit>
{
public:
    explicit TKMaskEdit(QWidget* parent = nullptr);
};

/// A combo box on which Enter moves to the next control; editable, as a drop-down with an edit line.
class TKComboBox : public EnterAsTab<QComboBox>
{
public:
    explicit TKComboBox(QWidget* parent = nullptr);
};

/**
 * The field of a table's current record that a data-aware control shows and edits. The table is not owned: it
 * must outlive the control or be unlinked first.
 */
class FieldLink
{
public:
    platform::db::Table* GetDataSource() const { return m_table; }
    void SetDataSource(platform::db::Table* table) { m_table = table; }
    const std::string& GetDataField() const { return m_field; }
    void SetDataField(std::string field) { m_field = std::move(field); }

    /// The field of the open table; null without a table, while it is closed, or without such a field.
    platform::db::Field* LinkedField() const;
    /// The field's text in the current record; empty without a field.
    std::string Text() const;
    /// Puts a changed text into the current record (putting a browsed record into editing first); the record is
    /// posted as the table posts it (by Post or by moving to another record). False without a field.
    bool Write(const std::string& text) const;

private:
    platform::db::Table* m_table = nullptr;
    std::string m_field;
};

/// A data-aware edit line on which Enter moves to the next control: it shows the linked field of the current
/// record and writes the text the user changed into it when the editing ends (the focus leaves).
class TKDBEdit : public EnterAsTab<QLineEdit>
{
public:
    explicit TKDBEdit(QWidget* parent = nullptr);

    FieldLink& Link() { return m_link; }
    /// Shows the field of the table's current record (empty without a field).
    void ReadRecord();
    /// Writes the text into the record when the user changed it since ReadRecord.
    void WriteRecord();

private:
    FieldLink m_link;
};

/// A data-aware combo box (editable) on which Enter moves to the next control: it shows the linked field of the
/// current record and writes an item chosen or a text typed into it.
class TKDBComboBox : public EnterAsTab<QComboBox>
{
public:
    explicit TKDBComboBox(QWidget* parent = nullptr);

    FieldLink& Link() { return m_link; }
    void ReadRecord();
    /// Writes the text into the record when the user changed it since ReadRecord.
    void WriteRecord();

private:
    FieldLink m_link;
    QString m_shownText;
};

/// The class names of the edit controls, as forms name the classes of their controls.
const std::vector<std::string_view>& EditControlClassNames();

/// A new edit control of the named class; null for a name that is none of them.
QWidget* CreateEditControl(std::string_view className, QWidget* parent = nullptr);

} // namespace forest_forms
