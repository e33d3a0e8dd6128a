/*
 * Drives the property editor through its real window: a fixture gives the tool a small element,
 * and the tests type into cells, double-click rows, press buttons and close windows as a user
 * would. Acting on a cell only posts a message to the tool, so the helpers pump the queue before a
 * test looks at the outcome. Outcomes are read from the grids, from the element or Qt object being
 * edited, and from a recording main tool and notifier. The lifetime tests hold weak references,
 * which turn null once a tool or window is freed.
 */
#include "shell/propeditor/TObjectPropertyEditor.h"

#include "kernel/ElementHandle.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "shell/propeditor/PropEditorPackage.h"
#include "shell/propeditor/TFProp.h"
#include "platform/Exceptions.h"
#include "platform/qt/ObjectHandles.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace property_editor_tests {

namespace {

/// An element with a property of each kind the editor treats on its own.
class TProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TProbe)

    std::int32_t GetCount() const { return count; }
    void SetCount(std::int32_t value) { count = value; }
    std::int32_t GetNumber() const { return number; }
    void SetNumber(std::int32_t value) { number = value; }
    const std::string& GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }
    TOwnerEntity* GetPartner() const { return partner.Get(); }
    void SetPartner(TOwnerEntity* value) { partner = value; }
    // A plain value whose getter throws costs only its own row, which shows an error text.
    // TBrokenProbe covers the other case, a throwing reference, which ends the fill.
    std::int32_t GetFaulty() const { throw platform::Exception("cannot read"); }

    std::int32_t count = 0;
    std::int32_t number = 0;
    std::string text;
    // Does not own the partner and reads null once that element is freed, so a test may let its
    // partner go before the probe.
    kernel::Ref<TOwnerEntity> partner;
};

// The order here fixes the rows the tests rely on. Pocet lands in row 0, which cannot be acted on,
// so the writable number is Cislo in row 1; Text is row 2 and Partner row 3. The two method
// entries have no accessors and go to their own page, OnClick in row 0 and OnChange in row 1.
constexpr kernel::PropInfo kProbeProperties[] = {
    kernel::Property<&TProbe::GetCount, &TProbe::SetCount>("Pocet"),
    kernel::Property<&TProbe::GetNumber, &TProbe::SetNumber>("Cislo"),
    kernel::Property<&TProbe::GetText, &TProbe::SetText>("Text"),
    kernel::Property<&TProbe::GetPartner, &TProbe::SetPartner>("Partner"),
    kernel::ReadOnly<&TProbe::GetFaulty>("Faulty"),
    kernel::PropInfo{.name = "OnClick", .kind = kernel::tkMethod},
    kernel::PropInfo{.name = "OnChange", .kind = kernel::tkMethod},
};

/// A probe whose reference cannot even be read: the fill stops there.
class TBrokenProbe : public TProbe
{
public:
    QUORDA_ELEMENT_CLASS(TBrokenProbe)

    TOwnerEntity* GetBroken() const { throw platform::Exception("broken"); }
    // Readable on its own, so its absence from the grid can only come from the fill having stopped
    // earlier.
    std::int32_t GetAfter() const { return 7; }
};

