/*
 * Publishes the fields of the owner entities as properties and builds their display names. Persons
 * keep their texts in one array indexed by an enum, and the full name, address and partners are
 * worked out from it on each read. In all three named classes AutoName switches between a name
 * computed from the fields and one that is set by hand; while it is on, SetName is ignored.
 */
#include "mapmodels/Tgis_Person.h"

#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"

namespace {

using P = Tgis_Person;

// The enumerator is a template argument, so each field gets its own accessor pair and the table
// can stay constexpr. A new text field needs an enumerator and a row in the table.
template <P::Text T> constexpr kernel::PropInfo TextProperty(const char* name)
{
    return kernel::Property<&P::GetText<T>, &P::SetText<T>>(name);
}

template <P::Number N> constexpr kernel::PropInfo NumberProperty(const char* name)
{
    return kernel::Property<&P::GetNumber<N>, &P::SetNumber<N>>(name);
}

constexpr kernel::PropInfo kPersonProperties[] = {
    NumberProperty<P::CHAROS_KOD>("CHAROS_KOD"),
    NumberProperty<P::CP_CE>("CP_CE"),
    NumberProperty<P::DOPLNEK_ICO>("DOPLNEK_ICO"),
    NumberProperty<P::ICO>("ICO"),
    TextProperty<P::CISLO_DOMOVNI>("CISLO_DOMOVNI"),
    TextProperty<P::CISLO_ORIENTACNI>("CISLO_ORIENTACNI"),
    TextProperty<P::JMENO>("JMENO"),
    TextProperty<P::NAZEV_ULICE>("NAZEV_ULICE"),
    TextProperty<P::JMENO_U>("JMENO_U"),
    TextProperty<P::OPSUB_TYPE>("OPSUB_TYPE"),
    TextProperty<P::NAZEV>("NAZEV"),
    TextProperty<P::PSC>("PSC"),
    TextProperty<P::PRIJMENI>("PRIJMENI"),
    TextProperty<P::PRIJMENI_U>("PRIJMENI_U"),
    TextProperty<P::MESTSKA_CAST>("MESTSKA_CAST"),
    TextProperty<P::OKRES>("OKRES"),
    TextProperty<P::TITUL_ZA_JMENEM>("TITUL_ZA_JMENEM"),
    TextProperty<P::TITUL_PRED_JMENEM>("TITUL_PRED_JMENEM"),
    TextProperty<P::STAT>("STAT"),
    TextProperty<P::OBEC>("OBEC"),
    TextProperty<P::CAST_OBCE>("CAST_OBCE"),
    TextProperty<P::RODNE_CISLO>("RODNE_CISLO"),
    kernel::Property<&P::GetAutoName, &P::SetAutoName>("AutoName"),
    TextProperty<P::ID_JE_1_PARTNER_BSM>("ID_JE_1_PARTNER_BSM"),
    TextProperty<P::ID_JE_2_PARTNER_BSM>("ID_JE_2_PARTNER_BSM"),
    TextProperty<P::aID>("aID"),
    TextProperty<P::NAZEV_U>("NAZEV_U"),
    kernel::ReadOnly<&P::GetJmeno_Full>("Jmeno_Full"),
    kernel::ReadOnly<&P::GetAdresa_Full>("Adresa_Full"),
    kernel::ReadOnly<&P::GetPartner1>("Partner1"),
    kernel::ReadOnly<&P::GetPartner2>("Partner2"),
};

// The three numbers that AutoName joins into the name are properties themselves, so the name can
// always be rebuilt from them.
constexpr kernel::PropInfo kVlastnictviProperties[] = {
    kernel::Property<&Tgis_Vlastnictvi::GetTYPRAV_KOD, &Tgis_Vlastnictvi::SetTYPRAV_KOD>("TYPRAV_KOD"),
    kernel::Property<&Tgis_Vlastnictvi::GetPODIL_CITATEL, &Tgis_Vlastnictvi::SetPODIL_CITATEL>("PODIL_CITATEL"),
    kernel::Property<&Tgis_Vlastnictvi::GetPODIL_JMENOVATEL, &Tgis_Vlastnictvi::SetPODIL_JMENOVATEL>(
        "PODIL_JMENOVATEL"),
    kernel::Property<&Tgis_Vlastnictvi::GetOPSUB_ID, &Tgis_Vlastnictvi::SetOPSUB_ID>("OPSUB_ID"),
    kernel::Property<&Tgis_Vlastnictvi::GetTEL_ID, &Tgis_Vlastnictvi::SetTEL_ID>("TEL_ID"),
    kernel::Property<&Tgis_Vlastnictvi::GetAutoName, &Tgis_Vlastnictvi::SetAutoName>("AutoName"),
};

constexpr kernel::PropInfo kTelProperties[] = {
    kernel::Property<&tgis_Tel::GetCISLO_TEL, &tgis_Tel::SetCISLO_TEL>("CISLO_TEL"),
    kernel::Property<&tgis_Tel::GetKATUZE_KOD, &tgis_Tel::SetKATUZE_KOD>("KATUZE_KOD"),
    kernel::Property<&tgis_Tel::GetAutoName, &tgis_Tel::SetAutoName>("AutoName"),
};

// Appends a blank and the value when the value is not empty.
void AppendWord(std::string& text, const std::string& value)
{
    if (!value.empty())
        text += " " + value;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Person, TOwnerEntity, kPersonProperties);
// Has no property table, so it adds no properties of its own.
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_People, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Vlastnictvi, TOwnerEntity, kVlastnictviProperties);
QUORDA_DEFINE_ELEMENT_CLASS(tgis_Tel, TOwnerEntity, kTelProperties);

