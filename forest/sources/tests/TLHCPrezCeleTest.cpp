// The flat stand view: its published names, the levels it reaches (with the placeholders and guarded defaults),
// the mirror of the model's own accessors and the values it derives itself.
#include "forest/sources/TLHCPrezCele.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLesniCelek.h"
#include "testsupport/forest/StandViewFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using stand_view_test::Pohled;

// Gives "R", "W" or "RW", the same notation the expected list is brought to, and an empty text for
// a property with neither access.
std::string Pristup(const kernel::PropInfo& info)
{
    return std::string(info.CanRead() ? "R" : "") + (info.CanWrite() ? "W" : "");
}

// An enumeration with exactly two identifiers counts as Boolean, because the kind alone does not
// tell the two apart. A kind not handled here becomes "?", which shows up as a difference from the
// list.
std::string Typ(const kernel::PropInfo& info)
{
    switch (info.kind)
    {
    case kernel::tkLString:
        return "String";
    case kernel::tkInteger:
        return "Integer";
    case kernel::tkFloat:
        return "Double";
    case kernel::tkEnumeration:
        return info.identifiers.size() == 2 ? "Boolean" : "Enumeration";
    default:
        return "?";
    }
}

// The comparison covers names, access, types and order, so adding, removing or moving a published
// property requires the same change in the text file.
TEST(TLHCPrezCele, PublishesTheListedNamesWithTheirAccessAndTypes)
{
    // The path starts at the source directory given at build time, so the test does not depend on
    // the directory it is run from.
    std::ifstream list(std::string(QUORDA_SOURCE_DIR) + "/forest/sources/tests/fixtures/stand_view_properties.txt");
    ASSERT_TRUE(list) << "the list of the view's properties";
    std::vector<std::string> expected;
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
        {
            std::istringstream fields(line);
            std::string name, access, type;
            fields >> name >> access >> type;
            // Access other than W or RW is taken as R, so the list may write read-only access in
            // another way.
            expected.push_back(name + " " + (access == "W" ? "W" : access == "RW" ? "RW" : "R") + " " + type);
        }

    const kernel::PropertyList& inherited = kernel::PropertiesOf(TObecnyLesniPrvek::StaticClass());
    const kernel::PropertyList& all = kernel::PropertiesOf(TLHCPrezCele::StaticClass());
    std::vector<std::string> published;
    // Inherited properties come first in the class's list; starting at their count leaves just
    // those the view adds itself.
    for (int i = inherited.Count(); i < all.Count(); ++i)
        published.push_back(std::string(all.At(i)->name) + " " + Pristup(*all.At(i)) + " " + Typ(*all.At(i)));
    EXPECT_EQ(published, expected);
}

TEST(TLHCPrezCele, EveryMirrorHasTheTypeOfTheModelPropertyItReads)
{
    // Read every readable property once on a unit with one species, damage and afforestation row: a mirror whose
    // declared type differs from the model's raises here.
    Pohled p;
    // The rows give the species, damage and afforestation mirrors a real element to read; without
    // them the guarded defaults would answer and a wrong type could stay hidden.
    TDrevina* drevina = p.Drevina("SM", 100);
    Pohled::Poskozeni(drevina, 26, 30);
    p.u.etaz->GetZalesneniMN()->SetNovyNeboAktualniPrvek("BK ");
    const kernel::PropertyList& all = kernel::PropertiesOf(TLHCPrezCele::StaticClass());
    for (const kernel::PropInfo* info : all.All())
    {
        // Properties that can only be written have no value to read. The expectation does not stop
        // the loop, so one run names every mirror that fails.
        if (info->CanRead())
        {
            EXPECT_NO_THROW(kernel::ReadValue(*p.view, *info)) << info->name;
        }
    }
}

