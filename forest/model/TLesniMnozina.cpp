/*
 * Keeps a set's children findable by name and keeps track of which one is current. Selection by
 * short name builds the full name and looks it up in the name index; creation makes an instance of
 * the element class, names it and passes it to AddElement, which checks the class, completes the
 * prefix, adds the child, updates the indexes and makes it current. Renames and value writes
 * travel the other way, from an element to the sets among its owners, so that the indexes follow.
 * The current element is shared state that almost every operation here reads or moves.
 */
#include "forest/model/TLesniMnozina.h"

#include "forest/codelists/ForestText.h"
#include "kernel/ElementHandle.h"
#include "kernel/LoadingScope.h"
#include "kernel/PropInfo.h"
#include "kernel/ValueText.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <exception>

namespace {

// Reading is not always free of effects: AktualniPrvekVzdy, AktualniPrvekVzdyN and
// AktualniPrvekKdyzJe may move the current element, and the first two may add a child.
constexpr kernel::PropInfo kLesniMnozinaProperties[] = {
    kernel::ReadOnly<&TLesniMnozina::GetPoradiAktualnihoPrvku>("PoradiAktualnihoPrvku"),
    kernel::Property<&TLesniMnozina::GetJmenoAktualnihoPrvku, &TLesniMnozina::SetJmenoAktualnihoPrvku>(
        "JmenoAktualnihoPrvku")
        .NotStored(),
    kernel::Property<&TLesniMnozina::GetJmenoStarehoPrvku, &TLesniMnozina::SetJmenoStarehoPrvku>("JmenoStarehoPrvku"),
    kernel::Property<&TLesniMnozina::GetAktualniPrvek, &TLesniMnozina::SetAktualniPrvek>("AktualniPrvek").NotStored(),
    kernel::ReadOnly<&TLesniMnozina::GetAktualniPrvekVzdy>("AktualniPrvekVzdy"),
    kernel::ReadOnly<&TLesniMnozina::GetAktualniPrvekVzdyN>("AktualniPrvekVzdyN"),
    kernel::ReadOnly<&TLesniMnozina::GetAktualniPrvekKdyzJe>("AktualniPrvekKdyzJe"),
    kernel::WriteOnly<&TLesniMnozina::SetNovyPrvek>("NovyPrvek"),
    kernel::WriteOnly<&TLesniMnozina::SetNovyPrvekVzdy>("NovyPrvekVzdy"),
    kernel::WriteOnly<&TLesniMnozina::SetNovyNeboAktualniPrvek>("NovyNeboAktualniPrvek"),
    kernel::ReadOnly<&TLesniMnozina::GetPocetPrvku>("PocetPrvku"),
    kernel::Property<&TLesniMnozina::GetNechavatJenJedenPrvek, &TLesniMnozina::SetNechavatJenJedenPrvek>(
        "NechavatJenJedenPrvek"),
    kernel::Property<&TLesniMnozina::GetPredponaName, &TLesniMnozina::SetPredponaName>("PredponaName"),
    kernel::Property<&TLesniMnozina::GetAdresaMevu, &TLesniMnozina::SetAdresaMevu>("AdresaMevu"),
    kernel::Property<&TLesniMnozina::GetKontrolovatSdileni, &TLesniMnozina::SetKontrolovatSdileni>(
        "KontrolovatSdileni"),
    kernel::Property<&TLesniMnozina::GetPouzeCteni, &TLesniMnozina::SetPouzeCteni>("PouzeCteni").NotStored(),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLesniMnozina, TObecnyLesniPrvek, kLesniMnozinaProperties);

// The prefix, the element class and the flags are not touched here.
void TLesniMnozina::Create()
{
    TObecnyLesniPrvek::Create();
    m_aktualniPrvek.Reset();
    m_adresaMevu.clear();
    SetHistorie("h");
}

// An empty prefix still gives the leading blank, which GetJmenoAktualnihoPrvku counts on when it
// cuts the short name out again.
std::string TLesniMnozina::CeleJmeno(const std::string& shortName) const
{
    return m_predponaName + " " + shortName;
}

// --- The current element ---

TElement* TLesniMnozina::GetAktualniPrvek() const
{
    return m_aktualniPrvek.Get();
}

// VzdyN and KdyzJe fall back through here, so choosing an existing child on a read leaves
// JmenoStarehoPrvku alone.
void TLesniMnozina::PutAktualni(TElement* element)
{
    m_aktualniPrvek = element;
}

void TLesniMnozina::SetAktualniPrvek(TElement* element)
{
    // The old name has to be read before the handle changes; afterwards it would be the name of
    // the new element.
    m_jmenoStarehoPrvku = GetJmenoAktualnihoPrvku();
    PutAktualni(element);
}

bool TLesniMnozina::AktualniJePrvkem() const
{
    const TElement* current = GetAktualniPrvek();
    if (!current)
        return false;
    // An owner entity knows its holders: asking it costs the few owners, not a scan of a large set, and every
    // change of the current element asks this.
    if (dynamic_cast<const TOwnerEntity*>(current))
        return current->IsMyOwner(this);
    return IndexOf(current) >= 0;
}

std::string TLesniMnozina::GetJmenoAktualnihoPrvku() const
{
    try
    {
        if (!AktualniJePrvkem())
            return kPrvekNeni;
        // The prefix is cut off by length in characters, not by comparison: with "ODD", 3 + 1
        // characters go and "ODD 12" gives "12".
        return forest::WithoutFirstCharacters(GetAktualniPrvek()->GetName(),
                                              forest::CharacterCount(m_predponaName) + 1);
    }
    catch (const std::exception&)
    {
        return kPrvekNeni;
    }
}

std::int32_t TLesniMnozina::GetPoradiAktualnihoPrvku() const
{
    // The answer 0 is also the index of the first child, so it alone does not tell a caller that
    // something was chosen.
    if (m_aktualniPrvek == kernel::Ref<TElement>())
        return 0; // never chosen; a chosen element that has died answers -1 below
    const TElement* current = GetAktualniPrvek();
    return current ? IndexOf(current) : -1;
}

TElement* TLesniMnozina::GetAktualniPrvekVzdy()
{
    // Selects a child with the short name "Vzdy" if there is one and creates it otherwise. The
    // result is still null when the set has no element class.
    if (!GetAktualniPrvek())
        SetNovyNeboAktualniPrvek("Vzdy");
    return GetAktualniPrvek();
}

TElement* TLesniMnozina::GetAktualniPrvekVzdyN()
{
    if (!GetAktualniPrvek())
    {
        // Only an empty set gets a new element; otherwise the first child is taken, whatever its
        // class.
        if (ElementsCount() == 0)
            SetNovyNeboAktualniPrvek("Vzdy");
        else
            PutAktualni(Get(0));
    }
    return GetAktualniPrvek();
}

TElement* TLesniMnozina::GetAktualniPrvekKdyzJe()
{
    if (ElementsCount() == 0)
    {
        // An empty set drops even a living current element, since one may have been chosen without
        // being a child.
        PutAktualni(nullptr);
        return nullptr;
    }
    if (!GetAktualniPrvek())
        PutAktualni(Get(ElementsCount() - 1));
    return GetAktualniPrvek();
}

std::int32_t TLesniMnozina::GetPocetPrvku() const
{
    return m_tridaPrvku ? GetClassCount(*m_tridaPrvku) : 0;
}

// --- Selecting and creating by name ---

TElement* TLesniMnozina::NovyPrvekTridy() const
{
    return m_tridaPrvku ? m_tridaPrvku->CreateInstance() : nullptr;
}

void TLesniMnozina::SetJmenoAktualnihoPrvku(const std::string& shortName)
{
    SetAktualniPrvek(FindElementName(CeleJmeno(shortName)));
}

TElement* TLesniMnozina::NajdiPodleJmena(std::string_view shortName)
{
    // Must build exactly the text CeleJmeno builds, or the two ways of looking up would disagree.
    m_hledaneJmeno.assign(m_predponaName).append(1, ' ').append(shortName);
    return FindElementName(m_hledaneJmeno);
}

void TLesniMnozina::SetNovyPrvek(const std::string& shortName)
{
    const std::string fullName = CeleJmeno(shortName);
    // The look-up covers all children, not just those of the element class, so a foreign child of
    // that name also prevents the creation.
    if (FindElementName(fullName))
    {
        SetAktualniPrvek(nullptr);
        return;
    }
    TElement* element = NovyPrvekTridy();
    if (!element)
        return;
    // Named before it is added, so AddElement finds the prefix in place and the name index
    // receives the final name.
    element->SetName(fullName);
    AddElement(element);
}

// No look-up is made first, so repeated calls with one text give several children of the same
// name.
void TLesniMnozina::SetNovyPrvekVzdy(const std::string& text)
{
    TElement* element = NovyPrvekTridy();
    if (!element)
        return;
    SetAktualniPrvek(element);
    element->SetName(text);
    AddElement(element);
}

void TLesniMnozina::SetNovyNeboAktualniPrvek(const std::string& shortName)
{
    // An unknown name leaves no current element, and that is the signal to create one.
    SetJmenoAktualnihoPrvku(shortName);
    if (!GetAktualniPrvek())
        SetNovyPrvek(shortName);
}

void TLesniMnozina::AddElement(TElement* element)
{
    if (!element)
        return;
    if (kernel::IsLoadingModel())
    {
        // A stream restores the children as they were saved, the colour list and other foreign children included;
        // their names already carry the prefix.
        const std::uint64_t versionBefore = ChildListVersion();
        TObecnyLesniPrvek::AddElement(element);
        m_nameIndex.Appended(*this, versionBefore, element);
        if (m_valueIndex)
            m_valueIndex->Appended(*this, versionBefore, element);
        return;
    }
    // A refused element is neither added nor freed here, and the current element stays as it was.
    if (!m_tridaPrvku || !element->InheritsFrom(*m_tridaPrvku))
    {
        platform::Notify().ShowInformation("Prvek \"" + element->GetName() + "\" neni typem pro mnozinu \"" +
                                           GetName() + "\"");
        return;
    }
    SetAktualniPrvek(element);
    const std::string name = element->GetName();
    // The comparison is exact, including case: with the prefix "ODD", "12" becomes "ODD 12", "ODD
    // 12" stays, and "odd 12" becomes "ODD odd 12". An empty prefix matches every name.
    if (kernel::Utf8Prefix(name, forest::CharacterCount(m_predponaName)) != m_predponaName)
        element->SetName(CeleJmeno(name));
    if (m_nechavatJenJedenPrvek)
    {
        // The element may already be a child: it must survive the clearing that makes room for it, and it is
        // not added a second time, so the set keeps one element.
        UvolniPrvkyTridyKrome(*m_tridaPrvku, element);
        if (IndexOf(element) >= 0)
        {
            SetAktualniPrvek(element);
            return;
        }
    }
    // Read before the base class adds the child, so that the indexes are told the state the
    // addition started from.
    const std::uint64_t versionBefore = ChildListVersion();
    TObecnyLesniPrvek::AddElement(element);
    m_nameIndex.Appended(*this, versionBefore, element);
    if (m_valueIndex)
        m_valueIndex->Appended(*this, versionBefore, element);
    SetAktualniPrvek(element);
}

TElement* TLesniMnozina::FindElementName(const std::string& name) const
{
    return m_nameIndex.Find(*this, name);
}

void TLesniMnozina::PrvekPrejmenovan(const TElement* element, const std::string& oldName)
{
    // The element already carries its new name at this point, so the old one has to be passed
    // along.
    m_nameIndex.Renamed(*this, element, oldName);
    // A forest element's designation is its name and a property alike (PSK, DIL): the values may have moved too.
    if (m_valueIndex)
        m_valueIndex->Drop();
}

void TLesniMnozina::PrvekZapsalHodnotu(const TElement* element)
{
    // The value index exists only after a look-up by value has made it; until then a write costs
    // one test.
    if (m_valueIndex)
        m_valueIndex->Written(element);
}

void TLesniMnozina::OhlasZapisHodnoty(const TOwnerEntity& element)
{
    for (int i = 0; i < element.GetOwnersCount(); ++i)
        if (auto* set = dynamic_cast<TLesniMnozina*>(element.GetOwnerEntity(i)))
            set->PrvekZapsalHodnotu(&element);
}

void TLesniMnozina::PrejmenujVMnozinach(TOwnerEntity& element, const std::string& name)
{
    if (element.GetOwnersCount() == 0)
    {
        // The qualified call bypasses virtual dispatch; an override of SetName that calls this
        // function would otherwise call itself without end.
        element.TOwnerEntity::SetName(name);
        return;
    }
    // A copy, because the name is overwritten on the next line and the sets need the old one.
    // Without owners nobody needs it, hence the shortcut above.
    const std::string oldName = element.GetName();
    element.TOwnerEntity::SetName(name);
    for (int i = 0; i < element.GetOwnersCount(); ++i)
        if (auto* set = dynamic_cast<TLesniMnozina*>(element.GetOwnerEntity(i)))
            set->PrvekPrejmenovan(&element, oldName);
}

// --- Walking and clearing ---

void TLesniMnozina::DalsiPrvek()
{
    const int count = ElementsCount();
    if (count == 0)
        return;
    const TElement* current = GetAktualniPrvek();
    // No current element and one that is no longer a child both give −1, so the step lands on
    // child 0. On the last of three children, 2 + 1 is not below 3 and nothing changes.
    const int index = current ? IndexOf(current) : -1;
    if (index + 1 < count)
        SetAktualniPrvek(Get(index + 1));
}

bool TLesniMnozina::ObsahujePrvek(const TElement* element) const
{
    return element && IndexOf(element) >= 0;
}

void TLesniMnozina::Vyprazdni()
{
    for (int i = ElementsCount() - 1; i >= 0; --i)
        if (i < ElementsCount())
            FreeElementIndex(i);
    // With the children gone this also sets JmenoStarehoPrvku to "PrvekNeni".
    SetAktualniPrvek(nullptr);
}

std::int32_t TLesniMnozina::PocetOznacenych() const
{
    std::int32_t count = 0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (const auto* element = dynamic_cast<const TObecnyLesniPrvek*>(Get(i)); element && element->GetOznaceny())
            ++count;
    return count;
}

namespace {

// A walk down a compartment meets thousands of elements: each is asked through its class record, a short chain of
// pointers, not by run-time casts that climb the whole class chain comparing type names.
void NastavPrvniAktualniDolu(TObecnyLesniPrvek& element)
{
    // The class test must precede the static_cast, which checks nothing itself. The set's own
    // choice is made before the walk goes into its children.
    if (element.Is<TLesniMnozina>())
        if (auto& set = static_cast<TLesniMnozina&>(element); set.ElementsCount() > 0)
            set.SetAktualniPrvek(set.Get(0));
    for (int i = 0; i < element.ElementsCount(); ++i)
        if (TElement* child = element.Get(i); child && child->Is<TObecnyLesniPrvek>())
            NastavPrvniAktualniDolu(static_cast<TObecnyLesniPrvek&>(*child));
}

} // namespace

void TLesniMnozina::NastavPrvniAktualni(TObecnyLesniPrvek* element)
{
    if (!element)
        return;
    NastavPrvniAktualniDolu(*element);
}
