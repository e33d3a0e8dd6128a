/*
 * Gives a small list of three named entries to a list view and reads the result back through its
 * model, its Qt widgets and its script properties. Column descriptions and check options are set
 * first and SetInput then fills the rows; when a later step changes how rows are filled, the input
 * is given again. PostedScripts keeps growing during a test, so the expected counts are running
 * totals. The last test runs the same path from a script instead of from C++.
 */
#include "shell/TMevraListView.h"

#include "ScriptControlTesting.h"
#include "kernel/TStringListElement.h"
#include "shell/ListViewWidgets.h"

#include <QHeaderView>

namespace list_view_tests {

namespace {

using TMevra_ListView = script_control_testing::ControlScene;

/// Stands with a species and an age each, read by property name (a string list answers its entries so).
kernel::ElementPtr<TOwnerEntity> Stands()
{
    // The list is held by a smart pointer, while the entries are plain pointers handed over by
    // AddElement. The view answers these same entries by pointer, so the returned list has to
    // outlive the checks made on it.
    kernel::ElementPtr<TOwnerEntity> stands(kernel::NewElement<TOwnerEntity>());
    const std::vector<std::tuple<const char*, const char*, const char*, bool>> rows = {
        {"12a", "SM", "80", true}, {"12b", "BK", "45", false}, {"13c", "DB", "120", true}};
    for (const auto& [name, species, age, flag] : rows)
    {
        auto* stand = kernel::NewElement<TStringListElement>();
        stand->SetName(name);
        stand->SetStringByName("Druh", species);
        stand->SetStringByName("Vek", age);
        // The flag is read back as the Simple property, which the check box test names in
        // CheckPropertyName: 12a and 13c have it, 12b does not.
        stand->SetSimple(flag);
        stands->AddElement(stand);
    }
    return stands;
}

// Setting the next column name appends a description and makes it the last one, so the property
// and width that follow must be set before another column is added. The leading :: in the
// parameter type is needed because the bare name is the test fixture in this namespace.
void AddColumn(::TMevra_ListView& view, const std::string& caption, const std::string& property, int width = 0)
{
    view.GetColumns()->SetNextColumnName(caption);
    view.GetColumns()->GetLastColumn()->SetPropertyName(property);
    view.GetColumns()->GetLastColumn()->SetWidth(width);
}

/// The header captions, then each row's texts, "|" between cells.
QStringList Table(::TMevra_ListView& view)
{
    // Reading the model rather than a widget keeps the result independent of the view style in
    // use.
    ListRowsModel* model = view.View()->Model();
    QStringList table;
    QStringList header;
    for (int c = 0; c < model->columnCount(); ++c)
        header << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // The header takes index 0, so row r of the model is at index r + 1. A model with no columns
    // still gives one entry, an empty string.
    table << header.join('|');
    for (int r = 0; r < model->rowCount(); ++r)
    {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        table << cells.join('|');
    }
    return table;
}

} // namespace

TEST_F(TMevra_ListView, WithoutDescriptionsOneNameColumnShowsTheNames)
{
    auto view = New<::TMevra_ListView>();
    kernel::ElementPtr<TOwnerEntity> stands = Stands();
    view->SetInput(stands.get());
    EXPECT_EQ(Table(*view), (QStringList{"Name", "12a", "12b", "13c"}));
    // The row hands back the very element of the input, not a copy made for display.
    EXPECT_EQ(view->RowElement(1), stands->Get(1));
    view->SetPropertyStringByName("NoAutoNameColumn", "True");
    view->SetInput(stands.get());
    EXPECT_EQ(Table(*view), (QStringList{"Name", "12a", "12b", "13c"})) << "no descriptions: the names stay";

    // An input of the plain TNameElement class has no rows to show. The model is emptied
    // completely: the rows of the earlier fill go, and so does the Name column.
    kernel::ElementPtr<TNameElement> plain(kernel::NewElement<TNameElement>());
    view->SetInput(plain.get());
    EXPECT_EQ(view->RowCount(), 0);
    EXPECT_EQ(view->View()->Model()->columnCount(), 0);
}

TEST_F(TMevra_ListView, DescriptionsFillColumnsByPropertyName)
{
    auto view = New<::TMevra_ListView>();
    kernel::ElementPtr<TOwnerEntity> stands = Stands();
    AddColumn(*view, "Dřevina", "Druh");
    AddColumn(*view, "Věk", "Vek", 60);
    // No entry answers to Neni. The column still appears, and its cells are empty text, so each
    // expected row ends with a bare bar.
    AddColumn(*view, "Nic", "Neni");
    view->SetInput(stands.get());
    EXPECT_EQ(Table(*view), (QStringList{"Name|Dřevina|Věk|Nic", "12a|SM|80|", "12b|BK|45|", "13c|DB|120|"}));
    // The automatic Name column is section 0, so the description at index k sits at section k + 1.
    // Věk is description 1, and its width is found at section 2.
    EXPECT_EQ(view->View()->ReportView()->header()->sectionSize(2), 60);

    // Without the automatic column the first description gives the caption and the second the only sub-item.
    auto captions = New<::TMevra_ListView>();
    AddColumn(*captions, "Dřevina", "Druh");
    AddColumn(*captions, "Věk", "Vek");
    captions->SetNoAutoNameColumn(true);
    captions->SetInput(stands.get());
    EXPECT_EQ(Table(*captions), (QStringList{"Dřevina|Věk", "SM|80", "BK|45", "DB|120"}));
    EXPECT_EQ(captions->GetColumns()->GetName(), "COLUMNS");
    // Asking twice must give one object. AddColumn asks three times for each column and relies on
    // reaching the same collection.
    EXPECT_EQ(captions->GetColumns(), captions->GetColumns());
}

TEST_F(TMevra_ListView, ToggledChecksPostOnceAndSelectionsDoNot)
{
    auto view = New<::TMevra_ListView>();
    kernel::ElementPtr<TOwnerEntity> stands = Stands();
    // The check options are in place before the input, so filling takes each row's state from
    // Simple: true, false, true.
    view->SetPropertyStringByName("CheckBoxes", "True");
    view->SetPropertyStringByName("CheckByProperty", "True");
    view->SetPropertyStringByName("CheckPropertyName", "Simple");
    view->SetPropertyStringByName("OnChangeScript", "zmena.zarvo");
    view->SetPropertyStringByName("OnSelectScript", "vyber.zarvo");
    view->SetInput(stands.get());
    ListRowsModel* model = view->View()->Model();
    EXPECT_EQ((std::vector<bool>{model->Checked(0), model->Checked(1), model->Checked(2)}),
              (std::vector<bool>{true, false, true}));
    // Reversal is applied by the next fill, and the same three flags then give false, true, false.
    // The model pointer taken above stays in use across the second SetInput.
    view->SetPropertyStringByName("CHeckByPropertyReverse", "True");
    view->SetInput(stands.get());
    EXPECT_EQ((std::vector<bool>{model->Checked(0), model->Checked(1), model->Checked(2)}),
              (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(PostedScripts().empty()) << "filling posts nothing";

    // Setting the selection from code posts the select script just as a user's choice would, which
    // makes it entry 0 of the posted list.
    view->SetSelectedElement(stands->Get(2));
    EXPECT_EQ(view->GetSelectedElement(), stands->Get(2));
    const auto selected = PostedScripts();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].second, "vyber.zarvo");

    // Row 0 is unchecked after the reversal, so this is a real change of state. It goes through
    // setData with the check state role, the way Qt's own item views edit a check box.
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole); // the user's toggle
    const auto changed = PostedScripts();
    ASSERT_EQ(changed.size(), 2u);
    // Each posted entry pairs the sending element with the script name. The change script is entry
    // 1 because the select script was posted before it.
    EXPECT_EQ(changed[1], std::make_pair(static_cast<const TElement*>(view.get()), std::string("zmena.zarvo")));
    EXPECT_EQ(view->GetChangedElement(), stands->Get(0));
    EXPECT_EQ(view->GetPropertyStringByName("CHangedIsChecked"), "True");

