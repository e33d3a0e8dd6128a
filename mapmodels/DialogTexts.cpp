/*
 * Measures drawn polygons and formats areas as hectare text.
 */
#include "mapmodels/DialogTexts.h"

#include "kernel/PictureFormat.h"
#include "space/TPolyElement.h"

namespace mapmodels::dialogs {

QString Hectares(double squareMetres)
{
    // For example, 12345 square metres give 1.2345.
    return QString::fromStdString(kernel::FormatFloat("0.####", squareMetres / 10000));
}

double AreaOf(TElement* geometry)
{
    // A null geometry yields null here too, hence 0.
    auto* area = dynamic_cast<TPolyElement*>(geometry);
    return area ? area->GetArea() : 0;
}

} // namespace mapmodels::dialogs
