/*
 * Builds area layers out of line layers in three ways: giving the objects of an existing layer
 * fresh areas, merging two area layers into one, and creating objects from lines and label points.
 * Each tool checks its inputs, runs quiet helper tools to get areas from the lines, and then
 * matches areas to objects by label point. Results are told through the error code, and the built
 * areas are children of the tool until an object takes them. Long loops pump messages, so links
 * and counts are checked again after each pump.
 */
#include "processing/AreaLayerConstruction.h"

#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/ElementAtPoint.h"
#include "mapmodels/PointSearchTree.h"
#include "mapmodels/TLineExtractor.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "processing/DuplicateRemoval.h"
#include "processing/LayerCleanup.h"
#include "processing/LayerWalk.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <unordered_set>
#include <vector>

namespace {

constexpr kernel::PropInfo kReconstructionProperties[] = {
    kernel::Property<&TAreaLayerReconstruction::GetLines, &TAreaLayerReconstruction::SetLines>("Lines").NotStored(),
    kernel::Property<&TAreaLayerReconstruction::GetAreas, &TAreaLayerReconstruction::SetAreas>("Areas").NotStored(),
    kernel::Property<&TAreaLayerReconstruction::GetComment, &TAreaLayerReconstruction::SetComment>("Comment"),
};

constexpr kernel::PropInfo kIntegrationProperties[] = {
    kernel::Property<&TIntegrateAreaLayers::GetLines1, &TIntegrateAreaLayers::SetLines1>("Lines1").NotStored(),
    kernel::Property<&TIntegrateAreaLayers::GetLines2, &TIntegrateAreaLayers::SetLines2>("Lines2").NotStored(),
    kernel::Property<&TIntegrateAreaLayers::GetAreas1, &TIntegrateAreaLayers::SetAreas1>("Areas1").NotStored(),
    kernel::Property<&TIntegrateAreaLayers::GetAreas2, &TIntegrateAreaLayers::SetAreas2>("Areas2").NotStored(),
    kernel::Property<&TIntegrateAreaLayers::GetCHangeGeometryOnly, &TIntegrateAreaLayers::SetCHangeGeometryOnly>(
        "CHangeGeometryOnly"),
    kernel::Property<&TIntegrateAreaLayers::GetComment, &TIntegrateAreaLayers::SetComment>("Comment"),
};

constexpr kernel::PropInfo kFromPointsProperties[] = {
    kernel::Property<&TCreateAreasFromLinesAndPoints::GetAreaClassName,
                     &TCreateAreasFromLinesAndPoints::SetAreaClassName>("AreaClassName"),
    kernel::Property<&TCreateAreasFromLinesAndPoints::GetPointsEntity,
                     &TCreateAreasFromLinesAndPoints::SetPointsEntity>("PointsEntity")
        .NotStored(),
    kernel::ReadOnly<&TCreateAreasFromLinesAndPoints::GetTransferModel>("TransferModel"),
    kernel::Property<&TCreateAreasFromLinesAndPoints::GetComment, &TCreateAreasFromLinesAndPoints::SetComment>(
        "Comment"),
    kernel::Property<&TCreateAreasFromLinesAndPoints::GetCommentAreas,
                     &TCreateAreasFromLinesAndPoints::SetCommentAreas>("CommentAreas"),
    kernel::Property<&TCreateAreasFromLinesAndPoints::GetCommentModel,
                     &TCreateAreasFromLinesAndPoints::SetCommentModel>("CommentModel"),
    kernel::Property<&TCreateAreasFromLinesAndPoints::GetNoLines, &TCreateAreasFromLinesAndPoints::SetNoLines>(
        "NoLines"),
};

// The trailing spaces of the first three texts matter, because the rest is appended directly:
// kNeedsLayer + "linií" names the missing line layer.
constexpr const char* kNeedsLayer = "Rekonstrukce ploch vyžaduje funkčni vrstvu ";
constexpr const char* kLinesStep = "Rekonstrukce linií ";
constexpr const char* kAreasStep = "Rekonstrukce ploch ";
constexpr const char* kMissing = "chybí nebo je prázdná!";

// A missing layer and one without elements count as the same, so a false answer also tells the
// caller that the pointer is not null.
bool Empty(const TEntity* entity)
{
    return !entity || entity->ElementsCount() == 0;
}

/// Runs a helper tool on the input without a progress display of its own (the caller's stays open).
template <class Tool> kernel::ElementPtr<Tool> RunQuietly(kernel::ElementPtr<Tool> tool, TElement* input)
{
    // Both settings have to be in place before DoIt. The tool is handed back after its run, so a
    // caller can ask for its error at once or keep it to read the output.
    tool->SetNoProgress(true);
    tool->SetInput(input);
    tool->DoIt();
    return tool;
}

/// A point finder over the tree, without progress of its own.
kernel::ElementPtr<TFindRectEntityInQTreeByXY> FinderOn(TElement& tree)
{
    auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    finder->SetNoProgress(true);
    finder->SetInput(&tree);
    return finder;
}

// One finder serves many points: each call overwrites the coordinates, runs the search and reads
// the output straight away. The tolerance of 0 asks for a hit at the point itself, not near it.
TElement* FindAt(TFindRectEntityInQTreeByXY& finder, double x, double y)
{
    finder.SetX(x);
    finder.SetY(y);
    finder.SetTolerance(0);
    finder.DoIt();
    return finder.GetOutput();
}

/// A quad tree over the layer as a child of the owner, under the name.
TRectEntityQTree& TreeAsChild(TEntity& owner, TEntity& layer, const std::string& name)
{
    // The tree becomes a child of the owner, so the returned reference stays good as long as the
    // owner keeps that child; the caller must not free it.
    TRectEntityQTree* tree = mapmodels::NewPointSearchTree(layer, 0, name);
    owner.AddElement(tree);
    return *tree;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TAreaLayerReconstruction, TTool, kReconstructionProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TIntegrateAreaLayers, TTool, kIntegrationProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateAreasFromLinesAndPoints, TTool, kFromPointsProperties);

// --- Rebuilding a layer from its lines ---

std::string TAreaLayerReconstruction::NumberToPropertyName(int)
{
    return {};
}

// Decides before anything is changed whether the whole layer fits: each element must be a geometry
// element, and its geometry, if it has one, an area. The first misfit shows a warning and ends the
// search, so the user sees at most one box.
bool TAreaLayerReconstruction::LayerCanBeRebuilt(TEntity& areas) const
{
    for (int i = 0; i < areas.ElementsCount(); ++i)
    {
        auto* object = dynamic_cast<TGeometryElement*>(areas.Get(i));
        if (!object)
        {
            platform::Notify().ShowWarning("Vrstva ploch neobsahuje Geometry elementy, končíme...");
            return false;
        }
        // An object without geometry passes this check; the replacing loop in DoIt skips it later.
        if (object->GetGeometry() && !object->GetGeometry()->Is<TAreaElement>())
        {
            platform::Notify().ShowWarning("Vrstva ploch neobsahuje plochy jako geometrii, končíme...");
            return false;
        }
    }
    return true;
}

// Prepares the lines in place: invalid lines go first, then the general cleaning, then duplicates,
// then invalid lines once more. False means that DoIt must stop. After a failed cleaner the error
// is set and the progress closed here; after a pump that answers false nothing more is done.
bool TAreaLayerReconstruction::CleanLines()
{
    SetProgressText(std::string(kLinesStep) + "...čištění");
    // Pumping lets other code run, which may do away with the tool or the layer. On a false answer
    // the method leaves at once and touches no member again.
    if (!processing::PumpKeepsAlive(*this, m_lines.Get()))
        return false;
    auto validLines = kernel::MakeElement<TClearNoValidLines>();
    validLines->SetWithoutPrompt(true);
    // The tool is kept after its run because the same one, with its prompt still switched off, is
    // used again after the duplicates are gone.
    validLines = RunQuietly(std::move(validLines), m_lines.Get());
    // Each cleaner that fails has said so in its box; the areas are not rebuilt from lines half cleaned.
    if (validLines->GetError() != 0 ||
        RunQuietly(kernel::MakeElement<TClearLines>(), m_lines.Get())->GetError() != 0)
    {
        SetError(kLinesNotCleaned);
        EndProgress();
        return false;
    }
    SetProgressText(std::string(kLinesStep) + "...odstranění duplicit");
    if (!processing::PumpKeepsAlive(*this, m_lines.Get()))
        return false;
    auto duplicates = kernel::MakeElement<TFreeDuplicateGeometryLines>();
    duplicates->SetWithoutPrompt(true);
    RunQuietly(std::move(duplicates), m_lines.Get());
    // The second validity pass sees the lines as the later steps have left them, and its failure
    // counts just like that of the first.
    if (RunQuietly(std::move(validLines), m_lines.Get())->GetError() != 0)
    {
        SetError(kLinesNotCleaned);
        EndProgress();
        return false;
    }
    // The area builder reads the lines within the layer's extent, which the cleaning may have left behind.
    if (auto* extent = dynamic_cast<TRectEntity*>(m_lines.Get()))
        extent->ResetAndUpdate();
    return true;
}

// Works in a fixed order: check both layers, clean the lines, build areas from them, then give
// each object the new area that lies at its old label point. Objects are changed in the last loop
// only, so a failure before it leaves them with their old areas, although the lines may already
// have been cleaned.
void TAreaLayerReconstruction::DoIt()
{
    TTool::DoIt();
    SetError(kDone);
    if (Empty(m_lines.Get()) || Empty(m_areas.Get()))
    {
        SetError(kNoLayer);
        // If both layers are missing, the lines are named.
        platform::Notify().ShowWarning(std::string(kNeedsLayer) + (Empty(m_lines.Get()) ? "linií" : "ploch"));
        return;
    }
    // A layer that cannot be rebuilt whole is not touched at all, lines included.
    if (!LayerCanBeRebuilt(*m_areas.Get()))
    {
        SetError(kCannotBeRebuilt);
        return;
    }
    StartProgress(m_comment, 0, 0);
    if (!CleanLines())
        return;

    SetProgressText(std::string(kAreasStep) + "...přeplochování");
    if (!processing::PumpKeepsAlive(*this, m_lines.Get()) || Empty(m_lines.Get()))
        return;
    // An area an object takes gets the object's label point below, and the others go with this tool: placing
    // label points on them all would be work thrown away.
    auto areasFromLines = kernel::MakeElement<TAreasFromClearLines>();
    areasFromLines->SetPlaceLabelPoints(false);
    auto builder = RunQuietly(std::move(areasFromLines), m_lines.Get());
    auto* built = dynamic_cast<TEntity*>(builder->GetOutput());
    if (builder->GetError() != 0)
    {
        // The builder's box has named the step; every object keeps its old area.
        SetError(kAreasNotBuilt);
        EndProgress();
        return;
    }
    if (!built)
    {
        EndProgress();
        return;
    }
    // Makes the new areas children of this tool before the loop starts handing them out.
    AddElement(built);
    SetProgressText(std::string(kAreasStep) + "...tvorba QTree");
    mapmodels::ElementAtPoint builtAreas(*built, "LEVEL QT");

    SetProgressText(std::string(kAreasStep) + "...Záměna ploch");
    // The link is read again because messages were pumped since the check at the top, and the
    // layer may have gone meanwhile.
    TEntity* areas = m_areas.Get();
    if (!areas)
        return;
    SetMaxProgress(areas->GetLastIndex());
    for (int i = 0; i < areas->ElementsCount(); ++i)
    {
        SetProgress(i);
        if (i % processing::kPumpEvery == 0)
        {
            if (!processing::PumpKeepsAlive(*this, areas))
                return;
            // The pump may have shortened the layer, so the index that passed the loop condition
            // is tested once more before it is used.
            if (i >= areas->ElementsCount())
                break;
        }
        auto* object = dynamic_cast<TGeometryElement*>(areas->Get(i));
        auto* area = object ? dynamic_cast<TAreaElement*>(object->GetGeometry()) : nullptr;
        if (!area)
            continue;
        if (auto* multi = dynamic_cast<TMultiAreaElement*>(area))
        {
            // Runs from the last part down because Replace may free the part and append a new area
            // at the end. With three parts, handling part 2 leaves 0 and 1 where they were, and an
            // appended area is not visited as if it were an old one.
            for (int p = multi->ElementsCount() - 1; p >= 0; --p)
                if (TAreaElement* part = multi->GetAreaElement(p))
                    Replace(*object, *part, multi, builtAreas);
            // The parts have changed, so the extent of the whole has to be worked out anew.
            multi->ResetAndUpdate();
        }
        else
            Replace(*object, *area, nullptr, builtAreas);
    }
    EndProgress();
}

void TAreaLayerReconstruction::Replace(TGeometryElement& object, TAreaElement& old, TMultiAreaElement* multi,
                                       mapmodels::ElementAtPoint& builtAreas)
{
    // The label point is the one thing that ties old to new: the built area found at this point
    // succeeds the old one and inherits the point.
    const double x = old.GetRefX();
    const double y = old.GetRefY();
    auto* found = dynamic_cast<TAreaElement*>(builtAreas.At(x, y));
    // Two parts of one object that now lie in one new area: the part found later goes, the object has it all.
    if (found && multi && found->IsMyOwner(multi))
    {
        // Say parts A and B both lie in the new area N. B comes first and N joins the multi-area;
        // A then finds N already owned by it and is simply freed.
        kernel::Free(&old);
        return;
    }
    // An area already taken by an earlier object would leave this one with nothing: it keeps its old area.
    if (!found || found->GetFixedAreaIndex() >= 1)
    {
        // The object is left unchanged here, and the protocol message is the only trace, so the
        // run still ends without an error.
        PostTextMsg(tm_Protocol, "NewArea lost: " + object.GetName());
        return;
    }
    found->SetAbsRefX(x);
    found->SetAbsRefY(y);
    // This is the mark that the test above reads for later objects; without it two objects would
    // claim the same area.
    found->SetFixedAreaIndex(1);
    if (multi)
    {
        // The multi-area loses one part and gains one at its end, which the downward loop in DoIt
        // relies on.
        kernel::Free(&old);
        multi->AddElement(found);
    }
    else
        object.SetGeometry(found);
}

// --- Two layers into one ---

void TIntegrateAreaLayers::DoIt()
{
    TTool::DoIt();
    SetError(0);
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    if (!GetOutput())
    {
        // Without an output from the caller the tool makes one and keeps it as its own child.
        output = kernel::NewElement<TOwnerEntity>();
        AddElement(output);
        SetOutput(output);
    }
    if (m_comment.empty())
        m_comment = "Area layers integration";
    if (Empty(m_areas1.Get()) || Empty(m_areas2.Get()))
    {
        SetError(kNoLayer);
        platform::Notify().ShowWarning(m_comment + (Empty(m_areas1.Get()) ? " Areas1 " : " Areas2 ") + kMissing);
        return;
    }
    // The two line layers go together: with neither, the lines are taken from the area layers
    // themselves; with both, those are used; with just one the run is refused.
    const bool extract = !m_lines1.Get() && !m_lines2.Get();
    const bool bothLines = m_lines1.Get() && m_lines2.Get();
    if (!extract && !bothLines)
    {
        SetError(kNoLayer);
        platform::Notify().ShowWarning(m_comment + " Lines " + kMissing);
        return;
    }
    if (!output)
        return;
    StartProgress(m_comment, 0, 0);
    // The caller's output may already hold objects, so the count is remembered and a failed merge
    // removes just the new ones. With 5 before and 8 at the failure, indexes 7, 6 and 5 are freed,
    // from the end so that the rest do not move.
    const int before = output->ElementsCount();
    try
    {
        Merge(*output, extract);
    }
    catch (const std::exception& error)
    {
        // A line that cannot be read (a damaged layer) ends the merge: the objects made of the other lines are no
        // merged layer, so they go.
        while (output->ElementsCount() > before)
            output->FreeElementIndex(output->GetLastIndex());
        EndProgress();
        SetError(kAreasNotBuilt);
        platform::Notify().ShowError(m_comment + ": linie vrstev nelze přečíst (" + kernel::SayError(error) +
                                     "), sloučené plochy nevznikly.");
    }
}

// Gathers the lines of both sources into one collection, builds areas from that network, and gives
// each area a copy of the source object found at its label point. May throw while reading lines;
// DoIt then removes what was added to the output.
void TIntegrateAreaLayers::Merge(TEntity& into, bool extract)
{
    TEntity* output = &into;
    SetProgressText("Hledání linií..");
    if (!processing::PumpKeepsAlive(*this, output))
        return;
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Lines");
    // Made a child of the tool before it is filled, so an exception from the extractor does not
    // leave it without an owner.
    AddElement(lines);
    // Copies, so building the areas never cuts the lines of the source layers.
    auto extractor = kernel::MakeElement<TLineExtractor>();
    extractor->SetNoProgress(true);
    extractor->SetCopyLines(true);
    extractor->SetOutput(lines);
    // Both sources go into the same collection, so the builder sees the borders of the two layers
    // as one network and can form areas where they overlap.
    for (TEntity* source : extract ? std::vector<TEntity*>{m_areas1.Get(), m_areas2.Get()}
                                   : std::vector<TEntity*>{m_lines1.Get(), m_lines2.Get()})
    {
        extractor->SetInput(source);
        extractor->DoIt();
    }
    extractor.reset();
    // Recomputed once after both sources are in, so the extent covers all the lines before areas
    // are built from them.
    lines->ResetAndUpdate();
    if (lines->ElementsCount() > 0)
    {
        SetProgressText("Příprava QTree 1...");
        // The trees are laid over the source layers, not over the new areas: the question asked
        // later is which old object lies at a new area's label point.
        TRectEntityQTree& tree1 = TreeAsChild(*this, *m_areas1.Get(), "QT 1");
        SetProgressText("Příprava QTree 2...");
        TRectEntityQTree& tree2 = TreeAsChild(*this, *m_areas2.Get(), "QT 2");
        auto finder1 = FinderOn(tree1);
        auto finder2 = FinderOn(tree2);
        SetProgressText("Sofistikovaná tvorba ploch...");
        auto builder = RunQuietly(kernel::MakeElement<TCreateAreasFromLinesTool>(), lines);
        // A failed step leaves the sequence's Output at the step before (the cleaned lines): never areas.
        if (builder->GetError() != 0)
        {
            SetError(kAreasNotBuilt);
            EndProgress();
            return;
        }
        auto* built = dynamic_cast<TEntity*>(builder->GetOutput());
        if (built)
        {
            AddElement(built);
            SetProgressText("Sofistikovaná tvorba ploch ... FINÁLE");
            SetMaxProgress(built->GetLastIndex());
            for (int i = 0; i < built->ElementsCount(); ++i)
            {
                SetProgress(i);
                auto* area = dynamic_cast<TAreaElement*>(built->Get(i));
                if (!area)
                    continue;
                // The second layer has priority: where objects of both cover the label point, the
                // one from Areas2 is copied, and Areas1 is asked only when the second has nothing
                // there.
                TElement* source = FindAt(*finder2, area->GetRefX(), area->GetRefY());
                if (!source)
                    source = FindAt(*finder1, area->GetRefX(), area->GetRefY());
                // A copy, so the source layer keeps its object. A new area with no source object
                // under it, such as a gap enclosed by both layers, gets none and does not reach
                // the output.
                auto* copy = source ? dynamic_cast<TGeometryElement*>(CreateElementCopy(source)) : nullptr;
                if (!copy)
                    continue;
                // The copy keeps the attributes of its source, but its shape becomes the new area.
                copy->SetGeometry(area);
                output->AddElement(copy);
            }
            if (auto* extent = dynamic_cast<TRectEntity*>(output))
                extent->ResetAndUpdate();
        }
    }
    EndProgress();
}

// --- A layer from lines and label points ---

std::string TCreateAreasFromLinesAndPoints::NumberToPropertyName(int)
{
    return {};
}

// Creates the list on first use and keeps it as a child of the tool, so callers get the same list
// each time and must not free it.
TStringListElement* TCreateAreasFromLinesAndPoints::GetTransferModel()
{
    if (!m_transferModel.Get())
    {
        auto* model = kernel::NewElement<TStringListElement>();
        AddElement(model);
        m_transferModel = model;
    }
    return m_transferModel.Get();
}

// Changes nothing and returns the first problem found, so with several faults the order here
// decides which code the caller sees. A missing output is accepted, because DoIt creates one.
int TCreateAreasFromLinesAndPoints::CheckInputs() const
{
    if (Empty(dynamic_cast<TEntity*>(GetInput())))
        return kNoLines;
    if (Empty(m_points.Get()))
        return kNoPoints;
    const kernel::ElementClass* cls = GetMevraClass(m_areaClassName);
    // This check is what allows DoIt to cast a new instance of the class to TGeometryElement
    // without testing it.
    if (!cls || !cls->InheritsFrom(TGeometryElement::StaticClass()))
        return kNoAreaClass;
    if (GetOutput() && !dynamic_cast<TEntity*>(GetOutput()))
        return kOutputNoEntity;
    return kDone;
}

// Builds areas from the input lines, then walks the points: the first point to hit an area creates
// an object of the chosen class, gives it that area and copies properties over as the transfer
// model says. Areas that no point hits yield no object.
void TCreateAreasFromLinesAndPoints::DoIt()
{
    TTool::DoIt();
    SetError(CheckInputs());
    if (GetError() != kDone)
        return;
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    if (!output)
    {
        output = kernel::NewElement<TGeometryElementCollection>();
        AddElement(output);
        SetOutput(output);
    }
    // Blank captions get a default that is stored in the member, so it also holds for later runs.
    if (m_comment.empty())
        m_comment = GetName();
    StartProgress(m_comment, 0, 0);
    if (m_commentAreas.empty())
        m_commentAreas = "Areas";
    SetProgressText(m_commentAreas);
    if (!processing::PumpKeepsAlive(*this, output))
        return;
    // Each area a point finds takes that point as its label point, and the others go with this tool.
    auto areasFromLines = kernel::MakeElement<TAreasFromClearLines>();
    areasFromLines->SetPlaceLabelPoints(false);
    auto builder = RunQuietly(std::move(areasFromLines), GetInput());
    auto* built = dynamic_cast<TEntity*>(builder->GetOutput());
    if (builder->GetError() != 0)
    {
        // The builder's box has named the step; the caller must not add an empty or partial layer.
        SetError(kAreasNotBuilt);
        EndProgress();
        return;
    }
    if (!built)
    {
        EndProgress();
        return;
    }
    AddElement(built);

    if (m_commentModel.empty())
        m_commentModel = "Model";
    SetProgressText(m_commentModel);
    mapmodels::ElementAtPoint builtAreas(*built, "Areas QT");
    TEntity* points = m_points.Get();
    SetMaxProgress(points->GetLastIndex());
    SetProgress(0);
    const kernel::ElementClass* areaClass = GetMevraClass(m_areaClassName);
    TStringListElement* model = GetTransferModel();
    // Remembers the built areas already given out. When two points lie in one area, the first in
    // layer order gets it and the second creates nothing.
    std::unordered_set<const TAreaElement*> used;
    for (int i = 0; i < points->ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            // The local pointer to the points does not notice when the layer goes away, so the
            // link itself is tested as well.
            if (!processing::PumpKeepsAlive(*this, points) || !m_points.Get())
                return;
            if (i >= points->ElementsCount())
                break;
        }
        auto* point = dynamic_cast<TRectEntity*>(points->Get(i));
        if (!point)
            continue;
        auto* area = dynamic_cast<TAreaElement*>(builtAreas.At(point->GetRefX(), point->GetRefY()));
        if (!area || !used.insert(area).second)
            continue;
        area->SetAbsRefX(point->GetRefX());
        area->SetAbsRefY(point->GetRefY());
        auto* object = static_cast<TGeometryElement*>(areaClass->CreateInstance());
        if (auto* shared = dynamic_cast<TPolyLineAreaElement*>(area); shared && m_noLines)
        {
            // With NoLines set, the object gets a separate area made from the line-based one, and
            // the label point is set on that too. The built area stays behind with the tool, and
            // its entry in used still blocks further points.
            TAreaElement* own = shared->CreateAreaElement();
            own->SetAbsRefX(point->GetRefX());
            own->SetAbsRefY(point->GetRefY());
            area = own;
        }
        object->SetGeometry(area);
        output->AddElement(object);
        // Each model entry names two properties: GetNameAtIndex gives the one read from the point
        // and GetString the one written to the object. The value passes as text, so the two need
        // not have the same type.
        for (int m = 0; m < model->Count(); ++m)
            object->SetPropertyStringByName(model->GetString(m),
                                            point->GetPropertyStringByName(model->GetNameAtIndex(m)));
    }
    // Done once after the loop, so the output's extent takes in all the new objects.
    if (auto* extent = dynamic_cast<TRectEntity*>(output))
        extent->ResetAndUpdate();
    EndProgress();
}
