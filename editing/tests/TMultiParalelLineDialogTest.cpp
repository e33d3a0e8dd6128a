/*
 * Runs the parallel line dialog against a small catalogue of line kinds and checks what accepting
 * and cancelling leave in its properties. RoadWorld replaces the global World for the length of a
 * test, fills the catalogue and gives the dialog a line as input. Lists of codes decide which
 * kinds the two boxes offer, and the boxes are paired by position. A callback armed before DoIt
 * plays the operator inside the modal window, and the chosen kind's code, colour and symbol are
 * read back afterwards.
 */
#include "editing/TMultiParalelLineDialog.h"

#include "EditorScene.h"

#include "editing/EditingPackage.h"
#include "editing/TDunelDruhy.h"
#include "kernel/TWorld.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editing_tests;

namespace {

/// A world whose kind catalogue holds the central line kinds 3, 5, 7 and the satellite kinds 13, 15, 17.
struct RoadWorld
{
    RoadWorld()
    {
        Editing_Initialize();
        World = kernel::NewElement<TWorld>();
        catalogue = kernel::NewElement<TDunelDruhy>();
        World->GetObjectModel()->AddElement(catalogue);
        // Colour and symbol are derived from the code, so a value read back names both its kind
        // and its field: 107 is the colour of kind 7 and 217 the symbol of kind 17.
        for (int code : {3, 5, 7, 13, 15, 17})
        {
            auto* kind = kernel::NewElement<TDunelDruh>();
            kind->SetName("Druh " + std::to_string(code));
            kind->SetKOD(code);
            kind->SetBarva(code + 100);
            kind->SetZnacka(code + 200);
            catalogue->GetL()->AddElement(kind);
        }
        dialog = kernel::MakeElement<TMultiParalelLineDialog>();
        dialog->SetInput(line.get());
    }
    ~RoadWorld()
    {
        // Released by hand because members are destroyed only after this body, and the dialog must
        // not outlive the world it worked with. The previous world is put back last.
        dialog.reset();
        kernel::Free(World);
        World = previous;
    }
    // The destructor frees the global World, so a copy would free it a second time.
    RoadWorld(const RoadWorld&) = delete;
    RoadWorld& operator=(const RoadWorld&) = delete;

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    // Member initialisers run before the constructor body, so this saves the old world before the
    // body replaces it.
    TWorld* previous = World;
    TDunelDruhy* catalogue = nullptr;
    kernel::ElementPtr<TPolyLineElement> line{NewChain<TPolyLineElement>({{0, 0}, {10, 0}, {20, 5}})};
    kernel::ElementPtr<TMultiParalelLineDialog> dialog;
};

} // namespace

