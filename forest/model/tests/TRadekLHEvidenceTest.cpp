// The rows of the forest-management record, their sets and the bark-beetle balance.
#include "forest/model/TRadekLHEvidence.h"

#include "testsupport/forest/CodeListFixture.h"
#include "forest/model/ForestPackage.h"
#include "kernel/TElement.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kernel::MakeElement;

// Fills date, activity and amount first and adds the row to the set last, so the set receives a
// finished row. Tests that need more, such as ODD, write it afterwards through the returned
// pointer. In the balance tests activity 111 with sub-activity 5 counts as felled and 700 with 0
// as found.
TRadekLHEvidence* PridejRadek(TRadekLHEvidenceMN& set, std::int32_t rok, std::int32_t mesic, std::int32_t den,
                              std::int32_t vykon, std::int32_t podVykon, double mnozstvi)
{
    auto* row = kernel::NewElement<TRadekLHEvidence>();
    row->SetRok(rok);
    row->SetMesic(mesic);
    row->SetDen(den);
    row->SetVykon(vykon);
    row->SetPodVykon(podVykon);
    row->SetMnozstvi(mnozstvi);
    set.AddElement(row);
    return row;
}

TEST(TRadekLHEvidence, DerivedKeys)
{
    auto row = MakeElement<TRadekLHEvidence>();
    row->SetODD(7);
    row->SetDIL("a");
    row->SetPOR("1");
    row->SetPSK("1a");
    row->SetETAZ("1");
    EXPECT_EQ(row->GetPSK(), " 1a");
    // The key is a run of padded parts: ODD 7 filled to four places as "---7", then "a", "1", the
    // PSK " 1a" and the storey " 1 ". The second form differs only in filling ODD with blanks.
    EXPECT_EQ(row->GetOddDilPorPskEtMinus(), "---7a1 1a 1 ");
    EXPECT_EQ(row->GetOddDilPorPskEt(), "   7a1 1a 1 ");
    EXPECT_EQ(row->GetPropertyStringByName("OddDilPorPskEtMinus"), "---7a1 1a 1 ");

    // Without its own storey the row reads the storey from the path of the stand group.
    row->SetETAZ("");
    // The part before the slash becomes the storey, and each part is padded to three characters.
    row->SetPSK("2/1");
    EXPECT_EQ(row->GetETAZ(), " 2 ");
    EXPECT_EQ(row->GetPSK(), " 2 / 1 ");

    row->SetVykon(111);
    row->SetPodVykon(5);
    row->SetRok(2009);
    row->SetMesic(3);
    row->SetDen(7);
    // Fixed widths keep such keys sortable as text: 0111, 005, 02009, 003 and 007 make the 18
    // characters.
    EXPECT_EQ(row->GetVykPodvykDat(), "011100502009003007");
    EXPECT_EQ(row->GetVykPodvykDat().size(), 18u);
    // The same widths in another order: 02009, 003, 0111.
    EXPECT_EQ(row->GetRokMesicVykon(), "020090030111");
    // The code is the activity times 1000 plus the sub-activity: 111 * 1000 + 5.
    EXPECT_EQ(row->GetKod(), 111005);
    row->SetRokZadani(2010);
    row->SetMesicZadani(12);
    row->SetDenZadani(1);
    row->SetZadaniHodina(8);
    row->SetZadaniMinuta(30);
    row->SetZadaniVterina(5);
    // The year takes five places and the other five parts three each: 02010, 012, 001, 008, 030,
    // 005.
    EXPECT_EQ(row->GetCasZadani(), "02010012001008030005");
    // A longer number stays whole.
    row->SetODD(12345);
    EXPECT_EQ(row->GetOddDilPorPskEtMinus().substr(0, 5), "12345");
}

