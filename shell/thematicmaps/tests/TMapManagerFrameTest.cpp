/*
 * Drives the map-choosing strip the way a window and its user would, and checks what it reports.
 * The fixture's owner is a probe that records the messages it receives; the tests act on the combo
 * box, the menu or the settings button and then compare the recorded codes, senders and data. Part
 * of the messages are queued, so a test calls mainTool.Pump() before it expects the complete
 * sequence. Where a test is about a later choice, it first sets the maps, pumps and clears the
 * probe, so that the messages of the set-up do not mix with those under test.
 */
#include "shell/thematicmaps/TMapManagerFrame.h"

#include "dunel/TDunelElement.h"
#include "kernel/TMevraClasses.h"
#include "shell/thematicmaps/TThematicMapsEditor.h"
#include "shell/thematicmaps/ThematicLayerRows.h"
#include "shell/thematicmaps/ThematicLegendPanel.h"
#include "shell/thematicmaps/tests/ThematicMapsFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace thematic_tests {

/// A window that keeps the code and data of every message it gets.
class TMapWindowProbe : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TMapWindowProbe)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        // The three vectors grow together, so the same index in codes, senders and data belongs to
        // one message. Only these values are kept, not the message itself.
        codes.push_back(msg->GetMessage());
        senders.push_back(msg->GetSender());
        data.push_back(msg->GetData());
        handled = true;
    }
    std::vector<int> Codes() const { return codes; }
    void Clear()
    {
        codes.clear();
        senders.clear();
        data.clear();
    }

    std::vector<int> codes;
    std::vector<const TElement*> senders;
    std::vector<const TElement*> data;
};

QUORDA_DEFINE_ELEMENT_CLASS(TMapWindowProbe, TTechnology);

namespace {

/// A manager strip owned by a recording tool (as a window owns it), over the maps "Porosty" and "Linie" with a
/// connection between them, "Porosty" current.
class TMapManagerFrame : public ThematicTest
{
protected:
    // The children end up as "Porosty" (0), the connection (1) and "Linie" (2), while the combo
    // box lists two maps, so "Linie" is row 1 there but child 2. MapName is set in lower case to
    // differ from the child's own spelling.
    TMapManagerFrame()
    {
        porosty = AddMap(*maps, "Porosty");
        AddLayer(*porosty, "ARE_Porosty", Data::Full);
        AddConnection(*maps, "_CONNECT", 0);
        linie = AddMap(*maps, "Linie");
        maps->SetMapName("porosty");
        owner->AddElement(tool);
    }
    ~TMapManagerFrame() override
    {
        // The frame is deleted while the tool can still be asked for it: resetting the owner frees
        // the tool. The last Pump then runs what is still queued, while the base fixture's
        // mainTool exists.
        delete tool->GetFrame();
        owner.reset();
        mainTool.Pump();
    }

    QComboBox* Combo() { return tool->GetManagerFrame()->GetCombo(); }
    std::vector<std::string> ComboItems()
    {
        std::vector<std::string> items;
        for (int i = 0; i < Combo()->count(); ++i)
            items.push_back(Combo()->itemText(i).toStdString());
        return items;
    }
    /// The user chooses the list's item `index`.
    void Choose(int index)
    {
        // Qt does not emit activated when code changes the index, only when a user picks an item,
        // so the signal is sent by hand after the index is set.
        Combo()->setCurrentIndex(index);
        emit Combo()->activated(index);
    }
    // Looks the action up by its object name, not its caption; the result is null when the menu
    // has no action of that name.
    QAction* MenuItem(const char* name) { return tool->GetManagerFrame()->GetPopup()->findChild<QAction*>(name); }

    kernel::ElementPtr<TMapWindowProbe> owner = kernel::MakeElement<TMapWindowProbe>();
    ::TMapManagerFrame* tool = kernel::NewElement<::TMapManagerFrame>(); // the owner frees it
    TThematicMap* porosty = nullptr;
    TThematicMap* linie = nullptr;
};

} // namespace

// Code 57 is there as soon as SetMaps returns, while 36 arrives only after the queue is pumped.
// MapName starts as "porosty" and ends as "Porosty", so the name is rewritten in the child's own
// spelling even though the current map stays the same.
TEST_F(TMapManagerFrame, SettingMapsListsTheMapsAndReportsTheCurrentOneEvenUnchanged)
{
    tool->SetMaps(maps.get());

    EXPECT_EQ(ComboItems(), (std::vector<std::string>{"Porosty", "Linie"})) << "the connection is no map";
    EXPECT_EQ(Combo()->currentIndex(), 0) << "MapName is found without regard to case";
    EXPECT_EQ(Combo()->maxVisibleItems(), 20);
    ASSERT_EQ(owner->Codes(), std::vector<int>{57}) << "the new map is taken before the redraw is asked for";
    mainTool.Pump();
    ASSERT_EQ(owner->Codes(), (std::vector<int>{57, 36}));
    EXPECT_EQ(owner->senders[0], tool);
    EXPECT_EQ(owner->data[0], porosty);
    EXPECT_EQ(maps->GetMapName(), "Porosty");
}

