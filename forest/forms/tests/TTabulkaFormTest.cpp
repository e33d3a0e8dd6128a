// The table window on Qt: its label and grid, and values entered in the grid reaching the table's file.
#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/TTabulkaFormWindow.h"

#include "ScopedQtForestDialogs.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using platform::db::FieldType;
using platform::db::Table;

namespace {

/// A code-list table keyed by its code, with one row.
std::string MakeCodeList(const testsupport::TempFolder& folder)
{
    const std::string path = folder / "REVIRY.DB";
    Table table;
    table.SetTableName(path);
    table.CreateTable({{"KOD", FieldType::ftString, 4}, {"NAZEV", FieldType::ftString, 30}}, {"KOD"});
    table.Open();
    table.Append();
    table.FieldByName("KOD").SetAsString("20");
    table.FieldByName("NAZEV").SetAsString("Horní");
    table.Post();
    return path;
}

/// The rows of a table file as another session reads them from disk.
std::vector<std::pair<std::string, std::string>> RowsOnDisk(const std::string& path)
{
    platform::db::Session session;
    Table table(session);
    table.SetTableName(path);
    table.Open();
    std::vector<std::pair<std::string, std::string>> rows;
    for (table.First(); !table.Eof(); table.Next())
        rows.emplace_back(table.Fields(0).AsString(), table.Fields(1).AsString());
    return rows;
}

/// A code list open in a table, shown through a table window.
class TTabulkaForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.SetTableName(path);
        table.Open();
        form.table = &table;
    }

    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    const std::string path = MakeCodeList(folder);
    Table table;
    forest::TTabulkaForm form;
};

} // namespace

TEST_F(TTabulkaForm, EditsInTheGridReachTheTable)
{
    ScopedQtForestDialogs dialogs;
    form.label1 = "Zapiš čiselník revírů";

    bool shown = false;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        shown = true;
        EXPECT_EQ(modal->objectName(), "TabulkaForm");
        EXPECT_EQ(modal->windowTitle(), "Tabulka");
        auto* label = modal->findChild<QLabel*>("Label1");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8("Zapiš čiselník revírů"));
        auto* grid = modal->findChild<QTableView*>("DBGrid1");
        ASSERT_NE(grid, nullptr);
        QAbstractItemModel* model = grid->model();
        ASSERT_NE(model, nullptr);
        // The record and the empty row for a new one.
        ASSERT_EQ(model->rowCount(), 2);
        ASSERT_EQ(model->columnCount(), 2);
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "NAZEV");
        EXPECT_EQ(model->data(model->index(0, 1)).toString(), QString::fromUtf8("Horní"));

        // A name typed into the grid as a user types it.
        const QModelIndex name = model->index(0, 1);
        grid->setCurrentIndex(name);
        grid->edit(name);
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "Dolni");
        EXPECT_EQ(editor->text(), "Dolni");
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid commits the typed value once the key has been handled.
        QCoreApplication::processEvents();
        EXPECT_EQ(model->data(name).toString(), "Dolni");

        // A code entered in the empty row appends a record (which sorts before the first by its key).
        EXPECT_TRUE(model->setData(model->index(1, 0), "10"));
        EXPECT_EQ(model->rowCount(), 3);
        EXPECT_EQ(model->data(model->index(0, 0)).toString(), "10");
        EXPECT_TRUE(model->setData(model->index(0, 1), QString::fromUtf8("Nový")));
        modal->close();
    });
    form.ShowModal();
    EXPECT_TRUE(shown);
    const std::vector<std::pair<std::string, std::string>> expected = {{"10", "Nový"}, {"20", "Dolni"}};
    EXPECT_EQ(RowsOnDisk(path), expected);
}

TEST_F(TTabulkaForm, ARefusedValueIsShownAndLeavesTheTable)
{
    testsupport::ScopedRecordingNotifier notifier;
    forest_forms::TTabulkaFormWindow window(form);
    QAbstractItemModel* model = window.DBGrid1()->model();
    // A second record with the key of the first.
    EXPECT_FALSE(model->setData(model->index(1, 0), "20"));
    EXPECT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(RowsOnDisk(path), (std::vector<std::pair<std::string, std::string>>{{"20", "Horní"}}));
}

TEST_F(TTabulkaForm, TheRecordingDoubleKeepsTheWindowAndReturns)
{
    testsupport::ScopedForestDialogs dialogs;
    form.label1 = "Zapiš čiselník";
    form.ShowModal();
    ASSERT_EQ(dialogs->Tables().size(), 1u);
    EXPECT_EQ(dialogs->Tables()[0].label1, "Zapiš čiselník");
    EXPECT_EQ(dialogs->Tables()[0].table, &table);
}
