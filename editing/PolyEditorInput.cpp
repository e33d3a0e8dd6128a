// The point-list editor's input: mouse gestures, keys and the digitizer's messages.
#include "editing/TPolyElementEditor.h"

#include "device/TMevraShiftEvent.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "linenet/TPointLineSnapTool.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TPolyElement.h"

#include <exception>

namespace {

/// Bits of the event's shift byte.
constexpr std::uint8_t kShiftBit = 1;
// Each key has a bit of its own, so combinations add up: Ctrl with Shift arrives as 5, and all
// three keys as 7.
constexpr std::uint8_t kAltBit = 2;
constexpr std::uint8_t kCtrlBit = 4;

/// Virtual-key codes the editor reacts to.
enum VirtualKey : std::uint16_t
{
    vk_Back = 8,
    vk_Tab = 9,
    vk_Return = 13,
    vk_Shift = 16,
    vk_Escape = 27,
    vk_Space = 32,
    vk_Delete = 46,
    vk_R = 82,
    vk_F3 = 114,
};

/// What the digitizer's message 80 asks for.
enum DigitizerKind : std::int32_t
{
    dk_AddPoint = 1,
    dk_DeletePoint = 2,
    dk_NewLine = 3,
    dk_EndLine = 4,
};

} // namespace

// --- Adding and moving vertices ---

void TPolyElementEditor::AddVertex()
{
    TPolyElement* list = GetPointList();
    if (!list)
        return;
    try
    {
        // The first vertex becomes current whichever end the line grows at, and it is drawn
        // directly instead of through Redrawn.
        if (list->GetCoordsCount() == 0)
        {
            list->AddXY(GetX(), GetY());
            m_currentVertex = 0;
            DrawFeedback();
            return;
        }
        Redrawn([&] {
            // An insertion at the front moves the other vertices up by one, so the new vertex is
            // index 0. At the back its index is the new count minus one.
            if (m_addAtBeginning)
            {
                list->InsertXY(0, GetX(), GetY());
                m_currentVertex = 0;
            }
            else
            {
                list->AddXY(GetX(), GetY());
                m_currentVertex = list->GetCoordsCount() - 1;
            }
        });
    }
    catch (const std::exception& error)
    {
        // A standard exception ends here as a message to the user and does not reach the mouse or
        // digitizer handler that asked for the vertex.
        platform::Notify().ShowError(std::string("Zahájení snímání: ") + kernel::SayError(error));
    }
}

void TPolyElementEditor::StartVertexDrag()
{
    TPolyElement* list = GetPointList();
    if (!list || m_hitVertex < 0 || m_hitVertex >= list->GetCoordsCount())
        return;
    // For a hit on a segment, m_hitVertex is the vertex before the new one: a hit at 2 inserts at
    // 3, and the former vertex 3 becomes 4.
    if (m_hitOnSegment)
    {
        Redrawn([&] {
            list->InsertXY(m_hitVertex + 1, GetX(), GetY());
            m_currentVertex = m_hitVertex + 1;
        });
        // The new vertex is hit from now on: a second drag step must not insert another.
        m_hitVertex = m_currentVertex;
        m_hitOnSegment = false;
        return;
    }
    // A vertex that was hit directly is only made current here; on_tm_DragOver does the moving.
    m_currentVertex = m_hitVertex;
}

// --- Mouse ---

void TPolyElementEditor::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetState() == gs_NotReady)
        return;
    handled = true;
    // Button 1 opens the dialog, but only while a line is being edited. The message counts as
    // handled in other states too.
    if (mouse->GetButton() == 1)
    {
        if (GetState() == gs_Editing)
            ShowDialog();
        return;
    }
    if (mouse->GetButton() != 0)
        return;
    // A click may come without a move before it (a tablet, a script): the hit is taken at the click itself.
    TakePixel(mouse->GetX(), mouse->GetY());
    if (GetPointList())
        HitTest();
    if (SnapEnabled())
        DrawSnapCircle(mouse->GetX(), mouse->GetY());
    TPolyElement* list = GetPointList();
    if (!list)
        return;
    // A negative hit means that the click met neither a vertex nor a segment, so it adds a vertex.
    // The guard is needed because the editor's members are used again after AddVertex.
    if (m_hitVertex < 0)
    {
        kernel::Alive self(this);
        AddVertex();
        if (!self)
            return;
        SetModifiedAndReport();
        ShowStatus();
        return;
    }
    // A click on a segment changes nothing by itself; a vertex is inserted there only once a drag
    // begins, in StartVertexDrag.
    if (m_hitOnSegment || m_hitVertex == m_currentVertex)
        return;
    Redrawn([&] {
        m_currentVertex = m_hitVertex;
        const int last = list->GetCoordsCount() - 1;
        // Picking an end also picks the side where the line grows. With five vertices, 0 sends new
        // ones to the front and 4 to the back, while 1 to 3 leave the side as it was.
        if (m_hitVertex == 0)
            m_addAtBeginning = true;
        else if (m_hitVertex == last)
            m_addAtBeginning = false;
    });
    PostMsg(tm_GeometryChanged);
}

