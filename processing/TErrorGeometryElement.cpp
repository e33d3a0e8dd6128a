/*
 * Registers the two error classes with the element class system and publishes the fault's code and
 * position as named properties, read and written through the accessors; the collection class
 * passes no property table.
 */
#include "processing/TErrorGeometryElement.h"

#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kErrorGeometryElementProperties[] = {
    kernel::Property<&TErrorGeometryElement::GetErrorCode, &TErrorGeometryElement::SetErrorCode>("ErrorCode"),
    kernel::Property<&TErrorGeometryElement::GetErrX, &TErrorGeometryElement::SetErrX>("ErrX"),
    kernel::Property<&TErrorGeometryElement::GetErrY, &TErrorGeometryElement::SetErrY>("ErrY"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TErrorGeometryElement, TGeometryElement, kErrorGeometryElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TErrorElementCollection, TGeometryElementCollection);
