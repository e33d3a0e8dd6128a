#include "mapmodels/TReplaceStandMap.h"
#include "ProjectWorld.h"

#include "dunel/TDunelElement.h"
#include "kernel/Ref.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "outside/interpret/TInterpretLayer.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mapmodels_tests::ProjectWorld;

/** DATA filled with named elements of given classes, each holding one child of the child's class. */
class StandMapReplacement : public ::testing::Test
{
protected:
    StandMapReplacement() { m_data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA")); }

    /// A new element of the registered class, named and filed into DATA, holding one child of `childClass`.
    TEntity* Add(const std::string& className, const std::string& name, const std::string& childClass = "TRectEntity")
    {
        auto* element = dynamic_cast<TEntity*>(CreateElementByName(className));
        EXPECT_NE(element, nullptr) << className;
        element->SetName(name);
        element->AddElement(CreateElementByName(childClass));
        m_data->AddElement(element);
        return element;
    }

    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_data->ElementsCount(); ++i)
            names.push_back(m_data->Get(i)->GetName() + ":" + m_data->Get(i)->ClassName());
        return names;
    }

    TEntity* Named(const char* name) const { return dynamic_cast<TEntity*>(m_data->FindElementName(name)); }

    std::vector<std::string> Run()
    {
        auto* tool = kernel::NewElement<TReplaceStandMap>();
        tool->DoIt();
        std::vector<std::string> replaced = tool->Replaced();
        kernel::Free(tool);
        mainTool.Pump();
        return replaced;
    }

    testsupport::ScopedRecordingMainTool mainTool; // takes the protocol lines about parts left alone
    ProjectWorld world;
    TEntity* m_data = nullptr;
};

// What the stand map builds is freed and an empty part of the same class and name takes its place, also in the map
// layer that drew it; what only bears a stand map's name (another class, the import's LIN_DET) stays as it was.
TEST_F(StandMapReplacement, BuiltPartsGiveWayToEmptyOnesInTheirPlacesAndOthersStay)
{
    TEntity* own = Add("TRectEntity", "Porosty");
    const kernel::Ref<TEntity> model(Add("Tgis_ForestModel", "LHC_MAPA"));
    const kernel::Ref<TEntity> groups(Add("TRectEntity", "Porostni_skupiny"));
    const kernel::Ref<TEntity> lines(Add("TPolyLineString", "Porostni_linie"));
    const kernel::Ref<TEntity> areas(Add("TAreaCollection", "Plochy_Dilce"));
    TEntity* importBorders = Add("TPolyLineCollection", "LIN_DET");
    TEntity* foreign = Add("TRectEntity", "Hranice_LS");
    TEntity* labels = Add("TRectEntity", "Popisy");
    auto* drawing = kernel::NewElement<TInterpretLayer>();
    drawing->AddElement(own);
    drawing->AddElement(groups.Get());
    const std::vector<std::string> before = Order();

    EXPECT_EQ(Run(), (std::vector<std::string>{"LHC_MAPA", "Porostni_skupiny", "Porostni_linie", "Plochy_Dilce"}));

    EXPECT_EQ(Order(), before) << "same names, same classes, same places";
    for (const kernel::Ref<TEntity>* older : {&model, &groups, &lines, &areas})
        EXPECT_EQ(older->Get(), nullptr) << "the older part is freed";
    for (const char* name : {"LHC_MAPA", "Porostni_skupiny", "Porostni_linie", "Plochy_Dilce"})
        EXPECT_EQ(Named(name)->ElementsCount(), 0) << name;
    for (TEntity* stays : {own, importBorders, foreign, labels})
        EXPECT_EQ(stays->ElementsCount(), 1) << stays->GetName();
    EXPECT_EQ(Named("Porosty"), own);
    EXPECT_EQ(Named("LIN_DET"), importBorders);
    EXPECT_EQ(Named("Hranice_LS"), foreign);
    ASSERT_EQ(drawing->ElementsCount(), 2);
    EXPECT_EQ(drawing->Get(0), own);
    EXPECT_EQ(drawing->Get(1), Named("Porostni_skupiny")) << "the map layer draws the new part where it drew the old";
    const std::vector<std::string> protocol = mainTool->Protocol();
    ASSERT_EQ(protocol.size(), 2u);
    EXPECT_NE(protocol[0].find("LIN_DET třídy TPolyLineCollection"), std::string::npos) << protocol[0];
    EXPECT_NE(protocol[1].find("Hranice_LS třídy TRectEntity"), std::string::npos) << protocol[1];
    kernel::Free(drawing);
}

// The model was deleted and only layers are left: an empty model goes before the first of them.
TEST_F(StandMapReplacement, LayersWithoutTheirModelGetAnEmptyModelBeforeThem)
{
    Add("TRectEntity", "Porosty");
    Add("TRectEntity", "Porostni_skupiny");
    Add("TPolyLineCollection", "Hranice_Porosty");

    EXPECT_EQ(Run(), (std::vector<std::string>{"Porostni_skupiny", "Hranice_Porosty"}));
    EXPECT_EQ(Order(),
              (std::vector<std::string>{"Porosty:TRectEntity", "LHC_MAPA:Tgis_ForestModel",
                                        "Porostni_skupiny:TRectEntity", "Hranice_Porosty:TPolyLineCollection"}));
}

// The stand borders (LIN_DET) are the build's while they hold only the Dunel lines it copies from the stand lines.
TEST_F(StandMapReplacement, StandBordersAreReplacedOnlyWhenTheyHoldOnlyDunelLines)
{
    const struct
    {
        const char* childClass;
        bool replaced;
    } cases[] = {{"TDunelLineElement", true}, {"TRectEntity", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.childClass);
        const kernel::Ref<TEntity> borders(Add("TRectEntity", "LIN_DET", c.childClass));
        EXPECT_EQ(Run(), c.replaced ? std::vector<std::string>{"LIN_DET"} : std::vector<std::string>{});
        EXPECT_EQ(borders.Get() == nullptr, c.replaced);
        EXPECT_EQ(Named("LHC_MAPA") != nullptr, c.replaced);
        EXPECT_EQ(Named("LIN_DET")->ElementsCount(), c.replaced ? 0 : 1);
        m_data->FreeAll();
    }
}

TEST_F(StandMapReplacement, AProjectWithoutAStandMapIsLeftAsItWas)
{
    Add("TRectEntity", "Porosty");
    EXPECT_EQ(Run(), std::vector<std::string>{});
    EXPECT_EQ(Order(), std::vector<std::string>{"Porosty:TRectEntity"});
}

} // namespace
