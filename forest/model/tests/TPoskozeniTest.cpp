// Damage records: the extent in tenths, the exchange forms, the texts and their joining on the tree.
#include "testsupport/forest/StoreyFixture.h"
#include "kernel/PublishedProperties.h"

#include <gtest/gtest.h>

#include <exception>

using storey_test::Unit;

namespace {

// Attaches the new record to the tree's set before kind and extent are written, so both setters
// run on a record that already has its owner. The tests read through the returned pointer and
// never free it.
TPoskozeni* Poskozeni(TDrevina& drevina, std::int32_t kod, std::int32_t rozsah)
{
    auto* poskozeni = kernel::NewElement<TPoskozeni>();
    drevina.GetPoskozeniMN()->AddElement(poskozeni);
    poskozeni->SetPOSKOZ_D(kod);
    poskozeni->SetPOSKOZ_R(rozsah);
    return poskozeni;
}

} // namespace

TEST(TPoskozeni, ExtentInTenths)
{
    auto poskozeni = kernel::MakeElement<TPoskozeni>();
    struct Case
    {
        std::int32_t percent;
        std::int32_t tenths;
        const char* xml;
    };
    // Tenths round a half to the even digit and do not fall below 1: 25 percent is 2.5 and gives
    // 2, 35 is 3.5 and gives 4, while 4 is 0.4 and is lifted to 1. Zero also reads as 1 tenth, yet
    // its exchange text is empty.
    for (const Case& c : {Case{4, 1, "1"}, Case{25, 2, "2"}, Case{35, 4, "4"}, Case{0, 1, ""}, Case{100, 10, "10"}})
    {
        poskozeni->SetPOSKOZ_R(c.percent);
        EXPECT_EQ(poskozeni->GetPOSKOZ_R10(), c.tenths) << c.percent;
        EXPECT_EQ(poskozeni->GetPOSKOZ_R_xml(), c.xml) << c.percent;
    }
    // The exchange text counts tenths, so "3" is stored as 30 percent.
    poskozeni->SetPOSKOZ_R_xml("3");
    EXPECT_EQ(poskozeni->GetPOSKOZ_R(), 30);
    // The exchange file's text is read whole: what is no number is refused and the value stays.
    for (const char* refused : {"x", "3a", "1.5"})
    {
        EXPECT_THROW(poskozeni->SetPOSKOZ_R_xml(refused), std::exception) << refused;
        EXPECT_THROW(poskozeni->SetPOSKOZ_D_xml(refused), std::exception) << refused;
    }
    // Ten times this number is 3000000000, above the 2147483647 that a signed 32-bit value can
    // reach.
    EXPECT_THROW(poskozeni->SetPOSKOZ_R_xml("300000000"), std::exception) << "tenths the percent field cannot hold";
    EXPECT_EQ(poskozeni->GetPOSKOZ_R(), 30);
    poskozeni->SetPOSKOZ_R_xml(" ");
    EXPECT_EQ(poskozeni->GetPOSKOZ_R(), 0) << "a blank value is none";
    poskozeni->SetPOSKOZ_R10(2);
    EXPECT_EQ(poskozeni->GetPOSKOZ_R(), 20);
    EXPECT_EQ(poskozeni->GetPOSKOZ_D_xml(), "") << "kind 0";
    // A leading blank is skipped, although a trailing letter as in "3a" is refused.
    poskozeni->SetPOSKOZ_D_xml(" 12");
    EXPECT_EQ(poskozeni->GetPOSKOZ_D(), 12);
}

TEST(TPoskozeni, TextsAndTheTreeJoin)
{
    Unit u;
    u.Prirad("tb_posk", "Cis_Posk.DB", {"Kod", "POPIS"}, {{"12", "okus"}, {"5", "loupání"}});
    TDrevina* drevina = u.Drevina("SM", 100);
    TPoskozeni* okus = Poskozeni(*drevina, 12, 30);
    Poskozeni(*drevina, 5, 10);
    EXPECT_EQ(okus->GetPOSKOZ_ciselne(), "12-30%");
    EXPECT_EQ(okus->GetPOSKOZ_Slovne(), "okus -30%");
    EXPECT_EQ(GetPropStringByName(drevina, "Poskozeni_Ciselne_sMezerou"), "12-30% 5-10%");
    // The joined texts follow the order in which the records were added, 12 before 5, not the
    // order of the codes. The forms differ in the separator: a blank in one, "@$&" in the other.
    EXPECT_EQ(drevina->GetPoskozeni_Ciselne_Prelamane(), "12-30%@$&5-10%");
    EXPECT_EQ(drevina->GetPoskozeni_Slovne_Prelamane(), "okus -30%@$&loupání -10%");
    EXPECT_EQ(okus->OwnerDrevina(), drevina);
    EXPECT_EQ(okus->GetCeleOznaceni(), drevina->GetCeleOznaceni() + " Posk: 12");
    // Kind 99 has no row in the table filled above, so the look-up fails.
    TPoskozeni* neznamy = Poskozeni(*drevina, 99, 10);
    EXPECT_NE(neznamy->GetPOSKOZ_D_nazev().find('*'), std::string::npos) << "the look-up's marker";
    EXPECT_EQ(u.Drevina("BK")->GetPoskozeni_Ciselne_sMezerou(), "");
}
