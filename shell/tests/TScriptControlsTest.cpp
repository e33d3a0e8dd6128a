/*
 * Drives the script controls mostly by property name with string values, the way a script reaches
 * them, and compares the result with the Qt widget underneath. Lists take their items from the
 * children of an input entity, and the tests watch which side keeps those children alive. Clicks
 * and changes do not run a script but post it; PostedScripts collects the sender and the script
 * name of each. Where running matters, a test passes the text to RunScript itself. The fixtures
 * are aliases of one ControlScene, so they share the helpers New, Entity, PostedScripts and
 * RunScript.
 */
#include "shell/TScriptControls.h"

#include "ScriptControlTesting.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "platform/qt/AlignLayout.h"
#include "shell/ScriptControlWidgets.h"
#include "shell/TMevraForm.h"
#include "testsupport/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace script_controls_tests {

namespace {

using script_control_testing::ControlScene;

using TMevra_Button = ControlScene;
using TMevra_Controls = ControlScene;
using TMevra_ListBox = ControlScene;
using TMevra_CheckListBox = ControlScene;
using TMevra_ComboBox = ControlScene;
using TMevra_Memo = ControlScene;
using TMevra_Splitter = ControlScene;

/// An entity of string lists whose Simple property is set as told: a model with a Boolean property per child.
kernel::ElementPtr<TOwnerEntity> FlaggedEntity(std::initializer_list<std::pair<const char*, bool>> children)
{
    // The entity takes over the children it is given, so freeing the returned pointer is enough.
    // The flag lands in Simple, which the check list tests then name as their check property.
    kernel::ElementPtr<TOwnerEntity> entity(kernel::NewElement<TOwnerEntity>());
    for (const auto& [name, flag] : children)
    {
        auto* child = kernel::NewElement<TStringListElement>();
        child->SetName(name);
        child->SetSimple(flag);
        entity->AddElement(child);
    }
    return entity;
}

// Returns null when the tool has no control or a control of another kind, so callers use it only
// on the two list tools.
QListWidget* ListOf(const TControlTool& tool)
{
    return qobject_cast<QListWidget*>(tool.GetControl());
}

// A null entity gives an empty list, so an absent selection and an empty one read the same.
std::vector<std::string> Names(TEntity* entity)
{
    std::vector<std::string> names;
    for (int i = 0; entity && i < entity->ElementsCount(); ++i)
        names.push_back(entity->Get(i)->GetName());
    return names;
}

/// The output of a command line, or nothing when it could not run.
std::string CommandOutput(const std::string& command)
{
    std::string output;
    // The pipe is closed by pclose on each way out; a unique_ptr does not call its deleter for
    // null. The exit status is dropped, so a command that fails shows only through what it
    // printed.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return output;
    char buffer[256];
    // A line longer than the buffer arrives in pieces of up to 255 characters, which are joined
    // here.
    while (fgets(buffer, sizeof buffer, pipe.get()))
        output += buffer;
    return output;
}

} // namespace

// --- Every control ---

TEST_F(TMevra_Controls, EachControlIsCreatedByNameWithItsWidgetAndFontButTheSplitter)
{
    // Pairs each script class with the Qt class name of its widget. The plain list and the check
    // list share TMevraListBox, so the widget alone does not tell them apart.
    const std::vector<std::pair<const char*, const char*>> classes = {
        {"Mevra_Button", "TMevraBitBtn"},         {"Mevra_Label", "TMevraLabel"},
        {"Mevra_Panel", "TMevraPanel"},           {"Mevra_ScrollBox", "TMevraScrollBox"},
        {"Mevra_Splitter", "TMevraSplitter"},     {"Mevra_ComboBox", "TMevraComboBox"},
        {"Mevra_ListBox", "TMevraListBox"},       {"Mevra_CheckListBox", "TMevraListBox"},
        {"Mevra_CheckBox", "TMevraCheckBox"},     {"Mevra_RadioButton", "TMevraRadioButton"},
        {"Mevra_RadioGroup", "TMevraRadioGroup"}, {"Mevra_Edit", "TMevraEdit"},
        {"Mevra_StringGrid", "TMevraStringGrid"}, {"Mevra_Memo", "TMevraMemo"},
        {"Mevra_Gauge", "TMevraGauge"},
    };
    for (const auto& [name, widget] : classes)
    {
        kernel::ElementPtr<TElement> element(CreateElementByName(name));
        auto* tool = dynamic_cast<TControlTool*>(element.get());
        ASSERT_NE(tool, nullptr) << name;
        // These tools are created by name and their controls get no parent, so the tool is told to
        // free its widget; otherwise nobody would.
        tool->SetDestroyControl(true);
        ASSERT_NE(tool->GetControl(), nullptr) << name;
        EXPECT_STREQ(tool->GetControl()->metaObject()->className(), widget) << name;
        tool->SetPropertyStringByName("Font_Name", "Courier");
        // The splitter accepts the write without complaint but reads back an empty font name,
        // while the other controls return what was written.
        const bool splitter = std::string(name) == "Mevra_Splitter";
        EXPECT_EQ(tool->GetPropertyStringByName("Font_Name"), splitter ? "" : "Courier") << name;
    }
}

