/*
 * Checks the two tools that link forest units to the parcel groups they lie on, one for stand
 * groups and one for stands. The fixture lays out the parcel groups and a layer of units; a test
 * hands the layer and the parcel model to a tool before DoIt. Results are read from the links on
 * the units, the two problem lists in the tool's output, GetError and the recorded message. Two
 * aliases of one fixture give the suites the tools' names, so the tool classes themselves are
 * written with a leading ::.
 */
#include "ForestFixture.h"
#include "ParcelFixture.h"

#include "graphics/TRectEntity.h"
#include "mapmodels/ForestConnectionChecks.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/space/Boxes.h"

#include <string>
#include <vector>

namespace {

/** Parcel groups 1 over [0, 100] and 2 over [100, 200] (× [0, 100]), and a forest model beside them. */
class ConnectionFixture : public mapmodels_tests::ParcelFixture
{
protected:
    void SetUp() override
    {
        ParcelFixture::SetUp();
        first = Group(1, 0);
        second = Group(2, 100);
    }

    /// A clockwise square of side 100 (or `side`) from (x, y), its reference point at its centre.
    static TAreaElement* Square(double x, double y = 0, double side = 100)
    {
        return testsupport::CentredBox(x, y, side, side);
    }

    Tgis_SkupinaParcel* Group(std::int32_t cislo, double x)
    {
        Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(cislo);
        group->SetGeometry(Square(x));
        return group;
    }

    /// A stand group of the forest model over the given areas, listed in the layer.
    Tgis_PorostniSkupina* StandGroup(const std::string& name, std::vector<TAreaElement*> parts,
                                     const std::string& stand = "a")
    {
        Tgis_PorostniSkupina* group = forest->FindOrCreateSkupinaPath(5, 1, 3, "A", stand, name);
        for (TAreaElement* part : parts)
            group->AddGeometry(part);
        // Needed besides creating the group: the tool is given the layer and the parcel model,
        // never the forest model.
        layer->AddElement(group);
        return group;
    }

    // Returns null when there is no output or the entry is not an entity, so callers can assert on
    // the result.
    TEntity* List(TTool& tool, int index)
    {
        auto* output = dynamic_cast<TEntity*>(tool.GetOutput());
        return output ? dynamic_cast<TEntity*>(output->Get(index)) : nullptr;
    }

    // Declared before the elements below and so destroyed after them, which keeps both recorders
    // in place while forest and layer are released.
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<Tgis_ForestModel> forest = kernel::MakeElement<Tgis_ForestModel>();
    kernel::ElementPtr<TRectEntity> layer = kernel::MakeElement<TRectEntity>();
    Tgis_SkupinaParcel* first = nullptr;
    Tgis_SkupinaParcel* second = nullptr;
};

using TCheckForestParcelDetailConnection = ConnectionFixture;
using TCHeckForestParcelZAKConnection = ConnectionFixture;

// Parcel group 1 covers x from 0 to 100 and group 2 from 100 to 200, so the parts at 40 and 140
// fall on different groups and those at 500, 600 and 900 on none. That makes three entries in the
// first list and one in the second; GetError is their sum, 4.
TEST_F(TCheckForestParcelDetailConnection, GroupsAreLinkedAndProblemsListed)
{
    Tgis_PorostniSkupina* inside = StandGroup("1", {Square(10, 10, 20)});
    Tgis_PorostniSkupina* across = StandGroup("2", {Square(40, 40, 10), Square(140, 40, 10)});
    Tgis_PorostniSkupina* partly = StandGroup("3", {Square(60, 60, 10), Square(500, 0, 10), Square(600, 0, 10)});
    // Filed under stand b, because a stand group without a link of its own reads its stand's:
    // under a, the link made for the other groups would show here too.
    Tgis_PorostniSkupina* nowhere = StandGroup("4", {Square(900, 0, 10)}, "b");
    auto tool = kernel::MakeElement<::TCheckForestParcelDetailConnection>();
    tool->SetDetLayer(layer.get());
    tool->SetParcelModel(model.get());
    tool->DoIt();
    EXPECT_EQ(inside->GetSkupinaParcel(), first);
    EXPECT_EQ(across->GetSkupinaParcel(), first) << "the first part's group";
    EXPECT_EQ(partly->GetSkupinaParcel(), first);
    EXPECT_EQ(nowhere->GetSkupinaParcel(), nullptr) << "a single area on nothing is linked to nothing";
    EXPECT_EQ(tool->GetOutput()->GetName(), "Chyby propojení DETailu na parcely");
    TEntity* missing = List(*tool, 0);
    TEntity* multiple = List(*tool, 1);
    ASSERT_TRUE(missing && multiple);
    EXPECT_EQ(missing->GetName(), "Pod částí skupiny chybí parcela");
    EXPECT_EQ(multiple->GetName(), "Skupina ve více SKP");
    ASSERT_EQ(missing->ElementsCount(), 3) << "once per part on nothing";
    EXPECT_EQ(missing->Get(0), partly);
    EXPECT_EQ(missing->Get(1), partly);
    EXPECT_EQ(missing->Get(2), nowhere);
    ASSERT_EQ(multiple->ElementsCount(), 1);
    EXPECT_EQ(multiple->Get(0), across);
    EXPECT_EQ(tool->GetError(), 4);
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Hotovo, 4 ploch aktualizováno, 3 skupin parcel "
                                                           "nenalezeno, 1por.sk ve více SKP"}));
}

