/*
 * Walks a layer of areas once and reports overlaps, both inside a multi-part area and between
 * neighbours. DoIt files the layer in a quad tree and hands the objects not yet found overlapping
 * to Examine, which compares the parts of one area, asks the tree for neighbours and passes
 * findings to ReportOn. m_found lasts for the whole walk and keeps a reported neighbour from being
 * examined or reported again, while m_internal is refilled for each object with several parts.
 * During a report the tool's Input is a shared working object that borrows the geometry concerned.
 */
#include "processing/TAreaOverlayCheck.h"

#include "kernel/PropInfo.h"
#include "mapmodels/TSpatialAnalysisTool.h"
#include "processing/LayerCheckSupport.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <vector>

namespace {

constexpr kernel::PropInfo kOverlayProperties[] = {
    kernel::Property<&TCheck_ARE_Overlay::GetAreas, &TCheck_ARE_Overlay::SetAreas>("Areas").NotStored(),
    kernel::Property<&TCheck_ARE_Overlay::GetDown, &TCheck_ARE_Overlay::SetDown>("Down"),
    kernel::Property<&TCheck_ARE_Overlay::GetRelations, &TCheck_ARE_Overlay::SetRelations>("Relations"),
};

constexpr const char* kExternal = "externí překryv!";

/// The parts of a multi-part area; empty for anything else.
std::vector<TAreaElement*> PartsOf(TGeometry* geometry)
{
    // Examine reads an empty result as "not multi-part", so a multi-part area that yields no parts
    // is tested as one geometry. A null geometry fails the cast and gives the same empty list.
    std::vector<TAreaElement*> parts;
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry))
        for (int i = 0; i < multi->ElementsCount(); ++i)
            if (TAreaElement* part = multi->GetAreaElement(i))
                parts.push_back(part);
    return parts;
}

TGeometryElement* AsMapObject(TElement* element)
{
    return element && element->Is<TGeometryElement>() ? static_cast<TGeometryElement*>(element) : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheck_ARE_Overlay, TCheckTool, kOverlayProperties);

// Findings on other areas begin with a space of their own, so "Les" gets two spaces before "úplný"
// but one before "interní". Without an input the name part is empty.
std::string TCheck_ARE_Overlay::GetErrorMsg()
{
    TElement* input = TestInput();
    return (input ? input->GetName() : std::string()) + " " + m_finding;
}

// GetErrorMsg reads the Input's name and m_finding, so both are set before ReportError. The
// geometry is only lent to the working object and taken back at once. Needs the object that DoIt
// put into m_working.
void TCheck_ARE_Overlay::ReportOn(TGeometry* geometry, const std::string& name, const char* text)
{
    auto* working = static_cast<TGeometryElement*>(m_working.Get());
    working->SetGeometry(geometry);
    working->SetName(name);
    m_finding = text;
    SetInput(working);
    ReportError();
    working->SetGeometry(nullptr);
    ++m_counter;
}

void TCheck_ARE_Overlay::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* areas = processing::AsEntity(m_areas.Get());
    if (!areas)
    {
        PostTextMsg(tm_Protocol, GetName() + "Input není nastaven nebo není entitou");
        SetError(processing::kLayerMissing);
        return;
    }
    // An empty layer ends with Error 0; Get(0) below relies on at least one object.
    if (areas->NoElements())
        return;
    const TGeometryElement* first = AsMapObject(areas->Get(0));
    if (!first || !dynamic_cast<TAreaElement*>(first->GetGeometry()))
    {
        PostTextMsg(tm_Protocol, GetName() + "Vrstva neobsahuje plochy");
        SetError(processing::kLayerMissing);
        return;
    }
    // Opening the progress display can run handlers that free this tool, so no member may be
    // touched after it until self is tested.
    kernel::Alive self(this);
    BeginTest();
    const int last = areas->GetLastIndex();
    StartProgress("Kontrola duplicitních ploch", 0, last);
    if (!self)
        return;
    SetProgressText("příprava ...");
    processing::FreeWorkingChild(*this, m_tree);
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName("LEVEL QT");
    AddElement(tree);
    m_tree = tree;
    {
        auto builder = kernel::MakeElement<TAddEntityToQTree>();
        builder->SetNoProgress(true);
        builder->SetInput(areas);
        builder->SetOutput(tree);
        builder->DoIt();
    }
    processing::NewWorkingObject(*this, m_working);
    kernel::ElementPtr<TSpatialAnalysisTool> analysis;
    if (m_relations)
        analysis = kernel::MakeElement<TSpatialAnalysisTool>();
    // A run that returned from inside the loop leaves its entries here; kept, they would make this
    // run skip objects.
    m_found.clear();
    m_counter = 0;

    processing::LayerWalkPacer pacer(*this);
    bool finished = true;
    for (int step = 0; step <= last; ++step)
    {
        // With last = 4 and Down set, steps 0 to 4 visit indexes 4 to 0; progress still counts
        // upwards.
        const int index = m_down ? last - step : step;
        if (step % processing::kLayerPumpEvery == 0)
        {
            SetProgressText("Duplicity: " + std::to_string(m_counter));
            if (!pacer.StepEvery(step))
                return;
        }
        // Handlers may have taken the layer, tree or working object away or shortened the layer,
        // and the raw pointers used below are valid only while these references hold.
        if (!m_areas.Get() || !m_tree.Get() || !m_working.Get() || index >= areas->ElementsCount())
        {
            finished = false;
            break;
        }
        TGeometryElement* object = AsMapObject(areas->Get(index));
        if (!object || m_found.contains(object) || !object->GetGeometry())
            continue;
        Examine(*object, *tree, analysis.get());
    }
    SetInput(nullptr);
    // After a walk broken off, errors of objects not reached would look as if they were gone, so
    // only a finished walk may remove any.
    if (finished && GetFullCheck())
        RemoveErrorsNotReportedInRun();
    SetProgress(0);
    SetMaxProgress(static_cast<int>(m_found.size()) - 1);
    SetProgressText("Hledání duplicit: " + std::to_string(m_counter));
    m_found.clear();
    m_internal.clear();
    processing::FreeWorkingChild(*this, m_tree);
    EndProgress();
}

