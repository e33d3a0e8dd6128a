/*
 * Tests a tool that lists the children of an entity in a Qt list, runs button tools on them and
 * moves a map window to the chosen entry. The fixture builds one entity and hands it to the tool;
 * ShowWindow adds a map window for the tests that need one. Tests act on the real widgets, by
 * clicking and by changing the current row, then read back the list texts or the window's model
 * view. Messages go into a recording queue, which tests pump, discard or inspect, so it has to
 * outlive the tool and the window.
 */
#include "processing/TGeometryListForm.h"

#include "device/TPageProjection.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/TMevraClasses.h"
#include "processing/ProcessingPackage.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraImage.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/GraphicWindowProbes.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <string>
#include <vector>

namespace geometry_list_tests {

/** A button's tool: each run removes the first child of the listed entity. */
class TDropFirstTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TDropFirstTool)
    void DoIt() override
    {
        // Counted even when there is nothing to remove, so runs tells how often the button fired
        // and not how many children went.
        ++runs;
        // Covers a tool that was given no entity as well as a list already emptied by earlier
        // clicks.
        if (entity && entity->ElementsCount() > 0)
            entity->FreeElement(entity->Get(0));
    }
    TEntity* entity = nullptr;
    int runs = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TDropFirstTool, TTool);

/** The list tool over an entity of a point at (500, 500) and two lines, and a graphic window of 400 × 300. */
class TGeometryListForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Processing_Initialize();
        entity = kernel::NewElement<TRectEntity>();
        auto* point = kernel::NewElement<TPointElement>();
        point->SetMinX(500);
        point->SetMinY(500);
        entity->AddAndUpdateRect(point);
        entity->AddAndUpdateRect(Line({{100, 100}, {300, 200}}));
        entity->AddAndUpdateRect(Line({{0, 0}, {1000, 800}}));
        // The leading :: is needed: inside this fixture the plain name means the fixture itself
        // and not the tool.
        tool = kernel::NewElement<::TGeometryListForm>();
        // Starts with a space because the text follows the number and its dot directly, giving "1.
        // chyba".
        tool->SetText(" chyba");
        tool->SetInput(entity);
    }
    void TearDown() override
    {
        // A queued message names its receiver, so the queue is emptied before the receivers are
        // freed. The last Pump then handles whatever the freeing itself has posted.
        graphic_window_probes::DiscardPending(mainTool.Queue());
        if (window)
            kernel::Free(window);
        kernel::Free(tool);
        mainTool.Pump();
    }

    static TPolyLineElement* Line(const std::vector<std::pair<double, double>>& points)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (auto [x, y] : points)
            line->AddXY(x, y);
        // Done after the last point, so that the extent covers the whole line before
        // AddAndUpdateRect passes it on to the parent.
        line->RecalculateRect();
        return line;
    }
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        QListWidget* list = tool->GetListForm()->List;
        for (int i = 0; i < list->count(); ++i)
            items.push_back(list->item(i)->text().toStdString());
        return items;
    }
    TGraphicForm* ShowWindow()
    {
        // Stored in the fixture so that TearDown frees it. Call this once per test, as a second
        // call would overwrite the pointer to the first window.
        window = kernel::NewElement<TGraphicForm>();
        TGraphic_Form* form = window->GetGraphicForm();
        form->GetImage()->setFixedSize(400, 300);
        form->show();
        form->ExitSizeMove();
        mainTool.Pump();
        window->SetInput(entity);
        // Messages left from showing the data are dropped, not run, and the tool gets the window
        // last, so later view changes come from the test's own selections.
        graphic_window_probes::DiscardPending(mainTool.Queue());
        tool->SetGraphicForm(window);
        return window;
    }

    // The application and the queue are built before each test's elements and destroyed after
    // TearDown, which still needs both.
    testsupport::ScopedQtApplication app;
    testsupport::ScopedRecordingMainTool mainTool;
    TRectEntity* entity = nullptr;
    ::TGeometryListForm* tool = nullptr;
    TGraphicForm* window = nullptr;
};

