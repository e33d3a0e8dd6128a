#include "ReportAreaFixture.h"

#include "exchange/cadastral/ReportFiles.h"
#include "exchange/cadastral/TSoupisParcel.h"
#include "persistence/Workbook.h"
#include "platform/TextCodec.h"
#include "space/TDynamicProperties.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/EnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace cadastraltest {
namespace {

using persistence::Cell;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class TSoupisParcelTest : public ReportAreaFixture
{
protected:
    TSoupisParcelTest()
    {
        tool = kernel::MakeElement<TSoupisParcel>();
        tool->SetParcelModel(model.get());
        tool->SetForestModel(forest.get());
        tool->SetPARLines(linPar.get());
        tool->SetDETLines(detLines.get());
        tool->SetByPAR(true);
        tool->SetTolerance(0.0001);
        tool->SetFileName(folder / "soupis.xlsx");
    }

    persistence::Workbook Written() { return persistence::ReadWorkbook(tool->GetFileName()); }

    /// Puts parcels into groups: parcel number → group number.
    void Groups(const std::map<int, int>& of)
    {
        for (const auto& [parcel, group] : of)
            for (int i = 0; i < ParcelNo(parcel)->ElementsCount(); ++i)
                if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(ParcelNo(parcel)->Get(i)))
                    part->SetSkupinaParcel(area->FindOrCreateSkupinaParcel(group));
    }

    kernel::ElementPtr<TSoupisParcel> tool;
};

TEST_F(TSoupisParcelTest, EveryParcelsForestAreaAgreesWithTheCellsItCovers)
{
    tool->PrepareLines();
    for (int bx = 0; bx < 2; ++bx)
        for (int by = 0; by < 2; ++by)
        {
            SCOPED_TRACE("block " + std::to_string(bx) + "," + std::to_string(by));
            Tgis_Parcela* parcel = ParcelNo(by * 2 + bx + 1);
            ASSERT_NE(parcel, nullptr);
            EXPECT_NEAR(parcel->GetPlocha(), BlockArea(bx, by), 1e-6);
            const TSoupisParcel::UnitsOnParcel units = tool->CollectUnitsOnParcel(*parcel, nullptr);
            const double covered = parcel->GetPlocha() - units.difference;
            EXPECT_NEAR(covered / 10000, ExpectedCovered(bx, by) / 10000, 0.0001);
            EXPECT_EQ(units.partial, bx == 1 && by == 1) << "only the last parcel reaches the bare corner";
            EXPECT_EQ(units.units.size(), bx == 1 && by == 1 ? 3u : 4u) << "a block of 3 meets four stands of 2";
        }
}

TEST_F(TSoupisParcelTest, TheByParcelListWritesAreaRowsStandsAndSumsAndOpensTheWorkbook)
{
    Groups({{1, 1}, {2, 1}, {3, 2}, {4, 2}});
    tool->SetDynamicProps("Name,KVAL_P");
    tool->DoIt();
    EXPECT_TRUE(notifier->Texts().empty());
    const persistence::Workbook book = Written();
    ASSERT_EQ(book.sheets.size(), 1u);
    const persistence::Sheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.name, "Soupis parcel");
    EXPECT_EQ(sheet.At({0, 0}).text, "Katastr: 600016 Horní Lhota");
    EXPECT_TRUE(sheet.At({0, 0}).format.bold);
    EXPECT_EQ(sheet.At({0, 0}).format.fontSize, 10);
    EXPECT_EQ(sheet.At({1, 0}).text, "Parcela č.");
    EXPECT_EQ(sheet.At({1, 8}).text, "Označení");
    EXPECT_EQ(sheet.At({1, 10}).text, "Name");
    EXPECT_EQ(sheet.At({1, 11}).text, "KVAL_P");
    EXPECT_TRUE(sheet.At({1, 9}).format.bold && sheet.At({1, 9}).format.centred);
    EXPECT_NEAR(sheet.columnWidths.at(5), 16, 1.0) << "the file keeps the width with the cell padding";
    // Rows from 4: parcels 1 .. 4.
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const std::int32_t row = 3 + k;
        EXPECT_EQ(sheet.At({row, 0}).number, k + 1);
        EXPECT_EQ(sheet.At({row, 1}).number, 0);
        EXPECT_NEAR(sheet.At({row, 3}).number, BlockArea(k % 2, k / 2) / 10000, 1e-9);
        EXPECT_EQ(sheet.At({row, 5}).number, 2) << "the first part's category";
        EXPECT_TRUE(sheet.At({row, 0}).format.centred);
    }
    EXPECT_EQ(sheet.At({3, 8}).formula, "=\"10 A,10 B,11 A,11 B\"");
    EXPECT_EQ(sheet.At({3, 8}).text, "10 A,10 B,11 A,11 B");
    EXPECT_EQ(sheet.At({6, 8}).text, "11 B,11 C,12 B") << "no stand on the bare corner";
    EXPECT_EQ(sheet.At({6, 11}).number, 0) << "KVAL_P comes from the parcel group";
    EXPECT_FALSE(sheet.At({6, 10}).text.empty()) << "the name of the last stand group met";
    // SUMA on row 8.
    EXPECT_EQ(sheet.At({7, 1}).text, "SUMA: ");
    EXPECT_EQ(sheet.At({7, 2}).formula, "=SUM(C4:C7)");
    EXPECT_EQ(sheet.At({7, 3}).formula, "=SUM(D4:D7)");
    double whole = 0;
    for (int k = 0; k < 4; ++k)
        whole += BlockArea(k % 2, k / 2) / 10000;
    EXPECT_NEAR(sheet.At({7, 3}).number, whole, 1e-9) << "the cached sum";
    EXPECT_TRUE(sheet.At({7, 2}).format.bold);

    ASSERT_EQ(processes->GetStarted().size(), 1u);
    EXPECT_EQ(processes->GetStarted()[0].arguments.back(), tool->GetFileName());
}

