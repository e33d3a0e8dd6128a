/*
 * Tests lines against a layer of areas, and looks for areas that one layer or a network of lines
 * has and another layer lacks. Both tools put area layers into rectangle trees, walk the objects
 * to be checked and report through the current Input, which is therefore set before each
 * ReportError. One collects the areas near a line and tests them exactly; the other looks up each
 * area's reference point in the trees. Trees, finder and working object are children of the tool.
 * Handlers can run during a walk, so the tool and its layers are tested for existence before they
 * are used again.
 */
#include "processing/TLineAreaChecks.h"

#include "kernel/NumberText.h"
#include "processing/MeasureText.h"
#include "kernel/PropInfo.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/TSpatialAnalysisTool.h"
#include "processing/LayerCheckSupport.h"
#include "processing/TErrorGeometryElement.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <vector>

namespace {

constexpr kernel::PropInfo kLinAreProperties[] = {
    kernel::Property<&TCheck_LIN_ARE::GetLines, &TCheck_LIN_ARE::SetLines>("Lines").NotStored(),
    kernel::Property<&TCheck_LIN_ARE::GetAreas, &TCheck_LIN_ARE::SetAreas>("Areas").NotStored(),
    kernel::Property<&TCheck_LIN_ARE::GetInside, &TCheck_LIN_ARE::SetInside>("Inside"),
};

constexpr kernel::PropInfo kAreaExistsProperties[] = {
    kernel::Property<&TCHeckAreaExists::GetLines, &TCHeckAreaExists::SetLines>("Lines").NotStored(),
    kernel::Property<&TCHeckAreaExists::GetAreas, &TCHeckAreaExists::SetAreas>("Areas").NotStored(),
    kernel::Property<&TCHeckAreaExists::GetRefAreas, &TCHeckAreaExists::SetRefAreas>("RefAreas").NotStored(),
    kernel::Property<&TCHeckAreaExists::GetMaxArea, &TCHeckAreaExists::SetMaxArea>("MaxArea"),
    kernel::Property<&TCHeckAreaExists::GetRefCompareOnly, &TCHeckAreaExists::SetRefCompareOnly>("RefCompareOnly"),
};

// These texts are appended directly to GetName(), hence the leading colon.
constexpr const char* kLinesMissing = ": vrstva Lines není definována nebo je prázdná!";
constexpr const char* kAreasMissing = ": Areas není definováno!";
constexpr const char* kRefAreasMissing = ":Ref.Areas není definováno!";
constexpr const char* kAreasStructure = "Pracovní struktura ploch";
constexpr const char* kSearchMissing = "Hledání chybějících ploch ...";

/// A tree of the children of `layer`, named and kept as a child of `owner` in `slot` (the previous one freed).
TRectEntityQTree* BuildLayerTree(TEntity& owner, kernel::Ref<TElement>& slot, TEntity& layer, const char* name)
{
    // The old tree goes before the new one is made, so repeated runs do not pile up children under
    // the owner.
    processing::FreeWorkingChild(owner, slot);
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName(name);
    owner.AddElement(tree);
    slot = tree;
    auto builder = kernel::MakeElement<TAddEntityToQTree>();
    builder->SetNoProgress(true);
    builder->SetInput(&layer);
    builder->SetOutput(tree);
    builder->DoIt();
    return tree;
}

/// Whether a geometry held by `line` is the border of an area of `areas` (a hole standing for its area).
bool IsBorderOf(const TGeometry& line, const TEntity& areas)
{
    // A geometry can have several owners, for example the two areas on either side of a shared
    // border; one that belongs to a map object of `areas` is enough.
    for (int i = 0; i < line.GetOwnersCount(); ++i)
        if (auto* area = dynamic_cast<TAreaElement*>(line.GetOwnerEntity(i));
            area && processing::MapObjectOfArea(area, areas, true))
            return true;
    return false;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheck_LIN_ARE, TCheckTool, kLinAreProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCHeckAreaExists, TCheckTool, kAreaExistsProperties);

// --- Lines against areas ---

void TCheck_LIN_ARE::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* lines = m_lines.Get();
    TEntity* areas = m_areas.Get();
    if (!processing::HasElements(lines))
    {
        processing::StopForMissingLayer(*this, GetName() + kLinesMissing);
        return;
    }
    if (!areas)
    {
        processing::StopForMissingLayer(*this, GetName() + kAreasMissing);
        return;
    }
    // StartProgress can let handlers run that free this tool, so `self` is asked before a member
    // is touched again.
    kernel::Alive self(this);
    BeginTest();
    StartProgress(GetName(), 0, lines->GetLastIndex());
    if (!self)
        return;
    SetProgressText(kAreasStructure);
    TRectEntityQTree* tree = BuildLayerTree(*this, m_tree, *areas, "LEVEL QT");
    SetProgressText("Line Checking...");
    auto analysis = kernel::MakeElement<TSpatialAnalysisTool>();
    processing::LayerWalkPacer pacer(*this);
    std::vector<TGeometryElement*> near;
    for (int i = 0; i < lines->ElementsCount(); ++i)
    {
        if (!pacer.Step(i))
            return;
        // Handlers may have freed the layers while messages were handled.
        if (!m_lines.Get() || !m_areas.Get() || i >= lines->ElementsCount())
            break;
        TElement* object = lines->Get(i);
        TGeometry* line = GeometryOf(object);
        // A line that itself bounds one of the areas is passed over, since it would touch that
        // area by its nature.
        if (!line || IsBorderOf(*line, *areas))
            continue;
        SetInput(object);
        near.clear();
        // The search rectangle is the line's extent widened by 1 on each side: a line spanning x
        // from 10 to 20 is searched from 9 to 21. This is only a coarse choice, and the list keeps
        // each area once however often the tree offers it.
        tree->ForEachOverRectangle(line->GetMinX() - 1, line->GetMinY() - 1, line->GetMaxX() + 1,
                                   line->GetMaxY() + 1, [&](TElement* element) {
                                       if (auto* area = dynamic_cast<TGeometryElement*>(element);
                                           area && area->GetGeometry() &&
                                           std::find(near.begin(), near.end(), area) == near.end())
                                           near.push_back(area);
                                       return true;
                                   });
        bool meets = false;
        // GetInside belongs to the Intersects call just before it, so the order of the two
        // conditions matters. The first area that satisfies both settles the line.
        for (TGeometryElement* area : near)
            if (analysis->Intersects(line, area->GetGeometry()) && analysis->GetInside())
            {
                meets = true;
                break;
            }
        // Inside picks which outcome is the error. With Inside set, a line that meets an area is
        // reported; without it, a line that meets none. A line with an empty `near` list is thus
        // an error only when Inside is off.
        if (meets == m_inside)
            ReportError();
    }
    SetInput(nullptr);
    if (GetFullCheck())
        RemoveErrorsNotReportedInRun();
    EndProgress();
}

