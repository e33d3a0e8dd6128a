// Reading LHP160 records into the forest model: the header, and compartments with their stands by owner, groups,
// storeys, species, afforestation and damage.
#include "forest/sources/Lhp160Loader.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/TUnivStareLHP.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/db/Table.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/Lhp160Writer.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::Lhp160Zaznam;

std::string P(TElement* element, const char* property)
{
    return element ? GetPropStringByName(element, property) : "<none>";
}

/// A record of compartment 101, sub-compartment a, the owner 1/01 (ownership 101, owner number 1), group `psk`,
/// age 40 on 2.00 ha.
Lhp160Zaznam Zaznam(const std::string& psk, const std::string& drevina = "SM")
{
    Lhp160Zaznam z;
    z.Cislo(6, 3).Cislo(7, 101).Text(8, "a").Text(9, "10").Cislo(10, 101).Cislo(31, 1).Text(13, "4").Text(14, "P");
    z.Text(16, psk).Cislo(17, 200).Cislo(18, 40).Cislo(19, 25).Cislo(59, 1).Cislo(20, 11015).Text(21, "5B1");
    z.Cislo(22, 9).Text(23, drevina).Cislo(24, 70).Cislo(25, 140).Cislo(26, 22).Cislo(27, 24).Cislo(28, 30);
    z.Cislo(30, 260).Cislo(32, 501).Cislo(60, 3).Text(61, "B").Cislo(62, 2).Cislo(64, 7).Text(38, "02");
    return z;
}

class NactiOddeleni_LHP : public ::testing::Test
{
protected:
    void TearDown() override { kernel::PumpMessages(); }

    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }

    /// Writes the records as 123.01V (with the description records when given) and reads the first compartment.
    kernel::ElementPtr<TOddeleni> Read(const std::vector<Lhp160Zaznam>& records, const std::string& popis = {})
    {
        testsupport::ZapisLhp160(Path("123.01V"), records);
        if (!popis.empty())
            testsupport::WriteBytes(Path("12301.tlh"), popis);
        m_reader->SetJmenoSouboru(Path("123.01V"));
        m_reader->Open();
        return kernel::ElementPtr<TOddeleni>(forest_sources::NactiOddeleni_LHP(*m_reader, nullptr));
    }

    static TDilec* Dilec(TOddeleni& odd, int i = 0) { return dynamic_cast<TDilec*>(odd.GetDilecMN()->Get(i)); }
    static TPorost* Porost(TOddeleni& odd, int i = 0, int d = 0)
    {
        return dynamic_cast<TPorost*>(Dilec(odd, d)->GetPorostMN()->Get(i));
    }
    static TPorostniSkupina* Skupina(TPorost* porost, int i)
    {
        return dynamic_cast<TPorostniSkupina*>(porost->GetPorostniSkupinaMN()->Get(i));
    }
    static TEtaz* Etaz(TPorost* porost, int i = 0)
    {
        return dynamic_cast<TEtaz*>(Skupina(porost, i)->GetEtazMN()->Get(0));
    }

    // Take the protocol lines the model posts (a group without an area).
    testsupport::ScopedApplication m_application;
    testsupport::ScopedRecordingMainTool m_mainTool;
    testsupport::TempFolder m_folder;
    testsupport::ScopedRecordingNotifier m_notes;
    kernel::ElementPtr<TUnivStareLHP> m_reader = kernel::MakeElement<TUnivStareLHP>();
};

