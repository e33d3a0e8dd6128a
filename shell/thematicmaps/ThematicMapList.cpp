/*
 * Refills a list widget with one row per child and finds the row of the current map, which it
 * returns without selecting it.
 */
#include "shell/thematicmaps/ThematicMapList.h"

#include "kernel/CzechCollation.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "shell/thematicmaps/ThematicIcons.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace thematicmaps {

int FillMapList(QListWidget& list, TThematicMaps& maps)
{
    const QSignalBlocker quiet(&list);
    list.clear();
    int current = -1;
    for (int i = 0; i < maps.ElementsCount(); ++i)
    {
        TElement* child = maps.Get(i);
        // A null child still gets a row, with an empty name, so row numbers stay equal to child
        // indexes.
        const std::string name = child ? child->GetName() : std::string();
        list.addItem(new QListWidgetItem(MapIcon(), QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
        if (current < 0 && kernel::SameText(name, maps.GetMapName()))
            current = i;
    }
    return current;
}

} // namespace thematicmaps
