/*
 * Implements the afforestation records of a storey and the sums over their set. Shares and areas
 * are converted both ways: SetPlochaZalesneni spreads a total area by the shares, and
 * SpoctiProcentaZPloch derives the shares from the areas. Both round each record on its own and
 * then put the remainder on the record with the largest share, so that the total comes out.
 * Questions about the species go to the code lists by the trimmed abbreviation.
 */
#include "forest/model/TZalesneni.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/ModelTreeKinds.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "platform/Text.h"

namespace {

// ZAL_P_st is a text view of ZAL_P, so only the number is stored. Jehlicnaty is published under
// two names with the same getter.
constexpr kernel::PropInfo kZalesneniProperties[] = {
    kernel::ReadOnly<&TZalesneni::GetZAL_DRjeMelioracni>("ZAL_DRjeMelioracni"),
    kernel::ReadOnly<&TZalesneni::GetJehlicnaty>("Jehlicnaty"),
    kernel::ReadOnly<&TZalesneni::GetJehlicnaty>("Jehlicnaty_ZAL"),
    kernel::Property<&TZalesneni::GetZAL_DRUH, &TZalesneni::SetZAL_DRUH>("ZAL_DRUH"),
    kernel::Property<&TZalesneni::GetZAL_P, &TZalesneni::SetZAL_P>("ZAL_P"),
    kernel::Property<&TZalesneni::GetZAL_DR, &TZalesneni::SetZAL_DR>("ZAL_DR"),
    kernel::Property<&TZalesneni::GetZAL_DR_P, &TZalesneni::SetZAL_DR_P>("ZAL_DR_P"),
    kernel::Property<&TZalesneni::GetZAL_P_st, &TZalesneni::SetZAL_P_st>("ZAL_P_st").NotStored(),
    kernel::Property<&TZalesneni::GetZpZadZal, &TZalesneni::SetZpZadZal>("ZpZadZal"),
    kernel::ReadOnly<&TZalesneni::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&TZalesneni::GetZAL_DR_zkratka_nebo_nazev_nemecky>("ZAL_DR_zkratka_nebo_nazev_nemecky"),
    kernel::ReadOnly<&TZalesneni::GetZAL_DRvPoradku>("ZAL_DRvPoradku"),
};

// Elements of other classes are skipped, so the callers need no check for nil. The pointers stay
// owned by the set.
std::vector<TZalesneni*> Zaznamy(const TLesniMnozina& set)
{
    std::vector<TZalesneni*> records;
    for (int i = 0; i < set.ElementsCount(); ++i)
        if (auto* record = dynamic_cast<TZalesneni*>(set.Get(i)))
            records.push_back(record);
    return records;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TZalesneni, TLesniPrvek, kZalesneniProperties);

void TZalesneni::VytvorVlastnosti()
{
    VytvorVlastnostiZ({"ZAL_DR", "ZAL_DR_P", "ZAL_P_st"});
}

std::string TZalesneni::GetZAL_DR() const
{
    return std::string(platform::Trim(m_zalDr, platform::kBlanks));
}

void TZalesneni::SetZAL_DR(const std::string& zkratka)
{
    m_zalDr = zkratka;
    // The abbreviation is normalised before the renaming, so that the record's name is formed from
    // the stored text.
    forest::UpravZkratkuDreviny(m_zalDr);
    forest::PrejmenujPodleOznaceni(*this, m_zalDr);
}

TEtaz* TZalesneni::OwnerEtaz()
{
    // The search is made for TEtaz's own class, on which the static cast relies. The result can be
    // nil, as GetCeleOznaceni allows for.
    return static_cast<TEtaz*>(NajdiVlastnikaTridy(TEtaz::StaticClass()));
}

std::string TZalesneni::GetCeleOznaceni()
{
    TEtaz* etaz = OwnerEtaz();
    return (etaz ? etaz->GetCeleOznaceni() : std::string()) + " Zales: " + m_zalDr;
}

bool TZalesneni::GetJehlicnaty() const
{
    return forest::JeJehlicnan(GetZAL_DR());
}

std::string TZalesneni::GetZAL_P_st() const
{
    return kernel::DoubleToStr(m_zalP, 6, 2);
}

void TZalesneni::SetZAL_P_st(const std::string& text)
{
    // The getter pads the text to width 6, hence the removal of blanks. Writing back what was read
    // keeps two decimals only: 1.234 becomes 1.23.
    m_zalP = kernel::StrToExtended(forest::BezMezer(text));
}

std::string TZalesneni::GetZAL_DR_zkratka_nebo_nazev_nemecky()
{
    const std::string zkratka = GetZAL_DR();
    if (zkratka.empty())
        return {};
    tciselnik* codeLists = GetCiselnik();
    platform::db::Table* table = codeLists ? codeLists->GetTable("tb_DrevCis") : nullptr;
    std::string value;
    forest::HodnotaZTabulky(table, "CKOD", zkratka, "KOD_NEM", false, value);
    // Trimmed before the test, so that a German abbreviation made of blanks counts as missing and
    // the German name is looked up instead.
    value = std::string(platform::Trim(value, platform::kBlanks));
    if (value.empty())
        forest::HodnotaZTabulky(table, "CKOD", zkratka, "POP_NEMEC", false, value);
    return value;
}

bool TZalesneni::GetZAL_DRvPoradku()
{
    tciselnik* codeLists = GetCiselnik();
    // Without code lists there is nothing to check against, and the species passes as correct.
    return !codeLists || forest::JeHodnotaVTabulce(codeLists->GetTable("tb_DrevCis"), "CKOD", GetZAL_DR(), true, false);
}

// --- The records of a storey ---

double TZalesneniMN::GetPlochaZalesneni()
{
    double sum = 0;
    for (TZalesneni* record : Zaznamy(*this))
        sum += record->GetZAL_P();
    return sum;
}

void TZalesneniMN::SetPlochaZalesneni(double plocha)
{
    const std::vector<TZalesneni*> records = Zaznamy(*this);
    if (records.empty())
        return;
    const double c = forest::Zaokrouhli2(plocha);
    double sum = 0;
    TZalesneni* largest = records.front();
    for (TZalesneni* record : records)
    {
        // Each area is rounded to 2 decimals separately. For 0.10 ha and shares 34, 33 and 33 the
        // three records get 0.03 each, 0.09 together.
        const double area = forest::Zaokrouhli2(c * record->GetZAL_DR_P() / 100);
        // Compared before the new area is stored, because the old one is lost afterwards. A record
        // whose area stays the same to 3 decimals is not marked as edited here.
        if (!forest::ShodaNaDesetinnaMista(3, area, record->GetZAL_P()))
            record->SetBylEditovan(true);
        record->SetZAL_P(area);
        sum += area;
        // The strict comparison leaves the first of several equal shares as the largest.
        if (record->GetZAL_DR_P() > largest->GetZAL_DR_P())
            largest = record;
    }
    // The remainder goes here: 0.01 in the example above, making 0.04. When the shares do not add
    // up to 100 it covers the missing part as well: 2.00 ha with shares 50 and 30 gives 1.00 and
    // 0.60, then 1.40 and 0.60.
    largest->SetZAL_P(largest->GetZAL_P() + c - sum);
}

std::int32_t TZalesneniMN::GetProcentoZalesneni()
{
    double sum = 0;
    for (TZalesneni* record : Zaznamy(*this))
        sum += record->GetZAL_DR_P();
    return static_cast<std::int32_t>(forest::ZaokrouhliNaSude(sum));
}

// The calls with true and with false split the records between them, so their results add up to
// GetPlochaZalesneni.
double TZalesneniMN::SoucetPloch(bool jehlicnate)
{
    double sum = 0;
    for (TZalesneni* record : Zaznamy(*this))
        if (record->GetJehlicnaty() == jehlicnate)
            sum += record->GetZAL_P();
    return sum;
}

void TZalesneniMN::SpoctiProcentaZPloch()
{
    const std::vector<TZalesneni*> records = Zaznamy(*this);
    const double d = GetPlochaZalesneni();
    // Guards the division below and leaves the shares untouched. It also covers an empty set,
    // whose sum is 0, so past this point there is at least one record and largest gets set.
    if (d <= 0.001)
        return;
    std::int32_t total = 0;
    TZalesneni* largest = nullptr;
    std::int32_t largestShare = 0;
    for (TZalesneni* record : records)
    {
        const auto share = static_cast<std::int32_t>(forest::ZaokrouhliNaSude(record->GetZAL_P() / d * 100));
        record->SetZAL_DR_P(share);
        total += share;
        if (!largest || share > largestShare)
        {
            largest = record;
            largestShare = share;
        }
    }
    // Brings the sum to exactly 100. Three equal areas give 33 each, 99 together, and the first
    // record ends with 34.
    largest->SetZAL_DR_P(largest->GetZAL_DR_P() + 100 - total);
}
