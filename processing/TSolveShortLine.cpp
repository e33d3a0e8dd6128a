/*
 * Removes a short line by moving the line ends that meet at one of its end nodes onto the other
 * node. A run gathers the lines nearby, has the network tools build nodes from them, gives the two
 * end nodes a status, picks the one to move and then edits the geometry. The status lives in the
 * node's name, and the later steps steer by comparing it. The working collections and node
 * references are shared between the steps, so these have to run in the order in which DoIt calls
 * them. With Test set, the run stops before the edit.
 */
#include "processing/TSolveShortLine.h"

#include "graphics/PlaneGeometry.h"
#include "kernel/PropInfo.h"
#include "kernel/TTool.h"
#include "linenet/TNode.h"
#include "linenet/TNodeConector.h"
#include "linenet/TPutNodesIntoQTree.h"
#include "linenet/TReadLinesIntoQTree.h"
#include "mapmodels/AreasFromLines.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <vector>

namespace {

constexpr kernel::PropInfo kShortLineProperties[] = {
    kernel::Property<&TSolveShortLine::GetLines, &TSolveShortLine::SetLines>("Lines").NotStored(),
    kernel::Property<&TSolveShortLine::GetBaseLines, &TSolveShortLine::SetBaseLines>("BaseLines").NotStored(),
    kernel::Property<&TSolveShortLine::GetLineTestTool, &TSolveShortLine::SetLineTestTool>("LineTestTool").NotStored(),
    kernel::Property<&TSolveShortLine::GetTestAll, &TSolveShortLine::SetTestAll>("TestAll"),
    kernel::Property<&TSolveShortLine::GetBaseAdmin, &TSolveShortLine::SetBaseAdmin>("BaseAdmin"),
    kernel::Property<&TSolveShortLine::GetTest, &TSolveShortLine::SetTest>("Test"),
    kernel::Property<&TSolveShortLine::GetSwap, &TSolveShortLine::SetSwap>("Swap"),
};

constexpr const char* kCannotSwap = "Nelze změnit pohyblivý uzel!";
constexpr const char* kCannotSolve = "Nelze řešit automaticky!";

// Node statuses, kept as the node's name.
const std::string kBase = "0";
const std::string kMovable = "1";
const std::string kMoving = "2";
const std::string kFixed = "3";

// A null collection or element counts as not held, so callers may pass a working collection that
// has not been made yet.
bool Holds(const TEntity* collection, const TElement* element)
{
    return collection && element && collection->IndexOf(element) >= 0;
}

/// Adds the element once, growing the collection's extent.
void AddOnce(TRectEntity& collection, TElement* element)
{
    if (!Holds(&collection, element))
        collection.AddAndUpdateRect(element);
}

/// Empties a working collection: its children are freed when nothing else holds them, else let go.
void Empty(TRectEntity* collection)
{
    if (!collection)
        return;
    collection->FreeAll();
    collection->ResetAndUpdate();
}

/// Runs one step of the line network over `input`, named by its progress title.
void Step(TTool& owner, TTool& step, const char* title, TElement* input)
{
    step.SetName(title);
    if (owner.GetInProgress())
        owner.SetProgressText(title);
    step.SetInput(input);
    step.DoIt();
}

/// The line geometries of the working collections, for the processed marks of the network reader.
void ClearMarks(const std::vector<TPolyLineString*>& collections)
{
    for (const TPolyLineString* collection : collections)
        for (int i = 0; collection && i < collection->ElementsCount(); ++i)
            if (auto* line = dynamic_cast<TGeometry*>(collection->Get(i)))
                line->SetIsDone(false);
}

TDoubleCoord NodePoint(const TNode& node)
{
    return {node.GetX(), node.GetY()};
}

TDoubleCoord SecondVertex(const TNodeBranch& branch)
{
    return {branch.GetX2(), branch.GetY2()};
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSolveShortLine, TSolveErrors, kShortLineProperties);

TSolveShortLine::TSolveShortLine() = default;

TSolveShortLine::~TSolveShortLine() = default;

// --- Settings and collections ---

TEntity* TSolveShortLine::GetLines() const
{
    return m_lines.Get();
}

void TSolveShortLine::SetLines(TEntity* lines)
{
    m_lines = lines;
}

TEntity* TSolveShortLine::GetBaseLines() const
{
    return m_baseLines.Get();
}

void TSolveShortLine::SetBaseLines(TEntity* lines)
{
    m_baseLines = lines;
}

TBooleanTool* TSolveShortLine::GetLineTestTool() const
{
    return m_lineTestTool.Get();
}

void TSolveShortLine::SetLineTestTool(TBooleanTool* tool)
{
    TBooleanTool* previous = m_lineTestTool.Get();
    // Setting the same tool again must change nothing: going on would free the very tool that is
    // about to be held.
    if (previous == tool)
        return;
    if (previous)
    {
        m_lineTestTool = nullptr;
        FreeElement(previous);
    }
    if (tool)
    {
        AddElement(tool);
        m_lineTestTool = tool;
    }
}

template <class Collection> Collection* TSolveShortLine::Working(kernel::Ref<Collection>& held, const char* name)
{
    // A collection that has been freed since the last call leaves the Ref empty and is made anew,
    // again as a child of this tool.
    if (Collection* collection = held.Get())
        return collection;
    auto* collection = kernel::NewElement<Collection>();
    collection->SetName(name);
    AddElement(collection);
    held = collection;
    return collection;
}

TPolyLineString* TSolveShortLine::GetBaseLin()
{
    return Working(m_baseLin, "BaseLin");
}

TPolyLineString* TSolveShortLine::GetTestLin()
{
    return Working(m_testLin, "TestLin");
}

TPolyLineString* TSolveShortLine::GetLin()
{
    return Working(m_lin, "Lin");
}

TGeometryElementCollection* TSolveShortLine::GetGeomLines()
{
    return Working(m_geomLines, "GeomLines");
}

TGeometryElementCollection* TSolveShortLine::GetNodes()
{
    return Working(m_nodes, "Nodes");
}

TNode* TSolveShortLine::GetStartNode() const
{
    return m_startNode.Get();
}

TNode* TSolveShortLine::GetEndNode() const
{
    return m_endNode.Get();
}

// --- The run ---

bool TSolveShortLine::MayMove(TPolyLineElement* line)
{
    TBooleanTool* tool = m_lineTestTool.Get();
    if (!tool)
        return true;
    tool->SetInput(line);
    tool->DoIt();
    return tool->GetResult();
}

void TSolveShortLine::Gather(TPolyLineElement& shortLine)
{
    // A short line from (10, 20) to (10.5, 20) gives the region 9 to 11.5 by 19 to 21. The margin
    // also gives a horizontal or vertical line a region with both width and height.
    const double x1 = shortLine.GetMinX() - 1, y1 = shortLine.GetMinY() - 1;
    const double x2 = shortLine.GetMaxX() + 1, y2 = shortLine.GetMaxY() + 1;
    TPolyLineString* baseLin = GetBaseLin();
    TPolyLineString* testLin = GetTestLin();
    TPolyLineString* lin = GetLin();
    TGeometryElementCollection* geomLines = GetGeomLines();
    const auto lineOf = [](TElement* child) -> TGeometry* {
        auto* object = dynamic_cast<TGeometryElement*>(child);
        return object ? object->GetGeometry() : nullptr;
    };
    // Base lines are read first, so a line present in both sources is already filed as a base or
    // test line when Lines is read.
    if (TEntity* baseLines = m_baseLines.Get())
        for (int i = 0; i < baseLines->ElementsCount(); ++i)
        {
            TElement* object = baseLines->Get(i);
            auto* line = dynamic_cast<TPolyLineElement*>(lineOf(object));
            if (!line || !line->IsOverRegion(x1, y1, x2, y2))
                continue;
            AddOnce(MayMove(line) ? static_cast<TRectEntity&>(*baseLin) : *testLin, line);
            // geomLines takes the map object, while the other collections take its geometry. Apply
            // needs the objects for the cleaner and for finding those left without geometry.
            AddOnce(*geomLines, object);
        }
    if (TEntity* lines = m_lines.Get())
        for (int i = 0; i < lines->ElementsCount(); ++i)
        {
            TElement* object = lines->Get(i);
            TGeometry* geometry = lineOf(object);
            if (!geometry)
                continue;
            // A geometry that is already filed keeps its collection, and just its map object is
            // added. The test comes before the region check, so lines kept in TestLin from an
            // earlier run are recognised here wherever they lie.
            if (Holds(baseLin, geometry) || Holds(testLin, geometry))
            {
                AddOnce(*geomLines, object);
                continue;
            }
            auto* line = dynamic_cast<TPolyLineElement*>(geometry);
            if (!line || !line->IsOverRegion(x1, y1, x2, y2))
                continue;
            AddOnce(m_testAll && !MayMove(line) ? static_cast<TRectEntity&>(*testLin) : *lin, line);
            AddOnce(*geomLines, object);
        }
}

bool TSolveShortLine::BuildNodes(TPolyLineElement& shortLine)
{
    const std::vector<TPolyLineString*> collections{GetTestLin(), GetBaseLin(), GetLin()};
    auto container = kernel::MakeElement<TRectEntity>();
    for (TPolyLineString* collection : collections)
        container->AddAndUpdateRect(collection);
    // The reader files a line once and marks it: marks left by another walk would hide lines from it.
    ClearMarks(collections);
    auto reader = kernel::MakeElement<TReadLinesIntoQTree>();
    Step(*this, *reader, "Načítání linií do QTREE", container.get());
    // The marks set by this reader are cleared as well, ahead of the error check, so a failed read
    // does not leave them behind for the next walk.
    ClearMarks(collections);
    // The reader has said why it built no network; the line is not judged on part of it.
    if (reader->GetError() != 0)
    {
        SetError(reader->GetError());
        return false;
    }
    TElement* tree = reader->GetOutput();
    if (!tree)
        return false;
    {
        auto nodes = kernel::MakeElement<TPutNodesIntoQTree>();
        Step(*this, *nodes, "Vytváření uzlů v QTREE", tree);
        // A line end left out of the nodes has been said; the line is not judged on part of the network.
        if (nodes->GetError() != 0)
        {
            SetError(nodes->GetError());
            return false;
        }
    }
    auto connector = kernel::MakeElement<TNodesConector>();
    connector->SetJoinDifferentLines(false);
    connector->SetDeletePseudoNodes(false);
    connector->SetMaxCoordsCount(200);
    Step(*this, *connector, "Zapojování uzlů v QTree", tree);
    // The connector has said which node failed; the line is not judged on part of the network either.
    if (connector->GetError() != 0)
    {
        SetError(connector->GetError());
        return false;
    }
    Step(*this, *kernel::MakeElement<TDeleteDirectRelationsToLinesInQTree>(), "Rušení QTree vazeb na linie", tree);

    TNode* start = nullptr;
    TNode* end = nullptr;
    TNodeBranch* startBranch = nullptr;
    TNodeBranch* endBranch = nullptr;
    // The flag chooses the end: true asks for the node where the line begins, false for the one
    // where it ends. The four pointers start as null, and the method answers true when all of them
    // were found.
    GiveNodeBranchForLine(&shortLine, true, start, startBranch);
    GiveNodeBranchForLine(&shortLine, false, end, endBranch);
    // The nodes outlive the tree in "Nodes"; the tree and the container go with the reader.
    if (start)
        GetNodes()->AddElement(start);
    // A line closed on itself has one node for both ends, which must not be added twice.
    if (end && end != start)
        GetNodes()->AddElement(end);
    // Stored even when one is missing, so GetStartNode and GetEndNode show which end had no node.
    m_startNode = start;
    m_endNode = end;
    m_startBranch = startBranch;
    m_endBranch = endBranch;
    return start && end && startBranch && endBranch;
}

int TSolveShortLine::Classify(TNode& node, TNodeBranch& shortBranch)
{
    node.SetName(kMovable);
    int baseLines = 0;
    // The walk starts beside the short line and stops on coming round to it, so the short line is
    // not judged itself. Two base lines and one plain line give the status "0" and the answer 2.
    for (TNodeBranch* branch = node.GetNextBranchRight(&shortBranch); branch && branch != &shortBranch;
         branch = node.GetNextBranchRight(branch))
    {
        if (Holds(m_testLin.Get(), branch->GetLine()))
        {
            // A test line outranks base lines, even those met before it, and ends the walk. The
            // count is then incomplete, but ChooseMovingNode uses the counts just when both nodes
            // may move.
            node.SetName(kFixed);
            break;
        }
        if (Holds(m_baseLin.Get(), branch->GetLine()))
        {
            node.SetName(kBase);
            ++baseLines;
        }
    }
    return baseLines;
}

double TSolveShortLine::AngleOfBaseLines(TNode& node, TNodeBranch& shortBranch)
{
    std::vector<TNodeBranch*> base;
    for (TNodeBranch* branch = node.GetNextBranchRight(&shortBranch); branch && branch != &shortBranch;
         branch = node.GetNextBranchRight(branch))
        if (Holds(m_baseLin.Get(), branch->GetLine()))
        {
            base.push_back(branch);
            // The first two base lines in walking order give the angle. ChooseMovingNode asks for
            // it when Classify has counted exactly two, so there is no third line to choose from.
            if (base.size() == 2)
                return Uhel2Usecek(SecondVertex(*base[0]), NodePoint(node), SecondVertex(*base[1]));
        }
    return -1;
}

double TSolveShortLine::AngleOfOtherLine(TNode& node, TNodeBranch& shortBranch)
{
    TNodeBranch* other = node.GetNextBranchRight(&shortBranch);
    if (!other || other == &shortBranch)
        return -1;
    return Uhel2Usecek(SecondVertex(shortBranch), NodePoint(node), SecondVertex(*other));
}

TNode* TSolveShortLine::ChooseMovingNode(int baseAtStart, int baseAtEnd)
{
    TNode& start = *m_startNode.Get();
    TNode& end = *m_endNode.Get();
    const bool startMovable = start.GetName() == kMovable;
    const bool endMovable = end.GetName() == kMovable;
    // When just one node may move, it is taken whatever the counts and angles are.
    if (startMovable != endMovable)
        return startMovable ? &start : &end;
    if (!startMovable)
        return nullptr;
    // Both nodes may move here. A count above 0 then means that BaseAdmin has turned a "0" into
    // "1", since Classify does not leave a node with base lines movable.
    if (baseAtStart > 0 || baseAtEnd > 0)
    {
        // With 2 base lines at the start and 1 at the end, the end moves. With 1 and 2, or 1 and
        // 1, control falls through to the start, and equal angles in the case of 2 and 2 give the
        // start too.
        if (baseAtEnd < baseAtStart)
            return &end;
        if (baseAtStart == 2 && baseAtEnd == 2)
            return AngleOfBaseLines(end, *m_endBranch.Get()) > AngleOfBaseLines(start, *m_startBranch.Get()) ? &end
                                                                                                             : &start;
        return &start;
    }
    const int startBranches = start.GetBranchCount();
    const int endBranches = end.GetBranchCount();
    // The same order of tests with branches: 4 at the start and 3 at the end move the end, 3 and 3
    // the start. The short line is one of the branches, so 2 means one other line.
    if (endBranches < startBranches)
        return &end;
    if (startBranches == 2 && endBranches == 2)
        return AngleOfOtherLine(end, *m_endBranch.Get()) > AngleOfOtherLine(start, *m_startBranch.Get()) ? &end
                                                                                                         : &start;
    return &start;
}

void TSolveShortLine::Apply(TPolyLineElement& shortLine)
{
    TNode* start = m_startNode.Get();
    TNode* end = m_endNode.Get();
    TNode* moving = start->GetName() == kMoving ? start : end->GetName() == kMoving ? end : nullptr;
    if (!moving)
    {
        // Reached when ChooseMovingNode found no node, for example with "0" at both ends and
        // BaseAdmin off.
        platform::Notify().ShowWarning(kCannotSolve);
        return;
    }
    TNode* fixed = moving == start ? end : start;
    TNodeBranch* shortBranch = moving == start ? m_startBranch.Get() : m_endBranch.Get();

    // The ends of the moving node's lines go to the fixed node.
    std::vector<TNodeBranch*> branches;
    // The walk begins with the short line's own branch, so its end is moved like the others. The
    // branches are listed first, so the walk round the node is finished before any coordinate
    // changes.
    for (TNodeBranch* branch = shortBranch; branch;)
    {
        branches.push_back(branch);
        branch = moving->GetNextBranchRight(branch);
        if (branch == shortBranch)
            break;
    }
    std::vector<kernel::Ref<TPolyLineElement>> moved;
    for (TNodeBranch* branch : branches)
    {
        TPolyLineElement* line = branch->GetLine();
        // Vertex 0 is counted from the end that meets the node, so a line that finishes there is
        // edited at its last vertex, not at its first.
        T2DCoordinate* vertex = line ? line->GetOrientedCoordElement(0, branch->GetLineBegin()) : nullptr;
        if (!vertex)
            continue;
        vertex->SetX(fixed->GetX());
        vertex->SetY(fixed->GetY());
        line->MarkEdited();
        line->RecalculateRect();
        line->CalculateLabelProps();
        if (Holds(m_baseLin.Get(), line))
            start->SetName(kBase);
        // Held as Refs, because a moved line may be freed below, as a line without length or by
        // the cleaner, before its areas are handled.
        moved.emplace_back(line);
    }

    // Lines left without length go (the short line among them), then the cleaner joins what met.
    kernel::Ref<TPolyLineElement> shortRef(&shortLine);
    for (TPolyLineString* collection : {GetLin(), GetBaseLin()})
    {
        // The lines are listed first and freed afterwards, because freeing a line takes it out of
        // the collection being walked.
        std::vector<TPolyLineElement*> zero;
        for (int i = 0; i < collection->ElementsCount(); ++i)
            if (auto* line = dynamic_cast<TPolyLineElement*>(collection->Get(i)); line && line->GetLength() == 0.0)
                zero.push_back(line);
        for (TPolyLineElement* line : zero)
            kernel::Free(line);
    }
    TGeometryElementCollection* geomLines = GetGeomLines();
    geomLines->ResetAndUpdate();
    {
        auto cleaner = kernel::MakeElement<TClearLines>();
        cleaner->SetInput(geomLines);
        cleaner->DoIt();
        // The ends are moved already; the cleaner's box has said why they are not joined, the repair answers it.
        if (cleaner->GetError() != 0)
            SetError(cleaner->GetError());
    }

    // A short line with further vertices between its ends can keep some length and survive the
    // step above; its branch is then taken off the fixed node.
    if (TPolyLineElement* line = shortRef.Get())
        if (TNodeBranch* branch = fixed->GetBranchOfLineSimp(line))
            fixed->FreeElement(branch);
    // The pointer moving must not be used after this line.
    m_nodes->FreeElement(moving);

    // Objects whose line was freed above have no geometry now. They are listed before any is
    // freed, since freeing them shrinks GeomLines.
    std::vector<TElement*> emptied;
    for (int i = geomLines->ElementsCount() - 1; i >= 0; --i)
        if (auto* object = dynamic_cast<TGeometryElement*>(geomLines->Get(i)); object && !object->GetGeometry())
            emptied.push_back(object);
    for (TElement* object : emptied)
        kernel::Free(object);

    // This comes last, so the areas are measured on lines the cleaner has finished with; lines
    // freed meanwhile are skipped.
    for (const kernel::Ref<TPolyLineElement>& line : moved)
        if (TPolyLineElement* alive = line.Get())
            processing::AreasFollowLine(*alive);
}

void TSolveShortLine::DoIt()
{
    TSolveErrors::DoIt();
    // An error left from an earlier run would suppress the warning for a line that cannot be
    // solved.
    SetError(0);
    auto* shortLine = dynamic_cast<TPolyLineElement*>(GetInput());
    if (!shortLine)
        return;
    // The results of the last run are dropped before anything new is gathered, so a failed build
    // leaves no earlier nodes or branches to be read.
    Empty(GetBaseLin());
    Empty(GetLin());
    Empty(GetGeomLines());
    Empty(GetNodes());
    m_startNode = nullptr;
    m_endNode = nullptr;
    m_startBranch = nullptr;
    m_endBranch = nullptr;

    Gather(*shortLine);
    if (!BuildNodes(*shortLine) || m_startNode.Get() == m_endNode.Get())
    {
        // A line without nodes at both ends, or closed on itself, is no short line between two nodes; a network
        // that could not be built has been said by its reader.
        if (!m_test && GetError() == 0)
            platform::Notify().ShowWarning(kCannotSolve);
        return;
    }
    TNode& start = *m_startNode.Get();
    TNode& end = *m_endNode.Get();
    const int baseAtStart = Classify(start, *m_startBranch.Get());
    const int baseAtEnd = Classify(end, *m_endBranch.Get());
    if (start.GetName() == kFixed && end.GetName() == kFixed)
    {
        m_swap = false;
        return;
    }
    // The counts were taken before this change, so they still guide the choice between the nodes.
    // A "3" is not touched: a test line holds its node even with BaseAdmin.
    if (m_baseAdmin)
        for (TNode* node : {&start, &end})
            if (node->GetName() == kBase)
                node->SetName(kMovable);

    TNode* chosen = ChooseMovingNode(baseAtStart, baseAtEnd);
    if (chosen)
    {
        chosen->SetName(kMoving);
        if (m_swap)
        {
            TNode& other = chosen == &start ? end : start;
            // With the start chosen and "1" at the end, the swap leaves "1" at the start and "2"
            // at the end. With "0" or "3" at the end, the first choice keeps its "2".
            if (other.GetName() == kMovable)
            {
                other.SetName(kMoving);
                chosen->SetName(kMovable);
            }
            else
            {
                // Test stays set after this, so later runs do not edit either until it is cleared.
                platform::Notify().ShowWarning(kCannotSwap);
                m_swap = false;
                m_test = true;
            }
        }
    }
    else
        m_swap = false;
    if (!m_test)
        Apply(*shortLine);
}
