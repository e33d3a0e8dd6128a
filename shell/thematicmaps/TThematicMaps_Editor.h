#pragma once

#include "shell/TFormTool.h"

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <string>

class QFrame;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TElement;
class TInterpretLayer;

namespace thematicmaps {

/// What the layer list's items keep beside their texts.
enum LayerItemRole : int
{
    kElementRole = Qt::UserRole + 1, ///< the handle of the map's child the item shows
    kImageRole,                      ///< the item's image index (0-13)
    kCheckedRole,                    ///< the check state the item had before the change under way
};

/// The colour of a layer's name: red without data, grey (170, 170, 170) when its data is empty, else black.
QColor LayerTextColor(TElement* child);
/// How far the colour rectangle of the "B" column keeps from the cell's edges: 2 pixels when the layer uses its
/// colour, 7 when it does not.
int ColorInset(const TInterpretLayer& layer);

/**
 * Draws the layer list: the name column in the layer's text colour (bold when selected), the "B" column as a
 * rectangle of the layer's colour inset by ColorInset.
 */
class LayerItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

/// Draws the map list with the selected map in bold.
class MapItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace thematicmaps

/**
 * The window of TThematicMaps_Editor: the map list "Mapy:" (in the panel `Panel_Maps`), the layer list
 * `ListLayers` with check boxes and the columns "Vrstva" and "B", and the bottom panel `Panel_Props`, empty
 * for scripts to fill. A mouse release over the list reaches the tool through OnLayerMouseUp.
 */
class TTematicMap_Editor_Form : public TMevraForm
{
public:
    using LayerMouseUp = std::function<void(QTreeWidgetItem* item, int column, Qt::MouseButton button)>;

    TTematicMap_Editor_Form();
    const char* FormClassName() const override { return "TTematicMap_Editor_Form"; }

    QWidget* GetMapPanel() const { return m_mapPanel; }
    QListWidget* GetMapList() const { return m_mapList; }
    QTreeWidget* GetLayerList() const { return m_layerList; }
    QFrame* GetPropsPanel() const { return m_propsPanel; }

    bool GetUpdating() const { return m_updating; }
    void SetUpdating(bool updating) { m_updating = updating; }
    void SetOnLayerMouseUp(LayerMouseUp event) { m_onLayerMouseUp = std::move(event); }
    /// What a mouse release of `button` over the list's point `at` (viewport coordinates) does.
    void LayerMouseRelease(const QPoint& at, Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_mapPanel = nullptr;
    QListWidget* m_mapList = nullptr;
    QTreeWidget* m_layerList = nullptr;
    QFrame* m_propsPanel = nullptr;
    bool m_updating = true;
    LayerMouseUp m_onLayerMouseUp;
};

/**
 * The layer window of the project's thematic maps (`Input`, a TThematicMaps): the maps on the left; the chosen
 * map's layers in a list with a check box each (checked: drawn), an icon for the layer's kind (dimmed when the
 * layer is off or has nothing to draw) and its colour in the "B" column. Unchecking or checking a layer switches
 * it at once and runs `OnReviewScript` (`Review`), which is where the program redraws. A click on the colour
 * toggles whether the layer uses it; a right click picks another colour.
 *
 * While the list is being filled, and until the window is shown, its check changes are the filling's own and
 * change nothing.
 */
class TThematicMaps_Editor : public TFormTool
{
public:
    QUORDA_ELEMENT_CLASS(TThematicMaps_Editor)

    /// The window with key preview, its events bound as the form tool binds them, updating until shown.
    void CreateForm() override;
    /// The inherited handling; maps fill the map list and show their current map's layers.
    void SetInput(TElement* input) override;
    /// Shows or hides the window; either way its check changes count from now on.
    void SetVisible(bool visible) override;

    /// Shows the layers of the Input's child at `index` (an empty list for an index out of range).
    void SelectMap(int index);
    TTematicMap_Editor_Form* EditorForm() const;

    // --- Published ---
    void SetMapListVisible(bool visible);
    void SetPropertyListVisible(bool visible);
    const std::string& GetOnReviewScript() const { return m_onReviewScript; }
    void SetOnReviewScript(const std::string& script) { m_onReviewScript = script; }
    void SetReview(bool review);

private:
    void FillMapList();
    void LayerCheckChanged(QTreeWidgetItem* item, int column);
    void LayerMouseUp(QTreeWidgetItem* item, int column, Qt::MouseButton button);

    std::string m_onReviewScript;
};
