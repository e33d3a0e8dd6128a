/*
 * Implements the controls that window scripts create, each a thin tool over one Qt widget.
 * CreateControl makes the widget and, where the control has scripts, connects its signals to a
 * poster for the script property; the property tables then publish getters and setters that reach
 * the widget through ControlOf and fall back to a neutral answer when there is none. The lists
 * turn the children of their input into items that carry element handles, and selections and
 * checks are read back through those handles. While the combo box or the check list is changed by
 * its own filling code, a flag keeps its change script quiet, because Qt reports such changes with
 * the same signals as the user's.
 */
#include "shell/TScriptControls.h"

#include "kernel/CzechCollation.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TextFileLines.h"
#include "shell/ControlWidgets.h"
#include "shell/ScriptControlSupport.h"
#include "shell/ScriptControlWidgets.h"
#include "shell/TMevraForm.h"
#include "shell/TMevraListView.h"
#include "shell/TMevraPageForm.h"
#include "shell/TMevraTreeView.h"

#include <QMouseEvent>

namespace {

using script_controls::NewControl;
using script_controls::Poster;

// The quoted strings are the published names and stand apart from the C++ names, so changing one
// changes what a script has to write.
constexpr kernel::PropInfo kButtonProperties[] = {
    kernel::Property<&TMevra_Button::GetModalResult, &TMevra_Button::SetModalResult>("ModalResult"),
    kernel::Property<&TMevra_Button::GetOnClickScript, &TMevra_Button::SetOnClickScript>("OnClickScript"),
};

constexpr kernel::PropInfo kPanelProperties[] = {
    kernel::Property<&TMevra_Panel::GetOnClickScript, &TMevra_Panel::SetOnClickScript>("OnClickScript"),
};

constexpr kernel::PropInfo kScrollBoxProperties[] = {
    kernel::Property<&TMevra_ScrollBox::GetAutoScroll, &TMevra_ScrollBox::SetAutoScroll>("AutoScroll"),
    kernel::Property<&TMevra_ScrollBox::GetHoriz, &TMevra_ScrollBox::SetHoriz>("Horiz"),
    kernel::Property<&TMevra_ScrollBox::GetVert, &TMevra_ScrollBox::SetVert>("Vert"),
};

// SelectedElement can only be read; a script chooses an item by assigning Text, which looks the
// text up among the items.
constexpr kernel::PropInfo kComboBoxProperties[] = {
    kernel::Property<&TMevra_ComboBox::GetText, &TMevra_ComboBox::SetText>("Text"),
    kernel::Property<&TMevra_ComboBox::GetDropDownCount, &TMevra_ComboBox::SetDropDownCount>("DropDownCount"),
    kernel::ReadOnly<&TMevra_ComboBox::GetSelectedElement>("SelectedElement"),
    kernel::Property<&TMevra_ComboBox::GetOnChangeScript, &TMevra_ComboBox::SetOnChangeScript>("OnChangeScript"),
};

// One element can be selected by assignment, while the set of selected elements is only read,
// gathered from the rows at that moment.
constexpr kernel::PropInfo kListBoxProperties[] = {
    kernel::Property<&TMevra_ListBox::GetMultiSelect, &TMevra_ListBox::SetMultiSelect>("MultiSelect"),
    kernel::Property<&TMevra_ListBox::GetExtendedSelect, &TMevra_ListBox::SetExtendedSelect>("ExtendedSelect"),
    kernel::Property<&TMevra_ListBox::GetSelectedElement, &TMevra_ListBox::SetSelectedElement>("SelectedElement")
        .NotStored(),
    kernel::ReadOnly<&TMevra_ListBox::GetSelectedElements>("SelectedElements"),
    kernel::Property<&TMevra_ListBox::GetOnClickScript, &TMevra_ListBox::SetOnClickScript>("OnClickScript"),
};

// The checks can be reached as elements, as a comma-separated text, for the selected row alone or
// for all rows at once. All of these work on the check states held by the items, so they agree
// with each other.
constexpr kernel::PropInfo kCheckListBoxProperties[] = {
    kernel::Property<&TMevra_CheckListBox::GetMultiSelect, &TMevra_CheckListBox::SetMultiSelect>("MultiSelect"),
    kernel::Property<&TMevra_CheckListBox::GetSelectedElement, &TMevra_CheckListBox::SetSelectedElement>(
        "SelectedElement")
        .NotStored(),
    kernel::ReadOnly<&TMevra_CheckListBox::GetSelectedElements>("SelectedElements"),
    kernel::Property<&TMevra_CheckListBox::GetCheckedElements, &TMevra_CheckListBox::SetCheckedElements>(
        "CheckedElements")
        .NotStored(),
    kernel::Property<&TMevra_CheckListBox::GetSelectedIsChecked, &TMevra_CheckListBox::SetSelectedIsChecked>(
        "SelectedIsChecked")
        .NotStored(),
    kernel::Property<&TMevra_CheckListBox::GetCheckedString, &TMevra_CheckListBox::SetCheckedString>("CheckedString")
        .NotStored(),
    kernel::WriteOnly<&TMevra_CheckListBox::SetCheckAll>("CheckAll"),
    kernel::Property<&TMevra_CheckListBox::GetCheckByProperty, &TMevra_CheckListBox::SetCheckByProperty>(
        "CheckByProperty"),
    kernel::Property<&TMevra_CheckListBox::GetCheckByPropertyReverse, &TMevra_CheckListBox::SetCheckByPropertyReverse>(
        "CHeckByPropertyReverse"),
    kernel::Property<&TMevra_CheckListBox::GetCheckPropertyName, &TMevra_CheckListBox::SetCheckPropertyName>(
        "CheckPropertyName"),
    kernel::Property<&TMevra_CheckListBox::GetOnClickScript, &TMevra_CheckListBox::SetOnClickScript>("OnClickScript"),
    kernel::Property<&TMevra_CheckListBox::GetOnClickCheckScript, &TMevra_CheckListBox::SetOnClickCheckScript>(
        "OnClickCheckScript"),
};

constexpr kernel::PropInfo kCheckBoxProperties[] = {
    kernel::Property<&TMevra_CheckBox::GetChecked, &TMevra_CheckBox::SetChecked>("Checked"),
    kernel::Property<&TMevra_CheckBox::GetAllignment, &TMevra_CheckBox::SetAllignment>("Allignment"),
    kernel::Property<&TMevra_CheckBox::GetOnClickScript, &TMevra_CheckBox::SetOnClickScript>("OnClickScript"),
};

constexpr kernel::PropInfo kRadioButtonProperties[] = {
    kernel::Property<&TMevra_RadioButton::GetChecked, &TMevra_RadioButton::SetChecked>("Checked"),
    kernel::Property<&TMevra_RadioButton::GetAllignment, &TMevra_RadioButton::SetAllignment>("Allignment"),
};

// NextItem appends: a script builds the group by assigning it once for each item.
constexpr kernel::PropInfo kRadioGroupProperties[] = {
    kernel::WriteOnly<&TMevra_RadioGroup::SetNextItem>("NextItem"),
    kernel::Property<&TMevra_RadioGroup::GetItemIndex, &TMevra_RadioGroup::SetItemIndex>("ItemIndex"),
    kernel::Property<&TMevra_RadioGroup::GetColumns, &TMevra_RadioGroup::SetColumns>("Columns"),
    kernel::Property<&TMevra_RadioGroup::GetOnClickScript, &TMevra_RadioGroup::SetOnClickScript>("OnClickScript"),
};

constexpr kernel::PropInfo kEditProperties[] = {
    kernel::Property<&TMevra_Edit::GetText, &TMevra_Edit::SetText>("Text"),
    kernel::Property<&TMevra_Edit::GetOnChangeScript, &TMevra_Edit::SetOnChangeScript>("OnChangeScript"),
};

// AValue has no address of its own: it means the cell at ACol and ARow, so a script sets those two
// before it reads or writes the value.
constexpr kernel::PropInfo kStringGridProperties[] = {
    kernel::Property<&TMevra_StringGrid::GetACol, &TMevra_StringGrid::SetACol>("ACol"),
    kernel::Property<&TMevra_StringGrid::GetARow, &TMevra_StringGrid::SetARow>("ARow"),
    kernel::Property<&TMevra_StringGrid::GetAValue, &TMevra_StringGrid::SetAValue>("AValue").NotStored(),
};

// ClearIt, NextText and the two file properties are commands in the form of assignments, so they
// have no value to read back.
constexpr kernel::PropInfo kMemoProperties[] = {
    kernel::WriteOnly<&TMevra_Memo::SetClearIt>("ClearIt"),
    kernel::WriteOnly<&TMevra_Memo::SetNextText>("NextText"),
    kernel::Property<&TMevra_Memo::GetLastText, &TMevra_Memo::SetLastText>("LastText").NotStored(),
    kernel::Property<&TMevra_Memo::GetScrollbars, &TMevra_Memo::SetScrollbars>("Scrollbars"),
    kernel::Property<&TMevra_Memo::GetWordWrap, &TMevra_Memo::SetWordWrap>("WordWrap"),
    kernel::WriteOnly<&TMevra_Memo::SetLoadFromFile>("LoadFromFile"),
    kernel::WriteOnly<&TMevra_Memo::SetSaveToFile>("SaveToFile"),
};

constexpr kernel::PropInfo kGaugeProperties[] = {
    kernel::Property<&TMevra_Gauge::GetMinValue, &TMevra_Gauge::SetMinValue>("MinValue"),
    kernel::Property<&TMevra_Gauge::GetMaxValue, &TMevra_Gauge::SetMaxValue>("MaxValue"),
    kernel::Property<&TMevra_Gauge::GetProgress, &TMevra_Gauge::SetProgress>("Progress"),
    kernel::Property<&TMevra_Gauge::GetForeColor, &TMevra_Gauge::SetForeColor>("ForeColor"),
    kernel::Property<&TMevra_Gauge::GetBackColor, &TMevra_Gauge::SetBackColor>("BackColor"),
};

// The size is passed along, so the conversion does not stop at a zero byte inside the text.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Gives null both when the tool has no control and when the control is of another class, so one
// test covers both cases in the callers.
template <class W> W* ControlOf(const TControlTool& tool)
{
    return qobject_cast<W*>(tool.GetControl());
}

/// Runs the handler on every mouse release over the watched widget (panels have no click signal).
class ClickWatcher : public QObject
{
public:
    // The watched widget becomes the parent, so the watcher is deleted with it and nobody has to
    // keep a pointer to it.
    ClickWatcher(QWidget* watched, std::function<void()> onClick) : QObject(watched), m_onClick(std::move(onClick))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The type is tested first, which is what makes the static cast to a mouse event valid.
        // Only the left button counts.
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_onClick();
        // The event is passed on, so the widget still gets its own mouse handling.
        return false;
    }

private:
    std::function<void()> m_onClick;
};

