/*
 * Closes gaps between line layers by moving vertices onto nearby master lines. DoIt puts the
 * master lines into a search tree, looks for sharp breaks if asked to, and then runs three passes
 * with one snapping tool: ends of master lines, marked breaks, ends of slave lines. Each pass must
 * first set the snapper's distance, angle mode and excluded line as it needs them, because the
 * settings carry over. The positions vertices had before a move are gathered in three result
 * lines, one for each pass.
 */
#include "mapmodels/TJoinLHCLines.h"

#include "graphics/PlaneGeometry.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "linenet/TPointLineSnapTool.h"
#include "linenet/TSingularity.h"
#include "mapmodels/TFindSingularities.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

namespace {

constexpr kernel::PropInfo kJoinLHCLinesProperties[] = {
    kernel::Property<&TJoinLHCLines::GetMasterLines, &TJoinLHCLines::SetMasterLines>("MasterLines"),
    kernel::Property<&TJoinLHCLines::GetSlaveLines, &TJoinLHCLines::SetSlaveLines>("SlaveLines"),
    kernel::Property<&TJoinLHCLines::GetMasterSnapDistance, &TJoinLHCLines::SetMasterSnapDistance>(
        "MasterSnapDistance"),
    kernel::Property<&TJoinLHCLines::GetSlaveSnapDistance, &TJoinLHCLines::SetSlaveSnapDistance>("SlaveSnapDistance"),
    kernel::Property<&TJoinLHCLines::GetSnapInAngle, &TJoinLHCLines::SetSnapInAngle>("SnapInAngle"),
    kernel::Property<&TJoinLHCLines::GetAngleTolerance, &TJoinLHCLines::SetAngleTolerance>("AngleTolerance"),
    kernel::Property<&TJoinLHCLines::GetSingularities, &TJoinLHCLines::SetSingularities>("Singularities"),
    kernel::Property<&TJoinLHCLines::GetNoBorderPoints, &TJoinLHCLines::SetNoBorderPoints>("NoBorderPoints"),
    kernel::Property<&TJoinLHCLines::GetBorderLength, &TJoinLHCLines::SetBorderLength>("BorderLength"),
    kernel::Property<&TJoinLHCLines::GetJoinMasterLines, &TJoinLHCLines::SetJoinMasterLines>("JoinMasterLines"),
    kernel::Property<&TJoinLHCLines::GetComment, &TJoinLHCLines::SetComment>("Comment"),
    kernel::Property<&TJoinLHCLines::GetLResult, &TJoinLHCLines::SetLResult>("LResult"),
    kernel::Property<&TJoinLHCLines::GetLSing, &TJoinLHCLines::SetLSing>("LSing"),
    kernel::Property<&TJoinLHCLines::GetLSlave, &TJoinLHCLines::SetLSlave>("LSlave"),
};

constexpr int kProgressStep = 50;

/// The line of a layer element that is a map object; null for anything else.
TPolyLineElement* GeometryLineOf(TElement* element)
{
    // A line that lies in the layer directly, without a holder, gives null and is not snapped by
    // its ends, although TFindSingularities accepts such lines too.
    auto* holder = dynamic_cast<TGeometryElement*>(element);
    TGeometry* geometry = holder ? holder->GetGeometry() : nullptr;
    return geometry && geometry->Is<TPolyLineElement>() ? static_cast<TPolyLineElement*>(geometry) : nullptr;
}

bool SamePoint(double x1, double y1, double x2, double y2)
{
    // Compared without tolerance: snapping copies coordinates, so a vertex already in place
    // matches exactly, and the smallest difference counts as a move.
    return x1 == x2 && y1 == y2;
}

/// Whether the line snapped to begins or ends exactly at the point.
bool EndsAt(const TPolyLineElement& line, double x, double y)
{
    // A line without vertices gives last = -1 and answers false before a vertex is read.
    const int last = line.GetCoordsCount() - 1;
    return last >= 0 &&
           (SamePoint(line.GetX(0), line.GetY(0), x, y) || SamePoint(line.GetX(last), line.GetY(last), x, y));
}

/// One end of a line: its vertex index and the direction in which the line runs out there.
struct LineEnd
{
    int vertex;
    double runOut;
};

LineEnd EndOf(const TPolyLineElement& line, bool start)
{
    // Needs at least two vertices, which the callers check. For (0,0), (10,0) the start runs out
    // from (10,0) towards (0,0), and the end the opposite way: the direction points out of the
    // line at both ends.
    const int last = line.GetCoordsCount() - 1;
    const int at = start ? 0 : last;
    const int inner = start ? 1 : last - 1;
    double distance = 0, angle = 0;
    XYToPolar({line.GetX(inner), line.GetY(inner)}, {line.GetX(at), line.GetY(at)}, distance, angle);
    return {at, angle};
}

/// Moves the vertex onto the snap point when it is elsewhere, leaving its former position in the result.
bool MoveVertex(TPolyLineElement& line, int vertex, double x, double y, TPolyLineElement& result)
{
    // A vertex already on the snap point adds nothing to the result and does not count as moved,
    // so the line is not recalculated for it.
    if (SamePoint(line.GetX(vertex), line.GetY(vertex), x, y))
        return false;
    result.AddXY(line.GetX(vertex), line.GetY(vertex));
    line.SetX(vertex, x);
    line.SetY(vertex, y);
    return true;
}

void AfterMove(TPolyLineElement& line)
{
    // The extent and the label values depend on the vertices, so this has to follow a change of
    // coordinates; the end passes call it once, after both ends.
    line.RecalculateRect();
    line.CalculateLabelProps();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TJoinLHCLines, TTool, kJoinLHCLinesProperties);

void TJoinLHCLines::Replace(TPolyLineElement*& field, TPolyLineElement* line)
{
    // Without this test, setting the same line again would free it and then keep a pointer to it.
    if (field == line)
        return;
    if (field)
        FreeElement(field);
    field = line;
    if (line)
        AddElement(line);
}

TPolyLineElement* TJoinLHCLines::NewResult(const std::string& name)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    line->SetName(name);
    return line;
}

