/*
 * Shows an entity's children as a list in a tool window and fits a map to the entry selected. The
 * tool keeps the settings even without a window; once one exists, its setters pass changes on to
 * it. In the form, the list widget, m_rows and m_filledElements run in parallel, one slot per row,
 * and Fill rebuilds them together. A refill follows a new input or grouping, a button's tool
 * having run, the selection of an entry whose element is gone, or a timer that finds the entity
 * changed since the last fill.
 */
#include "processing/TGeometryListForm.h"

#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "shell/TGraphicForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

constexpr kernel::PropInfo kGeometryListFormProperties[] = {
    kernel::Property<&TGeometryListForm::GetGraphicForm, &TGeometryListForm::SetGraphicForm>("GraphicForm"),
    kernel::Property<&TGeometryListForm::GetText, &TGeometryListForm::SetText>("Text"),
    kernel::Property<&TGeometryListForm::GetB1Tool, &TGeometryListForm::SetB1Tool>("B1Tool"),
    kernel::Property<&TGeometryListForm::GetB2Tool, &TGeometryListForm::SetB2Tool>("B2Tool"),
    kernel::Property<&TGeometryListForm::GetGrouped, &TGeometryListForm::SetGrouped>("Grouped"),
};

/// The margin around an element the view fits to, in map units.
constexpr double kMargin = 10.0;
/// How often a shown list looks whether its entity changed: soon enough to follow a check run again, and a look
/// costs only the groups' counts.
constexpr int kFollowMilliseconds = 250;

QPushButton* NewButton(QWidget* parent, const char* name, int top)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(2, top, 153, 25);
    button->hide();
    return button;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeometryListForm, TFormTool, kGeometryListFormProperties);

// --- The form ---

TGeometryList_Form::TGeometryList_Form()
{
    setObjectName(QStringLiteral("GeometryList_Form"));
    setWindowTitle(QStringLiteral("Seznam prvků"));
    // A tool window of the map, not one over every window: the dialog of the next check must stay visible.
    setWindowFlag(Qt::Tool, true);
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    List = new QListWidget(client);
    List->setObjectName(QStringLiteral("List"));
    List->setViewMode(QListView::ListMode);
    layout->addWidget(List);
    Panel = new QWidget(client);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFixedHeight(57);
    Panel->hide();
    b_1 = NewButton(Panel, "b_1", 2);
    b_2 = NewButton(Panel, "b_2", 30);
    layout->addWidget(Panel);
    setCentralWidget(client);
    resize(212, 332);
    move(504, 175);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Selection, not the current item: the list makes its first entry current without selecting it, and a click
    // on that entry must still zoom.
    QObject::connect(List, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = List->selectedItems();
        if (!selected.isEmpty())
            ListSelectItem(selected.front());
    });
    QObject::connect(b_1, &QPushButton::clicked, this, [this] { ButtonClick(0); });
    QObject::connect(b_2, &QPushButton::clicked, this, [this] { ButtonClick(1); });
    // The timer is a child of the form and ends with it. It keeps ticking while the window is
    // hidden, but the list is then left as it is and catches up on the first tick after it is
    // shown.
    auto* follow = new QTimer(this);
    follow->setObjectName(QStringLiteral("Follow"));
    follow->setInterval(kFollowMilliseconds);
    QObject::connect(follow, &QTimer::timeout, this, [this] {
        if (isVisible())
            FollowEntity();
    });
    follow->start();
}

// The entity with its child count comes first, then, when grouped, each child with its own count:
// a layer holding groups of 3 and 0 elements gives (layer, 2), (first, 3), (second, 0). The
// pointers serve for comparison alone and are not followed later, so a recorded shape may outlive
// its elements.
std::vector<std::pair<const TElement*, int>> TGeometryList_Form::Shape() const
{
    std::vector<std::pair<const TElement*, int>> shape;
    auto* children = dynamic_cast<TEntity*>(m_entity.Get());
    if (!children)
        return shape;
    shape.emplace_back(children, children->ElementsCount());
    if (m_grouped)
        for (int g = 0; g < children->ElementsCount(); ++g)
        {
            const auto* group = dynamic_cast<const TEntity*>(children->Get(g));
            shape.emplace_back(children->Get(g), group ? group->ElementsCount() : 0);
        }
    return shape;
}

