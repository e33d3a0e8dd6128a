/*
 * Answers which forest unit, or which parcel group, parcel and part, lies under the point a tool
 * holds. Both selectors work alike: InitSelector takes the model from the project's data, and DoIt
 * keeps the held Output while the point still hits it, else clears it and searches the tree from
 * the top. A busy flag is held for the length of the search. The forest selector descends by
 * recursion, or asks an index filed beforehand; the parcel selector walks fixed levels and fills
 * the area, parcel and part beside the Output. The forest search needs a model and a frame class
 * before DoIt does anything.
 */
#include "mapmodels/ModelSelectors.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/ParcelLists.h"

namespace {

using F = TForestModelSelector;
using S = TParcelModelSelector;

// The two class names are write-only as properties; their getters serve C++ callers alone.
constexpr kernel::PropInfo kForestModelSelectorProperties[] = {
    kernel::Property<&F::GetForestModel, &F::SetForestModel>("ForestModel"),
    kernel::WriteOnly<&F::SetFrameClassName>("FrameClassName"),
    kernel::WriteOnly<&F::SetReferenceFrameClassName>("ReferenceFrameClassName"),
    kernel::Property<&F::GetActualFrame, &F::SetActualFrame>("ActualFrame"),
    kernel::Property<&F::GetActualReferenceFrame, &F::SetActualReferenceFrame>("ActualReferenceFrame"),
    kernel::Property<&F::GetActualLHC, &F::SetActualLHC>("ActualLHC"),
    kernel::Property<&F::GetActualLS, &F::SetActualLS>("ActualLS"),
    kernel::Property<&F::GetActualOddeleni, &F::SetActualOddeleni>("ActualOddeleni"),
    kernel::Property<&F::GetActualDilec, &F::SetActualDilec>("ActualDilec"),
    kernel::Property<&F::GetActualPorost, &F::SetActualPorost>("ActualPorost"),
    kernel::Property<&F::GetActualSkupina, &F::SetActualSkupina>("ActualSkupina"),
};

constexpr kernel::PropInfo kParcelModelSelectorProperties[] = {
    kernel::Property<&S::GetParcelModel, &S::SetParcelModel>("ParcelModel"),
    kernel::Property<&S::GetSelectByParcely, &S::SetSelectByParcely>("SelectByParcely"),
    kernel::Property<&S::GetActualKatastr, &S::SetActualKatastr>("ActualKatastr"),
    kernel::Property<&S::GetActualSkupinaParcel, &S::SetActualSkupinaParcel>("ActualSkupinaParcel"),
    kernel::Property<&S::GetActualParcela, &S::SetActualParcela>("ActualParcela"),
    kernel::Property<&S::GetActualParCast, &S::SetActualParCast>("ActualParCast"),
};

/// The first model of the class in the object model's "DATA" (found without regard to case); null when none.
template <class Model> Model* ProjectModel()
{
    // Each step tolerates a missing predecessor: no world, no object model, or a "DATA" element
    // that is not an entity all end in null.
    TObjectModel* objectModel = World ? World->GetObjectModel() : nullptr;
    auto* data = objectModel ? dynamic_cast<TEntity*>(objectModel->FindElementName("DATA")) : nullptr;
    TElement* model = data ? data->FindElementClass(Model::StaticClass()) : nullptr;
    return static_cast<Model*>(model);
}

/// Marks the tool busy for a scope, so a pumped message cannot start a second search inside this one.
class BusyScope
{
public:
    // The flag is set and cleared, not saved and restored, so a caller must test GetBusy before
    // making the scope; a nested scope would clear the flag while the outer search still runs.
    explicit BusyScope(TTool& tool) : m_tool(tool) { m_tool.SetBusy(true); }
    ~BusyScope() { m_tool.SetBusy(false); }
    // A copy would clear the flag when it died, before the search had ended.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TTool& m_tool;
};

/// The point lies in the element's extent (bounds included) and hits it.
bool Hits(TRectEntity& element, double x, double y)
{
    return element.PointIsInside(x, y) && element.IsHitByXY(x, y, 0);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TForestModelSelector, TFrameSelector, kForestModelSelectorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TParcelModelSelector, TFrameSelector, kParcelModelSelectorProperties);

// ---------------------------------------------------------------------------------------------------------------
// TForestModelSelector

void TForestModelSelector::InitSelector()
{
    Tgis_ForestModel* model = ProjectModel<Tgis_ForestModel>();
    // The comparison comes before the assignment: a frame of the former model must not stay held,
    // since DoIt tries the held frame first. When the same model is found again, its frame stays.
    if (model != m_model.Get())
        SetActualFrame(nullptr);
    m_model = model;
}

std::string TForestModelSelector::GetFrameClassName() const
{
    return m_frameClass ? m_frameClass->name : "";
}

void TForestModelSelector::SetFrameClassName(const std::string& name)
{
    m_frameClass = GetMevraClass(name);
}

std::string TForestModelSelector::GetReferenceFrameClassName() const
{
    return m_referenceClass ? m_referenceClass->name : "";
}

void TForestModelSelector::SetReferenceFrameClassName(const std::string& name)
{
    m_referenceClass = GetMevraClass(name);
}

Tgis_ForestUnit* TForestModelSelector::GetActualFrame() const
{
    TElement* output = GetOutput();
    // The Output can hold any element, so its class is checked before the cast; one that is not a
    // forest unit reads as null.
    return output && output->Is<Tgis_ForestUnit>() ? static_cast<Tgis_ForestUnit*>(output) : nullptr;
}

void TForestModelSelector::SetActualFrame(Tgis_ForestUnit* unit)
{
    SetOutput(unit);
}

// Each setter stores its own level and passes null to the next one down, so the chain ends at the
// group. Scripts must therefore write from the top down: writing ActualOddeleni clears three
// levels (Dilec, Porost, Skupina), and an LS written before its LHC is lost.
void TForestModelSelector::SetActualLHC(Tgis_LHC* unit)
{
    m_lhc = unit;
    SetActualLS(nullptr);
}

void TForestModelSelector::SetActualLS(Tgis_LS* unit)
{
    m_ls = unit;
    SetActualOddeleni(nullptr);
}

void TForestModelSelector::SetActualOddeleni(Tgis_Oddeleni* unit)
{
    m_oddeleni = unit;
    SetActualDilec(nullptr);
}

void TForestModelSelector::SetActualDilec(Tgis_Dilec* unit)
{
    m_dilec = unit;
    SetActualPorost(nullptr);
}

void TForestModelSelector::SetActualPorost(Tgis_Porost* unit)
{
    m_porost = unit;
    m_skupina = nullptr;
}

bool TForestModelSelector::IsReferenceClass(const kernel::ElementClass* cls) const
{
    // Subclasses of the reference class count too; with no reference class set, or a null class,
    // nothing matches.
    return cls && m_referenceClass && cls->InheritsFrom(*m_referenceClass);
}

// Recurses depth first and tests only the items of the unit given. Where the items are of the
// frame class they are hit-tested and not entered; otherwise each is searched in turn, and the
// first find ends the whole walk.
Tgis_ForestUnit* TForestModelSelector::Search(Tgis_ForestUnit& unit)
{
    auto* holder = unit.Is<Tgis_ItemsForestUnit>() ? static_cast<Tgis_ItemsForestUnit*>(&unit) : nullptr;
    TEntity* items = holder ? holder->GetItems() : nullptr;
    if (!items || items->ElementsCount() == 0)
        return nullptr;
    // A deeper reference unit overwrites a higher one, so the one nearest the frame remains. An
    // empty unit has already returned above and is not recorded, nor is the frame itself, which is
    // returned without being searched.
    if (IsReferenceClass(&unit.ClassType()))
        m_reference = &unit;
    const kernel::ElementClass* childClass = holder->ItemClass();
    const bool framesBelow = childClass && childClass->InheritsFrom(*m_frameClass);
    const bool referencesBelow = IsReferenceClass(childClass);
    const double x = GetX(), y = GetY();
    for (int i = 0; i < items->ElementsCount(); ++i)
    {
        auto* child = dynamic_cast<Tgis_ForestUnit*>(items->Get(i));
        // Items of the reference class are entered without the extent filter; their own items are
        // filtered again unless they are of that class too.
        if (!child || (!referencesBelow && !child->PointIsInside(x, y)))
            continue;
        if (framesBelow)
        {
            if (Hits(*child, x, y))
                return child;
            continue;
        }
        // An item that cannot hold items ends the search of this level, not just of that item.
        if (!child->Is<Tgis_ItemsForestUnit>())
            return nullptr;
        if (Tgis_ForestUnit* found = Search(*child))
            return found;
    }
    return nullptr;
}

void TForestModelSelector::FileUnits()
{
    // The old index goes first, so without a model or frame class, or when none is built, DoIt
    // falls back to the walk.
    m_filed.reset();
    if (Tgis_ForestModel* model = m_model.Get(); model && m_frameClass)
        m_filed = mapmodels::ForestFrameIndex::Build(*model, *m_frameClass, m_referenceClass);
}

void TForestModelSelector::DoIt()
{
    Tgis_ForestModel* model = m_model.Get();
    if (GetBusy() || !model || !m_frameClass)
        return;
    const double x = GetX(), y = GetY();
    // The reference unit is left as it is here, so it still belongs to the frame that stays.
    if (Tgis_ForestUnit* last = GetActualFrame(); last && Hits(*last, x, y))
        return;
    BusyScope busy(*this);
    SetActualFrame(nullptr);
    m_reference = nullptr;
    // An index filed for another model or class pair is passed over and the walk answers instead.
    // When it matches, its answer is final, even when it holds no frame.
    if (m_filed && m_filed->Model() == model && m_filed->FrameClass() == m_frameClass &&
        m_filed->ReferenceClass() == m_referenceClass)
    {
        const mapmodels::ForestFrameIndex::Answer answer = m_filed->Find(x, y);
        m_reference = answer.reference;
        SetActualFrame(answer.frame);
        return;
    }
    for (int i = 0; i < model->ElementsCount(); ++i)
    {
        auto* top = dynamic_cast<Tgis_ForestUnit*>(model->Get(i));
        if (!top || (!IsReferenceClass(&top->ClassType()) && !top->PointIsInside(x, y)))
            continue;
        if (Tgis_ForestUnit* found = Search(*top))
        {
            SetActualFrame(found);
            return;
        }
    }
    // Branches entered without a find may have left a reference unit; with no frame it must not
    // remain.
    m_reference = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// TParcelModelSelector

void TParcelModelSelector::InitSelector()
{
    m_model = ProjectModel<Tgis_ParcelModel>();
}

Tgis_SkupinaParcel* TParcelModelSelector::GetActualSkupinaParcel() const
{
    TElement* output = GetOutput();
    return output && output->Is<Tgis_SkupinaParcel>() ? static_cast<Tgis_SkupinaParcel*>(output) : nullptr;
}

void TParcelModelSelector::SetActualSkupinaParcel(Tgis_SkupinaParcel* group)
{
    SetOutput(group);
}

// By default the group's extent must hold the point, and a group with its own geometry is decided
// by that alone, leaving part and parcel unset. A group without geometry, or any group with
// SelectByParcely, is decided by its parts: first those under its parcels, then those it holds
// directly.
bool TParcelModelSelector::InGroup(Tgis_SkupinaParcel& group)
{
    const double x = GetX(), y = GetY();
    if (!m_selectByParcely)
    {
        if (!group.PointIsInside(x, y))
            return false;
        if (!group.GetNoGeometry())
            return group.IsHitByXY(x, y, 0);
    }
    if (Tgis_Parcely* parcels = group.GetParcely();
        parcels && parcels->ElementsCount() > 0 && parcels->PointIsInside(x, y))
        for (int i = 0; i < parcels->ElementsCount(); ++i)
        {
            auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(i));
            // The parcel test stands in the loop condition, so an item that is not a parcel gives
            // no rounds.
            for (int k = 0; parcel && k < parcel->ElementsCount(); ++k)
                if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(k)); part && Hits(*part, x, y))
                {
                    m_parCast = part;
                    m_parcela = parcel;
                    return true;
                }
        }
    if (Tgis_ParCasti* parts = group.GetParCasti(); parts && parts->ElementsCount() > 0 && parts->PointIsInside(x, y))
        for (int i = 0; i < parts->ElementsCount(); ++i)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parts->Get(i)); part && Hits(*part, x, y))
            {
                m_parCast = part;
                // These parts are not reached through a parcel, so the parcel is asked from the
                // part.
                m_parcela = part->GetParcela();
                return true;
            }
    return false;
}

