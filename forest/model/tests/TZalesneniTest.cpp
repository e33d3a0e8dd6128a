// Afforestation records: the storey's kind and area, the distribution of an area over the records' shares and
// the shares from the areas.
#include "testsupport/forest/StoreyFixture.h"
#include "kernel/PublishedProperties.h"

#include <gtest/gtest.h>

using storey_test::Unit;

namespace {

// Hangs the record in the storey's set first and then writes species, share and area. The area is
// 0 unless given, so a distribution test starts from records without areas and sees only what the
// storey hands out. The set keeps the record; the pointer is for checking it after calls on the
// storey.
TZalesneni* Zaznam(TEtaz& etaz, const std::string& zkratka, std::int32_t procento, double plocha = 0)
{
    auto* zaznam = kernel::NewElement<TZalesneni>();
    etaz.GetZalesneniMN()->AddElement(zaznam);
    zaznam->SetZAL_DR(zkratka);
    zaznam->SetZAL_DR_P(procento);
    zaznam->SetZAL_P(plocha);
    return zaznam;
}

} // namespace

TEST(TZalesneniMN, AreaDistributedByShares)
{
    struct Case
    {
        std::vector<std::int32_t> shares;
        double written;
        std::vector<double> areas;
    };
    // Areas are cut to two decimals: 0.1 over 33, 33 and 34 gives 0.03 twice and the rest, 0.04,
    // to the largest share. Shares of 30 and 30 take 0.6 each of 2 and leave the remainder out,
    // while 60 and 50 exceed 100 and nothing is distributed.
    for (const Case& c : {Case{{33, 33, 34}, 0.1, {0.03, 0.03, 0.04}}, Case{{30, 30}, 2, {0.6, 0.6}},
                          Case{{60, 50}, 1, {0, 0}}, Case{{50, 50}, 1.005, {0.5, 0.5}}})
    {
        Unit u;
        std::vector<TZalesneni*> records;
        for (std::int32_t share : c.shares)
            records.push_back(Zaznam(*u.etaz, "S" + std::to_string(records.size()), share));
        u.etaz->SetZAL_P_RUR(c.written);
        // The storey keeps the written area even where the records received nothing.
        EXPECT_DOUBLE_EQ(u.etaz->GetZAL_P_RUR(), c.written);
        for (std::size_t i = 0; i < records.size(); ++i)
            EXPECT_NEAR(records[i]->GetZAL_P(), c.areas[i], 1e-9) << c.written << " record " << i;
    }
}

TEST(TZalesneniMN, LargestShareTakesTheRemainder)
{
    Unit u;
    TZalesneni* a = Zaznam(*u.etaz, "BK", 33);
    // The largest share stands in the middle, so the remainder is seen to follow the share and not
    // the position.
    TZalesneni* b = Zaznam(*u.etaz, "DB", 34);
    TZalesneni* c = Zaznam(*u.etaz, "SM", 33);
    u.etaz->GetZalesneniMN()->SetPlochaZalesneni(0.1);
    EXPECT_NEAR(b->GetZAL_P(), 0.04, 1e-9);
    EXPECT_NEAR(a->GetZAL_P() + b->GetZAL_P() + c->GetZAL_P(), 0.1, 1e-9);
    EXPECT_TRUE(a->GetBylEditovan());
    EXPECT_NEAR(u.etaz->GetZAL_P(), 0.1, 1e-9);
    EXPECT_EQ(GetPropStringByName(u.etaz, "ZAL_DRUH_ETAZ"), "") << "the own kind '-' reads the first record's";
    EXPECT_EQ(u.etaz->GetZastoupeniDrevinZal(), 100);
    EXPECT_EQ(u.etaz->GetZalesneniMN()->GetProcentoZalesneni(), 100);
    // Of the three species only SM counts as a conifer.
    EXPECT_NEAR(u.etaz->GetZalesneniMN()->GetPl_Jehlicnata(), c->GetZAL_P(), 1e-9);
    EXPECT_EQ(u.etaz->GetZalesneniDoPece(), "BK 33%, DB 34%, SM 33%");

    Unit empty;
    // Without records there is nothing to take the area, and the storey's own area stays 0 as
    // well.
    empty.etaz->GetZalesneniMN()->SetPlochaZalesneni(1);
    EXPECT_EQ(empty.etaz->GetZalesneniDoPece(), "");
    EXPECT_DOUBLE_EQ(empty.etaz->GetZAL_P_RUR(), 0);
}

