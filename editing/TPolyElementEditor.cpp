/*
 * Edits a line's vertices on a graphic window, keeping the line being edited, its map object and a
 * backup in step, and showing the work as XOR feedback. A pick arrives through SelectionDone or
 * TakePick, which make its geometry the Output; from then on the other methods reach the vertices
 * through GetPointList. A pixel becomes the model position in TakePixel, and HitTest compares that
 * position with the line's own vertices and segments before the snap tool may move it. As a second
 * XOR drawing erases the first, the line must not change between drawing and erasing.
 */
#include "editing/TPolyElementEditor.h"

#include "device/TCanvasDevice.h"
#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "editing/ViewMapping.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "linenet/TPointLineSnapTool.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/GraphicWindowSupport.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <QAction>
#include <QMenu>

#include <cmath>
#include <numbers>

namespace {

constexpr kernel::PropInfo kPolyElementEditorProperties[] = {
    kernel::Property<&TPolyElementEditor::GetSnapTool, &TPolyElementEditor::SetSnapTool>("SnapTool"),
    kernel::Property<&TPolyElementEditor::GetAllowDeleteTool, &TPolyElementEditor::SetAllowDeleteTool>(
        "AllowDeleteTool"),
    kernel::Property<&TPolyElementEditor::GetAllowChangeGeometryTool, &TPolyElementEditor::SetAllowChangeGeometryTool>(
        "AllowChangeGeometryTool"),
    kernel::Property<&TPolyElementEditor::GetAllowSwapDirection, &TPolyElementEditor::SetAllowSwapDirection>(
        "AllowSwapDirection"),
    kernel::WriteOnly<&TPolyElementEditor::SetDoSwapDirection>("DoSwapDirection"),
};

/// The snap circle is drawn as a polygon of this many sides.
constexpr int kCircleSides = 32;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPolyElementEditor, TGraphicEditor, kPolyElementEditorProperties);

// --- Construction ---

void TPolyElementEditor::Create()
{
    TGraphicEditor::Create();
    PrepareNewObject();
    SetColor(kDefaultColor);
    SetState(gs_Editing);
}

void TPolyElementEditor::Destroy()
{
    m_candidates.clear();
    TGraphicEditor::Destroy();
}

// The order of the names matters, since HitTest chooses a cursor by its number.
void TPolyElementEditor::RegisterCursors()
{
    SetNextCursorName("SELECTLINE");
    SetNextCursorName("MOVE_POINT");
    SetNextCursorName("INSERT_POINT");
    SetNextCursorName("SNAP_POINT");
}

// --- Tools held in fields ---

template <class T> void TPolyElementEditor::ExchangeOwnTool(kernel::Ref<T>& field, T* tool)
{
    // Setting the same tool again changes nothing. Otherwise ExchangeFieldTool gets the old and
    // the new tool while the field still holds the old one.
    TTool* current = field.Get();
    if (current == tool)
        return;
    ExchangeFieldTool(current, tool);
    field = tool;
}

TPointLineSnapTool* TPolyElementEditor::GetSnapTool() const
{
    return m_snapTool.Get();
}

void TPolyElementEditor::SetSnapTool(TPointLineSnapTool* tool)
{
    ExchangeOwnTool(m_snapTool, tool);
}

TBooleanTool* TPolyElementEditor::GetAllowDeleteTool() const
{
    return m_allowDeleteTool.Get();
}

void TPolyElementEditor::SetAllowDeleteTool(TBooleanTool* tool)
{
    ExchangeOwnTool(m_allowDeleteTool, tool);
}

TBooleanTool* TPolyElementEditor::GetAllowChangeGeometryTool() const
{
    return m_allowChangeGeometryTool.Get();
}

void TPolyElementEditor::SetAllowChangeGeometryTool(TBooleanTool* tool)
{
    ExchangeOwnTool(m_allowChangeGeometryTool, tool);
}

void TPolyElementEditor::SetDoSwapDirection(bool value)
{
    // The property acts as a command: true reverses the line at once, false does nothing, and no
    // value is kept.
    if (value)
        ReverseDirection();
}