    // Row 0 is already checked, so the same value again posts nothing, and neither does the bulk
    // CheckAll. The total stays at one select and one change script.
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole); // no change of state
    view->SetPropertyStringByName("CheckAll", "True");
    EXPECT_EQ(PostedScripts().size(), 2u);
    EXPECT_TRUE(model->Checked(1));
}

TEST_F(TMevra_ListView, ColumnClicksKeepTheSortingStateForScripts)
{
    auto view = New<::TMevra_ListView>();
    kernel::ElementPtr<TOwnerEntity> stands = Stands();
    AddColumn(*view, "Dřevina", "Druh");
    AddColumn(*view, "Věk", "Vek");
    view->SetInput(stands.get());
    QHeaderView* header = view->View()->ReportView()->header();
    // Emitting the header's signal directly takes the place of a mouse click and reaches the view
    // even while the sections are not clickable.
    emit header->sectionClicked(1);
    EXPECT_EQ(view->GetSortByIndex(), -1) << "nothing without AutoSort";

    view->SetPropertyStringByName("AutoSort", "True");
    view->SetPropertyStringByName("OnColumnClickScript", "razeni.zarvo");
    EXPECT_TRUE(header->sectionsClickable());
    // With the automatic column present, SortByIndex is the clicked section minus one: section 0
    // gives -1 and section 2 gives 1, the index of the Věk description.
    emit header->sectionClicked(0);
    EXPECT_EQ(view->GetPropertyStringByName("SortByIndex"), "-1");
    EXPECT_EQ(view->GetActualColumn(), nullptr) << "the Name column has no description";
    EXPECT_EQ(view->GetPropertyStringByName("SortOrder"), "True");
    emit header->sectionClicked(2);
    EXPECT_EQ(view->GetSortByIndex(), 1);
    EXPECT_EQ(view->GetActualColumn(), view->GetColumns()->GetLastColumn());
    // SortOrder read True after the first counted click and reads False after the second, although
    // the second fell on another column.
    EXPECT_EQ(view->GetPropertyStringByName("SortOrder"), "False");
    // Index 1 is the first row below the header. A click only records the state and posts the
    // script; putting the rows in order is left to whoever reads that state.
    EXPECT_EQ(Table(*view)[1], "12a|SM|80") << "the view does not reorder its rows";
    EXPECT_EQ(PostedScripts().size(), 2u);
    // AutoSort is still on here, so it is the empty script name that makes the header unclickable
    // again.
    view->SetOnColumnClickScript("");
    EXPECT_FALSE(header->sectionsClickable());
}

