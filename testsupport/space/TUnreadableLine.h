#pragma once

#include "space/TPolyElement.h"

/// A line whose vertices cannot be read while armed, as a line of a damaged file or layer fails its reader: the
/// tools that walk lines must stop with the reason, not go on with a part of the layer.
class TUnreadableLine : public TPolyLineElement
{
public:
    QUORDA_ELEMENT_CLASS(TUnreadableLine)
public:
    bool armed = false;

    T2DCoordinate* GetCoordElement(int index) const override;
    int GetCoordElements(int from, int count, T2DCoordinate** out) const override;
};
