// The whole of what reading an old LHP160 file builds, value by value: every published property of every element
// of the compartments read (reals in their exact digits) and every message shown, compared with a digest of what
// the reading gave when each value still went through text. A change in how the reading sets values must keep
// all of them.
#include "forest/sources/Lhp160Loader.h"

#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/TUnivStareLHP.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/Lhp160Writer.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testsupport::Lhp160Zaznam;

/// Every published value of `element` and of the elements it holds (children and referenced elements not seen
/// before), one line a value, but for the IDs. Reals are written in the shortest digits that read back to the same
/// bits, so a value one bit off shows; references are written by the class they point to, never by handle.
void Vypis(TElement* element, const std::string& cesta, std::set<const TElement*>& videne, std::string& out)
{
    if (element == nullptr || !videne.insert(element).second)
        return;
    out += cesta + " " + element->ClassName() + " '" + element->GetName() + "'\n";
    std::vector<TElement*> drzene;
    for (const kernel::PropInfo* info : kernel::PropertiesOf(element->ClassType()).All())
    {
        // An element's ID is drawn at random when it is made.
        if (std::string_view(info->name) == "ID")
            continue;
        out += cesta + "." + info->name + "=";
        try
        {
            if (info->kind == kernel::tkFloat && info->getFloat)
            {
                char text[64];
                const auto result = std::to_chars(text, text + sizeof text, info->getFloat(*element));
                out.append(text, result.ptr);
            }
            else if (info->kind == kernel::tkClass && info->getElement)
            {
                TElement* drzeny = info->getElement(*element);
                out += drzeny ? drzeny->ClassName() : "nil";
                drzene.push_back(drzeny);
            }
            else
                out += FillWithData(element, info);
        }
        catch (const std::exception&)
        {
            out += "<error>";
        }
        out += '\n';
    }
    if (auto* entity = dynamic_cast<TEntity*>(element))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            Vypis(entity->Get(i), cesta + "/" + std::to_string(i), videne, out);
    for (std::size_t i = 0; i < drzene.size(); ++i)
        Vypis(drzene[i], cesta + ">" + std::to_string(i), videne, out);
}

