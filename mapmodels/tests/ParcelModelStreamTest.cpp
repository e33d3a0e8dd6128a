/*
 * Saves a filled parcel model with its owners and people, loads it again, and compares text dumps
 * of both trees and then the bytes of a second save. SetUp hands three roots to the entity `data`
 * in a fixed order, and Fill and the checks reach them by that position. Fill drives the model
 * through its cursors, so a call works on the area, group or parcel that an earlier call made
 * current. A separate test pins which published properties are stored and in what order.
 */
#include "testsupport/mapmodels/ModelStreamSupport.h"
#include "ParcelFixture.h"

#include "kernel/PublishedProperties.h"
#include "mapmodels/TPersonElement.h"
#include "mapmodels/Tgis_Person.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mapmodels_tests::Dump;
using mapmodels_tests::FirstDifference;
using mapmodels_tests::Load;
using mapmodels_tests::Save;

/**
 * The project data of a cadastral import in miniature: a parcel model, the owner list, the land-register people
 * with their shares and title deeds, and the links between them.
 */
class Tgis_ParcelModelStream : public mapmodels_tests::ParcelFixture
{
protected:
    void SetUp() override
    {
        ParcelFixture::SetUp();
        Persistence_Initialize();
        // The order of these additions fixes the positions used later: model at 0, owners at 1,
        // people at 2. `model` and `owners` are given up with release(), so from here on they must
        // be reached through `data`.
        data->SetName("DATA");
        data->AddElement(model.release());
        data->AddElement(owners.release());
        data->AddElement(people);
    }

    /// Fills the model with `parts` parts in areas of 50 parcels, two parts a parcel, each title deed owning ten
    /// parcels, and the people behind every deed.
    void Fill(int parts)
    {
        auto* parcelModel = static_cast<Tgis_ParcelModel*>(data->Get(0));
        auto* ownerList = static_cast<Tgis_Majitele*>(data->Get(1));
        parcelModel->SetVersion(2);
        parcelModel->SetAutoCreate(true);
        Tgis_Majitel* owner = nullptr;
        for (int i = 0; i < parts; ++i)
        {
            // Two consecutive parts share a parcel: i = 100 and i = 101 both give parcel 50, which
            // lies in area 600000 + 50 / 50 = 600001.
            const int parcelNo = i / 2;
            Tgis_Katastr* katastr = parcelModel->FindOrCreateKatastr(600000 + parcelNo / 50);
            if (parcelNo % 50 == 0 && i % 2 == 0)
                katastr->SetNazev("Území " + std::to_string(parcelNo / 50));
            // This must follow the area lookup and precede the parcel lookup: the group is made in
            // the current area, and the parcel is then filed into the current group.
            parcelModel->FindOrCreateSkupinaParcelByComment("Skupina " + std::to_string(parcelNo % 7));
            // Parcel 50 becomes number 50 % 50 + 1 = 1 with subdivision 50 % 3 = 2, the 1/2 that
            // the round-trip test looks up in area 600001.
            Tgis_Parcela* parcel = parcelModel->FindOrCreateParcela(parcelNo % 50 + 1, parcelNo % 3, -1);
            parcel->SetPK(parcelNo % 2 == 0);
            parcel->SetVymera(parcelNo * 0.25);
            Tgis_ParcelaCast* part = parcelModel->NewParCast();
            part->SetPKName(std::to_string(i) + "/1");
            part->SetGP(i % 5 == 0);
            part->SetZmena("změna " + std::to_string(i));
            // Twenty parts make ten parcels, so the owner changes there. The first pass has i = 0
            // and makes a deed, so `owner` is set before its first use.
            if (i % 20 == 0)
                owner = MakeDeed(*ownerList, i / 20);
            part->SetMajitel(owner);
        }
        // One area whose owner counts for all of it, and one part whose owner is that of its area.
        Tgis_Katastr* state = parcelModel->FindOrCreateKatastr(999999);
        // Making this area moves the cursors to it, so the parcel and part below land here and not
        // in the last area of the loop.
        state->SetMajitel(ownerList->FindOrCreateMajitel("9000"));
        parcelModel->FindOrCreateParcela(1, 0, -1);
        parcelModel->NewParCast()->SetMajitel(state->GetMajitel());
        // Leaves an area current before the save; a loaded model that answers -1 for its area
        // number then proves that cursors are not stored.
        parcelModel->FindKatastr(600000);
    }