// Reading has a side effect at the upper levels: the first access creates the missing elements
// down to the stand group. Species, damage and afforestation are only looked for, and fixed
// defaults are returned when they are absent.
TEST(TLHCPrezCele, AUnitWithoutCompartmentsGetsPlaceholdersButNoSpecies)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto unit = kernel::MakeElement<TLesniCelek>();
    auto view = kernel::MakeElement<TLHCPrezCele>();
    view->SetLHC(unit->GetLHC());
    TLHC* header = unit->GetLHC();
    ASSERT_EQ(header->AktualniSkupinaKdyzJe(), nullptr);

    // This read does the creating: the current stand group was null just before it and exists
    // right after.
    const std::string psk = GetPropStringByName(view.get(), "PSK");
    TPorostniSkupina* skupina = header->AktualniSkupinaKdyzJe();
    ASSERT_NE(skupina, nullptr) << "placeholder compartment, sub-compartment, stand and stand group";
    EXPECT_EQ(psk, skupina->GetPSK());

    // The defaults differ by property: three blanks for the species code, "True" for Jehlicnaty,
    // zero for numbers, and -1 where a colour code has no colour to report.
    EXPECT_EQ(GetPropStringByName(view.get(), "DR_ZKR"), "   ");
    EXPECT_EQ(GetPropStringByName(view.get(), "Jehlicnaty"), "True");
    EXPECT_EQ(GetPropStringByName(view.get(), "ZAST"), "0");
    EXPECT_EQ(GetPropStringByName(view.get(), "POSKOZ_D"), "0");
    EXPECT_EQ(GetPropStringByName(view.get(), "ZAL_DR"), "");
    EXPECT_EQ(view->GetPropertyLongIntByName("ZAL_P_st_BAR"), -1);
    EXPECT_EQ(header->AktualniDrevinaKdyzJe(), nullptr) << "a guarded read creates no species";
}

// SetLHC is not called, so the view has no header to start from. Placeholders are created below a
// header, not in place of one, and the read must raise.
TEST(TLHCPrezCele, WithoutAHeaderAPropertyRaises)
{
    auto view = kernel::MakeElement<TLHCPrezCele>();
    const kernel::PropertyList& all = kernel::PropertiesOf(TLHCPrezCele::StaticClass());
    EXPECT_ANY_THROW(kernel::ReadValue(*view, *all.At(all.IndexOf("PSK"))));
}

// A write through the view must give the same result as the model's own setter: the species code
// is put in capitals and the element renamed, and the storey designation is padded to " 2 ".
TEST(TLHCPrezCele, MirrorsWriteThroughTheModelsOwnWriters)
{
    Pohled p;
    TDrevina* drevina = p.Drevina("SM", 60);
    p.Pis("DR_ZKR", "bk");
    EXPECT_EQ(drevina->GetDR_ZKR(), "BK");
    EXPECT_EQ(drevina->GetName(), "DREV BK ") << "renamed by the model's writer";
    p.Pis("ETAZ", "2");
    EXPECT_EQ(p.u.etaz->GetETAZ(), " 2 ");
    p.Pis("POR", "   ");
    EXPECT_EQ(p.u.porost->GetPOR(), "1") << "a blank stand designation is ignored";
    p.Pis("VEK", "45");
    EXPECT_EQ(p.u.etaz->GetVEK(), 45);
    // The decimal comma must be accepted. The text is compared with the model's own rather than a
    // fixed one, and the check against "0" rules out that both merely failed to read the number.
    p.Pis("PSK_P", "2,35");
    EXPECT_EQ(p.Cti("PSK_P"), GetPropStringByName(p.u.skupina, "PSK_P"));
    EXPECT_NE(p.Cti("PSK_P"), "0");
    EXPECT_EQ(p.Cti("ETAZ_PSMenit"), "False");
    EXPECT_FALSE(p.u.etaz->GetBylEditovan()) << "the view marks nothing edited";
    // HS was not written here, so an equal colour means that writing VEK left no mark.
    EXPECT_EQ(p.u.etaz->BarvaVlastnosti("VEK"), p.u.etaz->BarvaVlastnosti("HS")) << "and sets no colour";
}