TEST_F(TSoupisParcelTest, OpenpyxlReadsTheFormulasTheirSumsAndTheFormatsAsWritten)
{
    if (testsupport::CommandOutput("/usr/bin/python3 -c 'import openpyxl; print(1)'") != "1")
        GTEST_SKIP() << "python3-openpyxl is not installed";
    Groups({{1, 1}, {2, 1}, {3, 2}, {4, 2}});
    tool->DoIt();
    const std::string script = "import sys\n"
                               "from openpyxl import load_workbook\n"
                               "f = load_workbook(sys.argv[1]); v = load_workbook(sys.argv[1], data_only=True)\n"
                               "s = f.active; t = v.active\n"
                               "print(f.sheetnames)\n"
                               "print(s['A1'].value, s['A1'].font.b, s['A1'].font.sz)\n"
                               "print(s['C8'].value, s['C8'].font.b, round(t['D8'].value, 6))\n"
                               "print(s['I4'].value, t['I4'].value)\n"
                               "print(repr(s['H4'].value), s['A4'].alignment.horizontal)\n"
                               "print(round(s.column_dimensions['F'].width))\n";
    const std::string output =
        testsupport::CommandOutput("/usr/bin/python3 -c \"" + script + "\" '" + tool->GetFileName() + "'");
    double whole = 0;
    for (int k = 0; k < 4; ++k)
        whole += BlockArea(k % 2, k / 2) / 10000;
    char sum[32];
    std::snprintf(sum, sizeof sum, "%g", std::round(whole * 1e6) / 1e6);
    EXPECT_EQ(output, "['Soupis parcel']\n"
                      "Katastr: 600016 Horní Lhota True 10.0\n"
                      "=SUM(C4:C7) True " +
                          std::string(sum) +
                          "\n"
                          "=\"10 A,10 B,11 A,11 B\" 10 A,10 B,11 A,11 B\n"
                          "' ' center\n"
                          "17")
        << output;
}

TEST_F(TSoupisParcelTest, AnAreaWithoutParcelRowsStillSumsAndOneWithoutGroupsIsLeftOut)
{
    Groups({{1, 1}});
    Tgis_Katastr* bare = model->FindOrCreateKatastr(600017); // no groups: no rows at all
    bare->FindOrCreateParcela(5, 0, nullptr, -1)->NewParCast();
    Tgis_Katastr* empty = model->FindOrCreateKatastr(600018);
    empty->FindOrCreateSkupinaParcel(3);
    tool->DoIt();
    const persistence::Workbook book = Written();
    const persistence::Sheet& sheet = book.sheets.at(0);
    // 600016 takes rows 1 .. 8 and a blank; 600018 starts on row 10 with its SUMA on row 13.
    EXPECT_EQ(sheet.At({9, 0}).text, "Katastr: 600018 ");
    EXPECT_EQ(sheet.At({12, 1}).text, "SUMA: ");
    EXPECT_EQ(sheet.At({12, 2}).formula, "=SUM(C13:C12)") << "last = first - 1";
    EXPECT_EQ(sheet.At({12, 2}).number, 0);
    for (const auto& [position, cell] : sheet.cells)
        EXPECT_EQ(cell.text.find("600017"), std::string::npos);
}