// Broken must stay ahead of After, since the test proves the stop by After missing. The inherited
// TProbe properties are listed before these two, so their rows survive the failure.
constexpr kernel::PropInfo kBrokenProbeProperties[] = {
    kernel::ReadOnly<&TBrokenProbe::GetBroken>("Broken"),
    kernel::ReadOnly<&TBrokenProbe::GetAfter>("After"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProbe, TOwnerEntity, kProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TBrokenProbe, TProbe, kBrokenProbeProperties);

namespace {

/// The name and value texts of a grid, row by row.
std::vector<std::pair<std::string, std::string>> RowsOf(const QTableWidget* grid)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (int row = 0; row < grid->rowCount(); ++row)
    {
        const QTableWidgetItem* name = grid->item(row, 0);
        const QTableWidgetItem* value = grid->item(row, 1);
        // A missing cell reads as an empty text, so a cleared row and a row of empty texts look
        // the same here. Tests that care about the difference ask the grid for the item itself.
        rows.emplace_back(name ? name->text().toStdString() : "", value ? value->text().toStdString() : "");
    }
    return rows;
}

/// The row of a property on a grid; −1 when it is not there.
int RowOf(const QTableWidget* grid, const std::string& name)
{
    // Rows without a name cell are passed over, which lets this run on a cleared grid. With a
    // repeated name the first row wins.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0) && grid->item(row, 0)->text().toStdString() == name)
            return row;
    return -1;
}

/// Every property editor window that is open, other than `except`.
std::vector<TFProp*> OtherWindows(const TFProp* except)
{
    std::vector<TFProp*> windows;
    // Only visible windows count, so one that was closed but still awaits deletion is not taken
    // for an open editor.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TFProp*>(widget); form && form != except && form->isVisible())
            windows.push_back(form);
    return windows;
}

class TObjectPropertyEditorFixture : public ::testing::Test
{
protected:
    TObjectPropertyEditorFixture()
    {
        probe->SetName("Porost");
        // Setting the input does not show the window. Each test calls DoIt itself, after it has
        // given the probe the values it wants listed.
        editor->SetInput(probe.get());
    }

    // Makes a window when there is none, so it cannot be used to check that a window has gone. The
    // tests on closing use ExistingForm and a QPointer instead.
    TFProp* Form() { return editor->GetForm(); }
    QTableWidget* Grid(int page) { return Form()->Grid(page); }

    /// Puts `text` into the value cell of the property's row on that page, as the user types it, and ends the
    /// edit with Enter; then lets the posted message through.
    void EditAndEnter(int page, const std::string& name, const QString& text)
    {
        // The tool reads the row from the active page, so the page has to be switched before the
        // edit.
        Form()->Pages()->setCurrentIndex(page);
        QTableWidget* grid = Grid(page);
        const int row = RowOf(grid, name);
        // Refuses both −1, the property is not listed, and 0, the row the editor ignores. A failed
        // assertion leaves only this helper; the calling test runs on.
        ASSERT_GT(row, 0) << name;
        grid->setFocus();
        grid->setCurrentCell(row, 1);
        grid->editItem(grid->item(row, 1));
        // Editors of earlier edits may wait for their deferred deletion: the open one is the visible one.
        QLineEdit* line = nullptr;
        for (QLineEdit* candidate : grid->viewport()->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                line = candidate;
        ASSERT_NE(line, nullptr) << "the cell's editor is open";
        line->setText(text);
        // Enter goes to the line edit, not to the grid: it commits the text to the cell and ends
        // the edit.
        QTest::keyClick(line, Qt::Key_Return);
        // The write and the refill happen in the tool's message handler, so before this call the
        // property still has its old value.
        kernel::PumpMessages();
    }

    /// A double click on the property's row (its value cell) of that page, then the posted message.
    void DoubleClick(int page, int row)
    {
        Form()->Pages()->setCurrentIndex(page);
        QTableWidget* grid = Grid(page);
        // The page just brought up gets its geometry from the event loop.
        QCoreApplication::processEvents();
        // The rectangle is in viewport coordinates, which is why the mouse events below go to the
        // viewport and not to the grid. Its centre would be wrong if the page had not been laid
        // out yet.
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        // As the window system delivers it: a click, then the double click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        kernel::PumpMessages();
    }

    // Members are built in this order and destroyed in reverse. The application must come first,
    // as widgets cannot exist without it, and the editor last, so that it and its window go while
    // the probe, the recorders and the application are still there.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TProbe> probe = kernel::MakeElement<TProbe>();
    // The name still means the tool here, because the alias that gives it to the fixture follows
    // the class. After the alias, tests have to write ::TObjectPropertyEditor to reach the tool.
    kernel::ElementPtr<TObjectPropertyEditor> editor = kernel::MakeElement<TObjectPropertyEditor>();
};

using TObjectPropertyEditor = TObjectPropertyEditorFixture;

} // namespace

TEST_F(TObjectPropertyEditor, ListsAnElementsPropertiesOnThreePages)
{
    probe->SetCount(42);
    probe->SetText("Smrk ztepilý");
    editor->DoIt();

    EXPECT_TRUE(Form()->isVisible());
    EXPECT_EQ(Form()->windowTitle(), QString::fromUtf8("Vlastnosti prvku"));
    EXPECT_EQ(Form()->Label()->text(), QString::fromUtf8("Porost (skupina prvků)")) << "what it is in Czech";
    EXPECT_EQ(Form()->Label()->toolTip(), QString::fromUtf8("Třída prvku: TProbe"));
    EXPECT_TRUE(Form()->Pages()->isTabEnabled(TFProp::ElementPage));
    EXPECT_EQ(Form()->Pages()->tabText(TFProp::ElementPage), "El.vlastnosti") << "a Czech caption";
    EXPECT_EQ(Form()->Pages()->tabToolTip(TFProp::ElementPage), "TOwnerEntity") << "the class it lists";
    EXPECT_EQ(Form()->Pages()->tabText(TFProp::PropertiesPage), "Vlastnosti");
    EXPECT_EQ(Form()->Pages()->tabText(TFProp::MethodsPage), "Metody");
    EXPECT_TRUE(editor->GetRefilled());

    // The core base class's properties, in order, from the first row on.
    const auto core = RowsOf(Grid(TFProp::ElementPage));
    // Compared with the class's own count, so a property added to the core class does not break
    // the test as long as ID and Name stay first.
    ASSERT_EQ(static_cast<int>(core.size()), kernel::PropertiesOf(TOwnerEntity::StaticClass()).Count());
    EXPECT_EQ(core[0].first, "ID");
    EXPECT_EQ(core[1], (std::pair<std::string, std::string>{"Name", "Porost"}));

    using Rows = std::vector<std::pair<std::string, std::string>>;
    // The whole list is compared, so order and number of rows count as well as texts. An empty
    // reference shows as nil, and Faulty shows its error text without a message to the user, which
    // the empty notifier below confirms.
    EXPECT_EQ(RowsOf(Grid(TFProp::PropertiesPage)), (Rows{{"Pocet", "42"},
                                                          {"Cislo", "0"},
                                                          {"Text", "Smrk ztepilý"},
                                                          {"Partner", "nil"},
                                                          {"Faulty", "Err Ord Value"}}));
    EXPECT_EQ(RowsOf(Grid(TFProp::MethodsPage)), (Rows{{"OnClick", ""}, {"OnChange", ""}}));
    EXPECT_EQ(Grid(TFProp::PropertiesPage)->columnWidth(0), 151);
    EXPECT_TRUE(notifier->GetShown().empty());

    // The published window properties reach the window; its handle names it.
    editor->SetPropertyStringByName("Caption", "Vlastnosti porostu");
    editor->SetPropertyLongIntByName("Width", 420);
    EXPECT_EQ(Form()->windowTitle(), "Vlastnosti porostu");
    EXPECT_EQ(Form()->width(), 420);
    // Turning the handle back into an object must give the very same window, not just a valid one.
    EXPECT_EQ(platform_qt::ObjectOfHandle(editor->GetPropertyLongIntByName("Form")), Form());
}

TEST_F(TObjectPropertyEditor, EnterWritesTheValueAndRefillsEveryGridInPlace)
{
    editor->DoIt();
    // Row 1 of the element page is Name. The pointer is kept to show later that a refill rewrites
    // this cell's text and does not replace the item.
    const QTableWidgetItem* nameCell = Grid(TFProp::ElementPage)->item(1, 1);
    const int rows = Grid(TFProp::PropertiesPage)->rowCount();

    EditAndEnter(TFProp::PropertiesPage, "Cislo", "17");
    EXPECT_EQ(probe->GetNumber(), 17);
    EditAndEnter(TFProp::PropertiesPage, "Text", QString::fromUtf8("Buk lesní"));
    EXPECT_EQ(probe->GetText(), "Buk lesní");
    EditAndEnter(TFProp::ElementPage, "Name", "Jiny");
    EXPECT_EQ(probe->GetName(), "Jiny");

    // Enter on a cell at rest acts on it too, with the text the cell holds.
    Form()->Pages()->setCurrentIndex(TFProp::PropertiesPage);
    QTableWidget* grid = Grid(TFProp::PropertiesPage);
    grid->setCurrentCell(RowOf(grid, "Cislo"), 1);
    // Sets the cell's text without opening an editor, so the Enter that follows reaches the grid
    // itself and takes the other route to the same message.
    grid->currentItem()->setText("23");
    QTest::keyClick(grid, Qt::Key_Return);
    kernel::PumpMessages();
    EXPECT_EQ(probe->GetNumber(), 23);

    // Rows are rewritten where they stand, and every page shows the object as it now is.
    probe->SetNumber(5);
    // The number was changed to 5 behind the editor's back while its row still showed 23. Editing
    // a different row must bring the 5 into view, which proves that a refill reads every property
    // again and not just the edited one.
    EditAndEnter(TFProp::PropertiesPage, "Text", "Jedle");
    EXPECT_EQ(Grid(TFProp::ElementPage)->item(1, 1), nameCell);
    EXPECT_EQ(nameCell->text(), "Jiny");
    EXPECT_EQ(Grid(TFProp::PropertiesPage)->rowCount(), rows);
    EXPECT_EQ(Grid(TFProp::PropertiesPage)->item(RowOf(Grid(TFProp::PropertiesPage), "Cislo"), 1)->text(), "5");
    EXPECT_EQ(Form()->Label()->text(), QString::fromUtf8("Jiny (skupina prvků)"));

    // The selected row's name and text, read by name.
    Form()->Pages()->setCurrentIndex(TFProp::PropertiesPage);
    Grid(TFProp::PropertiesPage)->setCurrentCell(2, 1);
    EXPECT_EQ(Form()->GetSelRow(), 2);
    EXPECT_EQ(Form()->GetPropName(), "Text");
    EXPECT_EQ(Form()->GetPropString(), "Jedle");
    Grid(TFProp::PropertiesPage)->setCurrentCell(0, 1);
    EXPECT_EQ(Form()->GetPropName(), "") << "row 0 gives nothing";
}

// Pocet is writable and sits in row 0, so only the row number can be the reason that nothing
// happens.
TEST_F(TObjectPropertyEditor, RowZeroCannotBeActedOn)
{
    editor->DoIt();
    QTableWidget* grid = Grid(TFProp::PropertiesPage);
    ASSERT_EQ(grid->item(0, 0)->text(), "Pocet");
    grid->item(0, 1)->setText("99");
    DoubleClick(TFProp::PropertiesPage, 0);
    EXPECT_EQ(probe->GetCount(), 0);
    // A refill would have put the real value 0 back into the cell. The 99 staying shows that the
    // handler gave up before that step.
    EXPECT_EQ(grid->item(0, 1)->text(), "99") << "nothing refilled either";
}

TEST_F(TObjectPropertyEditor, AReferenceRowOpensAnEditorOnTheElementItHolds)
{
    auto partner = kernel::MakeElement<TProbe>();
    partner->SetName("Soused");
    probe->SetPartner(partner.get());
    editor->DoIt();
    const int row = RowOf(Grid(TFProp::PropertiesPage), "Partner");
    EXPECT_EQ(Grid(TFProp::PropertiesPage)->item(row, 1)->text(), "Soused");

    // The cell still holds the text the fill put there, so acting on the row opens the element
    // instead of assigning it.
    DoubleClick(TFProp::PropertiesPage, row);
    const std::vector<TFProp*> opened = OtherWindows(Form());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->Label()->text(), QString::fromUtf8("Soused (skupina prvků)"));
    EXPECT_EQ(probe->GetPartner(), partner.get()) << "opening writes nothing";

    // Closing the nested window frees its tool and the window.
    QPointer<TFProp> nested = opened[0];
    nested->close();
    kernel::PumpMessages();
    // The QPointer turns null only when the window is deleted, so this asks for more than a hidden
    // window.
    EXPECT_TRUE(nested.isNull());
}

