#include "outside/explorer/TExplorer.h"

#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "kernel/TEntity.h"

#include <QCloseEvent>
#include <QTreeWidget>

#include <functional>

namespace {

constexpr kernel::PropInfo kExplorerProperties[] = {
    kernel::Property<&TExplorer::GetOwners, &TExplorer::SetOwners>("Owners"),
    kernel::Property<&TExplorer::GetTitle, &TExplorer::SetTitle>("Title"),
};

/// The element's handle travels in the item: the item never keeps an element that was freed meanwhile.
constexpr int kHandleRole = Qt::UserRole;
/// Set once the branch has been filled.
constexpr int kFilledRole = Qt::UserRole + 1;
/// The title of a window given none, as the model explorer is called in the program's menus and buttons.
constexpr const char* kDefaultTitle = "Model";

/// The explorer's window: closing it by the user ends the tool.
class ExplorerTree : public QTreeWidget
{
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QTreeWidget::closeEvent(event);
        if (onClose)
            onClose();
    }
};

TElement* ElementOf(const QTreeWidgetItem& item)
{
    return kernel::Ref<TElement>::FromHandle(item.data(0, kHandleRole).toLongLong()).Get();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExplorer, TTool, kExplorerProperties);

std::string TExplorer::ItemText(const TElement& element)
{
    const std::string name = element.GetName();
    return name.empty() ? element.ClassName() : name + " : " + element.ClassName();
}

QTreeWidget* TExplorer::Tree() const
{
    return m_tree.data();
}

void TExplorer::DoIt()
{
    TTool::DoIt();
    delete m_tree.data();
    auto* tree = new ExplorerTree;
    m_tree = tree;
    tree->setHeaderHidden(true);
    // Without a title of its own the window is named as the program names a model's structure everywhere else.
    tree->setWindowTitle(QString::fromStdString(m_title.empty() ? std::string(kDefaultTitle) : m_title));
    tree->onClose = [this] { PostMsg(tm_QuitTask, this); };
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [this](QTreeWidgetItem* item) { Expand(item); });
    if (TElement* input = GetInput())
        tree->addTopLevelItem(NewItem(input));
    tree->resize(400, 500);
    tree->show();
}

QTreeWidgetItem* TExplorer::NewItem(TElement* element)
{
    auto* item = new QTreeWidgetItem({QString::fromStdString(ItemText(*element))});
    item->setData(0, kHandleRole, static_cast<qlonglong>(kernel::Ref<TElement>(element).Handle()));
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void TExplorer::Expand(QTreeWidgetItem* item)
{
    if (item->data(0, kFilledRole).toBool())
        return;
    item->setData(0, kFilledRole, true);
    TElement* element = ElementOf(*item);
    if (!element)
    {
        item->setText(0, item->text(0) + QStringLiteral(" (zrušen)"));
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        return;
    }
    if (m_owners)
    {
        for (int i = 0; i < element->GetOwnersCount(); ++i)
            if (TEntity* owner = element->GetOwnerEntity(i))
                item->addChild(NewItem(owner));
    }
    else if (auto* entity = dynamic_cast<TEntity*>(element))
    {
        for (int i = 0; i < entity->ElementsCount(); ++i)
            if (TElement* child = entity->Get(i))
                item->addChild(NewItem(child));
    }
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void TExplorer::Destroy()
{
    if (auto* tree = static_cast<ExplorerTree*>(m_tree.data()))
    {
        tree->onClose = nullptr;
        delete tree;
    }
    TTool::Destroy();
}
