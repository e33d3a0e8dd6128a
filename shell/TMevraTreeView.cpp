/*
 * Shows an element tree in a QTreeWidget whose nodes are created on demand. The tree's signals
 * drive the tool: opening a node fills in its children, closing it discards them again, and a
 * change of the current node records the element and posts a script. Below decides what lies under
 * an element, and Prepare, Expanded and Refresh all build from its answer. Nodes hold element
 * handles, which NodeElement turns back into elements. While nodes are removed, m_deleting mutes
 * the selection handler, since Qt may move the current node by itself.
 */
#include "shell/TMevraTreeView.h"

#include "kernel/TEntity.h"
#include "kernel/TEnvelopeEntity.h"
#include "kernel/TMevraClasses.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "shell/ElementDrag.h"
#include "shell/ScriptControlSupport.h"

#include <QHeaderView>
#include <QMimeData>
#include <QTreeWidget>

#include <sstream>

namespace {

constexpr kernel::PropInfo kTreeViewProperties[] = {
    kernel::Property<&TMevra_TreeView::GetShowOwners, &TMevra_TreeView::SetShowOwners>("ShowOwners"),
    kernel::ReadOnly<&TMevra_TreeView::GetSelectedElement>("SelectedElement"),
    kernel::Property<&TMevra_TreeView::GetStatusText, &TMevra_TreeView::SetStatusText>("StatusText").NotStored(),
    kernel::ReadOnly<&TMevra_TreeView::GetSelectedPath>("SelectedPath"),
    kernel::Property<&TMevra_TreeView::GetOnSelectScript, &TMevra_TreeView::SetOnSelectScript>("OnSelectScript"),
    kernel::WriteOnly<&TMevra_TreeView::SetCheck>("Check"),
    kernel::Property<&TMevra_TreeView::GetUpdating, &TMevra_TreeView::SetUpdating>("Updating").NotStored(),
    kernel::Property<&TMevra_TreeView::GetStopClassList, &TMevra_TreeView::SetStopClassList>("StopClassList"),
};

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The tree redraws once after a change of many nodes.
class UpdatesHeld
{
public:
    // The destructor switches redrawing on whatever the state was before, so two of these must not
    // overlap on one widget. It also runs when an exception leaves the scope.
    explicit UpdatesHeld(QWidget* widget) : m_widget(widget) { widget->setUpdatesEnabled(false); }
    ~UpdatesHeld() { m_widget->setUpdatesEnabled(true); }
    UpdatesHeld(const UpdatesHeld&) = delete;
    UpdatesHeld& operator=(const UpdatesHeld&) = delete;

private:
    QWidget* m_widget;
};

/// The tree control: a node dragged out of it carries its element (see shell::NewElementMimeData).
class ElementTreeWidget : public QTreeWidget
{
protected:
    QStringList mimeTypes() const override { return {QString::fromLatin1(shell::kElementMimeType)}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& nodes) const override
    {
        // Only the first dragged node is carried. With no node the null result makes Qt start no
        // drag.
        return nodes.isEmpty() ? nullptr : shell::NewElementMimeData(TMevra_TreeView::NodeElement(nodes.first()));
    }
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevra_TreeView, TControlTool, kTreeViewProperties);

// --- The control ---

void TMevra_TreeView::CreateControl()
{
    auto* tree = script_controls::NewControl<ElementTreeWidget>(*this);
    tree->setObjectName(QStringLiteral("TreeView"));
    tree->setDragEnabled(true);
    tree->setDragDropMode(QAbstractItemView::DragOnly);
    tree->setHeaderHidden(true);
    tree->resize(121, 97);
    // The selection stays as visible without the focus as with it.
    QPalette colours = tree->palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    tree->setPalette(colours);
    // The handlers capture a reference rather than the bare pointer and test it on each signal, as
    // the tree may still emit when the tool is gone.
    kernel::Ref<TMevra_TreeView> self(this);
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [self](QTreeWidgetItem* node) {
        if (TMevra_TreeView* tool = self.Get())
            tool->Expanded(node);
    });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [self](QTreeWidgetItem* node) {
        if (TMevra_TreeView* tool = self.Get())
            tool->Collapsed(node);
    });
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [self](QTreeWidgetItem* node) {
        if (TMevra_TreeView* tool = self.Get())
            tool->SelectionChanged(node);
    });
}