TEST_F(TObjectPropertyEditor, AReferenceAcceptsOnlyALiveElementOfItsClass)
{
    editor->DoIt();
    auto right = kernel::MakeElement<TOwnerEntity>();
    right->SetName("Spravny");
    // Alive, but of the base class TElement, while Partner takes a TOwnerEntity. It fails on its
    // class, the stale handle on its lifetime.
    auto wrong = kernel::MakeElement<TElement>();
    TElement* freed = kernel::NewElement<TOwnerEntity>();
    // Taken before the element is freed, since afterwards there is nothing left to ask for its
    // handle.
    const std::int32_t stale = kernel::HandleOf(freed);
    kernel::Free(freed);

    for (const std::int32_t handle : {stale, kernel::HandleOf(wrong.get())})
    {
        SCOPED_TRACE(handle);
        notifier->Clear();
        EditAndEnter(TFProp::PropertiesPage, "Partner", QString::number(handle));
        EXPECT_EQ(probe->GetPartner(), nullptr);
        // Exactly one message is expected, with the refused text quoted: typing 57 would end in
        // "57".
        EXPECT_EQ(notifier->Texts(),
                  std::vector<std::string>{"Vlastnost Partner nelze nastavit na hodnotu \"" + std::to_string(handle) + "\"."});
    }
    // A text left as "nil" writes nothing and asks nothing.
    notifier->Clear();
    EditAndEnter(TFProp::PropertiesPage, "Partner", "nil");
    EXPECT_TRUE(notifier->GetShown().empty());

    // The reference is typed as the element's handle in digits, but after the refill the row shows
    // the element's name.
    EditAndEnter(TFProp::PropertiesPage, "Partner", QString::number(kernel::HandleOf(right.get())));
    EXPECT_EQ(probe->GetPartner(), right.get());
    EXPECT_EQ(Grid(TFProp::PropertiesPage)->item(RowOf(Grid(TFProp::PropertiesPage), "Partner"), 1)->text(), "Spravny");
}

