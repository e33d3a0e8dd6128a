/*
 * Fills a list widget from the children of an input element and turns the widget's signals into
 * posted scripts. SetInput reads the column descriptions, builds texts, element references and
 * check marks, and hands them to the widget's model in one reset. CreateControl connects the model
 * and view signals to the virtual event methods, which record what happened before they post a
 * script, because the script reads it back through the properties. Check box changes arrive as a
 * Changing and Changed pair, and m_suppressChanges mutes both while the program itself alters
 * rows.
 */
#include "shell/TMevraListView.h"

#include "kernel/MessagePump.h"
#include "kernel/NamedChild.h"
#include "shell/ListViewWidgets.h"
#include "shell/ScriptControlSupport.h"

#include <QHeaderView>

namespace {

constexpr kernel::PropInfo kListColumnProperties[] = {
    kernel::Property<&TMevra_ListColumn::GetPropertyName, &TMevra_ListColumn::SetPropertyName>("PropertyName"),
    kernel::Property<&TMevra_ListColumn::GetWidth, &TMevra_ListColumn::SetWidth>("Width"),
    kernel::Property<&TMevra_ListColumn::GetPropertyType, &TMevra_ListColumn::SetPropertyType>("PropertyType"),
};

constexpr kernel::PropInfo kListColumnsProperties[] = {
    kernel::WriteOnly<&TMevra_ListColumns::SetNextColumnName>("NextColumnName"),
    kernel::ReadOnly<&TMevra_ListColumns::GetLastColumn>("LastColumn"),
};

constexpr kernel::PropInfo kListViewProperties[] = {
    kernel::ReadOnly<&TMevra_ListView::GetColumns>("Columns"),
    kernel::Property<&TMevra_ListView::GetNoAutoNameColumn, &TMevra_ListView::SetNoAutoNameColumn>("NoAutoNameColumn"),
    kernel::Property<&TMevra_ListView::GetCheckBoxes, &TMevra_ListView::SetCheckBoxes>("CheckBoxes"),
    kernel::Property<&TMevra_ListView::GetCheckByProperty, &TMevra_ListView::SetCheckByProperty>("CheckByProperty"),
    kernel::Property<&TMevra_ListView::GetCheckByPropertyReverse, &TMevra_ListView::SetCheckByPropertyReverse>(
        "CHeckByPropertyReverse"),
    kernel::Property<&TMevra_ListView::GetCheckPropertyName, &TMevra_ListView::SetCheckPropertyName>(
        "CheckPropertyName"),
    kernel::WriteOnly<&TMevra_ListView::SetCheckAll>("CheckAll"),
    kernel::Property<&TMevra_ListView::GetSelectedElement, &TMevra_ListView::SetSelectedElement>("SelectedElement")
        .NotStored(),
    kernel::ReadOnly<&TMevra_ListView::GetChangedElement>("ChangedElement"),
    kernel::ReadOnly<&TMevra_ListView::GetChangedIsChecked>("CHangedIsChecked"),
    kernel::Property<&TMevra_ListView::GetViewStyle, &TMevra_ListView::SetViewStyle>("ViewStyle"),
    kernel::Property<&TMevra_ListView::GetColumnAutoSize, &TMevra_ListView::SetColumnAutoSize>("ColumnAutoSize"),
    kernel::Property<&TMevra_ListView::GetReadOnly, &TMevra_ListView::SetReadOnly>("ReadOnly"),
    kernel::Property<&TMevra_ListView::GetAutoSort, &TMevra_ListView::SetAutoSort>("AutoSort"),
    kernel::Property<&TMevra_ListView::GetSortByIndex, &TMevra_ListView::SetSortByIndex>("SortByIndex"),
    kernel::Property<&TMevra_ListView::GetSortBy, &TMevra_ListView::SetSortBy>("SortBy"),
    kernel::Property<&TMevra_ListView::GetSortOrder, &TMevra_ListView::SetSortOrder>("SortOrder"),
    kernel::Property<&TMevra_ListView::GetActualColumn, &TMevra_ListView::SetActualColumn>("ActualColumn").NotStored(),
    kernel::Property<&TMevra_ListView::GetOnSelectScript, &TMevra_ListView::SetOnSelectScript>("OnSelectScript"),
    kernel::Property<&TMevra_ListView::GetOnClickScript, &TMevra_ListView::SetOnClickScript>("OnClickScript"),
    kernel::Property<&TMevra_ListView::GetOnChangeScript, &TMevra_ListView::SetOnChangeScript>("OnChangeScript"),
    kernel::Property<&TMevra_ListView::GetOnColumnClickScript, &TMevra_ListView::SetOnColumnClickScript>(
        "OnColumnClickScript"),
};

// The length is passed along, so a zero byte inside the text does not cut it short.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Sets a flag for the lifetime of the guard and puts the old value back.
class FlagGuard
{
public:
    // The old value is saved before the flag is raised, so guards can nest: an inner one puts back
    // true and only the outermost puts back false.
    explicit FlagGuard(bool& flag) : m_flag(flag), m_old(flag) { flag = true; }
    ~FlagGuard() { m_flag = m_old; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevra_ListColumn, TOwnerElement, kListColumnProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_ListColumns, TOwnerEntity, kListColumnsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_ListView, TControlTool, kListViewProperties);

// --- Column descriptions ---

void TMevra_ListColumns::SetNextColumnName(const std::string& name)
{
    auto* column = kernel::NewElement<TMevra_ListColumn>();
    column->SetName(name);
    AddElement(column);
}

TMevra_ListColumn* TMevra_ListColumns::GetLastColumn() const
{
    // With no elements the index is -1, which Column answers with null.
    return Column(ElementsCount() - 1);
}

TMevra_ListColumn* TMevra_ListColumns::Column(int index) const
{
    // The cast filters out children of other classes, so a null here does not mean the end of the
    // list.
    return index >= 0 && index < ElementsCount() ? dynamic_cast<TMevra_ListColumn*>(Get(index)) : nullptr;
}

// --- The control ---

void TMevra_ListView::CreateControl()
{
    auto* view = script_controls::NewControl<TMevraListViewWidget>(*this);
    // The handlers hold a reference and ask it for the tool on each call, so a signal that finds
    // no tool does nothing.
    kernel::Ref<TMevra_ListView> self(this);
    auto live = [self] { return self.Get(); };
    view->Model()->SetOnChanging([live](int row) {
        if (TMevra_ListView* tool = live())
            tool->Changing(row);
    });
    view->Model()->SetOnChanged([live](int row) {
        if (TMevra_ListView* tool = live())
            tool->Changed(row);
    });
    // This connects to the selection model the view has now. Giving the view another model later
    // would replace its selection model, and RowSelected would no longer be called.
    QObject::connect(view->ReportView()->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [live](const QItemSelection& selected) {
                         TMevra_ListView* tool = live();
                         // A change that only deselects rows has an empty selection and is
                         // skipped. When several rows are selected at once, only the first is
                         // passed on.
                         if (tool && !selected.isEmpty())
                             tool->RowSelected(selected.indexes().first().row());
                     });
    for (QAbstractItemView* rows :
         {static_cast<QAbstractItemView*>(view->ReportView()), static_cast<QAbstractItemView*>(view->IconView())})
        QObject::connect(rows, &QAbstractItemView::clicked, view, [live] {
            if (TMevra_ListView* tool = live())
                tool->Click();
        });
    QHeaderView* header = view->ReportView()->header();
    // Headers stay deaf until SetOnColumnClickScript gets a script that is not empty.
    header->setSectionsClickable(false);
    QObject::connect(header, &QHeaderView::sectionClicked, view, [live](int section) {
        if (TMevra_ListView* tool = live())
            tool->ColumnClick(section);
    });
}

TMevraListViewWidget* TMevra_ListView::View() const
{
    // Null when there is no control of this class, so callers have to check it; the getters then
    // fall back to a default and the setters that need the view do nothing.
    return qobject_cast<TMevraListViewWidget*>(GetControl());
}

int TMevra_ListView::RowCount() const
{
    TMevraListViewWidget* view = View();
    return view ? view->Model()->rowCount() : 0;
}

TElement* TMevra_ListView::RowElement(int row) const
{
    TMevraListViewWidget* view = View();
    return view ? view->Model()->Element(row) : nullptr;
}

TMevra_ListColumns* TMevra_ListView::GetColumns()
{
    // The list is created on first request and found again afterwards, so callers can use the
    // result without a null check.
    if (auto* columns = FindElementClass<TMevra_ListColumns>())
        return columns;
    auto* columns = kernel::NewElement<TMevra_ListColumns>();
    columns->SetName("COLUMNS");
    AddElement(columns);
    return columns;
}

// --- Input ---

void TMevra_ListView::SetInput(TElement* input)
{
    // Held until the method returns, so whatever the model signals during Clear and Reset posts no
    // script.
    FlagGuard suppress(m_suppressChanges);
    TControlTool::SetInput(input);
    TMevraListViewWidget* view = View();
    if (!view)
        return;
    // Cleared before the input is examined: a null input, or one that is not an entity, leaves the
    // list empty instead of showing the old rows.
    view->Model()->Clear();
    // A remembered row number belongs to the old rows and must not match a Changed for the new
    // ones.
    m_changingRow = -1;
    auto* entity = dynamic_cast<TEntity*>(input);
    if (!entity)
        return;

    TMevra_ListColumns* descriptions = GetColumns();
    std::vector<TMevra_ListColumn*> columns;
    for (int i = 0; i < descriptions->ElementsCount(); ++i)
        if (TMevra_ListColumn* column = descriptions->Column(i))
            columns.push_back(column);
    // With no descriptions the "Name" column appears even if NoAutoNameColumn is set, so there is
    // at least one column.
    m_nameColumnShown = columns.empty() || !m_noAutoNameColumn;

    std::vector<QString> headers;
    if (m_nameColumnShown)
        headers.push_back(QStringLiteral("Name"));
    for (TMevra_ListColumn* column : columns)
        headers.push_back(FromUtf8(column->GetName()));

    // The property behind each shown column; the "Name" column reads the element's name.
    std::vector<std::string> properties;
    // An empty placeholder keeps the property indexes in step with the headers; the row loop reads
    // the element's name for it instead.
    if (m_nameColumnShown)
        properties.emplace_back();
    for (TMevra_ListColumn* column : columns)
        properties.push_back(column->GetPropertyName());

    const int rows = entity->ElementsCount();
    // Indexed by column first, then row: texts[c][row].
    std::vector<std::vector<QString>> texts(headers.size());
    for (std::vector<QString>& column : texts)
        column.reserve(static_cast<std::size_t>(rows));
    std::vector<kernel::Ref<TElement>> elements;
    elements.reserve(static_cast<std::size_t>(rows));
    std::vector<std::uint8_t> checks(static_cast<std::size_t>(rows), 0);
    // Decided once per input. Turning on CheckBoxes or CheckByProperty later does not read the
    // properties again until the next SetInput; without both, every row starts unchecked.
    const bool checkRows = view->Model()->GetCheckable() && m_checkByProperty;
    for (int row = 0; row < rows; ++row)
    {
        TElement* element = entity->Get(row);
        // A null child still gets a row, with blank texts, so row numbers stay equal to child
        // indexes.
        elements.emplace_back(element);
        for (std::size_t c = 0; c < properties.size(); ++c)
        {
            std::string text;
            if (element)
                text = (c == 0 && m_nameColumnShown) ? element->GetName()
                                                     : element->GetPropertyStringByName(properties[c]);
            texts[c].push_back(FromUtf8(text));
        }
        if (checkRows)
            checks[static_cast<std::size_t>(row)] =
                script_controls::CheckFromProperty(element, m_checkPropertyName, m_checkByPropertyReverse) ? 1 : 0;
    }
    // Headers and texts run parallel by column, elements and checks by row, so a change to one
    // loop above must keep the others in step. The widths are set afterwards because they apply to
    // the new columns.
    view->Model()->Reset(std::move(headers), std::move(texts), std::move(elements), std::move(checks));

    QTreeView* report = view->ReportView();
    QHeaderView* header = report->header();
    for (int c = 0; c < view->Model()->columnCount(); ++c)
    {
        const bool nameColumn = c == 0 && m_nameColumnShown;
        // Descriptions are numbered without the "Name" column: when it is shown, section 2 takes
        // its width from columns[1], otherwise from columns[2].
        const int width =
            nameColumn ? 0 : columns[static_cast<std::size_t>(c - (m_nameColumnShown ? 1 : 0))]->GetWidth();
        // "Name" is sized from its header alone, not from the row texts; a description with width
        // 0 is fitted to its contents.
        if (nameColumn)
            header->resizeSection(c, header->sectionSizeHint(c));
        else if (width != 0)
            header->resizeSection(c, width);
        else
            report->resizeColumnToContents(c);
    }
}

// --- Events ---

void TMevra_ListView::RowSelected(int)
{
    script_controls::PostScript(this, m_onSelectScript);
    // Pumping can run scripts and other handlers before this returns, and they may change the rows
    // or the input. Code added after it must not rely on earlier row state.
    if (!m_onSelectScript.empty())
        kernel::PumpMessages();
}

void TMevra_ListView::Click()
{
    script_controls::PostScript(this, m_onClickScript);
}

void TMevra_ListView::Changing(int row)
{
    if (m_suppressChanges)
        return;
    m_changingRow = row;
    TMevraListViewWidget* view = View();
    // Read while the model still has the old check; Changed compares the new one with it.
    m_changingChecked = view && view->Model()->Checked(row);
}

void TMevra_ListView::Changed(int row)
{
    // Only a Changed that follows a Changing for the same row counts.
    if (m_suppressChanges || row != m_changingRow)
        return;
    TMevraListViewWidget* view = View();
    const bool checked = view && view->Model()->Checked(row);
    // Forgotten before the comparison, so a repeated Changed for this row cannot post the script
    // twice.
    m_changingRow = -1;
    if (checked == m_changingChecked)
        return;
    // Set before posting, since the script reads them through ChangedElement and CHangedIsChecked.
    m_changedElement = RowElement(row);
    m_changedRow = row;
    script_controls::PostScript(this, m_onChangeScript);
}

void TMevra_ListView::ColumnClick(int section)
{
    if (!m_autoSort)
        return;
    // With "Name" shown, section 0 becomes -1, for which Column gives a null ActualColumn, and
    // section 2 becomes 1. Without it the section number is the index.
    const int index = section - (m_nameColumnShown ? 1 : 0);
    m_actualColumn = GetColumns()->Column(index);
    // Flipped on every click, also when a different column is clicked; from the initial false, the
    // first click gives true.
    m_sortOrder = !m_sortOrder;
    m_sortByIndex = index;
    if (!m_onColumnClickScript.empty())
    {
        script_controls::PostScript(this, m_onColumnClickScript);
        kernel::PumpMessages();
    }
}

// --- Properties ---

bool TMevra_ListView::GetCheckBoxes() const
{
    TMevraListViewWidget* view = View();
    // The setting lives in the model, not in this class: without a control it reads as false, and
    // setting it has no effect.
    return view && view->Model()->GetCheckable();
}

void TMevra_ListView::SetCheckBoxes(bool value)
{
    if (TMevraListViewWidget* view = View())
        view->Model()->SetCheckable(value);
}

void TMevra_ListView::SetCheckAll(bool checked)
{
    TMevraListViewWidget* view = View();
    if (!view)
        return;
    // The program's checks are not the user's toggles: they post nothing.
    FlagGuard suppress(m_suppressChanges);
    for (int row = 0; row < view->Model()->rowCount(); ++row)
        view->Model()->SetChecked(row, checked);
}

TElement* TMevra_ListView::GetSelectedElement() const
{
    TMevraListViewWidget* view = View();
    return view ? view->Model()->Element(view->SelectedRow()) : nullptr;
}

void TMevra_ListView::SetSelectedElement(TElement* element)
{
    TMevraListViewWidget* view = View();
    if (!view)
        return;
    // A null element, or one that is not in the list, leaves the selection as it was. If an
    // element occurs twice, its first row is selected.
    for (int row = 0; element && row < view->Model()->rowCount(); ++row)
        if (view->Model()->Element(row) == element)
        {
            view->SelectRow(row);
            return;
        }
}

bool TMevra_ListView::GetChangedIsChecked() const
{
    TMevraListViewWidget* view = View();
    // The row number may be out of date after a new input. Comparing the row's element with the
    // remembered one gives false then, rather than the check of an unrelated row.
    return view && m_changedElement && view->Model()->Element(m_changedRow) == m_changedElement.Get() &&
           view->Model()->Checked(m_changedRow);
}

TViewStyle TMevra_ListView::GetViewStyle() const
{
    TMevraListViewWidget* view = View();
    // The cast relies on the widget numbering its styles in the order of TViewStyle, so the two
    // must change together.
    return view ? static_cast<TViewStyle>(view->GetViewStyle()) : vsList;
}

void TMevra_ListView::SetViewStyle(TViewStyle style)
{
    if (TMevraListViewWidget* view = View())
        view->SetViewStyle(style);
}

bool TMevra_ListView::GetColumnAutoSize() const
{
    TMevraListViewWidget* view = View();
    if (!view || view->Model()->columnCount() == 0)
        return false;
    // Column 0 speaks for all, because SetColumnAutoSize gives every column the same mode.
    return view->ReportView()->header()->sectionResizeMode(0) == QHeaderView::ResizeToContents;
}

void TMevra_ListView::SetColumnAutoSize(bool value)
{
    TMevraListViewWidget* view = View();
    if (!view)
        return;
    QHeaderView* header = view->ReportView()->header();
    // Reaches only the columns present now; with none, the call leaves no trace.
    for (int c = 0; c < view->Model()->columnCount(); ++c)
        header->setSectionResizeMode(c, value ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
}

bool TMevra_ListView::GetReadOnly() const
{
    TMevraListViewWidget* view = View();
    // Asking one view is enough, as SetReadOnly gives both the same triggers; changing only one
    // would make this answer wrong for the other.
    return view && view->ReportView()->editTriggers() == QAbstractItemView::NoEditTriggers;
}

void TMevra_ListView::SetReadOnly(bool value)
{
    TMevraListViewWidget* view = View();
    if (!view)
        return;
    const auto triggers =
        value ? QAbstractItemView::NoEditTriggers
              : QAbstractItemView::EditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    view->ReportView()->setEditTriggers(triggers);
    view->IconView()->setEditTriggers(triggers);
}

void TMevra_ListView::SetOnColumnClickScript(const std::string& script)
{
    m_onColumnClickScript = script;
    // Qt sends sectionClicked only for clickable sections, so an empty script also stops
    // ColumnClick from updating the sort state, even with AutoSort on.
    if (TMevraListViewWidget* view = View())
        view->ReportView()->header()->setSectionsClickable(!script.empty());
}
