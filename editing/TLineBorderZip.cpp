/*
 * Moves a stretch of one line onto a stretch of another in four picks and a confirming click.
 * Activation builds a node tree and a line tree per level; mouse moves search them and leave their
 * result in the shared hit fields, and the mouse up copies those fields into the A or B picks and
 * advances m_step from 1 to 5. At step 5 the click rewrites the vertices of line A, drags lines
 * meeting it in moved nodes, refiles what changed in the trees and posts the change. A click thus
 * acts on the last hover.
 */
#include "editing/TLineBorderZip.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "editing/NetworkTrees.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "linenet/TAreaPointPlacer.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

namespace {

// The setters behind these names just store their value; the level names take effect when
// PrepareBorders next runs.
constexpr kernel::PropInfo kBorderZipProperties[] = {
    kernel::Property<&TLineBorderZip::GetLevelName, &TLineBorderZip::SetLevelName>("LevelName"),
    kernel::Property<&TLineBorderZip::GetLevelpName, &TLineBorderZip::SetLevelpName>("LevelpName"),
    kernel::Property<&TLineBorderZip::GetLevel1Name, &TLineBorderZip::SetLevel1Name>("Level1Name"),
    kernel::Property<&TLineBorderZip::GetLevel1pName, &TLineBorderZip::SetLevel1pName>("Level1pName"),
    kernel::Property<&TLineBorderZip::GetPixelTolerance, &TLineBorderZip::SetPixelTolerance>("PixelTolerance"),
    kernel::Property<&TLineBorderZip::GetAuxProjectsName, &TLineBorderZip::SetAuxProjectsName>("AuxProjectsName"),
    kernel::Property<&TLineBorderZip::GetOnlyLevel, &TLineBorderZip::SetOnlyLevel>("OnlyLevel"),
};

constexpr std::uint8_t kRightButton = 1;

/// The cursors by their index in the registered list.
enum ZipCursor : std::int32_t
{
    zc_NoSelect = 0,
    zc_PointOld1 = 1,
    // The indexes 2 to 4 and 6 to 8 have no name here: HoverTest reaches them by adding the offset
    // of the pick, as in 5 + 2 = 7 for a node at the third pick.
    zc_NodeOld1 = 5,
    zc_PointNoSelect = 9,
    zc_NodeNoSelect = 10,
    zc_Ok = 11,
};

// A tree entry may be the line itself or an object whose geometry is a line. Both lead to the line
// here; anything else, null included, gives null.
TPolyElement* LineOf(TElement* element)
{
    if (auto* line = dynamic_cast<TPolyLineElement*>(element))
        return line;
    if (auto* object = dynamic_cast<TGeometryElement*>(element))
        return dynamic_cast<TPolyLineElement*>(object->GetGeometry());
    return nullptr;
}

// Widens the region to the box around both rectangles: 0 to 10 joined with 5 to 20 along one axis
// gives 0 to 20. An invalid region has no bounds worth comparing, so it takes over the other
// rectangle; an invalid addition changes nothing.
void GrowRegion(TRectEntity& region, const TRectEntity& by)
{
    if (!by.GetIsValid())
        return;
    if (region.GetIsValid())
        region.SetByDoubleRect({std::min(region.GetMinX(), by.GetMinX()), std::min(region.GetMinY(), by.GetMinY()),
                                std::max(region.GetMaxX(), by.GetMaxX()), std::max(region.GetMaxY(), by.GetMaxY())});
    else
        region.SetByDoubleRect({by.GetMinX(), by.GetMinY(), by.GetMaxX(), by.GetMaxY()});
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLineBorderZip, TGraphicEditor, kBorderZipProperties);

void TLineBorderZip::Create()
{
    TGraphicEditor::Create();
    SetState(gs_Pointing);
}

void TLineBorderZip::RegisterCursors()
{
    // The position in this list is the cursor index, so inserting or moving a name shifts the
    // ZipCursor values behind it.
    for (const char* name : {"NOSELECT", "POINTOLD1", "POINTOLD2", "POINTOLD3", "POINTOLD4", "NODEOLD1", "NODEOLD2",
                             "NODEOLD3", "NODEOLD4", "POINTNOSELECT", "NODENOSELECT", "OK"})
        SetNextCursorName(name);
}

// --- Preparation ---

void TLineBorderZip::Activate()
{
    // Hovering and clicks need gs_Pointing, so this state keeps them from working on half-built
    // trees if messages arrive during the preparation.
    SetState(gs_NotReady);
    SetHighActivity(true);
    // An editor that is already active keeps its trees and the picks made so far; a fresh
    // activation starts again at step 1.
    if (!GetActive())
    {
        PrepareBorders();
        ResetPicks();
        m_step = 1;
    }
    SetState(gs_Pointing);
    GetFinder()->SetBusy(false);
    if (GetColor() == 0)
        SetColor(kDefaultColor);
    TGraphicEditor::Activate();
    SetHighActivity(false);
}

void TLineBorderZip::Deactivate()
{
    TGraphicEditor::Deactivate();
    DrawFeedback();
    // The next activation builds new trees from the levels as they then stand.
    FreeTrees();
}

void TLineBorderZip::FreeTrees()
{
    for (kernel::Ref<TRectEntityQTree>* field : {&m_nodeTree, &m_lineTree, &m_node1Tree, &m_line1Tree})
    {
        // A tree is freed only while this editor still lists it as an element; otherwise just the
        // reference is dropped. After the reset a second call finds nothing to free.
        if (TRectEntityQTree* tree = field->Get(); tree && IndexOf(tree) >= 0)
            FreeElement(tree);
        field->Reset();
    }
}

// Gathers the elements of the level and its optional further level in one helper entity, so that a
// single pair of trees covers both. The node tree alone decides the result; lineTree is assigned
// in either case.
bool TLineBorderZip::PrepareLevel(TEntity* level, TEntity* further, const char* nodeName, const char* lineName,
                                  const char* progress, kernel::Ref<TRectEntityQTree>& nodeTree,
                                  kernel::Ref<TRectEntityQTree>& lineTree)
{
    // Leaves both tree references untouched; PrepareBorders has already cleared them through
    // FreeTrees.
    if (!level)
        return false;
    auto* lines = kernel::NewElement<TRectEntity>();
    AddElement(lines);
    for (TEntity* source : {level, further})
        if (source)
            for (int i = 0; i < source->ElementsCount(); ++i)
                if (TElement* element = source->Get(i))
                    lines->AddElement(element);
    const editing::NetworkTrees trees = editing::BuildNetworkTrees(*this, lines, nodeName, lineName, progress);
    nodeTree = trees.nodes;
    lineTree = trees.lines;
    return trees.nodes != nullptr;
}

// An early return leaves the trees not yet built empty, which PickNode and PickVertex treat as
// nothing found. A named auxiliary project that cannot be found therefore disables picking
// altogether, while a missing second level still lets A1 be picked on the first.
void TLineBorderZip::PrepareBorders()
{
    FreeTrees();
    m_thematicMap.Reset();
    if (!m_auxProjectsName.empty())
    {
        m_thematicMap = FindLevel(m_auxProjectsName);
        if (!m_thematicMap.Get())
            return;
    }
    TEntity* further = m_levelpName.empty() ? nullptr : FindLevel(m_levelpName);
    if (!PrepareLevel(FindLevel(m_levelName), further, "Node QT", "Line QT", "Příprava vrstev 1...", m_nodeTree,
                      m_lineTree))
        return;
    TEntity* further1 = m_level1pName.empty() ? nullptr : FindLevel(m_level1pName);
    PrepareLevel(FindLevel(m_level1Name), further1, "Node1 QT", "Line1 QT", "Příprava vrstev 2...", m_node1Tree,
                 m_line1Tree);
}

void TLineBorderZip::ResetPicks()
{
    for (kernel::Ref<TNode>* node : {&m_a1Node, &m_b1Node, &m_a2Node, &m_b2Node})
        node->Reset();
    m_lineA.Reset();
    m_lineB.Reset();
    // -1 marks an index that is not known, either because nothing is picked or because the pick is
    // a node, whose index Zip works out later.
    m_a1Index = m_a2Index = m_b1Index = m_b2Index = -1;
}

// --- Hover ---

void TLineBorderZip::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    handled = true;
    const TDoubleCoord point = ModelPointOf(*mouse);
    m_cursorX = point.X;
    m_cursorY = point.Y;
    // The position is stored even when no hover test follows; PickNode and PickVertex read it from
    // the fields and not from the message.
    if (GetActive() && GetState() == gs_Pointing)
        HoverTest();
}

