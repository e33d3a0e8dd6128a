/*
 * Saves a small forest plan to a file, loads it and compares the two, then saves the loaded copy
 * again and expects identical bytes. The fixture puts the forest model, the parcel model and the
 * taxators under one root, because the units link across all three and the links must survive
 * together. Fill derives every number and name from a running index, so a test can work out what a
 * given path must hold. A second test pins which properties each class writes to the stream, and
 * in what order.
 */
#include "ForestFixture.h"
#include "testsupport/mapmodels/ModelStreamSupport.h"

#include "kernel/PublishedProperties.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "mapmodels/ThematicForestElements.h"
#include "persistence/PersistencePackage.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <string>

namespace {

using mapmodels_tests::Dump;
using mapmodels_tests::FirstDifference;
using mapmodels_tests::Load;
using mapmodels_tests::Save;

/**
 * The project data of a forest plan in miniature: the forest model of one LHC, a parcel model whose groups hold
 * the stands and some stand groups, and the taxators with their assignments. The units carry no geometries: map
 * objects with a geometry do not come back from the stream as they were saved yet (the geometry is held twice and
 * its extent is lost), which is the spatial layer's to mend.
 */
class Tgis_ForestModelStream : public mapmodels_tests::ForestFixture
{
protected:
    // The base SetUp must run first, since it prepares the `model` that is handed over here. The
    // forest model has to be added first because Forest() and the reload test fetch it by index 0.
    // From here on tests go through Forest(), not `model`.
    void SetUp() override
    {
        ForestFixture::SetUp();
        Persistence_Initialize();
        data->SetName("DATA");
        data->AddElement(model.release());
        data->AddElement(parcels);
        data->AddElement(taxators);
    }

    Tgis_ForestModel* Forest() const { return static_cast<Tgis_ForestModel*>(data->Get(0)); }

    /// `groups` stand groups, five to a stand, four stands to a sub-compartment, three sub-compartments to a
    /// compartment, in two districts.
    void Fill(int groups)
    {
        Tgis_ForestModel* forest = Forest();
        Tgis_Katastr* area = parcels->FindOrCreateKatastr(600016);
        const std::string letters = "abc";
        for (int i = 0; i < groups; ++i)
        {
            // For i = 34: stand 6, sub-compartment 1 and compartment 1, which give the path
            // district 2, compartment 1, "b", stand "3", group "5". With 2000 groups there are 400
            // stands, 100 sub-compartments and 34 compartments; odd compartments lie in district
            // 2, even ones in district 1.
            const int standNo = i / 5;
            const int dilecNo = standNo / 4;
            const int oddeleni = dilecNo / 3 + 1;
            auto* group =
                forest->FindOrCreateSkupinaPath(5, oddeleni % 2 + 1, oddeleni, std::string(1, letters[dilecNo % 3]),
                                                std::to_string(standNo % 4 + 1), std::to_string(i % 5 + 1));
            group->SetVEK_ST(static_cast<std::uint8_t>(i % 12));
            group->SetLVS(static_cast<std::uint8_t>(i % 9));
            Tgis_Porost* stand = group->Get_Porost();
            // Set once per stand, on its first group. The groups get no KATS of their own, so
            // reading it from a group shows the stand's value.
            if (i % 5 == 0)
            {
                stand->SetKATS("10,21");
                stand->SetKVAL_P(2);
            }
            // The first four groups of a stand link to the same parcel group and the fifth to one
            // numbered 100 higher: stand 6 gives 7 for groups 1 to 4 and 107 for group 5. The
            // numbers repeat after 30 stands, so parcel groups are shared between stands.
            group->SetSkupinaParcel(area->FindOrCreateSkupinaParcel(1 + standNo % 30 + (i % 5 == 4 ? 100 : 0)));
            // Hits i = 1, 51, 101 and so on, always the second group of a stand. For i = 1 the
            // felling gets Zpusob 1 and Nalehavost 2, which is where the name "TEZ 1:2" in the
            // reload test comes from.
            if (i % 50 == 1)
            {
                auto* felling = kernel::NewElement<TTEZPlocha>();
                felling->SetZpusob(i % 3);
                felling->SetNalehavost(2);
                felling->Set_Skupina(group);
                auto* user = kernel::NewElement<Tgis_UserAreaElement>();
                user->SetUserID(i);
                user->Set_Skupina(group);
            }
        }
        auto* t1 = Person("Jan Novák", 101);
        auto* t2 = Person("Eva Malá", 102);
        // Looks in the district left current by the loop. With 2000 groups the last compartment is
        // 34, in district 1, where compartment 2 also lies. A count ending in an odd compartment
        // would leave district 2 current and create a second compartment 2 there.
        forest->FindOrCreateOddeleni(2)->Set_Taxator(t1);
        forest->FindOrCreatePorostPath(5, 2, 1, "b", "3")->Set_Taxator(t2);
        // This group lies in the compartment that was just given t1, so the assignments conflict
        // and t1 has to move down to the other groups. The order of these calls is what sets up
        // that case.
        forest->FindOrCreateSkupinaPath(5, 1, 2, "a", "1", "2")->Set_Taxator(t2);
    }

