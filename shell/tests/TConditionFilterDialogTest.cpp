/*
 * Tests the dialog in which a user fills a grid of property values and gets a filter condition and
 * a data model from it. The modal form is driven by a callback registered before DoIt, which works
 * on the grid and then presses OK or Storno. OK turns the rows into the condition text, stores the
 * table in a file of the configuration folder and puts the model into the input; Storno leaves
 * everything as it was. A later dialog reads that file back, provided its properties are the same.
 */
#include "shell/TConditionFilterDialog.h"

#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "testsupport/shell/StartScene.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace condition_filter_tests {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Has the same name as the dialog it tests, so the dialog itself is written
// `::TConditionFilterDialog` throughout.
class TConditionFilterDialog : public ::testing::Test
{
protected:
    starttest::StartScene scene;
    kernel::ElementPtr<::TConditionFilterDialog> dialog = kernel::MakeElement<::TConditionFilterDialog>();

    TConditionFilterDialog()
    {
        // Two names separated by a comma give a grid with two columns, in this order.
        dialog->SetFilterProperties("DRUH, TYP");
        dialog->SetLayerDescription("ELEMENT=TStringElement");
    }

    /// Runs DoIt; `fill` works on the shown form, then `button` closes it.
    void Run(const char* button, std::function<void(TConditionFilterForm&)> fill = {})
    {
        // Has to be registered before DoIt, which does not return until the form is closed. Both
        // captures are copies, so the callback does not depend on the arguments of Run.
        testsupport::WhenModalOpens([button, fill](QWidget* modal) {
            auto* form = dynamic_cast<TConditionFilterForm*>(modal);
            ASSERT_NE(form, nullptr);
            if (fill)
                fill(*form);
            form->findChild<QPushButton*>(button)->click();
        });
        dialog->DoIt();
    }

    /// Types the rows into the grid, each new row appended by Down on the last one as a user does.
    static void Type(TConditionFilterForm& form, const Rows& rows)
    {
        QTableWidget* grid = form.findChild<QTableWidget*>("SG");
        ASSERT_NE(grid, nullptr);
        for (const auto& row : rows)
        {
            // Down appends only when the last row is current, so that row is selected first. An
            // empty grid has no row to select, and there Down creates the first one.
            if (grid->rowCount() > 0)
                grid->setCurrentCell(grid->rowCount() - 1, 0);
            QTest::keyClick(grid, Qt::Key_Down);
            const int at = grid->rowCount() - 1;
            // The cells are set directly; only the appending of rows goes through the keyboard.
            for (std::size_t column = 0; column < row.size(); ++column)
                grid->setItem(at, static_cast<int>(column), new QTableWidgetItem(QString::fromStdString(row[column])));
        }
    }

    // Gives the rows as the user sees them, which after a row is dragged differs from the order of
    // their indexes.
    static Rows Shown(TConditionFilterForm& form) { return form.Grid()->RowsInViewOrder(); }

    // The filter table keeps one string list per property, so the index is that of the grid's
    // column. A child that is not a string list gives no values.
    std::vector<std::string> Column(int index) const
    {
        std::vector<std::string> values;
        auto* list = dynamic_cast<TStringListElement*>(dialog->GetFilterTable()->Get(index));
        for (int i = 0; list && i < list->Count(); ++i)
            values.push_back(list->GetString(i));
        return values;
    }
};

} // namespace

TEST(TConditionFilterCondition, RowsByOrCellsByAndNumbersBareTextQuoted)
{
    const std::vector<std::string> header = {"DRUH", "TYP"};
    EXPECT_EQ(::TConditionFilterDialog::ConditionText(header, {{"1", "A"}, {"2", "B"}}),
              "@CONDITION=((DRUH=1)AND(TYP='A'))OR((DRUH=2)AND(TYP='B'))");
    // Without rows the prefix remains on its own, with no brackets after it.
    EXPECT_EQ(::TConditionFilterDialog::ConditionText(header, {}), "@CONDITION=");
    struct Case
    {
        const char* cell;
        const char* written;
    };
    // Only a whole number that fits a signed 32-bit integer stays bare: 2147483648 is one above
    // the largest, 2147483647, and is quoted like text. So are decimals, a leading space and a
    // hexadecimal form. An apostrophe inside is doubled, so x')OR('1'='1 stays a single text value
    // and cannot close the quotes and add a condition of its own.
    for (const Case& c : {Case{"12", "12"}, Case{"-3", "-3"}, Case{"12.5", "'12.5'"}, Case{"12,5", "'12,5'"},
                          Case{" 12", "' 12'"}, Case{"2147483648", "'2147483648'"}, Case{"$1F", "'$1F'"},
                          Case{"O'Brien", "'O''Brien'"}, Case{")OR(1=1", "')OR(1=1'"},
                          Case{"x')OR('1'='1", "'x'')OR(''1''=''1'"}, Case{"smrk ztepilý", "'smrk ztepilý'"}})
        EXPECT_EQ(::TConditionFilterDialog::ConditionText({"A"}, {{c.cell}}),
                  std::string("@CONDITION=((A=") + c.written + "))")
            << c.cell;
}