// A property the control does not have can still be written and read by name: the write is dropped
// and the read gives the neutral value, "" for a caption and "0" for a colour. The name with a
// leading @ reads the same caption as the name without it.
TEST_F(TMevra_Controls, CaptionAndColourTakeEffectOnlyWhereTheControlHasThem)
{
    auto label = New<::TMevra_Label>();
    label->SetPropertyStringByName("Caption", "Výměra");
    EXPECT_EQ(label->GetPropertyStringByName("Caption"), "Výměra");
    EXPECT_EQ(label->GetPropertyStringByName("@Caption"), "Výměra");
    EXPECT_EQ(label->GetPropertyStringByName("AutoSize"), "True");

    auto panel = New<::TMevra_Panel>();
    panel->SetPropertyStringByName("Color", "255");
    panel->SetPropertyStringByName("Caption", "Střed");
    EXPECT_EQ(panel->GetPropertyStringByName("Color"), "255");
    EXPECT_EQ(panel->GetPropertyStringByName("Caption"), "Střed");

    auto edit = New<::TMevra_Edit>();
    edit->SetPropertyStringByName("Caption", "nic");
    edit->SetPropertyStringByName("Color", "255");
    EXPECT_EQ(edit->GetPropertyStringByName("Caption"), "") << "an edit has no caption";
    EXPECT_EQ(edit->GetPropertyStringByName("Color"), "0");

    auto gauge = New<::TMevra_Gauge>();
    // Colours travel as decimal strings, so 0x00336699 is passed as "3368601". The back colour is
    // never set here and shows the gauge's default.
    gauge->SetPropertyStringByName("ForeColor", std::to_string(0x00336699));
    // The maximum is set before the progress, so 25 lies within the range of 50.
    gauge->SetPropertyStringByName("MaxValue", "50");
    gauge->SetPropertyStringByName("Progress", "25");
    EXPECT_EQ(gauge->GetPropertyStringByName("ForeColor"), std::to_string(0x00336699));
    EXPECT_EQ(gauge->GetPropertyStringByName("BackColor"), std::to_string(0x00FFFFFF));
    EXPECT_EQ(gauge->GetPropertyStringByName("Progress"), "25");
}

// Each property has to cope with a widget that is already gone. Writes are dropped and reads fall
// back to fixed values: -1 for the index, False for the check, taRightJustify for the side and
// empty texts.
TEST_F(TMevra_Controls, WithoutAControlReadsAreEmptyAndWritesDoNothing)
{
    auto group = New<::TMevra_RadioGroup>();
    auto box = New<::TMevra_CheckBox>();
    auto memo = New<::TMevra_Memo>();
    auto list = New<::TMevra_CheckListBox>();
    for (TControlTool* tool : std::initializer_list<TControlTool*>{group.get(), box.get(), memo.get(), list.get()})
    {
        // Deletes the widget behind the tool's back. The tool must notice this and return null,
        // not a dangling pointer.
        delete tool->GetControl();
        EXPECT_EQ(tool->GetControl(), nullptr);
    }
    group->SetPropertyStringByName("NextItem", "a");
    EXPECT_EQ(group->GetPropertyStringByName("ItemIndex"), "-1");
    EXPECT_EQ(box->GetPropertyStringByName("Allignment"), "taRightJustify");
    EXPECT_EQ(box->GetPropertyStringByName("Checked"), "False");
    memo->SetPropertyStringByName("NextText", "x");
    EXPECT_EQ(memo->GetPropertyStringByName("LastText"), "");
    kernel::ElementPtr<TOwnerEntity> input = Entity({"a"});
    // Setting an input must work without a widget too: the items have nowhere to go, so nothing is
    // checked or selected.
    list->SetInput(input.get());
    EXPECT_EQ(list->GetPropertyStringByName("CheckedString"), "");
    EXPECT_EQ(list->GetSelectedElement(), nullptr);
}