TEST_F(TSoupisParcelTest, MissingInputsAreNamedAndNothingIsWritten)
{
    struct Case
    {
        std::function<void(TSoupisParcel&)> spoil;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[](TSoupisParcel& t) { t.SetParcelModel(nullptr); }, "Model parcel není definován nebo neobsahuje katastry!"},
        {[](TSoupisParcel& t) { t.SetDETLines(nullptr); }, "Vrstva Linií DETailu není definována nebo je prázdná!"},
        {[](TSoupisParcel& t) { t.SetPARLines(nullptr); }, "Vrstva Linií PARcel není definována nebo je prázdná!"},
        {[](TSoupisParcel& t) { t.SetAutoValidSKP(true); },
         "Vrstva ARE_DET pro filtrování SKP není definována nebo je prázdná!"},
        {[&](TSoupisParcel& t) {
             t.SetAutoValidSKP(true);
             t.SetDETAreas(detLines.get()); // lines, no stand groups
         },
         "Nelze nalézt žádné validní SKP ... zkuste propojení PAR a DET!"},
        {[](TSoupisParcel& t) {
             t.SetByPAR(false);
             t.SetForestModel(nullptr);
         },
         "Model LHC není definován nebo je poněkud prázdný!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        auto fresh = kernel::MakeElement<TSoupisParcel>();
        fresh->SetParcelModel(model.get());
        fresh->SetForestModel(forest.get());
        fresh->SetPARLines(linPar.get());
        fresh->SetDETLines(detLines.get());
        fresh->SetByPAR(true);
        fresh->SetFileName(folder / "nic.xlsx");
        c.spoil(*fresh);
        notifier->Clear();
        fresh->DoIt();
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(std::filesystem::exists(folder / "nic.xlsx"));
    }
    EXPECT_TRUE(processes->GetStarted().empty());
}