// --- The point list ---

TPolyElement* TPolyElementEditor::GetPointList() const
{
    // Null when there is no Output or when it is not a point list, for example a map object that
    // TakeEdited has not yet replaced by its geometry.
    return dynamic_cast<TPolyElement*>(GetOutput());
}

// An empty list gives -1 when adding at the end, so the result is an index only once the list has
// a vertex.
int TPolyElementEditor::ActiveEnd() const
{
    const TPolyElement* list = GetPointList();
    if (!list || m_addAtBeginning)
        return 0;
    return list->GetCoordsCount() - 1;
}

void TPolyElementEditor::PrepareNewObject()
{
    // The old feedback has to be erased while its vertices still exist; after DropEdited nothing
    // could draw the same line again.
    if (GetPointList())
        DrawFeedback();
    DropEdited();
    auto* list = kernel::NewElement<TPolyLineElement>();
    SetOutput(list);
    AddElement(list);
    m_currentVertex = -1;
    m_hitVertex = -1;
    m_hitOnSegment = false;
    m_addAtBeginning = false;
    m_closing = false;
}

// The vertices are added one by one and the extent is computed once at the end. An override has to
// return a TPolyElement or null, because SelectionDone and TakePick cast the result without a
// check.
TElement* TPolyElementEditor::CreateBackup()
{
    TPolyElement* list = GetPointList();
    if (!list)
        return nullptr;
    auto* copy = static_cast<TPolyElement*>(CreateElementCopy(list));
    for (int i = 0; i < list->GetCoordsCount(); ++i)
        copy->AddXY(list->GetX(i), list->GetY(i));
    copy->RecalculateRect();
    return copy;
}

// The fields and the Output are cleared before the elements are freed, so that they no longer name
// them. Only children of the editor are freed; a line that belongs elsewhere is left to its
// owners. Nothing is erased from the screen and m_addAtBeginning is kept, so PrepareNewObject sees
// to both.
void TPolyElementEditor::DropEdited()
{
    TPolyElement* list = GetPointList();
    TGeometryElement* element = m_editedElement.Get();
    m_editedElement.Reset();
    SetOutput(nullptr);
    if (element && IndexOf(element) >= 0)
        FreeElement(element);
    if (list && IndexOf(list) >= 0)
        FreeElement(list);
    if (TPolyElement* backup = m_backup.Get(); backup && IndexOf(backup) >= 0)
        FreeElement(backup);
    m_backup.Reset();
    m_currentVertex = -1;
    m_hitVertex = -1;
    m_hitOnSegment = false;
    m_closing = false;
}

// For a map object with a point list as geometry, the geometry replaces the object as Output. For
// anything else the Output stays: a bare point list is already in place, and another kind of
// element leaves GetPointList null.
void TPolyElementEditor::TakeEdited(TElement* picked)
{
    if (auto* element = dynamic_cast<TGeometryElement*>(picked))
        if (auto* geometry = dynamic_cast<TPolyElement*>(element->GetGeometry()))
        {
            m_editedElement = element;
            SetOutput(geometry);
            return;
        }
    m_editedElement.Reset();
}

void TPolyElementEditor::SelectionDone(TMevraMessage*& msg, bool& handled)
{
    m_backup.Reset();
    m_editedElement.Reset();
    m_currentVertex = -1;
    m_hitVertex = -1;
    m_addAtBeginning = false;
    m_directionSwapped = false;
    SetModified(false);
    // The base redraws and draws the pick as it takes it; here that waits until the pick is known as a point list.
    m_taking = true;
    TGraphicEditor::SelectionDone(msg, handled);
    m_taking = false;
    // A refused pick ends here with the backup and the edited element already let go.
    if (!handled)
        return;
    TakeEdited(GetOutput());
    if (TPolyElement* list = GetPointList())
    {
        if (auto* backup = static_cast<TPolyElement*>(CreateBackup()))
        {
            // As a child the backup is found and freed by DropEdited, which skips whatever the
            // editor does not own.
            AddElement(backup);
            m_backup = backup;
        }
        m_currentVertex = list->GetCoordsCount() - 1;
    }
    EvaluateAllowDelete();
    EvaluateAllowChangeGeometry();
    // RedrawEditedElement pumps messages, and a handler may free the editor; no member may be
    // touched afterwards until this guard has been asked.
    kernel::Alive self(this);
    RedrawEditedElement();
    if (self)
        DrawFeedback();
}

