// The node editor's input: the hover test, clicks, the rubber band, the move and its commit.
#include "editing/TNodeEditor.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "editing/AreaRefit.h"
#include "editing/NetworkTrees.h"
#include "editing/ViewMapping.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/MessagePump.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TOwnerEntity.h"
#include "linenet/TAreaPointPlacer.h"
#include "linenet/TNode.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Masks for the event's shift byte: a value of 5 means that Shift and Ctrl are both held.
constexpr std::uint8_t kShiftBit = 1;
constexpr std::uint8_t kCtrlBit = 4;
constexpr std::uint8_t kLeftButton = 0;
constexpr std::uint8_t kRightButton = 1;
/// The rubber band's colour (red).
constexpr graphics::Color kBandColor = 0x0000FF;

// Windows virtual-key codes, as compared with the key event's GetKey.
enum VirtualKey : std::uint16_t
{
    vk_Shift = 16,
    vk_Escape = 27,
    vk_Space = 32,
};

/// The cursors by their index in the registered list.
enum NodeCursor : std::int32_t
{
    // The values must match the order of the registered cursors. The gaps are not free:
    // SetHoverCursor computes indices between 1 and 8 by adding 3 or 6 to a base.
    nc_NoSelect = 0,
    nc_NodeOld = 2,
    nc_SnapVertex = 9,
    nc_SnapBody = 10,
    nc_PointNew = 11,
    nc_PointDelete = 12,
    nc_SelectVar = 13,
};

/// Grows the region (an empty one takes the rectangle as it is).
void GrowRegion(TRectEntity& region, double x1, double y1, double x2, double y2)
{
    if (region.GetIsValid())
        region.SetByDoubleRect({std::min(region.GetMinX(), x1), std::min(region.GetMinY(), y1),
                                std::max(region.GetMaxX(), x2), std::max(region.GetMaxY(), y2)});
    else
        region.SetByDoubleRect({x1, y1, x2, y2});
}

} // namespace

// --- Mouse and keys ---

void TNodeEditor::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    handled = true;
    const TDoubleCoord point = ModelPointOf(*mouse);
    // Position and keys are recorded even while the editor is inactive; only an active one goes on
    // to test the hover or move the selection.
    m_cursorX = point.X;
    m_cursorY = point.Y;
    m_shiftDown = (mouse->GetShift() & kShiftBit) != 0;
    m_ctrlDown = (mouse->GetShift() & kCtrlBit) != 0;
    if (!GetActive())
        return;
    if (GetState() == gs_Pointing)
        HoverTest();
    else if (GetState() == gs_SecondPhase)
        MoveTo();
}

// Notes the press point as both corners of a possible band. Nothing is selected yet, because
// clicks act on release.
void TNodeEditor::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetState() == gs_NotReady)
        return;
    handled = true;
    // Drops a mark that no release has consumed; it would otherwise swallow the release of this
    // press.
    m_bandEnded = false;
    if (GetState() != gs_Pointing)
        return;
    m_bandX1 = m_bandX2 = mouse->GetX();
    m_bandY1 = m_bandY2 = mouse->GetY();
}

void TNodeEditor::on_tm_StartDrag(TMevraMessage*&, bool& handled)
{
    if (GetState() != gs_Pointing)
        return;
    handled = true;
    m_bandOn = true;
    // The band starts two pixels wide and high from the press point, so there is something to draw
    // before the first tm_DragOver.
    m_bandX2 = m_bandX1 + 2;
    m_bandY2 = m_bandY1 + 2;
    DrawBand();
}

void TNodeEditor::on_tm_DragOver(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || !m_bandOn)
        return;
    handled = true;
    // Drawn with the old corners this erases the band; the call after the update draws it at its
    // new place.
    DrawBand();
    m_bandX2 = mouse->GetX();
    m_bandY2 = mouse->GetY();
    DrawBand();
}