// Finds the node nearest to the cursor within the tolerance. The callback returns true throughout,
// because a later node may be nearer: with nodes at distances 4 and 2, the second replaces the
// first. The hit fields change only on success.
bool TLineBorderZip::PickNode(TRectEntityQTree* tree)
{
    if (!tree)
        return false;
    const double tol = PixelsToModel(m_pixelTolerance);
    double best = std::numeric_limits<double>::infinity();
    TNode* found = nullptr;
    tree->ForEachOverRectangle(
        m_cursorX - tol, m_cursorY - tol, m_cursorX + tol, m_cursorY + tol, [&](TElement* element) {
            auto* node = dynamic_cast<TNode*>(element);
            if (!node || !InTolerance(node->GetX(), node->GetY(), m_cursorX, m_cursorY, tol))
                return true;
            const double distance = std::hypot(node->GetX() - m_cursorX, node->GetY() - m_cursorY);
            if (distance < best)
            {
                best = distance;
                found = node;
            }
            return true;
        });
    if (!found)
        return false;
    m_hitNode = found;
    m_hitKind = hk_Node;
    return true;
}

// Takes the first line that the cursor touches, ends the tree query by returning false, and then
// looks for an inner vertex on that line. The ends of a line are left to PickNode, which HoverTest
// tries first.
bool TLineBorderZip::PickVertex(TRectEntityQTree* tree)
{
    if (!tree)
        return false;
    const double tol = PixelsToModel(m_pixelTolerance);
    TPolyElement* line = nullptr;
    tree->ForEachOverRectangle(m_cursorX - tol, m_cursorY - tol, m_cursorX + tol, m_cursorY + tol,
                               [&](TElement* element) {
                                   TPolyElement* candidate = LineOf(element);
                                   if (candidate && candidate->IsHitByXY(m_cursorX, m_cursorY, tol))
                                   {
                                       line = candidate;
                                       return false;
                                   }
                                   return true;
                               });
    // -1 stands for no line as well as for no vertex near enough, so one test covers both.
    const int vertex = line ? editing::NearestInnerVertex(*line, m_cursorX, m_cursorY, tol) : -1;
    if (vertex < 0)
        return false;
    m_hitLine = line;
    m_hitIndex = vertex;
    m_hitKind = hk_Vertex;
    return true;
}

