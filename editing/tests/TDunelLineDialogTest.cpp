/*
 * Tests the dialog that sets the kind, colour, symbol, accuracy and dynamic properties of Dunel
 * lines. Each case builds a small world with three line kinds, from which the dialog fills its
 * kind box when DruhyList is written. Most tests then set an input line and run the modal form
 * through a helper that acts in it and clicks a button, and compare what the line and the dialog
 * hold afterwards. The colour picker is tested both from the form and alone, and the last test
 * puts a callback in place of the form.
 */
#include "editing/TDunelLineDialog.h"

#include "EditorScene.h"

#include "dunel/TDunelElement.h"
#include "editing/EditingPackage.h"
#include "editing/TDunelDruhy.h"
#include "graphics/ColorNumbers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TWorld.h"
#include "space/TDynamicProperties.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace editing_tests {

namespace {

/** A world of the test's own whose object model holds a kind catalogue with line kinds 7, 3 and 5. */
struct CatalogueWorld
{
    // Puts a new world in the global World. The old one is already kept in `previous`, since field
    // initializers run before this body.
    CatalogueWorld()
    {
        Editing_Initialize();
        World = kernel::NewElement<TWorld>();
        catalogue = kernel::NewElement<TDunelDruhy>();
        World->GetObjectModel()->AddElement(catalogue);
        // The codes 7, 3, 5 are out of numeric order, so a box in catalogue order can be told from
        // a sorted one.
        AddKind(7, "Hranice porostu", 1, 101);
        AddKind(3, "Cesta", 4, 103);
        AddKind(5, "Potok", 9, 105);
        dialog = kernel::MakeElement<TDunelLineDialog>();
    }
    ~CatalogueWorld()
    {
        // The dialog has to go before the world; left to the field's own destructor, it would
        // outlive the world whose catalogue it lists.
        dialog.reset();
        kernel::Free(World);
        World = previous;
    }
    // A copy would free the global World a second time in its destructor, so copying is forbidden.
    CatalogueWorld(const CatalogueWorld&) = delete;
    CatalogueWorld& operator=(const CatalogueWorld&) = delete;

    void AddKind(std::int32_t code, const char* name, std::int32_t colour, std::int32_t symbol)
    {
        auto* kind = kernel::NewElement<TDunelDruh>();
        kind->SetName(name);
        kind->SetKOD(code);
        kind->SetBarva(colour);
        kind->SetZnacka(symbol);
        catalogue->GetL()->AddElement(kind);
    }

    // Reads the texts from the form's kind box itself, in the order shown.
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        QComboBox* box = dialog->DunelForm()->ComboDruh();
        for (int i = 0; i < box->count(); ++i)
            items.push_back(box->itemText(i).toStdString());
        return items;
    }

    // Declared first and so destroyed last: Qt widgets need the application object for as long as
    // they live.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    TWorld* previous = World;
    TDunelDruhy* catalogue = nullptr;
    kernel::ElementPtr<TDunelLineDialog> dialog;
};

/// A Dunel line of kind 3 (colour 4, symbol 103, accuracy 2) along two vertices, with a dynamic property.
kernel::ElementPtr<TDunelLineElement> NewDunelLine(std::int32_t kind = 3)
{
    // Kind 3 with colour 4 and symbol 103 matches "Cesta" in the catalogue. Another kind code
    // changes the code alone; colour and symbol stay.
    kernel::ElementPtr<TDunelLineElement> line = kernel::MakeElement<TDunelLineElement>();
    line->SetGeometry(NewChain<TPolyLineElement>({{0, 0}, {10, 0}}));
    line->SetDruh(kind);
    line->SetBarva(4);
    line->SetZnacka(103);
    line->SetPresnost(2);
    // The property set has to be there before POZN is written, because the next line writes
    // through it.
    line->SetProperties(kernel::NewElement<TDynamicProperties>());
    line->GetProperties()->SetPropertyStringByName("POZN", "stará");
    return line;
}