// DrawBand repeats the last drawing and so removes it. The change of selection then stands between
// two DrawFeedback calls, the first wiping the old feedback and the second drawing the new.
// SelectInBand still reads the band's corners, which stay as they are until the next press.
void TNodeEditor::on_tm_EndDrag(TMevraMessage*&, bool& handled)
{
    if (!m_bandOn)
        return;
    handled = true;
    m_bandOn = false;
    m_bandEnded = true;
    DrawBand();
    DrawFeedback();
    SelectInBand();
    DrawFeedback();
}

void TNodeEditor::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetState() == gs_NotReady)
        return;
    handled = true;
    // This release belongs to the drag that made the band. Taken as a click, it could pick up
    // whatever lies under the cursor.
    if (m_bandEnded)
    {
        m_bandEnded = false;
        return;
    }
    if (GetState() == gs_Pointing)
    {
        // The keys held at the click count, not those of the last move: Ctrl or Shift is often pressed with the
        // mouse at rest over the border, and the hover is then taken again with them.
        const bool shift = (mouse->GetShift() & kShiftBit) != 0;
        const bool ctrl = (mouse->GetShift() & kCtrlBit) != 0;
        if (shift != m_shiftDown || ctrl != m_ctrlDown)
        {
            m_shiftDown = shift;
            m_ctrlDown = ctrl;
            HoverTest();
        }
        Click(mouse->GetButton());
    }
    else if (GetState() == gs_SecondPhase)
        Drop(mouse->GetButton());
}

// Shift and Space switch the snapping, but only during a move and with a snap tool present; Escape
// works in every state but gs_NotReady. A switched setting shows at the next mouse move, since no
// offset is computed here.
void TNodeEditor::on_tm_KeyDown(TMevraMessage*& msg, bool& handled)
{
    auto* keyEvent = dynamic_cast<TMevraKeyEvent*>(msg);
    if (!keyEvent || GetState() == gs_NotReady)
        return;
    const std::uint16_t key = keyEvent->GetKey();
    TPointLineSnapTool* snap = m_snapTool.Get();
    if (GetState() == gs_SecondPhase && snap && key == vk_Shift)
    {
        snap->SetSnapToLineBody(!snap->GetSnapToLineBody());
        handled = true;
    }
    else if (GetState() == gs_SecondPhase && snap && key == vk_Space)
    {
        snap->SetSnapToLine(!snap->GetSnapToLine());
        handled = true;
    }
    else if (key == vk_Escape)
    {
        // The feedback is wiped while the selection and state it was drawn from still stand. The
        // model is not changed before CommitMove, so leaving the move is enough to cancel it.
        DrawFeedback();
        ClearSelection();
        SetState(gs_Pointing);
        SetCursorIndex(nc_NoSelect);
        handled = true;
    }
}

void TNodeEditor::on_tm_ReView(TMevraMessage*&, bool& handled)
{
    // The window was drawn anew without the XOR feedback: it is drawn again.
    DrawFeedback();
    handled = true;
}

// --- Hover ---