// Goes through the same steps as SelectionDone, so a change to one usually belongs in the other.
// Here the element comes as an argument, and SetEdited must leave it in the Output, where
// TakeEdited looks for it.
void TPolyElementEditor::TakePick(TElement* picked)
{
    m_backup.Reset();
    m_editedElement.Reset();
    m_currentVertex = -1;
    m_hitVertex = -1;
    m_addAtBeginning = false;
    m_directionSwapped = false;
    SetModified(false);
    SetInput(picked);
    DetachFromOwners(picked);
    SetEdited(picked);
    TakeEdited(GetOutput());
    if (TPolyElement* list = GetPointList())
    {
        if (auto* backup = static_cast<TPolyElement*>(CreateBackup()))
        {
            AddElement(backup);
            m_backup = backup;
        }
        m_currentVertex = list->GetCoordsCount() - 1;
    }
    EvaluateAllowDelete();
    EvaluateAllowChangeGeometry();
    kernel::Alive self(this);
    RedrawEditedElement();
    if (self)
        DrawFeedback();
}

// --- Measures and status ---

bool TPolyElementEditor::SnapEnabled() const
{
    const TPointLineSnapTool* snap = m_snapTool.Get();
    return snap && snap->GetSnapToLine() && (snap->GetSnapToLinePoint() || snap->GetSnapToLineBody());
}

void TPolyElementEditor::ShowStatus()
{
    const TPolyElement* list = GetPointList();
    const std::string text =
        list ? kernel::FloatToStr(list->GetLength()) + ":" + kernel::FloatToStr(list->GetLastLength()) : "0:0";
    PostTextMsgToOwners(tm_LengthText, text);
}

void TPolyElementEditor::SetModifiedAndReport()
{
    PostMsg(tm_GeometryChanged);
    SetModified(true);
}

// --- Hit test and snapping ---

void TPolyElementEditor::TakePixel(int px, int py)
{
    const TDoubleCoord point = editing::ModelPointOfPixel(GetDevice(), px, py);
    m_x = point.X;
    m_y = point.Y;
}

// An index out of range is simply not near. The tolerance is twice the mark's half-size, 6 pixels:
// at 0.5 model units a pixel that makes 3 units.
bool TPolyElementEditor::IsNearVertex(int index) const
{
    const TPolyElement* list = GetPointList();
    if (!list || index < 0 || index >= list->GetCoordsCount())
        return false;
    return InTolerance(m_x, m_y, list->GetX(index), list->GetY(index), 2 * PixelsToModel(kVertexMark));
}

// Overwrites the cursor position when something was found, so a second call searches around the
// snapped point unless TakePixel has set a new one. With no hit the position stays and the answer
// is 0.
int TPolyElementEditor::SnapPosition()
{
    TPointLineSnapTool* snap = m_snapTool.Get();
    if (!snap || !SnapEnabled())
        return 0;
    snap->SetX(m_x);
    snap->SetY(m_y);
    snap->DoIt();
    if (!snap->GetSnapped())
        return 0;
    m_x = snap->GetSnapX();
    m_y = snap->GetSnapY();
    return snap->GetSnapStatus();
}