void TGeometryList_Form::FollowEntity()
{
    // Filling from no entity clears this flag. When the entity itself goes, its shape turns empty,
    // one last fill empties the list, and the following ticks stop here.
    if (!m_filledFromEntity)
        return;
    // The shape alone misses a run that replaces 5 faults by 5 new ones, as the counts agree. The
    // loop catches this, since the references to the old elements have become empty; a heading,
    // empty from the start, is told apart by m_filledElements.
    bool stale = Shape() != m_filledShape;
    for (std::size_t row = 0; !stale && row < m_rows.size(); ++row)
        stale = m_filledElements[row] && !m_rows[row];
    if (stale)
        Fill(m_entity.Get());
}

void TGeometryList_Form::CountInCaption()
{
    // Only a trailing number in parentheses is replaced; the greedy first part keeps earlier ones.
    // With 7 elements listed, "Faults (12)" becomes "Faults (7)", while a caption without a count
    // stays as it is.
    static const QRegularExpression counted(QStringLiteral("^(.*) \\(\\d+\\)$"));
    const QRegularExpressionMatch match = counted.match(windowTitle());
    if (!match.hasMatch())
        return;
    int listed = 0;
    for (const kernel::Ref<TElement>& row : m_rows)
        listed += row ? 1 : 0;
    setWindowTitle(match.captured(1) + QStringLiteral(" (") + QString::number(listed) + QStringLiteral(")"));
}

void TGeometryList_Form::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    {
        close();
        return;
    }
    TMevraForm::keyPressEvent(event);
}

void TGeometryList_Form::Fill(TElement* entity)
{
    // Must come before the call of Shape below, which reads m_entity and not the parameter.
    m_entity = entity;
    // Clearing and adding rows must not reach the selection handler, which could zoom the map or
    // start another fill in the middle of this one.
    const QSignalBlocker quiet(List);
    List->clear();
    m_rows.clear();
    m_filledElements.clear();
    m_filledShape = Shape();
    m_filledFromEntity = entity != nullptr;
    auto* children = dynamic_cast<TEntity*>(entity);
    if (!children)
    {
        CountInCaption();
        return;
    }
    List->setUpdatesEnabled(false);
    if (m_grouped)
        FillGroups(*children);
    else
        for (int i = 0; i < children->ElementsCount(); ++i)
            AddRow(children->Get(i), QString::number(i + 1) + QStringLiteral(".") + QString::fromStdString(m_itemText));
    List->setUpdatesEnabled(true);
    CountInCaption();
}

// The groups follow one another, and the numbering restarts under each heading. Groups A with 2
// elements and B with none give three rows: the heading "A (2)", then 1 and 2; B leaves no trace.
void TGeometryList_Form::FillGroups(TEntity& groups)
{
    for (int g = 0; g < groups.ElementsCount(); ++g)
    {
        auto* group = dynamic_cast<TEntity*>(groups.Get(g));
        if (!group || group->ElementsCount() == 0)
            continue;
        const QString name = QString::fromStdString(group->GetName());
        auto* heading = new QListWidgetItem(name + QStringLiteral(" (") + QString::number(group->ElementsCount()) +
                                            QStringLiteral(")"));
        // A heading names its check; it is no place on the map and cannot be chosen.
        heading->setFlags(Qt::ItemIsEnabled);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        // The heading takes a slot in both vectors too, or the rows below it would lead to the
        // wrong elements.
        m_rows.emplace_back(nullptr);
        m_filledElements.push_back(false);
        List->addItem(heading);
        for (int i = 0; i < group->ElementsCount(); ++i)
        {
            TElement* element = group->Get(i);
            // An element without a message of its own answers its class for a name: the group's name says more.
            std::string message = element ? element->GetName() : std::string();
            if (element && message == element->ClassName())
                message.clear();
            AddRow(element, QString::number(i + 1) + QStringLiteral(". ") +
                                (message.empty() ? name : QString::fromStdString(message)));
        }
    }
}

