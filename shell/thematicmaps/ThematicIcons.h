#pragma once

#include <QIcon>

class TElement;

namespace thematicmaps {

/// The image indexes of the layer icons: one per layer kind, and the dimmed variant of each kDimmed later.
enum LayerImage : int
{
    kImageOther = 0,
    kImageLines = 1,
    kImageAreas = 2,
    kImagePoints = 3,
    kImageTexts = 4,
    kImageTextLayer = 5,
    kImageRaster = 6,
    kDimmed = 7,
    kLayerImageCount = 14,
};

/// The icon of a layer image index (0-13); an index out of range gives an empty icon.
QIcon LayerIcon(int index);
/// The icon of the map lists (image 0 of the map images).
QIcon MapIcon();

/**
 * The image index of a map's child in the layer lists: the text-layer image for a text layer, otherwise by the
 * first three letters of its name ("LIN", "SEL", "FOU", "ARE", "PNT", "TXT", "RAS"); the dimmed variant when the
 * child has no data, its data is empty or it is switched off.
 */
int LayerImageOf(TElement* child);

/// The element that holds a layer's data: its first child; null when it has none.
TElement* LayerData(TElement* child);
/// True when the layer's data holds elements.
bool LayerDataHoldsElements(TElement* child);

} // namespace thematicmaps
