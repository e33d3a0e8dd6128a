#include "forest/model/TObecnyLesniPrvek.h"

#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/TLesniStringListElement.h"
#include "forest/codelists/TSumaPodleProperty.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TLesniMnozina.h"
#include "forest/model/TVlastnosti.h"
#include "forest/model/XmlValues.h"
#include "kernel/CzechCollation.h"
#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/StringHelpers.h"
#include "kernel/TMevraClasses.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

constexpr kernel::PropInfo kObecnyLesniPrvekProperties[] = {
    kernel::Property<&TObecnyLesniPrvek::GetPuvodni_oznaceni, &TObecnyLesniPrvek::SetPuvodni_oznaceni>(
        "Puvodni_oznaceni")
        .NotStored(),
    kernel::Property<&TObecnyLesniPrvek::GetRId, &TObecnyLesniPrvek::SetRId>("RId"),
    kernel::Property<&TObecnyLesniPrvek::GetVazba, &TObecnyLesniPrvek::SetVazba>("Vazba"),
    kernel::ReadOnly<&TObecnyLesniPrvek::GetBylNoveVytvoren>("BylNoveVytvoren"),
    kernel::Property<&TObecnyLesniPrvek::GetBylEditovan, &TObecnyLesniPrvek::SetBylEditovan>("BylEditovan").NotStored(),
    kernel::ReadOnly<&TObecnyLesniPrvek::GetBylEditovanNeboNoveVytvorenRekurz>("BylEditovanNeboNoveVytvorenRekurz"),
    kernel::ReadOnly<&TObecnyLesniPrvek::GetMaSmazany>("MaSmazany"),
    kernel::ReadOnly<&TObecnyLesniPrvek::GetMaSmazanyRekurz>("MaSmazanyRekurz"),
    kernel::ReadOnly<&TObecnyLesniPrvek::GetCiselnik>("Ciselnik"),
    kernel::ReadOnly<&TObecnyLesniPrvek::GetciselMevraOwnEnt>("ciselMevraOwnEnt"),
    kernel::ReadOnly<&TObecnyLesniPrvek::GetLHCOwnEnt>("LHCOwnEnt"),
    kernel::ReadOnly<&TObecnyLesniPrvek::GetLHC_KODOwnEnt>("LHC_KODOwnEnt"),
    kernel::ReadOnly<&TObecnyLesniPrvek::GetSeznamExportStandard>("SeznamExportStandard"),
};

// The last child named exactly `name` (case counts) that is an owner entity.
TOwnerEntity* LastChildNamed(const TEntity& entity, const std::string& name)
{
    for (int i = entity.ElementsCount() - 1; i >= 0; --i)
        if (auto* child = dynamic_cast<TOwnerEntity*>(entity.Get(i)); child && child->GetName() == name)
            return child;
    return nullptr;
}

// Freeing a compartment read a while ago meets its elements out of the caches, and each destructor waits for its
// object's lines one after another. The children about to go are fetched first, whole and together, so their
// misses overlap: the last child (the first to be freed) gives the class size for all, and a sibling of a smaller
// class only costs a useless fetch. A large list is left to the fetching ahead of the child loop itself.
constexpr int kFetchedChildren = 64;
constexpr int kFetchedLines = 24;

// The entity's own child list is read, the one the kernel frees, not a class's published view of its children
// (some answer from a table or build what they return).
void FetchChildrenBeforeFree(const TEntity& entity)
{
    const int count = entity.TEntity::ElementsCount();
    if (count == 0 || count > kFetchedChildren)
        return;
    const TElement* last = entity.TEntity::Get(count - 1);
    if (!last)
        return;
    const int lines = std::min(kFetchedLines, last->ClassType().instanceSize / 64 + 2);
    for (int i = count - 1; i >= 0; --i)
        if (const char* child = reinterpret_cast<const char*>(entity.TEntity::Get(i)))
            for (int line = 0; line < lines; ++line)
                __builtin_prefetch(child + 64 * line, 1, 2);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TObecnyLesniPrvek, TOwnerEntity, kObecnyLesniPrvekProperties);

