/*
 * Implements the rows of the management record, the set that holds them and the monthly
 * bark-beetle balance drawn from them. A row builds its location and date keys as padded text, so
 * that comparing texts puts the numbers in order, and it asks its owning set for the activity
 * table. The set finds the rows of one location by a binary search over the location key. It also
 * sums the bark-beetle rows into a month set that it creates on first use, keeps for later calls
 * and frees with itself. A fingerprint of the rows decides whether the kept months still hold.
 */
#include "forest/model/TRadekLHEvidence.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestCodePage.h"
#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "kernel/TMevraMessage.h"
#include "platform/Text.h"

#include <algorithm>

#include <exception>
#include <functional>

namespace {

// The composed keys and the table lookups are read-only: they are worked out from the fields at
// each reading and have nothing of their own to set.
constexpr kernel::PropInfo kRadekProperties[] = {
    kernel::Property<&TRadekLHEvidence::GetODD, &TRadekLHEvidence::SetODD>("ODD"),
    kernel::Property<&TRadekLHEvidence::GetDIL, &TRadekLHEvidence::SetDIL>("DIL"),
    kernel::Property<&TRadekLHEvidence::GetPOR, &TRadekLHEvidence::SetPOR>("POR"),
    kernel::Property<&TRadekLHEvidence::GetPSK, &TRadekLHEvidence::SetPSK>("PSK"),
    kernel::Property<&TRadekLHEvidence::GetETAZ, &TRadekLHEvidence::SetETAZ>("ETAZ"),
    kernel::Property<&TRadekLHEvidence::GetMAJ_KOD, &TRadekLHEvidence::SetMAJ_KOD>("MAJ_KOD"),
    kernel::Property<&TRadekLHEvidence::GetMAJ_DRUH, &TRadekLHEvidence::SetMAJ_DRUH>("MAJ_DRUH"),
    kernel::Property<&TRadekLHEvidence::GetDruhUkonu, &TRadekLHEvidence::SetDruhUkonu>("DruhUkonu"),
    kernel::Property<&TRadekLHEvidence::GetPoznamka, &TRadekLHEvidence::SetPoznamka>("Poznamka"),
    kernel::Property<&TRadekLHEvidence::GetPlocha, &TRadekLHEvidence::SetPlocha>("Plocha"),
    kernel::Property<&TRadekLHEvidence::GetDrevina, &TRadekLHEvidence::SetDrevina>("Drevina"),
    kernel::Property<&TRadekLHEvidence::GetMnozstvi, &TRadekLHEvidence::SetMnozstvi>("Mnozstvi"),
    kernel::Property<&TRadekLHEvidence::GetVykon, &TRadekLHEvidence::SetVykon>("Vykon"),
    kernel::Property<&TRadekLHEvidence::GetPodVykon, &TRadekLHEvidence::SetPodVykon>("PodVykon"),
    kernel::Property<&TRadekLHEvidence::GetRok, &TRadekLHEvidence::SetRok>("Rok"),
    kernel::Property<&TRadekLHEvidence::GetMesic, &TRadekLHEvidence::SetMesic>("Mesic"),
    kernel::Property<&TRadekLHEvidence::GetDen, &TRadekLHEvidence::SetDen>("Den"),
    kernel::Property<&TRadekLHEvidence::GetJeMZD, &TRadekLHEvidence::SetJeMZD>("JeMZD"),
    kernel::Property<&TRadekLHEvidence::GetDruhPohybu, &TRadekLHEvidence::SetDruhPohybu>("DruhPohybu"),
    kernel::Property<&TRadekLHEvidence::GetCisloDokladu, &TRadekLHEvidence::SetCisloDokladu>("CisloDokladu"),
    kernel::Property<&TRadekLHEvidence::GetPrirustekHoliny, &TRadekLHEvidence::SetPrirustekHoliny>("PrirustekHoliny"),
    kernel::Property<&TRadekLHEvidence::GetRokZadani, &TRadekLHEvidence::SetRokZadani>("RokZadani"),
    kernel::Property<&TRadekLHEvidence::GetMesicZadani, &TRadekLHEvidence::SetMesicZadani>("MesicZadani"),
    kernel::Property<&TRadekLHEvidence::GetDenZadani, &TRadekLHEvidence::SetDenZadani>("DenZadani"),
    kernel::Property<&TRadekLHEvidence::GetZadaniHodina, &TRadekLHEvidence::SetZadaniHodina>("ZadaniHodina"),
    kernel::Property<&TRadekLHEvidence::GetZadaniMinuta, &TRadekLHEvidence::SetZadaniMinuta>("ZadaniMinuta"),
    kernel::Property<&TRadekLHEvidence::GetZadaniVterina, &TRadekLHEvidence::SetZadaniVterina>("ZadaniVterina"),
    kernel::ReadOnly<&TRadekLHEvidence::GetOddDilPorPskEt>("OddDilPorPskEt"),
    kernel::ReadOnly<&TRadekLHEvidence::GetOddDilPorPskEtMinus>("OddDilPorPskEtMinus"),
    kernel::ReadOnly<&TRadekLHEvidence::GetVykPodvykDat>("VykPodvykDat"),
    kernel::ReadOnly<&TRadekLHEvidence::GetRokMesicVykon>("RokMesicVykon"),
    kernel::ReadOnly<&TRadekLHEvidence::GetCasZadani>("CasZadani"),
    kernel::ReadOnly<&TRadekLHEvidence::GetKod>("Kod"),
    kernel::ReadOnly<&TRadekLHEvidence::GetNazevCinnosti>("NazevCinnosti"),
    kernel::ReadOnly<&TRadekLHEvidence::GetSrafa>("Srafa"),
};

constexpr kernel::PropInfo kRadekMNProperties[] = {
    kernel::Property<&TRadekLHEvidenceMN::GetDruhtrideni, &TRadekLHEvidenceMN::SetDruhtrideni>("Druhtrideni"),
};

constexpr kernel::PropInfo kMesicProperties[] = {
    kernel::Property<&TMesicKurovce::GetKonecnyStav, &TMesicKurovce::SetKonecnyStav>("KonecnyStav"),
    kernel::Property<&TMesicKurovce::GetPrirustek, &TMesicKurovce::SetPrirustek>("Prirustek"),
    kernel::Property<&TMesicKurovce::GetUbytek, &TMesicKurovce::SetUbytek>("Ubytek"),
};

// Padding on the left makes text order agree with number order as long as the number is not
// negative and fits the width: 7 in width 3 is "007", which sorts before "012".
std::string Cislo(std::int32_t value, int width, char pad)
{
    return forest::DoplnZleva(std::to_string(value), width, static_cast<char32_t>(pad));
}

// Compartment 12 becomes "  12" or "--12". Both pad characters sort before the digits, so 12 still
// comes before 120.
std::string Odd(std::int32_t odd, char pad)
{
    return Cislo(odd, 4, pad);
}

// A row counts as felled when both the activity and the sub-activity match; a find is recognised
// by the activity alone, whatever its sub-activity.
constexpr std::int32_t kVykonTezbaKurovce = 111;
constexpr std::int32_t kPodVykonTezbaKurovce = 5;
constexpr std::int32_t kVykonNalezKurovce = 700;

/// A key as the sets' ordered searches compare it: trimmed, and without diacritics when it has any.
std::string PorovnavaciKlic(std::string_view text)
{
    const std::string_view trimmed = platform::Trim(text, platform::kAnySpace);
    // A byte with the top bit set belongs to a non-ASCII character, and the conversion is spent on
    // such texts alone.
    const bool ascii = std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return (c & 0x80) == 0; });
    return ascii ? std::string(trimmed) : forest::BezDiakritiky(trimmed);
}