void TCheck_ARE_Overlay::Examine(TGeometryElement& object, TRectEntityQTree& tree, TSpatialAnalysisTool* analysis)
{
    TGeometry* g = object.GetGeometry();
    // Parts of one area lying in an earlier part of it.
    const std::vector<TAreaElement*> ownParts = PartsOf(g);
    if (ownParts.size() > 1)
    {
        m_internal.clear();
        // Each part is compared with the later ones by their reference points. If parts 1 and 2 of
        // three lie in part 0, one finding is reported, on part 0, and parts 1 and 2 get no turn
        // of their own. The last part has no later one to hold.
        for (size_t j = 0; j + 1 < ownParts.size(); ++j)
        {
            if (m_internal.contains(ownParts[j]))
                continue;
            bool found = false;
            for (size_t k = j + 1; k < ownParts.size(); ++k)
                if (ownParts[j]->IsHitByXY(ownParts[k]->GetRefX(), ownParts[k]->GetRefY(), 0))
                {
                    m_internal.insert(ownParts[k]);
                    found = true;
                }
            if (found)
                ReportOn(ownParts[j], object.GetName(), "interní překryv!");
        }
    }

    // Other areas near it.
    std::vector<TGeometryElement*> near;
    // The extent is widened by 1 on every side, so 10 to 20 is searched as 9 to 21. Neighbours are
    // collected first, each once, so that no report runs while the tree is being searched.
    tree.ForEachOverRectangle(g->GetMinX() - 1, g->GetMinY() - 1, g->GetMaxX() + 1, g->GetMaxY() + 1,
                              [&](TElement* element) {
                                  TGeometryElement* other = AsMapObject(element);
                                  if (other && other != &object && other->GetGeometry() &&
                                      std::find(near.begin(), near.end(), other) == near.end())
                                      near.push_back(other);
                                  return true;
                              });
    for (TGeometryElement* other : near)
    {
        if (m_found.contains(other))
            continue;
        TGeometry* g2 = other->GetGeometry();
        const std::vector<TAreaElement*> parts = PartsOf(g2);
        if (!parts.empty())
        {
            std::vector<TAreaElement*> meeting;
            // Without an analysis tool the test is one-sided: the neighbour's reference point must
            // lie in g. If only g's point lies in the neighbour, the pair is found when the
            // neighbour has its turn.
            for (TAreaElement* part : parts)
                if (analysis ? analysis->Intersects(g, part) : g->IsHitByXY(part->GetRefX(), part->GetRefY(), 0))
                    meeting.push_back(part);
            if (meeting.empty())
                continue;
            // Two of three parts meeting g give " částečný externí překryv!", all three " úplný
            // externí překryv!"; the same word goes on each part reported.
            const std::string text =
                std::string(meeting.size() == parts.size() ? " úplný " : " částečný ") + kExternal;
            for (TAreaElement* part : meeting)
                ReportOn(part, other->GetName(), text.c_str());
            m_found.insert(other);
            continue;
        }
        const bool overlaps =
            analysis ? analysis->Intersects(g, g2) : g->IsHitByXY(g2->GetRefX(), g2->GetRefY(), 0);
        if (!overlaps)
            continue;
        m_found.insert(other);
        ReportOn(g2, other->GetName(), analysis ? " rel externí překryv!" : " úplný externí překryv!");
    }
}
