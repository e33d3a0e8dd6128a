// The edit controls: Enter moves the focus on, creation by class name, and the data-aware controls' field.
#include "forest/forms/EditControls.h"

#include "platform/db/Table.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

/// Shows the form and makes it the active window, so focus changes send their focus events.
void ShowActive(QWidget& form)
{
    form.show();
    form.activateWindow();
    // Activation is only a request to the window system, so events are processed until it is
    // granted. Until then QApplication::focusWidget() would not report the form's controls. A
    // failed assertion leaves this helper, not the calling test.
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return form.isActiveWindow(); }));
}

} // namespace

TEST(TKEdit, EnterMovesTheFocusToTheNextControl)
{
    testsupport::ScopedQtApplication application;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    std::vector<QWidget*> chain;
    // The chain is built from the registered class names, so a class added there is tested without
    // changing this test. Widgets created under one parent follow each other in the tab order,
    // which makes chain[index + 1] the expected next control.
    for (std::string_view name : forest_forms::EditControlClassNames())
    {
        QWidget* control = forest_forms::CreateEditControl(name, &form);
        // A string_view need not end in a null character, so its length is passed along.
        control->setObjectName(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
        layout->addWidget(control);
        chain.push_back(control);
    }
    // The plain line closes the chain: it gives the last edit control somewhere to send the focus,
    // and it shows that moving on Enter belongs to the edit controls and not to Qt's own line
    // edit.
    auto* plain = new QLineEdit(&form);
    layout->addWidget(plain);
    chain.push_back(plain);
    ShowActive(form);

    chain.front()->setFocus();
    QTest::keyClicks(chain.front(), "ab");
    // The cast holds only while the first class name creates a control derived from QLineEdit.
    EXPECT_EQ(static_cast<QLineEdit*>(chain.front())->text(), "ab") << "other keys reach the control";
    // Stops before the plain line, which has no successor. Written as index + 1 < size because
    // size() - 1 would wrap around for an empty unsigned size.
    for (std::size_t index = 0; index + 1 < chain.size(); ++index)
    {
        const std::string name = chain[index]->objectName().toStdString();
        ASSERT_EQ(QApplication::focusWidget(), chain[index]) << name;
        // The main Enter and the keypad's Enter alike.
        QTest::keyClick(chain[index], index % 2 ? Qt::Key_Enter : Qt::Key_Return,
                        index % 2 ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), chain[index + 1]) << "Enter on " << name;
    }
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), plain) << "a plain edit line keeps the focus on Enter";

    chain.front()->setFocus();
    QTest::keyClick(chain.front(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), chain[1]) << "Tab moves as before";
}

TEST(TKEdit, ControlsAreCreatedByClassName)
{
    testsupport::ScopedQtApplication application;
    struct Case
    {
        const char* name;
        // type_info cannot be copied; a reference is enough, as the object typeid returns lives
        // until the program ends.
        const std::type_info& type;
    };
    const Case cases[] = {{"TKEdit", typeid(forest_forms::TKEdit)},
                          {"TKMaskEdit", typeid(forest_forms::TKMaskEdit)},
                          {"TKDBEdit", typeid(forest_forms::TKDBEdit)},
                          {"TKComboBox", typeid(forest_forms::TKComboBox)},
                          {"TKDBComboBox", typeid(forest_forms::TKDBComboBox)}};
    QWidget parent;
    for (const Case& c : cases)
    {
        QWidget* control = forest_forms::CreateEditControl(c.name, &parent);
        ASSERT_NE(control, nullptr) << c.name;
        // QWidget is polymorphic, so typeid gives the exact class of the object. A dynamic_cast
        // would also accept a class derived from the expected one.
        EXPECT_EQ(typeid(*control), c.type) << c.name;
        EXPECT_EQ(control->parent(), &parent);
    }
    // Together with the loop this ties the table to the registered names: a new class name fails
    // here until it gets a row above.
    EXPECT_EQ(forest_forms::EditControlClassNames().size(), std::size(cases));
    EXPECT_EQ(forest_forms::CreateEditControl("TEdit"), nullptr);
    EXPECT_EQ(forest_forms::CreateEditControl("tkedit"), nullptr) << "class names are exact";
}

