/*
 * Pulls the lines of one layer onto the fixed lines of another, within the gravity distance. DoIt
 * first cuts both layers at their breaks and finds their nodes; a marking pass then tells which
 * nodes have a counterpart, and the remaining ones cut the lines they lie on. The nodes are found
 * again, and a moving pass puts source nodes on their targets and ties lines that leave in similar
 * directions into bridges. A bridge met at both ends copies the whole fixed line, and those left
 * over are settled in part at the end. The passes share the working entities held in the tool's
 * fields and two sets of solved nodes and lines, which must be emptied together with them.
 */
#include "mapmodels/TSynchronizeLinesByGravity.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TQuickEntity.h"
#include "linenet/TNode.h"
#include "linenet/TPointLineSnapTool.h"
#include "linenet/TSingularity.h"
#include "mapmodels/TFindBreakLineConnections.h"
#include "mapmodels/TFindSingularities.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr kernel::PropInfo kBridgeProperties[] = {
    kernel::Property<&THBridge::GetA1, &THBridge::SetA1>("A1"),
    kernel::Property<&THBridge::GetA2, &THBridge::SetA2>("A2"),
    kernel::Property<&THBridge::GetA1b, &THBridge::SetA1b>("A1b"),
    kernel::Property<&THBridge::GetA2b, &THBridge::SetA2b>("A2b"),
    kernel::Property<&THBridge::GetSameDirection, &THBridge::SetSameDirection>("SameDirection"),
    kernel::Property<&THBridge::GetDone, &THBridge::SetDone>("Done"),
    kernel::Property<&THBridge::GetA1Index, &THBridge::SetA1Index>("A1Index"),
    kernel::Property<&THBridge::GetA2Index, &THBridge::SetA2Index>("A2Index"),
    kernel::Property<&THBridge::GetA1Index1, &THBridge::SetA1Index1>("A1Index1"),
    kernel::Property<&THBridge::GetA2Index1, &THBridge::SetA2Index1>("A2Index1"),
};

constexpr kernel::PropInfo kSynchronizeProperties[] = {
    kernel::Property<&TSynchronizeLinesByGravity::GetLines, &TSynchronizeLinesByGravity::SetLines>("Lines"),
    kernel::Property<&TSynchronizeLinesByGravity::GetFixedLines, &TSynchronizeLinesByGravity::SetFixedLines>(
        "FixedLines"),
    kernel::Property<&TSynchronizeLinesByGravity::GetGravity, &TSynchronizeLinesByGravity::SetGravity>("Gravity"),
    kernel::Property<&TSynchronizeLinesByGravity::GetGIndexSetting, &TSynchronizeLinesByGravity::SetGIndexSetting>(
        "GIndexSetting"),
    kernel::Property<&TSynchronizeLinesByGravity::GetTest, &TSynchronizeLinesByGravity::SetTest>("Test"),
};

/// Progress moves, and the queue is pumped, every this many nodes.
constexpr int kProgressStep = 50;
/// Nodes are snapped onto lines within this share of the gravity.
constexpr double kNodeSnapShare = 0.75;
/// Branches running within this angle of each other continue one another.
constexpr double kBridgeAngle = std::numbers::pi / 6;

/// GIndex marks of what happened to a line.
constexpr std::int32_t kMarkStart = 1;
// This mark and the next two are added to what the line already has: a line at 1 that gets one
// bridge and is then replaced as a whole ends at 1 + 10 + 200 = 211.
constexpr std::int32_t kMarkBridge = 10;
constexpr std::int32_t kMarkSecondBridge = 30;
constexpr std::int32_t kMarkWhole = 200;
// This mark and the next are written over the old value, so the 10 here is a final value and not
// the step that kMarkBridge adds.
constexpr std::int32_t kMarkCutBack = 10;
constexpr std::int32_t kMarkTakesOver = 9;

/// The entity as one with elements; null otherwise.
TEntity* NonEmpty(TEntity* entity)
{
    return entity && entity->ElementsCount() > 0 ? entity : nullptr;
}