    /// A title deed with two shares of a joint-property subject (BSM) held by two partner persons, and the
    /// owner made for the deed.
    Tgis_Majitel* MakeDeed(Tgis_Majitele& ownerList, int number)
    {
        auto* deed = kernel::NewElement<tgis_Tel>();
        deed->SetCISLO_TEL(number);
        deed->SetKATUZE_KOD(600000);
        // Even deeds get the automatic name and odd ones a name of their own, so both states go
        // through the stream.
        deed->SetAutoName(number % 2 == 0);
        if (number % 2)
            deed->SetName("LV " + std::to_string(number));
        auto* bsm = kernel::NewElement<Tgis_Person>();
        bsm->SetField(Tgis_Person::OPSUB_TYPE, "BSM");
        bsm->SetName("B" + std::to_string(number));
        bsm->SetField(Tgis_Person::ID_JE_1_PARTNER_BSM, "H" + std::to_string(number));
        bsm->SetField(Tgis_Person::ID_JE_2_PARTNER_BSM, "W" + std::to_string(number));
        // The same bsm goes under both partners, so the saved tree holds an element that is
        // reached by two paths. The partner names, such as H5 and W5, equal the two ids written
        // into the bsm above.
        for (const char* who : {"H", "W"})
        {
            auto* partner = kernel::NewElement<Tgis_Person>();
            partner->SetName(who + std::to_string(number));
            partner->SetField(Tgis_Person::JMENO, who);
            partner->SetField(Tgis_Person::PRIJMENI, "Dvořák");
            partner->SetField(Tgis_Person::RODNE_CISLO, "700101/" + std::to_string(1000 + number));
            partner->AddElement(bsm);
            people->AddElement(partner);
        }
        auto* share = kernel::NewElement<Tgis_Vlastnictvi>();
        share->SetPODIL_CITATEL(1);
        share->SetPODIL_JMENOVATEL(2);
        share->SetAutoName(true);
        share->AddElement(deed);
        bsm->AddElement(share);
        Tgis_Majitel* owner = ownerList.FindOrCreateMajitel(std::to_string(1000 + number));
        // Comes after the share is linked to the deed and the bsm, because the owner is filled
        // from it: for deed 5 the test expects the bsm's name B5.
        owner->SetBy(share);
        deed->AddElement(owner);
        return owner;
    }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder folder;
    // Declared after the main tool and the folder, so it is destroyed before them.
    kernel::ElementPtr<TOwnerEntity> data = kernel::MakeElement<TOwnerEntity>();
    // A bare pointer until SetUp adds it to `data`; MakeDeed hangs the partners under it.
    Tgis_People* people = kernel::NewElement<Tgis_People>();
};