// An index outside the items clears the choice: with three items, 2 selects "Dub" and 7 gives -1.
// In the grid, ACol and ARow pick the cell that AValue reads or writes.
TEST_F(TMevra_Controls, ChoicesGridsAndCaptionSides)
{
    auto group = New<::TMevra_RadioGroup>();
    for (const char* item : {"Smrk", "Buk", "Dub"})
        group->SetPropertyStringByName("NextItem", item);
    group->SetPropertyStringByName("Columns", "2");
    EXPECT_EQ(group->GetPropertyStringByName("ItemIndex"), "-1");
    group->SetPropertyStringByName("ItemIndex", "2");
    EXPECT_EQ(group->GetPropertyStringByName("ItemIndex"), "2");
    group->SetPropertyStringByName("ItemIndex", "7");
    EXPECT_EQ(group->GetPropertyStringByName("ItemIndex"), "-1") << "outside the items: no choice";

    auto grid = New<::TMevra_StringGrid>();
    auto* table = qobject_cast<QTableWidget*>(grid->GetControl());
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_FALSE(table->horizontalHeader()->isVisible() && table->isVisible());
    grid->SetPropertyStringByName("ACol", "1");
    grid->SetPropertyStringByName("ARow", "0");
    grid->SetPropertyStringByName("AValue", "12a");
    // Row 5 lies outside the two rows, so the write is dropped and the read is empty. Going back
    // to row 0 still finds "12a", which shows that the stray write did not land in another cell.
    grid->SetPropertyStringByName("ARow", "5");
    grid->SetPropertyStringByName("AValue", "mimo");
    EXPECT_EQ(grid->GetPropertyStringByName("AValue"), "");
    grid->SetPropertyStringByName("ARow", "0");
    EXPECT_EQ(grid->GetPropertyStringByName("AValue"), "12a");

    auto box = New<::TMevra_CheckBox>();
    EXPECT_EQ(box->GetPropertyStringByName("Allignment"), "taRightJustify");
    box->SetPropertyStringByName("Allignment", "taLeftJustify");
    EXPECT_EQ(box->GetPropertyStringByName("Allignment"), "taLeftJustify");
    EXPECT_EQ(box->GetControl()->layoutDirection(), Qt::RightToLeft) << "the caption stands left of the box";
}

// A control added to a scroll box becomes a child of the contents widget, not of the box itself,
// so that it scrolls with the contents. Turning off Horiz affects only the horizontal bar.
TEST_F(TMevra_Controls, ScrollBoxesTakeControlsIntoTheirContentsAndHideBarsOnRequest)
{
    auto box = New<::TMevra_ScrollBox>();
    auto* area = qobject_cast<TMevraScrollBox*>(box->GetControl());
    auto* inner = New<::TMevra_Panel>().release();
    // Once added, the panel's widget belongs to the contents widget, and Qt deletes it together
    // with its parent. The tool must therefore not free it as well.
    inner->SetDestroyControl(false);
    box->AddTool(inner);
    EXPECT_EQ(inner->GetControl()->parentWidget(), area->GetContents());
    inner->SetLeft(500);
    box->SetPropertyStringByName("Horiz", "False");
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(box->GetPropertyStringByName("AutoScroll"), "True");
}

