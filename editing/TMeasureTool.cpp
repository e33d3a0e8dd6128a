/*
 * Measures the point list that the base editor collects and reports the figures to the owners as
 * text. Length, last segment and area are computed from the current list at each call, so they are
 * valid only until PrepareNewObject starts an empty one. TMeasureTool holds the life of a
 * measurement, while the length and area tools supply cursors, feedback and the status message.
 * ShowDialog depends on its order: run the script, empty the list, then return to the tool
 * underneath.
 */
#include "editing/TMeasureTool.h"

#include "device/TBitmapDevice.h"
#include "device/TDevice.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "shell/TFormTool.h"
#include "space/TPolyElement.h"

#include <cmath>

namespace {

constexpr kernel::PropInfo kMeasureToolProperties[] = {
    kernel::ReadOnly<&TMeasureTool::GetLength>("Length"),
    kernel::ReadOnly<&TMeasureTool::GetLastLength>("LastLength"),
    kernel::ReadOnly<&TMeasureTool::GetArea>("Area"),
    kernel::Property<&TMeasureTool::GetUserScript, &TMeasureTool::SetUserScript>("UserScript"),
};

constexpr kernel::PropInfo kMeasureAreaToolProperties[] = {
    kernel::Property<&TMeasureAreaTool::GetUsePattern, &TMeasureAreaTool::SetUsePattern>("UsePattern"),
};

/// Areas below this read as none: a ring drawn back on itself.
constexpr double kNoArea = 1e-7;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMeasureTool, TPolyElementEditor, kMeasureToolProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMeasureLengthTool, TMeasureTool);
QUORDA_DEFINE_ELEMENT_CLASS(TMeasureAreaTool, TMeasureTool, kMeasureAreaToolProperties);

// --- The base ---

void TMeasureTool::Create()
{
    TPolyElementEditor::Create();
    SetCanCreateNewObject(true);
}

void TMeasureTool::PrepareNewObject()
{
    TPolyElementEditor::PrepareNewObject();
    ShowStatus();
}

void TMeasureTool::ShowDialog()
{
    // Pumping messages runs other code, which may destroy this tool. The guard is asked after each
    // pump, and no member may be touched once it reads false.
    kernel::Alive self(this);
    if (!m_userScript.empty())
    {
        PostTextMsg(tm_RunScript, m_userScript);
        // The script runs now, while the list it reads is still complete.
        kernel::PumpMessages();
        if (!self)
            return;
    }
    PrepareNewObject();
    if (GetCanBeFlash() && GetFlashTool())
    {
        // Messages already posted, the zero status among them, are delivered before the window
        // changes tool.
        kernel::PumpMessages();
        if (!self)
            return;
        // The tool to return to is read again, since the messages just handled may have changed
        // it.
        if (TInterfaceTool* back = GetFlashTool())
            PostMsgToOwners(tm_SelectTool, back);
    }
}

void TMeasureTool::Deactivate()
{
    // The list is emptied first, so the base deactivation finds no measured points.
    PrepareNewObject();
    TPolyElementEditor::Deactivate();
}

double TMeasureTool::GetLength() const
{
    const TPolyElement* list = GetPointList();
    return list ? list->GetLength() : 0.0;
}

double TMeasureTool::GetLastLength() const
{
    const TPolyElement* list = GetPointList();
    // A single vertex has no segment yet, so it reads 0.
    return list && list->GetCoordsCount() > 1 ? list->GetLastLength() : 0.0;
}

double TMeasureTool::GetArea() const
{
    const TPolyElement* list = GetPointList();
    if (!list || list->GetCoordsCount() < 3)
        return 0.0;
    // The signed shoelace sum over the ring, closed whether or not the last vertex repeats the first; a ring
    // that crosses itself gives the absolute value of that sum.
    double sum = 0.0;
    const int count = list->GetCoordsCount();
    for (int i = 0; i < count; ++i)
    {
        // The last vertex pairs with the first. The rectangle (0,0), (4,0), (4,3), (0,3) sums to 0
        // + 12 + 12 + 0 = 24, which gives area 12. A repeated first vertex adds only a zero term.
        const int j = (i + 1) % count;
        sum += list->GetX(i) * list->GetY(j) - list->GetX(j) * list->GetY(i);
    }
    const double area = std::fabs(sum) / 2.0;
    return area < kNoArea ? 0.0 : area;
}

// --- Length ---

void TMeasureLengthTool::RegisterCursors()
{
    for (const char* name : {"LINESELECT", "MOVE_POINT", "INSERT_POINT", "SNAP_LPOINT", "SNAP_LBODY", "NOSELECT"})
        SetNextCursorName(name);
}

void TMeasureLengthTool::DrawFeedback()
{
    TPolyElement* list = GetPointList();
    if (Taking() || !list || list->GetCoordsCount() == 0)
        return;
    // In XOR mode a second identical drawing removes the first, so points and fill must be the
    // same both times.
    TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 1);
    if (!device)
        return;
    if (list->GetCoordsCount() > 1)
        device->Polyline(list);
    DrawVertexMarks(*device);
    RefreshImage();
}

void TMeasureLengthTool::ShowStatus()
{
    PostTextMsgToOwners(tm_LengthText, kernel::FloatToStr(GetLength()) + ":" + kernel::FloatToStr(GetLastLength()));
}

// --- Area ---

void TMeasureAreaTool::RegisterCursors()
{
    for (const char* name : {"SELECTAREA", "MOVE_POINT", "INSERT_POINT", "SNAP_LPOINT", "SNAP_LBODY", "NOSELECT"})
        SetNextCursorName(name);
}

void TMeasureAreaTool::DrawFeedback()
{
    TPolyElement* list = GetPointList();
    if (Taking() || !list || list->GetCoordsCount() == 0)
        return;
    TDevice* device = FeedbackDevice(false, graphics::PenMode::pmXor, 1);
    if (!device)
        return;
    if (m_usePattern)
    {
        // Works on a copy of the device's brush, or on a default one when it has none, and changes
        // only style and colour.
        graphics::Brush brush = device->GetBrush() ? *device->GetBrush() : graphics::Brush{};
        brush.style = graphics::BrushStyle::bsDiagCross;
        brush.color = GetColor();
        device->SetBrush(brush);
    }
    // A polygon needs three vertices; two are drawn as a line and one shows only its mark.
    if (list->GetCoordsCount() > 2)
        device->Polygon(list);
    else if (list->GetCoordsCount() == 2)
        device->Polyline(list);
    DrawVertexMarks(*device);
    RefreshImage();
}

void TMeasureAreaTool::ShowStatus()
{
    PostTextMsgToOwners(tm_AreaText, kernel::FloatToStr(GetArea()) + ":" + kernel::FloatToStr(GetLastLength()));
}

void TMeasureAreaTool::SetUsePattern(bool use)
{
    if (use == m_usePattern)
        return;
    if (!GetActive())
    {
        m_usePattern = use;
        return;
    }
    // The flag changes inside Redrawn, not before it, because XOR feedback disappears only when
    // drawn again with its old fill.
    Redrawn([&] { m_usePattern = use; });
}