// --- Tgis_Person ---

std::string Tgis_Person::GetName() const
{
    // With AutoName off the aID text itself serves as the name.
    return m_autoName ? GetJmeno_Full() : m_texts[aID];
}

// Must not write while the name is computed: aID is the key Partner matches on, and a full name
// put there would break the lookup.
void Tgis_Person::SetName(const std::string& name)
{
    if (!m_autoName)
        m_texts[aID] = name;
}

std::string Tgis_Person::GetJmeno_Full() const
{
    // The blanks are added even around empty fields, so an empty JMENO or NAZEV leaves one at the
    // edge for BezVnejsichMezer.
    return kernel::BezVnejsichMezer(m_texts[JMENO] + " " + m_texts[PRIJMENI] + " " + m_texts[NAZEV]);
}

std::string Tgis_Person::GetAdresa_Full() const
{
    // NAZEV_ULICE "Dlouhá", numbers 12 and 3 and OBEC "Brno" give "Dlouhá 12/3 Brno"; empty fields
    // add no blank.
    std::string address = m_texts[NAZEV_ULICE];
    const std::string& house = m_texts[CISLO_DOMOVNI];
    // Holds the CISLO_ORIENTACNI number, not the street's name.
    const std::string& street = m_texts[CISLO_ORIENTACNI];
    std::string numbers = house;
    // The slash needs both numbers; with one of them missing the other stands alone.
    if (!house.empty() && !street.empty())
        numbers += "/";
    numbers += street;
    AppendWord(address, numbers);
    AppendWord(address, m_texts[CAST_OBCE]);
    AppendWord(address, m_texts[OBEC]);
    AppendWord(address, m_texts[MESTSKA_CAST]);
    return address;
}

// Looks only among this person's own owner entities, not among all persons, and only when
// OPSUB_TYPE is "BSM". Owners of another class are skipped, and the first match wins if an id
// occurs twice.
Tgis_Person* Tgis_Person::Partner(const std::string& partnerId) const
{
    if (m_texts[OPSUB_TYPE] != "BSM")
        return nullptr;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (auto* person = dynamic_cast<Tgis_Person*>(GetOwnerEntity(i)); person && person->Field(aID) == partnerId)
            return person;
    return nullptr;
}

// Null when the type or the id does not match, so callers must check. The search runs on each read
// and follows later changes of the ids.
Tgis_Person* Tgis_Person::GetPartner1() const
{
    return Partner(m_texts[ID_JE_1_PARTNER_BSM]);
}

Tgis_Person* Tgis_Person::GetPartner2() const
{
    return Partner(m_texts[ID_JE_2_PARTNER_BSM]);
}

// --- Tgis_Vlastnictvi ---

std::string Tgis_Vlastnictvi::GetName() const
{
    if (!m_autoName)
        return TOwnerEntity::GetName();
    // Code 5 with share 1 of 2 gives "5-1/2". The fraction is not reduced: 2 of 4 stays "2/4".
    return std::to_string(m_typravKod) + "-" + std::to_string(m_podilCitatel) + "/" + std::to_string(m_podilJmenovatel);
}

void Tgis_Vlastnictvi::SetName(const std::string& name)
{
    // The name kept by TOwnerEntity stays as it was while AutoName is on.
    if (!m_autoName)
        TOwnerEntity::SetName(name);
}

bool Tgis_Vlastnictvi::StoreName() const
{
    // A computed name is not stored; otherwise the base class decides.
    return !m_autoName && TOwnerEntity::StoreName();
}

// --- tgis_Tel ---

std::string tgis_Tel::GetName() const
{
    if (!m_autoName)
        return TOwnerEntity::GetName();
    // KATUZE_KOD comes first: 700 and CISLO_TEL 25 give "700-25".
    return std::to_string(m_katuzeKod) + "-" + std::to_string(m_cisloTel);
}

void tgis_Tel::SetName(const std::string& name)
{
    if (!m_autoName)
        TOwnerEntity::SetName(name);
}

bool tgis_Tel::StoreName() const
{
    // The computed name follows from two published numbers, so storing it would only duplicate
    // them.
    return !m_autoName && TOwnerEntity::StoreName();
}