TEST_F(NactiOddeleni_LHP, OwnersMakeStandsInOrderOfFirstOccurrence)
{
    // Owners A, B, A with groups 1, 2, 3: stand a holds groups 1 and 3, stand b group 2.
    Lhp160Zaznam b = Zaznam("2");
    b.Cislo(10, 205).Cislo(31, 12);
    const std::string popis =
        testsupport::Lhp160Popis({"", "Smrkov\xE1 ty\xE8ovina", "radek 3", "", "zdrava", "prob\xEDrka"}) +
        testsupport::Lhp160Popis({"", "oddeleni 102"});
    auto odd = Read({Zaznam("1"), b, Zaznam("3"), Zaznam("1").Cislo(7, 102)}, popis);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetName(), "101");
    EXPECT_EQ(P(odd.get(), "ODD"), "101");
    ASSERT_EQ(odd->GetDilecMN()->ElementsCount(), 1);
    EXPECT_EQ(P(Dilec(*odd), "DIL"), "a");
    ASSERT_EQ(Dilec(*odd)->GetPorostMN()->ElementsCount(), 2);

    TPorost* a = Porost(*odd, 0);
    EXPECT_EQ(a->GetPOR(), "a");
    EXPECT_EQ(a->GetMAJ_KOD(), "1100");
    EXPECT_EQ(a->GetMAJ_DRUH(), 1);
    ASSERT_EQ(a->GetPorostniSkupinaMN()->ElementsCount(), 2);
    EXPECT_EQ(forest::BezMezer(P(Skupina(a, 0), "PSK")), "1");
    EXPECT_EQ(forest::BezMezer(P(Skupina(a, 1), "PSK")), "3");

    TPorost* second = Porost(*odd, 1);
    EXPECT_EQ(second->GetPOR(), "b");
    EXPECT_EQ(second->GetMAJ_KOD(), "51200");
    EXPECT_EQ(second->GetMAJ_DRUH(), 2);
    EXPECT_EQ(P(second, "DRUH_UZIV_ST"), "2");
    ASSERT_EQ(second->GetPorostniSkupinaMN()->ElementsCount(), 1);

    // The stand's own fields, its two organisation levels, its category and the description lines.
    EXPECT_EQ(P(a, "PAS_OHR"), "P");
    EXPECT_EQ(P(a, "KATEG_ST"), "10");
    EXPECT_EQ(P(a, "TER_SK_POR_ST"), "4");
    EXPECT_EQ(P(a, "DRUH_POZ"), "10");
    EXPECT_EQ(P(a, "SDR_POR"), "N");
    TOrg_UrovenMN* urovne = a->GetOrg_UrovenMN();
    ASSERT_EQ(urovne->ElementsCount(), 2);
    EXPECT_EQ(dynamic_cast<TOrg_Uroven*>(urovne->Get(0))->GetORG_UROVEN(), 3);
    EXPECT_EQ(dynamic_cast<TOrg_Uroven*>(urovne->Get(1))->GetORG_UROVEN(), 7);
    ASSERT_EQ(a->GetKategorie1MN()->ElementsCount(), 1);
    EXPECT_EQ(P(a->GetKategorie1MN()->Get(0), "KATEGORIE"), "10");
    TStringListElement* text = a->GetPOR_TEXT();
    ASSERT_EQ(text->Count(), 8);
    EXPECT_EQ(text->GetString(0), "Popis porostu: Smrková tyčovina");
    EXPECT_EQ(text->GetString(1), std::string(22, ' ') + "radek 3");
    EXPECT_EQ(text->GetString(3), "Zdravotní stav: zdrava");
    EXPECT_EQ(text->GetString(4), "Plán hosp.opatření: probírka");
    EXPECT_EQ(text->GetString(6), "Perspektivní záměr: ");

    EXPECT_EQ(m_reader->D(7), "102") << "the reader stands on the next compartment";
    EXPECT_EQ(m_notes->Texts(), std::vector<std::string>{});
}