// Has a branch for each mix of node and vertex. Two vertices need the same line and different
// indexes; a node and a vertex need a branch of the node on the line; for two nodes the joining
// line is searched, as neither pick names one. A refused hit loses its kind, which makes
// on_tm_MouseUp ignore the click.
bool TLineBorderZip::Accept(TNode* firstNode, std::int32_t firstIndex, kernel::Ref<TPolyElement>& line)
{
    bool accepted = false;
    if (m_hitKind == hk_Node && firstNode)
    {
        // The shortest line that joins the two nodes.
        double shortest = 1.7e308;
        TNode* node = m_hitNode.Get();
        for (int i = 0; node && i < node->ElementsCount(); ++i)
            if (auto* branch = dynamic_cast<TNodeBranch*>(node->Get(i)); branch && branch->GetLine())
            {
                TNode* other = nullptr;
                TNodeBranch* otherBranch = nullptr;
                try
                {
                    branch->GiveLineSecondNodeBranch(other, otherBranch);
                }
                catch (const std::exception&)
                {
                    // The cursor is only hovering: a line whose far end cannot be found is not offered, and the
                    // cursor says so without a box at every move.
                    continue;
                }
                // Several lines may join the same two nodes: of lengths 120 and 80, the one of 80
                // wins. It goes into m_hitLine, from where StorePick takes it as line A or B.
                if (other == firstNode && branch->GetLine()->GetLength() < shortest)
                {
                    shortest = branch->GetLine()->GetLength();
                    m_hitLine = branch->GetLine();
                    accepted = true;
                }
            }
    }
    else if (m_hitKind == hk_Node)
        accepted = m_hitNode.Get() && line.Get() && IndexAt(m_hitNode.Get(), line.Get()) >= 0;
    else if (m_hitKind == hk_Vertex && !firstNode)
        accepted = m_hitLine.Get() == line.Get() && m_hitIndex != firstIndex;
    else if (m_hitKind == hk_Vertex)
        accepted = IndexAt(firstNode, m_hitLine.Get()) >= 0;
    if (!accepted)
        m_hitKind = hk_None;
    return accepted;
}