// The three containers grow together, which lets a list row index the vectors. A null child still
// gets its row, but is recorded as having had no element, so FollowEntity does not take it for one
// that has gone. The list widget owns the item.
void TGeometryList_Form::AddRow(TElement* element, const QString& text)
{
    m_rows.emplace_back(element);
    m_filledElements.push_back(element != nullptr);
    List->addItem(new QListWidgetItem(text));
}

void TGeometryList_Form::StandBesideMap()
{
    TGraphicForm* map = m_graphicForm.Get();
    QWidget* mapView = map ? map->GetForm() : nullptr;
    // The map may be docked in the main window: its place is where it shows on the screen.
    QWidget* mapWindow = mapView ? mapView->window() : nullptr;
    const QScreen* screen = mapWindow ? mapWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QSize border = frame.size() - size();
    // The map itself, without the legend strip docked at its side: the list leaves the legend in sight.
    QWidget* mapArea = mapView;
    if (auto* mapForm = qobject_cast<QMainWindow*>(mapView); mapForm && mapForm->centralWidget())
        mapArea = mapForm->centralWidget();
    QRect place = mapArea && mapArea->isVisible()
                      ? QRect(mapArea->mapToGlobal(QPoint(0, 0)), mapArea->size()).intersected(available)
                      : available;
    if (place.isEmpty())
        place = available;
    const int frameWidth = frame.width();
    const int x =
        std::max(available.left(), std::min(place.right() - frameWidth - 8, available.right() - frameWidth + 1));
    // Top right of the map, a little in from its edge, below the task bars that float over the map in that column:
    // their buttons stay within reach while the list is open.
    int top = place.top() + 60;
    // Only bars floating as windows of their own count, and only where their columns overlap the
    // list's. The top can only grow, so the order of the bars does not matter: a bar ending at 140
    // moves it from 60 to 148.
    if (mapView)
        for (const QToolBar* bar : mapView->findChildren<QToolBar*>())
            if (bar->isWindow() && bar->isVisible())
            {
                const QRect barFrame = bar->frameGeometry();
                if (barFrame.left() < x + frameWidth && barFrame.right() > x && barFrame.bottom() + 8 > top)
                    top = barFrame.bottom() + 8;
            }
    // Never taller than the room below that, and never so small that no fault shows.
    const int room = available.bottom() + 1 - top - border.height();
    resize(width(), std::max(std::min(this->height(), room), 100));
    const int y = std::max(available.top(), std::min(top, available.bottom() - frameGeometry().height() + 1));
    move(x, y);
    if (mapWindow)
    {
        // winId creates the native window where there is none yet; without it windowHandle could
        // be null before the first show, and the list could not be tied to stay in front of the
        // map's window.
        mapWindow->winId();
        winId();
        if (windowHandle() && mapWindow->windowHandle())
            windowHandle()->setTransientParent(mapWindow->windowHandle());
    }
}

void TGeometryList_Form::SetButtonTool(int button, TTool* tool)
{
    if (button >= 0 && button < 2)
        m_tools[button] = tool;
}

TElement* TGeometryList_Form::ElementAt(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)].Get() : nullptr;
}

void TGeometryList_Form::ListSelectItem(QListWidgetItem* item)
{
    TGraphicForm* window = m_graphicForm.Get();
    if (!item || !window)
        return;
    const int row = List->row(item);
    TElement* element = ElementAt(row);
    if (!element)
    {
        // The fault chosen is gone (the check ran again): the list shows what the layer holds now.
        if (row >= 0 && row < static_cast<int>(m_filledElements.size()) &&
            m_filledElements[static_cast<std::size_t>(row)])
            Fill(m_entity.Get());
        return;
    }
    auto frame = kernel::MakeElement<TRectEntity>();
    frame->UpdateRect(element);
    if (!frame->GetIsValid())
        return;
    TRectangle* rect = frame->GetRect();
    const TDoubleRect extent = rect->GetDoubleRect();
    // A point at (100, 200) has an extent without size; the margin turns it into 90 to 110 by 190
    // to 210, an area the view can be fitted to.
    frame->SetByDoubleRect(
        TDoubleRect{extent.MinX - kMargin, extent.MinY - kMargin, extent.MaxX + kMargin, extent.MaxY + kMargin});
    window->SetElementForProjection(frame.get());
    kernel::Alive alive(window);
    // Pending messages are handled inside this call, and they may refill the list, so item and
    // element must not be used after it.
    kernel::PumpMessages();
}

