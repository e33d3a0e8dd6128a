/*
 * Splits an existing polyline at an inner vertex with two clicks. The first release picks the line
 * and enters the choosing state, mouse moves then update the split index and cursor position, and
 * the next release ends in Commit or Abandon. The preview is drawn in XOR mode, so DrawFeedback
 * has to run once with the old values before anything it reads is changed. Commit copies the
 * leading vertices into a new line, trims the old line in place and sees that the new piece gets
 * an owner.
 */
#include "editing/TPolyLineDivider.h"

#include "device/TBitmapDevice.h"
#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "kernel/MessagePump.h"
#include "shell/GraphicWindowSupport.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint8_t kRightButton = 1;
/// The state of choosing the split vertex.
constexpr std::uint8_t kChoosing = gs_SecondPhase;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineDivider, TPolyLineEditorNoFrame);

void TPolyLineDivider::Activate()
{
    // Must come before the base call, which enters editing with a new line when creation is
    // allowed and pointing when it is not.
    SetCanCreateNewObject(false);
    TPolyLineEditorNoFrame::Activate();
}

void TPolyLineDivider::RegisterCursors()
{
    TPolyLineEditorNoFrame::RegisterCursors();
}

TPolyLineElement* TPolyLineDivider::GetDivided() const
{
    return m_line.Get();
}

void TPolyLineDivider::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    // The press is swallowed while choosing, because the cut or the cancel happens on release.
    if (GetState() == kChoosing)
    {
        handled = true;
        return;
    }
    TPolyLineEditorNoFrame::on_tm_MouseDown(msg, handled);
}

void TPolyLineDivider::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (GetState() != kChoosing || !mouse)
    {
        TPolyLineEditorNoFrame::on_tm_MouseMove(msg, handled);
        return;
    }
    handled = true;
    TPolyLineElement* line = m_line.Get();
    // Commit pumps messages while it works, so a move can arrive in the middle of a cut; m_busy
    // keeps it from drawing or changing the split index.
    if (m_busy || !line)
        return;
    // The second XOR drawing of the same picture erases it, so this must run before the cursor and
    // split index change.
    DrawFeedback();
    const TDoubleCoord point = ModelPointOf(*mouse);
    m_cursorX = point.X;
    m_cursorY = point.Y;
    // The nearest inner vertex; the ends are never offered, a cut there would leave a line of one vertex.
    double best = std::numeric_limits<double>::infinity();
    for (int i = 1; i < line->GetCoordsCount() - 1; ++i)
    {
        // With vertices at x = 0, 10, 20, 30 on one row and the cursor at x = 14, the distances
        // are 4 and 6, so index 1 wins. On a tie the lower index stays.
        const double distance = std::hypot(line->GetX(i) - point.X, line->GetY(i) - point.Y);
        if (distance < best)
        {
            best = distance;
            m_splitIndex = i;
        }
    }
    DrawFeedback();
}

void TPolyLineDivider::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse)
        return;
    if (GetState() == kChoosing)
    {
        handled = true;
        if (mouse->GetButton() == kRightButton)
            Abandon();
        else
            Commit();
        return;
    }
    TElement* picked = nullptr;
    TPolyLineElement* line = PickLineOnMouseUp(msg, handled, picked);
    if (!line)
        return;
    SetHighActivity(true);
    SetInput(picked);
    // Sets the target level and project from the picked element, which Commit later uses to place
    // the piece and report the change.
    FindProjectOf(*picked);
    RunProjectChangeScript();
    // The line stays in its level: the divider only looks at it until the cut.
    m_picked = picked;
    m_line = line;
    PostMsgToOwners(tm_ReViewByElement, line);
    // Set before the first drawing, since DrawFeedback adds the dotted line only in this state.
    SetState(kChoosing);
    // Starts on the first inner vertex with the cursor exactly on it, so the dotted line has no
    // length until the mouse moves.
    m_splitIndex = 1;
    m_cursorX = line->GetX(1);
    m_cursorY = line->GetY(1);
    SetHighActivity(false);
    DrawFeedback();
}

