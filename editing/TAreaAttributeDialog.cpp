/*
 * Makes a label under the given parent, places it in one grid cell and hands it back to the
 * caller.
 */
#include "editing/TAreaAttributeDialog.h"

#include <QGridLayout>
#include <QLabel>

namespace editing::area_dialogs {

QLabel* AddLabel(QGridLayout* grid, QWidget* parent, const char* text, int row, int column)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    grid->addWidget(label, row, column);
    return label;
}

} // namespace editing::area_dialogs