    // The list must hold the taxator before it is assigned to units, so that it is saved with the
    // same root as the links to it.
    Tgis_Taxator* Person(const std::string& name, std::int32_t pin)
    {
        auto* taxator = kernel::NewElement<Tgis_Taxator>();
        taxator->SetName(name);
        taxator->SetPIN(pin);
        taxators->AddElement(taxator);
        return taxator;
    }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder folder;
    kernel::ElementPtr<TOwnerEntity> data = kernel::MakeElement<TOwnerEntity>();
    Tgis_ParcelModel* parcels = kernel::NewElement<Tgis_ParcelModel>();
    Tgis_Taxator_Collection* taxators = kernel::NewElement<Tgis_Taxator_Collection>();
};

TEST_F(Tgis_ForestModelStream, ModelWithLinksAndTaxatorsComesBackAndSavesAgainByteForByte)
{
    Fill(2000);
    // Switched on only to show that it is not saved: the loaded model must report false.
    Forest()->SetAutoCreate(true);
    const std::string first = folder / "first.mev";
    const std::string second = folder / "second.mev";
    Save(data.get(), first);
    kernel::ElementPtr<TElement> loaded = Load(first);
    ASSERT_NE(loaded, nullptr);
    // FirstDifference returns text, so a failure prints the first place where the trees differ and
    // not two complete dumps.
    EXPECT_EQ(FirstDifference(Dump(loaded.get()), Dump(data.get())), "");
    Save(loaded.get(), second);
    EXPECT_EQ(testsupport::ReadBytes(second), testsupport::ReadBytes(first));

    auto* forest = dynamic_cast<Tgis_ForestModel*>(static_cast<TEntity*>(loaded.get())->Get(0));
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->GetLHC_Cislo(), -1) << "cursors are not stored";
    EXPECT_FALSE(forest->GetAutoCreate());
    const int before = forest->FindLHC(5)->FindItemByCislo(1)->GetItems()->ElementsCount();

    // The tree, its keys and lists are found again.
    auto* group = forest->FindOrCreateSkupinaPath(5, 2, 1, "b", "3", "5");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(forest->FindLHC(5)->FindItemByCislo(1)->GetItems()->ElementsCount(), before);
    EXPECT_EQ(group->GetPropertyStringByName("Oddeleni"), "1");
    // KATS and taxator were set on the stand, not on this group; the group answers with what it
    // finds above it. "POR" tells that the taxator comes from the stand level.
    EXPECT_EQ(group->GetPropertyStringByName("KATS"), "10,21");
    EXPECT_EQ(group->GetPropertyStringByName("Taxator"), "Eva Malá");
    EXPECT_EQ(group->GetRurPro(), "POR");
    auto* stand = group->Get_Porost();
    EXPECT_EQ(stand->GetItems()->ElementsCount(), 5);
    EXPECT_TRUE(stand->GetMultiKatastr());
    EXPECT_EQ(stand->GetSK_PARC(), 7);
    EXPECT_EQ(group->GetSK_PARC(), 107) << "the fifth group has a link of its own";
    // The compartment's taxator went down to the stand groups when one of them got another.
    auto* pushedDown = forest->FindOrCreateSkupinaPath(5, 1, 2, "a", "1", "3");
    // "PSK" shows that the taxator now sits on the group itself, and the compartment reads "-"
    // because it no longer holds one.
    EXPECT_EQ(pushedDown->GetPropertyStringByName("Taxator"), "Jan Novák");
    EXPECT_EQ(pushedDown->GetRurPro(), "PSK");
    EXPECT_EQ(pushedDown->Get_Oddeleni()->GetPropertyStringByName("Taxator"), "-");
    EXPECT_EQ(forest->FindOrCreateSkupinaPath(5, 1, 2, "a", "1", "2")->GetTaxatorPIN(), 102);