void TLineBorderZip::HoverTest()
{
    // The old hit is cleared before anything else, so a busy finder or an empty spot leaves
    // nothing for the next click to store.
    m_hitKind = hk_None;
    m_hitNode.Reset();
    m_hitLine.Reset();
    m_hitIndex = -1;
    if (GetFinder()->GetBusy())
        return;
    std::int32_t cursor = zc_NoSelect;
    auto kindCursor = [&](int offset) {
        return m_hitKind == hk_Node ? zc_NodeOld1 + offset : (m_hitKind == hk_Vertex ? zc_PointOld1 + offset : 0);
    };
    // The first pick decides which level is border A. The other level's trees become B, and steps
    // 2 to 4 search through these four references.
    auto chooseA = [&](bool first) {
        m_aLineTree = first ? m_lineTree.Get() : m_line1Tree.Get();
        m_aNodeTree = first ? m_nodeTree.Get() : m_node1Tree.Get();
        m_bLineTree = first ? m_line1Tree.Get() : m_lineTree.Get();
        m_bNodeTree = first ? m_node1Tree.Get() : m_nodeTree.Get();
    };
    switch (m_step)
    {
    // Nodes of both levels are tried before the vertices of either, so a node within the tolerance
    // wins over a nearer vertex. With m_onlyLevel the second level is skipped, which fixes the
    // first as border A.
    case 1:
        if (PickNode(m_nodeTree.Get()))
            chooseA(true);
        else if (!m_onlyLevel && PickNode(m_node1Tree.Get()))
            chooseA(false);
        else if (PickVertex(m_lineTree.Get()))
            chooseA(true);
        else if (!m_onlyLevel && PickVertex(m_line1Tree.Get()))
            chooseA(false);
        cursor = kindCursor(0);
        break;
    case 2:
        if (!PickNode(m_bNodeTree.Get()))
            PickVertex(m_bLineTree.Get());
        cursor = kindCursor(1);
        break;
    case 3:
    case 4: {
        const bool onA = m_step == 3;
        if (!PickNode(onA ? m_aNodeTree.Get() : m_bNodeTree.Get()))
            PickVertex(onA ? m_aLineTree.Get() : m_bLineTree.Get());
        if (m_hitKind == hk_None)
            break;
        // Accept clears m_hitKind when it refuses, so the kind is kept here to choose between the
        // node and the vertex form of the refusal cursor.
        const HitKind kind = m_hitKind;
        if (Accept(onA ? m_a1Node.Get() : m_b1Node.Get(), onA ? m_a1Index : m_b1Index, onA ? m_lineA : m_lineB))
            cursor = kindCursor(m_step - 1);
        else
            cursor = kind == hk_Node ? zc_NodeNoSelect : zc_PointNoSelect;
        break;
    }
    default:
        cursor = zc_Ok;
        break;
    }
    SetCursorIndex(cursor);
}

// --- Clicks ---