/// Runs the modal dialog, doing `act` in it and then clicking `button`.
void RunWith(TDunelLineDialog& dialog, const char* button, std::function<void(QWidget*)> act = {})
{
    // The handler is set up before DoIt, which blocks while the form is open. The click comes
    // after `act` and closes the form, so that DoIt returns.
    testsupport::WhenModalOpens([button, act](QWidget* modal) {
        if (act)
            act(modal);
        QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
    });
    dialog.DoIt();
}

} // namespace

TEST(TDunelLineDialog, TheKindListFollowsDruhyList)
{
    struct Case
    {
        const char* list;
        std::vector<std::string> items;
        std::string readBack;
    };
    // The box keeps catalogue order whatever order the codes are written in, while reading the
    // property gives them back as written. The entry "x" is no code and is dropped.
    const Case cases[] = {
        {"all", {"Hranice porostu[7]", "Cesta[3]", "Potok[5]"}, "7,3,5"},
        {"5,3", {"Cesta[3]", "Potok[5]"}, "5,3"},
        {"5,x,3", {"Cesta[3]", "Potok[5]"}, "5,3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list);
        CatalogueWorld world;
        ASSERT_TRUE(SetPropStringByName(world.dialog.get(), "DruhyList", c.list));
        EXPECT_EQ(world.Items(), c.items);
        EXPECT_EQ(GetPropStringByName(world.dialog.get(), "DruhyList"), c.readBack);
        EXPECT_EQ(world.dialog->GetActiveDruhIndex(), 0);
        // The first item becomes active: kind 7 with colour 1 for the full list, kind 3 with
        // colour 4 for the two shorter ones, though these start with 5.
        EXPECT_EQ(world.dialog->GetActiveDruh(), c.list[0] == 'a' ? 7 : 3);
        EXPECT_EQ(world.dialog->DunelForm()->ColorPanel()->text().toStdString(), c.list[0] == 'a' ? "1" : "4")
            << "the kind's colour number";
    }

    CatalogueWorld world;
    world.dialog->SetDruhyList("5");
    world.dialog->SetDruhyList("3");
    EXPECT_EQ(world.dialog->GetDruhyList(), "5,3") << "writes accumulate";
    // With 5 and 3 listed, the box holds "Cesta" and "Potok" in catalogue order, so index 1 is
    // kind 5 with symbol 105.
    world.dialog->SetActiveDruhIndex(1);
    EXPECT_EQ(world.dialog->GetActiveDruh(), 5);
    EXPECT_EQ(world.dialog->GetActiveDruhText(), "Potok[5]");
    EXPECT_EQ(world.dialog->DunelForm()->Znacka()->value(), 105);
}

TEST(TDunelLineDialog, AcceptingTakesTheFormsAttributes)
{
    CatalogueWorld world;
    world.dialog->SetDruhyList("ALL");
    // The named property gets a row in the form's grid; its value is in column 1, which the
    // handler reads and changes.
    world.dialog->SetDynamicProps("POZN");
    kernel::ElementPtr<TDunelLineElement> line = NewDunelLine();
    world.dialog->SetInput(line.get());
    RunWith(*world.dialog, "b_OK", [](QWidget* modal) {
        auto* box = modal->findChild<QComboBox*>("ComboDruh");
        EXPECT_EQ(box->currentText().toStdString(), "Cesta[3]") << "the line's kind is selected";
        EXPECT_EQ(modal->findChild<QSpinBox*>("ed_Znacka")->value(), 103);
        EXPECT_EQ(modal->findChild<QTableWidget*>("SG")->item(0, 1)->text().toStdString(), "stará");
        box->setCurrentIndex(2);
        // Qt sends this signal only when a user picks an item, not for setCurrentIndex, so the
        // test sends it itself to make the form react.
        box->activated(2);
        modal->findChild<QSpinBox*>("ed_AtrPuv")->setValue(6);
        modal->findChild<QTableWidget*>("SG")->item(0, 1)->setText("nová");
    });
    EXPECT_EQ(world.dialog->GetResult(), 1);
    // Index 2 was "Potok": its code 5, colour 9 and symbol 105 replace the line's 3, 4 and 103.
    // The accuracy comes from the spin box instead.
    EXPECT_EQ(line->GetDruh(), 5);
    EXPECT_EQ(line->GetBarva(), 9);
    EXPECT_EQ(line->GetZnacka(), 105);
    EXPECT_EQ(line->GetPresnost(), 6);
    EXPECT_EQ(world.dialog->GetPresnost(), 6);
    EXPECT_EQ(line->GetProperties()->GetPropertyStringByName("POZN"), "nová");
    EXPECT_TRUE(world.dialog->GetModified());
    EXPECT_EQ(world.dialog->GetOutput(), line.get());
}

TEST(TDunelLineDialog, StornoCopyAndNextLeaveTheAttributes)
{
    // The three buttons that must not write the form's values to the line.
    for (const char* button : {"b_Storno", "b_CreateCopy", "BitBtn1"})
    {
        SCOPED_TRACE(button);
        CatalogueWorld world;
        world.dialog->SetDruhyList("ALL");
        world.dialog->SetDynamicProps("POZN");
        SetPropStringByName(world.dialog.get(), "FreeToDelete", "True");
        SetPropStringByName(world.dialog.get(), "FreeToChangeGeometry", "False");
        kernel::ElementPtr<TDunelLineElement> line = NewDunelLine();
        world.dialog->SetInput(line.get());
        RunWith(*world.dialog, button, [](QWidget* modal) {
            auto* box = modal->findChild<QComboBox*>("ComboDruh");
            // Chooses kind 7 with colour 1 and symbol 101, which differ from the line's values in
            // all three, so that a change reaching the line would be seen.
            box->setCurrentIndex(0);
            box->activated(0);
            modal->findChild<QTableWidget*>("SG")->item(0, 1)->setText("nová");
        });
        EXPECT_EQ(line->GetDruh(), 3);
        EXPECT_EQ(line->GetBarva(), 4);
        EXPECT_EQ(line->GetZnacka(), 103);
        EXPECT_EQ(line->GetProperties()->GetPropertyStringByName("POZN"), "stará");
        EXPECT_FALSE(world.dialog->GetModified());
    }
}

TEST(TDunelLineDialog, AKindOutsideTheCatalogueIsListedByItsCode)
{
    CatalogueWorld world;
    world.dialog->SetDruhyList("ALL");
    kernel::ElementPtr<TDunelLineElement> line = NewDunelLine(42);
    world.dialog->SetInput(line.get());
    RunWith(*world.dialog, "b_OK");
    // The unknown code is added behind the catalogue's kinds, as a bare number without name or
    // brackets.
    EXPECT_EQ(world.Items().back(), "42");
    EXPECT_EQ(line->GetDruh(), 42) << "accepting keeps the code";
}

TEST(TDunelLineDialog, ABarePolylineGetsANewDunelLineWithTheLastAttributes)
{
    CatalogueWorld world;
    world.dialog->SetDruhyList("ALL");
    // With no Dunel line to read from, the form starts with the accuracy the dialog holds; the 3
    // is seen in the box and later on the made line.
    world.dialog->SetPresnost(3);
    // The made element takes the polyline as its geometry and goes with the dialog.
    TPolyLineElement* polyline = NewChain<TPolyLineElement>({{0, 0}, {0, 5}});
    world.dialog->SetInput(polyline);
    RunWith(*world.dialog, "b_OK", [](QWidget* modal) {
        EXPECT_EQ(modal->findChild<QSpinBox*>("ed_AtrPuv")->value(), 3);
        auto* box = modal->findChild<QComboBox*>("ComboDruh");
        box->setCurrentIndex(1);
        box->activated(1);
    });
    auto* made = dynamic_cast<TDunelLineElement*>(world.dialog->GetOutput());
    ASSERT_NE(made, nullptr);
    // The made line holds the given polyline itself, not a copy.
    EXPECT_EQ(made->GetGeometry(), polyline);
    EXPECT_EQ(made->GetDruh(), 3);
    EXPECT_EQ(made->GetBarva(), 4);
    EXPECT_EQ(made->GetZnacka(), 103);
    EXPECT_EQ(made->GetPresnost(), 3);
}

TEST(TSimpleColordialog, ThePickerSetsTheColourAndStornoKeepsBarva)
{
    CatalogueWorld world;
    kernel::ElementPtr<TDunelLineElement> line = NewDunelLine();
    world.dialog->SetInput(line.get());
    RunWith(*world.dialog, "b_Storno", [](QWidget* modal) {
        // The handler for the picker is set before the click on the colour button, because that
        // click opens the picker and does not return until it is closed.
        testsupport::WhenModalOpens([](QWidget* picker) {
            EXPECT_EQ(picker->windowTitle().toStdString(), "Barvy");
            EXPECT_EQ(picker->focusWidget(), picker->findChild<QPushButton*>("Panel5")) << "colour 4 is focused";
            // Panels are numbered from 1 and colours from 0, so Panel12 sets colour 11, just as
            // colour 4 has its focus on Panel5.
            QTest::mouseClick(picker->findChild<QPushButton*>("Panel12"), Qt::LeftButton);
        });
        QTest::mouseClick(modal->findChild<QPushButton*>("ColorPanel"), Qt::LeftButton);
        EXPECT_EQ(modal->findChild<QPushButton*>("ColorPanel")->text().toStdString(), "11");
    });
    // The picked colour 11 was shown only on the form; Storno leaves the line with its 4.
    EXPECT_EQ(line->GetBarva(), 4);

    // The picker used alone: the first panel closes it with result 1 and gives colour 0 in place
    // of the 2 set before.
    TSimpleColordialog picker;
    picker.SetColor(2);
    testsupport::WhenModalOpens([](QWidget* modal) { modal->findChild<QPushButton*>("Panel1")->click(); });
    EXPECT_EQ(picker.ShowModal(), 1);
    EXPECT_EQ(picker.GetColor(), 0);
}

} // namespace editing_tests

