/*
 * Redraws the borders of existing groups in three stages: a guarded start that reports a missing
 * input and asks before old lines go, a reset that strips the groups and refills the group layer,
 * and a build that copies separating lines, walks areas out of them and hands those to the groups.
 * DoIt runs them in this order because the build adds to what the reset has emptied. The reset,
 * the line copy and the handing out all read the same UseParZar flag, so they agree on which parts
 * count.
 */
#include "mapmodels/TCreateSKPGeometry.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/ParcelGroupGeometry.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TMevraConfirmDialog.h"
#include "space/TPolyLineAreaElement.h"

namespace {

using G = TCreateSKPGeometry;

constexpr kernel::PropInfo kCreateSKPGeometryProperties[] = {
    kernel::Property<&G::GetLIN_PAR, &G::SetLIN_PAR>("LIN_PAR"),
    kernel::Property<&G::GetARE_SKP, &G::SetARE_SKP>("ARE_SKP"),
    kernel::Property<&G::GetLIN_SKP, &G::SetLIN_SKP>("LIN_SKP"),
    kernel::Property<&G::GetParcelModel, &G::SetParcelModel>("ParcelModel"),
    kernel::Property<&G::GetComment, &G::SetComment>("Comment"),
    kernel::Property<&G::GetSKPColor, &G::SetSKPColor>("SKPColor"),
    kernel::Property<&G::GetFreeEmptySKP, &G::SetFreeEmptySKP>("FreeEmptySKP"),
    kernel::Property<&G::GetUseParZar, &G::SetUseParZar>("UseParZar"),
};

constexpr const char* kRemovingGroups = "Rušení stávajících skupin";
constexpr const char* kInitialising = "Inicializace skupin: ";

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateSKPGeometry, TTool, kCreateSKPGeometryProperties);

void TCreateSKPGeometry::DoIt()
{
    SetError(0);
    auto* linPar = dynamic_cast<TEntity*>(GetLIN_PAR());
    auto* areSkp = dynamic_cast<TEntity*>(GetARE_SKP());
    auto* linSkp = dynamic_cast<TEntity*>(GetLIN_SKP());
    Tgis_ParcelModel* model = GetParcelModel();
    const char* missing = nullptr;
    // Later checks overwrite earlier ones, so the last missing input decides both the number and
    // the name: without LIN_PAR and without a model, Error is 4 and the box names the model.
    if (!linPar)
        SetError(1), missing = "LIN_PAR";
    if (!areSkp)
        SetError(2), missing = "ARE_SKP";
    if (!linSkp)
        SetError(3), missing = "LIN_SKP";
    if (!model)
        SetError(4), missing = "Model parcel";
    if (missing)
    {
        platform::Notify().ShowError(mapmodels::MissingParameterText(m_comment, missing));
        return;
    }
    if (model->NoElements())
    {
        platform::Notify().ShowError(m_comment +
                                     "\r\nModel parcel není modelem parcel nebo neobsahuje žádné katastry!");
        return;
    }
    // An empty line layer is taken to mean there is nothing to lose, so the question is skipped.
    // Refusing leaves both layers as they were, and since StartProgress has not run yet no
    // EndProgress is needed.
    if (!linSkp->NoElements() &&
        !ConfirmYes("Skupiny parcel už jakousi geometrii mají, ta bude zrušena a nahrazena novou. Pokračovat?"))
        return;
    StartProgress(m_comment, 0, 0);
    InitialiseGroups(*model, *areSkp, *linSkp);

    SetProgressText("Přenos linií z parcel...");
    SetMaxProgress(linPar->GetLastIndex());
    SetProgress(0);
    mapmodels::CopyGroupBoundaryLines(*this, *linPar, *linSkp, m_useParZar);
    SetProgress(0);
    SetMaxProgress(0);
    SetProgressText("kopie linií...");

    SetProgressText("Tvorba ploch skupin ...");
    mapmodels::BoundaryAreas built = mapmodels::AreasFromBoundaryLines(*linSkp);
    model->SetUpdateAll(true);
    // Without areas the handing out is skipped, and the groups keep the null geometry that
    // InitialiseGroups gave them.
    if (built.areas)
        mapmodels::HandOutAreas(*model, *built.areas, m_useParZar,
                                [](Tgis_SkupinaParcel& group, Tgis_ParcelaCast* part, TPolyLineAreaElement& area) {
                                    // AddGeometry collects, so a group met by three areas ends
                                    // with three. The code is overwritten on each call that brings
                                    // a part, so the last such area decides it.
                                    group.AddGeometry(&area);
                                    if (part)
                                        group.SetKATPAR_KOD(part->GetKATPAR_KOD());
                                });
    model->SetUpdateAll(true);
    EndProgress();
    platform::Notify().ShowInformation("Operace se podařila (patrně)...");
    PostMsg(tm_ModelChanged);
}

void TCreateSKPGeometry::InitialiseGroups(Tgis_ParcelModel& model, TEntity& areSkp, TEntity& linSkp)
{
    SetProgress(0);
    SetProgressText(std::string(kRemovingGroups) + " Plochy ...");
    areSkp.FreeAll();
    SetProgressText(std::string(kRemovingGroups) + " Linie ...");
    linSkp.FreeAll();
    SetProgressText(kInitialising);
    SetProgress(0);
    for (int i = 0; i < model.ElementsCount(); ++i)
    {
        auto* area = dynamic_cast<Tgis_Katastr*>(model.Get(i));
        if (!area)
            continue;
        model.SetActualKatastr(area);
        SetProgressText(std::string(kInitialising) + "katastr " + std::to_string(i) + "/" +
                        std::to_string(model.GetLastIndex()) + " č." + area->GetName());
        kernel::PumpMessages();
        // Has to come before the group loop: a group that loses its last part in this move is then
        // already empty when the loop tests it.
        if (m_useParZar)
            mapmodels::MoveNotCountingPartsToGroupZero(model, *area);
        Tgis_SkupinyParcel* groups = area->GetSkupinyParcel();
        // Runs from the end so that freeing a group cannot shift the ones still to be visited. A
        // missing list starts at -1 and skips the loop.
        for (int g = groups ? groups->GetLastIndex() : -1; g >= 0; --g)
        {
            auto* group = dynamic_cast<Tgis_SkupinaParcel*>(groups->Get(g));
            if (!group)
                continue;
            // Clears the old shape, because the areas handed out later are added to whatever
            // geometry the group holds.
            group->SetGeometry(nullptr);
            // A group counts as empty when it has neither whole parcels nor single parts; having
            // either one keeps it.
            if (m_freeEmptySkp && group->GetNoParcela() && group->GetNoParcast())
            {
                kernel::Free(group);
                continue;
            }
            group->SetBarva(m_skpColor);
            group->SetZnacka(1);
            areSkp.AddElement(group);
        }
    }
    // Done once after the last group is listed, and just for a layer that is a TRectEntity.
    if (auto* layer = dynamic_cast<TRectEntity*>(&areSkp))
        layer->ResetAndUpdate();
}