void TNodeEditor::HoverTest()
{
    // Starting from no hit means that every early return leaves nothing for a click to act on.
    // Nodes are tested first, and lines only when no node is near.
    m_hitNode.Reset();
    m_hitLine.Reset();
    m_hitIndex = -1;
    m_hitSelected = false;
    m_hitKind = hk_None;
    if (GetFinder()->GetBusy())
        return;
    // The reach is set in pixels and converted here, so it follows the scale of the view.
    const double tol = PixelsToModel(m_pixelTolerance);
    const double x = m_cursorX;
    const double y = m_cursorY;

    TNode* node = nullptr;
    if (TRectEntityQTree* tree = m_nodeTree.Get())
    {
        // Every node in the square is compared, as a nearer one may come later in the walk; at
        // equal distance the first one met stays.
        double best = std::numeric_limits<double>::infinity();
        tree->ForEachOverRectangle(x - tol, y - tol, x + tol, y + tol, [&](TElement* element) {
            auto* candidate = dynamic_cast<TNode*>(element);
            if (!candidate || !InTolerance(candidate->GetX(), candidate->GetY(), x, y, tol))
                return true;
            const double distance = std::hypot(candidate->GetX() - x, candidate->GetY() - y);
            if (distance < best)
            {
                best = distance;
                node = candidate;
            }
            return true;
        });
    }
    if (node)
    {
        // With Ctrl held, a near node leaves the hit empty and still keeps the line test from
        // running, so no point is inserted or deleted right beside a node.
        if (!m_ctrlDown)
        {
            if (!NodePermitted(node))
            {
                // The cursor shows that NodePermitted refused the node; the hit stays empty, so a
                // click cannot select it.
                m_hoverCursor = nc_SelectVar;
                SetCursorIndex(nc_SelectVar);
                return;
            }
            m_hitNode = node;
            m_hitKind = hk_Node;
            m_hitSelected = NodeSelected(node);
        }
    }
    else if (TRectEntityQTree* tree = m_lineTree.Get())
    {
        TPolyLineElement* line = nullptr;
        // Unlike the node search, this one ends at the first line hit: returning false stops the
        // walk.
        tree->ForEachOverRectangle(x - tol, y - tol, x + tol, y + tol, [&](TElement* element) {
            TPolyLineElement* candidate = LineOf(element);
            if (candidate && candidate->IsHitByXY(x, y, tol))
            {
                line = candidate;
                return false;
            }
            return true;
        });
        if (line)
        {
            if (!LinePermitted(line))
            {
                m_hoverCursor = nc_SelectVar;
                SetCursorIndex(nc_SelectVar);
                return;
            }
            const int count = line->GetCoordsCount();
            const int vertex = editing::NearestInnerVertex(*line, x, y, tol);
            // Without an inner vertex in reach the line itself is no hit, unless Ctrl is held and
            // the segment test below finds a place for a new point.
            if (vertex >= 0)
            {
                m_hitLine = line;
                m_hitIndex = vertex;
                m_hitKind = hk_Vertex;
                m_hitSelected = VertexSelected(line, m_hitIndex);
            }
            if (m_ctrlDown)
            {
                // A selected vertex is not offered for deletion. CtrlEdit relies on this: it only
                // renumbers the selected indices and never has to remove one.
                if (m_hitKind == hk_Vertex && m_hitSelected)
                {
                    m_hitLine.Reset();
                    m_hitIndex = -1;
                    m_hitKind = hk_None;
                    m_hitSelected = false;
                }
                else if (m_hitKind == hk_None && count >= 2)
                    for (int i = 0; i <= count - 2; ++i)
                    {
                        bool between = false;
                        double fx = 0;
                        double fy = 0;
                        double distance = 0;
                        DejVztahyBod_Usecka(x, y, line->GetX(i), line->GetY(i), line->GetX(i + 1), line->GetY(i + 1),
                                            between, fx, fy, distance);
                        if (between && std::fabs(distance) < tol)
                        {
                            m_hitKind = hk_Segment;
                            m_hitLine = line;
                            // The new point goes in front of the segment's second point: a hit
                            // between points 2 and 3 gives index 3. The first segment that fits
                            // ends the search.
                            m_hitIndex = i + 1;
                            m_insertX = fx;
                            m_insertY = fy;
                            break;
                        }
                    }
            }
        }
    }
    SetHoverCursor();
}

// Without Ctrl the index is computed from a base of 2 for a node, 1 for an inner vertex and 0 for
// neither. Shift over a selected point adds 3, so a selected node gives 5. Without Shift, a point
// that a click would pick up adds 6, so a node gives 8 while nothing is selected. An unselected
// point beside an existing selection gives 0, in step with Click, which ignores it.
void TNodeEditor::SetHoverCursor()
{
    std::int32_t cursor = nc_NoSelect;
    if (m_ctrlDown)
        cursor = m_hitKind == hk_Vertex ? nc_PointDelete : (m_hitKind == hk_Segment ? nc_PointNew : nc_NoSelect);
    else
    {
        cursor = m_hitKind == hk_Node ? nc_NodeOld : (m_hitKind == hk_Vertex ? 1 : nc_NoSelect);
        if (cursor > 0)
        {
            if (m_shiftDown)
                cursor = m_hitSelected ? cursor + 3 : cursor;
            else
                cursor = !m_selectionNotEmpty || m_hitSelected ? cursor + 6 : nc_NoSelect;
        }
    }
    // Remembered so that MoveTo can return to this cursor when nothing is snapped.
    m_hoverCursor = cursor;
    SetCursorIndex(cursor);
}