void TParcelModelSelector::DoIt()
{
    Tgis_ParcelModel* model = m_model.Get();
    if (!model)
        return;
    m_parcela = nullptr;
    m_parCast = nullptr;
    if (GetBusy())
        return;
    BusyScope busy(*this);
    // InGroup fills the part and parcel again, as they were cleared above; the area stays from the
    // earlier search.
    if (Tgis_SkupinaParcel* held = GetActualSkupinaParcel(); held && InGroup(*held))
        return;
    m_katastr = nullptr;
    SetActualSkupinaParcel(nullptr);
    const double x = GetX(), y = GetY();
    for (int i = 0; i < model->ElementsCount(); ++i)
    {
        auto* area = dynamic_cast<Tgis_Katastr*>(model->Get(i));
        if (!area || !area->PointIsInside(x, y))
            continue;
        // An area hit by its own geometry is kept even when no group or part is found in it, and
        // the loop goes on to the next areas.
        if (!area->GetNoGeometry() && area->IsHitByXY(x, y, 0))
            m_katastr = area;
        if (Tgis_SkupinyParcel* groups = area->GetSkupinyParcel(); groups && groups->ElementsCount() > 0)
        {
            for (int k = 0; k < groups->ElementsCount(); ++k)
                if (auto* group = dynamic_cast<Tgis_SkupinaParcel*>(groups->Get(k)); group && InGroup(*group))
                {
                    m_katastr = area;
                    SetActualSkupinaParcel(group);
                    return;
                }
        }
        else if (Tgis_KParcely* parcels = area->GetParcely(); parcels && parcels->ElementsCount() > 0)
        {
            for (int k = 0; k < parcels->ElementsCount(); ++k)
            {
                auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(k));
                for (int p = 0; parcel && p < parcel->ElementsCount(); ++p)
                    if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(p)); part && Hits(*part, x, y))
                    {
                        m_katastr = area;
                        SetActualSkupinaParcel(nullptr);
                        m_parCast = part;
                        return;
                    }
            }
        }
    }
}

void mapmodels::RegisterModelSelectors()
{
    RegisterMevraClass(TForestModelSelector::StaticClass());
    RegisterMevraClass(TParcelModelSelector::StaticClass());
}