TEST_F(TMevra_ListView, ViewStylesAndTheStateWithoutAControl)
{
    auto view = New<::TMevra_ListView>();
    EXPECT_EQ(view->GetPropertyStringByName("ViewStyle"), "vsList");
    view->SetPropertyStringByName("ViewStyle", "vsReport");
    // isHidden tells the widget's own state. isVisible would also depend on its parent windows
    // being shown.
    EXPECT_FALSE(view->View()->ReportView()->isHidden());
    EXPECT_TRUE(view->View()->IconView()->isHidden());
    view->SetPropertyStringByName("ViewStyle", "vsIcon");
    EXPECT_EQ(view->View()->IconView()->viewMode(), QListView::IconMode);
    EXPECT_EQ(view->GetPropertyStringByName("ColumnAutoSize"), "False") << "no columns yet";

    // The Qt control is deleted while its tool lives on. The properties then answer their
    // defaults, vsList in place of the vsIcon set above, and an input is accepted without giving a
    // selection.
    delete view->GetControl();
    EXPECT_EQ(view->GetPropertyStringByName("ViewStyle"), "vsList");
    EXPECT_EQ(view->GetPropertyStringByName("CheckBoxes"), "False");
    kernel::ElementPtr<TOwnerEntity> stands = Stands();
    view->SetInput(stands.get());
    EXPECT_EQ(view->GetSelectedElement(), nullptr);
}

TEST_F(TMevra_ListView, AScriptDescribesColumnsAndReadsTheSelection)
{
    kernel::ElementPtr<TOwnerEntity> stands = Stands();
    // Elements are counted from zero, so Input:Get(1) is 12b. The text is put together before
    // free(v), because v cannot be read afterwards. The caption given as NextColumnName comes back
    // as the Name of the last column.
    const std::string result = RunScript("local v = create('Mevra_ListView')\n"
                                         "v.DestroyControl = true\n"
                                         "v.Columns.NextColumnName = 'Dřevina'\n"
                                         "v.Columns.LastColumn.PropertyName = 'Druh'\n"
                                         "v.ViewStyle = 'vsReport'\n"
                                         "v.Input = Input\n"
                                         "v.SelectedElement = Input:Get(1)\n"
                                         "local text = v.SelectedElement.Name .. '|' .. v.Columns.LastColumn.Name\n"
                                         "free(v)\n"
                                         "return text\n",
                                         stands.get());
    EXPECT_EQ(result, "12b|Dřevina");
}

} // namespace list_view_tests