// --- Clicks ---

void TNodeEditor::Click(std::uint8_t button)
{
    // A right click clears the selection when it meets nothing and does nothing over a hit. Any
    // other button follows the rules below.
    if (button == kRightButton)
    {
        if (m_hitKind == hk_None)
        {
            DrawFeedback();
            ClearSelection();
        }
        return;
    }
    if (m_hitKind == hk_None)
        return;
    if (m_ctrlDown)
    {
        CtrlEdit();
        return;
    }
    auto selectHit = [&] {
        if (m_hitKind == hk_Node && m_hitNode.Get())
            SelectNode(m_hitNode.Get());
        else if (m_hitKind == hk_Vertex && m_hitLine.Get())
            SelectVertex(m_hitLine.Get(), m_hitIndex);
    };
    // Shift only adds to the selection; a point already in it stays selected and no move begins.
    if (m_shiftDown)
    {
        if (!m_hitSelected)
        {
            DrawFeedback();
            selectHit();
            // Set by hand because no hover test need run before the next click, which must not
            // select the same point again.
            m_hitSelected = true;
            DrawFeedback();
        }
        return;
    }
    // While a selection stands, only a click on one of its own points starts the move; a click on
    // another point changes nothing.
    if (m_selectionNotEmpty)
    {
        if (m_hitSelected)
            PickUp();
        return;
    }
    // With nothing selected, one click both selects the point and picks it up; the next release
    // drops it.
    DrawFeedback();
    selectHit();
    DrawFeedback();
    PickUp();
}

// Keeps the selected indices on the same vertices when the line gains or loses one. With 2 and 5
// selected, deleting vertex 3 passes 4 and -1 and leaves 2 and 4; inserting at 3 passes 3 and +1
// and gives 2 and 6. A line without a list needs nothing.
void TNodeEditor::ShiftSelectedVertices(const TPolyLineElement* line, int from, int delta)
{
    if (TIntegerListElement* list = VertexList(line))
        for (int k = 0; k < list->ElementsCount(); ++k)
            if (const int index = list->GetInteger(k); index >= from)
                list->PutInteger(k, index + delta);
}

// Deletes the hit vertex or inserts a point on the hit segment, then updates what depends on the
// line. The feedback is wiped before the line and the selected indices change, as it could not be
// erased with the new geometry.
void TNodeEditor::CtrlEdit()
{
    TPolyLineElement* line = m_hitLine.Get();
    if (!line || (m_hitKind != hk_Vertex && m_hitKind != hk_Segment))
        return;
    DrawFeedback();
    if (m_hitKind == hk_Vertex)
    {
        // Ends are refused, since they belong to nodes. The index is compared with the line's
        // present point count, and on refusal the feedback just wiped is drawn back.
        if (m_hitIndex <= 0 || m_hitIndex >= line->GetCoordsCount() - 1)
        {
            DrawFeedback();
            return;
        }
        line->FreeElementIndex(m_hitIndex);
        ShiftSelectedVertices(line, m_hitIndex + 1, -1);
    }
    else
    {
        line->InsertXY(m_hitIndex, m_insertX, m_insertY);
        ShiftSelectedVertices(line, m_hitIndex, +1);
    }
    // The line changed like any moved line: its extent, the areas using it and the project's modified mark follow.
    line->RecalculateRect();
    line->CalculateLabelProps();
    editing::RefitAreasUsing(*line);
    // Needs the rectangle computed above, because the line is filed by its present extent. A tree
    // that is missing or does not hold the line is left alone.
    editing::Refile(m_lineTree.Get(), line);
    editing::Refile(m_snapTree.Get(), line);
    // The stored index no longer fits the changed line, so the next edit needs a new hover test.
    m_hitKind = hk_None;
    m_hitLine.Reset();
    m_hitIndex = -1;
    PostMsg(tm_ModelChanged, nullptr, ModelChangeData());
    PostMsgToOwners(tm_ReViewByElement, line);
    // Pumping runs other handlers, which may free this editor; `self` is checked before a member
    // is used again.
    kernel::Alive self(this);
    kernel::PumpMessages();
    if (self)
        DrawFeedback();
}

