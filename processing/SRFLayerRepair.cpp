/*
 * Rebuilds the areas of a layer from copies of their border lines and puts copies of the layer's
 * objects onto the new areas. DoIt checks the input and hands it to Rebuild, which cleans the
 * lines (Straighten), builds areas twice (BuildAreas) with the removal of pseudo-borders in
 * between, and looks up the old object at each area's label point. The line and area collections
 * made on the way hang under the tool, while the finished copies gather in a vector. The layer's
 * list of objects changes only in DoIt, after Rebuild has answered true.
 */
#include "processing/SRFLayerRepair.h"

#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/ForestLineTests.h"
#include "mapmodels/LineJoiners.h"
#include "mapmodels/PointSearchTree.h"
#include "mapmodels/TLineExtractor.h"
#include "mapmodels/ThematicForestElements.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "processing/LayerWalk.h"
#include "processing/TSolveErrors.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <cmath>
#include <exception>
#include <unordered_set>
#include <vector>

namespace {

constexpr kernel::PropInfo kRepairSRFProperties[] = {
    kernel::Property<&TRepairSRF::GetRefAreas, &TRepairSRF::SetRefAreas>("RefAreas").NotStored(),
    kernel::Property<&TRepairSRF::GetDETLines, &TRepairSRF::SetDETLines>("DETLines").NotStored(),
    kernel::Property<&TRepairSRF::GetTolerance, &TRepairSRF::SetTolerance>("Tolerance"),
    kernel::Property<&TRepairSRF::GetErrors, &TRepairSRF::SetErrors>("Errors").NotStored(),
};

template <class T> T* NamedChild(TEntity& owner, const std::string& name)
{
    auto* child = kernel::NewElement<T>();
    child->SetName(name);
    owner.AddElement(child);
    return child;
}

/// Copies of the lines below the source, each line once, appended to the target.
void CopyLinesInto(TEntity* source, TEntity& target)
{
    if (!source || source->ElementsCount() == 0)
        return;
    auto extractor = kernel::MakeElement<TLineExtractor>();
    extractor->SetNoProgress(true);
    // Copies keep the later straightening, snapping and freeing away from the lines the layer
    // itself uses.
    extractor->SetCopyLines(true);
    extractor->SetNoDuplicates(true);
    extractor->SetOutput(&target);
    extractor->SetInput(source);
    extractor->DoIt();
}

template <class Tool> void RunOn(TEntity& input)
{
    auto tool = kernel::MakeElement<Tool>();
    tool->SetNoProgress(true);
    tool->SetInput(&input);
    tool->DoIt();
}

void Extend(TEntity& entity)
{
    if (auto* rect = dynamic_cast<TRectEntity*>(&entity))
        rect->ResetAndUpdate();
}

/// Every child listed once, in the order of its first listing.
void ListEachOnce(TEntity& entity)
{
    std::unordered_set<const TElement*> seen;
    std::vector<int> repeats;
    for (int n = 0; n < entity.ElementsCount(); ++n)
        if (!seen.insert(entity.Get(n)).second)
            repeats.push_back(n);
    // Removing from the last repeat backwards keeps the earlier indices right: A B A C B gives
    // repeats 2 and 4, and taking out 4 and then 2 leaves A B C.
    for (auto it = repeats.rbegin(); it != repeats.rend(); ++it)
        entity.RemoveElementIndex(*it);
}

// The caller sets the tree as the finder's input beforehand, so one finder serves many points and
// both rebuilds. Callers take null to mean that no object lies at the point.
TElement* FindAt(TFindRectEntityInQTreeByXY& finder, double x, double y)
{
    finder.SetX(x);
    finder.SetY(y);
    finder.SetTolerance(0);
    finder.DoIt();
    return finder.GetOutput();
}

/// A copy of the old object (same class, published properties) on the new area.
TGeometryElement* CopyOn(TElement& old, TAreaElement& area)
{
    // Null when the copy is not a geometry element; the callers then pass over the area.
    auto* copy = dynamic_cast<TGeometryElement*>(CreateElementCopy(&old));
    if (copy)
        copy->SetGeometry(&area);
    return copy;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRepairSRF, TTool, kRepairSRFProperties);

// Shows the phase and lets waiting messages run. On false the callers return at once, and DoIt
// leaves the layer as it is.
bool TRepairSRF::Step(const char* text)
{
    SetProgressText(text);
    return processing::PumpKeepsAlive(*this, GetInput());
}

// Prepares the copied lines for area building, in a fixed order: thin the points, drop degenerate
// reference lines, join, snap, drop what the snapping made too short, join again. False means only
// that the message pump asked to stop.
bool TRepairSRF::Straighten(TEntity& refLines, TEntity& lines)
{
    auto thinner = kernel::MakeElement<TSolveCriticalLinePointDistances>();
    thinner->SetNoProgress(true);
    thinner->SetTolerance(m_tolerance);
    for (int n = 0; n < lines.ElementsCount(); ++n)
    {
        thinner->SetInput(lines.Get(n));
        thinner->DoIt();
    }
    // The thinner still has the last line as its input, so it goes before the joining works on the
    // lines.
    thinner.reset();
    // Counting down keeps the indices still to be visited valid when a freed line drops out of the
    // collection.
    for (int n = refLines.GetLastIndex(); n >= 0; --n)
    {
        auto* line = dynamic_cast<TPolyElement*>(refLines.Get(n));
        // Written as a negated comparison, the length test also catches NaN, not only zero.
        if (line && (line->GetCoordsCount() < 2 || !(line->GetLength() > 0)))
            kernel::Free(line);
        if (n % processing::kPumpEvery == 0 && !processing::PumpKeepsAlive(*this, GetInput()))
            return false;
    }
    RunOn<TJoinSimpleLines>(refLines);
    RunOn<TJoinSimpleLines>(lines);
    Extend(lines);
    {
        auto cleaner = kernel::MakeElement<TClearLines>();
        cleaner->SetNoProgress(true);
        // This pass works on the lines among themselves and against the reference lines, which are
        // passed as the fixed ones. The pass after it looks at line ends only, with the self test
        // off.
        cleaner->SetFixedLines(&refLines);
        cleaner->SetSelfTest(true);
        cleaner->SetSnapDistance(m_tolerance);
        cleaner->SetInput(&lines);
        cleaner->DoIt();
    }
    {
        auto ends = kernel::MakeElement<TClearLines>();
        ends->SetNoProgress(true);
        ends->SetOnlyEnds(true);
        ends->SetSelfTest(false);
        ends->SetSnapDistance(m_tolerance);
        ends->SetInput(&lines);
        ends->DoIt();
    }
    // Needed before the loop below, which frees lines and must meet each of them once.
    ListEachOnce(lines);
    for (int n = lines.GetLastIndex(); n >= 0; --n)
    {
        auto* line = dynamic_cast<TPolyElement*>(lines.Get(n));
        // The limit of half the tolerance applies to two-point lines only: at tolerance 2, a
        // two-point line of length 0.8 goes, while a three-point line of the same length stays.
        if (line && (line->GetCoordsCount() < 2 || !(line->GetLength() > 0) ||
                     (line->GetCoordsCount() == 2 && line->GetLength() < m_tolerance / 2)))
            kernel::Free(line);
        if (n % processing::kPumpEvery == 0 && !processing::PumpKeepsAlive(*this, GetInput()))
            return false;
    }
    RunOn<TJoinSimpleLines>(lines);
    Extend(lines);
    return true;
}

// Null comes back either with the error set to 1, when the builder failed, or without an error,
// when its output is no entity. Rebuild accepts the second case for the first set of areas and
// treats it as a failure for the final set.
TEntity* TRepairSRF::BuildAreas(TEntity& lines)
{
    auto builder = kernel::MakeElement<TAreasFromClearLines>();
    builder->SetNoProgress(true);
    builder->SetInput(&lines);
    builder->DoIt();
    if (builder->GetError() != 0)
    {
        SetError(1);
        return nullptr;
    }
    auto* areas = dynamic_cast<TEntity*>(builder->GetOutput());
    // Rebuild goes on using the areas after the builder is gone, so they are put under the tool.
    if (areas)
        AddElement(areas);
    return areas;
}

void TRepairSRF::DoIt()
{
    TTool::DoIt();
    SetError(0);
    // The member itself is replaced, so the Tolerance property reads as the default after such a
    // run.
    if (m_tolerance <= 0)
        m_tolerance = kDefaultTolerance;
    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer || layer->ElementsCount() == 0)
        return;
    // The first object alone decides the kind for the whole layer; a layer that starts with any
    // other class is left alone without an error.
    const bool tez = layer->Get(0)->Is<TTEZPlocha>();
    if (!tez && !layer->Get(0)->Is<TSRFPlocha>())
        return;
    StartProgress("Oprava " + layer->GetName(), 0, 0);
    // Filled by reference, so that the handler below can still reach the copies made before an
    // exception.
    std::vector<TGeometryElement*> repaired;
    try
    {
        if (!Rebuild(*layer, tez, repaired))
            return;
    }
    catch (const std::exception& error)
    {
        // A line that cannot be read (a damaged layer or reference line) ends the repair before the layer changes:
        // the objects made so far are dropped, the layer keeps its own.
        if (TEntity* errors = m_errors.Get())
            if (auto* small = dynamic_cast<TEntity*>(errors->FindElementName("Malé plochy")))
                for (TGeometryElement* copy : repaired)
                    small->RemoveElement(copy);
        // Freed only after they have left the list of small areas, which would otherwise go on
        // naming them.
        for (TGeometryElement* copy : repaired)
            kernel::Free(copy);
        EndProgress();
        SetError(1);
        platform::Notify().ShowError("Oprava šraf vrstvy " + layer->GetName() +
                                     " neproběhla: " + kernel::SayError(error) + ". Vrstva zůstává, jak byla.");
        return;
    }
    // The old objects can go only now, because the copies were made from them. An old object that
    // no new area took over has no successor in the layer.
    for (int n = layer->GetLastIndex(); n >= 0; --n)
        layer->FreeElementIndex(n);
    auto* extent = dynamic_cast<TRectEntity*>(layer);
    // A layer that keeps an extent grows it with each copy, while a plain entity just takes the
    // element.
    for (TGeometryElement* copy : repaired)
        extent ? extent->AddAndUpdateRect(copy) : layer->AddElement(copy);
    EndProgress();
}

