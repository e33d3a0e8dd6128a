/*
 * Finds and focuses a form's controls by number. A caller can count the components, ask an index
 * for its name and whether it can take the focus, then focus the one it chose. No list is kept
 * between calls, so an index holds only while the form's children stay the same.
 */
#include "forest/forms/QtFocusService.h"

#include "forest/forms/TStringGridMuj.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace forest_forms {

namespace {

// The form must arrive as a void* made from a QWidget*, since the cast is unchecked. An index out
// of range gives null, which the methods below turn into an empty name, false or no action.
QObject* Komponenta(void* formular, int index)
{
    const QList<QObject*> komponenty = static_cast<QWidget*>(formular)->findChildren<QObject*>();
    return index >= 0 && index < komponenty.size() ? komponenty[index] : nullptr;
}

} // namespace

int QtFocusService::PocetKomponent(void* formular)
{
    return static_cast<int>(static_cast<QWidget*>(formular)->findChildren<QObject*>().size());
}

std::string QtFocusService::JmenoKomponenty(void* formular, int index)
{
    QObject* komponenta = Komponenta(formular, index);
    return komponenta ? komponenta->objectName().toStdString() : std::string();
}

bool QtFocusService::JeOknem(void* formular, int index)
{
    QObject* komponenta = Komponenta(formular, index);
    return komponenta && komponenta->isWidgetType() && !qobject_cast<QLabel*>(komponenta);
}

void QtFocusService::Zaostri(void* formular, int index, const std::string& vlastnost, bool rozbal)
{
    auto* widget = qobject_cast<QWidget*>(Komponenta(formular, index));
    if (!widget)
        return;
    if (widget->isHidden())
        widget->show();
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* grid = dynamic_cast<TStringGridMuj*>(widget))
    {
        const int sloupec = grid->SloupecVlastnosti(vlastnost);
        const int radek = grid->RadekAktualnihoPrvku();
        if (radek > 0)
            grid->SetLRow(radek);
        // The row is handled first because setCurrentCell takes it from currentRow(); a negative
        // column leaves the cell as it is.
        if (sloupec >= 0)
            grid->setCurrentCell(grid->currentRow(), sloupec);
    }
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && rozbal)
        combo->showPopup();
}

} // namespace forest_forms