// MZDi and MZDs write the same model value, one as a number and one as text. The refused text must
// leave the 30 written through the other name and must not be swallowed by the view.
TEST(TLHCPrezCele, AValueTheModelRefusesLeavesTheElementAndReachesTheCaller)
{
    Pohled p;
    p.Pis("MZDi", "30");
    EXPECT_ANY_THROW(p.Zapis("MZDs", "třicet"));
    EXPECT_EQ(p.u.etaz->GetMZD(), 30);
}

// Zero and unset are different states. An empty text stores -1, which MZD shows as it is, MZDs as
// an empty text and MZDi as 0, so MZDi cannot tell the two apart.
TEST(TLHCPrezCele, SoilImprovingShareReadsAndWritesUnsetAsTheModelDoes)
{
    Pohled p;
    p.Pis("MZDi", "0");
    EXPECT_EQ(p.CtiCislo("MZD"), 0);
    p.Pis("MZDs", "");
    EXPECT_EQ(p.CtiCislo("MZD"), -1);
    EXPECT_EQ(p.CtiCislo("MZDi"), 0);
    EXPECT_EQ(p.Cti("MZDs"), "");
}

TEST(TLHCPrezCele, CompartmentUnderBothNamesRenamesAlike)
{
    Pohled p;
    TOddeleni* oddeleni = p.u.header->GetOddeleni();
    p.Pis("ODDEL", "12");
    EXPECT_EQ(oddeleni->GetODD(), 12);
    const std::string byOddel = oddeleni->GetName();
    // Going through 7 makes the second 12 a real change, so the name is built anew by the ODD
    // writer and not just left over from ODDEL.
    p.Pis("ODD", "7");
    p.Pis("ODD", "12");
    EXPECT_EQ(oddeleni->GetName(), byOddel);
    EXPECT_EQ(p.Cti("ODDEL"), "12");
}

// The compartment takes four places, filled with dashes from the left: 7 becomes "---7".
// Sub-compartment A, stand 1, the stand group and the storey follow without separators.
TEST(TLHCPrezCele, DesignationKeyPadsTheCompartmentWithDashes)
{
    Pohled p;
    p.u.header->GetOddeleni()->GetDilec()->SetDIL("A");
    p.u.etaz->SetETAZ("1");
    const std::string key = p.Cti("OddDilPorPskEtMinus");
    // The stand group's designation as the model keeps it (normalised by its writer), the storey's with its
    // blanks.
    EXPECT_EQ(key, "---7A1" + p.u.skupina->GetPSK() + " 1 ");
    EXPECT_EQ(key.substr(0, 4), "---7");
}

// An owner is matched by code and kind together. Without a match, text properties read as empty
// and numeric ones as 0.
TEST(TLHCPrezCele, OwnerRecordPropertiesComeFromTheMatchingOwner)
{
    Pohled p;
    p.u.porost->SetMAJ_KOD("17");
    p.u.porost->SetMAJ_DRUH(2);
    EXPECT_EQ(p.Cti("LV_C"), "") << "no owner record matches";
    EXPECT_EQ(p.CtiCislo("TEZB_VYP_C"), 0);
    EXPECT_EQ(p.Cti("LES_URAD_nazev_C"), "");

    // The record is added only after the first reads, so the match has to be sought again at each
    // access; a remembered miss would fail here.
    TmajetkyMN* owners = p.u.unit->GetCiselMevra()->GetMajetky();
    auto* owner = kernel::NewElement<Tmajetky>();
    owners->AddElement(owner);
    SetPropStringByName(owner, "MAJ_KOD_C", "17");
    SetPropStringByName(owner, "MAJ_DRUH_C", "2");
    SetPropStringByName(owner, "LV_C", "412");
    SetPropStringByName(owner, "TEZB_VYP_C", "350");
    SetPropStringByName(owner, "LES_URAD_nazev_C1", "Písek");
    EXPECT_EQ(p.Cti("LV_C"), "412");
    EXPECT_EQ(p.CtiCislo("TEZB_VYP_C"), 350);
    EXPECT_EQ(p.Cti("LES_URAD_nazev_C"), "Písek");

    p.u.porost->SetMAJ_DRUH(3);
    EXPECT_EQ(p.Cti("LV_C"), "") << "the kind must match too";
}

