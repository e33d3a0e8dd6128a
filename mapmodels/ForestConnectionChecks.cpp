/*
 * Runs a layer's forest units through a shared pass that looks up what lies under them and links
 * the two. Both check routines keep one order: find the model, make an output with two lists, fill
 * a PlacementRules with callbacks, and hand these to PlaceUnits, whose counts feed the closing
 * message. The selector carries a point in and a found unit out, so it must outlive that call. The
 * stand-group check has its own routine, while the two parcel checks share Check and differ in
 * layer, unit class and texts.
 */
#include "mapmodels/ForestConnectionChecks.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "mapmodels/UnitPlacementWalk.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace {

using C = TCheckForestConnection;
using D = TCheckForestParcelDetailConnection;
using Z = TCHeckForestParcelZAKConnection;

constexpr kernel::PropInfo kCheckForestConnectionProperties[] = {
    kernel::Property<&C::GetDetLayer, &C::SetDetLayer>("DetLayer"),
    kernel::Property<&C::GetForestModel, &C::SetForestModel>("ForestModel"),
    kernel::Property<&C::GetFixPorost, &C::SetFixPorost>("FixPorost"),
};

constexpr kernel::PropInfo kDetailConnectionProperties[] = {
    kernel::Property<&D::GetDetLayer, &D::SetDetLayer>("DetLayer"),
    kernel::Property<&D::GetParcelModel, &D::SetParcelModel>("ParcelModel"),
    kernel::Property<&D::GetSilentMode, &D::SetSilentMode>("SilentMode"),
};

// The detail layer, model and silent-mode properties stay with the parent class, so only the extra
// layer is listed here.
constexpr kernel::PropInfo kZakConnectionProperties[] = {
    kernel::Property<&Z::GetZAKLayer, &Z::SetZAKLayer>("ZAKLayer"),
};

TOwnerEntity* NamedList(TEntity& owner, const std::string& name)
{
    auto* list = kernel::NewElement<TOwnerEntity>();
    list->SetName(name);
    owner.AddElement(list);
    return list;
}

/// The tool's output of that name with its two lists.
struct Lists
{
    TOwnerEntity* missing;
    TOwnerEntity* multiple;
};

// The output hangs under the tool and the two lists under the output. Braced initialisation runs
// left to right, so the missing list is added before the multiple one.
Lists MakeOutput(TTool& tool, const std::string& name, const std::string& missing, const std::string& multiple)
{
    TOwnerEntity* output = NamedList(tool, name);
    tool.SetOutput(output);
    return {NamedList(*output, missing), NamedList(*output, multiple)};
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheckForestConnection, TTool, kCheckForestConnectionProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCheckForestParcelDetailConnection, TTool, kDetailConnectionProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCHeckForestParcelZAKConnection, TCheckForestParcelDetailConnection,
                            kZakConnectionProperties);

// --- Stand groups under stands ---

void TCheckForestConnection::DoIt()
{
    TEntity* layer = m_detLayer.Get();
    if (!layer)
    {
        platform::Notify().ShowInformation("Není nastavena vrstva ploch DETailu");
        return;
    }
    auto selector = kernel::MakeElement<TForestModelSelector>();
    // The place callback casts what the selector finds to Tgis_Porost, so the two class names must
    // agree.
    selector->SetFrameClassName("Tgis_Porost");
    // A model set beforehand wins; one the selector finds is kept in m_model, so the property then
    // shows it and a later run can hand it back to the selector.
    if (m_model.Get())
        selector->SetForestModel(m_model.Get());
    else
        m_model = selector->GetForestModel();
    Tgis_ForestModel* model = m_model.Get();
    if (!model)
    {
        platform::Notify().ShowInformation("Nelze najít Model LHC");
        return;
    }
    model->SetUpdateAll(true);
    StartProgress("Kontrola propojení Lesa(DET) a Lesa(ZAK)", 0, layer->GetLastIndex());
    const Lists lists = MakeOutput(*this, "Chyby propojení DETailu na ZAK", "Pod částí skupiny chybí porost",
                                   "Skupina ve více porostech");
    mapmodels::PlacementRules rules;
    // The selector keeps its coordinates between calls, so both must be written before DoIt, and
    // the result read after it.
    rules.locate = [&](double x, double y) -> TElement* {
        selector->SetX(x);
        selector->SetY(y);
        selector->DoIt();
        return selector->GetActualFrame();
    };
    // A null or a unit of another class fails the cast, and the group keeps the stand it had.
    rules.place = [&](TGeometryElement& unit, TElement* found) {
        auto* group = dynamic_cast<Tgis_PorostniSkupina*>(&unit);
        auto* stand = dynamic_cast<Tgis_Porost*>(found);
        if (!group || !stand)
            return;
        if (!m_fixPorost)
            return group->Set_Porost(stand);
        // FindOrCreatePorost is given only a letter, so the sub-compartment of the stand found is
        // made current first. A group with letter B lying on stand A thus asks for stand B, not A;
        // a null answer leaves the group where it was.
        model->SetActualDilec(stand->Get_Dilec());
        if (Tgis_Porost* keeping = model->FindOrCreatePorost(mapmodels::LetterText(group->GetPorost())))
            group->Set_Porost(keeping);
    };
    rules.progressText = [](const mapmodels::PlacementCounts& counts) {
        return std::to_string(counts.missing) + " Porostů chybí a " + std::to_string(counts.multiple) +
               " Skupin ve více porostech";
    };
    const mapmodels::PlacementCounts counts = mapmodels::PlaceUnits(*this, *layer, Tgis_PorostniSkupina::StaticClass(),
                                                                    *lists.missing, *lists.multiple, rules);
    selector.reset();
    EndProgress();
    platform::Notify().ShowInformation("Hotovo, " + std::to_string(layer->ElementsCount()) + " ploch aktualizováno, " +
                                       std::to_string(counts.missing) + " porostů nenalezeno, " +
                                       std::to_string(counts.multiple) + "por.sk ve více porostech");
}

