#include "editing/GeometryAnnotation.h"

#include "EditorScene.h"

#include "testsupport/mapmodels/ModelStreamSupport.h"
#include "persistence/PersistencePackage.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace editing_tests {
namespace {

using mapmodels_tests::Dump;
using mapmodels_tests::FirstDifference;
using mapmodels_tests::Load;
using mapmodels_tests::Save;

/**
 * Project data with a label layer as a forester leaves it: stands with square areas, a label moved off its stand
 * with a leader line, a label with a linked label to its left, and a label whose stand was deleted (a lost anchor
 * that took over its leader's anchor end).
 */
class AnnotationLayerStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editing_Initialize();
        Persistence_Initialize();
        data->SetName("DATA");
        objects = kernel::NewElement<TGeometryElementCollection>();
        layer = kernel::NewElement<TGeometryAnnotationCollection>();
        layer->SetName("Popisy");
        layer->SetElementClassName("TGeometryElement");
        layer->SetPropertyName("Name");
        layer->SetAltPropertyName("Comment");
        layer->SetStyle(4);
        layer->SetByText(true);
        data->AddElement(objects);
        data->AddElement(layer);

        TGeometryElement* moved = Stand("12a", 0, 0);
        TGeometryElement* linkedStand = Stand("7", 200, 0);
        TGeometryElement* deleted = Stand("3", 400, 0);

        movedLabel = Label(moved, 150, 150);
        movedLabel->SetStyle(6);
        movedLabel->SetAngle(0.25);
        annotation::UpdateLeaders(*movedLabel);

        mainLabel = Label(linkedStand, 240, 40);
        auto* linked = Label(linkedStand, 215, 40);
        linked->SetAltText(true);
        linked->SetNoFous(true);
        linked->SetVisible(false);
        mainLabel->AddElement(linked);

        lostLabel = Label(deleted, 420, 150);
        annotation::UpdateLeaders(*lostLabel);
        kernel::Free(deleted->GetGeometry());
        objects->FreeElement(deleted);
    }

    TGeometryElement* Stand(const std::string& name, double x, double y)
    {
        auto* stand = kernel::NewElement<TGeometryElement>();
        stand->SetName(name);
        stand->SetGeometry(NewChain<TAreaElement>({{x, y}, {x, y + 100}, {x + 100, y + 100}, {x + 100, y}}));
        objects->AddAndUpdateRect(stand);
        return stand;
    }
    /// A label of the stand whose text box (20 × 8) starts at (x, y).
    TGeometryTextAnnotation* Label(TGeometryElement* stand, double x, double y)
    {
        auto* label = kernel::NewElement<TGeometryTextAnnotation>();
        layer->AddElement(label);
        label->AddElement(stand->GetGeometry());
        annotation::PlaceLabel(*label, TDoubleRect{x, y, x + 20, y + 8}, x, y);
        return label;
    }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder folder;
    kernel::ElementPtr<TOwnerEntity> data = kernel::MakeElement<TOwnerEntity>();
    TGeometryElementCollection* objects = nullptr;
    TGeometryAnnotationCollection* layer = nullptr;
    TGeometryTextAnnotation* movedLabel = nullptr;
    TGeometryTextAnnotation* mainLabel = nullptr;
    TGeometryTextAnnotation* lostLabel = nullptr;
};

/// The tree as text; a stand's geometry reference prints as a handle of the session, so it is left out (the owner
/// lines of the text tell the sharing).
std::string Tree(TElement* root)
{
    static const std::regex kGeometryHandle(" Geometry=[0-9]+");
    return std::regex_replace(Dump(root), kGeometryHandle, "");
}

/// The children of a label as class names, in order.
std::vector<std::string> Children(const TEntity& label)
{
    std::vector<std::string> names;
    for (int i = 0; i < label.ElementsCount(); ++i)
        names.push_back(label.Get(i)->ClassType().name);
    return names;
}