// The lengths sit on the limits: 255 just fills the first piece, 510 just fills two, and 600
// leaves 600 - 510 = 90 for the third.
TEST(TLHCPrezCele, OwnerNameIsCutIntoPiecesOf255Characters)
{
    struct Case
    {
        std::size_t length;
        std::size_t first, second, third;
    };
    for (const Case& c : {Case{255, 255, 0, 0}, Case{600, 255, 255, 90}, Case{510, 255, 255, 0}})
    {
        SCOPED_TRACE(c.length);
        Pohled p;
        p.u.porost->SetMAJ_KOD("5");
        auto* owner = kernel::NewElement<Tmajetky>();
        p.u.unit->GetCiselMevra()->GetMajetky()->AddElement(owner);
        SetPropStringByName(owner, "MAJ_KOD_C", "5");
        std::string name;
        // Every second character takes two bytes in UTF-8, so a cut made by bytes would give wrong
        // counts or split a character.
        for (std::size_t i = 0; i < c.length; ++i)
            name += i % 2 ? "ř" : "a"; // characters, not bytes
        SetPropStringByName(owner, "MAJ_NAZ_C", name);
        // The whole name must have been stored uncut first, otherwise the lengths of the pieces
        // would say nothing.
        ASSERT_EQ(p.Cti("MAJ_NAZ"), name);
        EXPECT_EQ(forest::CharacterCount(p.Cti("MAJ_NAZ1")), c.first);
        EXPECT_EQ(forest::CharacterCount(p.Cti("MAJ_NAZ2")), c.second);
        EXPECT_EQ(forest::CharacterCount(p.Cti("MAJ_NAZ3")), c.third);
        // Joined again, the pieces must give the name, which rules out lost or repeated characters
        // at the cuts.
        EXPECT_EQ(p.Cti("MAJ_NAZ1") + p.Cti("MAJ_NAZ2") + p.Cti("MAJ_NAZ3"), name);
    }
}

// Damage is weighted by the species' share. Code 26 gives 30 * 60 % + 50 * 40 % = 18 + 20 = 38;
// code 17 on BK adds 10 * 40 % = 4, making 42.
TEST(TLHCPrezCele, DamageSumsOverTheStorey)
{
    Pohled p;
    TDrevina* sm = p.Drevina("SM", 60);
    TDrevina* bk = p.Drevina("BK", 40);
    TPoskozeni* smRecord = Pohled::Poskozeni(sm, 26, 30);
    TPoskozeni* bkRecord = Pohled::Poskozeni(bk, 26, 50);
    Pohled::Poskozeni(bk, 17, 10);

    EXPECT_EQ(p.CtiCislo("POSKOZ_R26ZaEtaz"), 38);
    EXPECT_EQ(p.CtiCislo("POSKOZ_R26_17ZaEtaz"), 42);

    // POSKOZ_RZaEtaz takes its code from the current damage record and reports the sum only at the
    // first species that has that code. POSKOZ_R26 is not summed and gives the current species'
    // own 50.
    p.u.etaz->GetDrevinaMN()->SetAktualniPrvek(bk);
    bk->GetPoskozeniMN()->SetAktualniPrvek(bkRecord);
    EXPECT_EQ(p.CtiCislo("POSKOZ_RZaEtaz"), 0) << "code 26 is reported on SM, placed before";
    EXPECT_EQ(p.CtiCislo("POSKOZ_R26"), 50);

    p.u.etaz->GetDrevinaMN()->SetAktualniPrvek(sm);
    sm->GetPoskozeniMN()->SetAktualniPrvek(smRecord);
    EXPECT_EQ(p.CtiCislo("POSKOZ_RZaEtaz"), 38);
    EXPECT_EQ(p.CtiCislo("POSKOZ_R"), 30);
}