// The rule differs between controls: an edit posts its script even when a program changes the
// text, while a check box posts only for a real click. The posted list is compared as a whole, so
// an extra, missing or reordered script would fail.
TEST_F(TMevra_Controls, ChangesPostTheirScriptWithTheToolAsSender)
{
    auto edit = New<::TMevra_Edit>();
    // No script is set yet, so this change posts nothing and does not appear in the expected list.
    edit->SetPropertyStringByName("Text", "bez skriptu");
    edit->SetPropertyStringByName("OnChangeScript", "zmena.zarvo");
    edit->SetPropertyStringByName("Text", "12a");
    auto box = New<::TMevra_CheckBox>();
    box->SetPropertyStringByName("OnClickScript", "klik.zarvo");
    box->SetPropertyStringByName("Checked", "True"); // a script's change is no click
    qobject_cast<QCheckBox*>(box->GetControl())->click();
    auto group = New<::TMevra_RadioGroup>();
    group->SetPropertyStringByName("NextItem", "A");
    group->SetPropertyStringByName("OnClickScript", "volba.zarvo");
    // The group holds a single item, so the first radio button found is the one at index 0, which
    // the last check reads back.
    group->GetControl()->findChild<QRadioButton*>()->click();
    auto panel = New<::TMevra_Panel>();
    panel->SetPropertyStringByName("OnClickScript", "panel.zarvo");
    // The panel is no button and has no click() to call, so the release of the left button is sent
    // to it directly.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(panel->GetControl(), &release);

    const std::vector<std::pair<const TElement*, std::string>> expected = {{edit.get(), "zmena.zarvo"},
                                                                           {box.get(), "klik.zarvo"},
                                                                           {group.get(), "volba.zarvo"},
                                                                           {panel.get(), "panel.zarvo"}};
    EXPECT_EQ(PostedScripts(), expected);
    EXPECT_EQ(group->GetPropertyStringByName("ItemIndex"), "0");
}

// --- Button ---

TEST_F(TMevra_Button, AClickPostsItsScriptAndAModalResultEndsTheModalForm)
{
    auto button = New<::TMevra_Button>();
    button->SetPropertyStringByName("Caption", "OK");
    auto* control = qobject_cast<QPushButton*>(button->GetControl());
    control->click();
    EXPECT_TRUE(PostedScripts().empty()) << "no script, nothing posted";

    button->SetPropertyStringByName("OnClickScript", "ok.zarvo");
    button->SetPropertyStringByName("ModalResult", "1");
    EXPECT_EQ(button->GetPropertyStringByName("@ModalResult"), "1");
    kernel::ElementPtr<TFormTool> form(kernel::NewElement<TFormTool>());
    // The form takes the button over, so the smart pointer is empty from here on. The widget
    // pointer fetched earlier is used for the click.
    form->AddTool(button.release());
    // ShowModal blocks, so the click is queued beforehand and is carried out once the form's event
    // loop is running.
    QTimer::singleShot(0, [control] { control->click(); });
    EXPECT_EQ(form->GetForm()->ShowModal(), 1);
    EXPECT_EQ(PostedScripts().size(), 1u);
}

// The script is swapped between the two clicks, so each click must post the name that was set at
// its own moment. Reading the property only when the message is handled would run b.zarvo twice
// and give "=BB".
TEST_F(TMevra_Button, TwoQuickClicksRunTwoScriptsInOrder)
{
    testsupport::TempFolder folder;
    testsupport::WriteBytes(folder / "a.zarvo", "MainTool.Name = MainTool.Name .. 'A'\n");
    testsupport::WriteBytes(folder / "b.zarvo", "MainTool.Name = MainTool.Name .. 'B'\n");
    auto button = New<::TMevra_Button>();
    auto* control = qobject_cast<QPushButton*>(button->GetControl());
    button->SetOnClickScript(folder / "a.zarvo");
    control->click();
    button->SetOnClickScript(folder / "b.zarvo");
    control->click();
    // The main tool runs each script it is posted, in the order they came.
    mainTool->SetName("=");
    for (const auto& [sender, script] : PostedScripts())
    {
        EXPECT_EQ(sender, button.get());
        RunScript(testsupport::ReadBytes(script));
    }
    EXPECT_EQ(mainTool->GetName(), "=AB");
}

// --- Lists ---