TEST_F(TCheckForestParcelDetailConnection, SilentModeLeavesTheCountInError)
{
    StandGroup("1", {Square(900, 0, 10)});
    auto tool = kernel::MakeElement<::TCheckForestParcelDetailConnection>();
    tool->SetDetLayer(layer.get());
    tool->SetParcelModel(model.get());
    tool->SetSilentMode(true);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    EXPECT_TRUE(notifier->Texts().empty());
}

// The layer is checked before the model, so the first call complains of the layer and the second,
// with a layer set, of the model. Both end before an output is made.
TEST_F(TCheckForestParcelDetailConnection, WithoutLayerOrModelItIsToldAndEnds)
{
    auto tool = kernel::MakeElement<::TCheckForestParcelDetailConnection>();
    tool->DoIt();
    tool->SetDetLayer(layer.get());
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(),
              (std::vector<std::string>{"Není nastavena vrstva ploch DETailu", "Nelze najít Model parcel"}));
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

// The stand at 150 lies on parcel group 2, the other has parts on both. The stand group at 900
// would add a missing part if it were examined, but the error stays at 1.
TEST_F(TCHeckForestParcelZAKConnection, StandsAreLinkedCountedAndSilenced)
{
    Tgis_Porost* stand = forest->FindOrCreatePorostPath(5, 1, 3, "A", "a");
    stand->AddGeometry(Square(150, 10, 20));
    layer->AddElement(stand);
    Tgis_Porost* across = forest->FindOrCreatePorostPath(5, 1, 3, "A", "b");
    across->AddGeometry(Square(10, 10, 10));
    across->AddGeometry(Square(110, 10, 10));
    layer->AddElement(across);
    StandGroup("1", {Square(900, 0, 10)}); // a stand group: not looked at
    auto tool = kernel::MakeElement<::TCHeckForestParcelZAKConnection>();
    tool->SetZAKLayer(layer.get());
    tool->SetParcelModel(model.get());
    tool->DoIt();
    EXPECT_EQ(stand->GetSkupinaParcel(), second);
    EXPECT_EQ(across->GetSkupinaParcel(), first);
    EXPECT_EQ(tool->GetOutput()->GetName(), "Chyby propojení ZAKu na parcely");
    EXPECT_EQ(List(*tool, 0)->GetName(), "Pod částí porostu chybí parcela");
    EXPECT_EQ(List(*tool, 1)->GetName(), "Porost ve více SKP");
    EXPECT_EQ(List(*tool, 1)->ElementsCount(), 1);
    EXPECT_EQ(tool->GetError(), 1);
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Hotovo, 3 ploch aktualizováno, 0 skupin parcel "
                                                           "nenalezeno, 1por. ve více SKP"}));
    notifier->Clear();
    // A second tool on stands already linked reaches the same count, so an existing link does not
    // hide a stand that spans two parcel groups.
    auto silent = kernel::MakeElement<::TCHeckForestParcelZAKConnection>();
    silent->SetZAKLayer(layer.get());
    silent->SetParcelModel(model.get());
    silent->SetSilentMode(true);
    silent->DoIt();
    EXPECT_EQ(silent->GetError(), 1);
    EXPECT_TRUE(notifier->Texts().empty());
    // Silent mode holds back the closing message but not the complaint about a missing layer.
    silent->SetZAKLayer(nullptr);
    silent->DoIt();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Není nastavena vrstva ploch ZAKu"}));
}

} // namespace