// The sums must cope with an empty storey, and the last check shows that reading them creates no
// species along the way.
TEST(TLHCPrezCele, DamageSumsAreZeroWithoutSpecies)
{
    Pohled p;
    EXPECT_EQ(p.CtiCislo("POSKOZ_R26ZaEtaz"), 0);
    EXPECT_EQ(p.CtiCislo("POSKOZ_R26"), 0);
    EXPECT_EQ(p.CtiCislo("POSKOZ_RZaEtaz"), 0);
    EXPECT_EQ(p.u.etaz->GetDrevinaMN()->GetPocetPrvku(), 0);
}

TEST(TLHCPrezCele, DerivedStandValues)
{
    Pohled p;
    p.u.porost->GetZvlStMN()->SetNovyPrvek("7");
    p.u.porost->SetZVL_STATUT("7");
    EXPECT_EQ(p.Cti("ExistujeZVL_ST_7"), "True");
    EXPECT_EQ(p.Cti("ExistujeZVL_ST_17"), "False");

    // The letter is compared with its case: only the capital "A" counts as 1.
    SetPropStringByName(p.u.porost, "Vyb_Les", "A");
    EXPECT_EQ(p.CtiCislo("Vyberny_LES"), 1);
    SetPropStringByName(p.u.porost, "Vyb_Les", "a");
    EXPECT_EQ(p.CtiCislo("Vyberny_LES"), 0);

    // One text with a slash is split into two category records, and reading it back gives the
    // model's own composed form.
    p.Pis("KategorieVcetnePrekryvu", "21/32");
    EXPECT_EQ(p.u.porost->GetKategorie1MN()->GetPocetPrvku(), 2);
    EXPECT_EQ(p.Cti("KategorieVcetnePrekryvu"), p.u.porost->GetKategorie1MN()->GetKategorieVcetnePrekryvu());

    p.Pis("OLH", "12");
    EXPECT_EQ(p.u.porost->GetOLH_98(), "12");
    EXPECT_EQ(p.Cti("OLH"), "12");
    EXPECT_EQ(p.Cti("ZkrUznDr"), "nil");
    EXPECT_EQ(p.Cti("PSK_CELEOZNACENI").find(' '), std::string::npos);
}

// A missing colour list gives -1, which differs from 0, the code of clInfoBk. Callers can
// therefore tell no colour from that background colour.
TEST(TLHCPrezCele, ColourCodesOfEnteredValues)
{
    Pohled p;
    TDrevina* drevina = p.Drevina("SM", 100);
    EXPECT_EQ(p.CtiCislo("ZAST_BAR"), -1) << "no colour list";
    drevina->VytvorVlastnosti();
    drevina->NastavBarvuVlastnosti("ZAST", forest::clAqua);
    EXPECT_EQ(p.CtiCislo("ZAST_BAR"), 5);
    drevina->NastavBarvuVlastnosti("ZAST", forest::clYellow);
    EXPECT_EQ(p.CtiCislo("ZAST_BAR"), 2);
    // Colours belong to the element that holds the value, so the storey needs its own list
    // although the species already has one.
    p.u.etaz->VytvorVlastnosti();
    p.u.etaz->NastavBarvuVlastnosti("ETAZ_PS", forest::clInfoBk);
    EXPECT_EQ(p.CtiCislo("ETAZ_PS_BAR"), 0);
}

// The view keeps no copy of the element or its value. After the selection moves from SM to BK the
// same property reads 40 instead of 60, and a write reaches BK alone.
TEST(TLHCPrezCele, ReadsFollowTheCurrentElementsAtTheMomentOfAccess)
{
    Pohled p;
    TDrevina* sm = p.Drevina("SM", 60);
    TDrevina* bk = p.Drevina("BK", 40);
    p.u.etaz->GetDrevinaMN()->SetAktualniPrvek(sm);
    EXPECT_EQ(p.CtiCislo("ZAST"), 60);
    p.u.etaz->GetDrevinaMN()->SetAktualniPrvek(bk);
    EXPECT_EQ(p.CtiCislo("ZAST"), 40);
    p.Pis("ZAST", "45");
    EXPECT_EQ(bk->GetZAST(), 45);
    EXPECT_EQ(sm->GetZAST(), 60);
}

} // namespace
