/*
 * Defines the sets that hold the parts of the forest plan, from compartments down to species,
 * afforestation and damage. Each Create runs the base set-up and then tells the set which element
 * class it holds and which name prefix to use. Typed getters cast the set's current element, so
 * their answer follows the selection. The stand group and storey sets also normalise short names
 * before the base class sees them, and the stand set can propose a free letter.
 */
#include "forest/model/ForestSets.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PropInfo.h"

#include <unordered_set>

namespace {

// These values have no setters, so they can be read by name but not assigned.
constexpr kernel::PropInfo kDrevinaMNProperties[] = {
    kernel::ReadOnly<&TDrevinaMN::GetTV_jehlicnata>("TV_jehlicnata"),
    kernel::ReadOnly<&TDrevinaMN::GetTO_jehlicnata>("TO_jehlicnata"),
    kernel::ReadOnly<&TDrevinaMN::GetTV_listnata>("TV_listnata"),
    kernel::ReadOnly<&TDrevinaMN::GetTO_listnata>("TO_listnata"),
};

// "Zalesneni" publishes the set's current element, so its value changes with the selection. The
// area is the one entry here that can also be written.
constexpr kernel::PropInfo kZalesneniMNProperties[] = {
    kernel::ReadOnly<&TZalesneniMN::GetZalesneni>("Zalesneni"),
    kernel::Property<&TZalesneniMN::GetPlochaZalesneni, &TZalesneniMN::SetPlochaZalesneni>("PlochaZalesneni"),
    kernel::ReadOnly<&TZalesneniMN::GetProcentoZalesneni>("ProcentoZalesneni"),
    kernel::ReadOnly<&TZalesneniMN::GetPl_Listnata>("Pl_Listnata"),
    kernel::ReadOnly<&TZalesneniMN::GetPl_Jehlicnata>("Pl_Jehlicnata"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TOddeleniMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TDilecMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TPorostMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TPorostniSkupinaMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TBezlesiMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TJinyPozemekMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TOstatniMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TEtazMN, TLesniMnozina);
// This set and the afforestation set pass a property table of their own; the other sets here pass
// none.
QUORDA_DEFINE_ELEMENT_CLASS(TDrevinaMN, TLesniMnozina, kDrevinaMNProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TZalesneniMN, TLesniMnozina, kZalesneniMNProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPoskozeniMN, TLesniMnozina);

namespace {

// Shared last step of the Create methods. The element type is a template argument, so a set's
// class and prefix stand together in one call.
template <class Element> void Nastav(TLesniMnozina& set, const char* prefix)
{
    set.SetTridaPrvku(&Element::StaticClass());
    set.SetPredponaName(prefix);
}

} // namespace

void TOddeleniMN::Create()
{
    // The base set-up comes first here and in the other sets, so the class and prefix are applied
    // after it and are not overwritten by it.
    TLesniMnozina::Create();
    Nastav<TOddeleni>(*this, "ODD");
}

TOddeleni* TOddeleniMN::GetOddeleni() const
{
    // Null when there is no current element or when it is not a compartment. The other typed
    // getters behave alike, so callers check the result.
    return dynamic_cast<TOddeleni*>(GetAktualniPrvek());
}

void TDilecMN::Create()
{
    TLesniMnozina::Create();
    Nastav<TDilec>(*this, "DIL");
}

TDilec* TDilecMN::GetDilec() const
{
    return dynamic_cast<TDilec*>(GetAktualniPrvek());
}

void TPorostMN::Create()
{
    TLesniMnozina::Create();
    Nastav<TPorost>(*this, "POR");
}

TPorost* TPorostMN::GetPorost() const
{
    return dynamic_cast<TPorost*>(GetAktualniPrvek());
}

// Collects the designations in use, then tries single characters upwards from 'a'. With "a", "b"
// and "d" taken the answer is "c".
std::string TPorostMN::PrvniVolnePismeno() const
{
    std::unordered_set<std::string> taken;
    // Elements that are not stands are skipped. Whole designations are compared, so a stand named
    // "a1" does not block "a".
    for (int i = 0; i < ElementsCount(); ++i)
        if (const auto* stand = dynamic_cast<const TPorost*>(Get(i)))
            taken.insert(stand->GetPOR());
    // Tries the codes 97 to 126, which is 30 candidates. The bound also keeps a signed char from
    // overflowing past 127.
    for (char c = 'a'; c < 127; ++c)
        if (const std::string letter(1, c); !taken.contains(letter))
            return letter;
    // An empty text means that every candidate is taken.
    return {};
}

void TPorostniSkupinaMN::Create()
{
    TLesniMnozina::Create();
    Nastav<TPorostniSkupina>(*this, "SKUP");
}

void TPorostniSkupinaMN::SetNovyPrvek(const std::string& shortName)
{
    // The same normalisation is applied when selecting by name below. If the two differed, an
    // element created under one spelling might not be found again under it.
    TLesniMnozina::SetNovyPrvek(forest::UpravOznaceniCesty(shortName));
}

void TPorostniSkupinaMN::SetJmenoAktualnihoPrvku(const std::string& shortName)
{
    TLesniMnozina::SetJmenoAktualnihoPrvku(forest::UpravOznaceniCesty(shortName));
}

TPorostniSkupina* TPorostniSkupinaMN::GetPorostniSkupina() const
{
    return dynamic_cast<TPorostniSkupina*>(GetAktualniPrvek());
}

void TBezlesiMN::Create()
{
    TLesniMnozina::Create();
    Nastav<TBezlesi>(*this, "BZL");
}

void TJinyPozemekMN::Create()
{
    TLesniMnozina::Create();
    Nastav<TJinyPozemek>(*this, "JINE");
}

void TOstatniMN::Create()
{
    TLesniMnozina::Create();
    Nastav<TOstatni>(*this, "OST");
}

void TEtazMN::Create()
{
    TLesniMnozina::Create();
    Nastav<TEtaz>(*this, "ETAZ");
}

void TEtazMN::SetNovyPrvek(const std::string& shortName)
{
    // Storeys use UpravOznaceni, not the path variant of the stand groups. Creation and selection
    // must again stay in step.
    TLesniMnozina::SetNovyPrvek(forest::UpravOznaceni(shortName));
}

void TEtazMN::SetJmenoAktualnihoPrvku(const std::string& shortName)
{
    TLesniMnozina::SetJmenoAktualnihoPrvku(forest::UpravOznaceni(shortName));
}

TEtaz* TEtazMN::GetEtaz() const
{
    return dynamic_cast<TEtaz*>(GetAktualniPrvek());
}

void TDrevinaMN::Create()
{
    TLesniMnozina::Create();
    Nastav<TDrevina>(*this, "DREV");
}

TDrevina* TDrevinaMN::GetDrevina() const
{
    return dynamic_cast<TDrevina*>(GetAktualniPrvek());
}

void TZalesneniMN::Create()
{
    TLesniMnozina::Create();
    Nastav<TZalesneni>(*this, "ZAL");
}

TZalesneni* TZalesneniMN::GetZalesneni() const
{
    // This getter also serves the published property "Zalesneni", so a change here reaches readers
    // by name too.
    return dynamic_cast<TZalesneni*>(GetAktualniPrvek());
}

void TPoskozeniMN::Create()
{
    TLesniMnozina::Create();
    Nastav<TPoskozeni>(*this, "POSK");
}

TPoskozeni* TPoskozeniMN::GetPoskozeni() const
{
    return dynamic_cast<TPoskozeni*>(GetAktualniPrvek());
}