TEST_F(TObjectPropertyEditor, AnEventHandlerRowIsNeverWritten)
{
    editor->DoIt();
    // OnChange is used because it is in row 1; OnClick in row 0 would be stopped by the helper's
    // own check.
    EditAndEnter(TFProp::MethodsPage, "OnChange", "123;456");
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown()[0].text, "Vlastnost OnChange je obsluha události - nelze ji zapsat");
    EXPECT_EQ(Grid(TFProp::MethodsPage)->item(1, 1)->text(), "") << "the refill shows the value as it is";
}

TEST_F(TObjectPropertyEditor, APropertyThatCannotBeReadStopsTheFill)
{
    auto broken = kernel::MakeElement<TBrokenProbe>();
    editor->SetInput(broken.get());
    editor->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Chyba při plnění formuláře vlastností (Broken)"});
    EXPECT_EQ(RowOf(Grid(TFProp::PropertiesPage), "After"), -1) << "the fill ended at the failing property";
    // OnChange comes from TProbe and was listed before the failure. Rows already written are kept,
    // not cleared.
    EXPECT_EQ(RowOf(Grid(TFProp::MethodsPage), "OnChange"), 1) << "what came before stays";
}

TEST_F(TObjectPropertyEditor, AQtObjectIsListedByItsPropertiesWithTheElementPageDisabled)
{
    QPushButton button("Uložit");
    button.setObjectName("b_Ulozit");
    // Replaces the probe the fixture set, so the element input must read as null from here on.
    editor->SetInputObject(&button);
    EXPECT_EQ(editor->GetInput(), nullptr);
    editor->DoIt();

    EXPECT_EQ(Form()->Label()->text(), "b_Ulozit : QPushButton");
    EXPECT_FALSE(Form()->Pages()->isTabEnabled(TFProp::ElementPage));
    QTableWidget* grid = Grid(TFProp::PropertiesPage);
    EXPECT_EQ(grid->item(RowOf(grid, "text"), 1)->text(), "Uložit");
    EXPECT_EQ(grid->item(RowOf(grid, "objectName"), 1)->text(), "b_Ulozit");

    EditAndEnter(TFProp::PropertiesPage, "text", "Zavřít");
    EXPECT_EQ(button.text(), "Zavřít");
    // The typed text has to be converted to the property's own type, here a bool, before it is
    // set.
    EditAndEnter(TFProp::PropertiesPage, "checkable", "true");
    EXPECT_TRUE(button.isCheckable());
}