/// Whether a row's key is not above `wanted` (a key in the comparison form), without copying an ASCII key.
bool NeniNad(std::string_view rowKey, const std::string& wanted)
{
    // This must stay the same form as PorovnavaciKlic builds, otherwise the two sides of the
    // comparison follow different orders and the binary search goes astray.
    const std::string_view trimmed = platform::Trim(rowKey, platform::kAnySpace);
    const bool ascii = std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return (c & 0x80) == 0; });
    return ascii ? trimmed <= std::string_view(wanted) : forest::BezDiakritiky(trimmed) <= wanted;
}

std::string KlicRadku(TElement* element)
{
    // An element that is not a record row gets an empty key, which compares below every non-empty
    // one.
    auto* row = dynamic_cast<TRadekLHEvidence*>(element);
    return row ? row->GetOddDilPorPskEtMinus() : std::string();
}

std::int32_t Zaokrouhli(double value)
{
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    return static_cast<std::int32_t>(forest::ZaokrouhliNaSude(value));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRadekLHEvidence, TObecnyLesniPrvek, kRadekProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRadekLHEvidenceMN, TLesniMnozina, kRadekMNProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMesicKurovce, TObecnyLesniPrvek, kMesicProperties);
// The month set registers no properties of its own; its year is reached through GetRok and SetRok.
QUORDA_DEFINE_ELEMENT_CLASS(TMesicKurovceMN, TLesniMnozina);