// --- Missing or extra areas ---

std::string TCHeckAreaExists::GetErrorMsg()
{
    // The size comes from the geometry that ReportArea has lent to the working object; without
    // one, the general text is returned. An "Area" property that does not parse as a number is
    // shown as it stands, without the unit.
    const TGeometryElement* working = WorkingObject();
    TGeometry* area = working ? working->GetGeometry() : nullptr;
    if (!area)
        return "Chybí plocha";
    const std::string text = area->GetPropertyStringByName("Area");
    double squareMetres = 0;
    return m_status + "plocha " +
           (kernel::TryStrToFloat(text, squareMetres) ? processing::MeasureText(squareMetres) + " m²" : text);
}

TGeometryElement* TCHeckAreaExists::WorkingObject() const
{
    return dynamic_cast<TGeometryElement*>(m_working.Get());
}

// Lends the geometry to the working object for the length of one report, so that areas which are
// not map objects can serve as Input. `m_status` must already hold the wording for this area, and
// the working object must exist.
void TCHeckAreaExists::ReportArea(TGeometry* area)
{
    TGeometryElement* working = WorkingObject();
    working->SetGeometry(area);
    SetInput(working);
    ReportError();
    // Taken back at once, so the working object does not keep pointing at an area that may be
    // freed before the next report.
    working->SetGeometry(nullptr);
    SetProgressText(std::to_string(GetErrors()->ElementsCount()));
}

