#pragma once

#include <QDockWidget>
#include <QPixmap>

#include <cstdint>
#include <optional>

class QLabel;
class QListWidget;
class QSize;
class TThematicMap;

namespace thematicmaps {

/// A legend sample: a rectangle of `size` filled in the colour of that number and framed black; none for a colour
/// number that no palette or code gives.
std::optional<QPixmap> LegendSample(std::int32_t colour, const QSize& size);

/**
 * The legend of the map a map window shows, a strip docked at the window's right edge: the map's name and one row
 * per class of the map (ThematicLegend), a sample in the class's colour beside its caption. Its title bar's button
 * closes it; Zobrazení → Legenda mapy of the main window shows it again. The map manager makes it at the first map
 * it shows and fills it whenever the map shown or its classes change.
 */
class ThematicLegendPanel : public QDockWidget
{
public:
    /// The size of a row's colour sample, large enough to tell the colour at a glance.
    static constexpr int kSampleWidth = 36;
    static constexpr int kSampleHeight = 20;

    explicit ThematicLegendPanel(QWidget* parent = nullptr);

    /// Lists the classes of `map`; null says that the project has no map.
    void ShowMap(const TThematicMap* map);

    QLabel* GetMapName() const { return m_mapName; }
    QListWidget* GetRows() const { return m_rows; }

private:
    QLabel* m_mapName;
    QListWidget* m_rows;
};

} // namespace thematicmaps
