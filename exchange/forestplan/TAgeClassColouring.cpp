/*
 * Walks the descriptive data of a forest unit and the stand map side by side and colours the map
 * groups found in both. DoIt loads a temporary unit and frees it on each way out; Colour then goes
 * through the compartments, which the unit loads one after another, ColourCompartment descends to
 * the stand groups and ColourGroup sets colour, symbol and age class. The map is searched through
 * its current position, so the finds must run from the compartment downwards. Exceptions from
 * reading are turned into a message and an error code in DoIt.
 */
#include "exchange/forestplan/TAgeClassColouring.h"

#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/ForestPlanValues.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/TWorld.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <vector>

namespace {

constexpr kernel::PropInfo kAgeClassColouringProperties[] = {
    kernel::Property<&TAgeClassColouring::GetForestModel, &TAgeClassColouring::SetForestModel>("ForestModel"),
    kernel::Property<&TAgeClassColouring::GetRURDirectory, &TAgeClassColouring::SetRURDirectory>("RURDirectory"),
    kernel::ReadOnly<&TAgeClassColouring::GetColoured>("Coloured"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TAgeClassColouring, TTool, kAgeClassColouringProperties);

Tgis_ForestModel* TAgeClassColouring::GetForestModel() const
{
    return m_forestModel.Get();
}

void TAgeClassColouring::SetForestModel(Tgis_ForestModel* model)
{
    m_forestModel = model;
}

void TAgeClassColouring::DoIt()
{
    TTool::DoIt();
    // Error and count are reset before the first check, so a run that stops early does not show
    // the figures of the one before.
    SetError(acc_OK);
    m_coloured = 0;
    Tgis_ForestModel* model = GetForestModel();
    if (!model)
    {
        platform::Notify().ShowInformation("Není nastaven model LHC");
        SetError(acc_NotColoured);
        return;
    }
    // The unit lives in the world while it is read, as every unit does (its code lists are found through it).
    auto* unit = kernel::NewElement<TLesniCelek>();
    if (World)
        World->AddElement(unit);
    const kernel::Ref<TLesniCelek> kept(unit);
    // Asks the Ref and not the raw pointer, so a unit that is already gone is not freed twice. A
    // unit standing in the world must be freed through it; without a world it is freed directly.
    const auto freeUnit = [&kept] {
        TLesniCelek* alive = kept.Get();
        if (World && alive && World->IndexOf(alive) >= 0)
            World->FreeElement(alive);
        else if (alive)
            kernel::Free(alive);
    };
    try
    {
        unit->UrciZdroj(false, m_rurDirectory);
    }
    catch (const std::exception& failure)
    {
        // A set whose tables cannot be opened colours nothing: the box says which file and why.
        freeUnit();
        platform::Notify().ShowError("Popisná data v adresáři \"" + m_rurDirectory +
                                     "\" nelze načíst: " + kernel::SayError(failure));
        SetError(acc_NotColoured);
        return;
    }
    if (unit->GetZdroj() == TLesniCelek::kNeznamy)
    {
        // A source that was refused gets no second message here, but the run still ends as not
        // coloured.
        if (!unit->GetZdrojOdmitnut())
            platform::Notify().ShowInformation("V adresáři \"" + m_rurDirectory + "\" nejsou data LHP");
        SetError(acc_NotColoured);
        freeUnit();
        return;
    }
    try
    {
        Colour(*unit, *model);
    }
    catch (const std::exception& failure)
    {
        // The map keeps what was coloured; the count says how far the data reached, the box why not further.
        freeUnit();
        platform::Notify().ShowError("Popisná data v adresáři \"" + m_rurDirectory +
                                     "\" nelze načíst celá: " + kernel::SayError(failure));
        SetError(acc_NotColoured);
        return;
    }
    freeUnit();
}

void TAgeClassColouring::Colour(TLesniCelek& unit, Tgis_ForestModel& model)
{
    // Must come first: the header, its number and the list of compartments used below come from
    // this load.
    unit.NactiCelek();
    TLHC* header = unit.GetLHC();
    model.SetLHC_Cislo(header->GetLHC_KOD());
    // When the number selects nothing in the map, the first Tgis_LHC stands in. If there is none,
    // the loop below does not run and the count stays 0.
    if (!model.GetActualLHC())
        for (int i = 0; i < model.ElementsCount(); ++i)
            if (auto* first = dynamic_cast<Tgis_LHC*>(model.Get(i)))
            {
                model.SetActualLHC(first);
                break;
            }
    // At least one round is made, so a source that gives an empty list still has its current
    // compartment coloured.
    const std::size_t count = std::max<std::size_t>(unit.GetSeznamOddeleni().size(), 1);
    StartProgress("Věkové stupně", 0, static_cast<std::int32_t>(count) - 1);
    try
    {
        for (std::size_t index = 0; index < count && model.GetActualLHC(); ++index)
        {
            TOddeleni* compartment = header->GetOddeleni();
            if (!compartment)
                break;
            SetProgress(static_cast<std::int32_t>(index));
            ColourCompartment(model, *compartment);
            if (index + 1 >= count)
                break;
            // Loading the next compartment may free this one. The Ref then turns empty, whereas a
            // raw pointer could equal a new compartment placed at the same address and end the
            // loop too early.
            const kernel::Ref<TOddeleni> previous(compartment);
            unit.NactiDalsiOddeleni(false);
            // A source without a further compartment leaves the coloured one current: the list is done.
            if (previous && header->GetOddeleni() == previous.Get())
                break;
        }
    }
    catch (...)
    {
        // The progress display must be closed on this way out too; DoIt then reports the failure.
        EndProgress();
        throw;
    }
    EndProgress();
}

void TAgeClassColouring::ColourCompartment(Tgis_ForestModel& model, TOddeleni& compartment)
{
    // Clears the current LS so that the search for the compartment is not tied to the one left by
    // the previous round.
    model.SetActualLS(nullptr);
    if (!model.FindOddeleni(compartment.GetODD()))
        return;
    // FindDilec and FindPorost are given just their own designation and rely on the finds before
    // them. A part missing in the map is skipped with everything below it, and its neighbours are
    // still tried.
    forestplan::ForEachChild(compartment.GetDilecMN(), [&](TElement& subCompartmentElement) {
        auto* subCompartment = dynamic_cast<TDilec*>(&subCompartmentElement);
        if (!subCompartment || !model.FindDilec(subCompartment->GetDIL()))
            return;
        forestplan::ForEachChild(subCompartment->GetPorostMN(), [&](TElement& standElement) {
            auto* stand = dynamic_cast<TPorost*>(&standElement);
            if (!stand || !model.FindPorost(stand->GetPOR()))
                return;
            forestplan::ForEachChild(stand->GetPorostniSkupinaMN(), [&](TElement& group) {
                if (auto* descriptive = dynamic_cast<TPorostniSkupina*>(&group))
                    ColourGroup(model, *descriptive);
            });
        });
    });
}

void TAgeClassColouring::ColourGroup(Tgis_ForestModel& model, TPorostniSkupina& group)
{
    // Blanks are taken out of the designation before the search, so "12 a" in the data is looked
    // up as "12a".
    Tgis_PorostniSkupina* graphic = model.FindSkupina(forestplan::WithoutBlanks(group.GetPSK()));
    if (!graphic)
        return;
    std::vector<forestplan::StoreyAge> storeys;
    // Gathers age and ZAKM of every storey first, because the colour is decided from all of them
    // together. A group without storeys passes an empty list and is still coloured and counted.
    forestplan::ForEachChild(group.GetEtazMN(), [&](TElement& storey) {
        storeys.push_back({forestplan::IntegerProperty(storey, "VEK"), forestplan::IntegerProperty(storey, "ZAKM")});
    });
    const forestplan::StandGroupColours colours = forestplan::StandGroupColouring(storeys);
    graphic->SetBarva(colours.barva);
    graphic->SetZnacka(1);
    graphic->SetVEK_ST(static_cast<std::uint8_t>(colours.vekSt));
    ++m_coloured;
}
