/*
 * Tests the dialog that sets the kind, colour and symbol of Dunel points. Each test gets a world
 * with three point kinds and a recording window that owns the dialog, with the kinds already
 * listed. Some tests run the dialog silently with its form switched off and look at the output or
 * the input point. Another opens the form, changes the kind and checks the point both during the
 * dialog and after it, counting the messages the window received.
 */
#include "editing/TDunelPointDialog.h"

#include "EditorScene.h"

#include "dunel/TDunelElement.h"
#include "editing/EditingPackage.h"
#include "editing/TDunelDruhy.h"
#include "kernel/TWorld.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

/**
 * A world of the test's own whose kind catalogue has the point kinds 20 "Kámen" (colour 2, symbol 201), 21 "Pramen"
 * (3, 202) and 22 "Posed" (5, 203); the dialog lists them all and is owned by a recording window, as by its editor.
 */
struct PointKindsWorld
{
    PointKindsWorld()
    {
        Editing_Initialize();
        World = kernel::NewElement<TWorld>();
        catalogue = kernel::NewElement<TDunelDruhy>();
        World->GetObjectModel()->AddElement(catalogue);
        for (auto [code, name, colour, symbol] :
             {std::tuple{20, "Kámen", 2, 201}, std::tuple{21, "Pramen", 3, 202}, std::tuple{22, "Posed", 5, 203}})
        {
            // The kinds go into the point list B in this order, so box index 0 is code 20, 1 is 21
            // and 2 is 22.
            auto* kind = kernel::NewElement<TDunelDruh>();
            kind->SetName(name);
            kind->SetKOD(code);
            kind->SetBarva(colour);
            kind->SetZnacka(symbol);
            catalogue->GetB()->AddElement(kind);
        }
        window = kernel::NewElement<editing_tests::TRecordingWindow>();
        dialog = kernel::NewElement<TDunelPointDialog>();
        // The window takes over the dialog, which is why the destructor frees the window and not
        // the dialog.
        window->AddTool(dialog);
        dialog->SetDruhyList("ALL");
    }

    ~PointKindsWorld()
    {
        // Pumps the main tool while the window and dialog still exist; they are freed only
        // afterwards, and the world after them.
        mainTool.Pump();
        kernel::Free(window);
        kernel::Free(World);
        World = previous;
    }

    PointKindsWorld(const PointKindsWorld&) = delete;
    PointKindsWorld& operator=(const PointKindsWorld&) = delete;

    // Counts the tm_Resize messages the window has recorded since it was made, so a test compares
    // running totals and not differences.
    int Resizes() const
    {
        return static_cast<int>(std::count_if(window->Records().begin(), window->Records().end(),
                                              [](const auto& record) { return record.code == tm_Resize; }));
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    TWorld* previous = World;
    TDunelDruhy* catalogue = nullptr;
    editing_tests::TRecordingWindow* window = nullptr;
    TDunelPointDialog* dialog = nullptr;
};

// Makes a point with a geometry but no property set; the caller owns it.
TDunelPointElement* NewPoint(std::int32_t druh, std::int32_t barva, std::int32_t znacka)
{
    auto* point = kernel::NewElement<TDunelPointElement>();
    point->SetGeometry(kernel::NewElement<TPointElement>());
    point->SetDruh(druh);
    point->SetBarva(barva);
    point->SetZnacka(znacka);
    return point;
}

} // namespace

TEST(TDunelPointDialog, TheKindBoxListsThePointKindsAndShowsTheSelectedOnesColourAndSymbol)
{
    PointKindsWorld world;
    QComboBox* box = world.dialog->DunelForm()->ComboDruh();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(1).toStdString(), "Pramen[21]");
    // "ALL" is not kept as a word: the property reads back as the codes it stands for.
    EXPECT_EQ(world.dialog->GetDruhyList(), "20,21,22");
    world.dialog->SetActiveDruhIndex(2);
    EXPECT_EQ(world.dialog->DunelForm()->ShownColor(), 5);
    EXPECT_EQ(world.dialog->DunelForm()->Znacka()->value(), 203);
    EXPECT_EQ(world.dialog->DunelForm()->Znacka()->maximum(), 32767) << "symbols fit their 16-bit field";
}