TEST_F(NactiOddeleni_LHP, GroupStoreyAndSpeciesValues)
{
    Lhp160Zaznam druha = Zaznam("1", "BK");
    druha.Cislo(32, 33).Cislo(33, 12).Cislo(34, 3).Cislo(35, 4).Cislo(36, 1).Cislo(44, 15).Cislo(43, 10);
    druha.Cislo(40, 80).Cislo(39, 125).Cislo(42, 50).Cislo(46, 3);
    auto odd = Read({Zaznam("1"), druha});
    ASSERT_NE(odd, nullptr);
    TPorost* a = Porost(*odd);
    TPorostniSkupina* skupina = Skupina(a, 0);
    EXPECT_EQ(P(skupina, "LT"), "5B1");
    EXPECT_EQ(P(skupina, "SLT"), "5B");
    EXPECT_EQ(P(skupina, "PRIB_VZD"), "3");
    EXPECT_EQ(P(skupina, "Terenni_skupina"), "4");
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(P(skupina, "PSK_P")), 2.0);
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(P(skupina, "PSK_V")), 2.0);

    TEtaz* etaz = Etaz(a);
    EXPECT_EQ(P(etaz, "VEK"), "40");
    EXPECT_EQ(P(etaz, "HS"), "1025");
    EXPECT_EQ(P(etaz, "OBMYTI"), "110");
    EXPECT_EQ(P(etaz, "OBN_DOBA"), "15");
    EXPECT_EQ(P(etaz, "ZAKM"), "9");
    EXPECT_EQ(P(etaz, "TER_TYP_ST"), "2");
    EXPECT_EQ(P(etaz, "M_Z_ZASOBY"), "2");
    EXPECT_EQ(P(etaz, "HOSP_TV"), "V");
    // The second record's thinning and felling with urgency 3: one intervention of urgency 3 is two of urgency 1.
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(P(etaz, "TV_P")), 0.5);
    EXPECT_EQ(forest::BezMezer(P(etaz, "TV_NAL")), "1");
    EXPECT_EQ(P(etaz, "TV_POC"), "2");
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(P(etaz, "TO_P")), 1.25);
    EXPECT_EQ(forest::BezMezer(P(etaz, "TO_NAL")), "3");
    EXPECT_EQ(P(etaz, "TO_DUVOD"), "1");

    TDrevinaMN* dreviny = etaz->GetDrevinaMN();
    ASSERT_EQ(dreviny->ElementsCount(), 2);
    TElement* sm = dreviny->Get(0);
    EXPECT_EQ(forest::BezMezer(P(sm, "DR_ZKR")), "SM");
    EXPECT_EQ(P(sm, "ZAST"), "70");
    EXPECT_EQ(P(sm, "TLOUSTKA"), "24");
    EXPECT_EQ(P(sm, "VYSKA"), "22");
    EXPECT_EQ(P(sm, "DR_ZAS_CEL"), "501");
    EXPECT_EQ(P(sm, "DR_ZAS_HA"), "250") << "501 / 200 x 100 = 250.5, halves to even";
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(P(sm, "PLOCHA_DREVINY")), 1.4);
    TElement* bk = dreviny->Get(1);
    EXPECT_EQ(P(bk, "DR_ZAS_HA"), "16") << "33 / 200 x 100 = 16.5";
    EXPECT_EQ(P(bk, "DR_TV"), "15");
    EXPECT_EQ(P(bk, "N_ProcentoTV"), "10");
    EXPECT_EQ(P(bk, "N_ObjemHaTV"), "2") << "16 x 10 / 100 = 1.6";
    EXPECT_EQ(P(bk, "DR_TO"), "80");
    auto* poskozeni = dynamic_cast<TLesniMnozina*>(GetObjectPropByName(bk, "PoskozeniMN"));
    ASSERT_NE(poskozeni, nullptr);
    ASSERT_EQ(poskozeni->ElementsCount(), 2);
    EXPECT_EQ(P(poskozeni->Get(0), "POSKOZ_D"), "12");
    EXPECT_EQ(P(poskozeni->Get(0), "POSKOZ_R"), "30");
    EXPECT_EQ(P(poskozeni->Get(1), "POSKOZ_D"), "4");
    EXPECT_EQ(P(poskozeni->Get(1), "POSKOZ_R"), "10");
    EXPECT_TRUE(m_notes->Texts().empty());
}

/// A progress display that keeps every text it is given.
class ZaznamPrubehu : public forest::TextovyPrvek
{
public:
    void NastavText(const std::string& text) override { texty.push_back(text); }
    std::vector<std::string> texty;
};

