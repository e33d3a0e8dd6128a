#pragma once

class QMimeData;
class TElement;

/**
 * Elements dragged between the program's windows. Qt's drag data is bytes, so an element travels as its checked
 * handle under a MIME type of the program's own: a drop finds the element only while it lives, so an element
 * freed during the drag (or a handle from another process) drops nothing.
 */
namespace shell {

inline constexpr const char* kElementMimeType = "application/x-quorda-element-handle";

/// New drag data carrying the element's handle; the caller owns it.
QMimeData* NewElementMimeData(TElement* element);
/// Whether the data was made by NewElementMimeData (from a tree view of this program).
bool CarriesElement(const QMimeData* data);
/// The element the data carries; none when it has been freed or the data carries none.
TElement* DroppedElement(const QMimeData* data);

} // namespace shell