TEST_F(TMevra_ListBox, ItListsTheInputsChildrenAndSelectsTheFirst)
{
    auto list = New<::TMevra_ListBox>();
    kernel::ElementPtr<TOwnerEntity> empty = Entity({});
    list->SetInput(empty.get());
    EXPECT_EQ(ListOf(*list)->count(), 0);
    EXPECT_EQ(list->GetSelectedElement(), nullptr);
    kernel::ElementPtr<TNameElement> plain(kernel::NewElement<TNameElement>());
    list->SetInput(plain.get());
    EXPECT_EQ(ListOf(*list)->count(), 0) << "an element without children lists nothing";

    kernel::ElementPtr<TOwnerEntity> stands = Entity({"12a", "12b", "13c"});
    list->SetInput(stands.get());
    EXPECT_EQ(ListOf(*list)->count(), 3);
    EXPECT_EQ(list->GetSelectedElement(), stands->Get(0));
    list->SetSelectedElement(stands->Get(2));
    EXPECT_EQ(list->GetSelectedElement(), stands->Get(2));
    list->SetSelectedElement(plain.get());
    EXPECT_EQ(list->GetSelectedElement(), nullptr) << "an element not listed leaves no selection";
    EXPECT_EQ(list->GetPropertyStringByName("SelectedElement"), "0");

    // The selection was cleared just above, so only items 0 and 2 end up selected.
    list->SetMultiSelect(true);
    ListOf(*list)->item(0)->setSelected(true);
    ListOf(*list)->item(2)->setSelected(true);
    EXPECT_EQ(Names(list->GetSelectedElements()), (std::vector<std::string>{"12a", "13c"}));
    EXPECT_EQ(list->GetSelectedElements()->GetName(), "ListBox_Select");
    // Collecting the selected elements in another entity must not take them away from the input.
    EXPECT_EQ(stands->ElementsCount(), 3);
}

// The listed elements have more than one holder: their entity and the list. The first part frees
// the list first and the second part frees the input first, and in neither order may an element be
// lost early or freed twice.
TEST_F(TMevra_ListBox, FreeingTheListLeavesTheListedElementsToTheirEntity)
{
    kernel::ElementPtr<TOwnerEntity> stands = Entity({"12a", "12b"});
    auto plain = kernel::NewElement<TNameElement>();
    plain->SetName("holý");
    stands->AddElement(plain);
    {
        // The inner block ends the life of the list while the entity lives on, so the checks after
        // it see what the list left behind.
        auto list = New<::TMevra_ListBox>();
        list->SetMultiSelect(true);
        list->SetInput(stands.get());
        ListOf(*list)->selectAll();
        EXPECT_EQ(list->GetSelectedElements()->ElementsCount(), 3);
    }
    ASSERT_EQ(stands->ElementsCount(), 3);
    EXPECT_EQ(Names(stands.get()), (std::vector<std::string>{"12a", "12b", "holý"}));
    EXPECT_EQ(stands->Get(0)->GetOwnersCount(), 1) << "the list no longer holds it";

    // The input freed first: the elements the list still holds stay listed and go with the list; the one that
    // records no owners went with the input and is not touched again.
    auto list = New<::TMevra_ListBox>();
    list->SetMultiSelect(true);
    list->SetInput(stands.get());
    ListOf(*list)->selectAll();
    // The result is not used. The call makes the list build its selection while the input is
    // alive, so the later call has to cope with a selection built before the input was freed.
    list->GetSelectedElements();
    stands.reset();
    EXPECT_EQ(Names(list->GetSelectedElements()), (std::vector<std::string>{"12a", "12b"}));
}

// Posting the script is separate from the selection: the signal names item 1, but the current item
// is still the first one chosen at filling. Freeing element 0 therefore leaves the selection
// without an element, and it reads as null.
TEST_F(TMevra_ListBox, AClickPostsTheScriptAndAFreedElementReadsAsNone)
{
    auto list = New<::TMevra_ListBox>();
    list->SetPropertyStringByName("OnClickScript", "vyber.zarvo");
    kernel::ElementPtr<TOwnerEntity> stands = Entity({"12a", "12b"});
    list->SetInput(stands.get());
    // Emitting the signal directly stands in for the mouse click and does not move the current
    // row.
    emit ListOf(*list)->itemClicked(ListOf(*list)->item(1));
    EXPECT_EQ(PostedScripts().size(), 1u);
    stands->FreeElementIndex(0);
    EXPECT_EQ(list->GetSelectedElement(), nullptr) << "the first item's element is gone";
}