void TPolyLineDivider::DrawFeedback()
{
    TPolyLineElement* line = m_line.Get();
    TDevice* device = GetDevice();
    if (!line || !device || line->GetCoordsCount() < 3)
        return;
    graphics::Pen pen;
    pen.color = GetColor();
    pen.width = 1;
    pen.mode = graphics::PenMode::pmXor;
    pen.style = graphics::PenStyle::psSolid;
    // Keeps the index inside the line even if its vertex count has changed since the index was
    // chosen.
    const int split = std::clamp(m_splitIndex, 0, line->GetCoordsCount() - 1);
    if (GetState() == kChoosing)
    {
        graphics::Pen dotted = pen;
        dotted.style = graphics::PenStyle::psDot;
        device->SetPen(dotted);
        device->MoveTo(line->GetX(split), line->GetY(split));
        device->LineTo(m_cursorX, m_cursorY);
    }
    device->SetPen(pen);
    device->MoveTo(line->GetX(0), line->GetY(0));
    for (int i = 1; i < line->GetCoordsCount(); ++i)
        device->LineTo(line->GetX(i), line->GetY(i));
    // Marks are sized in pixels and converted, so they look alike at each zoom; the split vertex
    // gets twice the half size, 4 pixels against 2.
    const double half = PixelsToModel(2);
    for (int i = 0; i < line->GetCoordsCount(); ++i)
        DrawVertexMark(*device, line->GetX(i), line->GetY(i), half);
    DrawVertexMark(*device, line->GetX(split), line->GetY(split), 2 * half);
    RefreshImage();
}

void TPolyLineDivider::Drop()
{
    // Only the references are let go; the line itself stays with its owners.
    m_picked.Reset();
    m_line.Reset();
    SetInput(nullptr);
    SetModified(false);
}

void TPolyLineDivider::Abandon()
{
    // Erases the preview, which needs the line and the choosing state that the next calls take
    // away.
    DrawFeedback();
    Drop();
    kernel::Alive self(this);
    Activate();
    if (!self)
        return;
    kernel::PumpMessages();
    kernel::PumpMessages();
}

void TPolyLineDivider::Commit()
{
    kernel::Alive self(this);
    m_busy = true;
    DrawFeedback();
    TPolyLineElement* line = m_line.Get();
    const int count = line ? line->GetCoordsCount() : 0;
    // A line of two vertices has no inner vertex: index 1 equals count - 1, so nothing is cut and
    // the tool just returns to pointing.
    if (line && count > 2 && m_splitIndex > 0 && m_splitIndex < count - 1)
    {
        auto* piece = kernel::NewElement<TPolyLineElement>();
        // The split vertex goes into both lines so that they still meet. With 5 vertices and split
        // index 2, the piece gets 0, 1, 2 and the old line keeps 2, 3, 4.
        for (int i = 0; i <= m_splitIndex; ++i)
            piece->AddXY(line->GetX(i), line->GetY(i));
        // Runs backwards so that each removal leaves the lower indices valid.
        for (int i = m_splitIndex - 1; i >= 0; --i)
            line->FreeElementIndex(i);
        line->RecalculateRect();
        line->CalculateLabelProps();
        piece->RecalculateRect();
        piece->CalculateLabelProps();
        line->SetAngle(0);
        kernel::Ref<TPolyLineElement> keepLine(line);
        Drop();
        // The map object that holds the line copies itself around the new piece and hands the copy to its level.
        line->PostMsgToOwners(tm_DivideGeometry, piece);
        // Lets the owners act on the divide message first; the owner test below depends on whether
        // one of them has taken the piece.
        kernel::PumpMessages();
        if (!self)
            return;
        SetState(gs_Pointing);
        PostMsg(tm_ModelChanged, nullptr, GetActualProject());
        auto* changed = kernel::NewElement<TGeometryElementCollection>();
        changed->SetName("2");
        changed->UpdateRect(piece);
        if (TPolyLineElement* rest = keepLine.Get())
            changed->UpdateRect(rest);
        // A bare line of the level has no map object to copy: its piece joins the level itself, or the cut vertices
        // would be lost.
        TEntity* target = GetTargetLevel() ? GetTargetLevel() : GetLevel();
        if (kernel::OwnersOf(*piece).empty() && target)
        {
            if (auto* level = dynamic_cast<TRectEntity*>(target))
                level->AddAndUpdateRect(piece);
            else
                target->AddElement(piece);
        }
        // The new line can be picked at once.
        if (TRectEntityQTree* tree = GetLevelTree())
            for (TEntity* owner : kernel::OwnersOf(*piece))
            {
                // A piece lying directly in the level is filed itself; one held by a map object is
                // represented in the tree by that object.
                if (owner == target)
                    tree->SetNextRectEntity(piece);
                else if (auto* object = dynamic_cast<TGeometryElement*>(owner))
                    tree->SetNextRectEntity(object);
            }
        PostMsgToOwners(tm_ReViewByElement, changed, true);
    }
    Drop();
    Activate();
    if (!self)
        return;
    // Cleared only after the self test, as the handlers run above may have destroyed the editor.
    m_busy = false;
    kernel::PumpMessages();
    if (self)
        kernel::PumpMessages();
}