// --- The lists' items ---

/// The element an item stands for, held by its checked handle: an element freed since reads as none.
TElement* ItemElement(const QListWidgetItem* item)
{
    return item ? kernel::Ref<TElement>::FromHandle(item->data(Qt::UserRole).toLongLong()).Get() : nullptr;
}

/// One item per child of the input, named after it.
void FillList(QListWidget& list, TElement* input)
{
    // The old items are deleted first, so the list holds only children of the new input and the
    // old selection is gone with them.
    list.clear();
    for (TElement* child : script_controls::ChildrenOf(input))
    {
        // Passing the list to the constructor appends the item. A null child still gets a row,
        // with an empty text, so the rows keep the order and number of the children.
        auto* item = new QListWidgetItem(FromUtf8(child ? child->GetName() : std::string()), &list);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(kernel::Ref<TElement>(child).Handle()));
    }
}

/// The element of the current item when it is selected; none otherwise.
TElement* SelectedOf(const QListWidget* list)
{
    // Qt keeps the current item apart from the selection, so a row can be current without being
    // selected; both are required here. With several rows selected the answer is the current one
    // alone.
    const QListWidgetItem* current = list ? list->currentItem() : nullptr;
    return current && current->isSelected() ? ItemElement(current) : nullptr;
}

/// Makes the first item of `element` current and selected; nothing is selected when none holds it.
void SelectIn(QListWidget* list, TElement* element)
{
    if (!list)
        return;
    // A null element skips the search. Otherwise it would match a row whose element has been
    // freed, since that row reads as null too.
    for (int row = 0; element && row < list->count(); ++row)
        if (ItemElement(list->item(row)) == element)
        {
            // ClearAndSelect drops the other selected rows, which matters when the list allows
            // several.
            list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            return;
        }
    // The selection and the current row are separate states, so both are reset; SelectedOf then
    // answers null.
    list->clearSelection();
    list->setCurrentRow(-1);
}