/// The difference of two directions folded into 0 .. π.
double AngleBetween(double a1, double a2)
{
    // Directions on either side of zero stay close: 0.1 and 6.2 differ by 6.1, which folds to
    // about 0.18.
    double d = std::fmod(std::abs(a1 - a2), 2 * std::numbers::pi);
    return d > std::numbers::pi ? 2 * std::numbers::pi - d : d;
}

/// The branches of a node, in child order.
std::vector<TNodeBranch*> BranchesOf(TNode& node)
{
    std::vector<TNodeBranch*> branches;
    for (int i = 0; i < node.ElementsCount(); ++i)
        if (auto* branch = dynamic_cast<TNodeBranch*>(node.Get(i)))
            branches.push_back(branch);
    return branches;
}

/// The vertices of a line in order, as coordinates.
std::vector<TDoubleCoord> VerticesOf(const TPolyLineElement& line, bool forward)
{
    std::vector<TDoubleCoord> points;
    const int count = line.GetCoordsCount();
    points.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        TDoubleCoord p{};
        line.GetOrientedCoord(i, forward, p.X, p.Y);
        points.push_back(p);
    }
    return points;
}

void RecalculateExtentAndLabel(TPolyLineElement& line)
{
    line.RecalculateRect();
    line.CalculateLabelProps();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(THBridge, TOwnerEntity, kBridgeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSynchronizeLinesByGravity, TTool, kSynchronizeProperties);

// --- THBridge ---

void THBridge::Hold(kernel::Ref<TPolyLineElement>& field, TPolyLineElement* line)
{
    TPolyLineElement* current = field.Get();
    if (current == line)
        return;
    // The other field may name the same line: the bridge lets it go only when neither does any more.
    field = line;
    // The field is already overwritten, so both comparisons see the new pair: with L in A1 and A2,
    // setting A1 to M leaves L owned on behalf of A2.
    if (current && current != m_a1.Get() && current != m_a2.Get())
        RemoveElement(current);
    // A line already owned through the other field is not added again, so naming it twice still
    // makes the bridge its owner once.
    if (line && !line->IsMyOwner(this))
        AddElement(line);
}

void THBridge::SetA1(TPolyLineElement* line)
{
    Hold(m_a1, line);
}

void THBridge::SetA2(TPolyLineElement* line)
{
    Hold(m_a2, line);
}

// --- Cutting ---

TPolyLineElement* TSynchronizeLinesByGravity::SplitLineAt(TPolyLineElement& line, int k)
{
    // Only an inner vertex can cut, since a cut at either end would leave a piece of one vertex.
    // Vertex k goes to both parts: of five vertices cut at 2, the piece gets 0, 1, 2 and the line
    // keeps 2, 3, 4.
    if (k <= 0 || k >= line.GetCoordsCount() - 1)
        return nullptr;
    auto* piece = kernel::NewElement<TPolyLineElement>();
    for (int i = 0; i <= k; ++i)
        piece->AddXY(line.GetX(i), line.GetY(i));
    // Removed from k - 1 downwards, so that the indexes still to be removed do not shift.
    for (int i = k - 1; i >= 0; --i)
        line.FreeElementIndex(i);
    RecalculateExtentAndLabel(*piece);
    RecalculateExtentAndLabel(line);
    line.SetAngle(0);
    // Sent, not posted: the owners (the layer element holding the line) take the piece before the next cut.
    line.SendMsgToOwners(tm_DivideGeometry, piece);
    if (piece->NoOwners())
    {
        // Nobody holds the piece: its vertices go back into the line rather than being lost.
        for (int i = k - 1; i >= 0; --i)
            line.InsertXY(0, piece->GetX(i), piece->GetY(i));
        // Each vertex went in at index 0, from k - 1 down to 0, which restores the old order in
        // front of vertex k.
        RecalculateExtentAndLabel(line);
        kernel::Free(piece);
        return nullptr;
    }
    return piece;
}

// --- Working entities ---

TEntity* TSynchronizeLinesByGravity::WorkingEntity(const std::string& name) const
{
    // By field, not by the entity's name: the lists of solved nodes and lines are plain lists, which keep no name.
    const std::pair<const char*, TEntity*> entities[] = {
        {"DstNode", m_dstNodes},     {"SrcNode", m_srcNodes},   {"DestNode QT", m_destNodeTree},
        {"Solved N", m_solvedNodes}, {"Komplement", m_bridges}, {"Solved L", m_solvedLines},
    };
    // An entity that is not built yet, or was freed by Keep, gives null just as an unknown name
    // does.
    for (auto [entityName, entity] : entities)
        if (name == entityName)
            return entity;
    return nullptr;
}

// Replaces one working entity: the old one is freed, the new one is stored, named and made a child
// of the tool. With null for fresh it just frees the old one and leaves the field null, which is
// how the fields are reset.
TEntity* TSynchronizeLinesByGravity::Keep(TEntity*& field, TEntity* fresh, const std::string& name)
{
    if (field)
    {
        // The lists of solved nodes and lines never owned what they list.
        if (field->Is<TQuickEntity>())
            field->Clear();
        FreeElement(field);
    }
    field = fresh;
    if (fresh)
    {
        fresh->SetName(name);
        AddElement(fresh);
    }
    return fresh;
}

void TSynchronizeLinesByGravity::FreeWorkingEntities()
{
    // The bridges go first: they hold lines and nodes hold them too.
    Keep(m_bridges, nullptr, "");
    Keep(m_solvedLines, nullptr, "");
    Keep(m_solvedNodes, nullptr, "");
    Keep(m_destNodeTree, nullptr, "");
    Keep(m_dstNodes, nullptr, "");
    Keep(m_srcNodes, nullptr, "");
    // The sets compare bare pointers. An entry left from an earlier run could match the address of
    // a new node or line and make that one pass for solved.
    m_solvedNodeSet.clear();
    m_solvedLineSet.clear();
}

void TSynchronizeLinesByGravity::Destroy()
{
    FreeWorkingEntities();
    TTool::Destroy();
}

void TSynchronizeLinesByGravity::AddSolvedNode(TNode* node)
{
    // The set filters out repeats and answers the membership tests, while the list shows the nodes
    // in order of arrival. The list must exist by now, so DoIt makes it before the first pass.
    if (m_solvedNodeSet.insert(node).second)
        m_solvedNodes->AddElement(node);
}

void TSynchronizeLinesByGravity::AddSolvedLine(TPolyLineElement* line)
{
    if (m_solvedLineSet.insert(line).second)
        m_solvedLines->AddElement(line);
}

// --- GIndex marks ---

void TSynchronizeLinesByGravity::MarkAll(TEntity& layer)
{
    for (int i = 0; i < layer.ElementsCount(); ++i)
    {
        TElement* element = layer.Get(i);
        if (auto* holder = dynamic_cast<TGeometryElement*>(element))
            holder->SetGIndex(kMarkStart);
        else if (auto* geometry = dynamic_cast<TGeometry*>(element))
            geometry->SetGIndex(kMarkStart);
    }
}

void TSynchronizeLinesByGravity::AddGIndex(TPolyLineElement* line, std::int32_t delta)
{
    if (m_gIndexSetting && line)
        line->SetGIndex(line->GetGIndex() + delta);
}

void TSynchronizeLinesByGravity::SetGIndex(TPolyLineElement* line, std::int32_t value)
{
    if (m_gIndexSetting && line)
        line->SetGIndex(value);
}

// --- Steps ---

std::string TSynchronizeLinesByGravity::NumberToPropertyName(int number)
{
    // Lines has no number here; DoIt takes it from the tool's input when the property is null or
    // empty.
    switch (number)
    {
    case 0:
        return "FixedLines";
    case 1:
        return "Gravity";
    case 2:
        return "Test";
    default:
        return "";
    }
}

void TSynchronizeLinesByGravity::DoIt()
{
    SetError(0);
    TEntity* lines = NonEmpty(m_lines.Get());
    if (!lines)
        if (auto* input = dynamic_cast<TEntity*>(GetInput()))
        {
            // The input stays in Lines after the run, so later runs use it for as long as it has
            // elements.
            m_lines = input;
            lines = NonEmpty(input);
        }
    if (!lines)
    {
        SetError(1);
        return;
    }
    TEntity* fixed = NonEmpty(m_fixedLines.Get());
    if (!fixed)
    {
        SetError(2);
        return;
    }
    // A call refused above with error 1 or 2 leaves the working entities of the previous run as
    // they were; from here on they are gone.
    FreeWorkingEntities();
    StartProgress("Gravitace T linií...", 0, 0);
    if (m_gIndexSetting)
    {
        MarkAll(*lines);
        MarkAll(*fixed);
    }
    SetProgressText("Singularities 1");
    // The breaks are cut before any node is looked for, because the new line ends made by the cuts
    // have to take part in the matching.
    CutAtBreaks(*fixed);
    SetProgressText("Singularities 2");
    CutAtBreaks(*lines);

    FindDestinationNodes(*fixed, *lines);
    Keep(m_solvedNodes, kernel::NewElement<TQuickEntity>(), "Solved N");
    Keep(m_bridges, kernel::NewElement<TOwnerEntity>(), "Komplement");
    // Nothing moves in this pass. It fills the solved set with the nodes that have a counterpart,
    // and the cutting below skips those.
    RunNodePass(NodePass::Marking);

    // Works crosswise: an unmatched node of the fixed layer cuts a moving line, and an unmatched
    // node of the moving layer cuts a fixed one. The second node search can then find a partner
    // where there was only the middle of a line.
    CutWhereNodesLie(*m_dstNodes, *lines);
    CutWhereNodesLie(*m_srcNodes, *fixed);
    // The cuts have changed the lines, so the nodes found before no longer describe them. The set,
    // the list and the tree that point to the old destination nodes are emptied before the nodes
    // themselves are freed.
    m_solvedNodeSet.clear();
    m_solvedNodes->Clear();
    Keep(m_destNodeTree, nullptr, "");
    Keep(m_dstNodes, nullptr, "");

    SetProgressText("Destination nodes again");
    FindDestinationNodes(*fixed, *lines);
    Keep(m_solvedLines, kernel::NewElement<TQuickEntity>(), "Solved L");
    RunNodePass(NodePass::Moving);

    // Waits until the whole pass is over, since a node late in the list may still settle a bridge
    // as a whole. The bridges not done by then were not matched at their second end.
    for (int i = 0; i < m_bridges->ElementsCount(); ++i)
        if (auto* bridge = dynamic_cast<THBridge*>(m_bridges->Get(i)); bridge && !bridge->GetDone())
            SynchronizePartly(*bridge);
}

void TSynchronizeLinesByGravity::CutAtBreaks(TEntity& layer)
{
    auto finder = kernel::MakeElement<TFindSingularities>();
    finder->SetInput(&layer);
    finder->DoIt();
    auto* breaks = dynamic_cast<TEntity*>(finder->GetOutput());
    if (!breaks)
        return;
    // Each break is an owner of its line: a cut moves it onto the piece that now holds its vertex.
    for (int i = 0; i < breaks->ElementsCount(); ++i)
        if (auto* mark = dynamic_cast<TSingularity*>(breaks->Get(i)); mark && mark->GetLine())
        {
            // Line and index are read from the mark only now, because an earlier cut renumbers the
            // vertices: after a cut at 2, the old vertex 5 has index 3 on the shortened line.
            SplitLineAt(*mark->GetLine(), mark->GetCoordIndex());
            kernel::PumpMessages();
        }
}

// Returns an entity that the caller must take over, as FindDestinationNodes does through Keep.
// When the finder gives no output the result is an empty entity and not null, so the loops over
// nodes need no test.
TEntity* TSynchronizeLinesByGravity::FindNodes(TEntity& layer)
{
    auto finder = kernel::MakeElement<TFindBreakLineConnections>();
    finder->SetAllNodes(true);
    finder->SetInput(&layer);
    finder->DoIt();
    auto* nodes = dynamic_cast<TEntity*>(finder->GetOutput());
    if (!nodes)
        return kernel::NewElement<TOwnerEntity>();
    // Taken from the finder, which would free it with itself.
    finder->RemoveElement(nodes);
    return nodes;
}

void TSynchronizeLinesByGravity::FindDestinationNodes(TEntity& fixed, TEntity& moving)
{
    SetProgressText("Destination nodes");
    Keep(m_dstNodes, FindNodes(fixed), "DstNode");
    SetProgressText("Source nodes");
    Keep(m_srcNodes, FindNodes(moving), "SrcNode");
    SetProgressText("Destination nodes QTree");
    // Filed at their points: a node's extent covers its whole lines, far more than the search needs.
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    // The bounds start reversed, so the first node sets all four. The upper ones need lowest(),
    // because min() of a double is the smallest positive number and would be wrong for negative
    // coordinates.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    std::vector<TNode*> nodes;
    for (int i = 0; i < m_dstNodes->ElementsCount(); ++i)
        if (auto* node = dynamic_cast<TNode*>(m_dstNodes->Get(i)))
        {
            nodes.push_back(node);
            minX = std::min(minX, node->GetX());
            minY = std::min(minY, node->GetY());
            maxX = std::max(maxX, node->GetX());
            maxY = std::max(maxY, node->GetY());
        }
    if (!nodes.empty())
    {
        // The margin of 1 keeps the rectangle from having no width or height: a single node at
        // (10, 20) gives 9 to 11 by 19 to 21.
        tree->SetForRectangle(minX - 1, minY - 1, maxX + 1, maxY + 1);
        for (TNode* node : nodes)
            tree->AddRectElement(node, node->GetX(), node->GetY(), node->GetX(), node->GetY());
    }
    // The tree is stored even when there were no nodes, so TargetOf can search it without a null
    // test.
    Keep(m_destNodeTree, tree, "DestNode QT");
}

void TSynchronizeLinesByGravity::CutWhereNodesLie(TEntity& nodes, TEntity& targetLayer)
{
    SetProgressText("Nodes Snapping...");
    SetMaxProgress(nodes.GetLastIndex());
    auto builder = kernel::MakeElement<TAddEntityToQTree>();
    auto* linesTree = kernel::NewElement<TRectEntityQTree>();
    linesTree->SetName("Lines QT");
    AddElement(linesTree);
    builder->SetNoProgress(true);
    builder->SetInput(&targetLayer);
    builder->SetOutput(linesTree);
    builder->DoIt();
    builder.reset();

    auto snapper = kernel::MakeElement<TPointLineSnapTool>();
    snapper->SetFrameQT(linesTree);
    snapper->SetSnapToLine(true);
    snapper->SetSnapToLinePoint(true);
    snapper->SetSnapToLineBody(true);
    snapper->SetSnapInAngle(false);
    snapper->SetNotEnds(false);
    // Tighter than the node search, which uses the full gravity: with a gravity of 8, a node cuts
    // lines up to 6 away.
    snapper->SetSnapDistance(kNodeSnapShare * m_gravity);
    for (int i = 0; i < nodes.ElementsCount(); ++i)
    {
        if (i % kProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
        }
        auto* node = dynamic_cast<TNode*>(nodes.Get(i));
        // Solved nodes have a counterpart and need no cut. A snap to a line's end is passed over
        // too, as there is nothing to split there.
        if (!node || IsSolvedNode(node) || !snapper->SnapAt(node->GetX(), node->GetY()) || snapper->GetWasEnd())
            continue;
        TPolyLineElement* line = snapper->GetSnappedLine();
        if (!line)
            continue;
        // For a snap to a vertex this is the index to cut at. For a snap between vertices it is
        // the start of the segment, so the new vertex goes in one further: on the segment from 2
        // to 3 it becomes vertex 3, and the cut is made there.
        int at = snapper->GetSnapIndex();
        if (snapper->GetSnapStatus() == snap_Body)
        {
            ++at;
            line->InsertXY(at, snapper->GetSnapX(), snapper->GetSnapY());
        }
        SplitLineAt(*line, at);
    }
    FreeElement(linesTree);
}

// --- Node passes ---

TNode* TSynchronizeLinesByGravity::TargetOf(TNode& node)
{
    const double x = node.GetX();
    const double y = node.GetY();
    const int branches = node.GetBranchCount();
    TNode* nearest = nullptr;
    TNode* nearestSame = nullptr;
    TNode* most = nullptr;
    double nearestDistance = 0, sameDistance = 0, mostDistance = 0;
    int mostBranches = 0;
    static_cast<TQTree*>(m_destNodeTree)
        ->ForEachOverRectangle(x - m_gravity, y - m_gravity, x + m_gravity, y + m_gravity, [&](TElement* element) {
            auto* candidate = static_cast<TNode*>(element);
            const double d = Distance(x, y, candidate->GetX(), candidate->GetY());
            // The tree is asked for a square, the gravity is a radius: with a gravity of 10, a
            // node 9 to the right and 9 up lies in the square but about 12.7 away, and is dropped.
            if (d > m_gravity)
                return true;
            if (!nearest || d < nearestDistance)
            {
                nearest = candidate;
                nearestDistance = d;
            }
            const int count = candidate->GetBranchCount();
            if (count == branches && (!nearestSame || d < sameDistance))
            {
                nearestSame = candidate;
                sameDistance = d;
            }
            if (!most || count > mostBranches || (count == mostBranches && d < mostDistance))
            {
                most = candidate;
                mostBranches = count;
                mostDistance = d;
            }
            return true;
        });
    if (!nearest)
        return nullptr;
    // The node with the most branches leads, unless one with the same branch count as the source
    // is nearer. Take a source with three branches and candidates with four at distance 8, three
    // at 6 and two at 1: the choice goes from 8 to 6, and then to the one at 1, because half of 6
    // is more than 1. Were the last one at 4, the node at 6 would stay.
    TNode* target = most;
    double targetDistance = mostDistance;
    if (nearestSame && mostDistance > sameDistance)
    {
        target = nearestSame;
        targetDistance = sameDistance;
    }
    // A node far off for its branch count loses to one much nearer.
    if (targetDistance / 2 > nearestDistance)
        target = nearest;
    return target;
}

// Walks the source nodes and finds a target for each, under the same conditions in both passes.
// Marking records the pairs in the solved set; Moving hands each pair to MoveNode.
void TSynchronizeLinesByGravity::RunNodePass(NodePass pass)
{
    SetProgressText("Nodes moving ... test");
    SetMaxProgress(m_srcNodes->GetLastIndex());
    for (int i = 0; i < m_srcNodes->ElementsCount(); ++i)
    {
        if (i % kProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
        }
        auto* node = dynamic_cast<TNode*>(m_srcNodes->Get(i));
        if (!node)
            continue;
        const std::vector<TNodeBranch*> branches = BranchesOf(*node);
        // A short free line is not pulled: its free end would follow the other end's node.
        if (branches.size() == 1 && branches[0]->GetLine() && branches[0]->GetLine()->GetLength() < m_gravity)
            continue;
        TNode* target = TargetOf(*node);
        if (!target)
            continue;
        if (pass == NodePass::Marking)
        {
            // The first source node to reach a target claims it. A later one with the same target
            // stays unsolved and may therefore still cut a fixed line in CutWhereNodesLie.
            if (!IsSolvedNode(target))
            {
                AddSolvedNode(target);
                AddSolvedNode(node);
            }
            continue;
        }
        MoveNode(*node, *target);
    }
}

// Ties the node's lines to those of the target first, then moves the node and the line ends that
// meet in it. For each line either a bridge made at its other end is completed, or the target
// branch closest in direction becomes the partner in a new bridge.
void TSynchronizeLinesByGravity::MoveNode(TNode& node, TNode& target)
{
    const std::vector<TNodeBranch*> targetBranches = BranchesOf(target);
    for (TNodeBranch* b1 : BranchesOf(node))
    {
        TPolyLineElement* l1 = b1->GetLine();
        if (!l1)
            continue;
        auto* held = static_cast<THBridge*>(l1->FindOwnerClass(THBridge::StaticClass()));
        // The line may also be owned by a bridge outside this run's list; that one must not count.
        if (held && !held->IsMyOwner(m_bridges))
            held = nullptr;
        const double a1 = b1->GetAngle();
        TNodeBranch* partner = nullptr;
        // Starting at the limit makes it exclusive: a branch 30 degrees off is refused, and of two
        // at 25 and 10 degrees the second wins.
        double best = kBridgeAngle;
        for (TNodeBranch* b2 : targetBranches)
        {
            TPolyLineElement* l2 = b2->GetLine();
            if (!l2)
                continue;
            // The bridge already joins these two lines, so they meet at both ends and the whole
            // course can be copied. The partner is cleared because an earlier branch of this loop
            // may have set it, and a second bridge for the line is not wanted.
            if (held && l2->IsMyOwner(held))
            {
                if (!held->GetDone())
                    SynchronizeWhole(*held);
                partner = nullptr;
                break;
            }
            const double d = AngleBetween(a1, b2->GetAngle());
            if (d < best)
            {
                best = d;
                partner = b2;
            }
        }
        if (!partner)
            continue;
        TPolyLineElement* l2 = partner->GetLine();
        // The larger step shows that the moving line was already in a bridge: a line at 1 goes to
        // 11 with its first and to 41 with its second.
        const std::int32_t mark = held ? kMarkSecondBridge : kMarkBridge;
        AddGIndex(l1, mark);
        AddGIndex(l2, mark);
        auto* bridge = kernel::NewElement<THBridge>();
        m_bridges->AddElement(bridge);
        // A1 is the fixed line and A2 the moving one; both synchronizing methods rely on this
        // order.
        bridge->SetA1(l2);
        bridge->SetA2(l1);
        bridge->SetA1b(partner->GetLineBegin());
        bridge->SetA2b(b1->GetLineBegin());
        // True when both lines begin at the node or both end there. If the fixed line begins here
        // and the moving one ends here, it is false, and SynchronizeWhole passes that on as the
        // direction of the copy.
        bridge->SetSameDirection(bridge->GetA1b() == bridge->GetA2b());
    }
    const double x = target.GetX();
    const double y = target.GetY();
    node.SetX(x);
    node.SetY(y);
    AddSolvedNode(&target);
    node.SetByDoubleRect({x - 1, y - 1, x + 1, y + 1});
    node.SetAbsRefX(x);
    node.SetAbsRefY(y);
    for (TNodeBranch* branch : BranchesOf(node))
        if (TPolyLineElement* line = branch->GetLine())
        {
            // A line that begins at the node has its vertex 0 there, otherwise its last one. Only
            // that vertex moves; the rest of the line follows when its bridge is settled.
            const int end = branch->GetLineBegin() ? 0 : line->GetCoordsCount() - 1;
            line->SetX(end, x);
            line->SetY(end, y);
            line->RecalculateRect();
        }
}

// --- Synchronization of bridges ---

void TSynchronizeLinesByGravity::SynchronizeWhole(THBridge& bridge)
{
    TPolyLineElement* fixed = bridge.GetA1();
    TPolyLineElement* moving = bridge.GetA2();
    if (!fixed || !moving)
        return;
    AddGIndex(fixed, kMarkWhole);
    AddGIndex(moving, kMarkWhole);
    // The moving line stays the same object with the same owners and only its vertices are
    // exchanged, so the nodes and bridges that refer to it remain valid.
    moving->FreeAll();
    moving->AddPolyLine(fixed, bridge.GetSameDirection());
    RecalculateExtentAndLabel(*moving);
    bridge.SetDone(true);
    // Listing the lines as solved keeps SynchronizePartly from reshaping this moving line again
    // through another bridge.
    AddSolvedLine(fixed);
    AddSolvedLine(moving);
}

bool TSynchronizeLinesByGravity::FindPlaceNear(const TPolyLineElement& line, double px, double py, bool forward,
                                               Place& place) const
{
    const int count = line.GetCoordsCount();
    place = {};
    for (int k = 0; k < count; ++k)
    {
        // There is no early exit, so the last hit in walking order wins, the one furthest along
        // the line from the bridge node. With hits at 2 and 5, walking forward gives 5 and walking
        // backward gives 2.
        const int i = forward ? k : count - 1 - k;
        if (InTolerance(line.GetX(i), line.GetY(i), px, py, m_gravity))
            place.index = i;
    }
    // Segments are tried only when no vertex is near enough.
    if (place.index >= 0)
        return true;
    for (int i = 0; i + 1 < count; ++i)
    {
        bool between = false;
        double fx = 0, fy = 0, d = 0;
        DejVztahyBod_Usecka(px, py, line.GetX(i), line.GetY(i), line.GetX(i + 1), line.GetY(i + 1), between, fx, fy, d);
        if (between && d < m_gravity)
        {
            // The index is the segment's lower vertex, also for a line walked backward; onSegment
            // tells the caller that the place lies beyond that vertex and not on it.
            place = {i, true};
            return true;
        }
    }
    return false;
}

// Settles a bridge whose lines were matched at one end. The longer line decides: a longer fixed
// line lends the moving one a stretch of itself, otherwise the moving line swaps its first part
// for the fixed line's vertices. When the far end of the shorter line finds no place on the longer
// one, the moving line keeps its shape.
void TSynchronizeLinesByGravity::SynchronizePartly(THBridge& bridge)
{
    TPolyLineElement* fixed = bridge.GetA1();
    TPolyLineElement* moving = bridge.GetA2();
    if (!fixed || !moving || m_solvedLineSet.contains(moving))
        return;
    // Set before the search for a place, so a bridge that finds none counts as done as well.
    bridge.SetDone(true);
    const bool fixedBegins = bridge.GetA1b();
    const bool movingBegins = bridge.GetA2b();
    Place place;
    if (fixed->GetLength() > moving->GetLength())
    {
        // The moving line becomes the stretch of the fixed line from the bridge node to its own far end.
        const int far = movingBegins ? moving->GetCoordsCount() - 1 : 0;
        SetGIndex(moving, kMarkCutBack);
        if (!FindPlaceNear(*fixed, moving->GetX(far), moving->GetY(far), fixedBegins, place))
            return;
        const std::vector<TDoubleCoord> points = VerticesOf(*fixed, true);
        // The new course starts at the bridge node: with six fixed vertices and the place at 3, it
        // is 0, 1, 2, 3 if the fixed line begins there, and 5, 4, 3 if it ends there.
        moving->FreeAll();
        if (fixedBegins)
            for (int i = 0; i <= place.index; ++i)
                moving->AddXY(points[i].X, points[i].Y);
        else
            for (int i = static_cast<int>(points.size()) - 1; i >= place.index; --i)
                moving->AddXY(points[i].X, points[i].Y);
    }
    else
    {
        // The moving line takes over the fixed line's vertices and keeps its own beyond the fixed line's far end.
        const int far = fixedBegins ? fixed->GetCoordsCount() - 1 : 0;
        if (!FindPlaceNear(*moving, fixed->GetX(far), fixed->GetY(far), movingBegins, place))
            return;
        SetGIndex(moving, kMarkTakesOver);
        TNode* farNode = nullptr;
        TNodeBranch* farBranch = nullptr;
        GiveNodeBranchForLine(moving, !movingBegins, farNode, farBranch);
        // More than one branch means that another line meets the moving line's far end, so that
        // end vertex has to stay where it is.
        const bool nodeAtFarEnd = farNode && farNode->GetBranchCount() > 1;
        const int last = moving->GetCoordsCount() - 1;
        int index = place.index;
        const std::vector<TDoubleCoord> fromNode = VerticesOf(*fixed, fixedBegins);
        if (movingBegins)
        {
            // With the place on the last vertex the loop below would remove the whole line.
            // Stepping back by one keeps the end at the shared node: of five vertices, 0 to 3 go
            // and 4 stays.
            if (nodeAtFarEnd && (place.onSegment || index == last))
                --index;
            for (int i = index; i >= 0; --i)
                moving->FreeElementIndex(i);
            // Inserting at 0 turns the order round, so the vertices are taken from the far end:
            // for N, P, Q from the node, inserting Q, P, N leaves N, P, Q in front of what was
            // kept.
            for (auto it = fromNode.rbegin(); it != fromNode.rend(); ++it)
                moving->InsertXY(0, it->X, it->Y);
        }
        else
        {
            if (nodeAtFarEnd && (place.onSegment || index == 0))
                ++index;
            for (int i = last; i >= index; --i)
                moving->FreeElementIndex(i);
            // Here the line ends at the bridge node, so the fixed vertices are appended from the
            // far end towards it: kept vertices A, B are followed by Q, P, N.
            for (auto it = fromNode.rbegin(); it != fromNode.rend(); ++it)
                moving->AddXY(it->X, it->Y);
        }
    }
    // Reached only after the vertices were exchanged; the early returns leave a line whose extent
    // and label still fit.
    RecalculateExtentAndLabel(*moving);
}
