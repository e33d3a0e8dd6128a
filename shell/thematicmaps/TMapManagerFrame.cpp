/*
 * Runs a tool bar strip from which the user picks the thematic map to show, and keeps the current
 * map name, the owners' view and the legend in step with that choice. The strip's signals look up
 * the bound tool when they fire and call its setters, so widgets and property writes take the same
 * path. Filling the list forces a map change, which stores the name, posts the new input, pumps
 * the queue, then posts a redraw request. Pumping and the modal dialog can destroy the tool, so a
 * kernel::Alive guard is tested before its members are used again.
 */
#include "shell/thematicmaps/TMapManagerFrame.h"

#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "shell/TExtendedFormTool.h"
#include "shell/thematicmaps/TThematicMapsEditor.h"
#include "shell/thematicmaps/ThematicIcons.h"
#include "shell/thematicmaps/ThematicLegend.h"
#include "shell/thematicmaps/ThematicLegendPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

#include <optional>

namespace {

// MapChange and Setting act as triggers: writing true performs the action, writing false does
// nothing, and there is no value to read back.
constexpr kernel::PropInfo kMapManagerFrameProperties[] = {
    kernel::Property<&TMapManagerFrame::GetMaps, &TMapManagerFrame::SetMaps>("Maps").NotStored(),
    kernel::WriteOnly<&TMapManagerFrame::SetMapChange>("MapChange"),
    kernel::WriteOnly<&TMapManagerFrame::SetSetting>("Setting"),
    kernel::ReadOnly<&TMapManagerFrame::GetLegend>("Legend"),
};

/// How many items the list shows when it drops down.
constexpr int kVisibleItems = 20;
/// The legend strip's width when it first comes, in pixels.
constexpr int kLegendPanelWidth = 200;

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMapManagerFrame, TMevraFrame, kMapManagerFrameProperties);

// --- The strip ---

TMapManager_Frame::TMapManager_Frame(QWidget* parent) : TMevra_Frame(parent)
{
    setObjectName("MapManager_Frame");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);

    m_combo = new QComboBox(this);
    m_combo->setObjectName("Combo");
    m_combo->setToolTip(QString::fromUtf8("Výběr mapy pro zobrazení"));
    m_combo->setMaxVisibleItems(kVisibleItems);
    m_combo->setMinimumContentsLength(16);
    // The double click that opens the settings is caught in eventFilter, since QComboBox has no
    // signal for it.
    m_combo->installEventFilter(this);
    layout->addWidget(m_combo, 1);

    m_button = new QToolButton(this);
    m_button->setObjectName("SpeedButton1");
    m_button->setToolTip(QString::fromUtf8("Nastavení map a zobrazení vrstev"));
    m_button->setAutoRaise(true);
    m_button->setIcon(thematicmaps::MapIcon());
    layout->addWidget(m_button);

    m_legendButton = new QToolButton(this);
    m_legendButton->setObjectName("Legenda");
    m_legendButton->setText(QString::fromUtf8("Legenda"));
    m_legendButton->setToolTip(QString::fromUtf8("Legenda zobrazené mapy: třídy a jejich barvy"));
    m_legendButton->setAutoRaise(true);
    // InstantPopup opens the menu on the press itself, so the button needs no clicked handler.
    m_legendButton->setPopupMode(QToolButton::InstantPopup);
    m_legend = new QMenu(m_legendButton);
    m_legend->setObjectName("LegendaMapy");
    m_legendButton->setMenu(m_legend);
    QObject::connect(m_legend, &QMenu::aboutToShow, this, [this] {
        if (TMapManagerFrame* tool = ManagerTool())
            tool->FillLegend(*m_legend);
    });
    layout->addWidget(m_legendButton);

    m_popup = new QMenu(this);
    m_popup->setObjectName("PopupMenu1");
    AddItem("Nastaveni1", "Nastavení vrstev", &TMapManagerFrame::SettingFromMenu);
    AddItem("VypnoutVse1", "Vypnout všechny vrstvy", &TMapManagerFrame::SwitchAllOff);
    AddItem("ZapnoutVse1", "Zapnout všechny vrstvy", &TMapManagerFrame::SwitchAllOn);
    AddItem("ObnovitMapy1", "Obnovit mapy", &TMapManagerFrame::RenewMaps);
    AddItem("ProfilyMap1", "Profily map", &TMapManagerFrame::MapProfiles);
    // The casts give the initializer list one common type. The requested position is in the
    // coordinates of the widget clicked, so each handler maps it with its own widget.
    for (QWidget* widget : {static_cast<QWidget*>(m_combo), static_cast<QWidget*>(m_button)})
    {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(widget, &QWidget::customContextMenuRequested, this,
                         [this, widget](const QPoint& at) { m_popup->popup(widget->mapToGlobal(at)); });
    }

    // QComboBox sends activated for a choice by the user only, not for setCurrentIndex or clear.
    // Code that changes the list itself, as SetMaps and ShowMap do, must therefore call
    // SetMapChange on its own.
    QObject::connect(m_combo, &QComboBox::activated, this, [this](int) {
        if (TMapManagerFrame* tool = ManagerTool())
            tool->SetMapChange(true);
    });
    QObject::connect(m_button, &QToolButton::clicked, this, [this] {
        if (TMapManagerFrame* tool = ManagerTool())
            tool->SetSetting(true);
    });
}