void TGeometryList_Form::ButtonClick(int button)
{
    TTool* tool = button >= 0 && button < 2 ? m_tools[button].Get() : nullptr;
    if (!tool)
        return;
    kernel::Ref<TTool> keep(tool);
    tool->DoIt();
    // The tool may have removed or added elements.
    Fill(m_entity.Get());
}

// --- The tool ---

TGeometryList_Form* TGeometryListForm::GetListForm() const
{
    // Null until CreateForm has run. The setters below store in the tool first and pass the value
    // on only when a form exists; CreateForm hands over the map, text and grouping stored by then.
    return dynamic_cast<TGeometryList_Form*>(GetForm());
}

void TGeometryListForm::CreateForm()
{
    auto* form = new TGeometryList_Form();
    AdoptForm(form);
    form->SetTool(this);
    // The form holds this callback and may ask after the tool is gone; the reference then answers
    // null and the window just closes.
    kernel::Ref<TGeometryListForm> self(this);
    form->SetOnCloseQuery([self, form](bool& canClose) {
        canClose = true;
        if (TGeometryListForm* tool = self.Get())
            tool->FormCloseQuery(form, canClose);
    });
    // Text and grouping go in before Fill, which builds the labels from them.
    form->SetGraphicForm(m_graphicForm.Get());
    form->SetItemText(m_text);
    form->SetGrouped(m_grouped);
    form->Fill(GetInput());
}

// An input that is already a child is not added a second time. A null input empties the list but
// leaves the children kept so far.
void TGeometryListForm::SetInput(TElement* input)
{
    TFormTool::SetInput(input);
    if (input && IndexOf(input) < 0)
        AddElement(input);
    if (TGeometryList_Form* form = GetListForm())
        form->Fill(input);
}

void TGeometryListForm::DoIt()
{
    TGeometryList_Form* form = GetListForm();
    if (!form)
        return;
    const auto button = [](QPushButton* widget, TTool* tool) {
        widget->setVisible(tool != nullptr);
        if (tool)
            widget->setText(QString::fromStdString(tool->GetName()));
    };
    button(form->b_1, m_b1Tool.Get());
    button(form->b_2, m_b2Tool.Get());
    form->Panel->setVisible(m_b1Tool || m_b2Tool);
    form->StandBesideMap();
    form->show();
    form->raise();
}

void TGeometryListForm::FormCloseQuery(TMevraForm*, bool& canClose)
{
    canClose = true;
    // Posted, not carried out here: the window is still in the midst of closing when it asks.
    PostMsg(tm_QuitTask, this);
}

void TGeometryListForm::SetGraphicForm(TGraphicForm* form)
{
    m_graphicForm = form;
    if (TGeometryList_Form* listForm = GetListForm())
        listForm->SetGraphicForm(form);
}

void TGeometryListForm::SetText(const std::string& text)
{
    m_text = text;
    if (TGeometryList_Form* form = GetListForm())
        form->SetItemText(text);
}

// The tool is made a child unless GetTools already lists it; a tool it replaces is not removed
// here. The button's caption and visibility change only at the next DoIt.
void TGeometryListForm::SetButtonTool(kernel::Ref<TTool>& field, int button, TTool* tool)
{
    field = tool;
    if (tool && GetTools()->IndexOf(tool) < 0)
        AddTool(tool);
    if (TGeometryList_Form* form = GetListForm())
        form->SetButtonTool(button, tool);
}

void TGeometryListForm::SetGrouped(bool grouped)
{
    m_grouped = grouped;
    if (TGeometryList_Form* form = GetListForm())
    {
        form->SetGrouped(grouped);
        form->Fill(GetInput());
    }
}

void TGeometryListForm::SetB1Tool(TTool* tool)
{
    SetButtonTool(m_b1Tool, 0, tool);
}

void TGeometryListForm::SetB2Tool(TTool* tool)
{
    SetButtonTool(m_b2Tool, 1, tool);
}