// --- Row ---

std::string TRadekLHEvidence::GetPSK() const
{
    return forest::UpravOznaceniCesty(m_psk);
}

std::string TRadekLHEvidence::GetETAZ() const
{
    if (!m_etaz.empty())
        return forest::UpravOznaceni(m_etaz);
    // With no storey stored, a PSK of "12/1" supplies "12" as the storey.
    return forest::UpravOznaceni(forest::PredPrvnimZnakem(m_psk, U'/'));
}

std::string TRadekLHEvidence::GetOddDilPorPskEt() const
{
    return Odd(m_odd, ' ') + m_dil + m_por + GetPSK() + GetETAZ();
}

std::string TRadekLHEvidence::GetOddDilPorPskEtMinus() const
{
    try
    {
        // Read for every step of the storeys' searches: built in one buffer.
        std::string key = Odd(m_odd, '-');
        // The extra 8 bytes leave room for the storey and for what normalising adds to the group,
        // which is measured here in its stored form.
        key.reserve(key.size() + m_dil.size() + m_por.size() + m_psk.size() + 8);
        key += m_dil;
        key += m_por;
        key += GetPSK();
        key += GetETAZ();
        return key;
    }
    catch (const std::exception&)
    {
        // A standard exception while the key is built leaves the row with an empty key, so a
        // search passing over it can go on.
        return {};
    }
}

std::string TRadekLHEvidence::GetVykPodvykDat() const
{
    // Activity 111, sub-activity 5 on 9 April 2023 gives "0111", "005", "02023", "004", "009"
    // joined together. Rows therefore sort by activity first and by date within it.
    return Cislo(m_vykon, 4, '0') + Cislo(m_podVykon, 3, '0') + Cislo(m_rok, 5, '0') + Cislo(m_mesic, 3, '0') +
           Cislo(m_den, 3, '0');
}

std::string TRadekLHEvidence::GetRokMesicVykon() const
{
    // April 2023 with activity 111 gives "020230040111", so the date leads and the activity orders
    // the rows within a month.
    return Cislo(m_rok, 5, '0') + Cislo(m_mesic, 3, '0') + Cislo(m_vykon, 4, '0');
}

std::string TRadekLHEvidence::GetCasZadani() const
{
    return Cislo(m_rokZadani, 5, '0') + Cislo(m_mesicZadani, 3, '0') + Cislo(m_denZadani, 3, '0') +
           Cislo(m_zadaniHodina, 3, '0') + Cislo(m_zadaniMinuta, 3, '0') + Cislo(m_zadaniVterina, 3, '0');
}

std::string TRadekLHEvidence::GetNazevCinnosti()
{
    TRadekLHEvidenceMN* evidence = OwnerEvidence();
    if (!evidence)
        return {};
    std::string name;
    // The table is searched by the combined code: activity 111 with sub-activity 5 is looked up as
    // "111005".
    forest::HodnotaZTabulky(evidence->GetTabulkaCinnosti(), "Kod", std::to_string(GetKod()), "POPIS", false, name);
    return name;
}