TEST(TMultiParalelLineDialog, TheKindBoxesArePairedAndAcceptingTakesTheChosenKinds)
{
    RoadWorld w;
    TMultiParalelLineDialog& dialog = *w.dialog;
    dialog.SetDruhyList("3,5,7,99"); // 99 names no line kind: not listed
    dialog.SetDruhy1List("13,15,17");
    // The text comes back as written, unknown code included; only the box leaves 99 out and so
    // holds three entries.
    EXPECT_EQ(dialog.GetDruhyList(), "3,5,7,99");
    TMultiParalelLineDialog_Form* form = dialog.ParallelForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ComboDruh()->count(), 3);
    dialog.SetCentralLineGroup(3);
    dialog.SetDistance(4);
    dialog.SetArcStep(10);
    dialog.SetAtrPuv(2);
    testsupport::WhenModalOpens([](QWidget* modal) {
        auto* central = modal->findChild<QComboBox*>("ComboDruh");
        auto* satellite = modal->findChild<QComboBox*>("ComboDruh1");
        ASSERT_NE(central, nullptr);
        ASSERT_NE(satellite, nullptr);
        EXPECT_EQ(modal->findChild<QLineEdit*>("ed_Distance")->text(), "4");
        central->setCurrentIndex(2);
        // In Qt, setCurrentIndex called from code does not send `activated`, which stands for a
        // choice by the user. The test sends it itself, or the satellite box would not be told to
        // follow.
        emit central->activated(2);
        EXPECT_EQ(satellite->currentIndex(), 2) << "the third central kind selects the third satellite kind";
        modal->findChild<QLineEdit*>("ed_Distance")->setText("6");
        // The click turns the arc step off, which must lock its edit field and come back as False
        // from GetUseArcStep.
        modal->findChild<QCheckBox*>("cb_ArcStep")->click();
        EXPECT_FALSE(modal->findChild<QLineEdit*>("ed_ArcStep")->isEnabled());
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    dialog.DoIt();
    ASSERT_EQ(dialog.GetResult(), 1);
    // Index 2 of "3,5,7" is kind 7, hence colour 107 and symbol 207. The same index of "13,15,17"
    // gives kind 17 with symbol 217, although the satellite box was never touched directly.
    EXPECT_EQ(dialog.GetCentralLineGroup(), 7);
    EXPECT_EQ(dialog.GetCentralLineColor(), 107);
    EXPECT_EQ(dialog.GetCentralLineSymbol(), 207);
    EXPECT_EQ(dialog.GetSatelitLineGroup(), 17);
    EXPECT_EQ(dialog.GetSatelitLineSymbol(), 217);
    EXPECT_EQ(dialog.GetDistance(), 6.0);
    EXPECT_FALSE(dialog.GetUseArcStep());
    // Not altered in the window, so accepting must hand back the value set beforehand.
    EXPECT_EQ(dialog.GetAtrPuv(), 2);
}

TEST(TMultiParalelLineDialog, StornoKeepsTheValuesItWasGiven)
{
    RoadWorld w;
    TMultiParalelLineDialog& dialog = *w.dialog;
    dialog.SetDruhyList("3,5,7");
    dialog.SetDruhy1List("13,15,17");
    dialog.SetCentralLineGroup(5);
    dialog.SetDistance(4);
    testsupport::WhenModalOpens([](QWidget* modal) {
        // The typed 9 must be dropped on b_Storno, leaving the distance at 4.
        modal->findChild<QLineEdit*>("ed_Distance")->setText("9");
        QTest::mouseClick(modal->findChild<QPushButton*>("b_Storno"), Qt::LeftButton);
    });
    dialog.DoIt();
    EXPECT_EQ(dialog.GetResult(), 2);
    EXPECT_EQ(dialog.GetCentralLineGroup(), 5);
    EXPECT_EQ(dialog.GetDistance(), 4.0);
}

// The lists may be set before the project's catalogue is made, or under a catalogue a project opened since has
// replaced: the boxes list the kinds of the catalogue there is when the dialog runs, so the typed distance and the
// chosen kind are taken.
TEST(TMultiParalelLineDialog, TheBoxesListTheKindsOfTheCatalogueThereIsWhenTheDialogRuns)
{
    RoadWorld w;
    TMultiParalelLineDialog& dialog = *w.dialog;
    World->GetObjectModel()->RemoveElement(w.catalogue);
    // Holds the removed catalogue until the end of the test, so it still exists, though outside
    // the model, while the lists are set.
    kernel::ElementPtr<TDunelDruhy> detached(w.catalogue);
    dialog.SetDruhyList("3,5");
    dialog.SetDruhy1List("13,15");
    ASSERT_NE(dialog.ParallelForm(), nullptr);
    EXPECT_EQ(dialog.ParallelForm()->ComboDruh()->count(), 0) << "no catalogue yet";
    // The project's catalogue comes: a new one, with the same codes.
    auto* catalogue = kernel::NewElement<TDunelDruhy>();
    World->GetObjectModel()->AddElement(catalogue);
    for (int code : {3, 5, 13, 15})
    {
        auto* kind = kernel::NewElement<TDunelDruh>();
        kind->SetName("Nový " + std::to_string(code));
        kind->SetKOD(code);
        // The different name and the offset of 300 tell these kinds from those of the old
        // catalogue, which has the same codes: kind 5 has colour 305 here and 105 there.
        kind->SetBarva(code + 300);
        catalogue->GetL()->AddElement(kind);
    }
    dialog.SetCentralLineGroup(3);
    dialog.SetDistance(3);
    // Filled by the callback while the window is open and compared after DoIt, so it must be
    // declared outside the callback.
    std::vector<std::string> offered;
    testsupport::WhenModalOpens([&offered](QWidget* modal) {
        auto* central = modal->findChild<QComboBox*>("ComboDruh");
        for (int i = 0; i < central->count(); ++i)
            offered.push_back(central->itemText(i).toStdString());
        // Index 1 is kind 5 in the central list "3,5", and by pairing kind 15 in "13,15".
        central->setCurrentIndex(1);
        emit central->activated(1);
        modal->findChild<QLineEdit*>("ed_Distance")->setText("10");
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    dialog.DoIt();
    // Entries are the kind's name followed by its code in brackets, and their names show that the
    // boxes were filled again from the new catalogue.
    EXPECT_EQ(offered, (std::vector<std::string>{"Nový 3[3]", "Nový 5[5]"}));
    ASSERT_EQ(dialog.GetResult(), 1);
    EXPECT_EQ(dialog.GetDistance(), 10.0);
    EXPECT_EQ(dialog.GetCentralLineGroup(), 5);
    EXPECT_EQ(dialog.GetCentralLineColor(), 305);
    EXPECT_EQ(dialog.GetSatelitLineGroup(), 15);
}