// Collects in row order. A row whose element has been freed still contributes a null entry, so
// callers must expect nulls; a null list gives an empty result.
std::vector<TElement*> ElementsOfItems(const QListWidget* list, bool (*take)(const QListWidgetItem*))
{
    std::vector<TElement*> elements;
    for (int row = 0; list && row < list->count(); ++row)
        if (take(list->item(row)))
            elements.push_back(ItemElement(list->item(row)));
    return elements;
}

bool IsSelected(const QListWidgetItem* item)
{
    return item->isSelected();
}

// Only a full check counts; a partially checked item would be left out.
bool IsChecked(const QListWidgetItem* item)
{
    return item->checkState() == Qt::Checked;
}

} // namespace

// Each line ties a class to its base and its own property table. The label and the splitter have
// no table, as they add no properties to those of TControlTool.
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_Button, TControlTool, kButtonProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_Label, TControlTool);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_Panel, TControlTool, kPanelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_ScrollBox, TControlTool, kScrollBoxProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_Splitter, TControlTool);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_ComboBox, TControlTool, kComboBoxProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_ListBox, TControlTool, kListBoxProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_CheckListBox, TControlTool, kCheckListBoxProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_CheckBox, TControlTool, kCheckBoxProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_RadioButton, TControlTool, kRadioButtonProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_RadioGroup, TControlTool, kRadioGroupProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_Edit, TControlTool, kEditProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_StringGrid, TControlTool, kStringGridProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_Memo, TControlTool, kMemoProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_Gauge, TControlTool, kGaugeProperties);

// Registers the page forms, the list view and the tree view together with the controls defined
// here. A new control class needs an entry in this list as well as its definition above.
void RegisterScriptControls()
{
    for (const kernel::ElementClass* cls :
         {&TMevraPageForm::StaticClass(),     &TMevraPageFrame::StaticClass(),     &TMevraFormPage::StaticClass(),
          &TMevra_Button::StaticClass(),      &TMevra_Label::StaticClass(),        &TMevra_Panel::StaticClass(),
          &TMevra_ScrollBox::StaticClass(),   &TMevra_Splitter::StaticClass(),     &TMevra_ComboBox::StaticClass(),
          &TMevra_ListBox::StaticClass(),     &TMevra_CheckListBox::StaticClass(), &TMevra_CheckBox::StaticClass(),
          &TMevra_RadioButton::StaticClass(), &TMevra_RadioGroup::StaticClass(),   &TMevra_Edit::StaticClass(),
          &TMevra_StringGrid::StaticClass(),  &TMevra_Memo::StaticClass(),         &TMevra_Gauge::StaticClass(),
          &TMevra_ListColumn::StaticClass(),  &TMevra_ListColumns::StaticClass(),  &TMevra_ListView::StaticClass(),
          &TMevra_TreeView::StaticClass()})
        RegisterMevraClass(*cls);
}

// --- Button ---

void TMevra_Button::CreateControl()
{
    // The button is both the sender and the context of the connection, so the captured pointer
    // cannot outlive it.
    auto* button = NewControl<TMevraBitBtn>(*this);
    const auto post = Poster(this, &TMevra_Button::GetOnClickScript);
    QObject::connect(button, &QPushButton::clicked, button, [button, post] {
        // A result of 0 means the button does not answer the form. With a result of 1 the form
        // gets 1 first and then the script is posted; with 0 only the script is posted. In a
        // window that is not a TMevraForm the cast gives null and the result goes nowhere.
        if (button->GetModalResult() != 0)
            if (auto* form = dynamic_cast<TMevraForm*>(button->window()))
                form->SetModalResult(button->GetModalResult());
        post();
    });
}

std::string TMevra_Button::GetCaption()
{
    auto* button = ControlOf<TMevraBitBtn>(*this);
    return button ? button->text().toStdString() : std::string();
}

// The caption is held by the widget alone, so one assigned before the widget exists is dropped and
// not remembered. The same goes for the other setters here that only forward to the widget.
void TMevra_Button::SetCaption(const std::string& caption)
{
    if (auto* button = ControlOf<TMevraBitBtn>(*this))
        button->setText(FromUtf8(caption));
}

// Without a widget the answer is 0, the same value the click handler takes as no result.
std::int32_t TMevra_Button::GetModalResult() const
{
    auto* button = ControlOf<TMevraBitBtn>(*this);
    return button ? button->GetModalResult() : 0;
}

void TMevra_Button::SetModalResult(std::int32_t result)
{
    if (auto* button = ControlOf<TMevraBitBtn>(*this))
        button->SetModalResult(result);
}

// --- Label ---

void TMevra_Label::CreateControl()
{
    NewControl<TMevraLabel>(*this);
}

std::string TMevra_Label::GetCaption()
{
    auto* label = ControlOf<TMevraLabel>(*this);
    return label ? label->text().toStdString() : std::string();
}

// Writes through the label's own SetCaption, not through setText as the button does, so that
// TMevraLabel takes part in the change.
void TMevra_Label::SetCaption(const std::string& caption)
{
    if (auto* label = ControlOf<TMevraLabel>(*this))
        label->SetCaption(FromUtf8(caption));
}