TEST_F(TObjectPropertyEditor, AnInputFreedWhileTheWindowIsOpenIsNeitherShownNorWritten)
{
    editor->DoIt();
    // Puts a changed text in the row first, so that a handler that missed the lost input would
    // have something to write.
    Grid(TFProp::PropertiesPage)->item(1, 1)->setText("novy");
    probe.reset();
    DoubleClick(TFProp::PropertiesPage, 1);
    EXPECT_EQ(Form()->Label()->text(), "");
    // An emptied grid keeps one row without items, so looking up row 0 gives null.
    EXPECT_EQ(Grid(TFProp::PropertiesPage)->rowCount(), 1);
    EXPECT_EQ(Grid(TFProp::PropertiesPage)->item(0, 0), nullptr);
    EXPECT_FALSE(editor->GetRefilled());
    EXPECT_TRUE(notifier->GetShown().empty());

    // The same for a Qt object.
    auto* label = new QLabel("pryc");
    editor->SetInputObject(label);
    editor->DoIt();
    // Deleted directly, with no word to the editor, which has to notice through its QPointer
    // alone.
    delete label;
    DoubleClick(TFProp::PropertiesPage, 1);
    EXPECT_EQ(Grid(TFProp::PropertiesPage)->item(0, 0), nullptr);
}

