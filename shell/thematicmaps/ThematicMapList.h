#pragma once

class QListWidget;
class TThematicMaps;

namespace thematicmaps {

/**
 * Fills a map list with the maps' children, quietly (no selection signal while it is refilled), and returns the
 * row of the current map (`MapName`), or -1 when no child bears that name.
 */
int FillMapList(QListWidget& list, TThematicMaps& maps);

} // namespace thematicmaps