void TObecnyLesniPrvek::Create()
{
    TOwnerEntity::Create();
    m_zdroj = kZdrojNeurcen;
    m_oznaceny = true;
    m_bylEditovan = false;
}

void TObecnyLesniPrvek::Destroy()
{
    FetchChildrenBeforeFree(*this);
    if (TElement* list = GetVlastnosti())
        FreeElement(list);
    m_vlastnosti.Reset();
    TOwnerEntity::Destroy();
}

void TObecnyLesniPrvek::SetName(const std::string& name)
{
    TLesniMnozina::PrejmenujVMnozinach(*this, name);
}

TElement* TObecnyLesniPrvek::GetVlastnosti() const
{
    return m_vlastnosti.Get();
}

void TObecnyLesniPrvek::SetVlastnosti(TElement* list)
{
    m_vlastnosti = list;
}

std::vector<TObecnyLesniPrvek*> TObecnyLesniPrvek::LesniVlastnici() const
{
    std::vector<TObecnyLesniPrvek*> owners;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (auto* owner = dynamic_cast<TObecnyLesniPrvek*>(GetOwnerEntity(i)))
            owners.push_back(owner);
    return owners;
}

// --- Virtual slots ---

bool TObecnyLesniPrvek::GetMaSmazany()
{
    return false;
}

bool TObecnyLesniPrvek::GetMaSmazanyRekurz()
{
    if (GetBylNoveVytvoren())
        return false;
    if (GetMaSmazany())
        return true;
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* child = dynamic_cast<TObecnyLesniPrvek*>(Get(i)); child && child->GetMaSmazanyRekurz())
            return true;
    return false;
}

tciselnik* TObecnyLesniPrvek::GetCiselnik()
{
    for (int i = ElementsCount() - 1; i >= 0; --i)
        if (auto* store = dynamic_cast<tciselnik*>(Get(i)))
            return store;
    for (TObecnyLesniPrvek* owner : LesniVlastnici())
        if (tciselnik* store = owner->GetCiselnik())
            return store;
    return nullptr;
}

TOwnerEntity* TObecnyLesniPrvek::GetciselMevraOwnEnt()
{
    if (TOwnerEntity* sets = LastChildNamed(*this, "CiselMevra"))
        return sets;
    for (TObecnyLesniPrvek* owner : LesniVlastnici())
        if (TOwnerEntity* sets = owner->GetciselMevraOwnEnt())
            return sets;
    return nullptr;
}

TOwnerEntity* TObecnyLesniPrvek::GetLHCOwnEnt()
{
    if (TOwnerEntity* header = LastChildNamed(*this, "TLHC"))
        return header;
    // Every owner is asked and the last one has the final word, also when it knows none.
    TOwnerEntity* header = nullptr;
    for (TObecnyLesniPrvek* owner : LesniVlastnici())
        header = owner->GetLHCOwnEnt();
    return header;
}

TLesniStringListElement* TObecnyLesniPrvek::GetSeznamExportStandard()
{
    if (auto* list = dynamic_cast<TLesniStringListElement*>(FindElementName("SeznamExportStandard")))
        return list;
    TLesniStringListElement* list = nullptr;
    for (TObecnyLesniPrvek* owner : LesniVlastnici())
        list = owner->GetSeznamExportStandard();
    return list;
}

std::uint8_t TObecnyLesniPrvek::TypZdroje()
{
    if (m_zdroj != kZdrojNeurcen)
        return m_zdroj;
    const std::vector<TObecnyLesniPrvek*> owners = LesniVlastnici();
    for (TObecnyLesniPrvek* owner : owners)
        if (owner->GetZdroj() != kZdrojNeurcen)
            return m_zdroj = owner->GetZdroj();
    for (TObecnyLesniPrvek* owner : owners)
        if (const std::uint8_t zdroj = owner->TypZdroje(); zdroj != kZdrojNeurcen)
            return m_zdroj = zdroj;
    return kZdrojNeurcen;
}

