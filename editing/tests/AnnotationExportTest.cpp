/*
 * Checks two tools that work on layers of labels: one turns visible labels into text elements and
 * their leaders into lines, the other thins out the labels of a forest stand that consists of
 * several pieces. ExportScene and StandScene build the data and set up the tool; a test may change
 * a condition, then calls DoIt and reads the results by name or position in element collections.
 * Reports are read from the main tool after pumping.
 */
#include "editing/AnnotationExport.h"

#include "EditorScene.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "editing/GeometryAnnotation.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editing_tests {
namespace {

// A square of side 100 with its lower left corner at (x, y) and the reference point in its middle:
// Square(500, 0) has it at (550, 50).
TAreaElement* Square(double x, double y)
{
    auto* area = NewChain<TAreaElement>({{x, y}, {x, y + 100}, {x + 100, y + 100}, {x + 100, y}});
    area->SetAbsRefX(x + 50);
    area->SetAbsRefY(y + 50);
    return area;
}

/** A layer of labels over named objects: one visible with a leader line, one hidden. */
struct ExportScene
{
    ExportScene()
    {
        testsupport::SharedGuiApplication(); // fonts come from it
        Editing_Initialize();
        layer->SetElementClassName("TGeometryElement");
        layer->SetPropertyName("Name");
        for (const char* name : {"Žďár 12", "skrytý"})
        {
            auto* object = kernel::NewElement<TGeometryElement>();
            object->SetName(name);
            // The count is read before the object joins the collection, so the squares begin at x
            // 0 and 500.
            object->SetGeometry(Square(objects->ElementsCount() * 500.0, 0));
            objects->AddElement(object);
            auto* label = kernel::NewElement<TGeometryTextAnnotation>();
            layer->AddElement(label);
            auto* leader = kernel::NewElement<TAnnotationAbscissa>();
            leader->SetX1(50);
            leader->SetY1(50);
            leader->SetX2(50);
            leader->SetY2(300);
            label->AddElement(leader);
            // Joins label and object through the shared geometry: the converted text is later
            // expected to be the object's name, though no text is set here.
            label->AddElement(object->GetGeometry());
            annotation::PlaceLabel(*label, {0, 300, 40, 310}, 0, 300);
        }
        static_cast<TGeometryTextAnnotation*>(layer->Get(1))->SetVisible(false);
        tool->SetDevice(device.get());
        tool->SetInput(layer.get());
        // Three different values, so that a mix-up between them shows in the line that comes out.
        tool->SetLineGroup(4);
        tool->SetLineColor(5);
        tool->SetLineSymbol(6);
    }
    // Lets waiting messages run before the elements they may refer to are destroyed.
    ~ExportScene() { main.Pump(); }
    ExportScene(const ExportScene&) = delete;
    ExportScene& operator=(const ExportScene&) = delete;