// A MapName that no child bears still fills the list, but leaves the index at -1, sends nothing
// and is not overwritten.
TEST_F(TMapManagerFrame, MapsNamingNoMapSelectNothingAndChangeNothing)
{
    maps->SetMapName("Neznámá");
    tool->SetMaps(maps.get());
    mainTool.Pump();

    EXPECT_EQ(ComboItems().size(), 2u);
    EXPECT_EQ(Combo()->currentIndex(), -1);
    EXPECT_TRUE(owner->Codes().empty());
    EXPECT_EQ(maps->GetMapName(), "Neznámá");

    // The change the maps forced is still due: the first choice reports even the map of the same name.
    maps->SetMapName("Linie");
    Choose(1);
    mainTool.Pump();
    EXPECT_EQ(owner->Codes(), (std::vector<int>{57, 36}));
}

TEST_F(TMapManagerFrame, ChoosingTheCurrentMapPostsNothingAndAnotherMapSwitches)
{
    tool->SetMaps(maps.get());
    mainTool.Pump();
    // Drops the 57 and 36 that SetMaps caused, so the checks below see the choices alone.
    owner->Clear();

    Choose(0);
    mainTool.Pump();
    EXPECT_TRUE(owner->Codes().empty());

    Choose(1);
    mainTool.Pump();
    EXPECT_EQ(maps->GetMapName(), "Linie");
    ASSERT_EQ(owner->Codes(), (std::vector<int>{57, 36}));
    // The list counts maps only: the connection before "Linie" among the children does not shift the choice.
    EXPECT_EQ(owner->data[0], linie);
}

// SetMaps is not called here, so the tool has neither maps nor a selection when the change is
// asked for through its property.
TEST_F(TMapManagerFrame, MapChangeWithoutSelectionOrMapsDoesNothing)
{
    tool->SetPropertyStringByName("MapChange", "True");
    mainTool.Pump();
    EXPECT_TRUE(owner->Codes().empty());
}

TEST_F(TMapManagerFrame, MenuItemsPostTheirScriptsFromTheTool)
{
    // Object names of the actions; the scripts expected below stand in the same order, since the
    // actions are triggered one after another and the queue is pumped once at the end.
    const char* items[] = {"ObnovitMapy1", "ProfilyMap1", "VypnoutVse1", "ZapnoutVse1"};
    for (const char* name : items)
    {
        SCOPED_TRACE(name);
        QAction* item = MenuItem(name);
        ASSERT_NE(item, nullptr);
        // Without maps the settings that follow the switching scripts open nothing.
        item->trigger();
    }
    mainTool.Pump();

    EXPECT_EQ(Scripts(),
              (std::vector<std::string>{"Ryx\\NewMaps.zarvo", "Ryx\\Etc\\Maps\\Profiles\\Maps_Profiles.zarvo",
                                        "Ryx\\Maps_Actual_SwitchOff.zarvo", "Ryx\\Maps_Actual_SwitchOn.zarvo"}));
    for (const TElement* sender : ScriptSenders())
        EXPECT_EQ(sender, tool);
}

