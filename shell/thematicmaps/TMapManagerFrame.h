#pragma once

#include "kernel/Ref.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "shell/TMevraFrame.h"

#include <QPointer>

#include <string>

class QComboBox;
class QMainWindow;
class QMenu;
class QToolButton;
class TMapManagerFrame;

namespace thematicmaps {
class ThematicLegendPanel;
}

/**
 * The strip of the map manager for a tool bar: the drop-down list `Combo` of the project's maps, a speed button
 * that opens the map settings, and a popup menu on both. Its events reach the tool directly: choosing a map is a
 * map change, a double click on the list, the button and "Nastavení vrstev" open the settings, and the other
 * items have the tool run their scripts.
 */
class TMapManager_Frame : public TMevra_Frame
{
public:
    explicit TMapManager_Frame(QWidget* parent = nullptr);

    QComboBox* GetCombo() const { return m_combo; }
    QToolButton* GetButton() const { return m_button; }
    QMenu* GetPopup() const { return m_popup; }
    QToolButton* GetLegendButton() const { return m_legendButton; }
    /// The legend of the map shown: filled each time it opens.
    QMenu* GetLegend() const { return m_legend; }
    /// The legend strip of the map window, made (and shown) in `window` when there is none yet; null before.
    thematicmaps::ThematicLegendPanel* LegendPanel(QMainWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The tool the strip is bound to; null without one.
    TMapManagerFrame* ManagerTool() const;
    void AddItem(const char* name, const char* caption, void (TMapManagerFrame::*action)());

    QComboBox* m_combo;
    QToolButton* m_button;
    QMenu* m_popup;
    QToolButton* m_legendButton;
    QMenu* m_legend;
    QPointer<thematicmaps::ThematicLegendPanel> m_legendPanel;
};

/**
 * The map manager: switches the map that the graphic window shows. Its legend button lists the classes of the map
 * shown with their colours (thematicmaps::ThematicLegend), and so does the legend strip it docks into the map
 * window at the first map, refilled whenever the map shown or its layers change; `Legend` gives the same rows to
 * scripts (the printed sheet's legend). Writing `Maps` fills the frame's list with
 * the maps' names, selects the current map (`MapName`) and forces the next map change, which reports the current
 * map to the owners even though its name did not change.
 *
 * `MapChange` := true takes the map chosen in the list; when it is not already the current one (names compared
 * without regard to case) or the change is forced, it becomes the current map, message 57 (new map input, Data the
 * map) goes to the tool's owners, the queue is pumped so they take it, and a redraw request (36) follows.
 * `Setting` := true runs the layer dialog (TThematicMapsEditor) on the maps, with this tool to ask for redraws;
 * the map chosen in the dialog's list when it closes becomes the map shown.
 *
 * The menu's scripts are posted as message 112 from this tool and run at once.
 */
class TMapManagerFrame : public TMevraFrame
{
public:
    QUORDA_ELEMENT_CLASS(TMapManagerFrame)

    /// The scripts of the popup menu.
    static constexpr const char* kNewMapsScript = "Ryx\\NewMaps.zarvo";
    static constexpr const char* kSwitchOffScript = "Ryx\\Maps_Actual_SwitchOff.zarvo";
    static constexpr const char* kSwitchOnScript = "Ryx\\Maps_Actual_SwitchOn.zarvo";
    static constexpr const char* kProfilesScript = "Ryx\\Etc\\Maps\\Profiles\\Maps_Profiles.zarvo";

    /// Creates the strip without owner and binds it to this tool.
    void CreateFrame() override;

    TMapManager_Frame* GetManagerFrame() const;

    // --- Published ---
    TThematicMaps* GetMaps() const { return m_maps.Get(); }
    void SetMaps(TThematicMaps* maps);
    void SetMapChange(bool change);
    void SetSetting(bool setting);

    /// The legend's items: one per class of the current map, its colour as the item's icon; a disabled item
    /// saying so when the map has none.
    void FillLegend(QMenu& legend) const;
    /// The legend strip shows the classes of the current map (made and shown at the first map).
    void ShowLegend();
    /// The classes of the current map, a line "colour number;layer;caption" each; empty without a map.
    std::string GetLegend() const;

    // --- The popup menu ---
    void SettingFromMenu();
    void RenewMaps();
    void SwitchAllOff();
    void SwitchAllOn();
    void MapProfiles();

private:
    /// The map window the strip belongs to: its window tool's form; null when it belongs to none.
    QMainWindow* MapWindow() const;
    /// The map at the list's selected item; null without a selection.
    TThematicMap* SelectedMap() const;
    /// Selects the map in the list and makes it the map shown.
    void ShowMap(const TThematicMap& map);
    /// Posts the script from this tool and pumps the queue `pumps` times; false when the tool went meanwhile.
    bool RunScript(const char* script, int pumps);

    kernel::Ref<TThematicMaps> m_maps;
    bool m_forceChange = false;
};