// The checks are worked out when the input is set, so the input is set again after each change of
// the options. Simple is true for 12a and 13c, which gives "12a,13c"; the reversed option gives
// "12b".
TEST_F(TMevra_CheckListBox, ChecksComeFromAPropertyOrItsReverse)
{
    kernel::ElementPtr<TOwnerEntity> stands = FlaggedEntity({{"12a", true}, {"12b", false}, {"13c", true}});
    auto list = New<::TMevra_CheckListBox>();
    list->SetPropertyStringByName("CheckPropertyName", "Simple");
    list->SetInput(stands.get());
    EXPECT_EQ(list->GetPropertyStringByName("CheckedString"), "") << "without CheckByProperty nothing is checked";
    EXPECT_EQ(list->GetSelectedElement(), nullptr) << "a check list selects none";

    list->SetPropertyStringByName("CheckByProperty", "True");
    list->SetInput(stands.get());
    EXPECT_EQ(list->GetPropertyStringByName("CheckedString"), "12a,13c");
    list->SetPropertyStringByName("CHeckByPropertyReverse", "True");
    list->SetInput(stands.get());
    EXPECT_EQ(list->GetPropertyStringByName("CheckedString"), "12b") << "exactly the items whose property is false";
    list->SetPropertyStringByName("CheckedString", "12a");
    EXPECT_EQ(list->GetPropertyStringByName("CheckedString"), "12b") << "writes are ignored";
    EXPECT_EQ(Names(list->GetCheckedElements()), std::vector<std::string>{"12b"});
    EXPECT_EQ(list->GetCheckedElements()->GetName(), "ListBox_Check");
    EXPECT_TRUE(PostedScripts().empty());
}

// Covers the ways a program sets checks, none of which may post the click script, and then one
// change on the widget itself, which must post it.
TEST_F(TMevra_CheckListBox, ChecksByNamesAllAndTheSelectedItem)
{
    kernel::ElementPtr<TOwnerEntity> stands = Entity({"12a", "12b", "13c"});
    auto list = New<::TMevra_CheckListBox>();
    list->SetPropertyStringByName("OnClickCheckScript", "zaskrtnuti.zarvo");
    list->SetInput(stands.get());
    // "13C" and "12A" match without regard to case, and "99z" matches nothing and is passed over.
    // The result follows the order of the items, not the order of the names asked for.
    kernel::ElementPtr<TOwnerEntity> wanted = Entity({"13C", "12A", "99z"});
    SetObjectPropByName(list.get(), "CheckedElements", wanted.get());
    EXPECT_EQ(list->GetCheckedString(), "12a,13c") << "names without regard to case, in item order";

    list->SetPropertyStringByName("CheckAll", "False");
    EXPECT_EQ(list->GetCheckedString(), "");
    list->SetPropertyStringByName("CheckAll", "True");
    EXPECT_EQ(list->GetCheckedString(), "12a,12b,13c");

    // SelectedIsChecked works on the selected item, so an item is selected first. Clearing it
    // removes 12b alone from the three checked ones.
    list->SetSelectedElement(stands->Get(1));
    EXPECT_EQ(list->GetPropertyStringByName("SelectedIsChecked"), "True");
    list->SetPropertyStringByName("SelectedIsChecked", "False");
    EXPECT_EQ(list->GetCheckedString(), "12a,13c");
    EXPECT_TRUE(PostedScripts().empty()) << "checks set by the program are no clicks";

    ListOf(*list)->item(0)->setCheckState(Qt::Unchecked); // as the user's click on the box
    EXPECT_EQ(PostedScripts().size(), 1u);
    // After the click only 13c is checked. An empty entity is not read as a request to uncheck
    // everything; CheckAll with "False" does that.
    kernel::ElementPtr<TOwnerEntity> none = Entity({});
    SetObjectPropByName(list.get(), "CheckedElements", none.get());
    EXPECT_EQ(list->GetCheckedString(), "13c") << "an empty entity changes nothing";
}