// Anchors the move at the picked point itself, not at the cursor. For a node at (100, 200) clicked
// at (102, 201), a cursor moved to (105, 201) gives the offset (5, 1), so the node lands exactly
// under the cursor. Without a usable hit the state does not change.
void TNodeEditor::PickUp()
{
    if (m_hitKind == hk_Node && m_hitNode.Get())
    {
        m_anchorX = m_hitNode->GetX();
        m_anchorY = m_hitNode->GetY();
    }
    else if (m_hitKind == hk_Vertex && m_hitLine.Get())
    {
        m_anchorX = m_hitLine->GetX(m_hitIndex);
        m_anchorY = m_hitLine->GetY(m_hitIndex);
    }
    else
        return;
    m_moveDX = 0;
    m_moveDY = 0;
    // The old feedback has to go before the preview and the state change; the second call draws it
    // anew for the move.
    DrawFeedback();
    BuildPreview();
    SetState(gs_SecondPhase);
    DrawFeedback();
}

// Cuts each selected line into chains of moving vertices with their fixed neighbours, so only the
// segments that change are previewed. On a line with points 0 to 6 and 2, 3 and 5 selected, the
// chains are 1-2-3-4 and 4-5-6, where 1, 4 and 6 are fixed. The old extent of these points goes
// into the changed region.
void TNodeEditor::BuildPreview()
{
    TRectEntity* region = ChangedRegion();
    region->ResetAndUpdate();
    m_preview.clear();
    TOwnerEntity* points = m_selPoints.Get();
    if (!points)
        return;
    // The reversed infinities mark an empty extent: minX stays above maxX until a point is added,
    // and the region is then not grown.
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    auto add = [&](PreviewChain& chain, const TPolyLineElement& line, int index, bool moving) {
        const double x = line.GetX(index);
        const double y = line.GetY(index);
        chain.push_back({x, y, moving});
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    for (int g = 0; g < points->ElementsCount(); ++g)
    {
        auto* group = dynamic_cast<TEntity*>(points->Get(g));
        TPolyLineElement* line = nullptr;
        // The first line among the group's elements stands for the group; a group without one is
        // skipped.
        if (group)
            for (int i = 0; i < group->ElementsCount() && !line; ++i)
                line = dynamic_cast<TPolyLineElement*>(group->Get(i));
        if (!line)
            continue;
        // The walk below relies on these indices being in ascending order.
        const std::vector<int> indices = SelectedVertices(line);
        const int last = line->GetCoordsCount() - 1;
        if (indices.empty() || last < 0)
            continue;
        PreviewChain chain;
        int next = 0;
        for (std::size_t k = 0; k < indices.size(); ++k)
        {
            const int f = indices[k];
            if (f > last)
                continue;
            // The fixed point before the first moving vertex; a chain that begins at the line's
            // start has none.
            if (k == 0 && f > 0)
                add(chain, *line, f - 1, false);
            else if (k > 0 && f > next)
            {
                add(chain, *line, next, false);
                m_preview.push_back(std::move(chain));
                chain = {};
                add(chain, *line, f - 1, false);
            }
            add(chain, *line, f, true);
            next = f + 1;
        }
        // The fixed point after the last moving vertex, unless that vertex ends the line.
        if (next - 1 < last)
            add(chain, *line, next, false);
        m_preview.push_back(std::move(chain));
    }
    if (minX <= maxX)
        GrowRegion(*region, minX, minY, maxX, maxY);
}

// --- Moving ---

void TNodeEditor::MoveTo()
{
    // Snapping replaces the cursor position before the offset is taken, so the picked point lands
    // on the snapped place. It needs line snapping switched on together with at least one of the
    // point and body modes.
    TPointLineSnapTool* snap = m_snapTool.Get();
    if (snap && snap->GetSnapToLine() && (snap->GetSnapToLinePoint() || snap->GetSnapToLineBody()))
    {
        snap->SetX(m_cursorX);
        snap->SetY(m_cursorY);
        snap->SetSnapDistance(PixelsToModel(m_pixelTolerance));
        snap->DoIt();
        if (snap->GetSnapped())
        {
            m_cursorX = snap->GetSnapX();
            m_cursorY = snap->GetSnapY();
            SetCursorIndex(snap->GetSnapStatus() == 1 ? nc_SnapVertex : nc_SnapBody);
        }
        else
            SetCursorIndex(m_hoverCursor);
    }
    // Erases the preview at the old offset before the new one is set. With the anchor at (100,
    // 200) and the cursor at (103, 198) the offset becomes (3, -2).
    DrawFeedback();
    m_moveDX = m_cursorX - m_anchorX;
    m_moveDY = m_cursorY - m_anchorY;
    DrawFeedback();
}

// Any button ends the move: the left one commits it, another leaves the model as it was. The
// preview is wiped first, while its chains, offset and state are still those it was drawn with.
void TNodeEditor::Drop(std::uint8_t button)
{
    DrawFeedback();
    if (button == kLeftButton)
        CommitMove();
    ClearSelection();
    m_preview.clear();
    SetState(gs_Pointing);
    SetCursorIndex(nc_NoSelect);
}

// Moves the selected nodes and line vertices by the same offset, as each keeps its own
// coordinates, and then updates areas and trees. The selection must still stand, so Drop clears it
// only afterwards.
void TNodeEditor::CommitMove()
{
    TRectEntity* region = ChangedRegion();
    const double dx = m_moveDX;
    const double dy = m_moveDY;
    if (TOwnerEntity* nodes = m_selNodes.Get())
        for (int i = nodes->ElementsCount() - 1; i >= 0; --i)
            if (auto* node = dynamic_cast<TNode*>(nodes->Get(i)))
            {
                node->SetX(node->GetX() + dx);
                node->SetY(node->GetY() + dy);
                editing::FitNode(*node);
                editing::Refile(m_nodeTree.Get(), node);
            }
    std::vector<TPolyLineElement*> moved;
    if (TOwnerEntity* lines = m_selLines.Get())
        for (int i = 0; i < lines->ElementsCount(); ++i)
        {
            auto* line = dynamic_cast<TPolyLineElement*>(lines->Get(i));
            if (!line)
                continue;
            const int count = line->GetCoordsCount();
            // Indices outside the line are passed over, so no point beyond its ends is written.
            for (int index : SelectedVertices(line))
                if (index >= 0 && index < count)
                {
                    line->SetX(index, line->GetX(index) + dx);
                    line->SetY(index, line->GetY(index) + dy);
                }
            line->RecalculateRect();
            line->CalculateLabelProps();
            // BuildPreview put the old extent into the region; adding the new one makes the redraw
            // cover both places.
            GrowRegion(*region, line->GetMinX(), line->GetMinY(), line->GetMaxX(), line->GetMaxY());
            moved.push_back(line);
        }
    // Areas wait until every line has moved, since one area may use several of them; the search
    // keeps each area in the list once.
    std::vector<TAreaElement*> areas;
    for (TPolyLineElement* line : moved)
        for (TEntity* owner : kernel::OwnersOf(*line))
            if (auto* area = dynamic_cast<TAreaElement*>(owner); area && std::ranges::find(areas, area) == areas.end())
                areas.push_back(area);
    if (!areas.empty())
    {
        kernel::ElementPtr<TAreaPointPlacer> placer = kernel::MakeElement<TAreaPointPlacer>();
        for (TAreaElement* area : areas)
        {
            area->RecalculateRect();
            placer->SetInput(area);
            placer->DoIt();
        }
        placer->SetInput(nullptr);
    }
    for (TPolyLineElement* line : moved)
    {
        // Filing goes by the rectangles recalculated above, so it comes after them.
        editing::Refile(m_lineTree.Get(), line);
        editing::Refile(m_snapTree.Get(), line);
    }
    PostMsg(tm_ModelChanged, nullptr, ModelChangeData());
    PostMsgToOwners(tm_ReViewByElement, region);
}

// --- The rubber band ---

void TNodeEditor::DrawBand()
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    // The corners are kept in pixels and mapped at each drawing. With the XOR pen, drawing the
    // same corners a second time erases the band.
    const TDoubleCoord a = editing::ModelPointOfPixel(device, m_bandX1, m_bandY1);
    const TDoubleCoord b = editing::ModelPointOfPixel(device, m_bandX2, m_bandY2);
    // The band's colour is set just for FeedbackDevice; the editor's own colour is put back at
    // once.
    const graphics::Color color = GetColor();
    SetColor(kBandColor);
    FeedbackDevice(false, graphics::PenMode::pmXor, 1);
    SetColor(color);
    device->MoveTo(a.X, a.Y);
    device->LineTo(b.X, a.Y);
    device->LineTo(b.X, b.Y);
    device->LineTo(a.X, b.Y);
    device->LineTo(a.X, a.Y);
    RefreshImage();
}