TEST_F(TGeometryListForm, ListsTheChildrenNumberedInAToolWindowThatDoesNotStayOverDialogs)
{
    EXPECT_NE(GetMevraClass("TGeometryListForm"), nullptr);
    EXPECT_EQ(Items(), (std::vector<std::string>{"1. chyba", "2. chyba", "3. chyba"}));
    EXPECT_FALSE(tool->GetListForm()->GetStayOnTop());
    EXPECT_EQ(tool->GetListForm()->windowTitle().toStdString(), "Seznam prvků");
    EXPECT_TRUE(entity->IsMyOwner(tool)) << "the tool holds the listed entity";

    // An input that is no entity empties the list; a new entity replaces it.
    auto* corner = kernel::NewElement<T2DCoordinate>();
    // A coordinate is an element but has no children to list, so the old entries must go instead
    // of staying on screen.
    tool->SetInput(corner);
    EXPECT_TRUE(Items().empty());
    auto* other = kernel::NewElement<TRectEntity>();
    other->AddAndUpdateRect(Line({{1, 1}, {2, 2}}));
    tool->SetInput(other);
    EXPECT_EQ(Items(), std::vector<std::string>{"1. chyba"});
}

TEST_F(TGeometryListForm, TheButtonsShowOnlyForTheirTools)
{
    // Qt reports a widget as visible only when its parents are shown too, so the form has to be
    // opened before the panel and buttons are looked at.
    tool->DoIt();
    TGeometryList_Form* form = tool->GetListForm();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Panel->isVisible());
    EXPECT_FALSE(form->b_1->isVisible());

    auto* drop = kernel::NewElement<TDropFirstTool>();
    drop->SetName("Smazat první");
    tool->SetB2Tool(drop);
    // Run again after the tool is set, so that the panel is judged in its new state. One tool is
    // enough to show the panel, while the button without a tool stays hidden.
    tool->DoIt();
    EXPECT_TRUE(form->Panel->isVisible());
    EXPECT_FALSE(form->b_1->isVisible());
    EXPECT_TRUE(form->b_2->isVisible());
    EXPECT_EQ(form->b_2->text().toStdString(), "Smazat první");
    EXPECT_EQ(tool->GetB2Tool(), drop);
}

TEST_F(TGeometryListForm, AButtonToolRunsAndTheListIsRenumbered)
{
    auto* drop = kernel::NewElement<TDropFirstTool>();
    // The button's tool changes the very entity being listed, so the list has to be read again
    // after each click: three entries become two, then one, then none.
    drop->entity = entity;
    tool->SetB1Tool(drop);
    tool->DoIt();
    tool->GetListForm()->b_1->click();
    EXPECT_EQ(drop->runs, 1);
    EXPECT_EQ(Items(), (std::vector<std::string>{"1. chyba", "2. chyba"}));
    tool->GetListForm()->b_1->click();
    tool->GetListForm()->b_1->click();
    EXPECT_TRUE(Items().empty());
}

TEST_F(TGeometryListForm, SelectingAnEntryFitsTheViewWithTenUnitsAround)
{
    // Without a window nothing happens.
    tool->GetListForm()->List->setCurrentRow(1);

    ShowWindow();
    struct Case
    {
        int row;
        TDoubleRect around;
    };
    // Each extent grows by 10 on every side: the point at (500, 500) becomes 490 to 510, and the
    // line from (100, 100) to (300, 200) becomes 90 to 310 by 90 to 210.
    for (const Case& c : {Case{0, {490, 490, 510, 510}}, Case{1, {90, 90, 310, 210}}})
    {
        // Clearing the row first makes the next call a real change, as QListWidget signals nothing
        // when the same row is set again.
        tool->GetListForm()->List->setCurrentRow(-1);
        tool->GetListForm()->List->setCurrentRow(c.row);
        const TDoubleRect view = window->GetProjection()->GetModelView();
        EXPECT_LE(view.MinX, c.around.MinX + 1e-6) << c.row;
        EXPECT_LE(view.MinY, c.around.MinY + 1e-6) << c.row;
        EXPECT_GE(view.MaxX, c.around.MaxX - 1e-6) << c.row;
        EXPECT_GE(view.MaxY, c.around.MaxY - 1e-6) << c.row;
        // Fitted, not merely somewhere around: one side of the view is the grown extent's.
        const double width = c.around.MaxX - c.around.MinX;
        const double height = c.around.MaxY - c.around.MinY;
        // Either side may be the tight one. In a 400 × 300 window a 20 × 20 extent leaves width to
        // spare, while 220 × 120 leaves height to spare.
        EXPECT_TRUE(std::abs(view.MaxX - view.MinX - width) < 1 || std::abs(view.MaxY - view.MinY - height) < 1)
            << c.row;
    }
}

