/*
 * Searches for clusters of touching parcel parts that are too small even when taken together, and
 * takes them out of their groups. DoIt first loads the existing "PARZAR-" list into m_listed, then
 * passes each part not in it to Examine. Examine grows a cluster from the part across shared lines
 * and gives up as soon as the sums reach the minimum. If they never do, the collected parts get
 * ParZar false and join both the list and m_listed, so the rest of the walk skips them.
 */
#include "mapmodels/TFindParcelyNoParZar.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/PartAboveArea.h"
#include "mapmodels/THraniceSKPTestTool.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/ToolOutputList.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <vector>

namespace {

using F = TFindParcelyNoParZar;

constexpr kernel::PropInfo kFindParcelyNoParZarProperties[] = {
    kernel::Property<&F::GetTest, &F::SetTest>("Test"),
    kernel::Property<&F::GetMinArea, &F::SetMinArea>("MinArea"),
    kernel::Property<&F::GetComment, &F::SetComment>("Comment"),
};

constexpr double kDefaultMinArea = 50;
constexpr int kProgressStep = 50;
constexpr double kSquareMetresPerHectare = 10000;

/// The area whose lines lead to the neighbours: the part's geometry, or the first area of a multi-area.
TPolyLineAreaElement* WalkedArea(const Tgis_ParcelaCast& part)
{
    TGeometry* geometry = part.GetGeometry();
    // Only area 0 of a multi-area is walked, so neighbours that touch just its other areas are not
    // reached from this part. The result is null when the geometry is of another kind.
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry))
        return dynamic_cast<TPolyLineAreaElement*>(multi->GetAreaElement(0));
    return dynamic_cast<TPolyLineAreaElement*>(geometry);
}

/// The line geometries of an area (its own children), then those of each of its holes.
std::vector<TPolyLineElement*> LinesAround(TPolyLineAreaElement& area)
{
    std::vector<TPolyLineElement*> lines;
    auto collect = [&](const TEntity& from) {
        for (int i = 0; i < from.ElementsCount(); ++i)
            if (auto* line = dynamic_cast<TPolyLineElement*>(from.Get(i)))
                lines.push_back(line);
    };
    collect(area);
    // The lines of holes are needed too, since a part lying inside a hole touches this area only
    // there.
    if (const THolesEntity* holes = area.GetHoles())
        for (int i = 0; i < holes->ElementsCount(); ++i)
            if (auto* hole = dynamic_cast<TEntity*>(holes->Get(i)))
                collect(*hole);
    return lines;
}

/// The running sums of one connected cluster of small parts.
struct Cluster
{
    double minArea;
    double recorded = 0;        ///< V, square metres
    double geometric = 0;       ///< P, square metres
    bool recordedCounts = true; ///< R
    bool big = false;           ///< B

    void Add(const Tgis_ParcelaCast& part)
    {
        // GetVymera is in hectares and is brought to square metres, so that it compares with
        // minArea and the geometric sum: 0.003 ha adds 30.
        recorded += part.GetVymera() * kSquareMetresPerHectare;
        geometric += part.GetPlocha();
        // One part without a recorded area makes the recorded sum incomplete, so from then on the
        // geometric sum alone decides for the cluster.
        if (part.GetVymera() == 0)
            recordedCounts = false;
        // Both sums must reach the minimum. With minArea 50, parts of 0.003 ha and 0.002 ha
        // recorded and 30 and 15 square metres measured give 50 and 45, which is still small.
        big = (!recordedCounts || recorded >= minArea) && geometric >= minArea;
    }
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFindParcelyNoParZar, TTool, kFindParcelyNoParZarProperties);

void TFindParcelyNoParZar::DoIt()
{
    TRectEntity* excluded = mapmodels::ToolOutputList(*this, "PARZAR-");
    // Rebuilt from the output on every run, so a part removed from the list in the meantime is
    // examined again.
    m_listed.clear();
    for (int i = 0; i < excluded->ElementsCount(); ++i)
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(excluded->Get(i)))
            m_listed.insert(part);
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input)
        return;
    // The default is written back to the property, so MinArea reads 50 after a run that started
    // with 0.
    if (m_minArea == 0)
        m_minArea = kDefaultMinArea;
    StartProgress(m_comment, 0, input->GetLastIndex());
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        if (i % kProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
            // Handling messages may have shortened the input, so the index is tested again before
            // Get.
            if (i >= input->ElementsCount())
                break;
        }
        auto* part = dynamic_cast<Tgis_ParcelaCast*>(input->Get(i));
        // Skipping listed parts also protects the results of this run: a part excluded as a member
        // of an earlier cluster would otherwise have its ParZar set back to true below.
        if (!part || m_listed.contains(part))
            continue;
        if (!m_test)
            part->SetParZar(true);
        Examine(*part, *excluded);
    }
    EndProgress();
}

void TFindParcelyNoParZar::Examine(Tgis_ParcelaCast& start, TRectEntity& excluded)
{
    const bool recordedCounts = start.GetVymera() > 0;
    // A part big enough by itself needs no cluster. With a minimum of 50, 0.004 ha recorded (40
    // square metres) and 60 measured still goes on, because the recorded area falls short.
    if ((!recordedCounts || start.GetVymera() * kSquareMetresPerHectare >= m_minArea) && start.GetPlocha() >= m_minArea)
        return;

    Cluster cluster{m_minArea};
    cluster.recordedCounts = recordedCounts;
    auto test = kernel::MakeElement<THraniceSKPTestTool>();
    std::vector<Tgis_ParcelaCast*> collected;
    // Parts are entered here when they are queued, not when they are visited, so a part reached
    // over several lines is summed once. The start is in from the beginning because its own lines
    // lead back to it.
    std::unordered_set<Tgis_ParcelaCast*> met{&start};
    std::vector<Tgis_ParcelaCast*> pending{&start};
    // Depth first across the lines that lie inside one group and cadastral area, until the sums pass the minimum.
    while (!pending.empty() && !cluster.big)
    {
        Tgis_ParcelaCast* part = pending.back();
        pending.pop_back();
        cluster.Add(*part);
        // The part has already been added to the sums. One without geometry has no lines to follow
        // and is not collected, so it is never excluded here.
        if (cluster.big || part->GetNoGeometry())
            continue;
        collected.push_back(part);
        TPolyLineAreaElement* area = WalkedArea(*part);
        if (!area)
            continue;
        std::vector<Tgis_ParcelaCast*> neighbours;
        for (TPolyLineElement* line : LinesAround(*area))
        {
            test->SetInput(line);
            test->DoIt();
            if (!test->GetResult())
                continue;
            // The owners of a shared line are the areas on its sides, which is how the walk
            // crosses from one part to the next.
            for (int o = 0; o < line->GetOwnersCount(); ++o)
                if (auto* side = dynamic_cast<TPolyLineAreaElement*>(line->GetOwnerEntity(o)))
                    if (Tgis_ParcelaCast* neighbour = mapmodels::PartAboveArea(*side);
                        neighbour && met.insert(neighbour).second)
                        neighbours.push_back(neighbour);
        }
        // Visited in the order the lines meet them.
        pending.insert(pending.end(), neighbours.rbegin(), neighbours.rend());
    }
    // The walk stopped early, so collected may hold only some of the cluster; nothing is changed
    // for any of it.
    if (cluster.big)
        return;
    for (Tgis_ParcelaCast* part : collected)
    {
        part->SetParZar(false);
        // m_listed and the output list are extended together, which keeps a part from being listed
        // twice.
        if (m_listed.insert(part).second)
            mapmodels::ListFound(excluded, part);
    }
}