thematicmaps::ThematicLegendPanel* TMapManager_Frame::LegendPanel(QMainWindow* window)
{
    // A null window means "do not create": the caller gets the existing panel or null. The
    // QPointer turns null when the panel is destroyed with its window, so a later call can build a
    // new one.
    if (m_legendPanel || !window)
        return m_legendPanel.data();
    m_legendPanel = new thematicmaps::ThematicLegendPanel(window);
    window->addDockWidget(Qt::RightDockWidgetArea, m_legendPanel);
    // Shown before the handler below is connected, so a signal sent by this call does not lead
    // back into ShowLegend.
    m_legendPanel->show();
    window->resizeDocks({m_legendPanel.data()}, {kLegendPanelWidth}, Qt::Horizontal);
    // Shown again after the user closed it, it lists the map shown now.
    QObject::connect(m_legendPanel.data(), &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (TMapManagerFrame* tool = ManagerTool(); tool && visible)
            tool->ShowLegend();
    });
    return m_legendPanel.data();
}

TMapManagerFrame* TMapManager_Frame::ManagerTool() const
{
    // Null both without a tool and with a tool of another class, so each handler tests the result.
    return dynamic_cast<TMapManagerFrame*>(GetTool());
}

void TMapManager_Frame::AddItem(const char* name, const char* caption, void (TMapManagerFrame::*action)())
{
    QAction* item = m_popup->addAction(QString::fromUtf8(caption));
    item->setObjectName(name);
    // The tool is looked up when the item is triggered, not when it is added: the constructor adds
    // the items before CreateFrame binds a tool.
    QObject::connect(item, &QAction::triggered, this, [this, action] {
        if (TMapManagerFrame* tool = ManagerTool())
            (tool->*action)();
    });
}

bool TMapManager_Frame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_combo && event->type() == QEvent::MouseButtonDblClick)
    {
        if (TMapManagerFrame* tool = ManagerTool())
            tool->SetSetting(true);
        // The event is swallowed even when no tool is bound, so the combo box does not handle the
        // second press as well.
        return true;
    }
    return TMevra_Frame::eventFilter(watched, event);
}

// --- The tool ---

void TMapManagerFrame::CreateFrame()
{
    auto* frame = new TMapManager_Frame();
    frame->SetTool(this);
    SetFrame(frame);
}

TMapManager_Frame* TMapManagerFrame::GetManagerFrame() const
{
    return dynamic_cast<TMapManager_Frame*>(GetFrame());
}