TEST_F(TMapManagerFrame, InAMapWindowTheStripDocksTheLegendOfTheMapShownAndKeepsItCurrent)
{
    // Two areas of the map "Porosty" in the colours 3 and 5; the map "Linie" has no classes.
    auto* layer = AddLayer(*porosty, "ARE_Porosty", Data::Empty);
    // The layer's first child is the entity that holds its data, and the areas have to go in there
    // for the legend to draw on them.
    auto* areas = static_cast<TEntity*>(layer->Get(0));
    for (int colour : {5, 3})
    {
        auto* area = kernel::NewElement<TDunelAreaElement>();
        area->SetBarva(colour);
        areas->AddElement(area);
    }
    QMainWindow window;
    auto* bar = window.addToolBar("Pohledy");
    // Placing the frame in a toolbar puts the strip inside a main window, which it needs to have
    // somewhere to dock the legend.
    bar->addWidget(tool->GetFrame());
    TMapManager_Frame* strip = tool->GetManagerFrame();
    EXPECT_EQ(strip->LegendPanel(nullptr), nullptr) << "no legend before the first map";

    tool->SetMaps(maps.get());
    mainTool.Pump();
    thematicmaps::ThematicLegendPanel* legend = strip->LegendPanel(nullptr);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->parent(), &window);
    EXPECT_EQ(window.dockWidgetArea(legend), Qt::RightDockWidgetArea);
    EXPECT_FALSE(legend->isHidden()) << "open at once";
    EXPECT_EQ(legend->GetMapName()->text().toStdString(), "Porosty");
    ASSERT_EQ(legend->GetRows()->count(), 2);
    // The layer's two colours, told apart in words (the test has no palette: both are black), in the order the
    // map meets them.
    EXPECT_EQ(legend->GetRows()->item(0)->text().toStdString(), "ARE Porosty – černá");
    // One line per legend row, as colour number, layer name and caption, each ended by a line
    // break. The layer name keeps its underscore while the caption has a blank. Colours 5 and 3
    // both read "černá", so the second caption would repeat the first and gets " 2" appended.
    EXPECT_EQ(tool->GetPropertyStringByName("Legend"), "5;ARE_Porosty;ARE Porosty – černá\n"
                                                       "3;ARE_Porosty;ARE Porosty – černá 2\n");

    Choose(1);
    mainTool.Pump();
    EXPECT_EQ(legend->GetMapName()->text().toStdString(), "Linie");
    // The single row is the notice for a map without classes, not a class, which is why the Legend
    // property is empty at the same time.
    ASSERT_EQ(legend->GetRows()->count(), 1);
    EXPECT_EQ(legend->GetRows()->item(0)->text().toStdString(), "Mapa nemá třídy barev");
    EXPECT_EQ(tool->GetPropertyStringByName("Legend"), "");

    // Closed, it is not filled; shown again, it lists the map shown then.
    legend->close();
    Choose(0);
    mainTool.Pump();
    EXPECT_TRUE(legend->isHidden());
    EXPECT_EQ(legend->GetMapName()->text().toStdString(), "Linie");
    // A dock widget does not become visible inside a hidden window, so the window is shown before
    // the legend.
    window.show();
    legend->show();
    EXPECT_EQ(legend->GetMapName()->text().toStdString(), "Porosty");
    EXPECT_EQ(legend->GetRows()->count(), 2);
    EXPECT_EQ(strip->LegendPanel(&window), legend) << "one legend per window";
}

TEST_F(TMapManagerFrame, SettingRunsTheLayerDialogOnTheMaps)
{
    tool->SetMaps(maps.get());
    mainTool.Pump();
    std::string caption;
    int rows = -1;
    int listed = -1;
    // Set up before the click, because the click does not return until the dialog has been closed,
    // which the callback does. The starting values of -1 and the empty caption make the checks
    // fail if no dialog opens.
    testsupport::WhenModalOpens([&](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        listed = modal->findChild<QListWidget*>("ListMaps")->count();
        rows = RowCount(modal);
        modal->findChild<QPushButton*>("b_Close")->click();
    });

    tool->GetManagerFrame()->GetButton()->click();

    EXPECT_EQ(caption, "Porosty") << "no blank at the end";
    // The dialog's list has one row per child, connection included, so it counts 3 where the
    // strip's combo box counts 2.
    EXPECT_EQ(listed, 3) << "every child of the maps";
    EXPECT_EQ(rows, 1);
}

} // namespace thematic_tests

namespace thematic_tests {

TEST_F(TMapManagerFrame, ScriptsCreateTheThreeEditorsByName)
{
    // These are the names scripts use, and they need not match the class names: the second has no
    // leading "T" although its class is TThematicMapsEditor.
    for (const char* name : {"TMapManagerFrame", "ThematicMapsEditor", "TThematicMaps_Editor"})
    {
        SCOPED_TRACE(name);
        kernel::ElementPtr<TElement> created(CreateElementByName(name));
        ASSERT_NE(created, nullptr);
        // The strip's widget is deleted by hand before the element goes, as in the fixture's
        // destructor. The leading :: picks the tool's class, because the fixture here bears the
        // same name.
        if (auto* frame = dynamic_cast<::TMapManagerFrame*>(created.get()))
            delete frame->GetFrame();
    }
}

} // namespace thematic_tests

namespace thematic_tests {

TEST_F(TMapManagerFrame, DoubleClickOnTheListAndTheMenuItemOpenTheSettings)
{
    tool->SetMaps(maps.get());
    mainTool.Pump();
    int opened = 0;
    // Arms the callback for one dialog, so it is called again before each action that opens one;
    // the counter reaches 2 only if both the double click and the menu item opened theirs.
    auto closeWhenOpen = [&] {
        testsupport::WhenModalOpens([&](QWidget* modal) {
            ++opened;
            modal->findChild<QPushButton*>("b_Close")->click();
        });
    };
    closeWhenOpen();
    QTest::mouseDClick(Combo(), Qt::LeftButton);
    closeWhenOpen();
    MenuItem("Nastaveni1")->trigger();
    EXPECT_EQ(opened, 2);
}

} // namespace thematic_tests