std::string TRadekLHEvidence::GetSrafa()
{
    TRadekLHEvidenceMN* evidence = OwnerEvidence();
    if (!evidence)
        return {};
    // A set without a table answers "*" here, which keeps that case apart from a row outside any
    // set, whose hatching is empty.
    if (!evidence->GetTabulkaCinnosti())
        return "*";
    std::string hatching;
    forest::HodnotaZTabulky(evidence->GetTabulkaCinnosti(), "Kod", std::to_string(GetKod()), "SRAFA", false, hatching);
    return hatching;
}

TRadekLHEvidenceMN* TRadekLHEvidence::OwnerEvidence()
{
    // The cast relies on the search being limited to the record set's class; callers must still
    // test for null.
    return static_cast<TRadekLHEvidenceMN*>(NajdiVlastnikaTridy(TRadekLHEvidenceMN::StaticClass()));
}

// --- Record set ---

void TRadekLHEvidenceMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TRadekLHEvidence::StaticClass());
    SetPredponaName("R_LHEVID");
}

void TRadekLHEvidenceMN::Destroy()
{
    // The month set is no child: it goes with the record set.
    if (TMesicKurovceMN* months = m_kurovec.Get())
        kernel::Free(months);
    m_kurovec.Reset();
    TLesniMnozina::Destroy();
}

// Condenses the rows into one number that KurovecZaRok compares with the one from its last
// computation. Any further row field that the balance comes to depend on must be mixed in here as
// well, or an edit of it would leave the old months standing.
std::size_t TRadekLHEvidenceMN::OtiskRadku()
{
    // What the balance reads of each row, so an edit of any row (or a row added or taken away) is noticed.
    std::size_t seed = static_cast<std::size_t>(ElementsCount());
    // The seed is shifted into itself at every step, so the order of the rows counts as well as
    // their values.
    auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    for (int i = 0; i < ElementsCount(); ++i)
    {
        auto* row = dynamic_cast<TRadekLHEvidence*>(Get(i));
        // The address is mixed in before the type is checked, so replacing an element by another
        // object changes the result even when their values agree.
        mix(std::hash<const void*>{}(Get(i)));
        if (!row)
            continue;
        mix(static_cast<std::size_t>(row->GetRok()));
        mix(static_cast<std::size_t>(row->GetMesic()));
        mix(static_cast<std::size_t>(row->GetDen()));
        mix(static_cast<std::size_t>(row->GetVykon()));
        mix(static_cast<std::size_t>(row->GetPodVykon()));
        mix(std::hash<double>{}(row->GetMnozstvi()));
    }
    return seed;
}