void TMapManagerFrame::SetMaps(TThematicMaps* maps)
{
    m_maps = maps;
    if (TMapManager_Frame* frame = GetManagerFrame())
    {
        QComboBox* combo = frame->GetCombo();
        combo->clear();
        int selected = -1;
        if (maps)
            for (int i = 0; i < maps->ElementsCount(); ++i)
                if (auto* map = dynamic_cast<TThematicMap*>(maps->Get(i)))
                {
                    // count() is read before the item is added, so it is the index this map is
                    // about to get. With a connection, map A and map B as children and B current,
                    // the count at B is 1 and so is the selection. Of several maps with the same
                    // name the first wins.
                    if (selected < 0 && kernel::SameText(map->GetName(), maps->GetMapName()))
                        selected = combo->count();
                    combo->addItem(FromUtf8(map->GetName()));
                }
        // Needed for -1 too: adding the first item to an empty combo box selects it, and without
        // this call that map would pass for a chosen one when no name matched.
        combo->setCurrentIndex(selected);
    }
    // The selected map is the one whose name is already current, so without the flag SetMapChange
    // would return early and the owners would never receive the map. If nothing is selected, the
    // flag stays set for the next choice.
    m_forceChange = true;
    // SetMapChange pumps messages, which may destroy the tool. The legend is refreshed here as
    // well because SetMapChange returns before doing so when no map is selected.
    kernel::Alive alive(this);
    SetMapChange(true);
    if (alive)
        ShowLegend();
}

TThematicMap* TMapManagerFrame::SelectedMap() const
{
    TMapManager_Frame* frame = GetManagerFrame();
    TThematicMaps* maps = m_maps.Get();
    if (!frame || !maps)
        return nullptr;
    // The index is counted down by maps only, as the null test comes before the decrement. For map
    // A, a connection and map B with index 1, A lowers it to 0, the connection leaves it alone,
    // and B is returned.
    int index = frame->GetCombo()->currentIndex();
    if (index < 0)
        return nullptr;
    // The list holds the maps alone: its index counts maps, skipping the connections among the children.
    for (int i = 0; i < maps->ElementsCount(); ++i)
        if (auto* map = dynamic_cast<TThematicMap*>(maps->Get(i)); map && index-- == 0)
            return map;
    return nullptr;
}

void TMapManagerFrame::SetMapChange(bool change)
{
    if (!change)
        return;
    TThematicMap* map = SelectedMap();
    if (!map)
        return;
    // Not null here: SelectedMap returns a map only when m_maps is set.
    TThematicMaps* maps = m_maps.Get();
    if (!m_forceChange && kernel::SameText(maps->GetMapName(), map->GetName()))
        return;
    m_forceChange = false;
    // The name is stored before the messages go out, so an owner handling tm_NewInput already
    // finds the new map as the current one.
    maps->SetMapName(map->GetName());
    kernel::Alive alive(this);
    PostMsgToOwners(tm_NewInput, map);
    // Lets the owners take the new map before the redraw request is queued. The handlers run
    // inside this call and may destroy the tool.
    kernel::PumpMessages();
    if (!alive)
        return;
    PostMsgToOwners(tm_ReViewRequest);
    ShowLegend();
}

void TMapManagerFrame::SetSetting(bool setting)
{
    if (!setting)
        return;
    // The editor lives until the end of this method, so its chosen map can still be read after the
    // dialog has closed. Without maps its DoIt returns at once and no map is chosen.
    kernel::ElementPtr<TThematicMapsEditor> editor = kernel::MakeElement<TThematicMapsEditor>();
    editor->SetInput(m_maps.Get());
    editor->SetPostTool(this);
    kernel::Alive alive(this);
    editor->DoIt();
    // The map the forester left chosen in the dialog is the one to look at.
    TThematicMap* chosen = editor->ChosenMap();
    // The guard comes first because m_maps is a member, and m_maps is tested again because the
    // maps may have gone while the dialog ran.
    if (alive && chosen && m_maps && !kernel::SameText(chosen->GetName(), m_maps->GetMapName()))
        ShowMap(*chosen);
    // Layers switched on or off in the dialog bring their classes or take them away.
    if (alive)
        ShowLegend();
}

void TMapManagerFrame::ShowMap(const TThematicMap& map)
{
    TMapManager_Frame* frame = GetManagerFrame();
    if (!frame)
        return;
    // findText matches the whole text with regard to case, against the names listed by the last
    // SetMaps. A map added or renamed since then is not found, and the map shown stays as it is.
    const int index = frame->GetCombo()->findText(FromUtf8(map.GetName()));
    if (index < 0)
        return;
    frame->GetCombo()->setCurrentIndex(index);
    SetMapChange(true);
}