    testsupport::ScopedRecordingMainTool main;
    kernel::ElementPtr<TRecordingDevice> device = kernel::MakeElement<TRecordingDevice>();
    kernel::ElementPtr<TGeometryElementCollection> objects = kernel::MakeElement<TGeometryElementCollection>();
    kernel::ElementPtr<TGeometryAnnotationCollection> layer = kernel::MakeElement<TGeometryAnnotationCollection>();
    kernel::ElementPtr<TCreateTextsAndLinesFromTextAnnotation> tool =
        kernel::MakeElement<TCreateTextsAndLinesFromTextAnnotation>();
};

TEST(TCreateTextsAndLinesFromTextAnnotation, VisibleLabelsBecomeTextsAndTheirLeadersLines)
{
    ExportScene scene;
    scene.tool->DoIt();
    TTextCollection* texts = scene.tool->GetTexts();
    EXPECT_EQ(scene.tool->GetOutput(), texts);
    EXPECT_EQ(texts->GetName(), "T");
    ASSERT_EQ(texts->ElementsCount(), 1) << "the hidden label is not converted";
    auto* text = dynamic_cast<TDunelTextElement*>(texts->Get(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Žďár 12") << "Unicode inside; the writers encode";
    EXPECT_EQ(text->GetCodePage(), TCodePage::cp852);
    EXPECT_EQ(symbol::TextAtribToByte(text->GetTextAtrib()), 0x0A);
    EXPECT_DOUBLE_EQ(text->GetStartPoint()->GetY(), 300);
    EXPECT_GT(text->GetHeight(), 0);
    ASSERT_EQ(scene.tool->GetLines()->ElementsCount(), 1);
    auto* line = dynamic_cast<TDunelLineElement*>(scene.tool->GetLines()->Get(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::vector<int>({line->GetDruh(), line->GetBarva(), line->GetZnacka()}), std::vector<int>({4, 5, 6}));
    // Index 1 is the leader's second point; its first lies at y 50.
    EXPECT_DOUBLE_EQ(static_cast<TPolyElement*>(line->GetGeometry())->GetY(1), 300);
}

TEST(TCreateTextsAndLinesFromTextAnnotation, NoGeometryLayersGiveNoLinesAndLooseLabelsAreReported)
{
    ExportScene scene;
    scene.layer->SetNoGeometry(true);
    scene.tool->DoIt();
    EXPECT_EQ(scene.tool->GetLines()->ElementsCount(), 0);
    auto loose = kernel::MakeElement<TGeometryTextAnnotation>();
    // Called directly, since a label outside the layer is not reached from the tool's input. The
    // exact comparison below also shows that the run before it reported nothing.
    scene.tool->ConvertLabel(loose.get());
    scene.main.Pump();
    EXPECT_EQ(scene.main->Protocol(), std::vector<std::string>{"Create Annotation Text - Lost collection !"});
}

/** A forest model with stand a of groups 1 and 2 and stand b of group 1, each group a square with its label. */
struct StandScene
{
    StandScene()
    {
        Editing_Initialize();
        for (const auto& [porost, skupina, x] :
             std::vector<std::tuple<const char*, const char*, double>>{{"a", "1", 0}, {"a", "2", 200}, {"b", "1", 400}})
        {
            // Group 2 finds the stand a that group 1 created, so labels 0 and 1 belong to one
            // stand and label 2 to stand b. The squares start at 0, 200 and 400 and do not touch.
            Tgis_PorostniSkupina* group = model->FindOrCreateSkupinaPath(1, 1, 1, "A", porost, skupina);
            group->SetGeometry(Square(x, 0));
            auto* label = kernel::NewElement<TGeometryTextAnnotation>();
            layer->AddElement(label);
            label->AddElement(group->GetGeometry());
            labels.push_back(label);
        }
        // Both labels of stand a are linked ones (each child of a main label of another layer).
        for (int i = 0; i < 2; ++i)
        {
            auto* main = kernel::NewElement<TGeometryTextAnnotation>();
            mains->AddElement(main);
            main->AddElement(labels[i]);
        }
        tool->SetGACollection(layer.get());
    }
    ~StandScene() { mainTool.Pump(); }
    StandScene(const StandScene&) = delete;
    StandScene& operator=(const StandScene&) = delete;

    // Usable only after DoIt, as the output is read without a null check. Gives null when the
    // result has no entity of that name.
    TEntity* Result(const char* name) const
    {
        return dynamic_cast<TEntity*>(static_cast<TEntity*>(tool->GetOutput())->FindElementName(name));
    }

    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<Tgis_ForestModel> model = kernel::MakeElement<Tgis_ForestModel>();
    kernel::ElementPtr<TGeometryAnnotationCollection> layer = kernel::MakeElement<TGeometryAnnotationCollection>();
    kernel::ElementPtr<TGeometryAnnotationCollection> mains = kernel::MakeElement<TGeometryAnnotationCollection>();
    kernel::ElementPtr<TSetPorostTextVisibility> tool = kernel::MakeElement<TSetPorostTextVisibility>();
    std::vector<TGeometryTextAnnotation*> labels;
};

TEST(TSetPorostTextVisibility, AStandOfLinkedPiecesKeepsOneVisibleLabel)
{
    StandScene scene;
    scene.tool->DoIt();
    ASSERT_NE(scene.tool->GetOutput(), nullptr);
    EXPECT_EQ(scene.tool->GetOutput()->GetName(), "Set porost text visibility");
    TEntity* solved = scene.Result("Solved");
    ASSERT_NE(solved, nullptr);
    // Returns the stand already in the model, so IndexOf looks for the same object that the tool
    // stored.
    Tgis_Porost* a = scene.model->FindOrCreatePorostPath(1, 1, 1, "A", "a");
    EXPECT_GE(solved->IndexOf(a), 0);
    // One label is enough for the two linked pieces: the first stays, the second is hidden.
    EXPECT_TRUE(scene.labels[0]->GetVisible());
    EXPECT_FALSE(scene.labels[1]->GetVisible());
    auto* done = dynamic_cast<TEntity*>(scene.tool->FindElementName("Done"));
    ASSERT_NE(done, nullptr);
    // Done counts stands, not groups: three groups give two.
    EXPECT_EQ(done->ElementsCount(), 2) << "stands a and b";
}

TEST(TSetPorostTextVisibility, APieceWithoutALinkedLabelLeavesTheStandTouched)
{
    StandScene scene;
    // The label still hangs under its main label but no longer counts as linked, so one piece of
    // stand a lacks a linked label, and the tool is expected to leave both labels as they are.
    scene.labels[1]->SetUnLink(true);
    scene.tool->DoIt();
    Tgis_Porost* a = scene.model->FindOrCreatePorostPath(1, 1, 1, "A", "a");
    EXPECT_GE(scene.Result("Touched")->IndexOf(a), 0);
    // A negative index means that the stand is absent from the list.
    EXPECT_LT(scene.Result("Solved")->IndexOf(a), 0);
    EXPECT_TRUE(scene.labels[0]->GetVisible());
    EXPECT_TRUE(scene.labels[1]->GetVisible()) << "no visibility changes";
}

TEST(TSetPorostTextVisibility, AMissingOrEmptyLayerNamesTheResult)
{
    StandScene scene;
    scene.tool->SetGACollection(nullptr);
    scene.tool->DoIt();
    // The run still leaves an output, and its name carries the message: here that the layer of
    // automatic texts is missing, further down that it is empty.
    EXPECT_EQ(scene.tool->GetOutput()->GetName(), "Chybí vrstva autotextů");
    auto empty = kernel::MakeElement<TGeometryAnnotationCollection>();
    scene.tool->SetGACollection(empty.get());
    scene.tool->DoIt();
    EXPECT_EQ(scene.tool->GetOutput()->GetName(), "Vrstva autotextů je prázdná");
    EXPECT_EQ(scene.tool->ElementsCount(), 1) << "each run replaces the previous result";
}

} // namespace
} // namespace editing_tests