TEST_F(TSoupisParcelTest, TheHtmlPageIsWindows1250WithCrLfAndEscapedNames)
{
    Groups({{1, 1}, {2, 1}});
    area->SetNazev("Louky <dolní> & Háj");
    tool->SetHTML(true);
    tool->SetFileName(folder / "soupis.htm");
    tool->DoIt();
    ASSERT_TRUE(notifier->Texts().empty());
    const std::string bytes = ReadBytes(folder / "soupis.htm");
    const std::string page = platform::ToUtf8(bytes, platform::CodePage::Windows1250);
    EXPECT_EQ(page.rfind("<html>\r\n \r\n<head>\r\n", 0), 0u);
    EXPECT_NE(page.find("<title>Soupis parcel</title>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<b> Katastr: 600016 Louky &lt;dolní&gt; &amp; Háj</b>"), std::string::npos);
    EXPECT_NE(page.find("      <td><b>Parcela č.</b></td>\r\n"), std::string::npos);
    // A parcel row: four cells, no closing line of its own.
    const std::string rowStart = "    <tr>\r\n      <td>1</td>\r\n      <td>0</td>\r\n";
    const std::size_t row = page.find(rowStart);
    ASSERT_NE(row, std::string::npos);
    const std::size_t next = page.find("    <tr>\r\n", row + 1);
    ASSERT_NE(next, std::string::npos);
    const std::string cells = page.substr(row, next - row);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), '\n'), 5) << cells;
    EXPECT_EQ(cells.find("</tr>"), std::string::npos);
    EXPECT_NE(page.find("  </tbody>\r\n</table>\r\n</body>\r\n</html>\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("\xC3"), std::string::npos) << "no UTF-8 left in the page";
    EXPECT_EQ(processes->GetStarted().size(), 1u);

    if (testsupport::CommandOutput("command -v xmllint").empty())
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(testsupport::CommandOutput("xmllint --html --noout '" + (folder / "soupis.htm") + "' 2>&1; echo $?"),
              "0");
    EXPECT_EQ(testsupport::CommandOutput("iconv -f WINDOWS-1250 -t UTF-8 '" + (folder / "soupis.htm") +
                                         "' >/dev/null 2>&1; echo $?"),
              "0");
}

TEST_F(TSoupisParcelTest, AWorkbookThatCannotBeWrittenIsNamedAndTheOldFileStays)
{
    Groups({{1, 1}});
    const std::string blocked = folder / "soubor";
    testsupport::WriteBytes(blocked, "neni slozka");
    tool->SetFileName(blocked + "/soupis.xlsx");
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Nepodařilo se uložit sešit " + blocked + "/soupis.xlsx"});
    EXPECT_TRUE(processes->GetStarted().empty());

    const std::string kept = WriteFile("stary.xlsx", "stary obsah");
    std::filesystem::permissions(folder.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    tool->SetFileName(kept);
    notifier->Clear();
    tool->DoIt();
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    if (::geteuid() != 0) // root writes whatever the folder's permissions say
    {
        EXPECT_EQ(notifier->Texts().size(), 1u);
        EXPECT_EQ(ReadBytes(kept), "stary obsah");
    }
}

TEST_F(TSoupisParcelTest, AnEmptyFileNameWritesIntoTheDocumentsFolderAndTwoRunsWriteTheSame)
{
    Groups({{1, 1}, {4, 1}});
    const std::optional<std::string> previous = testsupport::EnvironmentValue("XDG_DOCUMENTS_DIR");
    ::setenv("XDG_DOCUMENTS_DIR", folder.Path().c_str(), 1);
    tool->SetFileName("");
    tool->DoIt();
    testsupport::RestoreEnvironment("XDG_DOCUMENTS_DIR", previous);
    const std::string path = folder / "Soupis parcel.xlsx";
    ASSERT_TRUE(std::filesystem::exists(path));
    const persistence::Workbook first = persistence::ReadWorkbook(path);
    tool->DoIt();
    const persistence::Workbook second = persistence::ReadWorkbook(path);
    EXPECT_EQ(first.sheets.at(0).cells, second.sheets.at(0).cells) << "a second run overlays no stale lines";
    EXPECT_EQ(processes->GetStarted().size(), 2u);
}

} // namespace
} // namespace cadastraltest