// Filling makes the first item current, which changes the combo box, yet this must not post the
// change script. A later change of the index posts it once.
TEST_F(TMevra_ComboBox, ItListsTheInputAndPostsChangesButNotWhileFilling)
{
    auto combo = New<::TMevra_ComboBox>();
    combo->SetPropertyStringByName("OnChangeScript", "zmena.zarvo");
    kernel::ElementPtr<TOwnerEntity> stands = Entity({"12a", "12b"});
    combo->SetInput(stands.get());
    EXPECT_EQ(combo->GetSelectedElement(), stands->Get(0));
    EXPECT_EQ(combo->GetPropertyStringByName("Text"), "12a");
    EXPECT_TRUE(PostedScripts().empty());
    qobject_cast<QComboBox*>(combo->GetControl())->setCurrentIndex(1);
    EXPECT_EQ(combo->GetSelectedElement(), stands->Get(1));
    EXPECT_EQ(PostedScripts().size(), 1u);
}

// The same list as in the tests above, reached entirely from a script. Get counts from 0, so
// Get(1) is the second checked element, 13c. The text is put together before the list is freed,
// because the collected elements are obtained through the list.
TEST_F(TMevra_CheckListBox, AScriptReadsTheCheckedElements)
{
    kernel::ElementPtr<TOwnerEntity> stands = FlaggedEntity({{"12a", true}, {"12b", false}, {"13c", true}});
    const std::string result = RunScript("local l = create('Mevra_CheckListBox')\n"
                                         "l.DestroyControl = true\n"
                                         "l.CheckPropertyName = 'Simple'\n"
                                         "l.CheckByProperty = true\n"
                                         "l.Input = Input\n"
                                         "local checked = l.CheckedElements\n"
                                         "local text = l.CheckedString .. '|' .. checked:Get(1).Name\n"
                                         "free(l)\n"
                                         "return text\n",
                                         stands.get());
    EXPECT_EQ(result, "12a,13c|13c");
    EXPECT_EQ(stands->ElementsCount(), 3) << "the elements outlive the list";
}

// --- Memo ---