TEST_F(Tgis_ParcelModelStream, ModelWithOwnersComesBackAndSavesAgainByteForByte)
{
    // 5000 parts give 2500 parcels in 50 areas (600000 to 600049) and 250 deeds, besides the extra
    // area 999999.
    Fill(5000);
    const std::string first = folder / "first.mev";
    const std::string second = folder / "second.mev";
    Save(data.get(), first);
    kernel::ElementPtr<TElement> loaded = Load(first);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(FirstDifference(Dump(loaded.get()), Dump(data.get())), "");
    Save(loaded.get(), second);
    // Stricter than the dump: the order and form of what is written must be reproduced as well.
    EXPECT_EQ(testsupport::ReadBytes(second), testsupport::ReadBytes(first));

    auto* loadedModel = dynamic_cast<Tgis_ParcelModel*>(static_cast<TEntity*>(loaded.get())->Get(0));
    ASSERT_NE(loadedModel, nullptr);
    EXPECT_EQ(loadedModel->GetKatastr_Cislo(), -1) << "cursors are not stored";
    EXPECT_EQ(loadedModel->GetVersion(), 2);
    EXPECT_TRUE(loadedModel->GetAutoCreate());

    // The links work again: lists, indexes and owners of the loaded model.
    Tgis_Katastr* katastr = loadedModel->FindKatastr(600001);
    ASSERT_NE(katastr, nullptr);
    EXPECT_EQ(katastr->GetNazev(), "Území 1");
    Tgis_Parcela* parcel = loadedModel->FindParcela(1, 2, -1);
    ASSERT_NE(parcel, nullptr);
    EXPECT_EQ(parcel->ParCastCount(), 2);
    EXPECT_EQ(parcel->FirstParCast()->GetVlastnik(), "B5") << "the owner was set by the joint-property subject";
    EXPECT_EQ(parcel->FirstParCast()->GetMajitel()->GetTel()->GetCISLO_TEL(), 5);
    // FindParcela also moved the group cursor, so the two must agree.
    EXPECT_EQ(loadedModel->GetActualSkupinaParcel(), parcel->GetSkupinaParcel());
    // Parcel 50 opens this area with "Skupina 1" (50 % 7 = 1), so "Skupina 3" is the third group
    // made there. The lower-case search text shows that case does not matter.
    EXPECT_EQ(loadedModel->FindSkupinaParcelByComment("skupina 3")->GetCislo(), 3);
    EXPECT_EQ(loadedModel->FindKatastr(999999)->FindParcela(1, 0, -1)->FirstParCast()->GetVlastnik(), "9000");
}

TEST_F(Tgis_ParcelModelStream, OnlyTheMarkedPropertiesAreStored)
{
    // Joins the names of stored properties in their published order, each followed by a space. A
    // property counts only if its storage is not Never and it can be both read and written.
    auto stored = [](const kernel::ElementClass& cls) {
        std::string names;
        for (const kernel::PropInfo* info : kernel::PropertiesOf(cls).All())
            if (info->storage != kernel::Storage::Never && info->CanRead() && info->CanWrite())
                names += std::string(info->name) + " ";
        return names;
    };
    // The match is on the end of the list, so inherited names may come first, but a stored
    // property added after these, or a changed order, fails the test.
    EXPECT_EQ(stored(Tgis_ParcelModel::StaticClass()).ends_with("Version AutoCreate "), true);
    // Searched for anywhere in the list, unlike the other classes, so further names may follow
    // this run.
    EXPECT_NE(stored(Tgis_Katastr::StaticClass())
                  .find("aID Cislo Barva Znacka Cislo_ Nazev ORP ORP_Nazev Kraj "
                        "Kraj_Nazev Poznamka "),
              std::string::npos);
    EXPECT_TRUE(stored(Tgis_Parcela::StaticClass())
                    .ends_with("Vymera KATPAR_KOD KVAL_P TEL_ID PARPOD KATUZE_KOD_PUV LV Kultura ParZar PUPFL PK "));
    EXPECT_TRUE(stored(Tgis_ParcelaCast::StaticClass())
                    .ends_with("Vymera KATPAR_KOD KVAL_P TEL_ID LV LVC KulturaC PUPFLc ParZar GP NEP PKCIS PKPOD "
                               "PK_Dil SuperID ATR_PUV Zmena Poznamka "));
    EXPECT_TRUE(stored(Tgis_SkupinaParcel::StaticClass()).ends_with("TEL_ID Comment "));
    EXPECT_TRUE(stored(Tgis_Majitel::StaticClass())
                    .ends_with("Cislo Jmeno Prijmeni Adresa Comment MAJ_DRUH MAJ_KOD SwapJmeno FullNameToName "
                               "AdresaToName FixMaj "));
    EXPECT_TRUE(stored(TPersonElement::StaticClass()).ends_with("FirstName SecondName SwapName Comment PIN "));
}

} // namespace
