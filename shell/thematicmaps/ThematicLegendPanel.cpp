/*
 * Builds the docked legend strip and fills it for a map. The constructor lays out a name label
 * above a row list; ShowMap empties and refills both on each call, taking captions and colour
 * numbers from ThematicLegend and turning each number into an icon through LegendSample. A row
 * whose colour gives no sample is left out, so the list can be shorter than the legend behind it.
 */
#include "shell/thematicmaps/ThematicLegendPanel.h"

#include "mapdoc/thematic/TThematicMaps.h"
#include "shell/TGraphic_Form.h"
#include "shell/thematicmaps/ThematicLegend.h"

#include "device/QtDrawing.h"
#include "graphics/ColorNumbers.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include <exception>
#include <string>

namespace thematicmaps {

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Wide enough for "Věkový stupeň 10" beside its sample, narrow enough to leave a small screen the map.
constexpr int kPanelWidth = 190;

} // namespace

std::optional<QPixmap> LegendSample(std::int32_t colour, const QSize& size)
{
    QPixmap sample(size);
    try
    {
        // DejBarvicku throws for a number it has no colour for; the catch below turns that into an
        // empty result, so a caller tests the optional instead of handling exceptions.
        sample.fill(device::ToQColor(DejBarvicku(colour)));
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
    QPainter frame(&sample);
    // A one-pixel pen draws the right and bottom edges one pixel past the rectangle's size: for 36
    // x 20 the rectangle is shrunk to 35 x 19, so the frame lands on columns 0 and 35 and rows 0
    // and 19.
    frame.drawRect(sample.rect().adjusted(0, 0, -1, -1));
    return sample;
}

ThematicLegendPanel::ThematicLegendPanel(QWidget* parent) : QDockWidget(QString::fromUtf8("Legenda mapy"), parent)
{
    setObjectName(TGraphic_Form::kLegendPanelName);
    setToolTip(QString::fromUtf8("Třídy zobrazené mapy a jejich barvy; zavřená legenda se znovu otevře v menu "
                                 "Zobrazení → Legenda mapy"));
    // It stays beside the map: a floating legend would be one more window to lose behind the main window.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_mapName = new QLabel(body);
    m_mapName->setObjectName("NazevMapy");
    QFont bold = m_mapName->font();
    bold.setBold(true);
    m_mapName->setFont(bold);
    m_mapName->setWordWrap(true);
    layout->addWidget(m_mapName);
    m_rows = new QListWidget(body);
    m_rows->setObjectName("TridyMapy");
    m_rows->setIconSize(QSize(kSampleWidth, kSampleHeight));
    // A selected row would be drawn over in the highlight colour and hide its sample's own.
    m_rows->setSelectionMode(QAbstractItemView::NoSelection);
    m_rows->setFocusPolicy(Qt::NoFocus);
    m_rows->setSpacing(1);
    layout->addWidget(m_rows, 1);
    body->setMinimumWidth(kPanelWidth);
    setWidget(body);
}

void ThematicLegendPanel::ShowMap(const TThematicMap* map)
{
    // Cleared ahead of the null check, so a project without a map keeps no rows of the map shown
    // before.
    m_rows->clear();
    if (!map)
    {
        m_mapName->setText(QString::fromUtf8("Projekt nemá mapu"));
        return;
    }
    m_mapName->setText(FromUtf8(map->GetName()));
    for (const LegendRow& row : ThematicLegend(*map))
        if (const std::optional<QPixmap> sample = LegendSample(row.colour, m_rows->iconSize()))
            m_rows->addItem(new QListWidgetItem(QIcon(*sample), FromUtf8(row.caption)));
    // Counts the list's items, not the legend's rows, so the notice also appears when each row was
    // dropped for want of a sample.
    if (m_rows->count() == 0)
    {
        auto* none = new QListWidgetItem(QString::fromUtf8("Mapa nemá třídy barev"));
        none->setFlags(Qt::NoItemFlags);
        m_rows->addItem(none);
    }
}

} // namespace thematicmaps