// Runs in one of two modes. With RefCompareOnly, Areas and RefAreas are compared with each other
// and Lines is not needed; otherwise areas are built from Lines and looked up in the two layers.
void TCHeckAreaExists::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* lines = m_lines.Get();
    TEntity* areas = m_areas.Get();
    TEntity* refAreas = m_refAreas.Get();
    if (!m_refCompareOnly && !processing::HasElements(lines))
    {
        processing::StopForMissingLayer(*this, GetName() + kLinesMissing);
        return;
    }
    // Outside RefCompareOnly the run goes on without Areas; the message is left out when MaxArea
    // is set, because built areas can then be judged by size alone.
    if (!areas && m_maxArea == 0)
        PostTextMsg(tm_Protocol, GetName() + kAreasMissing);
    if (m_refCompareOnly && !refAreas)
    {
        PostTextMsg(tm_Protocol, GetName() + kRefAreasMissing);
        SetError(processing::kLayerMissing);
        return;
    }
    kernel::Alive self(this);
    BeginTest();
    StartProgress(GetName(), 0, 0);
    if (!self)
        return;
    SetProgressText(kAreasStructure);
    // BuildLayerTree frees only the slot it fills. Freeing both here also drops the tree of a
    // layer that was set in the last run and is absent now.
    processing::FreeWorkingChild(*this, m_levelTree);
    processing::FreeWorkingChild(*this, m_refTree);
    TRectEntityQTree* levelTree = areas ? BuildLayerTree(*this, m_levelTree, *areas, "LEVEL QT") : nullptr;
    TRectEntityQTree* refTree =
        processing::HasElements(refAreas) ? BuildLayerTree(*this, m_refTree, *refAreas, "Ref QT") : nullptr;
    if (!m_finder.Get())
    {
        auto* finder = kernel::NewElement<TFindRectEntityInQTreeByXY>();
        AddElement(finder);
        m_finder = finder;
    }
    processing::NewWorkingObject(*this, m_working, "G_E");

    // The comparison goes both ways, because each pass finds only what its own layer has and the
    // other lacks. The second pass starts only if the first ran to its end.
    const bool finished = m_refCompareOnly ? CheckPartsAgainst(areas, refTree) && CheckPartsAgainst(refAreas, levelTree)
                                           : CheckBuiltAreas(levelTree, refTree);
    // A walk also ends early when the tool itself was freed, so this test comes before any member
    // is used.
    if (!self)
        return;
    SetInput(nullptr);
    // An interrupted walk has not seen every area, so errors it did not repeat are kept.
    if (finished && GetFullCheck())
        RemoveErrorsNotReportedInRun();
    EndProgress();
}

namespace {

/// The element of the tree at the point (tolerance 0); null without tree or element.
TElement* FindAt(TFindRectEntityInQTreeByXY& finder, TRectEntityQTree* tree, double x, double y)
{
    // No tree counts as nothing found, so CheckPartsAgainst treats every part as missing when the
    // other layer is empty.
    if (!tree)
        return nullptr;
    finder.SetInput(tree);
    finder.SetX(x);
    finder.SetY(y);
    finder.SetTolerance(0);
    finder.DoIt();
    TElement* found = finder.GetOutput();
    // The finder outlives this call, so its output is cleared once the result has been read.
    finder.SetOutput(nullptr);
    return found;
}

} // namespace