TEST_F(TObjectPropertyEditor, TheButtonsPostToTheMainTool)
{
    editor->DoIt();
    // Drops whatever opening the window may have sent, so that the list below holds the three
    // clicks only.
    mainTool->Clear();
    QTest::mouseClick(Form()->ShowButton(), Qt::LeftButton);
    QTest::mouseClick(Form()->ModelButton(), Qt::LeftButton);
    QTest::mouseClick(Form()->OwnersButton(), Qt::LeftButton);
    kernel::PumpMessages();
    // The codes follow the order of the clicks: Show gives 33, Model 39 and Owners 40.
    EXPECT_EQ(mainTool->Codes(), (std::vector<int>{33, 39, 40}));
    for (const auto& record : mainTool->Records())
        EXPECT_EQ(record.sender, editor.get());
}

TEST_F(TObjectPropertyEditor, ClosingTheWindowOrEndingTheTaskFreesTheTool)
{
    editor->DoIt();
    // The window's closing frees the tool, so the fixture's owning pointer has to let go first or
    // both would free it. The Ref only watches.
    kernel::Ref<::TObjectPropertyEditor> closed(editor.release());
    QPointer<TFProp> window = closed->ExistingForm();
    window->close();
    kernel::PumpMessages();
    EXPECT_EQ(closed.Get(), nullptr);
    EXPECT_TRUE(window.isNull());

    auto* ended = kernel::NewElement<::TObjectPropertyEditor>();
    ended->SetInput(probe.get());
    ended->DoIt();
    kernel::Ref<::TObjectPropertyEditor> ref(ended);
    // The message is posted, not handled at once, so the tool is still alive when this call
    // returns.
    ended->PostMsg(tm_EndTask, ended);
    kernel::PumpMessages();
    EXPECT_EQ(ref.Get(), nullptr);

    // The program's end deletes the windows still open and delivers no message any more: an editor no one owns
    // (a nested one, or one a script handed to no one) goes with its window.
    auto* left = kernel::NewElement<::TObjectPropertyEditor>();
    left->SetInput(probe.get());
    left->DoIt();
    kernel::Ref<::TObjectPropertyEditor> leftRef(left);
    // No pumping follows on purpose: the tool must be freed by the window's deletion itself.
    delete left->ExistingForm();
    EXPECT_EQ(leftRef.Get(), nullptr) << "no message needed";
}