// --- Units on parcel groups ---

void TCheckForestParcelDetailConnection::DoIt()
{
    // The strings fill Texts by position, so their order must follow its fields.
    Check(m_detLayer.Get(), Tgis_PorostniSkupina::StaticClass(),
          {"Není nastavena vrstva ploch DETailu", "Chyby propojení DETailu na parcely",
           "Pod částí skupiny chybí parcela", "Skupina ve více SKP", " Skupin ve více SKP", "por.sk ve více SKP"});
}

// Reads m_zakLayer and leaves the inherited DetLayer alone; model, silent mode and error count are
// the parent's.
void TCHeckForestParcelZAKConnection::DoIt()
{
    Check(m_zakLayer.Get(), Tgis_Porost::StaticClass(),
          {"Není nastavena vrstva ploch ZAKu", "Chyby propojení ZAKu na parcely", "Pod částí porostu chybí parcela",
           "Porost ve více SKP", " Porostů ve více SKP", "por. ve více SKP"});
}

void TCheckForestParcelDetailConnection::Check(TEntity* layer, const kernel::ElementClass& unitClass,
                                               const Texts& texts)
{
    // Clears the count of an earlier run before the early returns, which therefore leave Error at
    // 0.
    SetError(0);
    if (!layer)
    {
        platform::Notify().ShowInformation(texts.missingLayer);
        return;
    }
    auto selector = kernel::MakeElement<TParcelModelSelector>();
    if (m_model.Get())
        selector->SetParcelModel(m_model.Get());
    else
        m_model = selector->GetParcelModel();
    Tgis_ParcelModel* model = m_model.Get();
    if (!model)
    {
        platform::Notify().ShowInformation("Nelze najít Model parcel");
        return;
    }
    model->SetUpdateAll(true);
    StartProgress("Kontrola propojení Lesa a parcel", 0, layer->GetLastIndex());
    const Lists lists = MakeOutput(*this, texts.output, texts.missingList, texts.multipleList);
    mapmodels::PlacementRules rules;
    rules.locate = [&](double x, double y) -> TElement* {
        selector->SetX(x);
        selector->SetY(y);
        selector->DoIt();
        return selector->GetActualSkupinaParcel();
    };
    // Unlike in the stand-group check, a null or foreign find does not end the callback: the cast
    // gives null and the unit's setter receives that null.
    rules.place = [](TGeometryElement& unit, TElement* found) {
        auto* group = dynamic_cast<Tgis_SkupinaParcel*>(found);
        if (auto* standGroup = dynamic_cast<Tgis_PorostniSkupina*>(&unit))
            standGroup->SetSkupinaParcel(group);
        else if (auto* stand = dynamic_cast<Tgis_Porost*>(&unit))
            stand->SetSkupinaParcel(group);
    };
    const std::string multipleProgress = texts.multipleProgress;
    rules.progressText = [&](const mapmodels::PlacementCounts& counts) {
        return std::to_string(counts.missing) + " SKP chybí a " + std::to_string(counts.multiple) + multipleProgress;
    };
    const mapmodels::PlacementCounts counts =
        mapmodels::PlaceUnits(*this, *layer, unitClass, *lists.missing, *lists.multiple, rules);
    selector.reset();
    EndProgress();
    // With 2 units missing and 3 multiple, Error becomes 5.
    SetError(counts.missing + counts.multiple);
    // SilentMode holds back this message only; the ones about an unset layer or a model not found
    // appear regardless.
    if (!m_silentMode)
        platform::Notify().ShowInformation("Hotovo, " + std::to_string(layer->ElementsCount()) +
                                           " ploch aktualizováno, " + std::to_string(counts.missing) +
                                           " skupin parcel nenalezeno, " + std::to_string(counts.multiple) +
                                           texts.multipleDone);
}
