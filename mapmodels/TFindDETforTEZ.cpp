/*
 * Indexes the DET layer in a quad tree built for this one run, then walks TEZ and queries the tree
 * at the reference point of each Tgis_UserAreaElement. A stand group found there is written into
 * the area with Set_Skupina. If either layer is unset, the run ends with a message before the tree
 * is built.
 */
#include "mapmodels/TFindDETforTEZ.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "mapmodels/ThematicForestElements.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <string>

namespace {

constexpr kernel::PropInfo kFindDETforTEZProperties[] = {
    kernel::Property<&TFindDETforTEZ::GetDET, &TFindDETforTEZ::SetDET>("DET"),
    kernel::Property<&TFindDETforTEZ::GetTEZ, &TFindDETforTEZ::SetTEZ>("TEZ"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFindDETforTEZ, TTool, kFindDETforTEZProperties);

void TFindDETforTEZ::DoIt()
{
    TTool::DoIt();
    TEntity* det = m_det.Get();
    TEntity* tez = m_tez.Get();
    if (!det || !tez)
    {
        platform::Notify().ShowInformation("Chybí jedna z vrstev DET nebo TEZ");
        return;
    }
    auto tree = kernel::MakeElement<TRectEntityQTree>();
    {
        auto adder = kernel::MakeElement<TAddEntityToQTree>();
        adder->SetInput(det);
        adder->SetOutput(tree.get());
        adder->DoIt();
    }
    auto search = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    search->SetTolerance(0);
    search->SetInput(tree.get());

    // PumpMessages lets other code run inside the loop, which may destroy this tool or change the
    // layer. The loop therefore tests alive before it touches a member, and reads m_tez and its
    // count again on each pass instead of using tez.
    const kernel::Alive alive(this);
    StartProgress("Zařazování těžebních ploch ke skupinám", 0, tez->ElementsCount() - 1);
    SetProgressText("0/0");
    int linked = 0;
    for (int i = 0; alive && m_tez.Get() && i < m_tez.Get()->ElementsCount(); ++i)
    {
        SetProgress(i);
        auto* area = dynamic_cast<Tgis_UserAreaElement*>(m_tez.Get()->Get(i));
        if (!area)
            continue;
        search->SetX(area->GetRefX());
        search->SetY(area->GetRefY());
        search->DoIt();
        auto* group = dynamic_cast<Tgis_PorostniSkupina*>(search->GetOutput());
        // The same element can be met in both layers, so a hit on the area itself is refused
        // rather than linking it to itself.
        if (!group || group == area)
            continue;
        area->Set_Skupina(group);
        ++linked;
        SetProgressText(std::to_string(linked) + "/" + std::to_string(i + 1));
        kernel::PumpMessages();
    }
    if (alive)
        EndProgress();
}