bool TCHeckAreaExists::CheckBuiltAreas(TRectEntityQTree* levelTree, TRectEntityQTree* refTree)
{
    auto* finder = static_cast<TFindRectEntityInQTreeByXY*>(m_finder.Get());
    SetProgressText("Pracovní přeplochování...");
    processing::FreeWorkingChild(*this, m_builtAreas);
    processing::FreeWorkingChild(*this, m_builder);
    // The builder keeps the node tree of the lines that the built areas stand on: it lives as long as they do.
    auto* builder = kernel::NewElement<TAreasFromClearLines>();
    builder->SetNoProgress(true);
    AddElement(builder);
    m_builder = builder;
    builder->SetInput(m_lines.Get());
    builder->DoIt();
    auto* built = processing::AsEntity(builder->GetOutput());
    builder->SetOutput(nullptr);
    // The builder's node tree links the lines; while it lives, no other tool can build areas from them.
    processing::FreeWorkingChild(*this, m_builder);
    if (!built)
        return true;
    built->SetName("Built areas");
    AddElement(built);
    m_builtAreas = built;
    SetMaxProgress(built->GetLastIndex());
    SetProgressText(kSearchMissing);
    processing::LayerWalkPacer pacer(*this);
    for (int i = 0; i < built->ElementsCount(); ++i)
    {
        if (!pacer.Step(i))
            return false;
        if (!m_builtAreas.Get() || i >= built->ElementsCount())
            return false;
        auto* area = dynamic_cast<TAreaElement*>(built->Get(i));
        if (!area)
            continue;
        m_status = "Chybějící ";
        const double x = area->GetRefX();
        const double y = area->GetRefY();
        TElement* reference = nullptr;
        // With Areas given, a built area is passed over if Areas has something at its reference
        // point, or if RefAreas is filled and has nothing there. What remains is a gap in Areas
        // that RefAreas, if present, confirms. Without Areas, the RefAreas hit is only remembered
        // for the wording below.
        if (levelTree)
        {
            if (FindAt(*finder, levelTree, x, y))
                continue;
            if (refTree && !FindAt(*finder, refTree, x, y))
                continue;
        }
        else if (refTree)
            reference = FindAt(*finder, refTree, x, y);
        TGeometry* reported = area;
        // A positive MaxArea limits reports to small areas, by absolute size: with 5, areas of 4
        // and 5 go on and 6 is dropped. At 0 there is no limit and the status stays "Chybějící ".
        if (m_maxArea > 0)
        {
            if (std::abs(area->GetArea()) > m_maxArea)
                continue;
            TGeometry* referenceGeometry = GeometryOf(reference);
            if (referenceGeometry)
            {
                // A reference may consist of several parts; the one at the point is reported, or
                // the whole geometry if none is found there.
                TGeometry* simple = referenceGeometry->GetSimpleGeometryByXY(x, y, 0);
                reported = simple ? simple : referenceGeometry;
                m_status = "Existující ";
            }
            else
                m_status = "Mezera, ";
        }
        ReportArea(reported);
    }
    return true;
}

bool TCHeckAreaExists::CheckPartsAgainst(TEntity* layer, TRectEntityQTree* tree)
{
    if (!layer)
        return false;
    auto* finder = static_cast<TFindRectEntityInQTreeByXY*>(m_finder.Get());
    m_status = layer->GetName() + ": ";
    SetProgressText(std::string(kSearchMissing) + layer->GetName());
    SetProgress(0);
    SetMaxProgress(layer->GetLastIndex());
    // Becomes null when the layer is freed while messages are handled; it is tested in each round
    // before the plain pointer is used.
    kernel::Ref<TEntity> layerRef(layer);
    processing::LayerWalkPacer pacer(*this);
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        if (!pacer.Step(i))
            return false;
        if (!layerRef.Get() || i >= layer->ElementsCount())
            return false;
        auto* area = dynamic_cast<TAreaElement*>(GeometryOf(layer->Get(i)));
        if (!area)
            continue;
        // Each part of a multi-area is looked up by its own reference point, so an area of three
        // parts with one lacking a counterpart gives one report, for that part.
        std::vector<TAreaElement*> parts;
        if (auto* multi = dynamic_cast<TMultiAreaElement*>(area))
        {
            for (int k = 0; k < multi->ElementsCount(); ++k)
                if (TAreaElement* part = multi->GetAreaElement(k))
                    parts.push_back(part);
        }
        else
            parts.push_back(area);
        for (TAreaElement* part : parts)
        {
            if (FindAt(*finder, tree, part->GetRefX(), part->GetRefY()))
                continue;
            if (m_maxArea > 0 && std::abs(part->GetArea()) > m_maxArea)
                continue;
            ReportArea(part);
            SetProgressText(m_status + std::to_string(GetErrors()->ElementsCount()));
        }
    }
    return true;
}