namespace editing_tests {

TEST(TDunelLineDialog, AnExternalDialogSetsTheAttributesForTheResultsThatKeepTheLine)
{
    for (std::int32_t result : {1, 2, 6, 8})
    {
        SCOPED_TRACE(result);
        CatalogueWorld world;
        world.dialog->SetDruhyList("5,3");
        kernel::ElementPtr<TDunelLineElement> line = NewDunelLine();
        world.dialog->SetInput(line.get());
        LineDialogExchange seen;
        // With this callback set, DoIt hands it the line's values and takes back what it writes,
        // so no button has to be clicked.
        world.dialog->ExternalDialog = [&seen, result](LineDialogExchange& exchange) {
            // Keeps the values as they came in; the assignments below overwrite them in the
            // exchange.
            seen = exchange;
            exchange.kind = 5;
            exchange.colour = 9;
            exchange.symbol = 105;
            exchange.accuracy = 1;
            exchange.result = result;
        };
        world.dialog->DoIt();
        EXPECT_EQ(seen.kinds, "5,3");
        EXPECT_EQ(seen.kind, 3);
        EXPECT_EQ(seen.colour, 4);
        EXPECT_EQ(seen.count, 2);
        EXPECT_EQ(world.dialog->GetResult(), result);
        // Results 1 and 6 bring kind 5 and symbol 105 to the line and mark it modified. With 2 and
        // 8 the line keeps 3 and 103, although the callback filled in the same values.
        const bool takes = result == 1 || result == 6;
        EXPECT_EQ(line->GetDruh(), takes ? 5 : 3);
        EXPECT_EQ(line->GetZnacka(), takes ? 105 : 103);
        EXPECT_EQ(world.dialog->GetModified(), takes);
    }
}

} // namespace editing_tests
