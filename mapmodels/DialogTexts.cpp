#include "mapmodels/DialogTexts.h"

#include "space/TPolyElement.h"

namespace mapmodels::dialogs {

QString Hectares(double squareMetres)
{
    QString text = QString::number(squareMetres / 10000, 'f', 4);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text;
}

double AreaOf(TElement* geometry)
{
    auto* area = dynamic_cast<TPolyElement*>(geometry);
    return area ? area->GetArea() : 0;
}

} // namespace mapmodels::dialogs