TEST(TDunelPointDialog, RunSilentlyOnABarePointItMakesADunelPointOfTheSelectedKind)
{
    PointKindsWorld world;
    world.dialog->SetActiveDruhIndex(1);
    // Names the kinds for which GetAngleCHange is expected to be true after a point is made.
    world.dialog->SetDruhyListAngle("21");
    world.dialog->SetDynamicProps("Popis");
    auto* geometry = kernel::NewElement<TPointElement>();
    world.dialog->SetInput(geometry);
    // Without the form DoIt needs no user, so the test calls it directly and sets no handler.
    world.dialog->SetDontShowForm(true);
    world.dialog->DoIt();
    // The test owns the made point from here on; the pointer is declared after the world and so
    // frees the point first.
    kernel::ElementPtr<TElement> output(world.dialog->GetOutput());
    auto* point = dynamic_cast<TDunelPointElement*>(output.get());
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetGeometry(), geometry);
    EXPECT_EQ(point->GetDruh(), 21);
    // Colour 3 and symbol 202 come from "Pramen", the kind at index 1; nothing else in the test
    // sets them.
    EXPECT_EQ(point->GetBarva(), 3);
    EXPECT_EQ(point->GetZnacka(), 202);
    EXPECT_TRUE(world.dialog->GetAngleCHange()) << "kind 21 is turned after placing";
    ASSERT_NE(point->GetProperties(), nullptr);
    EXPECT_EQ(point->GetPropertyStringByName("Popis"), "");
}

/**
 * A kind chosen in the box shows on the point at once (between two messages 50); Storno gives the point back what
 * it came with, OK keeps the choice.
 */
TEST(TDunelPointDialog, ALiveKindChangeIsUndoneByStornoAndKeptByOk)
{
    for (const char* button : {"b_Storno", "b_OK"})
    {
        SCOPED_TRACE(button);
        PointKindsWorld world;
        kernel::ElementPtr<TDunelPointElement> point(NewPoint(20, 2, 201));
        world.dialog->SetInput(point.get());
        int kindDuringDialog = 0;
        int resizesDuringDialog = 0;
        testsupport::WhenModalOpens([&](QWidget* modal) {
            auto* box = modal->findChild<QComboBox*>("ComboDruh");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->currentIndex(), 0) << "the point's own kind";
            box->setCurrentIndex(2);
            // Setting the index from code does not send this signal, so it is sent by hand, as if
            // the user had picked "Posed".
            emit box->activated(2);
            // Read inside the handler and before the click, while the dialog is still open; after
            // DoIt the live change could no longer be told from the final one.
            kindDuringDialog = point->GetDruh();
            resizesDuringDialog = world.Resizes();
            QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        world.dialog->DoIt();
        EXPECT_EQ(kindDuringDialog, 22) << "the map shows the chosen kind while the dialog is open";
        EXPECT_EQ(resizesDuringDialog, 2);
        const bool ok = std::string(button) == "b_OK";
        EXPECT_EQ(point->GetDruh(), ok ? 22 : 20);
        EXPECT_EQ(point->GetBarva(), ok ? 5 : 2);
        EXPECT_EQ(point->GetZnacka(), ok ? 203 : 201);
        // The live change sends two messages, one on each side of it. OK adds none, while Storno
        // changes the point back between two more, which makes four.
        EXPECT_EQ(world.Resizes(), ok ? 2 : 4) << "Storno redraws the point as it was";
    }
}

TEST(TDunelPointDialog, APointWhoseKindTheCatalogueLacksGetsTheSelectedKind)
{
    PointKindsWorld world;
    // Selects "Pramen", code 21, so that the kind the point gets can be told from the first in the
    // box.
    world.dialog->SetActiveDruhIndex(1);
    kernel::ElementPtr<TDunelPointElement> point(NewPoint(99, 7, 777));
    world.dialog->SetInput(point.get());
    world.dialog->SetDontShowForm(true);
    world.dialog->DoIt();
    EXPECT_EQ(world.dialog->DunelForm()->ComboDruh()->currentIndex(), 1) << "the box keeps its selection";
    // The code 99 has no item in the box, so the selected kind replaces it. Colour 7 and symbol
    // 777 stay, where "Pramen" would bring 3 and 202.
    EXPECT_EQ(point->GetDruh(), 21);
    EXPECT_EQ(point->GetBarva(), 7) << "the colour and symbol the point showed";
    EXPECT_EQ(point->GetZnacka(), 777);
}

TEST(TDunelPointDialog, AnEmptyKindBoxLeavesTheKindAndOtherInputIsIgnored)
{
    PointKindsWorld world;
    // With no items there is no selected kind to give, so the point has to keep its unknown code
    // 99.
    world.dialog->DunelForm()->ComboDruh()->clear();
    kernel::ElementPtr<TDunelPointElement> point(NewPoint(99, 7, 777));
    world.dialog->SetInput(point.get());
    world.dialog->SetDontShowForm(true);
    world.dialog->DoIt();
    EXPECT_EQ(point->GetDruh(), 99);

    auto line = kernel::MakeElement<TDunelLineElement>();
    // Clears the output of the first run, so that the null at the end shows that the line was not
    // taken.
    world.dialog->SetOutput(nullptr);
    world.dialog->SetInput(line.get());
    world.dialog->DoIt();
    EXPECT_EQ(world.dialog->GetOutput(), nullptr);
}