namespace cadastraltest {
namespace {

class TSoupisParcelByGroupTest : public TSoupisParcelTest
{
protected:
    TSoupisParcelByGroupTest()
    {
        tool->SetBySKP(true);
        // Parcel 7 is a small one of group 0; parcel 8 of group 5 has no geometry, so no forest lies on it.
        for (const auto& [number, vymera, code] : {std::tuple{7, 0.0031, 5}, std::tuple{8, 0.2, 2}})
        {
            Tgis_ParcelaCast* part = area->FindOrCreateParcela(number, 0, nullptr, -1)->NewParCast();
            part->SetVymera(vymera);
            part->SetKATPAR_KOD(code);
        }
        Groups({{1, 1}, {2, 1}, {3, 2}, {4, 3}, {7, 0}, {8, 5}});
    }
};

TEST_F(TSoupisParcelByGroupTest, GroupsSumTheirParcelsMarkTheEmptyOneAndListTheSmallParcels)
{
    tool->DoIt();
    ASSERT_TRUE(notifier->Texts().empty()) << notifier->Texts().front();
    const persistence::Workbook book = Written();
    const persistence::Sheet& sheet = book.sheets.at(0);
    auto at = [&](const char* reference) -> const Cell& {
        return sheet.At(*persistence::ParseCellReference(reference));
    };
    EXPECT_EQ(at("A2").text, "SK.PARC.");
    EXPECT_EQ(at("B2").text, "ČÁST");
    EXPECT_EQ(at("J2").text, "JED.ROZ.LESA");
    // Group 1: parcels 1 and 2 on rows 4 and 5, the summary on row 6.
    EXPECT_EQ(at("A4").number, 1);
    EXPECT_EQ(at("C4").number, 1);
    EXPECT_EQ(at("C5").number, 2);
    EXPECT_EQ(at("B4").kind, Cell::Kind::Empty);
    EXPECT_EQ(at("J4").formula, "=\"10 AB,11 AB\"");
    EXPECT_EQ(at("J5").text, "11 AB,12 AB");
    const double w1 = ParcelNo(1)->GetMultiVymera();
    const double w2 = ParcelNo(2)->GetMultiVymera();
    EXPECT_NEAR(at("E4").number, w1, 1e-12);
    EXPECT_EQ(at("E4").format.numberFormat, "0.0000");
    EXPECT_NEAR(at("E6").number, w1 + w2, 1e-12);
    EXPECT_NEAR(at("F6").number, std::round((w1 + w2) * 100) / 100, 1e-12);
    EXPECT_EQ(at("F6").format.numberFormat, "0.00");
    double six = 0;
    for (int g : {0, 1, 3, 4, 6, 7})
        six += groups.at(g)->GetPlocha() / 10000;
    EXPECT_NEAR(at("G6").number, std::round(six * 100) / 100, 1e-12) << "each stand group counted once";
    EXPECT_TRUE(at("G6").format.bold) << "KVAL_P is not 1: the map's area is the one used";
    EXPECT_FALSE(at("F6").format.bold);
    // Group 2: one parcel, its summary on its own row 8.
    EXPECT_EQ(at("C8").number, 3);
    EXPECT_NEAR(at("E8").number, ParcelNo(3)->GetMultiVymera(), 1e-12);
    EXPECT_EQ(at("E9").kind, Cell::Kind::Empty);
    // Group 3: parcel 4 is partly bare; its area is the covered share of the recorded one.
    EXPECT_EQ(at("B10").text, "čp.");
    const double plocha = ParcelNo(4)->GetPlocha();
    const double share = std::round(ExpectedCovered(1, 1) * ParcelNo(4)->GetMultiVymera() / plocha * 10000) / 10000;
    EXPECT_NEAR(at("E10").number, share, 0.00011);
    // Group 5: no forest on its parcel.
    EXPECT_EQ(at("A12").text, "5 ERROR: buď malá plocha nebo lin kresba!");
    EXPECT_TRUE(at("A12").format.bold);
    EXPECT_EQ(at("A12").format.fontColour, 0xFF0000);
    EXPECT_EQ(at("E13").number, 0);
    // Sums and the small parcels.
    EXPECT_EQ(at("A15").text, "SOUČET:");
    EXPECT_NEAR(at("E15").number, w1 + w2 + ParcelNo(3)->GetMultiVymera() + at("E10").number, 1e-9);
    EXPECT_EQ(at("A17").text, "SOUČET UŽITÝCH PLOCH A VÝMĚR:");
    EXPECT_NEAR(at("F17").number, at("G6").number + at("G8").number + at("G10").number, 1e-9);
    EXPECT_TRUE(at("F17").format.bold);
    EXPECT_EQ(at("A19").text, "Parcely s výměrou pod 0,0050 ha:");
    EXPECT_EQ(at("C20").number, 7);
    EXPECT_EQ(at("E20").number, 0.0031);
    EXPECT_EQ(at("I20").number, 5);
    EXPECT_EQ(sheet.cells.rbegin()->first.row, 19) << "group 0 is never listed as a group";
}

TEST_F(TSoupisParcelByGroupTest, FilteredGroupsAndAnAreaWithoutValidGroups)
{
    auto* valid = kernel::NewElement<TOwnerEntity>();
    valid->AddElement(area->FindOrCreateSkupinaParcel(2));
    tool->SetValidSKP(valid);
    tool->SetFilterSKP(true);
    tool->DoIt();
    {
        const persistence::Workbook book = Written();
        const persistence::Sheet& sheet = book.sheets.at(0);
        EXPECT_EQ(sheet.At({3, 2}).number, 3) << "only group 2 is listed";
        EXPECT_EQ(sheet.At({3, 0}).number, 2);
    }
    valid->FreeAll();
    valid->AddElement(model->FindOrCreateKatastr(600099)->FindOrCreateSkupinaParcel(1));
    tool->DoIt();
    const persistence::Workbook book = Written();
    const persistence::Sheet& sheet = book.sheets.at(0);
    EXPECT_EQ(sheet.At({0, 0}).text, "Katastr: 600099 ") << "an area without a valid group gives no rows at all";
    for (const auto& [position, cell] : sheet.cells)
        EXPECT_EQ(cell.text.find("600016"), std::string::npos);
}

TEST_F(TSoupisParcelByGroupTest, TheGroupsStandTextFollowsTheGroupWithCommentsAsTextLabels)
{
    tool->SetObce(true);
    tool->SetSKPComment(true);
    tool->SetPRLBySKP(true);
    area->FindOrCreateSkupinaParcel(1)->SetComment("120");
    area->FindOrCreateSkupinaParcel(2)->SetComment("12");
    area->FindOrCreateSkupinaParcel(3)->SetComment("130");
    area->FindOrCreateSkupinaParcel(5)->SetComment("150");
    tool->DoIt();
    EXPECT_EQ(tool->GetMaxPRLRowChars(), 40) << "0 becomes 40 and stays";
    const persistence::Workbook book = Written();
    const persistence::Sheet& sheet = book.sheets.at(0);
    EXPECT_EQ(sheet.At({1, 1}).text, "KN/PK");
    EXPECT_EQ(sheet.At({1, 6}).text, "JED.ROZ.LESA");
    // Group "12" (group 2, parcel 3) comes first: its label, its one parcel and its summary share row 4.
    EXPECT_EQ(sheet.At({3, 0}).text, "12");
    EXPECT_EQ(sheet.At({3, 0}).format.numberFormat, "@") << "a number-like comment stays text";
    EXPECT_EQ(sheet.At({3, 1}).text, "KN");
    EXPECT_EQ(sheet.At({3, 2}).number, 3);
    EXPECT_NEAR(sheet.At({3, 4}).number, ParcelNo(3)->GetMultiVymera(), 1e-12);
    EXPECT_EQ(sheet.At({3, 6}).text, "10 BC, 11 BC") << "the group's stand text from its summary row";
}

} // namespace
} // namespace cadastraltest