// Vertices are tried before segments, as near a vertex both would match, and the first match wins
// even if a later one is nearer. A hit on the segment between vertices 2 and 3 gives m_hitVertex 2
// with m_hitOnSegment set. Snapping runs only when the line itself was missed, so a hit leaves the
// cursor position unsnapped.
void TPolyElementEditor::HitTest()
{
    int cursor = 0;
    m_hitVertex = -1;
    m_hitOnSegment = false;
    const TPolyElement* list = GetPointList();
    const double m = PixelsToModel(kVertexMark);
    const int count = list ? list->GetCoordsCount() : 0;
    for (int i = 0; i < count && m_hitVertex < 0; ++i)
        if (IsNearVertex(i))
        {
            m_hitVertex = i;
            cursor = 1;
        }
    for (int i = 0; i + 1 < count && m_hitVertex < 0; ++i)
    {
        bool between = false;
        double fx = 0;
        double fy = 0;
        double distance = 0;
        DejVztahyBod_Usecka(m_x, m_y, list->GetX(i), list->GetY(i), list->GetX(i + 1), list->GetY(i + 1), between, fx,
                            fy, distance);
        if (between && distance < m)
        {
            m_hitVertex = i;
            m_hitOnSegment = true;
            cursor = 2;
        }
    }
    if (m_hitVertex < 0)
        if (const int status = SnapPosition(); status != 0)
            cursor = status == 1 ? 3 : 4;
    SetCursorIndex(cursor);
}

// --- Feedback ---

void TPolyElementEditor::DrawVertexMark(TDevice& device, double x, double y, double h)
{
    device.MoveTo(x + h, y + h);
    device.LineTo(x + h, y - h);
    device.LineTo(x - h, y - h);
    device.LineTo(x - h, y + h);
    device.LineTo(x + h, y + h);
}

namespace {

/// The four sides of the square with corners x ± h, y ± h, in the order DrawVertexMark draws them.
void AddSquare(std::vector<TDoubleCoord>& ends, double x, double y, double h)
{
    const TDoubleCoord corners[] = {{x + h, y + h}, {x + h, y - h}, {x - h, y - h}, {x - h, y + h}, {x + h, y + h}};
    // Each side goes in as its own pair of ends, 8 points a square, because the list is later
    // drawn pair by pair.
    for (int i = 0; i < 4; ++i)
    {
        ends.push_back(corners[i]);
        ends.push_back(corners[i + 1]);
    }
}

} // namespace

void TPolyElementEditor::DrawVertexMarks(TDevice& device)
{
    TPolyElement* list = GetPointList();
    const int count = list ? list->GetCoordsCount() : 0;
    if (count == 0)
        return;
    const double m = PixelsToModel(kVertexMark);
    std::vector<TDoubleCoord>& ends = m_markEnds;
    ends.clear();
    // A mark that would overlap the last one drawn is left out: in XOR the shared pixels of two marks cancel, so
    // dense vertices would show as a broken blob, and a long line would spend its drag steps on marks no one sees.
    // Erasing leaves out the same marks as drawing did, since the list is the same at both.
    double lastX = 0;
    double lastY = 0;
    for (int i = 0; i < count; ++i)
    {
        const double x = list->GetX(i);
        const double y = list->GetY(i);
        // Compared with the last mark drawn, not the previous vertex: for vertices at 0, 4 and 8
        // pixels along a row, the second is left out and the third drawn, being more than 6 from
        // the first.
        if (i > 0 && std::fabs(x - lastX) <= 2 * m && std::fabs(y - lastY) <= 2 * m)
            continue;
        AddSquare(ends, x, y, m);
        lastX = x;
        lastY = y;
    }
    if (m_currentVertex >= 0 && m_currentVertex < count)
        AddSquare(ends, list->GetX(m_currentVertex), list->GetY(m_currentVertex), PixelsToModel(2));
    const int end = ActiveEnd();
    const double x = list->GetX(end);
    const double y = list->GetY(end);
    const double big = PixelsToModel(5);
    AddSquare(ends, x, y, big);
    // The cross reaches 10 pixels to each side of the vertex, twice the half-size of the square,
    // so its arms show outside it.
    if (m_closing)
        ends.insert(ends.end(), {{x - 2 * big, y}, {x + 2 * big, y}, {x, y - 2 * big}, {x, y + 2 * big}});
    // A long line has tens of thousands of marks: a canvas device paints their sides in one call.
    if (device.Is<TCanvasDevice>())
    {
        static_cast<TCanvasDevice&>(device).Segments(ends.data(), ends.size());
        return;
    }
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
    {
        device.MoveTo(ends[i].X, ends[i].Y);
        device.LineTo(ends[i + 1].X, ends[i + 1].Y);
    }
}