TEST(TRadekLHEvidence, ActivityNamesComeFromTheSetsTable)
{
    codelists_test::CodeListFolder folder;
    // The table is keyed by the joined code, so "111005" answers a row with activity 111 and
    // sub-activity 5.
    codelists_test::WriteTable(folder.File("Cinnosti.DB"), codelists_test::TextFields({"Kod", "POPIS", "SRAFA"}),
                               {"Kod"}, {{"111005", "těžba kůrovcová", "S12"}});
    auto table = codelists_test::OpenTable(folder.File("Cinnosti.DB"));

    // A row outside a set has nowhere to look and gives empty texts, not a marker.
    auto alone = MakeElement<TRadekLHEvidence>();
    EXPECT_EQ(alone->GetNazevCinnosti(), "");
    EXPECT_EQ(alone->GetSrafa(), "");

    auto set = MakeElement<TRadekLHEvidenceMN>();
    TRadekLHEvidence* row = PridejRadek(*set, 2009, 3, 7, 111, 5, 1);
    EXPECT_EQ(row->OwnerEvidence(), set.get());
    EXPECT_EQ(row->GetSrafa(), "*") << "a set without an activity table";
    EXPECT_EQ(row->GetNazevCinnosti().substr(0, 5), "*zz1*");

    set->SetTabulkaCinnosti(table.get());
    EXPECT_EQ(row->GetNazevCinnosti(), "těžba kůrovcová");
    EXPECT_EQ(row->GetSrafa(), "S12");
    // The code becomes 111006, which the table lacks. The marker changes from zz1 to zz2, so a
    // missing table and a missing code can be told apart, and the name found before is not kept.
    row->SetPodVykon(6);
    EXPECT_EQ(row->GetNazevCinnosti().substr(0, 5), "*zz2*");
}

TEST(TRadekLHEvidenceMN, RegisteredWithItsSortOrder)
{
    Forest_Initialize();
    EXPECT_EQ(FindMevraClass("TRadekLHEvidenceMN"), &TRadekLHEvidenceMN::StaticClass());
    EXPECT_EQ(FindMevraClass("TRadekLHEvidence"), &TRadekLHEvidence::StaticClass());
    auto set = MakeElement<TRadekLHEvidenceMN>();
    EXPECT_EQ(set->GetPredponaName(), "R_LHEVID");
    // The sort order is published as the name of its enumerator, and a new set starts with
    // EvDlePSK.
    EXPECT_EQ(set->GetPropertyStringByName("Druhtrideni"), "EvDlePSK");
    set->SetPropertyStringByName("Druhtrideni", "EvDleCasuZadani");
    EXPECT_EQ(set->GetDruhtrideni(), EvDleCasuZadani);
}

TEST(TRadekLHEvidenceMN, SelectsTheRunOfAKeyInTheSortedRecord)
{
    auto record = MakeElement<TRadekLHEvidenceMN>();
    // Rows go in by rising ODD, so those of one key lie side by side: two, one and three of them.
    for (std::int32_t odd : {1, 1, 2, 3, 3, 3})
        PridejRadek(*record, 2009, 1, 1, 100, 0, 1)->SetODD(odd);
    struct Case
    {
        const char* key;
        int rows;
    };
    // The key must carry its full padding, so "--1" finds nothing, while blanks around it are
    // ignored. "---0" and "---4" fall before the first and after the last key.
    const Case cases[] = {{"---1", 2}, {"---2", 1}, {"---3", 3}, {"---0", 0}, {"---4", 0}, {"--1", 0}, {" ---3 ", 3}};
    for (const Case& c : cases)
    {
        auto target = MakeElement<TRadekLHEvidenceMN>();
        record->PridejRadkyKlice(c.key, *target);
        EXPECT_EQ(target->ElementsCount(), c.rows) << c.key;
    }
    auto target = MakeElement<TRadekLHEvidenceMN>();
    MakeElement<TRadekLHEvidenceMN>()->PridejRadkyKlice("---1", *target);
    EXPECT_EQ(target->ElementsCount(), 0) << "an empty record";
}

TEST(TMesicKurovceMN, ThirteenMonths)
{
    auto months = MakeElement<TMesicKurovceMN>();
    // Entry 0 holds the balance carried over from earlier years and entries 1 to 12 are the
    // months, so a month number is used as the index without a shift.
    EXPECT_EQ(months->ElementsCount(), 13);
    EXPECT_EQ(months->GetRok(), 0);
    EXPECT_NE(months->Mesic(0), nullptr);
    EXPECT_NE(months->Mesic(12), nullptr);
    EXPECT_EQ(months->Mesic(13), nullptr);
    EXPECT_EQ(months->Mesic(-1), nullptr);
    EXPECT_EQ(months->GetPredponaName(), "Kurovec");
}