// Appends the new objects to `repaired` and leaves their transfer into the layer to DoIt. False
// ends the repair, either on a stop from the message pump or, with the error set, because no areas
// could be built.
bool TRepairSRF::Rebuild(TEntity& input, bool tez, std::vector<TGeometryElement*>& repaired)
{
    TEntity* layer = &input;
    if (!Step("Hledání ref. linií"))
        return false;
    auto* refLines = NamedChild<TPolyLineCollection>(*this, "RefLines");
    CopyLinesInto(m_detLines.Get(), *refLines);
    Extend(*refLines);
    if (!Step("Hledání hranic ploch..."))
        return false;
    auto* lines = NamedChild<TPolyLineCollection>(*this, "Lines");
    CopyLinesInto(layer, *lines);
    Extend(*lines);
    if (!Step("přerovnání linií...") || !Straighten(*refLines, *lines))
        return false;

    if (!Step("první přeplochování z kapsy vyhání..."))
        return false;
    auto* errors = NamedChild<TOwnerEntity>(*this, "Chyby");
    // Publishes the lists through Errors; DoIt also reaches the small areas this way when it has
    // to drop copies.
    m_errors = errors;
    auto* small = NamedChild<TAreaCollection>(*errors, "Malé plochy");
    auto* smallUnclaimed = NamedChild<TAreaCollection>(*errors, "Malé neplochy");
    auto* lost = NamedChild<TAreaCollection>(*errors, "Ztracené plochy");
    // Holds the objects of the first rebuild, which the second one searches when an area's label
    // point hits no old object.
    auto* copies = NamedChild<TAreaCollection>(*this, "");
    auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    finder->SetNoProgress(true);
    {
        TEntity* first = BuildAreas(*lines);
        if (GetError() != 0)
        {
            EndProgress();
            return false;
        }
        kernel::ElementPtr<TRectEntityQTree> tree(mapmodels::NewPointSearchTree(*layer, 0, "QT"));
        finder->SetInput(tree.get());
        std::unordered_set<const TElement*> used;
        SetProgress(0);
        SetMaxProgress(first ? first->GetLastIndex() : 0);
        for (int i = 0; first && i < first->ElementsCount(); ++i)
        {
            auto* area = dynamic_cast<TAreaElement*>(first->Get(i));
            TElement* old = area ? FindAt(*finder, area->GetRefX(), area->GetRefY()) : nullptr;
            if (!old)
                continue;
            SetProgress(i);
            // Several new areas may fall into one old object; each gets its own copy, and the
            // object counts as used once.
            used.insert(old);
            if (TGeometryElement* copy = CopyOn(*old, *area))
                copies->AddElement(copy);
        }
        // What remains are old objects in which no label point of a new area fell.
        for (int i = 0; i < layer->ElementsCount(); ++i)
            if (!used.contains(layer->Get(i)))
                lost->AddElement(layer->Get(i));
    }

    // The first rebuild comes before this step so that each area has taken its attributes while
    // all borders still stand. Once a border goes, the two areas beside it become one in the
    // second rebuild.
    if (!Step("Odstranění pseudohranic..."))
        return false;
    {
        auto border = kernel::MakeElement<TSRFBorderTestTool>();
        border->SetNoProgress(true);
        border->SetTEZ(tez);
        for (int n = lines->GetLastIndex(); n >= 0; --n)
        {
            TElement* line = lines->Get(n);
            // A line that belongs to the reference lines stays, whatever the border test would
            // say.
            if (!line || line->IsMyOwner(refLines))
                continue;
            border->SetInput(line);
            border->DoIt();
            if (border->GetResult())
                lines->FreeElementIndex(n);
        }
    }
    // Freed lines may have held the outer edge, so the extent is worked out again before the areas
    // are built.
    Extend(*lines);

    if (!Step("Konečná tvorba ploch..."))
        return false;
    {
        TEntity* final = BuildAreas(*lines);
        if (GetError() != 0 || !final)
        {
            SetError(1);
            EndProgress();
            return false;
        }
        kernel::ElementPtr<TRectEntityQTree> tree(mapmodels::NewPointSearchTree(*layer, 0, "QT"));
        kernel::ElementPtr<TRectEntityQTree> copyTree(mapmodels::NewPointSearchTree(*copies, 0, "QT"));
        finder->SetInput(tree.get());
        SetProgress(0);
        SetMaxProgress(final ? final->GetLastIndex() : 0);
        for (int i = 0; final && i < final->ElementsCount(); ++i)
        {
            auto* area = dynamic_cast<TAreaElement*>(final->Get(i));
            if (!area)
                continue;
            TElement* old = FindAt(*finder, area->GetRefX(), area->GetRefY());
            // A merged area's label point may lie on the border that went, inside no old object: the area then
            // takes the attributes of an area of the first rebuild that lies in it.
            if (!old)
                copyTree->ForEachOverRectangle(area->GetMinX(), area->GetMinY(), area->GetMaxX(), area->GetMaxY(),
                                               [&](TElement* candidate) {
                                                   // The cast relies on `copies` holding only what
                                                   // CopyOn returned, which is a geometry element each
                                                   // time.
                                                   TGeometry* piece = static_cast<TGeometryElement*>(candidate)->GetGeometry();
                                                   // Overlapping rectangles are not enough: the piece's
                                                   // own label point must lie inside the merged area.
                                                   // The first piece that passes is taken, and the
                                                   // false answer then ends the search.
                                                   if (piece && area->XYIsInside(piece->GetRefX(), piece->GetRefY()))
                                                       old = candidate;
                                                   return !old;
                                               });
            // The absolute value makes the limit independent of the sign of the area; an area of
            // exactly kSmallArea is not small.
            const bool isSmall = std::abs(area->GetArea()) < kSmallArea;
            if (!old)
            {
                // Without an old object there are no attributes to copy, so such an area never
                // reaches the layer; a small one is at least listed.
                if (isSmall)
                    smallUnclaimed->AddElement(area);
                continue;
            }
            SetProgress(i);
            if (i % processing::kPumpEvery == 0 && !processing::PumpKeepsAlive(*this, layer))
                return false;
            TGeometryElement* copy = CopyOn(*old, *area);
            if (!copy)
                continue;
            // Noted before it joins the small areas, so an exception there still finds it in the
            // vector. A small copy goes into the layer like the others and is listed for attention
            // besides.
            repaired.push_back(copy);
            if (isSmall)
                small->AddElement(copy);
        }
    }
    return true;
}