namespace cadastraltest {
namespace {

/**
 * Land use: parcel 1 is forest land (10) and PUPFL, parcel 2 other land, parcel 3 forest land through its second
 * part only, parcel 4 forest land. The stand groups of blocks (0,0), (0,1), (1,0) and (2,0) are renamed "  512a",
 * "900", "a" and "1001"; the others keep the forest numbers 3 .. 8.
 */
class TSoupisParcelKulturyTest : public TSoupisParcelTest
{
protected:
    TSoupisParcelKulturyTest()
    {
        tool->SetKultury(true);
        tool->SetFilterSKP(true);
        auto* valid = kernel::NewElement<TOwnerEntity>();
        valid->AddElement(area->FindOrCreateSkupinaParcel(1));
        tool->SetValidSKP(valid);
        Groups({{1, 1}, {2, 1}, {3, 7}, {4, 1}});
        SetLandUse(1, 10, true);
        SetLandUse(2, 2, false);
        SetLandUse(3, 2, false);
        SetLandUse(4, 10, false);
        Tgis_ParcelaCast* second = ParcelNo(3)->NewParCast();
        second->SetSkupinaParcel(area->FindOrCreateSkupinaParcel(1));
        second->SetKultura(10);
        groups.at(0)->SetName("  512a");
        groups.at(1)->SetName("900");
        groups.at(3)->SetName("a");
        groups.at(6)->SetName("1001");
        groups.at(1)->SetProperties(kernel::NewElement<TDynamicProperties>());
        groups.at(1)->SetPropertyStringByName("DRUH_BZL", "vp");
        groups.at(1)->SetPropertyStringByName("Poznamka", "mokřad");
    }

    void SetLandUse(int number, std::int32_t kultura, bool pupfl)
    {
        Tgis_Parcela* parcel = ParcelNo(number);
        parcel->SetKultura(kultura);
        auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(0));
        part->SetKultura(kultura);
        part->SetPUPFL(pupfl);
    }