// The display names every element read with its full designation, as the model answers it, in reading order;
// without a display the same elements are read (the designations are then not worked out at all).
TEST_F(NactiOddeleni_LHP, ProgressNamesEachElementReadByItsDesignation)
{
    Lhp160Zaznam druha = Zaznam("1", "BK");
    druha.Cislo(33, 12).Cislo(34, 3);
    testsupport::ZapisLhp160(Path("123.01V"), {Zaznam("1"), druha});
    m_reader->SetJmenoSouboru(Path("123.01V"));
    m_reader->Open();
    ZaznamPrubehu prubeh;
    kernel::ElementPtr<TOddeleni> odd(forest_sources::NactiOddeleni_LHP(*m_reader, &prubeh));
    ASSERT_NE(odd, nullptr);
    TPorost* porost = Porost(*odd);
    TEtaz* etaz = Etaz(porost);
    TElement* sm = etaz->GetDrevinaMN()->Get(0);
    TElement* bk = etaz->GetDrevinaMN()->Get(1);
    const auto oznaceni = [](TElement* element) {
        const std::string text = P(element, "CeleOznaceni");
        EXPECT_FALSE(text.empty());
        return text;
    };
    const std::vector<std::string> ocekavane = {
        "Z lhp načítám oddělení 101",
        "Z lhp načítám porost   " + oznaceni(porost),
        "Z lhp načítám porSkup    " + oznaceni(Skupina(porost, 0)),
        "Z lhp načítám etáž      " + oznaceni(etaz),
        "Z lhp načítám drevinu  " + oznaceni(sm),
        "Z lhp načítám drevinu  " + oznaceni(bk),
    };
    ASSERT_EQ(prubeh.texty.size(), ocekavane.size() + 1);
    EXPECT_EQ(std::vector<std::string>(prubeh.texty.begin(), prubeh.texty.end() - 1), ocekavane);
    // The damage is shown as soon as it exists, before its kind is set: its designation then extends the
    // species' one.
    EXPECT_TRUE(prubeh.texty.back().starts_with("Z lhp načítám 1.poskozeni  " + oznaceni(bk)))
        << prubeh.texty.back();

    auto bezPrubehu = Read({Zaznam("1"), druha});
    ASSERT_NE(bezPrubehu, nullptr);
    EXPECT_EQ(Etaz(Porost(*bezPrubehu))->GetDrevinaMN()->ElementsCount(), 2);
    EXPECT_EQ(P(Etaz(Porost(*bezPrubehu))->GetDrevinaMN()->Get(1), "DR_ZKR"), P(bk, "DR_ZKR"));
}

TEST_F(NactiOddeleni_LHP, ZeroAreaGivesNoVolumesPerHectare)
{
    Lhp160Zaznam z = Zaznam("1");
    z.Cislo(17, 0).Cislo(43, 10);
    auto odd = Read({z});
    TElement* sm = Etaz(Porost(*odd))->GetDrevinaMN()->Get(0);
    EXPECT_EQ(P(sm, "DR_ZAS_HA"), "0");
    EXPECT_EQ(P(sm, "N_ObjemHaTV"), "0");
}

TEST_F(NactiOddeleni_LHP, StoreyOfAgeZeroIsAfforestationOnly)
{
    // Cleaning of 1.50 and 0.50 ha with urgency 3; afforestation of BK, an unknown code 7 and SM.
    Lhp160Zaznam prvni = Zaznam("0");
    prvni.Cislo(18, 0).Cislo(47, 150).Cislo(46, 3).Cislo(48, 50).Text(49, "1").Cislo(50, 120);
    prvni.Cislo(51, 7).Text(52, "2").Cislo(53, 30);
    Lhp160Zaznam druhy = Zaznam("0");
    druhy.Cislo(18, 0).Cislo(47, 50).Cislo(46, 3).Cislo(54, 1).Text(55, "1").Cislo(56, 50);
    auto odd = Read({prvni, druhy});
    TEtaz* etaz = Etaz(Porost(*odd));
    EXPECT_EQ(etaz->GetDrevinaMN()->ElementsCount(), 0);
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(P(etaz, "PRO_P")), 2.0);
    EXPECT_EQ(forest::BezMezer(P(etaz, "PRO_NAL")), "1");
    EXPECT_EQ(P(etaz, "PRO_POC"), "2");
    TZalesneniMN* zalesneni = etaz->GetZalesneniMN();
    ASSERT_EQ(zalesneni->ElementsCount(), 3);
    // The model keeps species codes without their trailing blank.
    EXPECT_EQ(P(zalesneni->Get(0), "ZAL_DR"), "BK");
    EXPECT_EQ(P(zalesneni->Get(0), "ZAL_DRUH"), "1");
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(P(zalesneni->Get(0), "ZAL_P")), 1.2);
    EXPECT_EQ(P(zalesneni->Get(1), "ZAL_DR"), "") << "a code without a table entry";
    EXPECT_EQ(P(zalesneni->Get(2), "ZAL_DR"), "SM");
    EXPECT_EQ(P(zalesneni->Get(2), "ZpZadZal"), "2");
}

