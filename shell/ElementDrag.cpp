/*
 * Writes an element's handle as decimal text under the program's MIME type and turns it back into
 * an element on a drop.
 */
#include "shell/ElementDrag.h"

#include "kernel/Ref.h"

#include <QByteArray>
#include <QMimeData>

namespace shell {

QMimeData* NewElementMimeData(TElement* element)
{
    auto* data = new QMimeData();
    data->setData(kElementMimeType, QByteArray::number(kernel::HandleOf(element)));
    return data;
}

bool CarriesElement(const QMimeData* data)
{
    return data && data->hasFormat(kElementMimeType);
}

TElement* DroppedElement(const QMimeData* data)
{
    if (!CarriesElement(data))
        return nullptr;
    // Text that is not a number ends as null here, not as a lookup of handle 0.
    bool number = false;
    const qlonglong handle = data->data(kElementMimeType).toLongLong(&number);
    return number ? kernel::Ref<TElement>::FromHandle(handle).Get() : nullptr;
}

} // namespace shell