    /// The area (ha) of the cells of parcel block (bx, by) that lie in stand block (gx, gy).
    double Overlap(int bx, int by, int gx, int gy) const
    {
        double sum = 0;
        for (int ci = 3 * bx; ci < 3 * bx + 3; ++ci)
            for (int cj = 3 * by; cj < 3 * by + 3; ++cj)
                if (ci / 2 == gx && cj / 2 == gy)
                    sum += CellArea(ci, cj);
        return sum / 10000;
    }
};

TEST_F(TSoupisParcelKulturyTest, ThreeSheetsInTabOrderWithTheirParcelsRangesAndProposals)
{
    tool->DoIt();
    ASSERT_TRUE(notifier->Texts().empty()) << notifier->Texts().front();
    const persistence::Workbook book = Written();
    ASSERT_EQ(book.sheets.size(), 3u);
    EXPECT_EQ(book.sheets[0].name, "Ostatní pozemky");
    EXPECT_EQ(book.sheets[1].name, "Převod do kultury 10");
    EXPECT_EQ(book.sheets[2].name, "Převod z kultury 10");
    EXPECT_EQ(book.activeSheet, 0u);
    auto at = [&](int sheet, const char* reference) -> const Cell& {
        return book.sheets[static_cast<std::size_t>(sheet)].At(*persistence::ParseCellReference(reference));
    };

    // From forest land: parcel 1 with its group 512 (3 and 4 carry nothing of 500 .. 899).
    EXPECT_EQ(at(2, "B1").text, "Převod z kultury 10");
    EXPECT_EQ(at(2, "J2").text, "JINÝ POZEMEK");
    EXPECT_EQ(at(2, "F2").runs, (std::vector<persistence::TextRun>{{"VÝMĚRA", true}, {" / PLOCHA", false}}));
    EXPECT_EQ(at(2, "A2").format.rotation, 90);
    EXPECT_TRUE(at(2, "K2").format.centred);
    EXPECT_EQ(at(2, "A3").number, 600016);
    EXPECT_EQ(at(2, "B3").text, "Horní Lhota");
    EXPECT_EQ(at(2, "C3").number, 1);
    EXPECT_EQ(at(2, "E3").text, "č.") << "the group covers part of the parcel";
    EXPECT_NEAR(at(2, "F3").number, Overlap(0, 0, 0, 0), 0.0001);
    EXPECT_FALSE(at(2, "F3").format.bold);
    EXPECT_EQ(at(2, "G3").number, 10);
    EXPECT_EQ(at(2, "H3").number, 14);
    EXPECT_EQ(at(2, "J3").text, "512");
    EXPECT_EQ(at(2, "I3").formula, "=\"10 A\"");
    EXPECT_EQ(at(2, "C4").kind, Cell::Kind::Empty);

    // To forest land: parcel 2 with the forest groups "a" (0), 5 and 8; 1001 is in no range.
    EXPECT_EQ(at(1, "C3").number, 2);
    EXPECT_EQ(at(1, "H3").number, 10);
    EXPECT_NEAR(at(1, "F3").number, Overlap(1, 0, 1, 0) + Overlap(1, 0, 1, 1) + Overlap(1, 0, 2, 1), 0.0001);
    EXPECT_EQ(at(1, "I3").text, "11 A");
    EXPECT_EQ(at(1, "I4").text, "11 B");
    EXPECT_EQ(at(1, "I5").text, "12 B") << "with 0 characters every piece has its own line";
    EXPECT_EQ(at(1, "J2").kind, Cell::Kind::Empty);
    for (const auto& [position, cell] : book.sheets[1].cells)
        if (position.row > 1 && position.column == 2)
        {
            EXPECT_NE(cell.number, 1) << "a PUPFL parcel of forest land is never on this sheet";
        }

    // PUPFL against other land: parcel 1 with group 900, land kind "vp" proposes 11.
    EXPECT_EQ(at(0, "B1").text, "Nesoulad PUPFL - ostatní pozemky");
    EXPECT_EQ(at(0, "J2").text, "OSTATNÍ POZEMEK");
    EXPECT_EQ(at(0, "C3").number, 1);
    EXPECT_EQ(at(0, "H3").number, 11);
    EXPECT_EQ(at(0, "J3").text, "900");
    EXPECT_EQ(at(0, "K3").text, "mokřad");
    EXPECT_NEAR(at(0, "F3").number, Overlap(0, 0, 0, 1), 0.0001);
    EXPECT_GT(book.sheets[0].columnWidths.at(10), 5) << "the columns are fitted";
}

TEST_F(TSoupisParcelKulturyTest, PiecesShareALineUpToTheLongestOne)
{
    tool->SetMaxPRLRowChars(20);
    tool->DoIt();
    const persistence::Workbook book = Written();
    EXPECT_EQ(book.sheets.at(1).At({2, 8}).text, "11 A,11 B,12 B");
    EXPECT_EQ(book.sheets.at(1).At({3, 8}).kind, Cell::Kind::Empty);
}

TEST_F(TSoupisParcelKulturyTest, DesignationsAreReadByTheirLeadingNumber)
{
    const struct
    {
        const char* name;
        std::int64_t number;
    } cases[] = {{"  512a", 512}, {"a", 0}, {"899", 899}, {"900", 900}, {"1000", 1000}, {"1001", 1001}, {"", 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(cadastral_reports::LeadingNumber(c.name), c.number) << c.name;
        groups.at(1)->SetName(c.name);
        tool->PrepareLines();
        // Parcel 1 meets block (0,1) in its top row of cells.
        const TSoupisParcel::GroupsOnParcel found = tool->CollectGroupsOnParcel(*ParcelNo(1), c.number, c.number, true);
        ASSERT_EQ(found.nodes.size(), 1u) << c.name;
        EXPECT_EQ(found.nodes[0].name, cadastral_reports::LeadingDigits(c.name));
    }
}

} // namespace
} // namespace cadastraltest

