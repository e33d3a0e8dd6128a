/*
 * Runs a modal dialog that lists the maps of its Input and builds a row of controls for the layers
 * and connections of the selected one. DoIt fills the list before showing the form, and a change
 * of the current row goes to SelectMap, which destroys the old rows and builds new ones from the
 * map's children. The form's handlers hold the tool through a kernel::Ref, so a signal that comes
 * after the tool has gone does nothing. A redraw is requested by message from the post tool or its
 * owners, and the queue is pumped while the dialog stays open.
 */
#include "shell/thematicmaps/TThematicMapsEditor.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TTool.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "shell/thematicmaps/ThematicIcons.h"
#include "shell/thematicmaps/ThematicLayerRows.h"
#include "shell/thematicmaps/ThematicLegend.h"
#include "shell/thematicmaps/ThematicMapList.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr kernel::PropInfo kThematicMapsEditorProperties[] = {
    kernel::Property<&TThematicMapsEditor::GetPostTool, &TThematicMapsEditor::SetPostTool>("PostTool").NotStored(),
    kernel::Property<&TThematicMapsEditor::GetDirectPost, &TThematicMapsEditor::SetDirectPost>("DirectPost"),
    kernel::Property<&TThematicMapsEditor::GetAddCaption, &TThematicMapsEditor::SetAddCaption>("AddCaption"),
    kernel::WriteOnly<&TThematicMapsEditor::SetReView>("ReView"),
};

constexpr int kCloseResult = 1;

/// The row that edits a map's child; null for a child that gets none.
TThematicLayerEditor_Frame* RowFor(TElement* child)
{
    if (auto* layer = dynamic_cast<TThematicLayer*>(child))
    {
        TThematicLayerEditor_Frame* row = nullptr;
        // Text is tested first, so a line layer that is shown as text gets the text row.
        if (layer->GetAsText())
            row = new TThematicLayerTextEditor_Frame();
        else if (layer->IsLineLayer())
            row = new TThematicLinesLayerEditor_Frame();
        else
            row = new TThematicLayerEditor_Frame();
        row->SetLayer(layer);
        return row;
    }
    if (auto* connection = dynamic_cast<TThematicConnection*>(child); connection && connection->GetConnectionType() > 0)
    {
        auto* row = new TThematicLayerEditor_Frame();
        row->SetConnection(connection);
        return row;
    }
    return nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TThematicMapsEditor, TMevraDialog, kThematicMapsEditorProperties);

// --- The form ---

TThematicMapsEditor_Form::TThematicMapsEditor_Form()
{
    setObjectName("ThematicMapsEditor_Form");
    auto* layout = new QHBoxLayout(Body());
    layout->setContentsMargins(2, 2, 2, 2);

    auto* left = new QWidget(Body());
    left->setObjectName("Panel_Maps");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Mapy:"), left));
    m_mapList = new QListWidget(left);
    m_mapList->setObjectName("ListMaps");
    leftLayout->addWidget(m_mapList, 1);
    layout->addWidget(left);

    m_layerPanel = new QScrollArea(Body());
    m_layerPanel->setObjectName("LayerPanel");
    m_layerPanel->setWidgetResizable(true);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_rows = new QWidget();
    m_rows->setObjectName("LayerPanel_Rows");
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(1);
    // This stretch must remain the last item: AddRow inserts just before it.
    m_rowsLayout->addStretch(1);
    m_layerPanel->setWidget(m_rows);
    layout->addWidget(m_layerPanel, 1);

    // The dialog closes by "&Zavřít" alone; "&Přezobrazit" keeps it open.
    OkButton()->hide();
    CancelButton()->hide();
    m_reView = new QPushButton(QString::fromUtf8("&Přezobrazit"), Panel());
    m_reView->setObjectName("b_ReView");
    // The cast is unchecked, so the base form's panel must keep a QHBoxLayout.
    static_cast<QHBoxLayout*>(Panel()->layout())->insertWidget(1, m_reView);
    m_close = AddPanelButton("b_Close", "&Zavřít", kCloseResult);
    resize(640, 420);
}

void TThematicMapsEditor_Form::keyPressEvent(QKeyEvent* event)
{
    // The dialog has no Storno: Escape closes it as "Zavřít" does, as in every dialog of the desktop.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_close->isEnabled())
    {
        // click() takes the same path as the mouse, so the dialog ends with the same result.
        // Escape with a modifier, or while the button is disabled, goes to the base form.
        m_close->click();
        return;
    }
    TMevraDialog_Form::keyPressEvent(event);
}

std::vector<TThematicLayerEditor_Frame*> TThematicMapsEditor_Form::Rows() const
{
    // The layout also holds the stretch, whose widget() is null; the cast leaves it out.
    std::vector<TThematicLayerEditor_Frame*> rows;
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (auto* row = dynamic_cast<TThematicLayerEditor_Frame*>(m_rowsLayout->itemAt(i)->widget()))
            rows.push_back(row);
    return rows;
}

void TThematicMapsEditor_Form::ClearRows()
{
    // Rows() returns a separate vector, so the loop is not disturbed when a deleted row drops out
    // of the layout and the later items move up.
    for (TThematicLayerEditor_Frame* row : Rows())
        delete row;
}