TEST_F(NactiOddeleni_LHP, DuplicatesAreReportedAndSkipped)
{
    // Group 1 again in the same stand, and sub-compartment a again after b in the same compartment.
    Lhp160Zaznam b = Zaznam("1");
    b.Text(8, "b");
    Lhp160Zaznam znovuA = Zaznam("5");
    auto odd = Read({Zaznam("1"), Zaznam("2"), Zaznam("1", "BO"), b, znovuA});
    ASSERT_NE(odd, nullptr);
    ASSERT_EQ(odd->GetDilecMN()->ElementsCount(), 2);
    TPorost* a = Porost(*odd);
    EXPECT_EQ(a->GetPorostniSkupinaMN()->ElementsCount(), 2);
    EXPECT_EQ(Etaz(a, 0)->GetDrevinaMN()->ElementsCount(), 1) << "the duplicate's species is not added";
    const std::vector<std::string> texts = m_notes->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], P(a, "CeleOznaceni") + " vyskytuje se duplicitní označení porostní skupiny." + "1  ");
    EXPECT_EQ(texts[1], "nelze přidat stejný dílec");
    EXPECT_TRUE(m_reader->Eof());
}

// An item the record states as a number that holds none ends the compartment's reading with the file, the line, the
// item and the value, instead of reading it as its digits or 0; the compartment's records are passed over, so that
// the next compartment reads as before, and no box is shown: the caller says it. The items that are also a text keep
// the digits before a mark.
TEST_F(NactiOddeleni_LHP, AnItemThatIsNoNumberEndsTheCompartmentNamingIt)
{
    const struct
    {
        int item;
        const char* text;
    } pripady[] = {
        {24, "x"},     // a species' share, copied as the table names it
        {17, "1a5"},   // the group's area in hundredths
        {10, "ab"},    // the ownership, split into the owner's kind and key
        {20, "11O15"}, // the rotation and regeneration period sharing one item
        {48, "?"},     // an afforestation's species code
        {64, "x"},     // the second organisation level, a text as well
        {33, "-"},     // a damage's kind
    };
    for (const auto& pripad : pripady)
    {
        SCOPED_TRACE("D" + std::to_string(pripad.item) + " \"" + pripad.text + "\"");
        m_notes->Clear();
        // The record of a second owner: it starts a stand of its own, so that every item of a stand is read.
        Lhp160Zaznam spatny = Zaznam("2");
        spatny.Cislo(10, 205).Cislo(31, 12).Text(pripad.item, pripad.text);
        try
        {
            Read({Zaznam("1"), spatny, Zaznam("3"), Zaznam("1").Cislo(7, 102)});
            ADD_FAILURE() << "the compartment is refused";
        }
        catch (const NeciselnePole& chyba)
        {
            EXPECT_EQ(chyba.what(), "V souboru " + Path("123.01V") + " na řádku 2 v položce D" +
                                        std::to_string(pripad.item) + " není číslo: \"" + pripad.text + "\"");
        }
        EXPECT_TRUE(m_notes->Texts().empty()) << "no box of its own: the caller says it";
        ASSERT_FALSE(m_reader->Eof());
        EXPECT_EQ(m_reader->D(7), "102") << "the compartment's records are passed over";
        kernel::ElementPtr<TOddeleni> dalsi(forest_sources::NactiOddeleni_LHP(*m_reader, nullptr));
        ASSERT_NE(dalsi, nullptr);
        EXPECT_EQ(dalsi->GetODD(), 102);
    }

    // An organisation level with a mark after its digits is the number before it.
    Lhp160Zaznam z = Zaznam("1");
    z.Text(64, "7a");
    auto odd = Read({z});
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(P(Porost(*odd)->GetOrg_UrovenMN()->Get(1), "ORG_UROVEN"), "7");
}

// A compartment item that is no number ends the reading at its record: the record is passed over.
TEST_F(NactiOddeleni_LHP, ACompartmentThatIsNoNumberIsRefused)
{
    Lhp160Zaznam z = Zaznam("1");
    z.Text(7, "1O1");
    EXPECT_THROW(Read({z, Zaznam("1").Cislo(7, 102)}), NeciselnePole);
    EXPECT_EQ(m_reader->D(7), "102");
}

TEST_F(NactiOddeleni_LHP, EqualOrganisationLevelsKeepTheRestOfTheStand)
{
    Lhp160Zaznam z = Zaznam("1");
    z.Cislo(6, 5).Cislo(64, 5);
    auto odd = Read({z});
    TPorost* a = Porost(*odd);
    EXPECT_EQ(a->GetOrg_UrovenMN()->ElementsCount(), 1);
    EXPECT_EQ(a->GetKategorie1MN()->ElementsCount(), 1) << "the category is still read";
    EXPECT_TRUE(m_notes->Texts().empty());
}