void TPolyElementEditor::on_tm_MouseUp(TMevraMessage*&, bool& handled)
{
    if (GetState() == gs_NotReady)
        return;
    handled = true;
    if (GetState() == gs_Editing && SnapEnabled())
        DrawSnapCircle(0, 0);
}

void TPolyElementEditor::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || GetState() == gs_NotReady)
        return;
    handled = true;
    // Without an active editor and a line there is nothing to hit, yet the move still counts as
    // handled.
    if (!GetActive() || !GetPointList())
        return;
    TakePixel(mouse->GetX(), mouse->GetY());
    HitTest();
}

void TPolyElementEditor::on_tm_StartDrag(TMevraMessage*&, bool& handled)
{
    if (GetState() == gs_NotReady)
        return;
    handled = true;
    // Only a mark is left here. The vertex is picked or inserted at the first on_tm_DragOver that
    // has a line, which then clears the mark.
    m_dragStarting = true;
}

void TPolyElementEditor::on_tm_DragOver(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    TPolyElement* list = GetPointList();
    if (!mouse || GetState() == gs_NotReady)
        return;
    handled = true;
    if (!list)
        return;
    try
    {
        // Comes before TakePixel on purpose: the dragged vertex is chosen by the hit and position
        // from before this move, and only then does the new position apply.
        if (m_dragStarting)
        {
            StartVertexDrag();
            m_dragStarting = false;
        }
        TakePixel(mouse->GetX(), mouse->GetY());
        if (SnapEnabled())
        {
            DrawSnapCircle(mouse->GetX(), mouse->GetY());
            // Snapping follows TakePixel, since it has to start from the new position, and comes
            // before the vertex takes its coordinates. Status 0 shows cursor 1, status 1 cursor 3,
            // and other values cursor 4.
            const int status = SnapPosition();
            SetCursorIndex(status == 0 ? 1 : (status == 1 ? 3 : 4));
        }
        Redrawn([&] {
            // Cleared at each step, so the mark lasts only while it holds. It can be set only when
            // an end vertex of a line with at least two vertices is current; the vertex compared
            // is the last one when the line grows at the front, otherwise the first.
            m_closing = false;
            const int count = list->GetCoordsCount();
            if (count > 1 && (m_currentVertex == 0 || m_currentVertex == count - 1))
                m_closing = IsNearVertex(m_addAtBeginning ? count - 1 : 0);
            // With no valid current vertex the drag moves nothing and leaves the modified flag as
            // it is.
            if (m_currentVertex >= 0 && m_currentVertex < count)
            {
                list->SetX(m_currentVertex, GetX());
                list->SetY(m_currentVertex, GetY());
                SetModified(true);
            }
        });
        PostMsg(tm_GeometryChanged);
        ShowStatus();
    }
    catch (const std::exception& error)
    {
        platform::Notify().ShowError(std::string("Měření: ") + kernel::SayError(error));
    }
}

// --- Keys ---

void TPolyElementEditor::DeleteEndVertex()
{
    TPolyElement* list = GetPointList();
    // The last remaining vertex cannot be removed this way.
    if (!list || list->GetCoordsCount() < 2)
        return;
    Redrawn([&] {
        // Removes the vertex at the growing end, and its neighbour becomes current. With five
        // vertices growing at the back, index 4 goes and 3 is current.
        if (m_addAtBeginning)
        {
            list->FreeElementIndex(0);
            m_currentVertex = 0;
        }
        else
        {
            list->FreeElementIndex(list->GetCoordsCount() - 1);
            m_currentVertex = list->GetCoordsCount() - 1;
        }
    });
    SetModified(true);
    ShowStatus();
}

