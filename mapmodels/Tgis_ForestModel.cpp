/*
 * Keeps a path of six cursors through the forest hierarchy, from LHC down to stand group, and
 * finds or creates units along it. Setting a cursor clears those below it, and a search looks
 * under the cursor of the level above, so a path has to be given from the top down. The number and
 * name properties drive the same searches, with AutoCreate deciding whether a missing unit is
 * made. LHCs are looked up by number through m_lhcs, which is told of additions, removals and
 * renumbering. Counting, listing, updating and sorting walk the lists directly.
 */
#include "mapmodels/Tgis_ForestModel.h"

#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "kernel/TSortElements.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"

namespace {

using M = Tgis_ForestModel;

// None of the cursor properties is stored. Writing a number or a name here runs a search that
// moves the cursors, so the order of writing matters: LHC_Cislo first, Skupina_Name last.
constexpr kernel::PropInfo kForestModelProperties[] = {
    kernel::Property<&M::GetActualLHC, &M::SetActualLHC>("ActualLHC").NotStored(),
    kernel::Property<&M::GetActualLS, &M::SetActualLS>("ActualLS").NotStored(),
    kernel::Property<&M::GetActualOddeleni, &M::SetActualOddeleni>("ActualOddeleni").NotStored(),
    kernel::Property<&M::GetActualDilec, &M::SetActualDilec>("ActualDilec").NotStored(),
    kernel::Property<&M::GetActualPorost, &M::SetActualPorost>("ActualPorost").NotStored(),
    kernel::Property<&M::GetActualSkupina, &M::SetActualSkupina>("ActualSkupina").NotStored(),
    kernel::Property<&M::GetLHC_Cislo, &M::SetLHC_Cislo>("LHC_Cislo").NotStored(),
    kernel::Property<&M::GetLS_Cislo, &M::SetLS_Cislo>("LS_Cislo").NotStored(),
    kernel::Property<&M::GetOddeleni_Cislo, &M::SetOddeleni_Cislo>("Oddeleni_Cislo").NotStored(),
    kernel::Property<&M::GetDilec_Name, &M::SetDilec_Name>("Dilec_Name").NotStored(),
    kernel::Property<&M::GetPorost_Name, &M::SetPorost_Name>("Porost_Name").NotStored(),
    kernel::Property<&M::GetSkupina_Name, &M::SetSkupina_Name>("Skupina_Name").NotStored(),
    kernel::Property<&M::GetAutoCreate, &M::SetAutoCreate>("AutoCreate").NotStored(),
    kernel::WriteOnly<&M::SetUpdateAll>("UpdateAll"),
    kernel::WriteOnly<&M::SetSort>("Sort"),
};

// The child list of a unit when it has children; none otherwise.
Tgis_ForestModelCollection* FilledItems(const Tgis_ItemsForestUnit* unit)
{
    // Accepts null, so a cursor can be passed in without a test of its own.
    Tgis_ForestModelCollection* items = unit ? unit->GetItems() : nullptr;
    return items && !items->NoElements() ? items : nullptr;
}

// The elements of an entity that are T, in list order.
template <class T, class Visit> void ForEachOf(const TEntity* entity, Visit visit)
{
    // A null list visits nothing, which lets callers pass the result of FilledItems or GetItems
    // straight in.
    if (!entity)
        return;
    for (int i = 0; i < entity->ElementsCount(); ++i)
        if (auto* element = dynamic_cast<T*>(entity->Get(i)))
            visit(*element);
}

template <class T> std::int32_t NumberOrNone(const T* unit)
{
    // -1 tells a reader of the key properties that the level has no current unit.
    return unit ? unit->GetCislo() : -1;
}

template <class T> std::string NameOrEmpty(const T* unit)
{
    return unit ? unit->GetName() : std::string();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ForestModel, TRectEntity, kForestModelProperties);

void Tgis_ForestModel::FreeAll()
{
    // Clears the six cursors through the chain of setters before the units are freed, so that no
    // cursor still refers to one of them.
    SetActualLHC(nullptr);
    TRectEntity::FreeAll();
}

void Tgis_ForestModel::AddElement(TElement* element)
{
    // The base call is handed over as a callback, which lets m_lhcs do its own bookkeeping around
    // the actual insertion. Calling the base directly would bypass it.
    m_lhcs.Added(*this, element, [&] { TRectEntity::AddElement(element); });
}

void Tgis_ForestModel::RemoveElement(TElement* element)
{
    m_lhcs.Removed(*this, element, [&] { TRectEntity::RemoveElement(element); });
}

void Tgis_ForestModel::LHCKeyChanged(Tgis_LHC* lhc)
{
    // FindLHC searches m_lhcs by number, so a changed number has to be passed on here.
    m_lhcs.Renumbered(*this, lhc);
}

// --- Cursors ---

Tgis_LHC* Tgis_ForestModel::GetActualLHC() const
{
    return m_actualLHC.Get();
}

Tgis_LS* Tgis_ForestModel::GetActualLS() const
{
    return m_actualLS.Get();
}

Tgis_Oddeleni* Tgis_ForestModel::GetActualOddeleni() const
{
    return m_actualOddeleni.Get();
}

Tgis_Dilec* Tgis_ForestModel::GetActualDilec() const
{
    return m_actualDilec.Get();
}

Tgis_Porost* Tgis_ForestModel::GetActualPorost() const
{
    return m_actualPorost.Get();
}

Tgis_PorostniSkupina* Tgis_ForestModel::GetActualSkupina() const
{
    return m_actualSkupina.Get();
}

void Tgis_ForestModel::SetActualSkupina(Tgis_PorostniSkupina* skupina)
{
    m_actualSkupina = skupina;
}

void Tgis_ForestModel::SetActualLHC(Tgis_LHC* lhc)
{
    m_actualLHC = lhc;
    // Each setter calls the next one down, so the rest of the path is cleared even when the same
    // unit is set again. Searches avoid that by returning early when the current unit already
    // matches.
    SetActualLS(nullptr);
}

void Tgis_ForestModel::SetActualLS(Tgis_LS* ls)
{
    m_actualLS = ls;
    SetActualOddeleni(nullptr);
}

void Tgis_ForestModel::SetActualOddeleni(Tgis_Oddeleni* oddeleni)
{
    m_actualOddeleni = oddeleni;
    SetActualDilec(nullptr);
}

void Tgis_ForestModel::SetActualDilec(Tgis_Dilec* dilec)
{
    m_actualDilec = dilec;
    SetActualPorost(nullptr);
}

void Tgis_ForestModel::SetActualPorost(Tgis_Porost* porost)
{
    m_actualPorost = porost;
    // End of the chain: nothing hangs below the group, so the field is written directly.
    m_actualSkupina = nullptr;
}

// --- Find ---

Tgis_LHC* Tgis_ForestModel::FindLHC(std::int32_t cislo)
{
    // A match with the current unit leaves the lower cursors alone. With the path at LHC 5, LS 2,
    // FindLHC(5) keeps LS 2, while FindLHC(9) resets everything below the LHC, whether or not 9
    // exists.
    if (Tgis_LHC* current = GetActualLHC(); current && current->GetCislo() == cislo)
        return current;
    Tgis_LHC* found = m_lhcs.First(*this, cislo);
    // Set even when nothing was found: a failed search leaves no current LHC rather than the
    // previous one.
    SetActualLHC(found);
    return found;
}

Tgis_LS* Tgis_ForestModel::FindLS(std::int32_t cislo)
{
    if (Tgis_LS* current = GetActualLS(); current && current->GetCislo() == cislo)
        return current;
    Tgis_LHC* lhc = GetActualLHC();
    // Without a parent the search ends before any cursor is touched; the searches by name below do
    // the same.
    if (!lhc)
        return nullptr;
    auto* found = dynamic_cast<Tgis_LS*>(lhc->FindItemByCislo(cislo));
    SetActualLS(found);
    return found;
}

Tgis_Oddeleni* Tgis_ForestModel::FindOddeleni(std::int32_t cislo)
{
    if (Tgis_Oddeleni* current = GetActualOddeleni(); current && current->GetCislo() == cislo)
        return current;
    // With no current district, the compartment is searched for in the districts of the current
    // LHC and the first one having it becomes current. If district 1 holds 3 and 4 and district 2
    // holds 7, FindOddeleni(7) selects district 2. A district already chosen is the only one
    // searched.
    if (!GetActualLS())
    {
        Tgis_ForestModelCollection* districts = FilledItems(GetActualLHC());
        if (!districts)
            return nullptr;
        for (int i = 0; i < districts->ElementsCount(); ++i)
        {
            auto* district = dynamic_cast<Tgis_LS*>(districts->Get(i));
            if (district && district->FindItemByCislo(cislo))
            {
                SetActualLS(district);
                break;
            }
        }
    }
    Tgis_LS* district = GetActualLS();
    // Still null when no district has the number; the compartment cursor is then left as it was.
    if (!district)
        return nullptr;
    auto* found = dynamic_cast<Tgis_Oddeleni*>(district->FindItemByCislo(cislo));
    SetActualOddeleni(found);
    return found;
}

Tgis_Dilec* Tgis_ForestModel::FindDilec(const std::string& name)
{
    // Names are compared with SameText rather than ==, both here and in the stand and group
    // searches.
    if (Tgis_Dilec* current = GetActualDilec(); current && kernel::SameText(current->GetName(), name))
        return current;
    Tgis_Oddeleni* oddeleni = GetActualOddeleni();
    if (!oddeleni)
        return nullptr;
    auto* found = dynamic_cast<Tgis_Dilec*>(oddeleni->FindItemByName(name));
    SetActualDilec(found);
    return found;
}

Tgis_Porost* Tgis_ForestModel::FindPorost(const std::string& name)
{
    if (Tgis_Porost* current = GetActualPorost(); current && kernel::SameText(current->GetName(), name))
        return current;
    Tgis_Dilec* dilec = GetActualDilec();
    if (!dilec)
        return nullptr;
    auto* found = dynamic_cast<Tgis_Porost*>(dilec->FindItemByName(name));
    SetActualPorost(found);
    return found;
}

Tgis_PorostniSkupina* Tgis_ForestModel::FindSkupina(const std::string& name)
{
    if (Tgis_PorostniSkupina* current = GetActualSkupina(); current && kernel::SameText(current->GetName(), name))
        return current;
    Tgis_Porost* porost = GetActualPorost();
    if (!porost)
        return nullptr;
    auto* found = dynamic_cast<Tgis_PorostniSkupina*>(porost->FindItemByName(name));
    SetActualSkupina(found);
    return found;
}

// --- Find or create ---

Tgis_LHC* Tgis_ForestModel::FindOrCreateLHC(std::int32_t cislo)
{
    if (Tgis_LHC* found = FindLHC(cislo))
        return found;
    auto* created = kernel::NewElement<Tgis_LHC>();
    // Numbered before it is added, so that m_lhcs receives it under its final number.
    created->SetCislo(cislo);
    AddElement(created);
    SetActualLHC(created);
    return created;
}

Tgis_LS* Tgis_ForestModel::FindOrCreateLS(std::int32_t cislo)
{
    if (Tgis_LS* found = FindLS(cislo))
        return found;
    Tgis_LHC* lhc = GetActualLHC();
    if (!lhc)
        return nullptr;
    // The parent makes the unit in its own list. If it returns nothing or a unit of another class,
    // the cast gives null and the cursor is cleared.
    auto* created = dynamic_cast<Tgis_LS*>(lhc->NewItemByCislo(cislo));
    SetActualLS(created);
    return created;
}

Tgis_Oddeleni* Tgis_ForestModel::FindOrCreateOddeleni(std::int32_t cislo)
{
    if (Tgis_Oddeleni* found = FindOddeleni(cislo))
        return found;
    // The search above may have set the district. If none is current even now, it is unknown where
    // the compartment belongs, so none is created.
    Tgis_LS* district = GetActualLS();
    if (!district)
        return nullptr;
    auto* created = dynamic_cast<Tgis_Oddeleni*>(district->NewItemByCislo(cislo));
    SetActualOddeleni(created);
    return created;
}

Tgis_Dilec* Tgis_ForestModel::FindOrCreateDilec(const std::string& name)
{
    if (Tgis_Dilec* found = FindDilec(name))
        return found;
    Tgis_Oddeleni* oddeleni = GetActualOddeleni();
    if (!oddeleni)
        return nullptr;
    auto* created = dynamic_cast<Tgis_Dilec*>(oddeleni->NewItem(name));
    SetActualDilec(created);
    return created;
}

Tgis_Porost* Tgis_ForestModel::FindOrCreatePorost(const std::string& name)
{
    if (Tgis_Porost* found = FindPorost(name))
        return found;
    Tgis_Dilec* dilec = GetActualDilec();
    if (!dilec)
        return nullptr;
    auto* created = dynamic_cast<Tgis_Porost*>(dilec->NewItem(name));
    SetActualPorost(created);
    return created;
}

Tgis_PorostniSkupina* Tgis_ForestModel::FindOrCreateSkupina(const std::string& name)
{
    if (Tgis_PorostniSkupina* found = FindSkupina(name))
        return found;
    Tgis_Porost* porost = GetActualPorost();
    if (!porost)
        return nullptr;
    auto* created = dynamic_cast<Tgis_PorostniSkupina*>(porost->NewItem(name));
    SetActualSkupina(created);
    return created;
}

Tgis_Porost* Tgis_ForestModel::FindOrCreatePorostPath(std::int32_t lhc, std::int32_t ls, std::int32_t oddeleni,
                                                      const std::string& dilec, const std::string& porost)
{
    // The results in between are not needed, because each call works under the cursor the previous
    // one left; the order must stay from the top down. On an empty model, 5, 2, 14, "A", "b"
    // creates five units. A following call that differs only in the last name goes through the
    // current units and creates one stand.
    FindOrCreateLHC(lhc);
    FindOrCreateLS(ls);
    FindOrCreateOddeleni(oddeleni);
    FindOrCreateDilec(dilec);
    return FindOrCreatePorost(porost);
}

Tgis_PorostniSkupina* Tgis_ForestModel::FindOrCreateSkupinaPath(std::int32_t lhc, std::int32_t ls,
                                                                std::int32_t oddeleni, const std::string& dilec,
                                                                const std::string& porost, const std::string& skupina)
{
    // Leaves the stand as the current one, under which the group is then looked up or made.
    FindOrCreatePorostPath(lhc, ls, oddeleni, dilec, porost);
    return FindOrCreateSkupina(skupina);
}

// --- Compartments of the current LHC ---

Tgis_LHC* Tgis_ForestModel::CurrentOrFirstLHC()
{
    // Has a lasting effect: when no LHC is current, the first one in the model becomes so.
    // Counting or listing compartments can therefore move the cursor.
    if (!GetActualLHC())
        SetActualLHC(FindElementClass<Tgis_LHC>());
    return GetActualLHC();
}

std::int32_t Tgis_ForestModel::GetOddeleniCount()
{
    std::int32_t count = 0;
    ForEachOf<Tgis_LS>(FilledItems(CurrentOrFirstLHC()), [&](Tgis_LS& district) {
        // Counts the elements of the list without looking at their class: districts with 3, 0 and
        // 5 elements give 8. Without any LHC the result is 0.
        if (const Tgis_ForestModelCollection* compartments = district.GetItems())
            count += compartments->ElementsCount();
    });
    return count;
}

TOwnerEntity* Tgis_ForestModel::GetOddeleniList()
{
    // A new list is made on each call, filled district by district, and returned empty when there
    // is no LHC. Later changes in the districts do not reach it.
    auto* list = kernel::NewElement<TOwnerEntity>();
    list->SetName("ODDS");
    ForEachOf<Tgis_LS>(FilledItems(CurrentOrFirstLHC()), [&](Tgis_LS& district) {
        ForEachOf<TElement>(district.GetItems(), [&](TElement& compartment) { list->AddElement(&compartment); });
    });
    return list;
}

// --- Key properties ---

std::int32_t Tgis_ForestModel::GetLHC_Cislo() const
{
    return NumberOrNone(GetActualLHC());
}

void Tgis_ForestModel::SetLHC_Cislo(std::int32_t cislo)
{
    // The unit found is dropped, as the moved cursor is the result. With AutoCreate off, a missing
    // number clears the cursor and LHC_Cislo then reads -1.
    m_autoCreate ? FindOrCreateLHC(cislo) : FindLHC(cislo);
}

std::int32_t Tgis_ForestModel::GetLS_Cislo() const
{
    return NumberOrNone(GetActualLS());
}

void Tgis_ForestModel::SetLS_Cislo(std::int32_t cislo)
{
    m_autoCreate ? FindOrCreateLS(cislo) : FindLS(cislo);
}

std::int32_t Tgis_ForestModel::GetOddeleni_Cislo() const
{
    return NumberOrNone(GetActualOddeleni());
}

void Tgis_ForestModel::SetOddeleni_Cislo(std::int32_t cislo)
{
    // Can also set the current district, if none was chosen before.
    m_autoCreate ? FindOrCreateOddeleni(cislo) : FindOddeleni(cislo);
}

std::string Tgis_ForestModel::GetDilec_Name() const
{
    return NameOrEmpty(GetActualDilec());
}

void Tgis_ForestModel::SetDilec_Name(const std::string& name)
{
    // Needs a current compartment: without one the write has no effect, even with AutoCreate on.
    m_autoCreate ? FindOrCreateDilec(name) : FindDilec(name);
}

std::string Tgis_ForestModel::GetPorost_Name() const
{
    return NameOrEmpty(GetActualPorost());
}

void Tgis_ForestModel::SetPorost_Name(const std::string& name)
{
    m_autoCreate ? FindOrCreatePorost(name) : FindPorost(name);
}

std::string Tgis_ForestModel::GetSkupina_Name() const
{
    return NameOrEmpty(GetActualSkupina());
}

void Tgis_ForestModel::SetSkupina_Name(const std::string& name)
{
    m_autoCreate ? FindOrCreateSkupina(name) : FindSkupina(name);
}

// --- Commands ---

void Tgis_ForestModel::SetUpdateAll(bool)
{
    if (NoElements())
        return;
    // The value written is ignored, so false starts the update as well. The LHCs are updated first
    // and the model itself after them.
    ForEachOf<Tgis_LHC>(this, [](Tgis_LHC& lhc) { lhc.SetUpdateAll(true); });
    ResetAndUpdate();
}

void Tgis_ForestModel::SetSort(bool)
{
    // The value written is ignored. Numbered units are sorted by their names read as integers,
    // which puts "2" before "10"; as text, "10" would come first.
    auto byNumber = kernel::MakeElement<TSortElementsByInteger>();
    byNumber->SetPropertyName("Name");
    auto byName = kernel::MakeElement<TSortElementsByString>();
    byName->SetPropertyName("Name");
    // Groups are ordered by VEK_ST instead of by name.
    auto byAgeClass = kernel::MakeElement<TSortElementsByInteger>();
    byAgeClass->SetPropertyName("VEK_ST");
    // Takes null and empty lists, so the calls below need no tests. The three sorters are reused,
    // each getting its next list as input.
    auto sort = [](TSortElements& sorter, TEntity* list) {
        if (!list || list->NoElements())
            return;
        sorter.SetInput(list);
        sorter.DoIt();
    };
    sort(*byNumber, this);
    // A list is sorted before its elements are visited, so the walk down goes through lists that
    // no longer change order.
    ForEachOf<Tgis_LHC>(this, [&](Tgis_LHC& lhc) {
        sort(*byNumber, FilledItems(&lhc));
        ForEachOf<Tgis_LS>(FilledItems(&lhc), [&](Tgis_LS& district) {
            sort(*byNumber, FilledItems(&district));
            ForEachOf<Tgis_Oddeleni>(FilledItems(&district), [&](Tgis_Oddeleni& compartment) {
                sort(*byName, FilledItems(&compartment));
                ForEachOf<Tgis_Dilec>(FilledItems(&compartment), [&](Tgis_Dilec& dilec) {
                    sort(*byName, FilledItems(&dilec));
                    ForEachOf<Tgis_Porost>(FilledItems(&dilec),
                                           [&](Tgis_Porost& stand) { sort(*byAgeClass, FilledItems(&stand)); });
                });
            });
        });
    });
}