// Every item of the record the table of the plan's attributes names for a row reaches that row's property: a record
// holding a value in every item leaves no such property empty or zero, whether the reading copies the item as it
// is or converts it.
TEST_F(NactiOddeleni_LHP, EveryItemTheTableNamesReachesItsRowsProperty)
{
    // Digits that differ from item to item (the two organisation levels must differ to make two elements), never 0;
    // the sub-compartment is a letter, the species one the growth tables know, the afforestation's first species
    // code one with an entry.
    Lhp160Zaznam z;
    for (int item = 6; item <= TUnivStareLHP::kPocetPoli; ++item)
    {
        std::string cislice;
        for (int i = 0; i < Lhp160Zaznam::Sirka(item); ++i)
            cislice += static_cast<char>('1' + (item + i) % 9);
        z.Text(item, cislice);
    }
    z.Text(8, "a").Text(23, "SM").Cislo(48, 50).Text(46, "2");
    auto odd = Read({z});
    ASSERT_NE(odd, nullptr);
    auto header = kernel::MakeElement<TLHC>();
    m_reader->First();
    forest_sources::NactiLHC_LHP(*header, *m_reader, Path("nikde"));

    TPorost* porost = Porost(*odd);
    TEtaz* etaz = Etaz(porost);
    ASSERT_EQ(etaz->GetDrevinaMN()->ElementsCount(), 1) << "the storey of age " << P(etaz, "VEK");
    TElement* drevina = etaz->GetDrevinaMN()->Get(0);
    auto* poskozeni = dynamic_cast<TLesniMnozina*>(GetObjectPropByName(drevina, "PoskozeniMN"));
    ASSERT_TRUE(poskozeni && poskozeni->ElementsCount() == 2 && etaz->GetZalesneniMN()->ElementsCount() == 3);
    using K = forest::plan::ElementKind;
    const std::map<K, TElement*> prvky = {
        {K::Unit, header.get()},
        {K::Compartment, odd.get()},
        {K::SubCompartment, Dilec(*odd)},
        {K::Stand, porost},
        {K::Category, porost->GetKategorie1MN()->Get(0)},
        {K::StandGroup, Skupina(porost, 0)},
        {K::Storey, etaz},
        {K::Species, drevina},
        {K::Afforestation, etaz->GetZalesneniMN()->Get(0)},
        {K::Damage, poskozeni->Get(0)},
    };
    std::vector<std::string> prazdne;
    for (const forest::plan::PlanAttribute& row : forest::plan::PlanAttributes())
    {
        // The items of the record only; the code list's columns and the description have tests of their own.
        if (row.lhp160.empty() || row.lhp160.front() != 'D' || row.property.empty())
            continue;
        const auto prvek = prvky.find(row.kind);
        ASSERT_NE(prvek, prvky.end()) << forest::plan::KindName(row.kind) << " is no kind the reading builds";
        const std::string hodnota = forest::BezMezer(P(prvek->second, row.property.c_str()));
        if (hodnota.empty() || hodnota == "0")
            prazdne.push_back(std::string(forest::plan::KindName(row.kind)) + "." + row.property + " (" + row.lhp160 +
                              ")");
    }
    EXPECT_TRUE(prazdne.empty()) << ::testing::PrintToString(prazdne);
}

class NactiLHC_LHP : public NactiOddeleni_LHP
{
protected:
    /// SEZLHC00.DB with one row for the code `kod`; without the plan's end when `sKoncem` is false.
    void Ciselnik(const std::string& kod, bool sKoncem = true)
    {
        std::filesystem::create_directories(Path("CISELNIK"));
        platform::db::Table table;
        table.SetTableName(Path("CISELNIK/SEZLHC00.DB"));
        table.SetTableType(platform::db::TableType::ttParadox);
        using platform::db::FieldType;
        std::vector<platform::db::FieldDef> pole = {{"LHC_KOD", FieldType::ftString, 6},
                                                    {"A", FieldType::ftString, 1},
                                                    {"LHC_NAZ", FieldType::ftString, 40},
                                                    {"LHP_OD", FieldType::ftString, 10}};
        if (sKoncem)
            pole.push_back({"LHP_DO", FieldType::ftString, 10});
        table.CreateTable(pole, {"LHC_KOD", "A"});
        table.Open();
        table.Append();
        table.FieldByName("LHC_KOD").SetAsString(kod);
        table.FieldByName("LHC_NAZ").SetAsString("Horní Les");
        table.FieldByName("LHP_OD").SetAsString("1.1.1995");
        if (sKoncem)
            table.FieldByName("LHP_DO").SetAsString("31.12.2004");
        table.Post();
        table.Close();
    }
};