// Every call returns the same month set, filled anew when needed. Months a caller still holds from
// an earlier year therefore change once another year is asked for.
TMesicKurovceMN* TRadekLHEvidenceMN::KurovecZaRok(std::int32_t rok)
{
    TMesicKurovceMN* months = m_kurovec.Get();
    if (!months)
    {
        months = kernel::NewElement<TMesicKurovceMN>();
        m_kurovec = months;
    }
    const std::size_t otisk = OtiskRadku();
    // The fingerprint is taken on each call, so even an answer from the kept months costs one pass
    // over the rows.
    if (months->GetRok() == rok && otisk == m_otiskKurovce)
        return months;

    // The months are reused and the loop below adds to them, so leftovers of the previous
    // computation have to be cleared first.
    for (int m = 0; m < TMesicKurovceMN::kPocetMesicu; ++m)
    {
        months->Mesic(m)->SetKonecnyStav(0);
        months->Mesic(m)->SetPrirustek(0);
        months->Mesic(m)->SetUbytek(0);
    }
    months->SetRok(rok);
    m_otiskKurovce = otisk;

    TMesicKurovce* carried = months->Mesic(0);
    for (int i = 0; i < ElementsCount(); ++i)
    {
        auto* row = dynamic_cast<TRadekLHEvidence*>(Get(i));
        if (!row)
            continue;
        const bool felled = row->GetVykon() == kVykonTezbaKurovce && row->GetPodVykon() == kPodVykonTezbaKurovce;
        const bool found = row->GetVykon() == kVykonNalezKurovce;
        if (!felled && !found)
            continue;
        // Each row is rounded before it is added, not the sum: two rows of 2.5 count as 2 + 2 = 4.
        const std::int32_t amount = Zaokrouhli(row->GetMnozstvi());
        if (row->GetRok() < rok)
        {
            // Earlier years leave just their net result in month 0: finds of 30 and fellings of 12
            // carry 18 over.
            carried->SetKonecnyStav(carried->GetKonecnyStav() + (found ? amount : -amount));
            continue;
        }
        // Rows of later years do not touch the balance.
        if (row->GetRok() != rok)
            continue;
        int month = row->GetMesic();
        // The check comes before the month is used as an index. Together with the limit on the
        // shift below it keeps the index within 0 to 12.
        if (month < 0 || month > 12)
        {
            PostTextMsg(tm_Protocol, "Řádek LH evidence " + row->GetOddDilPorPskEtMinus() + " má měsíc " +
                                         std::to_string(month) + ", do bilance kůrovce nebyl započten.");
            continue;
        }
        // A second half of the month counts in the next one; December stays December.
        if (row->GetDen() > 15 && month < 12)
            ++month;
        // A row of 20 March lands in month 4, one of 15 March in month 3 and one of 20 December in
        // month 12.
        TMesicKurovce* target = months->Mesic(month);
        if (felled)
            target->SetUbytek(target->GetUbytek() + amount);
        else
            target->SetPrirustek(target->GetPrirustek() + amount);
    }
    // Each closing state builds on the one before, so the months must be taken in ascending order.
    // With 10 carried over, January with 5 found and 2 felled closes at 13, and February with 4
    // felled at 9.
    for (int m = 1; m < TMesicKurovceMN::kPocetMesicu; ++m)
    {
        TMesicKurovce* month = months->Mesic(m);
        month->SetKonecnyStav(months->Mesic(m - 1)->GetKonecnyStav() + month->GetPrirustek() - month->GetUbytek());
    }
    return months;
}

void TRadekLHEvidenceMN::PridejRadkyKlice(const std::string& key, TEntity& target)
{
    const int count = ElementsCount();
    if (count == 0)
        return;
    // Rows 1 .. count − 1 are searched for the first one above the key; row 0 is never compared, as in the
    // set's own ordered search, so a key below every row starts the walk at row 0.
    const std::string wanted = PorovnavaciKlic(key);
    // Throughout the loop, the rows from 1 up to low are not above the key and those from high on
    // are above it. With a single row the loop does not run and row 0 is the candidate.
    int low = 1;
    int high = count;
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (NeniNad(KlicRadku(Get(middle)), wanted))
            low = middle + 1;
        else
            high = middle;
    }
    // For the keys A, B, B, B, C and the wanted key B the search ends with low at 4, so i is 3,
    // the last B. The walk back stops at 1, and rows 1 to 3 are added.
    int i = low - 1;
    const std::string_view trimmedKey = platform::Trim(key, platform::kAnySpace);
    // Rows are matched on their trimmed text with diacritics kept, which is stricter than the form
    // used by the search. The view into the temporary key is valid here because the comparison
    // ends within the same expression.
    auto matches = [&](int index) { return platform::Trim(KlicRadku(Get(index)), platform::kAnySpace) == trimmedKey; };
    while (i > 0 && matches(i - 1))
        --i;
    // If the row found does not match, the loop ends at once and the target stays as it was.
    for (; i < count && matches(i); ++i)
        target.AddElement(Get(i));
}

// --- Bark-beetle months ---

void TMesicKurovceMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TMesicKurovce::StaticClass());
    SetPredponaName("Kurovec");
    // The months are made together with the set, so KurovecZaRok can address them by index
    // straight after creating it. They are named "Kurovec 0" to "Kurovec 12".
    for (int m = 0; m < kPocetMesicu; ++m)
    {
        auto* month = kernel::NewElement<TMesicKurovce>();
        month->SetName("Kurovec " + std::to_string(m));
        AddElement(month);
    }
}

TMesicKurovce* TMesicKurovceMN::Mesic(int index)
{
    // The index is held against the actual number of elements too, so a set with fewer months
    // answers null instead of reading past its end.
    if (index < 0 || index >= kPocetMesicu || index >= ElementsCount())
        return nullptr;
    return dynamic_cast<TMesicKurovce*>(Get(index));
}