TEST_F(TMevra_Memo, LinesAreAppendedReplacedAndCleared)
{
    auto memo = New<::TMevra_Memo>();
    EXPECT_EQ(memo->GetPropertyStringByName("LastText"), "");
    memo->SetPropertyStringByName("LastText", "první");
    EXPECT_EQ(qobject_cast<TMevraMemo*>(memo->GetControl())->Lines(), QStringList{"první"});
    memo->SetPropertyStringByName("NextText", "druhý");
    memo->SetPropertyStringByName("LastText", "třetí");
    EXPECT_EQ(qobject_cast<TMevraMemo*>(memo->GetControl())->Lines(), (QStringList{"první", "třetí"}));
    memo->SetPropertyStringByName("ClearIt", "True");
    EXPECT_EQ(memo->GetPropertyStringByName("LastText"), "");

    // The value names the bars that are shown permanently: ssVertical forces the vertical bar on
    // and the horizontal bar off.
    memo->SetPropertyStringByName("Scrollbars", "ssVertical");
    EXPECT_EQ(memo->GetPropertyStringByName("Scrollbars"), "ssVertical");
    auto* control = qobject_cast<TMevraMemo*>(memo->GetControl());
    EXPECT_EQ(control->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(control->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    memo->SetPropertyStringByName("WordWrap", "False");
    EXPECT_EQ(control->lineWrapMode(), QPlainTextEdit::NoWrap);
}

// Loading has to recognise the encoding from the bytes alone, since neither the name nor a
// property announces it. Saving writes Windows-1250 whatever was loaded before.
TEST_F(TMevra_Memo, FilesOfEitherEncodingLoadAndSavedFilesAreWindows1250)
{
    testsupport::TempFolder folder;
    testsupport::WriteBytes(folder / "utf8.txt", "Žluťoučký kůň\r\nlesní porost\r\n");
    // The first byte, 0x8e, cannot start a UTF-8 sequence, so this file cannot be taken for UTF-8.
    testsupport::WriteBytes(folder / "cp1250.txt", "\x8e\x6c\x75\x9d\x6f\x75\xe8\x6b\xfd\n");
    auto memo = New<::TMevra_Memo>();
    memo->SetPropertyStringByName("LoadFromFile", folder / "utf8.txt");
    EXPECT_EQ(qobject_cast<TMevraMemo*>(memo->GetControl())->Lines(), (QStringList{"Žluťoučký kůň", "lesní porost"}));
    memo->SetPropertyStringByName("LoadFromFile", folder / "cp1250.txt");
    EXPECT_EQ(memo->GetPropertyStringByName("LastText"), "Žluťoučký");
    memo->SetPropertyStringByName("LoadFromFile", folder / "chybi.txt");
    EXPECT_EQ(memo->GetPropertyStringByName("LastText"), "Žluťoučký") << "a missing file leaves the lines";

    // A script writes the memo; the file converts back with iconv.
    const std::string saved = folder / "ulozeno.txt";
    RunScript("local m = create('Mevra_Memo')\n"
              "m.DestroyControl = true\n"
              "m.NextText = 'Těžba dřeva'\n"
              "m.NextText = 'Úbytek zásoby'\n"
              "m.SaveToFile = '" +
              saved +
              "'\n"
              "free(m)\n");
    // The bytes are checked directly, so the test has a result even where iconv is absent. Letters
    // such as b and e are written as \x62 and \x65 after an escape because a hex escape would
    // otherwise swallow them as further digits. Each line ends in a carriage return and a line
    // feed, including the last.
    EXPECT_EQ(testsupport::ReadBytes(saved), "T\xec\x9e\x62\x61 d\xf8\x65va\r\n\xda\x62ytek z\xe1soby\r\n");
    const std::string converted = CommandOutput("iconv -f CP1250 -t UTF-8 '" + saved + "'");
    // No output is taken to mean that iconv could not run. The test is then marked as skipped, but
    // the checks above have already been made.
    if (converted.empty())
        GTEST_SKIP() << "iconv is not installed";
    EXPECT_EQ(converted, "Těžba dřeva\r\nÚbytek zásoby\r\n");
}

// --- Splitter ---

TEST_F(TMevra_Splitter, DraggingResizesTheAlignedNeighbour)
{
    // Declared before the tools, so it is destroyed after them and their widgets still have a
    // parent while the test runs.
    QWidget parent;
    parent.resize(400, 200);
    parent.show();
    auto left = New<::TMevra_Panel>();
    auto splitter = New<::TMevra_Splitter>();
    auto client = New<::TMevra_Panel>();
    // The order of the calls matters: the panel is aligned left first and the splitter second, so
    // the splitter lands at the panel's right edge, x = 100, and takes that panel as its
    // neighbour. The client panel gets the remaining space.
    left->SetParent(&parent);
    left->SetWidth(100);
    left->SetPropertyStringByName("Align", "alLeft");
    splitter->SetParent(&parent);
    splitter->SetPropertyStringByName("Align", "alLeft");
    client->SetParent(&parent);
    client->SetPropertyStringByName("Align", "alClient");
    auto* handle = qobject_cast<TMevraSplitter*>(splitter->GetControl());
    EXPECT_EQ(handle->Neighbour(), left->GetControl());
    EXPECT_EQ(handle->geometry().x(), 100);

    // Dragging by 50 widens the panel from 100 to 150 and moves the splitter to 150. The client
    // starts at 153, just right of the splitter's 3 pixels.
    handle->DragBy(50);
    EXPECT_EQ(left->GetWidth(), 150);
    EXPECT_EQ(handle->geometry().x(), 150);
    EXPECT_EQ(client->GetControl()->geometry().x(), 153);
    // The drag would give 150 - 500 = -350, so the width stops at the minimum of 30.
    handle->DragBy(-500);
    EXPECT_EQ(left->GetWidth(), 30) << "the neighbour keeps its minimum size";
    // The controls belong to the parent: the tools must not free them again.
    for (TControlTool* tool : std::initializer_list<TControlTool*>{left.get(), splitter.get(), client.get()})
        tool->SetDestroyControl(false);
}

} // namespace script_controls_tests