TEST(TMesicKurovceMN, BalanceOfAYear)
{
    auto set = MakeElement<TRadekLHEvidenceMN>();
    // Earlier years: 10.5 felled and 3.5 found, both halves rounded to the even integer: −10 + 4.
    PridejRadek(*set, 2008, 5, 1, 111, 5, 10.5);
    PridejRadek(*set, 2007, 5, 1, 700, 0, 3.5);
    PridejRadek(*set, 2008, 5, 1, 111, 4, 99); // another sub-activity
    PridejRadek(*set, 2010, 5, 1, 700, 0, 99); // a later year
    // The year: the second half of a month counts in the next one, December stays December.
    PridejRadek(*set, 2009, 12, 16, 700, 0, 5);
    PridejRadek(*set, 2009, 11, 16, 700, 0, 7);
    PridejRadek(*set, 2009, 11, 15, 700, 0, 11);
    PridejRadek(*set, 2009, 3, 1, 111, 5, 2);

    TMesicKurovceMN* months = set->KurovecZaRok(2009);
    ASSERT_NE(months, nullptr);
    EXPECT_EQ(months->GetRok(), 2009);
    // The closing states run on from here: -6 carried over, less 2 felled in March gives -8, plus
    // 11 in November gives 3, plus 12 in December gives 15.
    EXPECT_EQ(months->Mesic(0)->GetKonecnyStav(), -6);
    EXPECT_EQ(months->Mesic(3)->GetUbytek(), 2);
    EXPECT_EQ(months->Mesic(3)->GetKonecnyStav(), -8);
    EXPECT_EQ(months->Mesic(11)->GetPrirustek(), 11);
    EXPECT_EQ(months->Mesic(12)->GetPrirustek(), 12);
    EXPECT_EQ(months->Mesic(11)->GetKonecnyStav(), 3);
    EXPECT_EQ(months->Mesic(12)->GetKonecnyStav(), 15);

    // Another year: the months start again from nothing.
    months = set->KurovecZaRok(2011);
    // All rows before 2011 now form the carried balance. The 99 of 2010 comes in, and the 2009
    // rows add 5, 7 and 11 and take off 2; the row with sub-activity 4 stays out.
    EXPECT_EQ(months->Mesic(0)->GetKonecnyStav(), 99 - 6 + 5 + 7 + 11 - 2);
    // No row falls in 2011, so the 12 computed for December 2009 must be gone.
    EXPECT_EQ(months->Mesic(12)->GetPrirustek(), 0);
}

TEST(TMesicKurovceMN, ComputedOnceUntilTheRowsChange)
{
    auto set = MakeElement<TRadekLHEvidenceMN>();
    TRadekLHEvidence* row = PridejRadek(*set, 2009, 4, 1, 700, 0, 10);
    TMesicKurovceMN* months = set->KurovecZaRok(2009);
    // The mark is an amount the rows cannot give, so reading it back proves that the stored months
    // were returned.
    months->Mesic(4)->SetPrirustek(555); // marks whether the second ask computes again
    EXPECT_EQ(set->KurovecZaRok(2009)->Mesic(4)->GetPrirustek(), 555) << "one computation for two asks";

    // An edited row changes the next balance of the same year.
    row->SetMnozstvi(20);
    EXPECT_EQ(set->KurovecZaRok(2009)->Mesic(4)->GetPrirustek(), 20);
    // So does a row added.
    PridejRadek(*set, 2009, 4, 2, 700, 0, 1);
    // April is summed afresh, 20 + 1, and not added on top of the earlier result.
    EXPECT_EQ(set->KurovecZaRok(2009)->Mesic(4)->GetPrirustek(), 21);
}

TEST(TMesicKurovceMN, RowWithoutAMonthIsReportedAndLeftOut)
{
    // The recorder is in place before the balance is asked for, so the report lands in its
    // protocol.
    testsupport::ScopedRecordingMainTool mainTool;
    auto set = MakeElement<TRadekLHEvidenceMN>();
    TRadekLHEvidence* bad = PridejRadek(*set, 2009, 13, 1, 700, 0, 4);
    bad->SetODD(7);
    PridejRadek(*set, 2009, 1, 1, 700, 0, 3);
    TMesicKurovceMN* months = set->KurovecZaRok(2009);
    // January's 3 is carried through to December, and the 4 of the row with month 13 is in no
    // month.
    EXPECT_EQ(months->Mesic(12)->GetKonecnyStav(), 3);
    // Pumping comes before the protocol is read, so a report still waiting is delivered first.
    mainTool.Pump();
    const std::vector<std::string> protocol = mainTool->Protocol();
    ASSERT_EQ(protocol.size(), 1u);
    // The report must let a user find the row: it names the padded ODD key and the wrong month.
    EXPECT_NE(protocol[0].find("---7"), std::string::npos);
    EXPECT_NE(protocol[0].find("13"), std::string::npos);
}

} // namespace
