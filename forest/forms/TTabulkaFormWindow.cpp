/*
 * Builds the table dialog from top to bottom, the form's label and then the grid, which gets a
 * model only when the form brings a table.
 */
#include "forest/forms/TTabulkaFormWindow.h"

#include "forest/forms/TableRowsModel.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace forest_forms {

TTabulkaFormWindow::TTabulkaFormWindow(const forest::TTabulkaForm& form, QWidget* parent) : QDialog(parent)
{
    setObjectName("TabulkaForm");
    setWindowTitle(QStringLiteral("Tabulka"));
    auto* layout = new QVBoxLayout(this);
    m_label1 = new QLabel(QString::fromStdString(form.label1), this);
    m_label1->setObjectName("Label1");
    layout->addWidget(m_label1);
    m_grid = new QTableView(this);
    m_grid->setObjectName("DBGrid1");
    if (form.table != nullptr)
    {
        // The model keeps a reference, so the table must outlive the window.
        m_model = new TableRowsModel(*form.table, this);
        m_grid->setModel(m_model);
    }
    layout->addWidget(m_grid);
    resize(640, 400);
}

} // namespace forest_forms