    auto* withLists = forest->FindOrCreateSkupinaPath(5, 2, 1, "a", "1", "2");
    auto* tez = withLists->FindElementClass<Tgis_TezbaCollection>();
    ASSERT_NE(tez, nullptr);
    auto* felling = dynamic_cast<TTEZPlocha*>(tez->Get(0));
    ASSERT_NE(felling, nullptr);
    EXPECT_EQ(felling->GetName(), "TEZ 1:2");
    EXPECT_EQ(felling->Get_Skupina(), withLists);
    EXPECT_EQ(withLists->FindElementClass<Tgis_UserCollection>()->Get(0)->GetName(), "1");
}

// The names are compared as one string, so adding, dropping or reordering a stored property fails
// here. Such a change would also alter what is written for the class.
TEST_F(Tgis_ForestModelStream, OnlyTheMarkedPropertiesAreStored)
{
    // The stored properties a class adds after the colour and symbol numbers of every forest unit.
    auto storedAfterZnacka = [](const kernel::ElementClass& cls) {
        std::string names;
        bool after = false;
        for (const kernel::PropInfo* info : kernel::PropertiesOf(cls).All())
        {
            if (after && info->storage != kernel::Storage::Never && info->CanRead() && info->CanWrite())
                names += std::string(info->name) + " ";
            // Updated after the test above, so Znacka itself is left out and collecting starts
            // with the property behind it.
            after = after || std::string(info->name) == "Znacka";
        }
        return names;
    };
    EXPECT_EQ(storedAfterZnacka(Tgis_LHC::StaticClass()), "Cislo LHC_Trumo Nazev ");
    EXPECT_EQ(storedAfterZnacka(Tgis_LS::StaticClass()), "Cislo Nazev LS LS_NAZ ");
    EXPECT_EQ(storedAfterZnacka(Tgis_Oddeleni::StaticClass()), "Cislo ");
    EXPECT_EQ(storedAfterZnacka(Tgis_Dilec::StaticClass()), "");
    EXPECT_EQ(storedAfterZnacka(Tgis_Porost::StaticClass()), "KVAL_P MultiKatastr KATS ZVL_STATUT KAT_Poznamka ");
    EXPECT_EQ(storedAfterZnacka(Tgis_PorostniSkupina::StaticClass()),
              "Vymera KVAL_P VEK_ST LVS VLASTNIK KATS ZVL_STATUT KAT_Poznamka ");
    // Begins with the full list of Tgis_PorostniSkupina and adds three names, so a new stored
    // property there must be added to both expectations.
    EXPECT_EQ(storedAfterZnacka(TTEZPlocha::StaticClass()),
              "Vymera KVAL_P VEK_ST LVS VLASTNIK KATS ZVL_STATUT KAT_Poznamka UserID Zpusob Nalehavost ");
    EXPECT_EQ(storedAfterZnacka(Tgis_LT::StaticClass()),
              "Plocha Vymera LT SLT LES_OBL LO_CAST Udrzba Zmena TVL PLT PLT_Nazev ");
    for (const kernel::PropInfo* info : kernel::PropertiesOf(Tgis_ForestModel::StaticClass()).All())
    {
        // Cursors point into the live tree and AutoCreate is a working mode, so neither belongs in
        // the saved data.
        if (std::string(info->name).starts_with("Actual") || std::string(info->name) == "AutoCreate")
        {
            EXPECT_EQ(info->storage, kernel::Storage::Never) << info->name;
        }
    }
}

} // namespace