void TObecnyLesniPrvek::VytvorVlastnosti()
{
    VytvorVlastnostiZ(VlastniVlastnosti());
}

std::vector<std::string> TObecnyLesniPrvek::VlastniVlastnosti()
{
    std::vector<std::string> names;
    const int count = GetPropCount(this);
    for (int i = GetPropIndex(this, "LastIndex") + 1; i < count; ++i)
        names.push_back(GetPropName(this, i));
    return names;
}

void TObecnyLesniPrvek::VytvorVlastnostiZ(const std::vector<std::string>& propertyNames)
{
    TVlastnostiMN* list = GetVlastnostiMN();
    if (list)
    {
        platform::Notify().ShowInformation("Pozor, Vlastnosti už jsou vytvořené");
    }
    else
    {
        list = kernel::NewElement<TVlastnostiMN>();
        SetVlastnosti(list);
        // The plain child list: a set would refuse a child that is not of its element class.
        TOwnerEntity::AddElement(list);
    }
    for (const std::string& name : propertyNames)
        list->SetNovyPrvek(name);
}

// --- Property colours ---

TVlastnostiMN* TObecnyLesniPrvek::GetVlastnostiMN()
{
    if (m_vlastnosti == kernel::Ref<TElement>())
    {
        auto* found = dynamic_cast<TVlastnostiMN*>(FindElementName(TVlastnostiMN::StaticClass().name));
        if (found)
            SetVlastnosti(found);
        return found;
    }
    // A list freed meanwhile reads as none, and the element may build a new one.
    auto* cached = dynamic_cast<TVlastnostiMN*>(GetVlastnosti());
    if (!cached)
        m_vlastnosti.Reset();
    return cached;
}

void TObecnyLesniPrvek::ZajistiVlastnosti()
{
    if (!GetVlastnostiMN())
        VytvorVlastnosti();
}

namespace {

TVlastnosti* Entry(TVlastnostiMN* list, const std::string& propertyName)
{
    return list ? list->Zaznam(propertyName) : nullptr;
}

} // namespace

std::int32_t TObecnyLesniPrvek::BarvaVlastnosti(const std::string& propertyName)
{
    const TVlastnosti* entry = Entry(GetVlastnostiMN(), propertyName);
    return entry ? entry->GetUklBarva() : forest::cl3DLight;
}

void TObecnyLesniPrvek::NastavBarvuVlastnosti(const std::string& propertyName, std::int32_t barva)
{
    if (TVlastnosti* entry = Entry(GetVlastnostiMN(), propertyName))
        entry->SetUklBarva(barva);
}

std::int32_t TObecnyLesniPrvek::ZnackaVlastnosti(const std::string& propertyName)
{
    const TVlastnosti* entry = Entry(GetVlastnostiMN(), propertyName);
    return entry ? entry->GetZnacka() : 0;
}

TObecnyLesniPrvek* TObecnyLesniPrvek::Kopie()
{
    TElement* created = CreateElementCopy(this);
    auto* copy = dynamic_cast<TObecnyLesniPrvek*>(created);
    if (!copy)
    {
        kernel::Free(created);
        return nullptr;
    }
    if (TVlastnostiMN* list = GetVlastnostiMN())
    {
        copy->VytvorVlastnosti();
        for (const std::string& name : VlastniVlastnosti())
        {
            const TVlastnosti* entry = Entry(list, name);
            if (entry)
                copy->NastavBarvuVlastnosti(name, entry->GetUklBarva());
        }
    }
    copy->SetRId(-1);
    copy->SetVazba(-1);
    copy->SetPuvodni_oznaceni(kNovePrvek);
    return copy;
}