QTreeWidget* TMevra_TreeView::Tree() const
{
    return qobject_cast<QTreeWidget*>(GetControl());
}

TElement* TMevra_TreeView::NodeElement(const QTreeWidgetItem* node)
{
    return node ? kernel::Ref<TElement>::FromHandle(node->data(0, Qt::UserRole).toLongLong()).Get() : nullptr;
}

QTreeWidgetItem* TMevra_TreeView::NewNode(TElement* element) const
{
    // The name is read first: an element that fails to answer must not leave a node behind.
    const QString text = FromUtf8(element ? element->GetName() : std::string());
    // The node has no parent yet; the caller must add it to the tree, which then owns it.
    auto* node = new QTreeWidgetItem();
    node->setText(0, text);
    node->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(kernel::Ref<TElement>(element).Handle()));
    return node;
}

// --- What a node shows ---

bool TMevra_TreeView::IsStopped(const TElement* element) const
{
    // The list is parsed again on each call, so a changed list applies to the next nodes built.
    // "A, B" gives "A" and "B" after trimming; a name without a registered class is skipped, and
    // subclasses of a listed class are not stopped.
    std::istringstream names(m_stopClassList);
    std::string name;
    while (std::getline(names, name, ','))
    {
        const kernel::ElementClass* stop = GetMevraClass(std::string(platform::Trim(name, " ")));
        if (stop && &element->ClassType() == stop)
            return true;
    }
    return false;
}

std::vector<TElement*> TMevra_TreeView::Below(TElement* element) const
{
    std::vector<TElement*> below;
    if (!element)
        return below;
    if (!m_showOwners)
    {
        // The stop list counts in children mode only; owners mode below does not consult it.
        if (!IsStopped(element))
            below = script_controls::ChildrenOf(element);
        return below;
    }
    // An envelope stands for its single owner (and reports no owners of its own).
    if (auto* envelope = dynamic_cast<TEnvelopeEntity*>(element))
    {
        if (TEntity* owner = envelope->GetOwner())
            below.push_back(owner);
        return below;
    }
    for (int i = 0; i < element->GetOwnersCount(); ++i)
        if (TEntity* owner = element->GetOwnerEntity(i))
            below.push_back(owner);
    return below;
}

// --- Opening and closing nodes ---

void TMevra_TreeView::Prepare(QTreeWidgetItem* node)
{
    // A node that already has children is left alone, so repeated calls add nothing. The one child
    // added here is what makes Qt offer the node for opening.
    if (!node || node->childCount() > 0)
        return;
    const std::vector<TElement*> below = Below(NodeElement(node));
    if (!below.empty())
        node->addChild(NewNode(below.front()));
}

void TMevra_TreeView::Expanded(QTreeWidgetItem* node)
{
    UpdatesHeld held(Tree());
    const std::vector<TElement*> below = Below(NodeElement(node));
    // The child that Prepare added is already in place, so it only needs a child of its own. With
    // four elements below, the loop then starts at index 1 and adds the other three, each prepared
    // so that it can be opened in turn.
    if (node->childCount() > 0)
        Prepare(node->child(0));
    for (std::size_t i = static_cast<std::size_t>(node->childCount()); i < below.size(); ++i)
    {
        QTreeWidgetItem* child = NewNode(below[i]);
        node->addChild(child);
        Prepare(child);
    }
}

void TMevra_TreeView::Collapsed(QTreeWidgetItem* node)
{
    UpdatesHeld held(Tree());
    // The children go first, because Prepare does nothing on a node that still has some. Opening
    // the node again reads its elements afresh.
    RemoveChildren(node);
    Prepare(node);
}

void TMevra_TreeView::RemoveChildren(QTreeWidgetItem* node, int from)
{
    // The former value is restored at the end, so a caller that has already set the flag keeps it
    // set.
    const bool deleting = m_deleting;
    m_deleting = true;
    // Removing from the end keeps the remaining indices valid. Deleting a node deletes its whole
    // subtree.
    for (int i = node->childCount() - 1; i >= from; --i)
        delete node->takeChild(i);
    m_deleting = deleting;
}