TEST_F(TGeometryListForm, ClosingTheWindowAsksTheToolToQuit)
{
    tool->DoIt();
    // Emptied after opening, so that what is found below was posted by the closing.
    graphic_window_probes::DiscardPending(mainTool.Queue());
    tool->GetListForm()->close();
    bool asked = false;
    for (const graphic_window_probes::Posted& posted : graphic_window_probes::Pending(mainTool.Queue()))
        asked |= posted.code == 2 && posted.receiver == tool;
    EXPECT_TRUE(asked);
}

TEST_F(TGeometryListForm, GroupedListsEveryElementOfEveryGroupUnderItsHeading)
{
    // Two checks' faults and a check that found none, as the layer of error elements holds them.
    auto* layer = kernel::NewElement<TRectEntity>();
    const auto group = [layer](const char* name, std::vector<std::string> messages) {
        auto* errors = kernel::NewElement<TRectEntity>();
        errors->SetName(name);
        for (std::size_t i = 0; i < messages.size(); ++i)
        {
            // Fault number i runs from 10i to 10i + 5 in x and from 0 to 5 in y, so the first
            // fault of a group starts at the origin.
            TPolyLineElement* line = Line({{10.0 * static_cast<double>(i), 0}, {10.0 * static_cast<double>(i) + 5, 5}});
            line->SetName(messages[i]);
            errors->AddAndUpdateRect(line);
        }
        // Added after its lines, so that the layer's extent takes in the group's full extent.
        layer->AddAndUpdateRect(errors);
        return errors;
    };
    group("Kontrola překryvů linií", {"Překryv", ""});
    group("Kontrola úhlů", {});
    TRectEntity* angles = group("Úhly v uzlech", {"Ostrý úhel"});
    tool->SetGrouped(true);
    tool->SetInput(layer);
    // Numbers restart under each heading, whose count is the group's size. A fault with an empty
    // name shows the group's name instead, and the group without faults gets no heading.
    EXPECT_EQ(Items(), (std::vector<std::string>{"Kontrola překryvů linií (2)", "1. Překryv",
                                                 "2. Kontrola překryvů linií", "Úhly v uzlech (1)", "1. Ostrý úhel"}));
    TGeometryList_Form* form = tool->GetListForm();
    EXPECT_EQ(form->ElementAt(0), nullptr) << "a heading is no place on the map";
    EXPECT_FALSE(form->List->item(0)->flags().testFlag(Qt::ItemIsSelectable));
    // Rows count headings too: 0 is the first heading, 1 and 2 its faults, 3 the second heading,
    // and 4 the only fault of that group.
    EXPECT_EQ(form->ElementAt(4), angles->Get(0));

    // Choosing a fault of the second group brings the map to it; a heading leaves the view alone.
    TGraphicForm* map = ShowWindow();
    form->List->setCurrentRow(4);
    mainTool.Pump();
    const TDoubleRect view = map->GetProjection()->GetModelView();
    // The chosen fault spans 0 to 5 in x, so with 10 units around it the view must reach from −10
    // to 15.
    EXPECT_LE(view.MinX, -10.0 + 1e-6);
    EXPECT_GE(view.MaxX, 15.0 - 1e-6);
}

} // namespace geometry_list_tests