void TThematicMapsEditor_Form::AddRow(TThematicLayerEditor_Frame* row)
{
    // The stretch is always last, so count() - 1 is its position: with two rows the count is 3,
    // the new row goes in at 2 and the stretch moves to 3.
    row->setParent(m_rows);
    // Above the closing stretch, so the rows stay at the top.
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
}

// --- The tool ---

void TThematicMapsEditor::CreateForm()
{
    auto* form = new TThematicMapsEditor_Form();
    AdoptDialogForm(form);
    // The handlers capture this reference instead of the tool's pointer, as the form may still
    // send signals when the tool is gone. The form is the context object of the connections, so
    // they end with it.
    kernel::Ref<TThematicMapsEditor> self(this);
    form->SetOnShow([self, form] {
        if (TThematicMapsEditor* tool = self.Get())
            tool->FormShow(form);
    });
    QObject::connect(form->GetMapList(), &QListWidget::currentRowChanged, form, [self](int row) {
        if (TThematicMapsEditor* tool = self.Get())
            tool->SelectMap(row);
    });
    QObject::connect(form->GetReViewButton(), &QPushButton::clicked, form, [self] {
        if (TThematicMapsEditor* tool = self.Get())
            tool->SetReView(true);
    });
}

TThematicMapsEditor_Form* TThematicMapsEditor::EditorForm() const
{
    return dynamic_cast<TThematicMapsEditor_Form*>(GetForm());
}

TThematicMap* TThematicMapsEditor::ChosenMap() const
{
    auto* maps = dynamic_cast<TThematicMaps*>(GetInput());
    TThematicMapsEditor_Form* form = EditorForm();
    // The list row is used directly as the child index, so the list must keep one row per child in
    // the same order. The range test covers children removed since the list was filled, and the
    // cast gives null for a child that is no map.
    const int row = form ? form->GetMapList()->currentRow() : -1;
    return maps && row >= 0 && row < maps->ElementsCount() ? dynamic_cast<TThematicMap*>(maps->Get(row)) : nullptr;
}

void TThematicMapsEditor::DoIt()
{
    if (!dynamic_cast<TThematicMaps*>(GetInput()))
        return;
    // Filled before the base class shows the form, so the dialog opens with the current map's rows
    // in place.
    FillMapList();
    TMevraDialog::DoIt();
}

void TThematicMapsEditor::FillMapList()
{
    auto* maps = dynamic_cast<TThematicMaps*>(GetInput());
    TThematicMapsEditor_Form* form = EditorForm();
    if (!maps || !form)
        return;
    QListWidget* list = form->GetMapList();
    {
        const QSignalBlocker quiet(list);
        form->ClearRows();
    }
    const int current = thematicmaps::FillMapList(*list, *maps);
    // No child is the current map: the panel stays empty and the caption unchanged.
    if (current < 0)
        return;
    SetCaption(maps->Get(current)->GetName());
    // The blocker has ended by now, so the change of row reaches SelectMap, which builds the rows
    // and sets the caption again with AddCaption.
    list->setCurrentRow(current);
}

void TThematicMapsEditor::SelectMap(int index)
{
    auto* maps = dynamic_cast<TThematicMaps*>(GetInput());
    TThematicMapsEditor_Form* form = EditorForm();
    if (!form)
        return;
    // Cleared before the index is checked, so an index of -1, which Qt sends when no row is
    // current, leaves an empty panel.
    form->ClearRows();
    // TEntity is enough here, since only the name and the children are used.
    auto* map =
        maps && index >= 0 && index < maps->ElementsCount() ? dynamic_cast<TEntity*>(maps->Get(index)) : nullptr;
    if (!map)
        return;
    // The blank parts the two only when there is something to add: a caption ending in a blank shows as a double
    // space before the program's name in the title bar.
    SetCaption(m_addCaption.empty() ? map->GetName() : map->GetName() + " " + m_addCaption);
    for (int i = 0; i < map->ElementsCount(); ++i)
    {
        TElement* child = map->Get(i);
        TThematicLayerEditor_Frame* row = RowFor(child);
        if (!row)
            continue;
        // Numbered by the child's index, not by the row's position. If the second of three
        // children gets no row, the names are ThematicLayer_0 and ThematicLayer_2.
        row->setObjectName(QStringLiteral("ThematicLayer_%1").arg(i));
        // The layer as the legend names it: a forester reads "Porostní skupiny", not the data's "Porostni_skupiny".
        const auto* layer = dynamic_cast<const TThematicLayer*>(child);
        row->SetCaption(layer ? thematicmaps::LayerCaption(*layer) : child->GetName());
        form->AddRow(row);
    }
}

void TThematicMapsEditor::SetReView(bool review)
{
    TTool* postTool = m_postTool.Get();
    if (!review || !postTool)
        return;
    // With DirectPost the post tool gets the message itself; otherwise each of its owners gets
    // one, and a tool without owners causes no redraw.
    if (m_directPost)
        PostMsg(tm_ReView, postTool);
    else
        for (int i = 0; i < postTool->GetOwnersCount(); ++i)
            PostMsg(tm_ReView, postTool->GetOwnerEntity(i));
    // Pumped so that the redraw happens while the dialog is still open. It comes last because a
    // handler may destroy this tool, and no member is used afterwards.
    kernel::PumpMessages();
}