// --- Input and selection ---

void TMevra_TreeView::SetInput(TElement* input)
{
    TControlTool::SetInput(input);
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    if (!input)
    {
        m_deleting = true;
        tree->clear();
        m_deleting = false;
        return;
    }
    QTreeWidgetItem* root = NewNode(input);
    tree->addTopLevelItem(root);
    Prepare(root);
    // Qt emits no change signal for a node that is already current, so that case calls the handler
    // directly; otherwise setCurrentItem reaches it through the signal.
    if (tree->currentItem() == root)
        SelectionChanged(root);
    else
        tree->setCurrentItem(root);
}

void TMevra_TreeView::SelectionChanged(QTreeWidgetItem* node)
{
    // This test comes first so that a removal does not even clear the recorded element.
    if (m_deleting)
        return;
    TElement* element = NodeElement(node);
    if (!element)
    {
        m_selectedElement = nullptr;
        return;
    }
    // While Updating is set, the earlier element and status text stay; SetCheck later notices the
    // difference.
    if (m_updating)
        return;
    const std::string className = element->ClassName();
    m_statusText = element->GetName() + " (" + className + ")" +
                   (GetMevraClass(className) == &element->ClassType() ? " R+" : " R-");
    // Recorded before the script is posted, so that the script finds the new element.
    m_selectedElement = element;
    script_controls::PostScript(this, m_onSelectScript);
}

std::string TMevra_TreeView::GetSelectedPath() const
{
    QTreeWidget* tree = Tree();
    std::string path;
    // Walks from the current node up to its root, putting each name in front: "Root.Stand.Oak".
    // The names are the node texts from when the nodes were built, and dots inside them are not
    // escaped.
    for (const QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr; node; node = node->parent())
        path = node->text(0).toStdString() + (path.empty() ? "" : "." + path);
    return path;
}

// --- Refreshing ---

void TMevra_TreeView::Refresh(QTreeWidgetItem* node)
{
    // A closed node needs only its single child, so that is rebuilt instead of compared.
    if (!node->isExpanded())
    {
        RemoveChildren(node);
        Prepare(node);
        return;
    }
    const std::vector<TElement*> below = Below(NodeElement(node));
    const int count = static_cast<int>(below.size());
    // Nodes are matched to elements in order. With nodes A, B, C, D and elements A, C, E, A is
    // kept, B is dropped so that C matches, then D is dropped and E is appended. An element
    // inserted in the middle costs the nodes after it: they are dropped and built anew, closed.
    for (int i = 0; i < count; ++i)
    {
        TElement* element = below[static_cast<std::size_t>(i)];
        // Nodes of elements gone or moved are dropped until one holds this element.
        while (i < node->childCount() && NodeElement(node->child(i)) != element)
        {
            m_deleting = true;
            delete node->takeChild(i);
            m_deleting = false;
        }
        if (i < node->childCount())
            Refresh(node->child(i));
        else
        {
            QTreeWidgetItem* child = NewNode(element);
            node->addChild(child);
            Prepare(child);
        }
    }
    // Whatever lies beyond the last element has no counterpart and goes.
    RemoveChildren(node, count);
}

void TMevra_TreeView::SetCheck(bool value)
{
    QTreeWidget* tree = Tree();
    if (!value || !tree)
        return;
    try
    {
        UpdatesHeld held(tree);
        // Every root is refreshed: each input added one.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            Refresh(tree->topLevelItem(i));
    }
    catch (const std::exception&)
    {
        // An exception may have skipped the line that resets the flag; left set, it would mute
        // every later selection.
        m_deleting = false;
        platform::Notify().ShowError("TreeView hyba!");
    }
    // Selection changes caused by the removals were muted, so the outcome is compared once here.
    // The script is posted only if the element differs, even while Updating is set.
    TElement* selected = NodeElement(tree->currentItem());
    if (selected != m_selectedElement.Get())
    {
        m_selectedElement = selected;
        script_controls::PostScript(this, m_onSelectScript);
    }
}