std::uint64_t Otisk(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

/// Records of compartment 900 that reach the reading's less travelled roads: areas whose hundredths add up to
/// reals that text rounds (0.10 + 0.20), urgency 3, blank fields, a group of age 0 with
/// afforestation and cleaning, damage, an owner left and taken up again, Windows-1250 text, wide values.
std::vector<Lhp160Zaznam> Zvlastni()
{
    const auto zaznam = [](const std::string& psk, const std::string& drevina) {
        Lhp160Zaznam z;
        z.Cislo(6, 3).Cislo(7, 900).Text(8, "c").Text(9, "10").Cislo(10, 101).Cislo(31, 1).Text(13, "4");
        z.Text(14, "\x8E").Text(16, psk).Cislo(17, 333).Cislo(18, 40).Cislo(19, 999).Cislo(59, 9);
        z.Cislo(20, 11015).Text(21, "5B1").Cislo(22, 9).Text(23, drevina).Cislo(24, 70).Cislo(25, 1);
        z.Cislo(26, 22).Cislo(27, 24).Cislo(28, 30).Cislo(30, 260).Cislo(32, 99999).Cislo(60, 3).Text(61, "B");
        z.Cislo(62, 2).Cislo(64, 7).Text(38, "02");
        return z;
    };
    std::vector<Lhp160Zaznam> zaznamy;
    Lhp160Zaznam z = zaznam("1", "SM");
    z.Cislo(42, 10).Cislo(47, 10).Cislo(39, 10).Cislo(46, 3).Cislo(44, 15).Cislo(43, 33).Cislo(33, 12).Cislo(34, 3);
    zaznamy.push_back(z);
    z = zaznam("1", "BK");
    z.Cislo(42, 20).Cislo(47, 20).Cislo(39, 20).Cislo(46, 2).Cislo(44, 7).Cislo(43, 99).Cislo(35, 4).Cislo(36, 1);
    zaznamy.push_back(z);
    z = zaznam("1", "BO");
    z.Cislo(42, 7).Cislo(47, 3).Cislo(39, 1).Cislo(46, 1).Cislo(24, 7).Text(27, "").Cislo(25, 9999);
    zaznamy.push_back(z);
    // Another owner, then the first one again: its records go on in the first stand.
    z = zaznam("2", "DB");
    z.Cislo(10, 205).Cislo(31, 12).Cislo(17, 1).Cislo(32, 3).Cislo(42, 1).Cislo(46, 3);
    zaznamy.push_back(z);
    z = zaznam("3", "SM");
    z.Cislo(17, 0).Cislo(43, 50).Cislo(39, 9999).Cislo(46, 0);
    zaznamy.push_back(z);
    // Age 0: afforestation and cleaning only, twice in the same group.
    z = zaznam("0", "SM");
    z.Cislo(18, 0).Cislo(47, 150).Cislo(46, 3).Cislo(48, 50).Text(49, "1").Cislo(50, 120).Cislo(51, 7);
    z.Text(52, "2").Cislo(53, 30);
    zaznamy.push_back(z);
    z = zaznam("0", "SM");
    z.Cislo(18, 0).Cislo(47, 1).Cislo(46, 2).Cislo(54, 1).Text(55, "1").Cislo(56, 333);
    zaznamy.push_back(z);
    // A record of blanks beyond its keys.
    Lhp160Zaznam prazdny;
    prazdny.Cislo(7, 900).Text(8, "d").Text(16, "1");
    zaznamy.push_back(prazdny);
    return zaznamy;
}

class Lhp160CelyCelek : public ::testing::Test
{
protected:
    void TearDown() override { kernel::PumpMessages(); }

    /// Reads every compartment of the records and writes out all they gave, with the messages shown.
    std::string Vypis(const std::vector<Lhp160Zaznam>& zaznamy)
    {
        const std::string soubor = m_folder.Path() + "/123.01V";
        testsupport::ZapisLhp160(soubor, zaznamy);
        kernel::ElementPtr<TUnivStareLHP> ctenar = kernel::MakeElement<TUnivStareLHP>();
        ctenar->SetJmenoSouboru(soubor);
        ctenar->Open();
        std::string out;
        while (!ctenar->Eof())
        {
            kernel::ElementPtr<TOddeleni> oddeleni(forest_sources::NactiOddeleni_LHP(*ctenar, nullptr));
            std::set<const TElement*> videne;
            ::Vypis(oddeleni.get(), "odd", videne, out);
        }
        for (const std::string& text : m_notes->Texts())
            out += "message: " + text + "\n";
        return out;
    }

    testsupport::ScopedApplication m_application;
    testsupport::ScopedRecordingMainTool m_mainTool;
    testsupport::TempFolder m_folder;
    testsupport::ScopedRecordingNotifier m_notes;
};

TEST_F(Lhp160CelyCelek, EveryValueOfEveryElementStaysAsItWas)
{
    struct Pripad
    {
        const char* nazev;
        std::vector<Lhp160Zaznam> zaznamy;
        std::size_t delka;
        std::uint64_t otisk;
    };
    const Pripad pripady[] = {
        // The listing shows the elements' sizes: they grew when the stand kept its sub-region as given beside its
        // code, and when every element carried the generation of the creation watch it was made under. The texts
        // shrank when the blanks that pad a text item were no longer taken for part of its value. A stand lists its
        // owner kind twice since the kind has its form for the forest-plan XML.
        {"a synthetic unit of three compartments", testsupport::Lhp160Celek(3), 2419746, 208031037642274673ull},
        {"records of unusual values", Zvlastni(), 532943, 5218650419528710188ull},
    };
    for (const Pripad& pripad : pripady)
    {
        const std::string vypis = Vypis(pripad.zaznamy);
        const bool stejny = vypis.size() == pripad.delka && Otisk(vypis) == pripad.otisk;
        if (!stejny)
        {
            const std::string soubor =
                ::testing::TempDir() + "lhp160-whole-unit-" + std::to_string(&pripad - pripady) + ".txt";
            std::ofstream(soubor, std::ios::binary) << vypis;
            ADD_FAILURE() << pripad.nazev << ": " << vypis.size() << " bytes, digest " << Otisk(vypis)
                          << "; the values are in " << soubor;
        }
    }
}

// Hundredths added up from several records read as text with six decimals: 0.10 + 0.20 is 0.3 to the last bit,
// not the 0.30000000000000004 of adding the reals.
TEST_F(Lhp160CelyCelek, AreasAddedUpFromRecordsAreRoundedToSixDecimals)
{
    std::vector<Lhp160Zaznam> zaznamy = Zvlastni();
    zaznamy.resize(2);
    kernel::ElementPtr<TUnivStareLHP> ctenar = kernel::MakeElement<TUnivStareLHP>();
    const std::string soubor = m_folder.Path() + "/123.01V";
    testsupport::ZapisLhp160(soubor, zaznamy);
    ctenar->SetJmenoSouboru(soubor);
    ctenar->Open();
    kernel::ElementPtr<TOddeleni> oddeleni(forest_sources::NactiOddeleni_LHP(*ctenar, nullptr));
    ASSERT_NE(oddeleni, nullptr);
    auto* dilec = dynamic_cast<TDilec*>(oddeleni->GetDilecMN()->Get(0));
    ASSERT_NE(dilec, nullptr);
    auto* porost = dynamic_cast<TPorost*>(dilec->GetPorostMN()->Get(0));
    ASSERT_NE(porost, nullptr);
    auto* skupina = dynamic_cast<TPorostniSkupina*>(porost->GetPorostniSkupinaMN()->Get(0));
    ASSERT_NE(skupina, nullptr);
    TElement* etaz = skupina->GetEtazMN()->Get(0);
    ASSERT_NE(etaz, nullptr);
    const kernel::PropertyList& vlastnosti = kernel::PropertiesOf(etaz->ClassType());
    for (const char* nazev : {"TV_P", "PRO_P", "TO_P"})
    {
        const kernel::PropInfo* info = vlastnosti.At(vlastnosti.IndexOf(nazev));
        ASSERT_NE(info, nullptr) << nazev;
        EXPECT_EQ(info->getFloat(*etaz), 0.3) << nazev;
    }
}

} // namespace