void TLineBorderZip::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    if (dynamic_cast<TMevraMouseEvent*>(msg) && GetState() == gs_Pointing)
        handled = true;
}

void TLineBorderZip::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetState() != gs_Pointing)
        return;
    handled = true;
    if (mouse->GetButton() == kRightButton)
    {
        // Drawn while the old picks are still set. After ResetPicks no pick is left to draw, so no
        // second call follows.
        DrawFeedback();
        ResetPicks();
        m_hitKind = hk_None;
        m_step = 1;
        return;
    }
    // Step 5 waits for a confirmation and not for a pick, so it goes on without a hit.
    if (m_hitKind == hk_None && m_step != 5)
        return;
    // This call sees the picks as they were, the one at the end sees them as they have become; a
    // change to the picks belongs between the two.
    DrawFeedback();
    if (m_step == 5)
        Zip();
    else
        StorePick();
    DrawFeedback();
}

// Copies the hit into the fields of the current step: 1 is A1, 2 is B1, 3 is A2 and 4 is B2. A
// first pick on a node leaves the line of that border open, because several lines may meet there;
// the second pick then supplies it.
void TLineBorderZip::StorePick()
{
    const bool node = m_hitKind == hk_Node;
    switch (m_step)
    {
    case 1:
        m_a1Node = node ? m_hitNode.Get() : nullptr;
        if (!node)
        {
            m_lineA = m_hitLine.Get();
            m_a1Index = m_hitIndex;
        }
        break;
    case 2:
        m_b1Node = node ? m_hitNode.Get() : nullptr;
        if (!node)
        {
            m_lineB = m_hitLine.Get();
            m_b1Index = m_hitIndex;
        }
        break;
    case 3:
        m_a2Node = node ? m_hitNode.Get() : nullptr;
        // With A1 a node, line A comes from this hit: the joining line found by Accept, or the
        // line of the picked vertex. With A1 a vertex and A2 a node, m_lineA already holds the
        // line and m_hitLine is empty, so copying it would lose the line.
        if (!node || m_a1Node.Get())
            m_lineA = m_hitLine.Get();
        if (!node)
            m_a2Index = m_hitIndex;
        break;
    case 4:
        m_b2Node = node ? m_hitNode.Get() : nullptr;
        // Line B follows the same rule as line A in step 3, with B1 as the first pick.
        if (!node || m_b1Node.Get())
            m_lineB = m_hitLine.Get();
        if (!node)
            m_b2Index = m_hitIndex;
        break;
    default:
        return;
    }
    ++m_step;
    // After the first three picks a further click without a mouse move does nothing, as there is
    // no hit; after the fourth it confirms the zip.
    m_hitKind = hk_None;
}

// A branch knows which end of its line it holds, so the answer is the first or the last index: 0
// or 5 for a line of 6 vertices.
std::int32_t TLineBorderZip::IndexAt(TNode* node, const TPolyElement* line)
{
    auto* polyline = dynamic_cast<const TPolyLineElement*>(line);
    TNodeBranch* branch = node && polyline ? node->GetBranchOfLineSimp(polyline) : nullptr;
    if (!branch)
        return -1;
    return branch->GetLineBegin() ? 0 : line->GetCoordsCount() - 1;
}

// --- The zip ---

void TLineBorderZip::Changed(TPolyElement& line)
{
    // The rectangle is renewed first, since the region below grows by it. At the end both the line
    // and the object around it are filed again, as a tree may hold either.
    line.RecalculateRect();
    line.CalculateLabelProps();
    GrowRegion(*m_changedRegion.Get(), line);
    // The areas are collected and not recalculated here, because other lines of the same area may
    // still move. The search keeps an area that owns two changed lines from being listed twice.
    for (TEntity* owner : kernel::OwnersOf(line))
        if (owner->Is<TAreaElement>() && std::ranges::find(m_areas, owner) == m_areas.end())
            m_areas.push_back(owner);
    // The line is found at its new place at once.
    for (TElement* object : {static_cast<TElement*>(&line), line.FindClassInOwners(TGeometryElement::StaticClass())})
        if (auto* filed = dynamic_cast<TRectEntity*>(object))
            for (TRectEntityQTree* tree : {m_lineTree.Get(), m_line1Tree.Get()})
                editing::Refile(tree, filed);
}

