#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <QDialog>
#include <QTableWidget>

#include <cstdint>
#include <string>
#include <vector>

class TOwnerEntity;

/**
 * The table of a condition filter: one column per filter property, rows combined by OR and the cells of a row by
 * AND. Enter or Down on the last row appends an empty one; rows can be moved and columns resized.
 */
class TConditionFilterGrid : public QTableWidget
{
public:
    explicit TConditionFilterGrid(QWidget* parent);

    /// The rows in the order the user sees them (moved rows included), as texts per column.
    std::vector<std::vector<std::string>> RowsInViewOrder() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Appends an empty row when the current row is the last one shown.
    void SGKeyDown(QKeyEvent* event);
};

/**
 * The condition filter's form: the grid SG under the label panel "AND" and beside the panel "OR", and the buttons
 * OK and "Storno".
 */
class TConditionFilterForm : public QDialog
{
public:
    TConditionFilterForm();

    TConditionFilterGrid* Grid() const { return m_grid; }

private:
    TConditionFilterGrid* m_grid;
};

/**
 * Lets the user type a table of attribute values for one layer and hands the layer filtered by them: DoIt shows
 * the table remembered for `FilterProperties` (the comma-separated column names), and on OK keeps its complete
 * rows, makes `Condition` of them ("@CONDITION=((A=1)AND(B='x'))OR(...)"), remembers the table with the window's
 * place and the column widths, builds the model of `LayerDescription` under `DataDirectory` with that condition
 * and makes it `Data`, which it also puts into an entity given as input at `DataIndex` (appended when that index is
 * beyond the entity's last). After "Storno" nothing changes.
 *
 * The table is remembered in "ConditionFilter.mev" in the user's configuration folder, one table at a time: a
 * different `FilterProperties` starts empty and replaces it on OK.
 */
class TConditionFilterDialog : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TConditionFilterDialog)

    void DoIt() override;

    TElement* GetData() const;
    /// Releases the previous Data (freed unless someone else owns it) and holds the element as a child.
    void SetData(TElement* data);
    std::int32_t GetDataIndex() const { return m_dataIndex; }
    void SetDataIndex(std::int32_t index) { m_dataIndex = index; }
    const std::string& GetDataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const std::string& folder) { m_dataDirectory = folder; }
    const std::string& GetLayerDescription() const { return m_layerDescription; }
    void SetLayerDescription(const std::string& description) { m_layerDescription = description; }
    const std::string& GetCondition() const { return m_condition; }
    void SetCondition(const std::string& condition) { m_condition = condition; }
    const std::string& GetFilterProperties() const { return m_filterProperties; }
    void SetFilterProperties(const std::string& properties) { m_filterProperties = properties; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }

    /// The table in use; null before the first DoIt.
    TOwnerEntity* GetFilterTable() const;

    /// The remembered table's file: "ConditionFilter.mev" in the user's configuration folder.
    static std::string TableFileName();
    /// "@CONDITION=" and the rows: whole numbers bare, other values in apostrophes with an apostrophe doubled.
    static std::string ConditionText(const std::vector<std::string>& header,
                                     const std::vector<std::vector<std::string>>& rows);

private:
    /// The remembered table when its name is `FilterProperties` (ignoring case), else a fresh one.
    void LoadTable();
    /// An empty table for `FilterProperties`, replacing the one in use.
    void MakeFreshTable();
    void ReplaceTable(TOwnerEntity* table);
    /// Puts the table into the form: window place, columns, rows and column widths.
    void FillForm(TConditionFilterForm& form) const;
    /// Takes the form's complete rows, window place and column widths into a fresh table.
    void TakeForm(const TConditionFilterForm& form);
    void SaveTable() const;
    void BuildData();
    void PutDataIntoInput();

    kernel::Ref<TElement> m_data;
    kernel::Ref<TOwnerEntity> m_table;
    std::int32_t m_dataIndex = 0;
    std::string m_dataDirectory;
    std::string m_layerDescription;
    std::string m_condition;
    std::string m_filterProperties;
    std::string m_fileName;
};
