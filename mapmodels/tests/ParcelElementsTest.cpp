/*
 * Checks the rules that tie cadastral areas, parcel groups, parcels and parcel parts together: how
 * they are named and found, how numbers are read from text, and what happens when one is moved or
 * loses its holder. Much is written through one element and read through another, since a part
 * passes many values on to its parcel and an area's owner counts for what lies below. The finders
 * have to follow such changes at once, so a rename or move is often checked by a new search. The
 * four aliases name the same fixture, which lets the tests be listed under the element they are
 * about.
 */
#include "ParcelFixture.h"

#include "space/TAreaElement.h"

#include <string>

namespace {

using mapmodels_tests::ParcelFixture;
using Tgis_Katastr = ParcelFixture;
using Tgis_SkupinaParcel = ParcelFixture;
using Tgis_Parcela = ParcelFixture;
using Tgis_ParcelaCast = ParcelFixture;

TEST_F(Tgis_Katastr, ListsHaveFixedNamesAndAreCreatedOnDemand)
{
    EXPECT_TRUE(area->NoParcely());
    EXPECT_TRUE(area->NoSkupinyParcel());
    // Asking for the list does not create it. Only the first parcel does, so callers must be ready
    // for null from an area that has none.
    EXPECT_EQ(area->GetParcely(), nullptr);
    Parcel(12, 0);
    area->FindOrCreateSkupinaParcel(1);
    ASSERT_NE(area->GetParcely(), nullptr);
    EXPECT_EQ(area->GetParcely()->GetName(), "PARCELY K");
    EXPECT_EQ(area->GetSkupinyParcel()->GetName(), "Skupiny parcel");
    // Writing a name to this list has no effect; the fixed name is read back.
    area->GetSkupinyParcel()->SetName("x");
    EXPECT_EQ(area->GetSkupinyParcel()->GetName(), "Skupiny parcel");
    EXPECT_EQ(kernel::MakeElement<Tgis_Parcely>()->GetName(), "Parcely");
    EXPECT_EQ(kernel::MakeElement<Tgis_ParCasti>()->GetName(), "Parcely_Cast");
    EXPECT_EQ(area->GetName(), "600016");
}

TEST_F(Tgis_Katastr, CachedListIsDroppedWhenTheAreaNoLongerHoldsIt)
{
    Parcel(12, 0);
    Tgis_KParcely* list = area->GetParcely();
    auto keep = kernel::MakeElement<TOwnerEntity>();
    // The second owner has to take the list before the area lets go of it, so that it outlives the
    // removal and can be given back below.
    keep->AddElement(list);
    area->RemoveElement(list);
    EXPECT_EQ(area->GetParcely(), nullptr);
    // The search goes through the same list and must not answer from one the area no longer holds.
    EXPECT_EQ(area->FindParcela(12, 0, -1), nullptr);
    // Giving the list back is enough to make its parcels findable again; they were not created
    // anew.
    area->SetParcely(list);
    EXPECT_EQ(area->GetParcely(), list);
    EXPECT_NE(area->FindParcela(12, 0, -1), nullptr);
}

TEST_F(Tgis_Katastr, FindsParcelsByNumbersAndFormerArea)
{
    auto* first = Parcel(1234, 5);
    EXPECT_EQ(first->GetKATUZE_KOD_PUV(), 0);
    // The same number with another former area is a parcel of its own, so the code is part of what
    // identifies a parcel.
    auto* second = area->FindOrCreateParcela(1234, 5, nullptr, 678);
    EXPECT_NE(second, first);
    // Passing -1 finds the first parcel although its code is 0, whereas a code that no parcel has,
    // as 1 below, finds nothing.
    EXPECT_EQ(area->FindParcela(1234, 5, -1), first);
    EXPECT_EQ(area->FindParcela(1234, 5, 678), second);
    EXPECT_EQ(area->FindParcela(1234, 5, 1), nullptr);
    // Changing the code of a filed parcel makes it findable under the new one straight away.
    second->SetKATUZE_KOD_PUV(1);
    EXPECT_EQ(area->FindParcela(1234, 5, 1), second);
}

TEST_F(Tgis_Katastr, NewParcelJoinsTheGivenGroupOnlyInItsOwnArea)
{
    auto* here = area->FindOrCreateSkupinaParcel(1);
    auto* other = model->FindOrCreateKatastr(700000);
    // Both groups have number 1, so only the area they belong to can tell them apart. The parcel
    // is still created when the group is refused, just without a group.
    auto* there = other->FindOrCreateSkupinaParcel(1);
    EXPECT_EQ(area->FindOrCreateParcela(1, 0, here, -1)->GetSkupinaParcel(), here);
    EXPECT_EQ(area->FindOrCreateParcela(2, 0, there, -1)->GetSkupinaParcel(), nullptr);
}

TEST_F(Tgis_Katastr, GroupsByComment)
{
    for (int i = 0; i < 3; ++i)
        area->FindOrCreateSkupinaParcel(i + 1);
    EXPECT_EQ(area->FindSkupinaParcelByComment("0"), nullptr);
    auto* zero = area->FindOrCreateSkupinaParcelByComment("0");
    EXPECT_EQ(zero->GetCislo(), 0);
    EXPECT_EQ(area->FindOrCreateSkupinaParcelByComment(""), zero);
    auto* les = area->FindOrCreateSkupinaParcelByComment("Les Nový");
    // Groups 1 to 3 exist beside number 0, so the next new group gets 4.
    EXPECT_EQ(les->GetCislo(), 4);
    EXPECT_EQ(les->GetComment(), "Les Nový");
    // Comments are compared without regard to case, and this includes accented letters: "Ý"
    // matches "ý". Without that, the call below would create a second group.
    EXPECT_EQ(area->FindSkupinaParcelByComment("LES NOVÝ"), les);
    EXPECT_EQ(area->FindOrCreateSkupinaParcelByComment("les nový"), les);
}

TEST_F(Tgis_Katastr, GroupCreatedByCommentGetsAFreeNumber)
{
    // Numbered by position, this group would be a second group 4 that its number could never find.
    for (int cislo : {2, 3, 4})
        area->FindOrCreateSkupinaParcel(cislo);
    // The number is one above the highest, here 4 + 1 = 5. Number 1 is free as well but is not
    // used, so gaps are not filled. An area without groups starts at 1.
    auto* created = area->FindOrCreateSkupinaParcelByComment("new");
    EXPECT_EQ(created->GetCislo(), 5);
    EXPECT_EQ(area->FindSkupinaParcel(5), created);
    auto* empty = model->FindOrCreateKatastr(1);
    EXPECT_EQ(empty->FindOrCreateSkupinaParcelByComment("first")->GetCislo(), 1);
}

TEST_F(Tgis_Katastr, SwapCisloAndSecondCode)
{
    area->SetPropertyStringByName("Cislo_", "42");
    EXPECT_EQ(area->GetPropertyLongIntByName("KU_KOD_"), 42);
    // The write itself makes the swap, even with "False" as its value. The number 600016 and the
    // second code 42 change places.
    area->SetPropertyStringByName("SwapCislo", "False");
    EXPECT_EQ(area->GetCislo(), 42);
    EXPECT_EQ(area->GetKU_KOD_(), 600016);
    EXPECT_EQ(area->GetPropertyLongIntByName("KU_KOD"), 42);
}

TEST_F(Tgis_SkupinaParcel, NamedByNumberAndSkuparWritesReachTheGroup)
{
    auto* group = area->FindOrCreateSkupinaParcel(7);
    EXPECT_EQ(group->GetName(), "7");
    EXPECT_EQ(group->GetKatastr(), area);
    // The write renumbers this group; it does not look up another group 8. The searches below must
    // find it under the new number and no longer under the old one.
    group->SetPropertyStringByName("SKUPAR_CIS", "8");
    group->SetPropertyStringByName("SKUPAR_Comment", "Dolní");
    EXPECT_EQ(area->FindSkupinaParcel(8), group);
    EXPECT_EQ(area->FindSkupinaParcel(7), nullptr);
    EXPECT_EQ(area->FindSkupinaParcelByComment("dolní"), group);
    EXPECT_TRUE(group->GetNoParcela());
    EXPECT_TRUE(group->GetNoParcast());
    EXPECT_EQ(group->GetLV(), 0);
}

TEST_F(Tgis_SkupinaParcel, OwnersAndSameMajitel)
{
    auto* group = area->FindOrCreateSkupinaParcel(1);
    auto* whole = Parcel(1, 0, 2);
    whole->SetSkupinaParcel(group);
    Tgis_Majitel* a = owners->FindOrCreateMajitel("1");
    Tgis_Majitel* b = owners->FindOrCreateMajitel("2");
    // With no owner set anywhere, the parts count as having the same one.
    EXPECT_TRUE(group->GetSameMajitel());
    EXPECT_EQ(group->GetVlastnik(), "0");
    // The owner given to the group is handed down to the parts of its parcels.
    group->SetMajitel(a);
    EXPECT_EQ(group->GetMajitel(), a);
    EXPECT_EQ(PartOf(whole, 1)->GetMajitel(), a);
    EXPECT_TRUE(group->GetSameMajitel());
    // Part 0 keeps the first owner, so the two parts now differ, and the parcel and the group both
    // report it.
    PartOf(whole, 1)->SetMajitel(b);
    EXPECT_FALSE(whole->GetSameMajitel());
    EXPECT_FALSE(group->GetSameMajitel());
    EXPECT_EQ(PartOf(whole, 1)->GetPropertyStringByName("Vlastnik"), "2");

    // An owner of the cadastral area counts for everything below it.
    Tgis_Majitel* state = owners->FindOrCreateMajitel("9");
    area->SetMajitel(state);
    EXPECT_EQ(group->GetMajitel(), state);
    EXPECT_EQ(PartOf(whole, 1)->GetMajitel(), state);
    EXPECT_EQ(whole->GetKUMajitel(), state);
    EXPECT_TRUE(whole->GetIsKUMajitel());
    // The parts were last given different owners, but the area's owner is read before theirs, so
    // the group counts as having one owner again.
    EXPECT_TRUE(group->GetSameMajitel());
}

TEST_F(Tgis_SkupinaParcel, FirstPartGivesLvFromThePartListFirst)
{
    auto* group = area->FindOrCreateSkupinaParcel(1);
    auto* whole = Parcel(1, 0, 1);
    whole->SetLV(11);
    whole->SetSkupinaParcel(group);
    EXPECT_EQ(group->GetLV(), 11);
    auto* split = Parcel(2, 0, 2);
    split->SetLV(22);
    PartOf(split, 1)->SetLVC(5);
    // Only this part joins the group; its parcel does not. The group then holds parcel 1 with LV
    // 11 and a part whose parcel has 22, and the answer changes to 22 because the part list is
    // read before the parcels.
    group->SetNextParCast(PartOf(split, 1));
    EXPECT_EQ(group->GetLV(), 22);
    EXPECT_EQ(group->GetPropertyLongIntByName("LVc"), 5);
}

TEST_F(Tgis_Parcela, NamesReadAndParse)
{
    struct Case
    {
        std::string written;
        std::int32_t parcis;
        std::int32_t parpod;
        std::string read;
    } cases[] = {
        {"12", 12, 0, "12"},    {"12/3", 12, 3, "12/3"}, {"45/x", 45, 0, "45"},
        {"abc/4", 0, 4, "0/4"}, {"-7/1", -7, 1, "-7/1"},
    };
    for (const Case& c : cases)
    {
        auto* parcel = Parcel(99, 99);
        parcel->SetName(c.written);
        EXPECT_EQ(parcel->GetCislo(), c.parcis) << c.written;
        EXPECT_EQ(parcel->GetPARPOD(), c.parpod) << c.written;
        EXPECT_EQ(parcel->GetName(), c.read) << c.written;
        EXPECT_EQ(area->FindParcela(c.parcis, c.parpod, -1), parcel) << "the index follows the new name";
        // Frees the parcel of this row, so the searches of the next one cannot meet it.
        area->GetParcely()->FreeElement(parcel);
    }
}

TEST_F(Tgis_Parcela, NumberingKindBothWays)
{
    auto* parcel = Parcel(12, 0);
    struct Case
    {
        int written;
        std::int32_t parcis;
        bool pk;
        int read;
    } cases[] = {
        {4, -12, true, 4}, {3, 12, true, 5},  {1, -12, false, 1}, {2, 12, false, 2},
        {5, 12, true, 5},  {6, -12, true, 4}, {7, 12, true, 5},
    };
    for (const Case& c : cases)
    {
        parcel->SetPropertyLongIntByName("PAR_SKU_KN", c.written);
        EXPECT_EQ(parcel->GetPARCIS(), c.parcis) << c.written;
        EXPECT_EQ(parcel->GetPK(), c.pk) << c.written;
        EXPECT_EQ(parcel->GetPropertyLongIntByName("PAR_SKU_KN"), c.read) << c.written;
    }
    EXPECT_EQ(parcel->GetPARCISAbs(), 12);
}

TEST_F(Tgis_Parcela, YesNoTexts)
{
    auto* parcel = Parcel(1, 0);
    EXPECT_EQ(parcel->GetPropertyStringByName("PUPFL_Text"), "NE");
    // The text is matched without regard to case. Other text, as "x" below, counts as no.
    parcel->SetPropertyStringByName("PUPFL_Text", "ano");
    EXPECT_TRUE(parcel->GetPUPFL());
    parcel->SetPropertyStringByName("PUPFL_Text", "");
    EXPECT_TRUE(parcel->GetPUPFL()) << "the empty text changes nothing";
    parcel->SetPropertyStringByName("PUPFL_Text", "x");
    EXPECT_FALSE(parcel->GetPUPFL());
}

TEST_F(Tgis_Parcela, PartFindersAndTheirNextForms)
{
    auto* parcel = Parcel(1, 0, 4);
    // Each row gives PKCIS, PKPOD and PK_Dil of one part. Parts 0 and 3 have the same numbers and
    // are told apart only by the GP mark set below.
    const std::int32_t pk[][3] = {{5, 1, 1}, {5, 1, 2}, {6, 0, 1}, {5, 1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        PartOf(parcel, i)->SetPKCIS(pk[i][0]);
        PartOf(parcel, i)->SetPKPOD(pk[i][1]);
        PartOf(parcel, i)->SetPK_Dil(pk[i][2]);
    }
    PartOf(parcel, 3)->SetGP(true);
    EXPECT_EQ(parcel->FindParCastByPK(5, 1, false, false), PartOf(parcel, 0));
    // With both flags true the part marked GP answers, although part 0 with the same numbers comes
    // first.
    EXPECT_EQ(parcel->FindParCastByPK(5, 1, true, true), PartOf(parcel, 3));
    EXPECT_EQ(parcel->FindNextParCastByPK(PartOf(parcel, 0), 5, 1, false, false), PartOf(parcel, 1));
    // Part 3 is the last one, and the search does not start again from the front.
    EXPECT_EQ(parcel->FindNextParCastByPK(PartOf(parcel, 3), 5, 1, false, false), nullptr);
    EXPECT_EQ(parcel->FindParCastByPKDil(5, 1, 2, false, false), PartOf(parcel, 1));
    // Part 3 carries the GP mark and is still found, so with both flags false the mark plays no
    // role.
    EXPECT_EQ(parcel->FindNextParCastByPKDil(PartOf(parcel, 0), 5, 1, 1, false, false), PartOf(parcel, 3));
    EXPECT_EQ(parcel->FindParCastByDil(1, false, true), PartOf(parcel, 0));
    EXPECT_EQ(parcel->FindNextParCastByDil(PartOf(parcel, 0), 1, false, false), PartOf(parcel, 2));
    // Null as the starting part searches from the first one.
    EXPECT_EQ(parcel->FindNextParCastByDil(nullptr, 2, false, false), PartOf(parcel, 1));
    EXPECT_EQ(parcel->FindParCastByDil(9, false, false), nullptr);
}

TEST_F(Tgis_Parcela, FindParCastByXYHitsThePartGeometry)
{
    auto* parcel = Parcel(1, 0, 2);
    auto* square = kernel::NewElement<TAreaElement>();
    // Writing out the first pair fixes the element type for the braced ones after it. The ring is
    // left open here, with four points and no repeated first one, and the area still comes out as
    // 10000.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 100.0}, {100.0, 100.0}, {100.0, 0.0}})
        square->AddXY(x, y);
    square->RecalculateRect();
    PartOf(parcel, 1)->SetGeometry(square);
    EXPECT_EQ(parcel->FindParCastByXY(50, 50), PartOf(parcel, 1));
    EXPECT_EQ(parcel->FindParCastByXY(150, 50), nullptr);
    EXPECT_DOUBLE_EQ(PartOf(parcel, 1)->GetPlocha(), 10000);
    // The other part has no geometry and adds nothing, so the parcel's area is that of this part.
    EXPECT_DOUBLE_EQ(parcel->GetPlocha(), 10000);
    EXPECT_DOUBLE_EQ(PartOf(parcel, 1)->GetPlocha_ha(), 1);
}

TEST_F(Tgis_Parcela, AreasAndRecordedAreas)
{
    auto* parcel = Parcel(1, 0, 2);
    PartOf(parcel, 0)->SetVymera(1.5);
    PartOf(parcel, 1)->SetPropertyStringByName("AddVymera", "2");
    // Each write to "AddVymera" adds to the recorded area: 2 and then 0.25 make 2.25. The decimal
    // comma is accepted. Together with the 1.5 of the other part the parcel has 3.75.
    PartOf(parcel, 1)->SetPropertyStringByName("AddVymera", "0,25");
    EXPECT_DOUBLE_EQ(PartOf(parcel, 1)->GetVymera(), 2.25);
    EXPECT_DOUBLE_EQ(parcel->GetMultiVymera(), 3.75);
    EXPECT_DOUBLE_EQ(PartOf(parcel, 0)->GetMultiVymera(), 3.75);
    EXPECT_TRUE(PartOf(parcel, 0)->GetMultiparcela());
    EXPECT_FALSE(Parcel(2, 0, 1)->GetMultiparcela());
}

TEST_F(Tgis_Parcela, MovingToAnotherAreaAndToNone)
{
    auto* parcel = Parcel(1, 0, 1);
    auto* other = model->FindOrCreateKatastr(700000);
    // A part has no area of its own to change, so the whole parcel moves and is found only in the
    // new area.
    PartOf(parcel, 0)->SetKatastr(other);
    EXPECT_EQ(parcel->GetKatastr(), other);
    EXPECT_EQ(area->FindParcela(1, 0, -1), nullptr);
    EXPECT_EQ(other->FindParcela(1, 0, -1), parcel);
    EXPECT_EQ(PartOf(parcel, 0)->GetKU_KOD(), 700000);

    // A parcel that a group keeps only leaves its area; one that nothing keeps is freed with it.
    auto* group = other->FindOrCreateSkupinaParcel(1);
    parcel->SetSkupinaParcel(group);
    parcel->SetKatastr(nullptr);
    EXPECT_EQ(parcel->GetKatastr(), nullptr);
    EXPECT_EQ(parcel->GetKU_KOD(), -1);
    EXPECT_EQ(group->GetParcely()->ElementsCount(), 1);
    auto* alone = Parcel(2, 0, 1);
    // Watches the parcel from before the call, because the pointer itself must not be followed
    // once the parcel is freed.
    kernel::Alive alive(alone);
    alone->SetKatastr(nullptr);
    EXPECT_FALSE(alive);
}

TEST_F(Tgis_ParcelaCast, NamesOfParts)
{
    auto orphan = kernel::MakeElement<::Tgis_ParcelaCast>();
    EXPECT_EQ(orphan->GetName(), "?");
    EXPECT_EQ(orphan->GetParNameAbs(), "?");
    EXPECT_EQ(orphan->GetPUPFL_Text(), "NE");
    EXPECT_EQ(orphan->GetPAR_SKU_KN(), 2);
    // Without a parcel there is nowhere to keep the number, so the write is dropped and 0 is read
    // back.
    orphan->SetPARCIS(5);
    EXPECT_EQ(orphan->GetPARCIS(), 0);

    auto* single = Parcel(12, 3, 1);
    EXPECT_EQ(PartOf(single, 0)->GetName(), "12/3");
    auto* parcel = Parcel(12, 4, 3);
    // A part is numbered from 1 within its parcel, and the number is shown only when there are
    // several parts: index 1 gives ".2", while the single part above has no suffix.
    EXPECT_EQ(PartOf(parcel, 1)->GetName(), "12/4.2");
    EXPECT_EQ(PartOf(parcel, 2)->GetPARCAST(), 3);
    // Renames the parcel through one of its parts. The ".7" does not become part of the parcel's
    // name, and the other parts see the new name too.
    PartOf(parcel, 1)->SetName("-30/2.7");
    EXPECT_EQ(parcel->GetName(), "-30/2");
    EXPECT_EQ(PartOf(parcel, 0)->GetParNameAbs(), "30/2");
    // The ditto form puts ".." for the first number and keeps the second.
    EXPECT_EQ(PartOf(parcel, 0)->GetParNameAbsDTTO(), "../2");
    EXPECT_EQ(PartOf(single, 0)->GetPropertyStringByName("ParName"), "12/3");
}

TEST_F(Tgis_ParcelaCast, PkNames)
{
    auto* part = Parcel(1, 0, 1)->FirstParCast();
    struct Case
    {
        std::string written;
        std::int32_t pkcis;
        std::int32_t pkpod;
        std::string name;
        std::string ditto;
    } cases[] = {
        {"120/2", 120, 2, "120/2", "../2"}, {"120", 120, 0, "120", "120"},
        {"x/3", 120, 0, "120", "120"}, // refused: was 0/3, read by digits
        {"120/3a", 120, 0, "120", "120"},   {"", 0, 0, "0", "0"},
    };
    for (const Case& c : cases)
    {
        part->SetPropertyStringByName("PKName", c.written);
        EXPECT_EQ(part->GetPKCIS(), c.pkcis) << c.written;
        EXPECT_EQ(part->GetPKPOD(), c.pkpod) << c.written;
        EXPECT_EQ(part->GetPKName(), c.name) << c.written;
        EXPECT_EQ(part->GetPropertyStringByName("PKNameDtto"), c.ditto) << c.written;
        EXPECT_EQ(part->GetPK_Text(), c.pkcis > 0 ? "ANO" : "NE");
    }
}

TEST_F(Tgis_ParcelaCast, NumberingKindOfParts)
{
    auto* parcel = Parcel(-12, 0, 1);
    auto* part = parcel->FirstParCast();
    EXPECT_EQ(part->GetPAR_SKU_KN(), 1);
    // The kind is worked out from what is set, and each step outranks the one before: a negative
    // number alone gives 1, a PKCIS gives 4, GP gives 6 and NEP gives 3.
    part->SetPKCIS(5);
    EXPECT_EQ(part->GetPAR_SKU_KN(), 4);
    part->SetGP(true);
    EXPECT_EQ(part->GetPAR_SKU_KN(), 6);
    part->SetNEP(true);
    EXPECT_EQ(part->GetPAR_SKU_KN(), 3);

    part->SetNEP(false);
    // Writing kind 2 clears GP and also reaches the parcel, whose number turns from -12 to 12.
    part->SetPropertyLongIntByName("PAR_SKU_KN", 2);
    EXPECT_FALSE(part->GetGP());
    EXPECT_EQ(parcel->GetCislo(), 12);
    part->SetPropertyLongIntByName("PAR_SKU_KN", 3);
    EXPECT_TRUE(part->GetNEP());
    EXPECT_TRUE(parcel->GetPK());
    part->SetPropertyLongIntByName("PAR_SKU_KN", 7);
    EXPECT_TRUE(part->GetGP());
    EXPECT_TRUE(part->GetNEP()) << "NEP is set by kind 3 and never cleared here";
}

TEST_F(Tgis_ParcelaCast, GroupOfAOnePartParcelMovesTheParcel)
{
    auto* g1 = area->FindOrCreateSkupinaParcel(1);
    auto* parcel = Parcel(1, 0, 1);
    auto* part = parcel->FirstParCast();
    // A parcel with one part cannot be divided between groups, so the parcel itself joins and the
    // part keeps no group of its own.
    part->SetSkupinaParcel(g1);
    EXPECT_EQ(parcel->GetSkupinaParcel(), g1);
    EXPECT_EQ(part->OwnSkupinaParcel(), nullptr);
    EXPECT_EQ(part->GetSKUPAR_CIS(), 1);
    EXPECT_EQ(parcel->GetSKUPAR_CIS(), 1);
}

TEST_F(Tgis_ParcelaCast, GroupMovesOfATwoPartParcel)
{
    auto* g1 = area->FindOrCreateSkupinaParcel(1);
    auto* g2 = area->FindOrCreateSkupinaParcel(2);
    g2->SetComment("druhá");
    auto* parcel = Parcel(1, 0, 2);
    parcel->SetSkupinaParcel(g1);
    auto* a = PartOf(parcel, 0);
    auto* b = PartOf(parcel, 1);

    // The parcel now lies in two groups, so it belongs to neither as a whole. The part that did
    // not move must get the old group as its own, or it would lose its place in group 1 along with
    // the parcel.
    a->SetSkupinaParcel(g2);
    EXPECT_EQ(parcel->GetSkupinaParcel(), nullptr);
    EXPECT_EQ(parcel->GetSKUPAR_CIS(), -1);
    EXPECT_EQ(a->OwnSkupinaParcel(), g2);
    EXPECT_EQ(b->OwnSkupinaParcel(), g1);
    EXPECT_EQ(a->GetSKUPAR_Comment(), "druhá");
    EXPECT_TRUE(g1->GetNoParcela());

    // Both parts are in one group again, so the parcel joins it as a whole and the parts' own
    // groups are cleared. Otherwise the group would hold the same land twice, by parcel and by
    // part.
    b->SetSkupinaParcel(g2);
    EXPECT_EQ(parcel->GetSkupinaParcel(), g2);
    EXPECT_EQ(a->OwnSkupinaParcel(), nullptr);
    EXPECT_EQ(b->OwnSkupinaParcel(), nullptr);
    EXPECT_TRUE(g1->GetNoParcast());
    EXPECT_TRUE(g2->GetNoParcast());
    EXPECT_EQ(b->GetSkupinaParcel(), g2);
}

TEST_F(Tgis_ParcelaCast, ValuesOfTheParcelPassThrough)
{
    auto* parcel = Parcel(7, 1, 1);
    auto* part = parcel->FirstParCast();
    part->SetPropertyStringByName("LV", "321");
    part->SetPropertyStringByName("Kultura", "10");
    part->SetPropertyStringByName("PUPFL", "True");
    // The decimal comma is read as in "AddVymera", and the value goes to the parcel's area, not to
    // the part's own.
    part->SetPropertyStringByName("PAR_Vymera", "1,5");
    part->SetPropertyStringByName("PK", "True");
    EXPECT_EQ(parcel->GetLV(), 321);
    EXPECT_EQ(parcel->GetKultura(), 10);
    EXPECT_TRUE(parcel->GetPUPFL());
    EXPECT_TRUE(parcel->GetPK());
    EXPECT_DOUBLE_EQ(parcel->GetVymera(), 1.5);
    EXPECT_EQ(part->GetPropertyStringByName("PUPFL_Text"), "ANO");
    // Changes the name of the parcel from 7/1 to 7/4 through the part, and the area must find it
    // there.
    part->SetPropertyStringByName("PARPOD", "4");
    EXPECT_EQ(area->FindParcela(7, 4, -1), parcel);
    EXPECT_EQ(part->GetKATUZE_KOD_PUV(), 0);

    auto* other = Parcel(8, 0);
    // The old parcel loses its only part but is not freed by this call, so it can still be asked.
    part->SetParcela(other);
    EXPECT_EQ(part->GetParcela(), other);
    EXPECT_TRUE(parcel->NoElements());
    part->SetParcela(nullptr);
    EXPECT_EQ(part->GetParcela(), other) << "a part is never left to no parcel";
}

} // namespace