// A missing label reads as not sizing itself.
bool TMevra_Label::GetAutoSize()
{
    auto* label = ControlOf<TMevraLabel>(*this);
    return label && label->GetAutoSize();
}

void TMevra_Label::SetAutoSize(bool autoSize)
{
    if (auto* label = ControlOf<TMevraLabel>(*this))
        label->SetAutoSize(autoSize);
}

// --- Panel ---

void TMevra_Panel::CreateControl()
{
    auto* panel = NewControl<TMevraPanel>(*this);
    // The watcher is not stored because the panel owns it as its parent. It stands in for the
    // click signal that the other controls connect to.
    new ClickWatcher(panel, Poster(this, &TMevra_Panel::GetOnClickScript));
}

std::string TMevra_Panel::GetCaption()
{
    auto* panel = ControlOf<TMevraPanel>(*this);
    return panel ? panel->GetCaption().toStdString() : std::string();
}

void TMevra_Panel::SetCaption(const std::string& caption)
{
    if (auto* panel = ControlOf<TMevraPanel>(*this))
        panel->SetCaption(FromUtf8(caption));
}

// Without a panel the answer is 0, which a caller cannot tell from a colour of value 0.
std::int32_t TMevra_Panel::GetColor()
{
    auto* panel = ControlOf<TMevraPanel>(*this);
    return panel ? panel->GetColor() : 0;
}

void TMevra_Panel::SetColor(std::int32_t color)
{
    if (auto* panel = ControlOf<TMevraPanel>(*this))
        panel->SetColor(color);
}

// --- Scroll box ---

void TMevra_ScrollBox::CreateControl()
{
    NewControl<TMevraScrollBox>(*this);
}

// Children belong in the scrolled contents and not in the box itself, so this replaces the base's
// placement. Without a widget there are no contents, and the base handles the tool as usual.
void TMevra_ScrollBox::AddTool(TTool* tool)
{
    auto* box = ControlOf<TMevraScrollBox>(*this);
    if (!box)
    {
        TControlTool::AddTool(tool);
        return;
    }
    // Calls TTechnology directly and so skips TControlTool's version, whose work is done here by
    // MoveIntoContainer with the contents as the target.
    TTechnology::AddTool(tool);
    MoveIntoContainer(tool, box->GetContents());
    // Comes after the move, so that the new child is counted when the contents are fitted.
    box->FitContents();
}

std::int32_t TMevra_ScrollBox::GetColor()
{
    auto* box = ControlOf<TMevraScrollBox>(*this);
    return box ? box->GetColor() : 0;
}

void TMevra_ScrollBox::SetColor(std::int32_t color)
{
    if (auto* box = ControlOf<TMevraScrollBox>(*this))
        box->SetColor(color);
}

// The scrolling flags are kept by the widget; without one they read as false.
bool TMevra_ScrollBox::GetAutoScroll() const
{
    auto* box = ControlOf<TMevraScrollBox>(*this);
    return box && box->GetAutoScroll();
}

void TMevra_ScrollBox::SetAutoScroll(bool autoScroll)
{
    if (auto* box = ControlOf<TMevraScrollBox>(*this))
        box->SetAutoScroll(autoScroll);
}

bool TMevra_ScrollBox::GetHoriz() const
{
    auto* box = ControlOf<TMevraScrollBox>(*this);
    return box && box->GetHoriz();
}

void TMevra_ScrollBox::SetHoriz(bool visible)
{
    if (auto* box = ControlOf<TMevraScrollBox>(*this))
        box->SetHoriz(visible);
}

bool TMevra_ScrollBox::GetVert() const
{
    auto* box = ControlOf<TMevraScrollBox>(*this);
    return box && box->GetVert();
}

void TMevra_ScrollBox::SetVert(bool visible)
{
    if (auto* box = ControlOf<TMevraScrollBox>(*this))
        box->SetVert(visible);
}

// --- Splitter ---

void TMevra_Splitter::CreateControl()
{
    // No signal is connected, since the splitter has no script of its own.
    NewControl<TMevraSplitter>(*this);
}

// --- Combo box ---

void TMevra_ComboBox::CreateControl()
{
    // The signal comes for a choice by the user and for a change made by code alike, so the
    // handler has to ask the tool whether it is filling the box.
    auto* combo = NewControl<TMevraComboBox>(*this);
    const auto post = Poster(this, &TMevra_ComboBox::GetOnChangeScript);
    // A checked reference, not a bare pointer: if the tool is freed while the widget still lives,
    // Get answers null and the handler does nothing.
    kernel::Ref<TMevra_ComboBox> self(this);
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, [self, post] {
        if (TMevra_ComboBox* tool = self.Get(); tool && !tool->m_filling)
            post();
    });
}

// The base stores the input even when there is no widget to fill.
void TMevra_ComboBox::SetInput(TElement* input)
{
    TControlTool::SetInput(input);
    auto* combo = ControlOf<TMevraComboBox>(*this);
    if (!combo)
        return;
    // Clearing, adding and choosing can each change the current text. The flag covers all three,
    // so a new input does not run the change script.
    m_filling = true;
    combo->clear();
    for (TElement* child : script_controls::ChildrenOf(input))
        combo->addItem(FromUtf8(child ? child->GetName() : std::string()),
                       QVariant::fromValue<qlonglong>(kernel::Ref<TElement>(child).Handle()));
    // The first item is chosen when there is one. With three children the index becomes 0; with
    // none it is -1, and SelectedElement answers null.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    // Without this reset the user's later choices would stay silent as well.
    m_filling = false;
}

std::string TMevra_ComboBox::GetText() const
{
    auto* combo = ControlOf<TMevraComboBox>(*this);
    return combo ? combo->currentText().toStdString() : std::string();
}