TEST_F(AnnotationLayerStream, ALabelLayerComesBackLabelForLabelWithItsGeometriesSharedAgain)
{
    ASSERT_EQ(Children(*movedLabel), (std::vector<std::string>{"TAnnotationAbscissa", "TAreaElement"}));
    ASSERT_EQ(Children(*lostLabel), (std::vector<std::string>{"TAnnotationLostAnchor"}));
    const std::string first = folder / "first.mev";
    const std::string second = folder / "second.mev";
    Save(data.get(), first);
    kernel::ElementPtr<TElement> loaded = Load(first);
    ASSERT_NE(loaded, nullptr);
    Save(loaded.get(), second);
    EXPECT_EQ(FirstDifference(Tree(loaded.get()), Tree(data.get())), "");
    EXPECT_EQ(testsupport::ReadBytes(second), testsupport::ReadBytes(first));
    EXPECT_EQ(mainTool->Protocol(), std::vector<std::string>{});

    auto* root = static_cast<TEntity*>(loaded.get());
    auto* loadedObjects = dynamic_cast<TGeometryElementCollection*>(root->Get(0));
    auto* loadedLayer = dynamic_cast<TGeometryAnnotationCollection*>(root->Get(1));
    ASSERT_NE(loadedObjects, nullptr);
    ASSERT_NE(loadedLayer, nullptr);
    EXPECT_EQ(loadedLayer->GetElementClass(), &TGeometryElement::StaticClass());
    EXPECT_EQ(loadedLayer->GetError(), 0);
    EXPECT_EQ(loadedLayer->GetAltPropertyName(), "Comment");
    EXPECT_EQ(loadedLayer->GetStyle(), 4);
    EXPECT_TRUE(loadedLayer->GetByText());
    ASSERT_EQ(loadedLayer->ElementsCount(), 4);

    // The moved label: where the forester left it, its leader line from the stand to its box, its own style.
    auto* moved = dynamic_cast<TGeometryTextAnnotation*>(loadedLayer->Get(0));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetText(), "12a");
    EXPECT_EQ(moved->GetStyle(), 6);
    EXPECT_DOUBLE_EQ(moved->GetAngle(), 0.25);
    EXPECT_DOUBLE_EQ(moved->GetMinX(), 150);
    EXPECT_DOUBLE_EQ(moved->GetMaxY(), 158);
    EXPECT_DOUBLE_EQ(moved->GetRefX(), 150);
    EXPECT_DOUBLE_EQ(moved->GetRefY(), 150);
    ASSERT_EQ(Children(*moved), (std::vector<std::string>{"TAnnotationAbscissa", "TAreaElement"}));
    auto* leader = static_cast<TAnnotationAbscissa*>(moved->Get(0));
    auto* original = static_cast<TAnnotationAbscissa*>(movedLabel->Get(0));
    EXPECT_DOUBLE_EQ(leader->GetX1(), original->GetX1());
    EXPECT_DOUBLE_EQ(leader->GetY2(), original->GetY2());
    EXPECT_EQ(moved->Get(1), static_cast<TGeometryElement*>(loadedObjects->Get(0))->GetGeometry())
        << "the label and its stand share one geometry again";

    // The linked label: owned by its layer and by its main label, reading the stand's other property.
    auto* main = dynamic_cast<TGeometryTextAnnotation*>(loadedLayer->Get(1));
    auto* linked = dynamic_cast<TGeometryTextAnnotation*>(loadedLayer->Get(2));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(main->LinkedLabel(), linked);
    EXPECT_EQ(linked->MainLabel(), main);
    EXPECT_TRUE(linked->GetAltText());
    EXPECT_TRUE(linked->GetNoFous());
    EXPECT_FALSE(linked->GetVisible());
    EXPECT_EQ(linked->MainGeometry(), main->MainGeometry());

    // The lost anchor keeps the anchor end of the leader its stand had.
    auto* lost = dynamic_cast<TGeometryTextAnnotation*>(loadedLayer->Get(3));
    ASSERT_NE(lost, nullptr);
    ASSERT_EQ(Children(*lost), (std::vector<std::string>{"TAnnotationLostAnchor"}));
    auto* anchor = static_cast<TAnnotationLostAnchor*>(lost->Get(0));
    auto* originalAnchor = static_cast<TAnnotationLostAnchor*>(lostLabel->Get(0));
    EXPECT_DOUBLE_EQ(anchor->GetX(), originalAnchor->GetX());
    EXPECT_DOUBLE_EQ(anchor->GetY(), originalAnchor->GetY());
    EXPECT_TRUE(anchor->GetFous());
    EXPECT_EQ(lost->GetText(), "");
}