void TMapManagerFrame::FillLegend(QMenu& legend) const
{
    legend.clear();
    TThematicMaps* maps = m_maps.Get();
    TThematicMap* map = maps ? maps->GetActualMap() : nullptr;
    std::vector<thematicmaps::LegendRow> rows;
    if (map)
        rows = thematicmaps::ThematicLegend(*map);
    // A row without a sample gets no item, so the menu may hold fewer items than there are rows.
    for (const thematicmaps::LegendRow& row : rows)
        if (const std::optional<QPixmap> sample = thematicmaps::LegendSample(row.colour, QSize(24, 14)))
            legend.addAction(QIcon(*sample), FromUtf8(row.caption));
    // Reached with no map, with no rows, or when no row had a sample. The item is disabled because
    // it is a note, not a choice.
    if (legend.isEmpty())
        legend.addAction(FromUtf8(map ? "Mapa " + map->GetName() + " nemá třídy barev" : std::string("Projekt nemá mapu")))
            ->setEnabled(false);
}

QMainWindow* TMapManagerFrame::MapWindow() const
{
    // The window tool the strip belongs to; a strip placed in no such tool, in the main window above it.
    if (auto* window = const_cast<TMapManagerFrame*>(this)->FindClassInOwners<TExtendedFormTool>())
        if (window->GetForm())
            return window->GetForm();
    // The walk starts at the frame's parent and stops at the nearest main window; without a frame
    // the result is null.
    QWidget* frame = GetFrame();
    for (QWidget* above = frame ? frame->parentWidget() : nullptr; above; above = above->parentWidget())
        if (auto* window = qobject_cast<QMainWindow*>(above))
            return window;
    return nullptr;
}

void TMapManagerFrame::ShowLegend()
{
    TThematicMaps* maps = m_maps.Get();
    TThematicMap* map = maps ? maps->GetActualMap() : nullptr;
    TMapManager_Frame* frame = GetManagerFrame();
    // The strip comes with the first map; until then there is nothing to explain.
    thematicmaps::ThematicLegendPanel* panel = frame ? frame->LegendPanel(map ? MapWindow() : nullptr) : nullptr;
    // isHidden() is true only for a panel hidden explicitly, so one whose window is not on screen
    // yet is still refreshed. A panel the user closed is skipped and catches up through its
    // visibility handler. A null map is passed on to an existing panel.
    if (panel && !panel->isHidden())
        panel->ShowMap(map);
}

std::string TMapManagerFrame::GetLegend() const
{
    TThematicMaps* maps = m_maps.Get();
    TThematicMap* map = maps ? maps->GetActualMap() : nullptr;
    std::string lines;
    if (map)
        for (const thematicmaps::LegendRow& row : thematicmaps::ThematicLegend(*map))
            lines += std::to_string(row.colour) + ";" + row.layer + ";" + row.caption + "\n";
    return lines;
}

void TMapManagerFrame::SettingFromMenu()
{
    SetSetting(true);
}

bool TMapManagerFrame::RunScript(const char* script, int pumps)
{
    // The loop stops as soon as a handler destroys the tool. With pumps at 0 the script is only
    // queued and waits for the next turn of the message queue.
    kernel::Alive alive(this);
    PostTextMsg(tm_RunScript, script);
    for (int i = 0; i < pumps && alive; ++i)
        kernel::PumpMessages();
    return static_cast<bool>(alive);
}

void TMapManagerFrame::RenewMaps()
{
    RunScript(kNewMapsScript, 0);
}

void TMapManagerFrame::SwitchAllOff()
{
    // The dialog opens after the two pumps, so its rows are built from the layers as they are once
    // the queue has been handled. A false result means the tool is gone, and SetSetting must not
    // be called.
    if (RunScript(kSwitchOffScript, 2))
        SetSetting(true);
}

void TMapManagerFrame::SwitchAllOn()
{
    if (RunScript(kSwitchOnScript, 2))
        SetSetting(true);
}

void TMapManagerFrame::MapProfiles()
{
    RunScript(kProfilesScript, 2);
}