namespace cadastraltest {
namespace {

class TSoupisParcelByStandTest : public TSoupisParcelTest
{
protected:
    TSoupisParcelByStandTest() { tool->SetByPAR(false); }

    /// The data rows of the written list.
    std::int32_t Rows()
    {
        const persistence::Workbook book = Written();
        std::int32_t rows = 0;
        for (const auto& [position, cell] : book.sheets.at(0).cells)
            if (position.row > 0 && position.column == 0)
                ++rows;
        return rows;
    }
};

TEST_F(TSoupisParcelByStandTest, EveryStandIsSplitByTheParcelsUnderIt)
{
    tool->SetMinODD(11);
    tool->SetMaxOdd(11);
    tool->DoIt();
    ASSERT_TRUE(notifier->Texts().empty()) << notifier->Texts().front();
    const persistence::Workbook book = Written();
    const persistence::Sheet& sheet = book.sheets.at(0);
    EXPECT_EQ(sheet.At({0, 0}).text, "ODDĚLENÍ");
    EXPECT_EQ(sheet.At({0, 3}).kind, Cell::Kind::Empty) << "no stand-group column without ByPSK";
    EXPECT_EQ(sheet.At({0, 10}).text, "Cela");
    // Stand 11 A lies on parcels 1 and 2, a column of two cells on each.
    EXPECT_EQ(sheet.At({1, 0}).number, 11);
    EXPECT_EQ(sheet.At({1, 1}).text, "A");
    EXPECT_EQ(sheet.At({1, 4}).number, 600016);
    EXPECT_EQ(sheet.At({1, 5}).text, "Horní Lhota");
    EXPECT_EQ(sheet.At({1, 6}).number, 1);
    EXPECT_EQ(sheet.At({2, 6}).number, 2);
    EXPECT_NEAR(sheet.At({1, 9}).number, (CellArea(2, 0) + CellArea(2, 1)) / 10000, 0.0001);
    EXPECT_NEAR(sheet.At({1, 8}).number, ParcelNo(1)->GetVymera(), 1e-12);
    EXPECT_EQ(sheet.At({1, 10}).number, 0) << "a piece is not the whole parcel";
    EXPECT_EQ(Rows(), 8) << "11 A on two parcels, 11 B on four, 11 C on two";
}

TEST_F(TSoupisParcelByStandTest, TheCompartmentRangeWithAnOpenEnd)
{
    const struct
    {
        std::int32_t min;
        std::int32_t max;
        std::int32_t rows;
    } cases[] = {{0, 0, 15}, {12, 0, 3}, {5, 10, 4}};
    for (const auto& c : cases)
    {
        tool->SetMinODD(c.min);
        tool->SetMaxOdd(c.max);
        tool->DoIt();
        EXPECT_EQ(Rows(), c.rows) << c.min << " .. " << c.max;
    }
}

TEST_F(TSoupisParcelByStandTest, PiecesUnderTheirStandGroupsKeepTheDesignationAsText)
{
    tool->SetByPSK(true);
    tool->SetMinODD(10);
    tool->SetMaxOdd(10);
    groups.at(0)->SetName("007");
    tool->DoIt();
    const persistence::Workbook book = Written();
    const persistence::Sheet& sheet = book.sheets.at(0);
    EXPECT_EQ(sheet.At({0, 3}).text, "SKUPINA");
    EXPECT_EQ(sheet.At({1, 3}).text, "007");
    EXPECT_EQ(sheet.At({1, 3}).kind, Cell::Kind::Text);
}

} // namespace
} // namespace cadastraltest
