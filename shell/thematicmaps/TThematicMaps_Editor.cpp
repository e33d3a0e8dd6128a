/*
 * Drives a window that lists the maps of its Input and shows the selected map's children in a tree
 * with a check box and a colour cell. SetInput fills the map list, a change of its row runs
 * SelectMap to rebuild the tree, and a check or a click on the colour changes the layer at once
 * and posts the review script. Tree items carry an element handle, the last handled check state
 * and a picture number, and the handle is resolved on each use because the element may be gone.
 * The form's updating flag keeps check handling quiet while the tree is built.
 */
#include "shell/thematicmaps/TThematicMaps_Editor.h"

#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "outside/interpret/TInterpretLayer.h"
#include "platform/Dialogs.h"
#include "shell/thematicmaps/ThematicIcons.h"
#include "shell/thematicmaps/ThematicLegend.h"
#include "shell/thematicmaps/ThematicMapList.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr kernel::PropInfo kThematicMaps_EditorProperties[] = {
    kernel::WriteOnly<&TThematicMaps_Editor::SetMapListVisible>("MapListVisible"),
    kernel::WriteOnly<&TThematicMaps_Editor::SetPropertyListVisible>("PropertyListVisible"),
    kernel::Property<&TThematicMaps_Editor::GetOnReviewScript, &TThematicMaps_Editor::SetOnReviewScript>(
        "OnReviewScript"),
    kernel::WriteOnly<&TThematicMaps_Editor::SetReview>("Review"),
};

/// The columns of the layer list.
enum LayerColumn : int
{
    kNameColumn = 0,
    kColorColumn = 1,
};

constexpr int kNameColumnWidth = 125;
constexpr int kColorColumnWidth = 25;
// Margins in pixels on each side of the colour swatch. In a cell 25 pixels wide the swatch is 21
// wide when the layer uses its colour (25 - 2 * 2) and 11 when it does not (25 - 2 * 7).
constexpr int kInsetUsingColor = 2;
constexpr int kInsetNotUsingColor = 7;

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The platform colour 0x00BBGGRR as a Qt colour.
QColor ToQColor(std::int32_t color)
{
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. Reading the bytes in
    // the usual RGB order would swap red and blue.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

/// The map's child an item of the layer list shows; null when it is gone.
TElement* ElementOfIndex(const QModelIndex& index)
{
    // The handle is stored in the name column alone, so an index of the colour column must go to
    // its sibling first.
    const QModelIndex first = index.sibling(index.row(), kNameColumn);
    return kernel::ElementOfHandle(first.data(thematicmaps::kElementRole).toLongLong());
}

TElement* ElementOfItem(const QTreeWidgetItem* item)
{
    return item ? kernel::ElementOfHandle(item->data(kNameColumn, thematicmaps::kElementRole).toLongLong()) : nullptr;
}

void SetItemImage(QTreeWidgetItem* item, int image)
{
    // The number is kept beside the icon because it cannot be read back from a QIcon, and
    // LayerCheckChanged works out the dimmed or plain picture from it. In a tree, both calls can
    // report the item as changed.
    item->setData(kNameColumn, thematicmaps::kImageRole, image);
    item->setIcon(kNameColumn, thematicmaps::LayerIcon(image));
}

} // namespace

namespace thematicmaps {

QColor LayerTextColor(TElement* child)
{
    // Red marks a child without data, grey one whose data hold no elements, black the rest.
    // Missing data must be tested first, or such a child could be taken for an empty one.
    if (!LayerData(child))
        return QColor(255, 0, 0);
    if (!LayerDataHoldsElements(child))
        return QColor(170, 170, 170);
    return QColor(0, 0, 0);
}

int ColorInset(const TInterpretLayer& layer)
{
    return layer.GetUseColor() ? kInsetUsingColor : kInsetNotUsingColor;
}

void LayerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TElement* child = ElementOfIndex(index);
    if (index.column() == kColorColumn)
    {
        // The base class paints first, so that the cell's background and selection lie under the
        // swatch. A child that is no TInterpretLayer, or is gone, gets no swatch.
        QStyledItemDelegate::paint(painter, option, index);
        if (auto* layer = dynamic_cast<TInterpretLayer*>(child))
        {
            const int inset = ColorInset(*layer);
            const QRect cell = option.rect.adjusted(inset, inset, -inset, -inset);
            painter->fillRect(cell, ToQColor(layer->GetColor()));
        }
        return;
    }
    // The option is const, so the colours and the font are changed in a copy.
    QStyleOptionViewItem styled(option);
    const QColor text = LayerTextColor(child);
    styled.palette.setColor(QPalette::Text, text);
    // Set for selected text too, so the colour keeps its meaning on the selected row; bold type
    // marks the selection as well.
    styled.palette.setColor(QPalette::HighlightedText, text);
    if (option.state & QStyle::State_Selected)
        styled.font.setBold(true);
    QStyledItemDelegate::paint(painter, styled, index);
}

void MapItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem styled(option);
    if (option.state & QStyle::State_Selected)
        styled.font.setBold(true);
    QStyledItemDelegate::paint(painter, styled, index);
}

} // namespace thematicmaps

QUORDA_DEFINE_ELEMENT_CLASS(TThematicMaps_Editor, TFormTool, kThematicMaps_EditorProperties);

// --- The window ---

TTematicMap_Editor_Form::TTematicMap_Editor_Form()
{
    setObjectName("TematicMap_Editor_Form");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, central);

    m_mapPanel = new QWidget(splitter);
    m_mapPanel->setObjectName("Panel_Maps");
    auto* mapLayout = new QVBoxLayout(m_mapPanel);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->addWidget(new QLabel(QStringLiteral("Mapy:"), m_mapPanel));
    m_mapList = new QListWidget(m_mapPanel);
    m_mapList->setObjectName("ListMaps");
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    m_mapList->setItemDelegate(new thematicmaps::MapItemDelegate(m_mapList));
    mapLayout->addWidget(m_mapList, 1);

    m_layerList = new QTreeWidget(splitter);
    m_layerList->setObjectName("ListLayers");
    m_layerList->setRootIsDecorated(false);
    m_layerList->setColumnCount(2);
    m_layerList->setHeaderLabels({QStringLiteral("Vrstva"), QStringLiteral("B")});
    m_layerList->header()->setStretchLastSection(false);
    // The style's least section may be wider than the colour column.
    m_layerList->header()->setMinimumSectionSize(kColorColumnWidth);
    m_layerList->setColumnWidth(kNameColumn, kNameColumnWidth);
    m_layerList->setColumnWidth(kColorColumn, kColorColumnWidth);
    m_layerList->setItemDelegate(new thematicmaps::LayerItemDelegate(m_layerList));
    // An item view receives its mouse events on the viewport, so a filter on the tree itself would
    // not see the release.
    m_layerList->viewport()->installEventFilter(this);
    splitter->addWidget(m_mapPanel);
    splitter->addWidget(m_layerList);
    layout->addWidget(splitter, 1);

    m_propsPanel = new QFrame(central);
    m_propsPanel->setObjectName("Panel_Props");
    m_propsPanel->setFrameShape(QFrame::StyledPanel);
    m_propsPanel->setMinimumHeight(24);
    layout->addWidget(m_propsPanel);
    setCentralWidget(central);
    resize(320, 360);
}

void TTematicMap_Editor_Form::LayerMouseRelease(const QPoint& at, Qt::MouseButton button)
{
    // The position is relative to the viewport, as itemAt and columnAt expect. A release below the
    // last item finds none and is ignored.
    QTreeWidgetItem* item = m_layerList->itemAt(at);
    if (item && m_onLayerMouseUp)
        m_onLayerMouseUp(item, m_layerList->columnAt(at.x()), button);
}

bool TTematicMap_Editor_Form::eventFilter(QObject* watched, QEvent* event)
{
    // The form also sees the events of the whole application (key preview): only the list's own are taken.
    if (m_layerList && watched == m_layerList->viewport() && event->type() == QEvent::MouseButtonRelease)
    {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The callback runs before the tree handles the release. The event is then passed on, so
        // the check boxes still work.
        LayerMouseRelease(mouse->position().toPoint(), mouse->button());
    }
    return TMevraForm::eventFilter(watched, event);
}

// --- The tool ---