TEST_F(NactiLHC_LHP, HeaderFromTheCodeList)
{
    Ciselnik("123456");
    Read({Zaznam("1")});
    auto header = kernel::MakeElement<TLHC>();
    forest_sources::NactiLHC_LHP(*header, *m_reader, Path("CISELNIK"));
    EXPECT_EQ(header->GetLHC_KOD(), 123456);
    EXPECT_EQ(header->GetLHC_NAZ(), "Horní Les");
    EXPECT_EQ(header->GetLHP_OD(), "1.1.1995");
    EXPECT_EQ(header->GetLHP_DO(), "31.12.2004");
    EXPECT_EQ(header->GetPUVOD_DAT(), "LHP 160");
    EXPECT_TRUE(m_notes->Texts().empty());
}

TEST_F(NactiLHC_LHP, ProvisionalHeaderWithoutTheUnitsRow)
{
    Ciselnik("999999");
    Read({Zaznam("1")});
    auto header = kernel::MakeElement<TLHC>();
    forest_sources::NactiLHC_LHP(*header, *m_reader, Path("CISELNIK"));
    EXPECT_EQ(header->GetLHC_NAZ(), "Ze staré věty :123456  PRVNI");
    EXPECT_FALSE(header->GetLHP_OD().empty()) << "today";
    EXPECT_EQ(header->GetLHP_DO(), "");
    EXPECT_TRUE(m_notes->Texts().empty());

    forest_sources::NactiLHC_LHP(*header, *m_reader, Path("nikde"));
    EXPECT_EQ(header->GetLHC_NAZ(), "Ze staré věty :123456  PRVNI");
    EXPECT_EQ(m_notes->Texts(), std::vector<std::string>{"Nebudou načteny položky LHP_OD,LHP_DO,LHC_NAZ z číselníku LHC"});
}

// The unit's code is its four items read as one number: a blank inside is padding, anything else is refused with the
// items named, where its digits alone would give the header another unit's code.
TEST_F(NactiLHC_LHP, ACodeThatIsNoNumberIsRefused)
{
    Lhp160Zaznam mezera = Zaznam("1");
    mezera.Text(3, " 3");
    Read({mezera});
    auto header = kernel::MakeElement<TLHC>();
    forest_sources::NactiLHC_LHP(*header, *m_reader, Path("nikde"));
    EXPECT_EQ(header->GetLHC_KOD(), 13456);

    Lhp160Zaznam pismeno = Zaznam("1");
    pismeno.Text(4, "4S");
    Read({pismeno});
    header = kernel::MakeElement<TLHC>();
    try
    {
        forest_sources::NactiLHC_LHP(*header, *m_reader, Path("nikde"));
        ADD_FAILURE() << "refused";
    }
    catch (const NeciselnePole& chyba)
    {
        EXPECT_EQ(chyba.what(),
                  "V souboru " + Path("123.01V") + " na řádku 1 v položce D2 až D5 (kód LHC) není číslo: \"1234S6\"");
    }
    EXPECT_EQ(header->GetLHC_KOD(), 0) << "the header is not filled";
}

// A code list whose table of units lacks a column the header takes: none of the row's values is taken, the header
// stays provisional whole, as the message says.
TEST_F(NactiLHC_LHP, ACodeListWithoutAColumnLeavesTheHeaderProvisional)
{
    Ciselnik("123456", false);
    Read({Zaznam("1")});
    auto header = kernel::MakeElement<TLHC>();
    forest_sources::NactiLHC_LHP(*header, *m_reader, Path("CISELNIK"));
    EXPECT_EQ(header->GetLHC_NAZ(), "Ze staré věty :123456  PRVNI");
    EXPECT_NE(header->GetLHP_OD(), "1.1.1995");
    EXPECT_EQ(header->GetLHP_DO(), "");
    EXPECT_EQ(m_notes->Texts(),
              std::vector<std::string>{"Nebudou načteny položky LHP_OD,LHP_DO,LHC_NAZ z číselníku LHC"});
}

} // namespace
