/*
 * Turns the texts of the finder's boxes into moves of the model's current units, then reads the
 * name lists back from whatever the model holds as current. The choosing functions set their own
 * level and at most the one above, so they rely on the higher levels having been chosen before.
 * The two target functions write their whole path again and need no earlier call. No state is kept
 * here: it lives in the models, so asking for a list also changes what is current there.
 */
#include "mapmodels/UnitFinder.h"

#include "kernel/NumberText.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"

#include <cstdint>

namespace mapmodels::finder {

namespace {

/// The names of the children of an entity, in order; nothing without the entity.
Names ChildNames(const TEntity* list)
{
    Names names;
    if (!list)
        return names;
    // Null children are skipped, so a position in the result need not be the child's index in the
    // entity.
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (TElement* child = list->Get(i))
            names.push_back(child->GetName());
    return names;
}

Names ItemNames(const Tgis_ItemsForestUnit* unit)
{
    // Accepts null, so callers can pass the model's current unit straight in; a failed choice then
    // simply lists nothing.
    return unit ? ChildNames(unit->GetItems()) : Names();
}

void Append(Names& to, const Names& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

} // namespace

int NumberOr(const std::string& text, int fallback)
{
    std::int64_t value = 0;
    // The limits keep the cast lossless: 3000000000 lies beyond 32 bits, so with a fallback of -1
    // it gives -1 instead of a wrapped number.
    return kernel::TryReadWholeNumber(text, INT32_MIN, INT32_MAX, value) ? static_cast<int>(value) : fallback;
}

Names LhcNames(Tgis_ForestModel& model)
{
    return ChildNames(&model);
}

LhcChoice ChooseLhc(Tgis_ForestModel& model, const std::string& lhc)
{
    LhcChoice choice;
    model.SetLHC_Cislo(NumberOr(lhc, -1));
    Tgis_LHC* current = model.GetActualLHC();
    if (!current)
        return choice;
    choice.districts = ItemNames(current);
    // A district's compartments can only be read while it is current, so the loop makes each one
    // current in turn and leaves the last one addressed, not the one set before the call. With
    // compartments 10 and 11 in the first district and 12 in the second, the result is 10, 11, 12,
    // with nothing marking where a district ends.
    for (const std::string& district : choice.districts)
    {
        model.SetLS_Cislo(NumberOr(district, -1));
        Append(choice.compartments, ItemNames(model.GetActualLS()));
    }
    return choice;
}

Names ChooseDistrict(Tgis_ForestModel& model, const std::string& district)
{
    model.SetLS_Cislo(NumberOr(district, -1));
    return ItemNames(model.GetActualLS());
}

Names ChooseCompartment(Tgis_ForestModel& model, const std::string& district, const std::string& compartment)
{
    model.SetLS_Cislo(NumberOr(district, -1));
    model.SetOddeleni_Cislo(NumberOr(compartment, -1));
    return ItemNames(model.GetActualOddeleni());
}

Names ChooseSubCompartment(Tgis_ForestModel& model, const std::string& subCompartment)
{
    model.SetDilec_Name(subCompartment);
    return ItemNames(model.GetActualDilec());
}

Names ChooseStand(Tgis_ForestModel& model, const std::string& stand)
{
    model.SetPorost_Name(stand);
    return ItemNames(model.GetActualPorost());
}

TElement* ForestTarget(Tgis_ForestModel& model, const ForestPath& path)
{
    // All six levels are written, empty texts included, so that the answer follows this path and
    // not units left over from earlier choices.
    model.SetLHC_Cislo(NumberOr(path.lhc, -1));
    model.SetLS_Cislo(NumberOr(path.district, -1));
    model.SetOddeleni_Cislo(NumberOr(path.compartment, -1));
    model.SetDilec_Name(path.subCompartment);
    model.SetPorost_Name(path.stand);
    model.SetSkupina_Name(path.group);
    // Asked from the deepest level up, so the first unit present is the answer: with a stand
    // current but no group, the stand is returned. Null comes back only when not even an LHC is
    // current.
    if (TElement* group = model.GetActualSkupina())
        return group;
    if (TElement* stand = model.GetActualPorost())
        return stand;
    if (TElement* subCompartment = model.GetActualDilec())
        return subCompartment;
    if (TElement* compartment = model.GetActualOddeleni())
        return compartment;
    if (TElement* district = model.GetActualLS())
        return district;
    return model.GetActualLHC();
}

std::array<std::string, 6> ForestLabels(TElement* unit)
{
    if (!unit)
        return {"?", "?", "?", "?", "?", "?"};
    return {unit->GetPropertyStringByName("LHC"),      unit->GetPropertyStringByName("LS"),
            unit->GetPropertyStringByName("Oddeleni"), unit->GetPropertyStringByName("Dilec"),
            unit->GetPropertyStringByName("Porost"),   unit->GetPropertyStringByName("Skupina")};
}

AreaNames CadastralAreaNames(Tgis_ParcelModel& model)
{
    AreaNames names;
    for (int i = 0; i < model.ElementsCount(); ++i)
        if (auto* area = dynamic_cast<Tgis_Katastr*>(model.Get(i)))
        {
            // Both lists grow in the same step, so one position means the same area in each;
            // children of other classes are left out of both.
            names.numbers.push_back(area->GetName());
            names.titles.push_back(area->GetNazev().empty() ? "?" : area->GetNazev());
        }
    return names;
}

AreaChoice ChooseCadastralArea(Tgis_ParcelModel& model, const std::string& area)
{
    AreaChoice choice;
    model.SetKatastr_Cislo(NumberOr(area, 0));
    if (Tgis_Katastr* current = model.GetActualKatastr())
    {
        choice.groups = ChildNames(current->GetSkupinyParcel());
        choice.parcels = ChildNames(current->GetParcely());
    }
    return choice;
}

Names ChooseParcelGroup(Tgis_ParcelModel& model, const std::string& group)
{
    model.SetSkupinaParcel_Cislo(NumberOr(group, -1));
    Tgis_SkupinaParcel* current = model.GetActualSkupinaParcel();
    if (!current)
        return {};
    // Parts are listed under the name of the parcel they belong to, and duplicates are not
    // removed: a parcel with two parts in the group appears twice.
    Names names = ChildNames(current->GetParcely());
    if (const TEntity* parts = current->GetParCasti())
        for (int i = 0; i < parts->ElementsCount(); ++i)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parts->Get(i)); part && part->GetParcela())
                names.push_back(part->GetParcela()->GetName());
    return names;
}