// Adds the nodes and inner vertices inside the band to the selection and deselects nothing. Wiping
// and redrawing the feedback is left to on_tm_EndDrag.
void TNodeEditor::SelectInBand()
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    // The corners are ordered: a band dragged to the left or upwards selects what it covers.
    const TDoubleCoord a = editing::ModelPointOfPixel(device, m_bandX1, m_bandY1);
    const TDoubleCoord b = editing::ModelPointOfPixel(device, m_bandX2, m_bandY2);
    const double west = std::min(a.X, b.X);
    const double east = std::max(a.X, b.X);
    const double south = std::min(a.Y, b.Y);
    const double north = std::max(a.Y, b.Y);
    // One warning serves the whole band, however many elements are refused.
    bool warned = false;
    auto warn = [&] {
        if (!warned)
            platform::Notify().ShowWarning(m_varningText);
        warned = true;
    };
    // Nodes are gathered first, so no selecting or warning happens inside the tree walk, and one
    // met twice is kept once.
    std::vector<TNode*> nodes;
    if (TRectEntityQTree* tree = m_nodeTree.Get())
        tree->ForEachOverRectangle(west, south, east, north, [&](TElement* element) {
            if (auto* node = dynamic_cast<TNode*>(element); node && std::ranges::find(nodes, node) == nodes.end())
                nodes.push_back(node);
            return true;
        });
    for (TNode* node : nodes)
    {
        // The tree goes by extents, so the point itself is tested: with the east edge at 100, a
        // node at 100.5 reaches back to 99.5 but is left out. A point on the edge counts as
        // inside.
        if (node->GetX() < west || node->GetX() > east || node->GetY() < south || node->GetY() > north)
            continue;
        if (!NodePermitted(node))
            warn();
        else if (!NodeSelected(node))
            SelectNode(node);
    }
    std::vector<TPolyLineElement*> lines;
    if (TRectEntityQTree* tree = m_lineTree.Get())
        tree->ForEachOverRectangle(west, south, east, north, [&](TElement* element) {
            if (TPolyLineElement* line = LineOf(element); line && std::ranges::find(lines, line) == lines.end())
                lines.push_back(line);
            return true;
        });
    for (TPolyLineElement* line : lines)
    {
        if (!LinePermitted(line))
        {
            warn();
            continue;
        }
        const int count = line->GetCoordsCount();
        // Ends are left to the nodes: a line of five points offers 1, 2 and 3.
        for (int i = 1; i <= count - 2; ++i)
        {
            const double x = line->GetX(i);
            const double y = line->GetY(i);
            if (west <= x && x <= east && south <= y && y <= north)
                SelectVertex(line, i);
        }
    }
}