TEST_F(AnnotationLayerStream, ALabelWhoseGeometryTheFileCannotGiveKeepsALostAnchorInItsPlace)
{
    const std::string path = folder / "project.mev";
    Save(data.get(), path);
    // A file from a program that knows an area class this one does not: the stands' areas come back as stand-ins.
    std::string bytes = testsupport::ReadBytes(path);
    const std::string known = "TAreaElement";
    ASSERT_NE(bytes.find(known), std::string::npos);
    bytes.replace(bytes.find(known), known.size(), "TAreaElemenX");
    testsupport::WriteBytes(path, bytes);

    kernel::ElementPtr<TElement> loaded = Load(path);
    ASSERT_NE(loaded, nullptr);
    auto* loadedLayer = dynamic_cast<TGeometryAnnotationCollection*>(static_cast<TEntity*>(loaded.get())->Get(1));
    ASSERT_NE(loadedLayer, nullptr);
    ASSERT_EQ(loadedLayer->ElementsCount(), 4) << "every label stays";
    auto* moved = static_cast<TGeometryTextAnnotation*>(loadedLayer->Get(0));
    auto* main = static_cast<TGeometryTextAnnotation*>(loadedLayer->Get(1));
    auto* linked = static_cast<TGeometryTextAnnotation*>(loadedLayer->Get(2));

    // With a leader line, the anchor takes the leader's anchor end (the leader waits for the refresh); without one
    // it lies at the label's reference point.
    ASSERT_EQ(Children(*moved), (std::vector<std::string>{"TAnnotationAbscissa", "TAnnotationLostAnchor"}));
    auto* anchor = static_cast<TAnnotationLostAnchor*>(moved->Get(1));
    auto* leader = static_cast<TAnnotationAbscissa*>(movedLabel->Get(0));
    EXPECT_DOUBLE_EQ(anchor->GetX(), leader->GetX1());
    EXPECT_DOUBLE_EQ(anchor->GetY(), leader->GetY1());
    EXPECT_TRUE(anchor->GetFous());
    EXPECT_DOUBLE_EQ(moved->GetMinX(), 150) << "the label stays where it was put";

    ASSERT_EQ(Children(*main), (std::vector<std::string>{"TAnnotationLostAnchor", "TGeometryTextAnnotation"}));
    anchor = static_cast<TAnnotationLostAnchor*>(main->Get(0));
    EXPECT_DOUBLE_EQ(anchor->GetX(), 240);
    EXPECT_DOUBLE_EQ(anchor->GetY(), 40);
    EXPECT_FALSE(anchor->GetFous());
    EXPECT_EQ(main->LinkedLabel(), linked);
    ASSERT_EQ(Children(*linked), (std::vector<std::string>{"TAnnotationLostAnchor"}));

    int lines = 0;
    for (const std::string& line : mainTool->Protocol())
        if (line.rfind("Popis: geometrie neznámé třídy", 0) == 0)
            ++lines;
    EXPECT_EQ(lines, 3) << "one line for each label that lost its geometry";
}

} // namespace
} // namespace editing_tests