using InspectorOnScreen = TObjectPropertyEditorFixture;

TEST_F(InspectorOnScreen, ItsButtonAndEscapeCloseTheWindowAndFreeTheTool)
{
    struct Case
    {
        const char* how;
        std::function<void(TFProp&)> close;
    };
    // The last case sends the key to a grid, not to the window, since that is where the focus
    // usually is while a user works with the rows.
    const Case cases[] = {
        {"Zavřít", [](TFProp& form) { QTest::mouseClick(form.CloseButton(), Qt::LeftButton); }},
        {"Escape on the window", [](TFProp& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
        {"Escape on a grid", [](TFProp& form) { QTest::keyClick(form.ActiveGrid(), Qt::Key_Escape); }},
    };
    for (const Case& way : cases)
    {
        SCOPED_TRACE(way.how);
        // Each way of closing frees its tool, so every round needs a new one. The fixture's own
        // editor stays out of it and opens no window here.
        auto* tool = kernel::NewElement<::TObjectPropertyEditor>();
        tool->SetInput(probe.get());
        tool->DoIt();
        // The raw pointer may dangle once the window is closed, so the check afterwards goes
        // through this reference.
        kernel::Ref<::TObjectPropertyEditor> ref(tool);
        QPointer<TFProp> window = tool->ExistingForm();
        ASSERT_TRUE(window && window->isVisible());
        EXPECT_EQ(window->CloseButton()->text(), QString::fromUtf8("Zavřít"));
        way.close(*window);
        kernel::PumpMessages();
        EXPECT_EQ(ref.Get(), nullptr) << "the tool ends with its window";
        // Either outcome passes: the window may already be deleted, or be hidden and still waiting
        // for it.
        EXPECT_TRUE(window.isNull() || !window->isVisible());
    }
}

TEST_F(InspectorOnScreen, TheWindowComesUpOverTheWindowThatAskedWithItsFrameOnTheScreen)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // The map window in the screen's top right corner, as on a small screen: an editor centred over it would put its
    // title bar above the screen and its right edge beyond it.
    QWidget map;
    // With a free area from 0 to 1919 the map starts at 1719, and its middle is near 1819. A
    // window 400 wide centred there would reach about 2018, well past the edge, so the editor has
    // to be shifted to fit.
    map.setGeometry(free.right() - 200, free.top(), 200, 150);
    map.show();
    map.activateWindow();
    // Makes the map the active window for Qt at once, without waiting for the window system to
    // grant the activation.
    QApplication::setActiveWindow(&map);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    editor->DoIt();
    // The frame includes the title bar and borders. Checking only the inner geometry would pass
    // with the title bar off the screen.
    const QRect frame = Form()->frameGeometry();
    EXPECT_TRUE(free.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " on " << free.width() << "x" << free.height();
    EXPECT_TRUE(frame.intersects(map.frameGeometry())) << "over the window that asked";

    // Moved off the screen by a script (Top), the next run brings its title bar back.
    editor->SetPropertyStringByName("Top", "-300");
    editor->DoIt();
    EXPECT_GE(Form()->frameGeometry().top(), free.top());
}

TEST_F(TObjectPropertyEditor, IsCreatedByName)
{
    // Runs the package's initialisation before the class is asked for by name, as a script would
    // ask for it.
    PropEditor_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("TObjectPropertyEditor"));
    // Asserted, not just expected, because the next line dereferences the pointer.
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Is<::TObjectPropertyEditor>());
}

} // namespace property_editor_tests