TEST_F(TConditionFilterDialog, OkKeepsCompleteRowsInViewOrderAndBuildsTheFilteredModel)
{
    auto input = kernel::MakeElement<TOwnerEntity>();
    input->AddElement(kernel::NewElement<TStringElement>("první", ""));
    input->AddElement(kernel::NewElement<TStringElement>("druhý", ""));
    dialog->SetInput(input.get());
    // The place among the input's children where the model is to go.
    dialog->SetDataIndex(0);
    Rows header;
    Rows after;
    Run("b_OK", [&](TConditionFilterForm& form) {
        EXPECT_EQ(form.windowTitle(), "ConditionFilterForm");
        EXPECT_EQ(form.Grid()->horizontalHeaderItem(1)->text(), "TYP");
        Type(form, {{"1", "A"}, {"3", ""}, {"2", "O'B"}});
        // Moves the row in the view only; its index stays 2. The view now reads 2, 1, 3, and as
        // the row with 3 has an empty cell, the condition starts with DRUH=2 and ends with DRUH=1.
        form.Grid()->verticalHeader()->moveSection(2, 0); // the last row dragged to the top
        form.Grid()->setColumnWidth(1, 140);
        form.move(50, 60);
    });
    EXPECT_EQ(dialog->GetCondition(), "@CONDITION=((DRUH=2)AND(TYP='O''B'))OR((DRUH=1)AND(TYP='A'))");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"2", "1"})) << "the row with an empty cell is dropped";
    EXPECT_EQ(Column(1), (std::vector<std::string>{"O'B", "A"}));
    // The layout is kept in the same table, after the lists of the two properties, hence index 2.
    // Widths are stored under the property's name, as TYP_Width.
    auto* size = dynamic_cast<TStringListElement*>(dialog->GetFilterTable()->Get(2));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetName(), "@_SIZE");
    EXPECT_EQ(size->GetIntegerByName("TYP_Width"), 140);
    EXPECT_TRUE(std::filesystem::exists(scene.ConfigFolder() + "ConditionFilter.mev"));

    auto* model = dynamic_cast<TEntity*>(dialog->GetData());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->ElementsCount(), 1);
    EXPECT_TRUE(model->Get(0)->Is<TStringElement>());
    // The two children it had and the model, which moved them back by one.
    ASSERT_EQ(input->ElementsCount(), 3);
    EXPECT_EQ(input->Get(0), model) << "DataIndex 0 puts the model first";
}

TEST_F(TConditionFilterDialog, ReopeningShowsTheStoredTableAndStornoChangesNothing)
{
    Run("b_OK", [](TConditionFilterForm& form) {
        Type(form, {{"1", "A"}, {"2", "B"}});
        form.Grid()->setColumnWidth(0, 120);
        form.setGeometry(70, 80, 500, 300);
    });
    const std::string condition = dialog->GetCondition();
    TElement* data = dialog->GetData();
    ASSERT_NE(data, nullptr);

    // A second dialog shares nothing with the first but the scene, so what it shows must come from
    // the stored file.
    auto again = kernel::MakeElement<::TConditionFilterDialog>();
    again->SetFilterProperties("druh, typ"); // the same properties in other case
    Rows shown;
    QRect geometry;
    int width = 0;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        // A cast to a reference throws if the modal is some other window, so the lines below need
        // no check for null.
        auto& form = dynamic_cast<TConditionFilterForm&>(*modal);
        shown = Shown(form);
        geometry = form.geometry();
        width = form.Grid()->columnWidth(0);
        form.findChild<QPushButton*>("b_Storno")->click();
    });
    again->DoIt();
    EXPECT_EQ(shown, (Rows{{"1", "A"}, {"2", "B"}}));
    EXPECT_EQ(geometry, QRect(70, 80, 500, 300));
    EXPECT_EQ(width, 120);
    // The rows are shown, yet the condition is built only on OK, so merely looking at a stored
    // table sets no filter.
    EXPECT_EQ(again->GetCondition(), "") << "Storno builds nothing";
    EXPECT_EQ(again->GetData(), nullptr);

    Run("b_Storno", [](TConditionFilterForm& form) { Type(form, {{"9", "Z"}}); });
    EXPECT_EQ(dialog->GetCondition(), condition);
    // The same pointer as before: the typed row neither changed the model nor caused a new one to
    // be built.
    EXPECT_EQ(dialog->GetData(), data);
}

