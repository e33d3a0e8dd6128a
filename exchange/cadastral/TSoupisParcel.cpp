/*
 * Checks the inputs of the parcel list and passes its options on to the overlay and the list
 * writer. The published accessors all write into m_options, which the checks, the overlay calls
 * and the writer read, so an option counts from the next call on. DoIt runs CheckInputs first,
 * since that may also fill the list of valid groups, and only then starts the writer. The other
 * overlay calls reach m_overlay through Overlay(), which passes on the current models and
 * tolerance.
 */
#include "exchange/cadastral/TSoupisParcel.h"

#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/ProjectData.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace {

using D = TSoupisParcel;
using cadastral_reports::ReportSheet;

// Pairs each published name with its getter and setter. The accessors are template arguments, so a
// renamed one stops the build, while the quoted name is checked against nothing.
constexpr kernel::PropInfo kSoupisParcelProperties[] = {
    kernel::Property<&D::GetParcelModel, &D::SetParcelModel>("ParcelModel"),
    kernel::Property<&D::GetForestModel, &D::SetForestModel>("ForestModel"),
    kernel::Property<&D::GetDETLines, &D::SetDETLines>("DETLines"),
    kernel::Property<&D::GetPARLines, &D::SetPARLines>("PARLines"),
    kernel::Property<&D::GetDETAreas, &D::SetDETAreas>("DETAreas"),
    kernel::Property<&D::GetValidSKP, &D::SetValidSKP>("ValidSKP"),
    kernel::Property<&D::GetAutoValidSKP, &D::SetAutoValidSKP>("AutoValidSKP"),
    kernel::Property<&D::GetFilterSKP, &D::SetFilterSKP>("FilterSKP"),
    kernel::Property<&D::GetByPAR, &D::SetByPAR>("ByPAR"),
    kernel::Property<&D::GetBySKP, &D::SetBySKP>("BySKP"),
    kernel::Property<&D::GetByPSK, &D::SetByPSK>("ByPSK"),
    kernel::Property<&D::GetMinODD, &D::SetMinODD>("MinODD"),
    kernel::Property<&D::GetMaxOdd, &D::SetMaxOdd>("MaxOdd"),
    kernel::Property<&D::GetTolerance, &D::SetTolerance>("Tolerance"),
    kernel::Property<&D::GetLHO, &D::SetLHO>("LHO"),
    kernel::Property<&D::GetVlastnikPropertyName, &D::SetVlastnikPropertyName>("VlastnikPropertyName"),
    kernel::Property<&D::GetVlastnikCisloPropertyName, &D::SetVlastnikCisloPropertyName>("VlastnikCisloPropertyName"),
    kernel::Property<&D::GetDynamicProps, &D::SetDynamicProps>("DynamicProps"),
    kernel::Property<&D::GetPARDynamicProps, &D::SetPARDynamicProps>("PARDynamicProps"),
    kernel::Property<&D::GetObce, &D::SetObce>("Obce"),
    kernel::Property<&D::GetSKPComment, &D::SetSKPComment>("SKPComment"),
    kernel::Property<&D::GetPRLBySKP, &D::SetPRLBySKP>("PRLBySKP"),
    kernel::Property<&D::GetPRLPorost, &D::SetPRLPorost>("PRLPorost"),
    kernel::Property<&D::GetMaxPRLRowChars, &D::SetMaxPRLRowChars>("MaxPRLRowChars"),
    kernel::Property<&D::GetPUPFLne, &D::SetPUPFLne>("PUPFLne"),
    kernel::Property<&D::GetFilterElementForPARZARne, &D::SetFilterElementForPARZARne>("FilterElementForPARZARne"),
    kernel::Property<&D::GetTest, &D::SetTest>("Test"),
    kernel::Property<&D::GetKultury, &D::SetKultury>("Kultury"),
    kernel::Property<&D::GetPoznamkaPropertyName, &D::SetPoznamkaPropertyName>("PoznamkaPropertyName"),
    kernel::Property<&D::GetDruh_BzlPropertyName, &D::SetDruh_BzlPropertyName>("Druh_BzlPropertyName"),
    kernel::Property<&D::GetHTML, &D::SetHTML>("HTML"),
    kernel::Property<&D::GetFileName, &D::SetFileName>("FileName"),
    kernel::Property<&D::GetLHCName, &D::SetLHCName>("LHCName"),
};

} // namespace

// Has to stand after the property table, which it ties to the class.
QUORDA_DEFINE_ELEMENT_CLASS(TSoupisParcel, TTool, kSoupisParcelProperties);

// Answers just the model set on the tool, null when there is none; the fallback to the project
// data is in ListedParcelModel.
Tgis_ParcelModel* TSoupisParcel::GetParcelModel() const
{
    return m_options.parcelModel.Get();
}
void TSoupisParcel::SetParcelModel(Tgis_ParcelModel* model)
{
    m_options.parcelModel = model;
}
Tgis_ForestModel* TSoupisParcel::GetForestModel() const
{
    return m_options.forestModel.Get();
}
void TSoupisParcel::SetForestModel(Tgis_ForestModel* model)
{
    m_options.forestModel = model;
}

// Keeps the list as the option and adds it to the tool's elements unless the tool owns it already,
// so setting the same list again does not add it twice. A null clears the option and skips the
// ownership step.
void TSoupisParcel::SetValidSKP(TOwnerEntity* list)
{
    m_options.validSKP = list;
    if (list && !list->IsMyOwner(this))
        AddElement(list);
}