// Draws or erases, depending on whether the same line is already on the screen, so calls must come
// in pairs around a change. With fewer than two vertices nothing is drawn: cutting a line from 2
// vertices to 1 erases it and draws nothing new.
void TPolyElementEditor::DrawFeedback()
{
    TPolyElement* list = GetPointList();
    if (m_taking || !list || list->GetCoordsCount() < 2)
        return;
    if (TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 3))
    {
        device->Polyline(list);
        RefreshImage();
    }
}

void TPolyElementEditor::DrawSnapCircle(int px, int py)
{
    TDevice* device = GetDevice();
    TPointLineSnapTool* snap = m_snapTool.Get();
    if (!device || !snap)
        return;
    // The position (0, 0) stands for "no circle on the screen". The radius is computed only in
    // that case, since erasing needs the very radius that was drawn even if the scale has changed
    // since. A snap distance of 10 at 0.5 units a pixel gives 20 pixels.
    const bool drawn = m_snapCircleX != 0 || m_snapCircleY != 0;
    if (!drawn)
    {
        const double pixel = PixelsToModel(1);
        m_snapRadius = pixel > 0 ? static_cast<int>(std::lround(snap->GetSnapDistance() / pixel)) : 0;
    }
    shell::SetPen(device, static_cast<int>(graphics::PenMode::pmXor), GetColor(), 1);
    if (graphics::Pen* pen = device->GetPen())
    {
        graphics::Pen dotted = *pen;
        dotted.style = graphics::PenStyle::psDot;
        device->SetPen(dotted);
    }
    const auto circle = [&](int cx, int cy) {
        for (int i = 0; i <= kCircleSides; ++i)
        {
            const double angle = 2 * std::numbers::pi * i / kCircleSides;
            const int x = cx + static_cast<int>(std::lround(m_snapRadius * std::cos(angle)));
            const int y = cy + static_cast<int>(std::lround(m_snapRadius * std::sin(angle)));
            if (i == 0)
                device->MoveToDevice(x, y);
            else
                device->LineToDevice(x, y);
        }
    };
    // The old circle is drawn over itself before the fields take the new centre.
    if (drawn)
        circle(m_snapCircleX, m_snapCircleY);
    m_snapCircleX = px;
    m_snapCircleY = py;
    if (px != 0 || py != 0)
        circle(px, py);
    RefreshImage();
}

// The pumping lets handlers run before this returns, so a caller that goes on using the editor has
// to check that it still exists.
void TPolyElementEditor::RedrawEditedElement()
{
    if (m_taking)
        return;
    PostMsgToOwners(tm_ReViewByElement, GetPointList());
    kernel::PumpMessages();
    kernel::PumpMessages();
}

void TPolyElementEditor::on_tm_ReView(TMevraMessage*&, bool& handled)
{
    // The window was drawn anew: the snap circle is gone with the old picture, the feedback is drawn again.
    kernel::PumpMessages();
    // Without this reset the next DrawSnapCircle would "erase" a circle that is no longer there,
    // and so leave it on the new picture.
    m_snapCircleX = 0;
    m_snapCircleY = 0;
    if (!m_committing)
        DrawFeedback();
    handled = true;
}

// --- The confirmation menu ---

void TPolyElementEditor::ConfirmPopup(int x, int y)
{
    QMenu menu;
    menu.setObjectName("ConfirmPopup");
    menu.addAction(QString::fromStdString("X=" + kernel::FloatToStr(m_x)));
    menu.addAction(QString::fromStdString("Y=" + kernel::FloatToStr(m_y)));
    QAction* confirm = menu.addAction(QString::fromUtf8("Potvrzení"));
    // The menu runs its own event loop, in which the editor may be freed. Choosing the X or Y
    // entry, or closing the menu, stores nothing.
    kernel::Alive self(this);
    if (menu.exec(QPoint(x, y)) == confirm && self)
        StoreAndRestart();
}