// --- Operations ---

void TObecnyLesniPrvek::UvolniPrvkyTridy(const kernel::ElementClass& cls)
{
    UvolniPrvkyTridyKrome(cls, nullptr);
}

void TObecnyLesniPrvek::UvolniPrvkyTridyKrome(const kernel::ElementClass& cls, const TElement* keep)
{
    for (int i = ElementsCount() - 1; i >= 0; --i)
    {
        // Freeing may let handlers change the list: every index is checked again.
        if (i >= ElementsCount())
            continue;
        TElement* child = Get(i);
        if (!child || child == keep || !child->InheritsFrom(cls))
            continue;
        RemoveElementIndex(i);
        // The child leaves every other entity that holds it as it dies, so it is freed whoever else holds it.
        kernel::Free(child);
    }
}

TEntity* TObecnyLesniPrvek::NajdiVlastnikaTridy(const kernel::ElementClass& cls)
{
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TEntity* owner = GetOwnerEntity(i); owner && owner->InheritsFrom(cls))
            return owner;
    // Asked on every read of a species' way of entry: the owners are walked in place, with no list built per step,
    // and told apart by their element class.
    const kernel::ElementClass& lesniPrvek = TObecnyLesniPrvek::StaticClass();
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TEntity* owner = GetOwnerEntity(i); owner && owner->InheritsFrom(lesniPrvek))
            if (TEntity* found = static_cast<TObecnyLesniPrvek*>(owner)->NajdiVlastnikaTridy(cls))
                return found;
    return nullptr;
}

TEntity* TObecnyLesniPrvek::NajdiVlastnikaTridy(TObecnyLesniPrvek* element, const kernel::ElementClass& cls)
{
    if (!element)
    {
        platform::Notify().ShowInformation("cau");
        return nullptr;
    }
    return element->NajdiVlastnikaTridy(cls);
}

TLesniMnozina* TObecnyLesniPrvek::NajdiVlastnickouMnozinu()
{
    return static_cast<TLesniMnozina*>(NajdiVlastnikaTridy(TLesniMnozina::StaticClass()));
}

std::int32_t TObecnyLesniPrvek::SumaPodleProperty(const std::string& propertyName)
{
    auto walk = kernel::MakeElement<TSumaPodleProperty>();
    walk->SetPropertaStr(propertyName);
    walk->SetInput(this);
    walk->DoIt();
    const double sum = forest::ZaokrouhliNaSude(walk->GetSuma());
    // A total beyond the 32-bit range (or no number at all) cannot be answered exactly; it is held at the bounds.
    if (std::isnan(sum))
        return 0;
    if (sum >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (sum <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

std::string TObecnyLesniPrvek::RetezecPodleProperty(const std::string& propertyName, const std::string& separator)
{
    auto walk = kernel::MakeElement<TSumRetezecPodleProperty>();
    walk->SetPropertaStr(propertyName);
    walk->SetOddelovac(separator);
    walk->SetInput(this);
    walk->DoIt();
    return walk->GetRetezec();
}

void TObecnyLesniPrvek::NactiVlastnostiZXML(const std::vector<std::string>& items)
{
    forest::NactiVlastnostiZXML(*this, items, {});
}

// --- Published accessors ---

bool TObecnyLesniPrvek::GetBylEditovanNeboNoveVytvorenRekurz()
{
    if (m_bylEditovan || GetBylNoveVytvoren())
        return true;
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* child = dynamic_cast<TObecnyLesniPrvek*>(Get(i));
            child && child->GetBylEditovanNeboNoveVytvorenRekurz())
            return true;
    return false;
}

std::int32_t TObecnyLesniPrvek::GetLHC_KODOwnEnt()
{
    TOwnerEntity* header = GetLHCOwnEnt();
    return header ? header->GetPropertyLongIntByName("LHC_KOD") : -1;
}