TEST_F(TConditionFilterDialog, OtherPropertiesStartEmptyAndReplaceTheFile)
{
    Run("b_OK", [](TConditionFilterForm& form) { Type(form, {{"1", "A"}}); });
    dialog->SetFilterProperties("KATEGORIE");
    // Starts with a row that no form shows, so finding it empty later proves that the callback ran
    // and the grid was empty.
    Rows shown = {{"?"}};
    Run("b_OK", [&](TConditionFilterForm& form) {
        shown = Shown(form);
        EXPECT_EQ(form.Grid()->columnCount(), 1);
        Type(form, {{"les"}});
    });
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(dialog->GetCondition(), "@CONDITION=((KATEGORIE='les'))");

    // The file holds one table at a time. Storing KATEGORIE overwrote the first one, so returning
    // to the old properties does not bring the row 1, A back.
    dialog->SetFilterProperties("DRUH, TYP");
    Run("b_OK", [&](TConditionFilterForm& form) { shown = Shown(form); });
    EXPECT_TRUE(shown.empty()) << "the file now holds the other table";
    EXPECT_EQ(dialog->GetCondition(), "@CONDITION=");
}

TEST_F(TConditionFilterDialog, ADataIndexBeyondTheInputAppendsAndANewModelReplacesTheOld)
{
    auto input = kernel::MakeElement<TOwnerEntity>();
    input->AddElement(kernel::NewElement<TStringElement>("jediný", ""));
    dialog->SetInput(input.get());
    // Far beyond the single child: the model lands at index 1, directly after it, and no gap is
    // left.
    dialog->SetDataIndex(5);
    Run("b_OK", [](TConditionFilterForm& form) { Type(form, {{"1", "A"}}); });
    ASSERT_EQ(input->ElementsCount(), 2);
    EXPECT_EQ(input->Get(1), dialog->GetData());

    // Watches the first model without owning it, to see whether it outlives the change of input.
    kernel::Ref<TElement> first(dialog->GetData());
    auto empty = kernel::MakeElement<TOwnerEntity>();
    dialog->SetInput(empty.get());
    dialog->SetDataIndex(0);
    // OK on whatever table the form opens with is enough here, since only the place and the
    // identity of the new model are checked.
    Run("b_OK");
    EXPECT_TRUE(first) << "the input still owns the first model";
    EXPECT_NE(dialog->GetData(), first.Get());
    EXPECT_EQ(empty->ElementsCount(), 1) << "an empty input gets the model appended";
}

TEST_F(TConditionFilterDialog, EnterOrDownAppendsARowOnlyOnTheLastRow)
{
    // Used without the dialog and without being shown; the keys are sent straight to its grid.
    TConditionFilterForm form;
    QTableWidget* grid = form.Grid();
    grid->setColumnCount(2);
    grid->setRowCount(2);
    grid->setCurrentCell(0, 0);
    // On the first of two rows neither key may append, or moving through a filled grid would leave
    // empty rows behind.
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Down); // from the first row to the second
    EXPECT_EQ(grid->rowCount(), 2);
    grid->setCurrentCell(1, 0);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->rowCount(), 3);
    // The second column this time: what counts is being on the last row, not the column.
    grid->setCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->rowCount(), 4);
    // Up on the last row only moves, so the count stays at 4.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->rowCount(), 4);
}

} // namespace condition_filter_tests