TEST(TZalesneniMN, KindOfTheStoreyAndItsForms)
{
    Unit u;
    EXPECT_EQ(u.etaz->GetZAL_DRUH_xml(), "") << "kind '-'";
    // Blank text is turned into "-", the value that means no kind of its own.
    u.etaz->SetZAL_DRUH_xml("  ");
    EXPECT_EQ(u.etaz->GetZAL_DRUH(), "-");
    TZalesneni* zaznam = Zaznam(*u.etaz, "BK", 100);
    zaznam->SetZAL_DRUH("2");
    EXPECT_EQ(u.etaz->GetZAL_DRUH(), "2") << "the own kind '-' reads the records'";
    u.etaz->SetZAL_DRUH("3");
    EXPECT_EQ(u.etaz->GetZAL_DRUH(), "3");
    EXPECT_EQ(zaznam->GetZAL_DRUH(), "3") << "copied into the records";
    EXPECT_TRUE(zaznam->GetBylEditovan());
    struct Case
    {
        const char* kind;
        const char* zkratka;
    };
    // Blanks around the kind are ignored, as " 5" shows, and kinds without an abbreviation give an
    // empty text.
    for (const Case& c :
         {Case{"1", "H"}, Case{"2", "V"}, Case{"3", "HP"}, Case{" 5", "P"}, Case{"4", ""}, Case{"-", ""}})
    {
        u.etaz->SetZAL_DRUH(c.kind);
        EXPECT_EQ(u.etaz->GetZAL_DRUH_zkratka(), c.zkratka) << c.kind;
    }
    u.etaz->SetZAL_P_RUR(1.5);
    EXPECT_EQ(u.etaz->GetZAL_P_xml(), "1.50");
    EXPECT_EQ(GetPropStringByName(u.etaz, "ZAL_P_xml"), "1.50");
    // A comma is accepted on input although the exchange form writes a point. The only record has
    // a share of 100, so it receives the whole 2.25.
    u.etaz->SetZAL_P_xml("2,25");
    EXPECT_NEAR(zaznam->GetZAL_P(), 2.25, 1e-9);
    EXPECT_EQ(zaznam->GetZAL_P_st(), "  2,25") << "the platform's decimal comma";
    // The text form also takes a point and outer blanks, whatever separator it writes.
    zaznam->SetZAL_P_st(" 0.5 ");
    EXPECT_DOUBLE_EQ(zaznam->GetZAL_P(), 0.5);

    Unit none;
    // No afforestation gives an empty text, not "0.00".
    EXPECT_EQ(none.etaz->GetZAL_P_xml(), "");
}

TEST(TZalesneniMN, SharesFromAreas)
{
    struct Case
    {
        std::vector<double> areas;
        std::vector<std::int32_t> shares;
    };
    // Three equal areas give 33 each, and the missing 1 goes to the first of them. An area as
    // small as 0.0005 is no basis for shares, so the old 7 and 9 stay.
    for (const Case& c :
         {Case{{0.2, 0.3, 0.5}, {20, 30, 50}}, Case{{1, 1, 1}, {34, 33, 33}}, Case{{0.0005, 0}, {7, 9}}})
    {
        Unit u;
        std::vector<TZalesneni*> records;
        // The starting shares, 7 for the first record and 9 for the rest, differ from the computed
        // ones, so untouched records can be recognised.
        for (double area : c.areas)
            records.push_back(Zaznam(*u.etaz, "S" + std::to_string(records.size()), records.empty() ? 7 : 9, area));
        u.etaz->GetZalesneniMN()->SpoctiProcentaZPloch();
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            EXPECT_EQ(records[i]->GetZAL_DR_P(), c.shares[i]) << c.areas[0] << " record " << i;
            // Shares computed this way do not mark the records as edited, whereas distributing an
            // area does.
            EXPECT_FALSE(records[i]->GetBylEditovan());
        }
    }
}

TEST(TZalesneniMN, StoreyCorrectionsAndCancelling)
{
    Unit u;
    TZalesneni* a = Zaznam(*u.etaz, "BK", 60, 0.6);
    TZalesneni* b = Zaznam(*u.etaz, "DB", 30, 0.4);
    u.etaz->UpravProcentaZalesneni();
    // 60 and 30 leave 10 percent open, which the larger share takes.
    EXPECT_EQ(a->GetZAL_DR_P(), 70) << "the areas add up to the storey's: the largest share takes the rest";
    u.etaz->SetZAL_P_RUR(1.2);
    // The new shares apply at once: 1.2 * 0.7 = 0.84 and 1.2 * 0.3 = 0.36.
    EXPECT_NEAR(a->GetZAL_P(), 0.84, 1e-9);
    EXPECT_NEAR(b->GetZAL_P(), 0.36, 1e-9);
    // The areas now add up to 0.86, which is 0.34 short of 1.2; the 0.5 is still the largest and
    // grows to 0.84.
    a->SetZAL_P(0.5);
    u.etaz->UpravPlochyZalesneni();
    EXPECT_NEAR(a->GetZAL_P(), 0.84, 1e-9) << "the largest area takes the difference to 1.2";

    u.etaz->SetTO_P(0.5);
    // The felling area was 0.5 and the afforestation 1.2, so only the felling area takes the new
    // 0.8.
    u.etaz->SetTO_P_ZAL(0.8);
    EXPECT_DOUBLE_EQ(u.etaz->GetTO_P(), 0.8);
    EXPECT_NEAR(u.etaz->GetZAL_P(), 1.2, 1e-9) << "the afforestation did not equal the felling area";

    // The storey gets a kind of its own first, so the "-" read after cancelling shows that this
    // kind was cleared along with the records.
    u.etaz->SetZAL_DRUH("1");
    u.etaz->ZrusZalesneni();
    EXPECT_EQ(u.etaz->GetZalesneniMN()->ElementsCount(), 0);
    EXPECT_EQ(u.etaz->GetZAL_DRUH(), "-");
    EXPECT_DOUBLE_EQ(u.etaz->GetZAL_P_RUR(), 0);
    EXPECT_TRUE(u.etaz->GetBylEditovan());
}