void TPolyElementEditor::HandleEditingKey(std::uint16_t key, std::uint8_t shift)
{
    const bool ctrl = (shift & kCtrlBit) != 0;
    // The snap switches come before the check of the list because they work without a line. The
    // keys below need at least one vertex.
    if (key == vk_Shift || key == vk_Space)
    {
        if (TPointLineSnapTool* snap = GetSnapTool())
        {
            if (key == vk_Shift)
                snap->SetSnapToLineBody(!snap->GetSnapToLineBody());
            else
                snap->SetSnapToLine(!snap->GetSnapToLine());
        }
        return;
    }
    TPolyElement* list = GetPointList();
    if (!list || list->GetCoordsCount() < 1)
        return;
    kernel::Alive self(this);
    switch (key)
    {
    case vk_Back:
        DeleteEndVertex();
        break;
    case vk_Tab:
        // The same condition as for ld_Next in ShowDialog: only an unmodified line, and only where
        // new objects cannot be created.
        if (!GetModified() && !GetCanCreateNewObject())
        {
            Commit();
            if (self)
                NextElement();
        }
        break;
    case vk_Return:
        // Return acts only with Ctrl. Shift adds closing and Alt adds reversing, both before the
        // commit so that it takes the changed line. A shift byte of 7 closes, reverses and
        // commits, in that order.
        if (!ctrl)
            break;
        if (shift & kShiftBit)
            ClosePolygon();
        if (self && (shift & kAltBit))
            ReverseDirection();
        if (self)
            DialogAndCommit();
        break;
    case vk_Escape:
        QueryClose();
        break;
    case vk_Delete:
        // With Ctrl the whole line is left for a new one. StartNewObject pumps messages, so the
        // status is shown only if the editor survived. Without Ctrl a single vertex goes, and only
        // from a line of two or more.
        if (ctrl)
        {
            StartNewObject();
            if (self)
                ShowStatus();
        }
        else if (list->GetCoordsCount() >= 2 && m_currentVertex >= 0)
        {
            DeleteCurrentVertex();
            ShowStatus();
        }
        break;
    case vk_R:
    case vk_F3:
        DrawFeedback();
        break;
    default:
        break;
    }
}

void TPolyElementEditor::on_tm_KeyDown(TMevraMessage*& msg, bool& handled)
{
    auto* keyEvent = dynamic_cast<TMevraKeyEvent*>(msg);
    if (!keyEvent || GetState() == gs_NotReady)
        return;
    const std::uint16_t key = keyEvent->GetKey();
    const std::uint8_t shift = keyEvent->GetShift();
    // Set before the key is examined. While editing, every key counts as handled, even one without
    // a case; in other states the last branch takes it back for keys not used there.
    handled = true;
    if (GetState() == gs_Editing)
    {
        HandleEditingKey(key, shift);
        return;
    }
    if (key == vk_Return && (shift & kCtrlBit))
        DialogAndCommit();
    else if (key == vk_Escape)
    {
        if (GetPointList())
            DrawFeedback();
        // Escape outside editing drops the object without a question, unlike Escape during
        // editing, which goes through QueryClose.
        DropEdited();
        SetModified(false);
        m_directionSwapped = false;
        kernel::Alive self(this);
        Activate();
        kernel::PumpMessages();
        if (self)
            kernel::PumpMessages();
    }
    else
        handled = false;
}

// --- The digitizer ---

void TPolyElementEditor::on_tm_ExternalDevice(TMevraMessage*& msg, bool& handled)
{
    auto* event = dynamic_cast<TMevraExternalDeviceEvent*>(msg);
    if (!event || GetState() == gs_NotReady)
        return;
    handled = true;
    switch (event->GetEventKind())
    {
    case dk_AddPoint: {
        // The device's coordinates become the position directly, without TakePixel. SnapPosition
        // must run before AddVertex, which reads the position, and a status other than 0 is
        // announced by a beep.
        m_x = event->GetX();
        m_y = event->GetY();
        if (const int status = SnapPosition(); status != 0)
            platform::Notify().Beep();
        kernel::Alive self(this);
        AddVertex();
        if (self)
            SetModifiedAndReport();
        break;
    }
    case dk_DeletePoint:
        DeleteCurrentVertex();
        break;
    case dk_NewLine:
        StartNewObject();
        break;
    case dk_EndLine:
        // The end of a line goes the same way as Ctrl with Return: the dialog runs with its form
        // hidden, then the line is committed.
        DialogAndCommit();
        break;
    default:
        break;
    }
}