void TThematicMaps_Editor::CreateForm()
{
    auto* form = new TTematicMap_Editor_Form();
    AdoptForm(form);
    form->SetKeyPreview(true);
    form->SetTool(this);
    // Holds check handling back from the start; SetVisible lifts it once the base class has
    // changed the form's visibility.
    form->SetUpdating(true);
    // The form may outlive the tool only between the tool's Destroy and the form's deletion: the handlers check.
    kernel::Ref<TThematicMaps_Editor> self(this);
    form->SetOnCloseQuery([self, form](bool& canClose) {
        if (TThematicMaps_Editor* tool = self.Get())
            tool->FormCloseQuery(form, canClose);
    });
    form->SetOnCanResize([self, form](int& width, int& height, bool& resize) {
        if (TThematicMaps_Editor* tool = self.Get())
            tool->FormCanResize(form, width, height, resize);
    });
    form->SetOnConstrainedResize([self, form](int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {
        if (TThematicMaps_Editor* tool = self.Get())
            tool->FormConstrainedResize(form, minWidth, minHeight, maxWidth, maxHeight);
    });
    form->SetOnResize([self, form] {
        if (TThematicMaps_Editor* tool = self.Get())
            tool->FormResize(form);
    });
    form->SetOnShow([self, form] {
        if (TThematicMaps_Editor* tool = self.Get())
            tool->FormShow(form);
    });
    form->SetOnLayerMouseUp([self](QTreeWidgetItem* item, int column, Qt::MouseButton button) {
        if (TThematicMaps_Editor* tool = self.Get())
            tool->LayerMouseUp(item, column, button);
    });
    QObject::connect(form->GetMapList(), &QListWidget::currentRowChanged, form, [self](int row) {
        if (TThematicMaps_Editor* tool = self.Get())
            tool->SelectMap(row);
    });
    // itemChanged is sent for changes made by the program as well as for the user's clicks, and
    // for roles other than the check state. LayerCheckChanged therefore has to sort out the real
    // switches.
    QObject::connect(form->GetLayerList(), &QTreeWidget::itemChanged, form, [self](QTreeWidgetItem* item, int column) {
        if (TThematicMaps_Editor* tool = self.Get())
            tool->LayerCheckChanged(item, column);
    });
}

TTematicMap_Editor_Form* TThematicMaps_Editor::EditorForm() const
{
    return dynamic_cast<TTematicMap_Editor_Form*>(GetForm());
}

void TThematicMaps_Editor::SetInput(TElement* input)
{
    // The base class goes first, since FillMapList reads the maps back through GetInput. An Input
    // of another class leaves both lists as they are.
    TFormTool::SetInput(input);
    if (dynamic_cast<TThematicMaps*>(input))
        FillMapList();
}

void TThematicMaps_Editor::SetVisible(bool visible)
{
    TFormTool::SetVisible(visible);
    // Cleared after the base call, so changes reported while the form is being shown are still
    // ignored.
    if (TTematicMap_Editor_Form* form = EditorForm())
        form->SetUpdating(false);
}

void TThematicMaps_Editor::FillMapList()
{
    auto* maps = dynamic_cast<TThematicMaps*>(GetInput());
    TTematicMap_Editor_Form* form = EditorForm();
    if (!maps || !form)
        return;
    QListWidget* list = form->GetMapList();
    {
        // Clearing the list may report a change of row; blocked here, it does not run SelectMap.
        // The explicit call below empties the layer list once, also when no map is current
        // afterwards.
        const QSignalBlocker quiet(list);
        list->clear();
    }
    SelectMap(-1);
    const int current = thematicmaps::FillMapList(*list, *maps);
    // Without a current map the layer list stays empty and the caption unchanged.
    if (current < 0)
        return;
    SetCaption(maps->Get(current)->GetName());
    // The signals are live again, so this change of row runs SelectMap and fills the layer list.
    list->setCurrentRow(current);
}

void TThematicMaps_Editor::SelectMap(int index)
{
    TTematicMap_Editor_Form* form = EditorForm();
    if (!form)
        return;
    // While this is set LayerCheckChanged returns at once, so building the items neither switches
    // layers nor posts the review script.
    form->SetUpdating(true);
    QTreeWidget* layers = form->GetLayerList();
    // Deletes the old items, so no pointer to one may be used after this method has run.
    layers->clear();
    auto* maps = dynamic_cast<TThematicMaps*>(GetInput());
    auto* map =
        maps && index >= 0 && index < maps->ElementsCount() ? dynamic_cast<TEntity*>(maps->Get(index)) : nullptr;
    // A null map ends the loop at once: an index of -1 or out of range just leaves the list empty.
    for (int i = 0; map && i < map->ElementsCount(); ++i)
    {
        TElement* child = map->Get(i);
        if (!child)
            continue;
        auto* layer = dynamic_cast<TInterpretLayer*>(child);
        // Only a TInterpretLayer can be switched off; another child counts as on and starts
        // checked.
        const bool on = !(layer && layer->GetSwitchedOff());
        auto* item = new QTreeWidgetItem();
        // A layer is listed by the name the legend gives it, in words; the item keeps the element itself.
        auto* thematic = dynamic_cast<TThematicLayer*>(child);
        item->setText(kNameColumn, FromUtf8(thematic ? thematicmaps::LayerCaption(*thematic) : child->GetName()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A handle is stored, not a pointer, because the child may be destroyed while its item is
        // still listed.
        item->setData(kNameColumn, thematicmaps::kElementRole, static_cast<qlonglong>(kernel::HandleOf(child)));
        // Must agree with the check state set below: LayerCheckChanged compares the two and takes
        // a difference for a switch.
        item->setData(kNameColumn, thematicmaps::kCheckedRole, on);
        item->setCheckState(kNameColumn, on ? Qt::Checked : Qt::Unchecked);
        SetItemImage(item, thematicmaps::LayerImageOf(child));
        layers->addTopLevelItem(item);
    }
    // For a window not shown yet the flag stays set until SetVisible clears it.
    if (form->isVisible())
        form->SetUpdating(false);
}

void TThematicMaps_Editor::LayerCheckChanged(QTreeWidgetItem* item, int column)
{
    TTematicMap_Editor_Form* form = EditorForm();
    // The check box is in the name column, so changes in the colour column are of no interest
    // here.
    if (!form || form->GetUpdating() || !item || column != kNameColumn)
        return;
    const bool checked = item->checkState(kNameColumn) == Qt::Checked;
    // Equal states mean that something else about the item changed, such as its icon, and there is
    // no layer to switch.
    if (item->data(kNameColumn, thematicmaps::kCheckedRole).toBool() == checked)
        return;
    // Kept first: the changes below report the item changed again and must find nothing to do.
    item->setData(kNameColumn, thematicmaps::kCheckedRole, checked);
    // A child that is gone or is no TInterpretLayer has nothing to switch, yet its picture still
    // changes and the review still follows.
    if (auto* layer = dynamic_cast<TInterpretLayer*>(ElementOfItem(item)))
        layer->SetSwitchedOff(!checked);
    // Plain pictures run from 0 up to kDimmed, their dimmed forms from kDimmed up to
    // kLayerImageCount. Picture 3 becomes 3 + kDimmed when unchecked and 3 again when checked. The
    // range tests keep a picture from being shifted twice and leave negative numbers alone.
    const int image = item->data(kNameColumn, thematicmaps::kImageRole).toInt();
    if (checked && image >= thematicmaps::kDimmed && image < thematicmaps::kLayerImageCount)
        SetItemImage(item, image - thematicmaps::kDimmed);
    else if (!checked && image >= 0 && image < thematicmaps::kDimmed)
        SetItemImage(item, image + thematicmaps::kDimmed);
    SetReview(true);
}

void TThematicMaps_Editor::LayerMouseUp(QTreeWidgetItem* item, int column, Qt::MouseButton button)
{
    auto* layer = dynamic_cast<TInterpretLayer*>(ElementOfItem(item));
    if (!layer || column != kColorColumn)
        return;
    // The right button picks a colour; any other button toggles whether the layer uses its colour.
    if (button == Qt::RightButton)
    {
        // The dialog's loop handles posted messages: the layer may go meanwhile.
        kernel::Alive alive(this);
        // The plain pointer may dangle once the dialog returns, so the layer is read again from
        // this reference. The tool has its own guard, as either can go without the other.
        kernel::Ref<TInterpretLayer> kept(layer);
        const std::optional<std::int32_t> chosen = platform::Dialogs().PickColor(layer->GetColor());
        layer = kept.Get();
        if (!alive || !layer)
            return;
        // A cancelled dialog gives no value, and the layer keeps its colour.
        if (chosen)
            layer->SetColor(*chosen);
    }
    else
        layer->SetUseColor(!layer->GetUseColor());
    if (TTematicMap_Editor_Form* form = EditorForm())
    {
        QTreeWidget* layers = form->GetLayerList();
        // The delegate reads the colour from the layer, not from the item, so the tree does not
        // notice the change and the row has to be repainted explicitly.
        layers->viewport()->update(layers->visualItemRect(item));
    }
    // An unchecked layer is switched off, so a change of its colour does not call for a review.
    if (item->checkState(kNameColumn) == Qt::Checked)
        SetReview(true);
}

void TThematicMaps_Editor::SetReview(bool review)
{
    // Writing false does nothing, so the property works as a trigger.
    if (review)
        PostScript(m_onReviewScript, true);
}

void TThematicMaps_Editor::SetMapListVisible(bool visible)
{
    // Without a form the value is dropped; it is not kept for a form created later. The same holds
    // for the property panel.
    if (TTematicMap_Editor_Form* form = EditorForm())
        form->GetMapPanel()->setVisible(visible);
}

void TThematicMaps_Editor::SetPropertyListVisible(bool visible)
{
    if (TTematicMap_Editor_Form* form = EditorForm())
        form->GetPropsPanel()->setVisible(visible);
}
