#include "processing/TGeometryListForm.h"

#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "shell/TGraphicForm.h"

#include <QGuiApplication>
#include <QWindow>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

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
}

void TGeometryList_Form::Fill(TElement* entity)
{
    m_entity = entity;
    const QSignalBlocker quiet(List);
    List->clear();
    m_rows.clear();
    auto* children = dynamic_cast<TEntity*>(entity);
    if (!children)
        return;
    List->setUpdatesEnabled(false);
    if (m_grouped)
        FillGroups(*children);
    else
        for (int i = 0; i < children->ElementsCount(); ++i)
            AddRow(children->Get(i), QString::number(i + 1) + QStringLiteral(".") + QString::fromStdString(m_itemText));
    List->setUpdatesEnabled(true);
}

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
        m_rows.emplace_back(nullptr);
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

void TGeometryList_Form::AddRow(TElement* element, const QString& text)
{
    m_rows.emplace_back(element);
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
    QRect place = mapView && mapView->isVisible()
                      ? QRect(mapView->mapToGlobal(QPoint(0, 0)), mapView->size()).intersected(available)
                      : available;
    if (place.isEmpty())
        place = available;
    // Top right of the map, a little in from its edge, and never taller than the screen.
    const int height = std::min(this->height(), available.height() - border.height());
    resize(width(), std::max(height, 100));
    const int x = std::max(available.left(), std::min(place.right() - frameGeometry().width() - 8,
                                                      available.right() - frameGeometry().width() + 1));
    const int y = std::max(available.top(), std::min(place.top() + 60,
                                                     available.bottom() - frameGeometry().height() + 1));
    move(x, y);
    if (mapWindow)
    {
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
    TElement* element = ElementAt(List->row(item));
    if (!element)
        return;
    auto frame = kernel::MakeElement<TRectEntity>();
    frame->UpdateRect(element);
    if (!frame->GetIsValid())
        return;
    TRectangle* rect = frame->GetRect();
    const TDoubleRect extent = rect->GetDoubleRect();
    frame->SetByDoubleRect(
        TDoubleRect{extent.MinX - kMargin, extent.MinY - kMargin, extent.MaxX + kMargin, extent.MaxY + kMargin});
    window->SetElementForProjection(frame.get());
    kernel::Alive alive(window);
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
    return dynamic_cast<TGeometryList_Form*>(GetForm());
}

void TGeometryListForm::CreateForm()
{
    auto* form = new TGeometryList_Form();
    AdoptForm(form);
    form->SetTool(this);
    kernel::Ref<TGeometryListForm> self(this);
    form->SetOnCloseQuery([self, form](bool& canClose) {
        canClose = true;
        if (TGeometryListForm* tool = self.Get())
            tool->FormCloseQuery(form, canClose);
    });
    form->SetGraphicForm(m_graphicForm.Get());
    form->SetItemText(m_text);
    form->SetGrouped(m_grouped);
    form->Fill(GetInput());
}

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