// The filling flag is not raised here, so an assignment that changes the text runs the change
// script just as a choice by the user does.
void TMevra_ComboBox::SetText(const std::string& text)
{
    auto* combo = ControlOf<TMevraComboBox>(*this);
    if (!combo)
        return;
    // The text of a listed item chooses that item, so that SelectedElement answers what the box shows.
    const int listed = combo->findText(FromUtf8(text), Qt::MatchExactly);
    // findText answers -1 when no item has this text; it is then passed on as free text. When
    // several items share the text, the first one found is chosen.
    if (listed >= 0)
        combo->setCurrentIndex(listed);
    else
        combo->setEditText(FromUtf8(text));
}

std::int32_t TMevra_ComboBox::GetDropDownCount() const
{
    auto* combo = ControlOf<TMevraComboBox>(*this);
    return combo ? combo->maxVisibleItems() : 0;
}

// A negative count is ignored and the former one stays, because Qt does not accept negative values
// here.
void TMevra_ComboBox::SetDropDownCount(std::int32_t count)
{
    if (auto* combo = ControlOf<TMevraComboBox>(*this); combo && count >= 0)
        combo->setMaxVisibleItems(count);
}

// An index below 0 means that no item is chosen. Otherwise the item's handle is resolved again at
// each call, so an element freed since the filling gives null and not a stale pointer.
TElement* TMevra_ComboBox::GetSelectedElement() const
{
    auto* combo = ControlOf<TMevraComboBox>(*this);
    if (!combo || combo->currentIndex() < 0)
        return nullptr;
    return kernel::Ref<TElement>::FromHandle(combo->currentData().toLongLong()).Get();
}

// --- List box ---

void TMevra_ListBox::CreateControl()
{
    // itemClicked comes from the mouse and not from a selection made by code, so SetInput and
    // SetSelectedElement can move the selection without running the script. No filling flag is
    // needed for this reason.
    auto* list = NewControl<TMevraListBox>(*this);
    const auto post = Poster(this, &TMevra_ListBox::GetOnClickScript);
    QObject::connect(list, &QListWidget::itemClicked, list, [post] { post(); });
}

// The holder of the selected elements is released while the tool is still whole, before the base
// destroys it.
void TMevra_ListBox::Destroy()
{
    m_selected.Release(*this);
    TControlTool::Destroy();
}

// Returns the plain Qt list type, which lets both list tools share the item helpers above.
QListWidget* TMevra_ListBox::List() const
{
    return ControlOf<TMevraListBox>(*this);
}

std::int32_t TMevra_ListBox::GetColor()
{
    auto* list = ControlOf<TMevraListBox>(*this);
    return list ? list->GetColor() : 0;
}

void TMevra_ListBox::SetColor(std::int32_t color)
{
    if (auto* list = ControlOf<TMevraListBox>(*this))
        list->SetColor(color);
}