// Moves the node first and then, branch by branch, the line end that the branch holds: index 0 at
// the beginning of a line, the last index at its end. lineA is left out because Zip has already
// placed its vertices and called Changed for it.
void TLineBorderZip::DragLinesAt(TNode& node, const TPolyElement* lineA, double x, double y)
{
    node.SetX(x);
    node.SetY(y);
    editing::FitNode(node);
    for (TRectEntityQTree* tree : {m_nodeTree.Get(), m_node1Tree.Get()})
        editing::Refile(tree, &node);
    for (int i = 0; i < node.ElementsCount(); ++i)
        if (auto* branch = dynamic_cast<TNodeBranch*>(node.Get(i)))
            if (TPolyLineElement* line = branch->GetLine(); line && line != lineA && line->GetCoordsCount() > 0)
            {
                const int index = branch->GetLineBegin() ? 0 : line->GetCoordsCount() - 1;
                line->SetX(index, x);
                line->SetY(index, y);
                Changed(*line);
            }
}

// Works in a fixed order: find and check the four indexes, move the two ends of the stretch,
// replace the vertices between them, then drag the nodes and update the areas. No geometry is
// touched before the checks are through, so an error costs only the picks.
void TLineBorderZip::Zip()
{
    TPolyElement* lineA = m_lineA.Get();
    TPolyElement* lineB = m_lineB.Get();
    auto restart = [&] {
        ResetPicks();
        m_step = 1;
        m_hitKind = hk_None;
    };
    if (!lineA || !lineB)
    {
        platform::Notify().ShowError("Select Error: Line");
        restart();
        return;
    }
    // A node pick stored no vertex index, as its line may have been unknown at that time. Now that
    // both lines are settled IndexAt supplies it, and the -1 for a node off the line is caught by
    // the check below.
    if (m_a1Node.Get())
        m_a1Index = IndexAt(m_a1Node.Get(), lineA);
    if (m_a2Node.Get())
        m_a2Index = IndexAt(m_a2Node.Get(), lineA);
    if (m_b1Node.Get())
        m_b1Index = IndexAt(m_b1Node.Get(), lineB);
    if (m_b2Node.Get())
        m_b2Index = IndexAt(m_b2Node.Get(), lineB);
    // Two places of one border on the same vertex leave no stretch between them (and no end to the walk along B).
    if (std::min({m_a1Index, m_a2Index, m_b1Index, m_b2Index}) < 0 || m_a1Index == m_a2Index ||
        m_b1Index == m_b2Index || m_a2Index >= lineA->GetCoordsCount() || m_b2Index >= lineB->GetCoordsCount() ||
        m_a1Index >= lineA->GetCoordsCount() || m_b1Index >= lineB->GetCoordsCount())
    {
        platform::Notify().ShowError("Select Error: Point");
        restart();
        return;
    }
    // The region is created once, stays an element of this editor and serves later zips too.
    // Changed uses it without a test, so it must exist before the first call.
    if (!m_changedRegion.Get())
    {
        auto* region = kernel::NewElement<TRectEntity>();
        AddElement(region);
        m_changedRegion = region;
    }
    m_changedRegion->ResetAndUpdate();
    m_areas.clear();

    // The targets are read before line A changes and kept for DragLinesAt, because the indexes
    // into A no longer hold once vertices are freed and inserted.
    const double b1x = lineB->GetX(m_b1Index);
    const double b1y = lineB->GetY(m_b1Index);
    const double b2x = lineB->GetX(m_b2Index);
    const double b2y = lineB->GetY(m_b2Index);
    lineA->SetX(m_a1Index, b1x);
    lineA->SetY(m_a1Index, b1y);
    lineA->SetX(m_a2Index, b2x);
    lineA->SetY(m_a2Index, b2y);
    std::int32_t a1 = m_a1Index;
    std::int32_t a2 = m_a2Index;
    std::int32_t b1 = m_b1Index;
    std::int32_t b2 = m_b2Index;
    // The replacement needs a1 below a2, so picks made against the direction of A are swapped.
    // Those on B are swapped with them to keep the pairs together: A 4, 1 with B 2, 5 becomes A 1,
    // 4 with B 5, 2.
    if (a2 < a1)
    {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    // Runs downwards so that freeing a vertex does not shift those still to be freed: for 1 and 4
    // it frees 3, then 2, and the end of the stretch arrives at index 2.
    for (int i = a2 - 1; i > a1; --i)
        lineA->FreeElementIndex(i);
    // B is walked from beside b2 towards b1, both excluded, and the vertices go in at the same
    // index, pushing earlier ones on. With b1 = 2 and b2 = 5 it inserts vertex 4, then 3, which
    // leaves 3, 4; with b1 = 5 and b2 = 2 the step is 1 and the result is 4, 3. Neighbours on B
    // insert nothing.
    const int step = b1 < b2 ? -1 : 1;
    for (int i = b2 + step; i != b1; i += step)
        lineA->InsertXY(a1 + 1, lineB->GetX(i), lineB->GetY(i));
    // Line A has its final vertices at this point, so its rectangle, label and tree entries are
    // worked out once.
    Changed(*lineA);
    if (TNode* node = m_a1Node.Get())
        DragLinesAt(*node, lineA, b1x, b1y);
    if (TNode* node = m_a2Node.Get())
        DragLinesAt(*node, lineA, b2x, b2y);

    // By now the dragged lines are in place, so an area bounded by several of them is worked out
    // once. The static cast holds because Changed lists only owners that are a TAreaElement.
    if (!m_areas.empty())
    {
        kernel::ElementPtr<TAreaPointPlacer> placer = kernel::MakeElement<TAreaPointPlacer>();
        for (TElement* owner : m_areas)
        {
            auto* area = static_cast<TAreaElement*>(owner);
            area->RecalculateRect();
            placer->SetInput(area);
            placer->DoIt();
        }
        placer->SetInput(nullptr);
    }
    m_areas.clear();
    // Takes the first owner of line A, or of the object around it, for which IsMyOwner finds the
    // thematic map. Without a map or a match it stays null and tm_ModelChanged goes out with null.
    TElement* data = nullptr;
    if (TEntity* map = m_thematicMap.Get())
        for (TElement* object :
             {static_cast<TElement*>(lineA), lineA->FindClassInOwners(TGeometryElement::StaticClass())})
            for (TEntity* owner : object ? kernel::OwnersOf(*object) : std::vector<TEntity*>{})
                if (!data && owner->IsMyOwner(map))
                    data = owner;
    PostMsg(tm_ModelChanged, nullptr, data);
    PostMsgToOwners(tm_ReViewByElement, m_changedRegion.Get());
    restart();
}

// --- Feedback ---

void TLineBorderZip::on_tm_ReView(TMevraMessage*&, bool& handled)
{
    DrawFeedback();
    handled = true;
}

// A node gives its own position even while its line is unknown, so the first pick of a border can
// be drawn at once. Without a node, line and index must both be valid; on false, x and y stay as
// they were.
bool TLineBorderZip::PositionOf(TNode* node, const TPolyElement* line, std::int32_t index, double& x, double& y) const
{
    if (node)
    {
        x = node->GetX();
        y = node->GetY();
        return true;
    }
    if (!line || index < 0 || index >= line->GetCoordsCount())
        return false;
    x = line->GetX(index);
    y = line->GetY(index);
    return true;
}

// Draws 1 to 4 as Roman numerals between two bars. The sizes are pixels turned into model units,
// so a numeral keeps its size on the screen at any zoom; left and right set how far the bars
// reach.
void TLineBorderZip::DrawNumeral(TDevice& device, double x, double y, int numeral)
{
    const double p = PixelsToModel(1);
    auto stroke = [&](double dx) {
        device.MoveTo(x + dx * p, y + 10 * p);
        device.LineTo(x + dx * p, y - 10 * p);
    };
    double left = -5;
    double right = 5;
    switch (numeral)
    {
    case 1:
        stroke(0);
        break;
    case 2:
        stroke(-3);
        stroke(3);
        left = -8;
        right = 8;
        break;
    case 3:
        stroke(-5);
        stroke(0);
        stroke(5);
        left = -10;
        right = 10;
        break;
    default:
        // Four is one stroke and a V of two slanting lines, whose tip at -13 reaches just past the
        // bar at -12.
        stroke(-5);
        device.MoveTo(x, y + 10 * p);
        device.LineTo(x + 3 * p, y - 13 * p);
        device.LineTo(x + 6 * p, y + 10 * p);
        left = -10;
        right = 11;
        break;
    }
    for (double bar : {12.0, -12.0})
    {
        device.MoveTo(x + left * p, y + bar * p);
        device.LineTo(x + right * p, y + bar * p);
    }
}

// Shows a place on A with its counterpart on B. Until B is picked, A gets just its numeral; then a
// line joins the two. With first as 1 for A1 and B1 and 3 for A2 and B2, the numerals follow the
// order of picking.
void TLineBorderZip::DrawPair(TDevice& device, TNode* nodeA, std::int32_t indexA, TNode* nodeB, std::int32_t indexB,
                              int first)
{
    double ax = 0;
    double ay = 0;
    double bx = 0;
    double by = 0;
    if (!PositionOf(nodeA, m_lineA.Get(), indexA, ax, ay))
        return;
    const double shift = PixelsToModel(25);
    if (!PositionOf(nodeB, m_lineB.Get(), indexB, bx, by))
    {
        DrawNumeral(device, ax + shift, ay + shift, first);
        return;
    }
    device.MoveTo(ax, ay);
    device.LineTo(bx, by);
    const double length = std::hypot(ax - bx, ay - by);
    // The unit direction from B to A puts the numerals beyond the ends of the joining line: with A
    // at (100, 0), B at (0, 0) and a shift of 25 they stand at x = 125 and x = -25. When the
    // places coincide, (1, 0) avoids a division by zero.
    const double ux = length > 0 ? (ax - bx) / length : 1;
    const double uy = length > 0 ? (ay - by) / length : 0;
    DrawNumeral(device, ax + ux * shift, ay + uy * shift, first);
    DrawNumeral(device, bx - ux * shift, by - uy * shift, first + 1);
}

void TLineBorderZip::DrawFeedback()
{
    TDevice* device = FeedbackDevice();
    if (!device || GetState() != gs_Pointing)
        return;
    const double nodeHalf = PixelsToModel(7);
    for (TNode* node : {m_a1Node.Get(), m_b1Node.Get(), m_a2Node.Get(), m_b2Node.Get()})
        if (node)
            device->Rectangle(node->GetX() - nodeHalf, node->GetY() - nodeHalf, node->GetX() + nodeHalf,
                              node->GetY() + nodeHalf);
    const double vertexHalf = PixelsToModel(5);
    // A node pick leaves its index at -1 while picking goes on, so it gets the larger square above
    // and no vertex square here.
    for (auto [line, index] : {std::pair{m_lineA.Get(), m_a1Index}, std::pair{m_lineA.Get(), m_a2Index},
                               std::pair{m_lineB.Get(), m_b1Index}, std::pair{m_lineB.Get(), m_b2Index}})
        if (line && index >= 0 && index < line->GetCoordsCount())
            device->Rectangle(line->GetX(index) - vertexHalf, line->GetY(index) - vertexHalf,
                              line->GetX(index) + vertexHalf, line->GetY(index) + vertexHalf);
    DrawPair(*device, m_a1Node.Get(), m_a1Index, m_b1Node.Get(), m_b1Index, 1);
    DrawPair(*device, m_a2Node.Get(), m_a2Index, m_b2Node.Get(), m_b2Index, 3);
    RefreshImage();
}
