#pragma once

#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"
#include "shell/TControlTool.h"

#include <cstdint>
#include <string>

class TMevraListViewWidget;

/// How a list view shows its rows.
enum TViewStyle : std::uint8_t
{
    vsIcon,
    vsSmallIcon,
    vsList,
    vsReport,
};

inline constexpr const char* kViewStyleIds[] = {"vsIcon", "vsSmallIcon", "vsList", "vsReport"};

constexpr kernel::EnumInfo EnumInfoOf(TViewStyle)
{
    return kernel::EnumTable<vsReport>("TViewStyle", kViewStyleIds);
}

/// One column of a list view: its name is the caption, PropertyName the property whose text fills it.
class TMevra_ListColumn : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_ListColumn)

    const std::string& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const std::string& name) { m_propertyName = name; }
    /// 0 lets the column fit its content.
    std::int32_t GetWidth() const { return m_width; }
    void SetWidth(std::int32_t width) { m_width = width; }
    std::int32_t GetPropertyType() const { return m_propertyType; }
    void SetPropertyType(std::int32_t type) { m_propertyType = type; }

private:
    std::string m_propertyName;
    std::int32_t m_width = 0;
    std::int32_t m_propertyType = 0;
};

/// The column descriptions of a list view, in order.
class TMevra_ListColumns : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_ListColumns)

    /// Appends a column description of that name.
    void SetNextColumnName(const std::string& name);
    /// The last description; none when there is none.
    TMevra_ListColumn* GetLastColumn() const;
    /// The description at `index`; none outside the list or for another element.
    TMevra_ListColumn* Column(int index) const;
};

/**
 * A list of the children of its input, one row each, with columns filled from the children's properties by
 * name: an automatic "Name" column with the element names, unless NoAutoNameColumn is set and there are column
 * descriptions, in which case the first description's property gives the rows' captions. The texts are read once
 * at input into a compact model (a text array per column), so large entities fill fast; a new input rebuilds it.
 *
 * Toggling a row's check box posts OnChangeScript once, with ChangedElement and CHangedIsChecked describing the
 * row; selecting a row posts OnSelectScript; a click OnClickScript; a column click with AutoSort updates the
 * sorting state (SortByIndex −1 for "Name", ActualColumn, a flipped SortOrder) and posts OnColumnClickScript.
 * The view itself does not reorder its rows: sorting is the scripts' business.
 */
class TMevra_ListView : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_ListView)

    void CreateControl() override;
    QWidget* GetFont() override { return GetControl(); }
    /// Rows and columns rebuilt from the input's children.
    void SetInput(TElement* input) override;

    // --- Virtual slots added by the list view, in slot order ---
    /// A row became selected: posts OnSelectScript and lets the application handle what is pending.
    virtual void RowSelected(int row);
    virtual void Click();
    /// A row's state has changed: posts OnChangeScript when its check differs from the one remembered.
    virtual void Changed(int row);
    /// A row's state is about to change: remembers the row and its check.
    virtual void Changing(int row);
    virtual void ColumnClick(int section);

    TMevraListViewWidget* View() const;
    /// The number of rows; the element of a row (none once freed).
    int RowCount() const;
    TElement* RowElement(int row) const;

    // --- Published accessors ---
    TMevra_ListColumns* GetColumns();
    bool GetNoAutoNameColumn() const { return m_noAutoNameColumn; }
    void SetNoAutoNameColumn(bool value) { m_noAutoNameColumn = value; }
    bool GetCheckBoxes() const;
    void SetCheckBoxes(bool value);
    bool GetCheckByProperty() const { return m_checkByProperty; }
    void SetCheckByProperty(bool value) { m_checkByProperty = value; }
    bool GetCheckByPropertyReverse() const { return m_checkByPropertyReverse; }
    void SetCheckByPropertyReverse(bool value) { m_checkByPropertyReverse = value; }
    const std::string& GetCheckPropertyName() const { return m_checkPropertyName; }
    void SetCheckPropertyName(const std::string& name) { m_checkPropertyName = name; }
    void SetCheckAll(bool checked);
    TElement* GetSelectedElement() const;
    void SetSelectedElement(TElement* element);
    TElement* GetChangedElement() const { return m_changedElement.Get(); }
    bool GetChangedIsChecked() const;
    TViewStyle GetViewStyle() const;
    void SetViewStyle(TViewStyle style);
    bool GetColumnAutoSize() const;
    void SetColumnAutoSize(bool value);
    bool GetReadOnly() const;
    void SetReadOnly(bool value);
    bool GetAutoSort() const { return m_autoSort; }
    void SetAutoSort(bool value) { m_autoSort = value; }
    std::int32_t GetSortByIndex() const { return m_sortByIndex; }
    void SetSortByIndex(std::int32_t index) { m_sortByIndex = index; }
    const std::string& GetSortBy() const { return m_sortBy; }
    void SetSortBy(const std::string& sortBy) { m_sortBy = sortBy; }
    bool GetSortOrder() const { return m_sortOrder; }
    void SetSortOrder(bool value) { m_sortOrder = value; }
    TMevra_ListColumn* GetActualColumn() const { return m_actualColumn.Get(); }
    void SetActualColumn(TMevra_ListColumn* column) { m_actualColumn = column; }
    const std::string& GetOnSelectScript() const { return m_onSelectScript; }
    void SetOnSelectScript(const std::string& script) { m_onSelectScript = script; }
    const std::string& GetOnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const std::string& script) { m_onClickScript = script; }
    const std::string& GetOnChangeScript() const { return m_onChangeScript; }
    void SetOnChangeScript(const std::string& script) { m_onChangeScript = script; }
    const std::string& GetOnColumnClickScript() const { return m_onColumnClickScript; }
    /// Also lets the column headers answer clicks (a script) or not (empty).
    void SetOnColumnClickScript(const std::string& script);

private:
    bool m_noAutoNameColumn = false;
    bool m_checkByProperty = false;
    bool m_checkByPropertyReverse = false;
    std::string m_checkPropertyName;
    bool m_autoSort = false;
    std::int32_t m_sortByIndex = -1;
    std::string m_sortBy;
    bool m_sortOrder = false;
    kernel::Ref<TMevra_ListColumn> m_actualColumn;
    std::string m_onSelectScript;
    std::string m_onClickScript;
    std::string m_onChangeScript;
    std::string m_onColumnClickScript;
    /// The "Name" column is shown: column clicks count from the descriptions.
    bool m_nameColumnShown = true;
    /// While rows are built, state changes are not the user's.
    bool m_suppressChanges = false;
    int m_changingRow = -1;
    bool m_changingChecked = false;
    kernel::Ref<TElement> m_changedElement;
    int m_changedRow = -1;
};