// After filling, the first row is current and selected, so SelectedElement has an answer at once.
// An empty list keeps no selection.
void TMevra_ListBox::SetInput(TElement* input)
{
    TControlTool::SetInput(input);
    if (QListWidget* list = List())
    {
        FillList(*list, input);
        if (list->count() > 0)
            list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
}

// This flag and ExtendedSelect are both held by the widget, which decides how the two combine.
bool TMevra_ListBox::GetMultiSelect() const
{
    auto* list = ControlOf<TMevraListBox>(*this);
    return list && list->GetMultiSelect();
}

void TMevra_ListBox::SetMultiSelect(bool value)
{
    if (auto* list = ControlOf<TMevraListBox>(*this))
        list->SetMultiSelect(value);
}

bool TMevra_ListBox::GetExtendedSelect() const
{
    auto* list = ControlOf<TMevraListBox>(*this);
    return list && list->GetExtendedSelect();
}

void TMevra_ListBox::SetExtendedSelect(bool value)
{
    if (auto* list = ControlOf<TMevraListBox>(*this))
        list->SetExtendedSelect(value);
}

// Answers for the current row alone; with several rows selected, SelectedElements gives them all.
TElement* TMevra_ListBox::GetSelectedElement() const
{
    return SelectedOf(List());
}

// An element that is not in the list, or null, clears the selection and does not leave the old one
// standing.
void TMevra_ListBox::SetSelectedElement(TElement* element)
{
    SelectIn(List(), element);
}

// The entity is filled from the rows at each call, so a later change of the selection shows only
// after another read.
TOwnerEntity* TMevra_ListBox::GetSelectedElements()
{
    return m_selected.Refill(*this, ElementsOfItems(List(), IsSelected));
}

// --- Check list box ---

void TMevra_CheckListBox::CreateControl()
{
    // The same widget as the plain list box; the check boxes come from the item states that
    // SetInput gives each row.
    auto* list = NewControl<TMevraListBox>(*this);
    const auto postClick = Poster(this, &TMevra_CheckListBox::GetOnClickScript);
    const auto postCheck = Poster(this, &TMevra_CheckListBox::GetOnClickCheckScript);
    kernel::Ref<TMevra_CheckListBox> self(this);
    QObject::connect(list, &QListWidget::itemClicked, list, [postClick] { postClick(); });
    // itemChanged reports any change of an item, including those made by this tool, so the flag
    // separates the user's checks from its own. A click on a check box can also raise itemClicked,
    // and then both scripts are posted.
    QObject::connect(list, &QListWidget::itemChanged, list, [self, postCheck] {
        if (TMevra_CheckListBox* tool = self.Get(); tool && !tool->m_settingChecks)
            postCheck();
    });
}

// Both result holders are released before the base destroys the tool they were filled for.
void TMevra_CheckListBox::Destroy()
{
    m_selected.Release(*this);
    m_checked.Release(*this);
    TControlTool::Destroy();
}

QListWidget* TMevra_CheckListBox::List() const
{
    return ControlOf<TMevraListBox>(*this);
}

// The one way to set a check from code after the filling. A row outside the list, such as -1, has
// no item and is ignored.
void TMevra_CheckListBox::SetItemChecked(int row, bool checked)
{
    QListWidget* list = List();
    if (!list || !list->item(row))
        return;
    // The flag is simply set and cleared, not counted. SetInput therefore sets its states
    // directly: a call to this method inside its loop would clear the flag too early and let the
    // rest of the filling post the check script.
    m_settingChecks = true;
    list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_settingChecks = false;
}

std::int32_t TMevra_CheckListBox::GetColor()
{
    auto* list = ControlOf<TMevraListBox>(*this);
    return list ? list->GetColor() : 0;
}

void TMevra_CheckListBox::SetColor(std::int32_t color)
{
    if (auto* list = ControlOf<TMevraListBox>(*this))
        list->SetColor(color);
}

void TMevra_CheckListBox::SetInput(TElement* input)
{
    TControlTool::SetInput(input);
    QListWidget* list = List();
    if (!list)
        return;
    // Storing the handle, changing the flags and setting the check state can each emit itemChanged
    // for an item already in the list, so the flag is up during the whole filling.
    m_settingChecks = true;
    FillList(*list, input);
    for (int row = 0; row < list->count(); ++row)
    {
        QListWidgetItem* item = list->item(row);
        // Combined with the existing flags, so the items stay enabled and selectable.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The named property is asked only when checking by property is switched on; otherwise all
        // rows start unchecked. The settings are read here, at filling time, so they have to be in
        // place before the input is assigned.
        const bool checked = m_checkByProperty && script_controls::CheckFromProperty(
                                                      ItemElement(item), m_checkPropertyName, m_checkByPropertyReverse);
        // An unchecked row needs its state set too, because Qt draws no check box for an item
        // without one.
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Unlike the plain list box, no row is chosen after filling, so SelectedElement and
    // SelectedIsChecked start as null and false.
    list->setCurrentRow(-1);
    m_settingChecks = false;
}

bool TMevra_CheckListBox::GetMultiSelect() const
{
    auto* list = ControlOf<TMevraListBox>(*this);
    return list && list->GetMultiSelect();
}

void TMevra_CheckListBox::SetMultiSelect(bool value)
{
    if (auto* list = ControlOf<TMevraListBox>(*this))
        list->SetMultiSelect(value);
}

TElement* TMevra_CheckListBox::GetSelectedElement() const
{
    return SelectedOf(List());
}

void TMevra_CheckListBox::SetSelectedElement(TElement* element)
{
    SelectIn(List(), element);
}

// Selection and checks are independent: a selected row need not be checked, and the two results
// have separate holders.
TOwnerEntity* TMevra_CheckListBox::GetSelectedElements()
{
    return m_selected.Refill(*this, ElementsOfItems(List(), IsSelected));
}

TOwnerEntity* TMevra_CheckListBox::GetCheckedElements()
{
    return m_checked.Refill(*this, ElementsOfItems(List(), IsChecked));
}

// Replaces the whole set of checks. With rows A, B and C and A checked, assigning an entity that
// holds only B leaves B checked and clears A and C. A null or empty entity changes nothing, so it
// does not clear the checks; assigning false to CheckAll does.
void TMevra_CheckListBox::SetCheckedElements(TOwnerEntity* entity)
{
    QListWidget* list = List();
    if (!list || list->count() == 0 || script_controls::ChildrenOf(GetInput()).empty() || !entity ||
        entity->ElementsCount() == 0)
        return;
    // Gathered once before the loop, as each row is compared with the full list.
    const std::vector<TElement*> wanted = script_controls::ChildrenOf(entity);
    for (int row = 0; row < list->count(); ++row)
    {
        TElement* element = ItemElement(list->item(row));
        bool named = false;
        // Elements are matched by name and not by identity, so the entity may hold other elements
        // with the same names. A null on either side matches nothing, and a row whose element has
        // been freed becomes unchecked.
        for (TElement* child : wanted)
            named = named || (element && child && kernel::SameText(child->GetName(), element->GetName()));
        SetItemChecked(row, named);
    }
}

// False has several meanings: no list, no selected current row, or a selected row without a check.
bool TMevra_CheckListBox::GetSelectedIsChecked() const
{
    QListWidget* list = List();
    const QListWidgetItem* current = list ? list->currentItem() : nullptr;
    return current && current->isSelected() && current->checkState() == Qt::Checked;
}

// Acts on the same row that the getter reads and does nothing when no row is selected. The change
// goes through SetItemChecked, so the check script stays quiet.
void TMevra_CheckListBox::SetSelectedIsChecked(bool checked)
{
    QListWidget* list = List();
    const QListWidgetItem* current = list ? list->currentItem() : nullptr;
    if (current && current->isSelected())
        SetItemChecked(list->currentRow(), checked);
}

// Names follow in row order: with A and C checked the text is "A,C". Names are not quoted, so a
// comma inside a name looks like a separator.
std::string TMevra_CheckListBox::GetCheckedString() const
{
    std::string names;
    for (TElement* element : ElementsOfItems(List(), IsChecked))
    {
        if (!names.empty())
            names += ',';
        // An element freed since the filling adds an empty name, so A, a freed one and C give
        // "A,,C".
        names += element ? element->GetName() : std::string();
    }
    return names;
}

// The check script is not posted for any of the rows. The list is tested in the loop condition, so
// a missing widget ends it at once.
void TMevra_CheckListBox::SetCheckAll(bool checked)
{
    QListWidget* list = List();
    for (int row = 0; list && row < list->count(); ++row)
        SetItemChecked(row, checked);
}

// --- Check box and radio button ---

void TMevra_CheckBox::CreateControl()
{
    auto* box = NewControl<TMevraCheckBox>(*this);
    const auto post = Poster(this, &TMevra_CheckBox::GetOnClickScript);
    // clicked is emitted for the user's action but not by setChecked, so SetChecked from a script
    // does not run the click script.
    QObject::connect(box, &QCheckBox::clicked, box, [post] { post(); });
}

std::string TMevra_CheckBox::GetCaption()
{
    auto* box = ControlOf<TMevraCheckBox>(*this);
    return box ? box->text().toStdString() : std::string();
}

void TMevra_CheckBox::SetCaption(const std::string& caption)
{
    if (auto* box = ControlOf<TMevraCheckBox>(*this))
        box->setText(FromUtf8(caption));
}

// A missing box reads as unchecked.
bool TMevra_CheckBox::GetChecked() const
{
    auto* box = ControlOf<TMevraCheckBox>(*this);
    return box && box->isChecked();
}

void TMevra_CheckBox::SetChecked(bool checked)
{
    if (auto* box = ControlOf<TMevraCheckBox>(*this))
        box->setChecked(checked);
}

// The side is that of the caption. Right is the answer both for a caption on the right and when
// there is no box.
TLeftRight TMevra_CheckBox::GetAllignment() const
{
    auto* box = ControlOf<TMevraCheckBox>(*this);
    return box && GetCaptionSide(box) == CaptionSide::Left ? taLeftJustify : taRightJustify;
}

// Any value other than taLeftJustify puts the caption on the right, in line with the getter's
// default.
void TMevra_CheckBox::SetAllignment(TLeftRight side)
{
    if (auto* box = ControlOf<TMevraCheckBox>(*this))
        SetCaptionSide(box, side == taLeftJustify ? CaptionSide::Left : CaptionSide::Right);
}

// No signal is connected: a radio button publishes no script, so a window script reads Checked
// when it needs the choice.
void TMevra_RadioButton::CreateControl()
{
    NewControl<TMevraRadioButton>(*this);
}

std::string TMevra_RadioButton::GetCaption()
{
    auto* button = ControlOf<TMevraRadioButton>(*this);
    return button ? button->text().toStdString() : std::string();
}

void TMevra_RadioButton::SetCaption(const std::string& caption)
{
    if (auto* button = ControlOf<TMevraRadioButton>(*this))
        button->setText(FromUtf8(caption));
}

bool TMevra_RadioButton::GetChecked() const
{
    auto* button = ControlOf<TMevraRadioButton>(*this);
    return button && button->isChecked();
}

void TMevra_RadioButton::SetChecked(bool checked)
{
    if (auto* button = ControlOf<TMevraRadioButton>(*this))
        button->setChecked(checked);
}

// Uses the same caption-side helpers as the check box, with the same answer of right when there is
// no widget.
TLeftRight TMevra_RadioButton::GetAllignment() const
{
    auto* button = ControlOf<TMevraRadioButton>(*this);
    return button && GetCaptionSide(button) == CaptionSide::Left ? taLeftJustify : taRightJustify;
}

void TMevra_RadioButton::SetAllignment(TLeftRight side)
{
    if (auto* button = ControlOf<TMevraRadioButton>(*this))
        SetCaptionSide(button, side == taLeftJustify ? CaptionSide::Left : CaptionSide::Right);
}

// --- Radio group ---

void TMevra_RadioGroup::CreateControl()
{
    auto* group = NewControl<TMevraRadioGroup>(*this);
    const auto post = Poster(this, &TMevra_RadioGroup::GetOnClickScript);
    // Listens to the group as a whole, so one script serves all its items and reads ItemIndex to
    // learn which one is chosen.
    QObject::connect(group, &TMevraRadioGroup::ItemClicked, group, [post] { post(); });
}

std::string TMevra_RadioGroup::GetCaption()
{
    auto* group = ControlOf<TMevraRadioGroup>(*this);
    return group ? group->title().toStdString() : std::string();
}

void TMevra_RadioGroup::SetCaption(const std::string& caption)
{
    if (auto* group = ControlOf<TMevraRadioGroup>(*this))
        group->setTitle(FromUtf8(caption));
}

// Adds one item after each assignment and keeps the earlier ones, so three assignments give a
// group three items longer.
void TMevra_RadioGroup::SetNextItem(const std::string& text)
{
    if (auto* group = ControlOf<TMevraRadioGroup>(*this))
        group->AddItem(FromUtf8(text));
}

// Without a group the answer is -1 and not 0, since 0 would name the first item.
std::int32_t TMevra_RadioGroup::GetItemIndex() const
{
    auto* group = ControlOf<TMevraRadioGroup>(*this);
    return group ? group->GetItemIndex() : -1;
}

void TMevra_RadioGroup::SetItemIndex(std::int32_t index)
{
    if (auto* group = ControlOf<TMevraRadioGroup>(*this))
        group->SetItemIndex(index);
}

std::int32_t TMevra_RadioGroup::GetColumns() const
{
    auto* group = ControlOf<TMevraRadioGroup>(*this);
    return group ? group->GetColumns() : 0;
}

void TMevra_RadioGroup::SetColumns(std::int32_t columns)
{
    if (auto* group = ControlOf<TMevraRadioGroup>(*this))
        group->SetColumns(columns);
}

// --- Edit ---

void TMevra_Edit::CreateControl()
{
    auto* edit = NewControl<TMevraEdit>(*this);
    const auto post = Poster(this, &TMevra_Edit::GetOnChangeScript);
    // textChanged also comes when SetText changes the text, so an assignment from a script runs
    // the change script. Assigning the text already shown emits nothing, which lets a script that
    // corrects its own edit come to rest.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [post] { post(); });
}

std::string TMevra_Edit::GetText() const
{
    auto* edit = ControlOf<TMevraEdit>(*this);
    return edit ? edit->text().toStdString() : std::string();
}

void TMevra_Edit::SetText(const std::string& text)
{
    if (auto* edit = ControlOf<TMevraEdit>(*this))
        edit->setText(FromUtf8(text));
}

// --- String grid ---

void TMevra_StringGrid::CreateControl()
{
    NewControl<TMevraStringGrid>(*this);
}

// The column goes first: with ACol 2 and ARow 5 this reads Cell(2, 5). The position is kept in the
// tool and not in the widget, so it does not follow the cell the user stands in.
std::string TMevra_StringGrid::GetAValue() const
{
    auto* grid = ControlOf<TMevraStringGrid>(*this);
    return grid ? grid->Cell(m_column, m_row).toStdString() : std::string();
}

// Writes to the same position the getter reads; the position does not advance, so a script moves
// ACol or ARow itself between cells.
void TMevra_StringGrid::SetAValue(const std::string& value)
{
    if (auto* grid = ControlOf<TMevraStringGrid>(*this))
        grid->SetCell(m_column, m_row, FromUtf8(value));
}

// --- Memo ---

void TMevra_Memo::CreateControl()
{
    NewControl<TMevraMemo>(*this);
}

// The value is ignored; assigning false clears the memo too.
void TMevra_Memo::SetClearIt(bool)
{
    if (auto* memo = ControlOf<TMevraMemo>(*this))
        memo->clear();
}

void TMevra_Memo::SetNextText(const std::string& line)
{
    auto* memo = ControlOf<TMevraMemo>(*this);
    if (!memo)
        return;
    // An empty memo takes the line as its whole text; later ones are appended as new paragraphs.
    // Assigning "a" and then "b" gives two lines.
    if (memo->Lines().isEmpty())
        memo->setPlainText(FromUtf8(line));
    else
        memo->appendPlainText(FromUtf8(line));
}

// A missing memo and an empty one both give an empty text.
std::string TMevra_Memo::GetLastText() const
{
    auto* memo = ControlOf<TMevraMemo>(*this);
    const QStringList lines = memo ? memo->Lines() : QStringList();
    return lines.isEmpty() ? std::string() : lines.last().toStdString();
}

// Replaces the last line and adds none: lines "a" and "b" with "c" assigned become "a" and "c".
// Only an empty memo gains a line, so a script can use this without adding one first.
void TMevra_Memo::SetLastText(const std::string& line)
{
    auto* memo = ControlOf<TMevraMemo>(*this);
    if (!memo)
        return;
    QStringList lines = memo->Lines();
    if (lines.isEmpty())
        lines.append(FromUtf8(line));
    else
        lines.last() = FromUtf8(line);
    // The whole text is written back, since the change was made on a copy of the lines.
    memo->SetLines(lines);
}

// The two enumerations are converted by number here and in the setter, so their values must stay
// in step; a value added to one needs the same number in the other.
TScrollStyle TMevra_Memo::GetScrollbars() const
{
    auto* memo = ControlOf<TMevraMemo>(*this);
    return memo ? static_cast<TScrollStyle>(memo->GetScrollBars()) : ssNone;
}

void TMevra_Memo::SetScrollbars(TScrollStyle bars)
{
    if (auto* memo = ControlOf<TMevraMemo>(*this))
        memo->SetScrollBars(static_cast<MemoScrollBars>(bars));
}

bool TMevra_Memo::GetWordWrap() const
{
    auto* memo = ControlOf<TMevraMemo>(*this);
    return memo && memo->GetWordWrap();
}

void TMevra_Memo::SetWordWrap(bool wrap)
{
    if (auto* memo = ControlOf<TMevraMemo>(*this))
        memo->SetWordWrap(wrap);
}

void TMevra_Memo::SetLoadFromFile(const std::string& path)
{
    auto* memo = ControlOf<TMevraMemo>(*this);
    if (!memo)
        return;
    // The file is read completely before the memo is touched. If it cannot be read, there is no
    // value and the former text stays.
    const std::optional<std::vector<std::string>> lines = kernel::ReadTextFileLines(path);
    if (!lines)
        return;
    QStringList texts;
    for (const std::string& line : *lines)
        texts.append(FromUtf8(line));
    memo->SetLines(texts);
}

void TMevra_Memo::SetSaveToFile(const std::string& path)
{
    auto* memo = ControlOf<TMevraMemo>(*this);
    if (!memo)
        return;
    // Takes the lines as the memo divides them, the counterpart of SetLines in loading, and turns
    // each back into UTF-8 bytes for the writer.
    std::vector<std::string> lines;
    for (const QString& line : memo->Lines())
        lines.push_back(line.toStdString());
    kernel::WriteTextFileLines(path, lines);
}

// --- Gauge ---

void TMevra_Gauge::CreateControl()
{
    NewControl<TMevraGauge>(*this);
}

// The limits and the progress are kept by the widget alone; 0 is the answer when there is none.
std::int32_t TMevra_Gauge::GetMinValue() const
{
    auto* gauge = ControlOf<TMevraGauge>(*this);
    return gauge ? gauge->minimum() : 0;
}

void TMevra_Gauge::SetMinValue(std::int32_t value)
{
    if (auto* gauge = ControlOf<TMevraGauge>(*this))
        gauge->setMinimum(value);
}

std::int32_t TMevra_Gauge::GetMaxValue() const
{
    auto* gauge = ControlOf<TMevraGauge>(*this);
    return gauge ? gauge->maximum() : 0;
}

void TMevra_Gauge::SetMaxValue(std::int32_t value)
{
    if (auto* gauge = ControlOf<TMevraGauge>(*this))
        gauge->setMaximum(value);
}

std::int32_t TMevra_Gauge::GetProgress() const
{
    auto* gauge = ControlOf<TMevraGauge>(*this);
    return gauge ? gauge->value() : 0;
}

// The value is passed on unchanged; how one outside the limits is treated is left to the widget.
void TMevra_Gauge::SetProgress(std::int32_t value)
{
    if (auto* gauge = ControlOf<TMevraGauge>(*this))
        gauge->setValue(value);
}

// Both colours are plain numbers handed to and from the widget without conversion, and 0 also
// stands for a missing gauge.
std::int32_t TMevra_Gauge::GetForeColor() const
{
    auto* gauge = ControlOf<TMevraGauge>(*this);
    return gauge ? gauge->GetForeColor() : 0;
}

void TMevra_Gauge::SetForeColor(std::int32_t color)
{
    if (auto* gauge = ControlOf<TMevraGauge>(*this))
        gauge->SetForeColor(color);
}

std::int32_t TMevra_Gauge::GetBackColor() const
{
    auto* gauge = ControlOf<TMevraGauge>(*this);
    return gauge ? gauge->GetBackColor() : 0;
}

void TMevra_Gauge::SetBackColor(std::int32_t color)
{
    if (auto* gauge = ControlOf<TMevraGauge>(*this))
        gauge->SetBackColor(color);
}