TEST(TKMaskEdit, TheMaskShapesTheText)
{
    testsupport::ScopedQtApplication application;
    forest_forms::TKMaskEdit edit;
    edit.setInputMask("99.99.9999");
    edit.setFocus();
    // The mask takes digits only and supplies the dots: "1" is accepted, "a" is refused, then "5",
    // "12" and "2003" fill the remaining places, giving "15.12.2003".
    QTest::keyClicks(&edit, "1a5122003");
    EXPECT_EQ(edit.text(), "15.12.2003");
}

namespace {

struct StandTable
{
    // Declared before the table, so the table is destroyed first and the folder that holds its
    // file goes after it.
    testsupport::TempFolder folder;
    platform::db::Table table;

    StandTable()
    {
        table.SetDatabaseName(folder.Path());
        table.SetTableName("POROSTY.DB");
        table.CreateTable(
            {{"DRUH", platform::db::FieldType::ftString, 10}, {"POZN", platform::db::FieldType::ftString, 20}});
        table.Open();
        for (const char* species : {"SM", "BK"})
        {
            table.Append();
            table.FieldByName("DRUH").SetAsString(species);
            table.Post();
        }
        // Leaves the table on "SM" with "BK" as the next record and no edit pending; the test's
        // steps count on this start.
        table.First();
    }
    // Reads the current record directly, past the controls, so it shows what was really written.
    std::string Druh() { return table.FieldByName("DRUH").AsString(); }
};

} // namespace

TEST(TKDBEdit, ShowsAndWritesTheFieldOfTheCurrentRecord)
{
    testsupport::ScopedQtApplication application;
    StandTable stands;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new forest_forms::TKDBEdit(&form);
    auto* combo = new forest_forms::TKDBComboBox(&form);
    auto* after = new QLineEdit(&form);
    layout->addWidget(edit);
    layout->addWidget(combo);
    layout->addWidget(after);
    combo->addItems({"SM", "BK", "DB"});
    edit->Link().SetDataSource(&stands.table);
    edit->Link().SetDataField("DRUH");
    combo->Link().SetDataSource(&stands.table);
    combo->Link().SetDataField("DRUH");
    // Both controls are bound to the same field and take their text from the record on
    // ReadRecord(), the step the test later leaves out on purpose.
    edit->ReadRecord();
    combo->ReadRecord();
    EXPECT_EQ(edit->text(), "SM");
    EXPECT_EQ(combo->currentText(), "SM");
    ShowActive(form);

    // Leaving an unchanged control edits nothing.
    edit->setFocus();
    // Enter moves the focus from the edit line to the combo box, and the next key moves it on to
    // the last line, so both controls are left once.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(stands.table.State(), platform::db::DataSetState::dsBrowse);

    // A text typed into the edit line reaches the record when Enter moves on.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "JD");
    QTest::keyClick(edit, Qt::Key_Return);
    // Leaving the control puts the record into edit state and sets the field but does not post it;
    // posting is left to the caller, as done here.
    EXPECT_EQ(stands.table.State(), platform::db::DataSetState::dsEdit);
    EXPECT_EQ(stands.Druh(), "JD");
    stands.table.Post();

    // The table moved on without the controls reading the record: leaving them unchanged writes no stale text.
    stands.table.Next();
    // The edit line still shows "JD" while the record now holds "BK". A control that only compared
    // its text with the field would overwrite "BK" here.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(stands.Druh(), "BK");
    EXPECT_EQ(stands.table.State(), platform::db::DataSetState::dsBrowse);

    combo->ReadRecord();
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, "DB");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(stands.Druh(), "DB");
    stands.table.Post();
    // Back on the first record, "JD" shows that the post survived and that "DB" went to the second
    // record alone.
    stands.table.First();
    EXPECT_EQ(stands.Druh(), "JD");

    forest_forms::TKDBEdit unlinked;
    // The table has no such field: reading leaves the text empty and Write reports false.
    unlinked.Link().SetDataSource(&stands.table);
    unlinked.Link().SetDataField("NEXISTUJE");
    unlinked.ReadRecord();
    EXPECT_EQ(unlinked.text(), "");
    EXPECT_FALSE(unlinked.Link().Write("X"));
}
