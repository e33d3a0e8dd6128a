/*
 * Feedback and measurements for two editors that share the point list of their base class, one for
 * open lines and one for closed shapes. Both draw in XOR mode and draw nothing while there are no
 * vertices. The measurements are computed from the current point list on each call, so they follow
 * the vertices without any stored total.
 */
#include "editing/TPolyLineEditor.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TPolyElement.h"

#include <cmath>
#include <exception>

namespace {

constexpr kernel::PropInfo kPolyLineEditorProperties[] = {
    kernel::ReadOnly<&TPolyLineEditor::GetLength>("Length"),
};

constexpr kernel::PropInfo kShapeEditorProperties[] = {
    kernel::ReadOnly<&TShapeEditor::GetLength>("Length"),
    kernel::ReadOnly<&TShapeEditor::GetArea>("Area"),
};

/// Areas below this read as none: a ring drawn back on itself.
constexpr double kNoArea = 1e-7;

double LengthOf(const TPolyElement* list)
{
    return list ? list->GetLength() : 0.0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineEditor, TPolyElementEditor, kPolyLineEditorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TShapeEditor, TPolyElementEditor, kShapeEditorProperties);

// --- The polyline editor ---

void TPolyLineEditor::DrawFeedback()
{
    // An empty list is left out as well as a missing one; a single vertex gets its mark but no
    // line.
    TPolyElement* list = GetPointList();
    if (Taking() || !list || list->GetCoordsCount() == 0)
        return;
    TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 1);
    if (!device)
        return;
    if (list->GetCoordsCount() > 1)
        device->Polyline(list);
    DrawVertexMarks(*device);
    RefreshImage();
}

void TPolyLineEditor::on_tm_DragDrop(TMevraMessage*&, bool& handled)
{
    TPolyElement* list = GetPointList();
    if (GetState() == gs_NotReady)
        return;
    // Marked as handled even without a point list, so the drop goes no further once the editor is
    // ready.
    handled = true;
    if (!list)
        return;
    try
    {
        if (SnapEnabled())
            DrawSnapCircle(0, 0);
        const int count = list->GetCoordsCount();
        // One end takes the coordinates of the other and no vertex is added. With 4 vertices and
        // adding at the end, vertex 3 moves onto vertex 0; when adding at the beginning, vertex 0
        // moves onto vertex 3. A single vertex has no other end to close on.
        if (GetClosing() && count > 1)
            Redrawn([&] {
                const int end = GetAddingAtBeginning() ? 0 : count - 1;
                const int other = GetAddingAtBeginning() ? count - 1 : 0;
                list->SetX(end, list->GetX(other));
                list->SetY(end, list->GetY(other));
            });
    }
    catch (const std::exception& error)
    {
        platform::Notify().ShowError(std::string("Měření: ") + kernel::SayError(error));
    }
}

double TPolyLineEditor::GetLength() const
{
    return LengthOf(GetPointList());
}

// --- The shape editor ---

void TShapeEditor::DrawFeedback()
{
    TPolyElement* list = GetPointList();
    if (Taking() || !list || list->GetCoordsCount() == 0)
        return;
    TDevice* device = FeedbackDevice(true, graphics::PenMode::pmXor, 1);
    if (!device)
        return;
    // A polygon needs three vertices; two are drawn as a plain segment and one as a mark alone.
    if (list->GetCoordsCount() > 2)
        device->Polygon(list);
    else if (list->GetCoordsCount() > 1)
        device->Polyline(list);
    DrawVertexMarks(*device);
    RefreshImage();
}

void TShapeEditor::ShowStatus()
{
}

double TShapeEditor::GetLength() const
{
    return LengthOf(GetPointList());
}

double TShapeEditor::GetArea() const
{
    TPolyElement* list = GetPointList();
    if (!list || list->GetCoordsCount() < 3)
        return 0.0;
    // The shoelace sum over the ring, closed whether or not the last vertex repeats the first.
    double sum = 0.0;
    const int count = list->GetCoordsCount();
    for (int i = 0; i < count; ++i)
    {
        // The modulo joins the last vertex to the first. If the last one already repeats the
        // first, that term is x*y - x*y = 0 and changes nothing.
        const int j = (i + 1) % count;
        sum += list->GetX(i) * list->GetY(j) - list->GetX(j) * list->GetY(i);
    }
    // The sign of the sum depends on the drawing direction, hence the absolute value. The square
    // (0,0), (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0 = 8, so the area is 4.
    const double area = std::fabs(sum) / 2.0;
    return area < kNoArea ? 0.0 : area;
}