TElement* ParcelTarget(Tgis_ParcelModel& model, const std::string& area, const std::string& group,
                       const std::string& parcel)
{
    model.SetKatastr_Cislo(NumberOr(area, 0));
    model.SetSkupinaParcel_Cislo(NumberOr(group, -1));
    // An empty parcel box addresses no parcel, whatever parcel an earlier find left current.
    if (parcel.empty())
        model.SetActualParcela(nullptr);
    else
        model.SetParcela_CisloPodlomeni(parcel);
    // With no parcel current the answer falls back to the group, then to the area.
    if (TElement* found = model.GetActualParcela())
        return found;
    if (TElement* found = model.GetActualSkupinaParcel())
        return found;
    return model.GetActualKatastr();
}

std::array<std::string, 3> ParcelLabels(TElement* found)
{
    // Null needs no check of its own: both casts then yield null and the question marks are
    // returned, as for an element of neither class.
    if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(found))
        return {part->GetPropertyStringByName("KU_KOD"), part->GetPropertyStringByName("Skupar_Cis"), part->GetName()};
    if (auto* area = dynamic_cast<Tgis_Katastr*>(found))
        return {area->GetName(), area->GetNazev(), ""};
    return {"?", "?", "?"};
}

void ShowTarget(TElement* target, bool highlightOnly, UnitView& view)
{
    if (!target)
        return;
    if (!highlightOnly)
        view.Project(target);
    // Only the highlight is redirected to the parcel list; the fitting above still receives the
    // area itself. An area with neither geometry nor a parcel list is highlighted directly.
    auto* area = dynamic_cast<Tgis_Katastr*>(target);
    if (area && area->GetNoGeometry() && area->GetParcely())
        view.Highlight(area->GetParcely());
    else
        view.Highlight(target);
}

} // namespace mapmodels::finder
