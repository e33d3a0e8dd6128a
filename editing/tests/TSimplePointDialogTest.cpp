/*
 * Runs TSimplePointDialog in two ways: silently, with DontShowForm set, and shown, with a prepared
 * answer that presses a button in the modal window. A test sets the dialog's properties and input,
 * calls DoIt and then reads the output, the result and the attributes written to the element. The
 * value has two uses: it is written under the property named by ValueName, and it is the index
 * into the colour list that gives the colour.
 */
#include "editing/TPointDialog.h"

#include "dunel/TDunelElement.h"
#include "editing/EditingPackage.h"
#include "kernel/PublishedProperties.h"
#include "space/TGeometry.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The application and the main tool are declared before the dialog, so they are built first and
// destroyed last. Keep that order, so that both exist for the dialog's whole life.
struct DialogScene
{
    DialogScene()
    {
        Editing_Initialize();
        // The name becomes the prefix of the dialog's messages, as in "BODY: ElementClass Neznama
        // not found".
        dialog->SetName("BODY");
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TSimplePointDialog> dialog = kernel::MakeElement<TSimplePointDialog>();
};

} // namespace

TEST(TSimplePointDialog, TheColourIsTheListsEntryAtTheValue)
{
    DialogScene scene;
    EXPECT_EQ(scene.dialog->GetColor(), 0) << "an empty list";
    // The entry that is no number is dropped and the later ones move up: index 2 of the stored
    // list 1,2,4 is 4, though 2 stood third in the text written.
    scene.dialog->SetColorList("1, x, 2,4");
    EXPECT_EQ(scene.dialog->GetColorList(), "1,2,4");
    // Indexes count from 0. With three entries, 3 lies just past the end and -1 before the start,
    // and both give colour 0.
    const struct
    {
        int value;
        int colour;
    } rows[] = {{0, 1}, {2, 4}, {3, 0}, {-1, 0}};
    for (const auto& row : rows)
    {
        scene.dialog->SetValue_(row.value);
        EXPECT_EQ(GetPropStringByName(scene.dialog.get(), "Color"), std::to_string(row.colour)) << row.value;
    }
    scene.dialog->SetColorList("7");
    EXPECT_EQ(scene.dialog->GetColorList(), "7") << "writing replaces the list";
}

TEST(TSimplePointDialog, RunSilentlyItWrapsABarePointAndWritesItsAttributes)
{
    DialogScene scene;
    scene.dialog->SetColorList("1,2,4");
    scene.dialog->SetElementClassName("TDunelPointElement");
    scene.dialog->SetDruh(12);
    scene.dialog->SetSymbol(305);
    scene.dialog->SetValue_(2);
    scene.dialog->SetValueName("Presnost");
    auto point = kernel::MakeElement<TPointElement>();
    scene.dialog->SetInput(point.get());
    scene.dialog->SetDontShowForm(true);
    scene.dialog->DoIt();
    // The wrapper was made by the dialog and is the caller's to free, so an ElementPtr takes it.
    kernel::ElementPtr<TElement> output(scene.dialog->GetOutput());
    auto* element = dynamic_cast<TDunelPointElement*>(output.get());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetGeometry(), point.get());
    point.release(); // the element holds it now
    EXPECT_EQ(element->GetDruh(), 12);
    EXPECT_EQ(element->GetZnacka(), 305);
    EXPECT_EQ(element->GetBarva(), 4);
    EXPECT_EQ(element->GetPresnost(), 2);
    EXPECT_EQ(scene.dialog->GetResult(), 0) << "a silent run leaves the result as it was";
}

TEST(TSimplePointDialog, ShownItTakesTheValueOnOkAndWritesNothingOnStorno)
{
    for (const char* button : {"b_OK", "b_Storno", "b_Delete"})
    {
        SCOPED_TRACE(button);
        DialogScene scene;
        scene.dialog->SetColorList("1,2,4");
        scene.dialog->SetValueName("Presnost");
        scene.dialog->SetDruh(12);
        auto element = kernel::MakeElement<TDunelPointElement>();
        element->SetPresnost(1);
        scene.dialog->SetInput(element.get());
        // The answer is set up before DoIt, which does not return until the modal window has
        // closed.
        testsupport::WhenModalOpens([button](QWidget* modal) {
            auto* value = modal->findChild<QSpinBox*>("ed_Value");
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->value(), 1) << "the element's value";
            value->setValue(2);
            QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        scene.dialog->DoIt();
        const bool accepted = std::string(button) == "b_OK";
        // Only b_OK writes to the element. b_Storno and b_Delete leave it untouched and differ in
        // the result alone, 2 against 3.
        EXPECT_EQ(scene.dialog->GetResult(), accepted ? 1 : std::string(button) == "b_Storno" ? 2 : 3);
        EXPECT_EQ(scene.dialog->GetOutput(), element.get());
        EXPECT_EQ(element->GetPresnost(), accepted ? 2 : 1);
        EXPECT_EQ(element->GetDruh(), accepted ? 12 : 0);
        EXPECT_EQ(element->GetBarva(), accepted ? 4 : 0);
    }
}

TEST(TSimplePointDialog, AnUnknownElementClassIsReportedAndABarePointIsLeftAlone)
{
    DialogScene scene;
    scene.dialog->SetElementClassName("Neznama");
    EXPECT_EQ(scene.dialog->GetElementClassName(), "");
    scene.mainTool.Pump();
    EXPECT_EQ(scene.mainTool->Protocol(), std::vector<std::string>{"BODY: ElementClass Neznama not found"});
    auto point = kernel::MakeElement<TPointElement>();
    scene.dialog->SetInput(point.get());
    scene.dialog->SetDontShowForm(true);
    scene.dialog->DoIt();
    // With no element class there is nothing to wrap the point in. The variable still owns the
    // point, so it is not released here.
    EXPECT_EQ(scene.dialog->GetOutput(), nullptr);
    EXPECT_FALSE(scene.dialog->GetAngleCHange());
    EXPECT_EQ(GetPropStringByName(scene.dialog.get(), "AngleChange"), "False") << "read by any letter case";
}
