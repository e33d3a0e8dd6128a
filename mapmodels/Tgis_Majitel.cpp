/*
 * Keeps the owners of the parcel model: what an owner is called, how its kind and code are read
 * out of its number, and how a list finds, creates, copies and sorts owners. The list's lookups
 * share one current owner, which FindMajitel resets on each call, so the methods that add an owner
 * set it again afterwards. An owner can also be filled from a land-register person, whose name
 * becomes the number.
 */
#include "mapmodels/Tgis_Majitel.h"

#include "kernel/PropInfo.h"
#include "kernel/TSortElements.h"
#include "mapmodels/Tgis_Person.h"

namespace {

constexpr kernel::PropInfo kMajitelProperties[] = {
    kernel::Property<&Tgis_Majitel::GetCislo, &Tgis_Majitel::SetCislo>("Cislo"),
    kernel::Property<&Tgis_Majitel::GetJmeno, &Tgis_Majitel::SetJmeno>("Jmeno"),
    kernel::Property<&Tgis_Majitel::GetPrijmeni, &Tgis_Majitel::SetPrijmeni>("Prijmeni"),
    kernel::Property<&Tgis_Majitel::GetAdresa, &Tgis_Majitel::SetAdresa>("Adresa"),
    kernel::Property<&Tgis_Majitel::GetComment, &Tgis_Majitel::SetComment>("Comment"),
    kernel::Property<&Tgis_Majitel::GetMAJ_DRUH, &Tgis_Majitel::SetMAJ_DRUH>("MAJ_DRUH"),
    kernel::Property<&Tgis_Majitel::GetMAJ_KOD, &Tgis_Majitel::SetMAJ_KOD>("MAJ_KOD"),
    kernel::Property<&Tgis_Majitel::GetSwapJmeno, &Tgis_Majitel::SetSwapJmeno>("SwapJmeno"),
    kernel::Property<&Tgis_Majitel::GetFullNameToName, &Tgis_Majitel::SetFullNameToName>("FullNameToName"),
    kernel::Property<&Tgis_Majitel::GetAdresaToName, &Tgis_Majitel::SetAdresaToName>("AdresaToName"),
    kernel::Property<&Tgis_Majitel::GetFixMaj, &Tgis_Majitel::SetFixMaj>("FixMaj"),
    kernel::ReadOnly<&Tgis_Majitel::GetFullName>("FullName"),
    kernel::ReadOnly<&Tgis_Majitel::GetTel>("Tel"),
    kernel::ReadOnly<&Tgis_Majitel::GetMultimajitel>("Multimajitel"),
    kernel::WriteOnly<&Tgis_Majitel::SetBy>("SetBy"),
};

constexpr kernel::PropInfo kMajiteleProperties[] = {
    kernel::Property<&Tgis_Majitele::GetActualMajitel, &Tgis_Majitele::SetActualMajitel>("ActualMajitel").NotStored(),
    kernel::WriteOnly<&Tgis_Majitele::SetFindMajitelCislo>("FindMajitelCislo"),
    kernel::WriteOnly<&Tgis_Majitele::SetSortByCislo>("SortByCislo"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Majitel, TOwnerEntity, kMajitelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Majitele, TOwnerEntity, kMajiteleProperties);

// --- Tgis_Majitel ---

std::string Tgis_Majitel::GetName() const
{
    // AdresaToName has an effect only together with FullNameToName; alone it leaves the number as
    // the name.
    if (!m_fullNameToName)
        return m_cislo;
    return m_adresaToName ? GetFullName() + " " + m_adresa : GetFullName();
}

std::int32_t Tgis_Majitel::GetMAJ_DRUH() const
{
    if (m_fixMaj)
        return m_majDruh;
    // The empty test must come first, since the next ones read the first character. "3001" gives
    // 3, "X01" gives 0.
    if (m_cislo.empty() || m_cislo[0] < '0' || m_cislo[0] > '9')
        return 0;
    return m_cislo[0] - '0';
}

std::string Tgis_Majitel::GetMAJ_KOD() const
{
    if (m_fixMaj)
        return m_majKod;
    // The code stays a text, so leading zeros survive: "3001" gives "001", while "3" gives "0".
    return m_cislo.size() < 2 ? "0" : m_cislo.substr(1);
}

std::string Tgis_Majitel::GetFullName() const
{
    return m_swapJmeno ? m_prijmeni + " " + m_jmeno : m_jmeno + " " + m_prijmeni;
}

tgis_Tel* Tgis_Majitel::GetTel() const
{
    return static_cast<tgis_Tel*>(FindOwnerClass(tgis_Tel::StaticClass()));
}

bool Tgis_Majitel::GetMultimajitel() const
{
    const tgis_Tel* deed = GetTel();
    return deed && deed->GetOwnersCount() > 1;
}

void Tgis_Majitel::SetBy(TElement* source)
{
    Tgis_Person* person = dynamic_cast<Tgis_Person*>(source);
    // A share stands for the person that holds it; a share without such a person leaves null, and
    // the owner then stays unchanged.
    if (auto* share = dynamic_cast<Tgis_Vlastnictvi*>(source))
        person = static_cast<Tgis_Person*>(share->FindOwnerClass(Tgis_Person::StaticClass()));
    if (!person)
        return;
    // Unless FixMaj is set, the kind and code follow this new number; the comment and the flags
    // keep their values.
    m_cislo = person->GetName();
    m_jmeno = person->Field(Tgis_Person::JMENO);
    m_prijmeni = person->Field(Tgis_Person::PRIJMENI);
    // Has to come after the JMENO assignment, which it replaces when NAZEV is filled; Prijmeni is
    // kept beside it.
    if (!person->Field(Tgis_Person::NAZEV).empty())
        m_jmeno = person->Field(Tgis_Person::NAZEV);
    m_adresa = person->GetAdresa_Full();
}

// --- Tgis_Majitele ---

Tgis_Majitel* Tgis_Majitele::FindMajitel(const std::string& cislo)
{
    Tgis_Majitel* found = nullptr;
    for (int i = 0; i < ElementsCount() && !found; ++i)
        if (auto* owner = dynamic_cast<Tgis_Majitel*>(Get(i)); owner && owner->GetCislo() == cislo)
            found = owner;
    // Assigned on a miss too, so a failed search leaves no earlier owner current.
    m_actualMajitel = found;
    return found;
}

Tgis_Majitel* Tgis_Majitele::FindOrCreateMajitel(const std::string& cislo)
{
    if (Tgis_Majitel* found = FindMajitel(cislo))
        return found;
    auto* owner = kernel::NewElement<Tgis_Majitel>();
    owner->SetCislo(cislo);
    AddElement(owner);
    m_actualMajitel = owner;
    return owner;
}

Tgis_Majitel* Tgis_Majitele::ImportMajitel(Tgis_Majitel* owner)
{
    // On this path the current owner is not touched, unlike on the two below.
    if (!owner || owner->IsMyOwner(this))
        return owner;
    // The list's own entry wins: names and address of the argument are not merged into it, even
    // when they differ.
    if (Tgis_Majitel* found = FindMajitel(owner->GetCislo()))
        return found;
    auto* copy = kernel::NewElement<Tgis_Majitel>();
    copy->SetCislo(owner->GetCislo());
    copy->SetJmeno(owner->GetJmeno());
    copy->SetPrijmeni(owner->GetPrijmeni());
    copy->SetAdresa(owner->GetAdresa());
    copy->SetComment(owner->GetComment());
    // The getters return the values in effect, not the raw fields: number "1234" without FixMaj
    // stores 1 and "234" in the copy. FixMaj is copied too, so both owners read alike.
    copy->SetMAJ_DRUH(owner->GetMAJ_DRUH());
    copy->SetMAJ_KOD(owner->GetMAJ_KOD());
    copy->SetSwapJmeno(owner->GetSwapJmeno());
    copy->SetFullNameToName(owner->GetFullNameToName());
    copy->SetAdresaToName(owner->GetAdresaToName());
    copy->SetFixMaj(owner->GetFixMaj());
    // Only the copy joins this list; the argument keeps its own place, and the cadastral elements
    // it holds are not taken over.
    AddElement(copy);
    m_actualMajitel = copy;
    return copy;
}

void Tgis_Majitele::SetSortByCislo(bool sort)
{
    if (!sort)
        return;
    // Sorting by value puts "9" before "10", which a text comparison would reverse. Writing false
    // does not bring back an earlier order.
    auto sorter = kernel::MakeElement<TSortElementsByFloat>();
    sorter->SetPropertyName("Cislo");
    sorter->SetInput(this);
    sorter->DoIt();
}