Tgis_ParcelModel* TSoupisParcel::ListedParcelModel() const
{
    return m_options.parcelModel.Get() ? m_options.parcelModel.Get() : mapmodels::ProjectData<Tgis_ParcelModel>();
}

// Prefers the model set on the tool and otherwise takes the one of the project data. A ByPAR or
// Kultury run can get here without a forest model set, because CheckInputs asks only for the
// parcel model then.
Tgis_ForestModel* TSoupisParcel::OverlaidForestModel() const
{
    return m_options.forestModel.Get() ? m_options.forestModel.Get() : mapmodels::ProjectData<Tgis_ForestModel>();
}

// Stops at the first input that is missing, so the user gets one message box per run.
bool TSoupisParcel::CheckInputs()
{
    // The null test comes first, so a layer that was not set counts as empty and is not asked for
    // its count.
    auto empty = [](TEntity* layer) { return !layer || layer->ElementsCount() == 0; };
    // Only the model that leads the list is required. With ByPAR off and Kultury on, for example,
    // the parcel model must have elements, while a missing forest model passes.
    if (m_options.byPAR || m_options.kultury)
    {
        Tgis_ParcelModel* model = m_options.parcelModel.Get();
        if (!model || model->ElementsCount() == 0)
        {
            platform::Notify().ShowError("Model parcel není definován nebo neobsahuje katastry!");
            return false;
        }
    }
    else if (!m_options.forestModel.Get() || m_options.forestModel.Get()->ElementsCount() == 0)
    {
        platform::Notify().ShowError("Model LHC není definován nebo je poněkud prázdný!");
        return false;
    }
    // Both line layers are needed in every mode, as the faces of the overlay are built from them.
    if (empty(m_options.detLines.Get()))
    {
        platform::Notify().ShowError("Vrstva Linií DETailu není definována nebo je prázdná!");
        return false;
    }
    if (empty(m_options.parLines.Get()))
    {
        platform::Notify().ShowError("Vrstva Linií PARcel není definována nebo je prázdná!");
        return false;
    }
    // This step changes state, since it fills the list of valid groups. It stands last so that a
    // run refused for a missing model or line layer leaves that list as it was.
    if (m_options.autoValidSKP)
    {
        if (empty(m_options.detAreas.Get()))
        {
            platform::Notify().ShowError("Vrstva ARE_DET pro filtrování SKP není definována nebo je prázdná!");
            return false;
        }
        if (!CollectValidSKP())
        {
            platform::Notify().ShowError("Nelze nalézt žádné validní SKP ... zkuste propojení PAR a DET!");
            return false;
        }
    }
    return true;
}

bool TSoupisParcel::CollectValidSKP()
{
    // The list is made on first need and goes through SetValidSKP, which makes the tool its owner.
    if (!m_options.validSKP.Get())
    {
        auto* list = kernel::NewElement<TOwnerEntity>();
        list->SetName("Valid SKP");
        SetValidSKP(list);
    }
    TOwnerEntity& list = *m_options.validSKP.Get();
    // Elements that are not stand groups, and stand groups without a parcel group, are passed
    // over. A group that IsValidGroup already accepts is not added again.
    if (TEntity* areas = m_options.detAreas.Get())
        for (int i = 0; i < areas->ElementsCount(); ++i)
            if (auto* stand = dynamic_cast<Tgis_PorostniSkupina*>(areas->Get(i)))
                if (Tgis_SkupinaParcel* group = stand->GetSkupinaParcel(); group && !m_options.IsValidGroup(group))
                    list.AddElement(group);
    // The answer counts the whole list, so groups that were in it before the call count too.
    return list.ElementsCount() > 0;
}

// Sets the models and the tolerance again on every call, because they may have changed since the
// last one. The same m_overlay is handed out each time, so the merged lines it holds stay
// reachable through GetMergedLines.
cadastral_reports::ParcelForestOverlay& TSoupisParcel::Overlay()
{
    m_overlay.SetForestModel(OverlaidForestModel());
    m_overlay.SetParcelModel(ListedParcelModel());
    m_overlay.SetTolerance(m_options.tolerance);
    return m_overlay;
}

void TSoupisParcel::PrepareLines()
{
    // The callback shows the overlay's step texts as this tool's progress text.
    Overlay().PrepareLines(m_options.parLines.Get(), m_options.detLines.Get(),
                           [this](const std::string& text) { SetProgressText(text); });
}

TSoupisParcel::UnitsOnParcel TSoupisParcel::CollectUnitsOnParcel(Tgis_Parcela& parcel, Tgis_SkupinaParcel* group)
{
    return Overlay().CollectUnitsOnParcel(parcel, group, m_options.bySKP);
}

// Adds the two property names from the options, so callers choose only the parcel, the number
// range and the grouping.
TSoupisParcel::GroupsOnParcel TSoupisParcel::CollectGroupsOnParcel(Tgis_Parcela& parcel, std::int64_t min,
                                                                   std::int64_t max, bool grouped)
{
    return Overlay().CollectGroupsOnParcel(parcel, min, max, grouped, m_options.poznamkaName, m_options.druhBzlName);
}

void TSoupisParcel::DoIt()
{
    // A list its box said was not written answers 1, so that the task never says it was.
    SetError(1);
    // Returning here keeps the error at 1; the box shown by CheckInputs has named the reason.
    if (!CheckInputs())
        return;
    // Overlay() is evaluated before the writer is built, so the writer starts with the current
    // models and tolerance. Only a true answer from Write clears the error.
    if (cadastral_reports::ParcelListWriter(m_options, Overlay(), *this).Write())
        SetError(0);
}
