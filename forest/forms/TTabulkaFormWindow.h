#pragma once

#include "forest/codelists/ForestDialogs.h"

#include <QDialog>

class QLabel;
class QTableView;

namespace forest_forms {

class TableRowsModel;

/**
 * The table window "TabulkaForm" (caption "Tabulka") as a Qt dialog: the label Label1 over the grid DBGrid1, which
 * edits the window's table through a TableRowsModel. Without a table the grid stays empty.
 */
class TTabulkaFormWindow : public QDialog
{
public:
    explicit TTabulkaFormWindow(const forest::TTabulkaForm& form, QWidget* parent = nullptr);

    QLabel* Label1() const { return m_label1; }
    QTableView* DBGrid1() const { return m_grid; }

private:
    QLabel* m_label1;
    QTableView* m_grid;
    TableRowsModel* m_model = nullptr;
};

} // namespace forest_forms
