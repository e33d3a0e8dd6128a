/*
 * Turns the geometry of a work entity into forest map elements, with one builder for each kind of
 * layer. Every TransferData walks the area collection "ARE", takes the elements whose group equals
 * its AreasGroup and gives their geometry and attributes to a forest element. The felling builder
 * also hangs its areas in stand groups, found by position or else by key attributes, and the
 * district builder gathers areas of one name in one district. Except for districts, the error is
 * set to 1 at the start and cleared at the end, so an early return leaves it standing.
 */
#include "mapmodels/ThematicLayerBuilders.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/ThematicForestElements.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometryElementCollection.h"

#include <algorithm>
#include <exception>

namespace {

constexpr kernel::PropInfo kAreasGroupProperties[] = {
    kernel::Property<&TCreateSRFModel::GetAreasGroup, &TCreateSRFModel::SetAreasGroup>("AreasGroup"),
};
constexpr kernel::PropInfo kTezProperties[] = {
    kernel::Property<&TCreateTEZModel::GetAreasGroup, &TCreateTEZModel::SetAreasGroup>("AreasGroup"),
};
constexpr kernel::PropInfo kTypProperties[] = {
    kernel::Property<&TCreateTYPModel::GetAreasGroup, &TCreateTYPModel::SetAreasGroup>("AreasGroup"),
};
constexpr kernel::PropInfo kRevProperties[] = {
    kernel::Property<&TCreateREV::GetAreasGroup, &TCreateREV::SetAreasGroup>("AreasGroup"),
    kernel::Property<&TCreateREV::GetRevPropertyName, &TCreateREV::SetRevPropertyName>("RevPropertyName"),
};

const char* const kNothingToImport = ": Nebyla nalezena žádná data která by stála za import";
const char* const kNoAreasLayer = ": Není nastavena entita pro Plochy";

bool IsAsciiLetter(const std::string& text)
{
    // Looks at the first character alone: "A1" passes, while "1A", an accented letter and empty
    // text do not.
    const char first = text.empty() ? '\0' : text.front();
    return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

bool WorkIsEmpty(TRectEntity* work)
{
    // A missing work entity is treated like one without elements.
    return !work || work->ElementsCount() == 0;
}

/// The geometry elements of a work collection, each with its element, in order.
template <class Visit> void ForEachGeometryElement(TEntity& collection, Visit visit)
{
    for (int i = 0; i < collection.ElementsCount(); ++i)
        if (auto* element = dynamic_cast<TGeometryElement*>(collection.Get(i)))
            visit(*element);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateSRFModel, TCreateModelFromLayer, kAreasGroupProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateTEZModel, TCreateForestModel, kTezProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateTYPModel, TCreateModelFromLayer, kTypProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateREV, TCreateForestModel, kRevProperties);

// --- Hatching areas and points ---

void TCreateSRFModel::TransferData()
{
    SetError(1);
    if (WorkIsEmpty(GetWorkEntity()))
    {
        Protocol(kNothingToImport);
        return;
    }
    TStringListElement* model = GetTransferModel();
    // A missing layer is reported but does not end the transfer: the points below are still copied
    // and the error is still cleared.
    if (TEntity* layer = GetAreasLayer(); !layer)
        SayTargetMissing(kNoAreasLayer);
    else if (TEntity* areas = WorkCollection("ARE", TAreaCollection::StaticClass()))
        ForEachGeometryElement(*areas, [&](TGeometryElement& element) {
            if (element.GetGroup() != m_areasGroup)
                return;
            auto* area = kernel::NewElement<TSRFPlocha>();
            area->SetGeometry(element.GetGeometry());
            AddTo(*layer, area);
            CopyAttributes(element, *area, *model, false);
        });
    // Hatching points are taken whatever their group.
    CopyPointsAs(TSRFBod::StaticClass(), *model);
    SetError(0);
}

// --- Felling points and areas ---

TForestModelSelector& TCreateTEZModel::Selector()
{
    // The selector is made on first use and added to the builder as a child; later areas reuse it.
    if (!m_selector.Get())
    {
        auto* selector = kernel::NewElement<TForestModelSelector>();
        AddElement(selector);
        m_selector = selector;
        selector->SetFrameClassName("Tgis_PorostniSkupina");
    }
    // The builder's own forest model, when it has one, is the model its felling areas hang in.
    if (Tgis_ForestModel* model = GetForestModel())
        m_selector->SetForestModel(model);
    return *m_selector.Get();
}

Tgis_PorostniSkupina* TCreateTEZModel::StandGroupFor(TGeometryElement& element, TTEZPlocha& area)
{
    TForestModelSelector& selector = Selector();
    // Searches at the area's reference point, so the area must have its geometry before this
    // method is called, as TransferData arranges.
    selector.SetX(area.GetRefX());
    selector.SetY(area.GetRefY());
    selector.DoIt();
    // Position outranks attributes: the key properties are not read at all when a stand group is
    // found at the point.
    if (auto* found = dynamic_cast<Tgis_PorostniSkupina*>(selector.GetActualFrame()))
        return found;

    std::int32_t lhc = 0, ls = 0, oddeleni = 0;
    // One unreadable number among the three is enough to give up, and the area then gets no stand
    // group.
    if (!ReadKey(element, GetLHCPropertyName(), lhc) || !ReadKey(element, GetLSPropertyName(), ls) ||
        !ReadKey(element, GetOddeleniPropertyName(), oddeleni))
        return nullptr;
    // Zero and negative values become 1, which is why the check below does not test this number.
    ls = std::max<std::int32_t>(1, ls);
    std::string dilec = ReadProperty(element, GetDilecPropertyName());
    const std::string porost = ReadProperty(element, GetPorostPropertyName());
    const std::string skupina = ReadProperty(element, GetSkupinaPropertyName());
    // A value that does not start with a letter is replaced by the stand's: an empty dilec with
    // porost "B" continues as "B".
    if (!IsAsciiLetter(dilec))
        dilec = porost;
    // The flag belongs to the builder and is rewritten for every area that gets this far, so it
    // tells about the latest such area and not about the whole run.
    SetUseAttributes(lhc > 0 && oddeleni > 0 && IsAsciiLetter(porost) && !skupina.empty());
    Tgis_ForestModel* model = GetForestModel();
    if (!GetUseAttributes() || !model)
        return nullptr;
    Tgis_PorostniSkupina* group = model->FindOrCreateSkupinaPath(lhc, ls, oddeleni, dilec, porost, skupina);
    if (group)
    {
        // This group was reached by its key, not by position, so its rectangle may not cover the
        // area yet and is widened here.
        group->UpdateRect(&area);
        GrowExtents(area);
    }
    return group;
}

void TCreateTEZModel::TransferData()
{
    SetError(1);
    if (WorkIsEmpty(GetWorkEntity()))
        return;
    TStringListElement* model = GetTransferModel();
    // Points come before the check for areas, so they are transferred even when there is no area
    // collection; the error then stays at 1.
    CopyPointsAs(TTEZBod::StaticClass(), *model);

    TEntity* areas = WorkCollection("ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    // Tells whether the builder still exists. The walk asks it through the callback, and it is
    // asked again before the error is cleared.
    const kernel::Alive alive(this);
    WalkWithProgress(
        *areas, [&] { return static_cast<bool>(alive); },
        [&](TElement& child) {
            auto* element = dynamic_cast<TGeometryElement*>(&child);
            if (!element || element->GetGroup() != m_areasGroup)
                return;
            // The pointer owns the area until release, so an area that finds neither a stand group
            // nor a layer is freed at the end of this step.
            kernel::ElementPtr<TTEZPlocha> area = kernel::MakeElement<TTEZPlocha>();
            area->SetGeometry(element->GetGeometry());
            if (Tgis_PorostniSkupina* group = StandGroupFor(*element, *area))
                area->Set_Skupina(group);
            TStringListElement* transfer = GetTransferModel();
            TEntity* layer = GetAreasLayer();
            // Without a transfer model the area gets no attributes and does not enter the layer,
            // but a stand group found above still keeps it.
            if (!GetNoTransferModel())
            {
                CopyAttributes(*element, *area, *transfer, false);
                if (layer)
                    AddTo(*layer, area.get());
            }
            // Held by its stand group or its layer it lives on; held by neither, nothing would ever free it.
            if (area->GetOwnersCount() > 0)
                (void)area.release();
        });
    // Clearing the error writes to the builder, which must not happen once it has been destroyed
    // during the walk.
    if (alive)
        SetError(0);
}

// --- Forest-type areas ---

void TCreateTYPModel::TransferData()
{
    SetError(1);
    // The lines are transferred first, and a failure there ends the run with the error still set
    // and no areas made.
    if (WorkIsEmpty(GetWorkEntity()) || !TransferLines())
        return;
    SetProgress(0);
    // Must be created before the messages are pumped: handling them can destroy the builder, and
    // the test right after keeps the code from touching its members in that case.
    const kernel::Alive alive(this);
    kernel::PumpMessages();
    if (!alive)
        return;
    TEntity* areas = WorkCollection("ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    WalkWithProgress(
        *areas, [&] { return static_cast<bool>(alive); },
        [&](TElement& child) {
            auto* element = dynamic_cast<TGeometryElement*>(&child);
            if (!element || element->GetGroup() != m_areasGroup || GetNoTransferModel())
                return;
            kernel::ElementPtr<Tgis_LT> area = kernel::MakeElement<Tgis_LT>();
            area->AddGeometry(element->GetGeometry());
            CopyAttributes(*element, *area, *GetTransferModel(), true);
            // Release hands the area over to the layer. Without a layer the pointer keeps it and
            // frees it when the step ends.
            if (TEntity* layer = GetAreasLayer())
                AddTo(*layer, area.release());
        });
    if (alive)
        SetError(0);
}

// --- Districts ---

void TCreateREV::TransferData()
{
    // Districts need the line collection to exist, yet the result of TransferLines is not
    // consulted and the areas follow either way. This method does not touch the error.
    if (!WorkCollection("LIN", TPolyLineCollection::StaticClass()))
        return;
    TransferLines();
    SetProgress(0);
    const kernel::Alive alive(this);
    kernel::PumpMessages();
    if (!alive)
        return;
    TEntity* areas = WorkCollection("ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    TEntity* layer = GetAreasLayer();
    // The layer is also where existing districts are looked up, so nothing can be done without it.
    if (!layer)
    {
        SayTargetMissing(kNoAreasLayer);
        return;
    }
    TStringListElement* model = GetTransferModel();
    ForEachGeometryElement(*areas, [&](TGeometryElement& element) {
        if (element.GetGroup() != m_areasGroup)
            return;
        const std::string name = ReadProperty(element, m_revPropertyName);
        // New districts join the layer inside this loop, so later areas find them: areas named
        // "7", "7" and "9" on an empty layer make two districts, the first with two geometries. A
        // namesake of another class fails the cast and a new district is made.
        auto* district = dynamic_cast<Tgis_LS*>(layer->FindElementName(name));
        const bool isNew = district == nullptr;
        if (isNew)
        {
            district = kernel::NewElement<Tgis_LS>();
            district->SetName(name);
        }
        // The geometry goes in before the layer is dealt with, so the extent the layer takes over
        // already includes it.
        district->AddGeometry(element.GetGeometry());
        if (isNew)
            AddTo(*layer, district);
        else if (layer->Is<TRectEntity>())
            static_cast<TRectEntity*>(layer)->UpdateRect(district);
        // Runs for every area, so a district made of several areas has its attributes copied once
        // from each, in collection order.
        CopyAttributes(element, *district, *model, false);
    });
}

namespace mapmodels {

// Registers the builders by class; a further builder needs its own line here as well as its class
// definition above.
void RegisterThematicLayerBuilders()
{
    RegisterMevraClass(TCreateSRFModel::StaticClass());
    RegisterMevraClass(TCreateTEZModel::StaticClass());
    RegisterMevraClass(TCreateTYPModel::StaticClass());
    RegisterMevraClass(TCreateREV::StaticClass());
}

} // namespace mapmodels
