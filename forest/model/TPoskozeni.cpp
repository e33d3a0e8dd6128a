/*
 * Keeps one damage record as numbers, with its code and its extent in percent at the centre, and
 * derives the other readings from them: display texts, a rounded extent in tenths and the texts of
 * the XML exchange. A code read from XML goes through SetPOSKOZ_D like any other, so the record's
 * name follows its code. An extent read in tenths is turned back into percent before it is kept.
 * The code's name and the owning tree are looked up at the time of reading.
 */
#include "forest/model/TPoskozeni.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/TDrevina.h"
#include "forest/model/XmlValues.h"
#include "kernel/PropInfo.h"
#include "platform/Exception.h"

#include <cstdint>

namespace {

// The entries marked NotStored are views of m_poskozD and m_poskozR, which POSKOZ_D and POSKOZ_R
// already cover.
constexpr kernel::PropInfo kPoskozeniProperties[] = {
    kernel::Property<&TPoskozeni::GetPOSKOZ_D, &TPoskozeni::SetPOSKOZ_D>("POSKOZ_D"),
    kernel::Property<&TPoskozeni::GetPOSKOZ_R, &TPoskozeni::SetPOSKOZ_R>("POSKOZ_R"),
    kernel::ReadOnly<&TPoskozeni::GetPOSKOZ_D_nazev>("POSKOZ_D_nazev"),
    kernel::ReadOnly<&TPoskozeni::GetPOSKOZ_Slovne>("POSKOZ_Slovne"),
    kernel::ReadOnly<&TPoskozeni::GetPOSKOZ_ciselne>("POSKOZ_ciselne"),
    kernel::Property<&TPoskozeni::GetPOSKOZ_ST, &TPoskozeni::SetPOSKOZ_ST>("POSKOZ_ST"),
    kernel::Property<&TPoskozeni::GetPOSKOZ_R10, &TPoskozeni::SetPOSKOZ_R10>("POSKOZ_R10").NotStored(),
    kernel::Property<&TPoskozeni::GetPOSKOZ_D_xml, &TPoskozeni::SetPOSKOZ_D_xml>("POSKOZ_D_xml").NotStored(),
    kernel::Property<&TPoskozeni::GetPOSKOZ_R_xml, &TPoskozeni::SetPOSKOZ_R_xml>("POSKOZ_R_xml").NotStored(),
    kernel::ReadOnly<&TPoskozeni::GetCeleOznaceni>("CeleOznaceni"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPoskozeni, TLesniPrvek, kPoskozeniProperties);

void TPoskozeni::VytvorVlastnosti()
{
    VytvorVlastnostiZ({"POSKOZ_D", "POSKOZ_R"});
}

void TPoskozeni::SetPOSKOZ_D(std::int32_t kod)
{
    m_poskozD = kod;
    forest::PrejmenujPodleOznaceni(*this, std::to_string(kod));
}

TDrevina* TPoskozeni::OwnerDrevina()
{
    return static_cast<TDrevina*>(NajdiVlastnikaTridy(TDrevina::StaticClass()));
}

std::string TPoskozeni::GetCeleOznaceni()
{
    TDrevina* drevina = OwnerDrevina();
    // A record outside a tree still gets a text, with nothing before it: " Posk: 12".
    return (drevina ? drevina->GetCeleOznaceni() : std::string()) + " Posk: " + std::to_string(m_poskozD);
}

std::string TPoskozeni::GetPOSKOZ_D_nazev()
{
    tciselnik* codeLists = GetCiselnik();
    std::string name;
    forest::HodnotaZTabulky(codeLists ? codeLists->GetTable("tb_posk") : nullptr, "Kod", std::to_string(m_poskozD),
                            "POPIS", false, name);
    return name;
}

std::string TPoskozeni::GetPOSKOZ_Slovne()
{
    return GetPOSKOZ_D_nazev() + " -" + std::to_string(m_poskozR) + "%";
}

std::string TPoskozeni::GetPOSKOZ_ciselne() const
{
    return std::to_string(m_poskozD) + "-" + std::to_string(m_poskozR) + "%";
}

std::int32_t TPoskozeni::GetPOSKOZ_R10() const
{
    // 25 % gives 2.5 and so 2, 35 % gives 3.5 and so 4; 4 % rounds to 0 and is lifted to 1 below.
    const auto desetiny = static_cast<std::int32_t>(forest::ZaokrouhliNaSude(m_poskozR / 10.0));
    return desetiny == 0 ? 1 : desetiny;
}

std::string TPoskozeni::GetPOSKOZ_D_xml() const
{
    return m_poskozD == 0 ? std::string() : std::to_string(m_poskozD);
}

void TPoskozeni::SetPOSKOZ_D_xml(const std::string& text)
{
    SetPOSKOZ_D(forest::CeleZXML(text));
}

std::string TPoskozeni::GetPOSKOZ_R_xml() const
{
    // The stored percent is tested, not the tenths, because GetPOSKOZ_R10 turns 0 into 1. The
    // units are lost on the way: 34 % is written as "3" and comes back as 30 %.
    return m_poskozR == 0 ? std::string() : std::to_string(GetPOSKOZ_R10());
}

void TPoskozeni::SetPOSKOZ_R_xml(const std::string& text)
{
    const std::int32_t tenths = forest::CeleZXML(text);
    // The field keeps percent: tenths beyond a tenth of its range would overflow it.
    if (tenths > INT32_MAX / 10 || tenths < INT32_MIN / 10)
        throw platform::Exception("\"" + text + "\" je mimo rozsah");
    m_poskozR = tenths * 10;
}