void TJoinLHCLines::DoIt()
{
    TEntity* masters = m_masterLines.Get();
    if (!masters)
    {
        platform::Notify().ShowError("JoinLHCLines - MasterLines not found !!!!");
        return;
    }
    StartProgress(m_comment, 0, 0);
    // New result lines are made for each run, so positions from an earlier run do not mix with the
    // new ones.
    SetLResult(NewResult("ResMaster"));
    SetLSing(NewResult("ResSing"));
    SetLSlave(NewResult("ResSlave"));

    SetProgressText("Příprava vrstev...");
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName("Master QT");
    // Declared before the snapper and so destroyed after it: the tree outlives the tool that
    // searches it.
    kernel::ElementPtr<TRectEntityQTree> heldTree(tree);
    {
        auto builder = kernel::MakeElement<TAddEntityToQTree>();
        builder->SetNoProgress(true);
        builder->SetInput(masters);
        builder->SetOutput(tree);
        builder->DoIt();
    }
    // Breaks of an earlier run are dropped even if none are wanted now. The pointer is cleared
    // too, since the break pass tests it and the search may give no new list.
    if (m_breaks)
    {
        FreeElement(m_breaks);
        m_breaks = nullptr;
    }
    if (m_singularities)
    {
        SetProgressText("Hledání singularit...");
        auto finder = kernel::MakeElement<TFindSingularities>();
        // The finder's angle stays 0, which makes it use its default of 135°. It gets no output
        // either, so it makes a list of its own that can be taken over below.
        finder->SetNoBorderPoints(m_noBorderPoints);
        finder->SetBorderLength(m_borderLength);
        finder->SetInput(masters);
        finder->DoIt();
        if (auto* found = dynamic_cast<TEntity*>(finder->GetOutput()))
        {
            // Kept after the finder goes.
            finder->RemoveElement(found);
            m_breaks = found;
            AddElement(found);
        }
    }

    auto snapper = kernel::MakeElement<TPointLineSnapTool>();
    snapper->SetFrameQT(tree);
    snapper->SetSnapToLine(true);
    snapper->SetSnapToLinePoint(true);
    snapper->SetSnapToLineBody(true);
    snapper->SetSnapDistance(m_masterSnapDistance);
    snapper->SetSnapInAngle(m_snapInAngle);
    snapper->SetAngleTolerance(m_angleTolerance);

    SetProgressText("Připojování Master Lines");
    SetMaxProgress(masters->GetLastIndex());
    for (int i = 0; i < masters->ElementsCount(); ++i)
    {
        if (i % kProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
        }
        TPolyLineElement* line = GeometryLineOf(masters->Get(i));
        if (!line || line->GetCoordsCount() < 2)
            continue;
        // The tree also holds this line, which would otherwise be the nearest target for its own
        // end.
        snapper->SetTabuElement(line);
        const bool shortLine = line->GetLength() < 2 * m_masterSnapDistance;
        bool moved = false;
        for (bool start : {true, false})
        {
            // Worked out anew for each end. In a line of two vertices the far end's direction
            // therefore starts from the start vertex as just moved.
            const LineEnd end = EndOf(*line, start);
            if (m_snapInAngle)
                snapper->SetAngle(end.runOut);
            if (!snapper->SnapAt(line->GetX(end.vertex), line->GetY(end.vertex)))
                continue;
            if (shortLine)
            {
                // The short line's other end, as it lies now.
                const int other = start ? line->GetCoordsCount() - 1 : 0;
                TPolyLineElement* onto = snapper->GetSnappedLine();
                // If the start was just moved onto the end of a neighbour and the far end would
                // snap to that same neighbour, the far end stays. Otherwise the short line could
                // fold onto the line it is joined to.
                if (onto && EndsAt(*onto, line->GetX(other), line->GetY(other)))
                    continue;
            }
            // The `|=` runs the move for the second end even when the first has already moved.
            moved |= MoveVertex(*line, end.vertex, snapper->GetSnapX(), snapper->GetSnapY(), *m_lResult);
        }
        if (moved)
            AfterMove(*line);
    }

    if (m_singularities && m_breaks)
    {
        SetProgressText("Připojování Singularit");
        SetMaxProgress(m_breaks->GetLastIndex());
        // A break has no run-out direction, and the snapper still holds the angle of the last line
        // end, so the search goes by distance alone.
        snapper->SetSnapInAngle(false);
        for (int i = 0; i < m_breaks->ElementsCount(); ++i)
        {
            SetProgress(i);
            kernel::PumpMessages();
            auto* mark = dynamic_cast<TSingularity*>(m_breaks->Get(i));
            TPolyLineElement* line = mark ? mark->GetLine() : nullptr;
            if (!line)
                continue;
            snapper->SetTabuElement(line);
            if (!snapper->SnapAt(mark->GetX(), mark->GetY()))
                continue;
            // The index and position found before the first pass still hold: that pass moves only
            // first and last vertices, marks sit on inner ones, and no vertex is added or removed.
            const int vertex = mark->GetCoordIndex();
            if (SamePoint(line->GetX(vertex), line->GetY(vertex), snapper->GetSnapX(), snapper->GetSnapY()))
                continue;
            m_lSing->AddXY(mark->GetX(), mark->GetY());
            line->SetX(vertex, snapper->GetSnapX());
            line->SetY(vertex, snapper->GetSnapY());
            AfterMove(*line);
        }
    }

    if (TEntity* slaves = m_slaveLines.Get())
    {
        // The last line excluded by the passes above must become a target again, and the angle
        // mode is restored in case the break pass switched it off. Slave lines come last, so the
        // master vertices have already been moved.
        snapper->SetTabuElement(nullptr);
        snapper->SetSnapInAngle(m_snapInAngle);
        snapper->SetSnapDistance(m_slaveSnapDistance);
        SetProgressText("Připojování Slave Lines");
        SetMaxProgress(slaves->GetLastIndex());
        for (int i = 0; i < slaves->ElementsCount(); ++i)
        {
            if (i % kProgressStep == 0)
            {
                SetProgress(i);
                kernel::PumpMessages();
            }
            TPolyLineElement* line = GeometryLineOf(slaves->Get(i));
            if (!line || line->GetCoordsCount() < 2)
                continue;
            bool moved = false;
            for (bool start : {true, false})
            {
                const LineEnd end = EndOf(*line, start);
                const double x = line->GetX(end.vertex);
                const double y = line->GetY(end.vertex);
                if (m_snapInAngle)
                    snapper->SetAngle(end.runOut);
                bool snapped = snapper->SnapAt(x, y);
                if (!snapped && m_snapInAngle)
                {
                    // Nothing along the run-out direction: the nearest master line within the distance.
                    snapper->SetSnapInAngle(false);
                    snapped = snapper->SnapAt(x, y);
                    // Switched back on at once, so the next end again tries its run-out direction
                    // first.
                    snapper->SetSnapInAngle(true);
                }
                if (snapped)
                    moved |= MoveVertex(*line, end.vertex, snapper->GetSnapX(), snapper->GetSnapY(), *m_lSlave);
            }
            if (moved)
                AfterMove(*line);
        }
    }
}
