/*
 * Drives a snapping tool that is created by class name and reached through its published
 * properties, so the code does not depend on the tool's own class. The constructor makes the tool
 * and looks up the properties used for a snap. The setters pass on options, SnapAt writes the
 * point and runs the tool, and the readers fetch what that run left behind. Without a tool the
 * setters do nothing, SnapAt answers false, and the readers answer zero, false or null.
 */
#include "mapmodels/PointLineSnapper.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TTool.h"
#include "space/TPolyElement.h"

#include <cstdint>
#include <variant>

namespace mapmodels {

namespace {

constexpr const char* kSnapToolClass = "TPointLineSnapTool";

} // namespace

PointLineSnapper::PointLineSnapper()
{
    // Asked of the registry first, so that a program without the editing library gets no box about it.
    if (!GetMevraClass(kSnapToolClass))
        return;
    TElement* made = CreateElementByName(kSnapToolClass);
    // The type test is what permits the cast below. An element of another class is released here,
    // as m_tool will not hold it.
    if (!made || !made->Is<TTool>())
    {
        kernel::Free(made);
        return;
    }
    m_tool = static_cast<TTool*>(made);
    // Looked up once because they are used for each snap; the option setters look theirs up on
    // every call.
    m_x = Find("X");
    m_y = Find("Y");
    m_snapped = Find("Snapped");
    m_snapX = Find("SnapX");
    m_snapY = Find("SnapY");
    m_snapStatus = Find("SnapStatus");
    m_snapIndex = Find("SnapIndex");
    m_wasEnd = Find("WasEnd");
}

PointLineSnapper::~PointLineSnapper()
{
    kernel::Free(m_tool);
}

// Uses m_tool without a test, so callers must make sure that there is a tool.
const kernel::PropInfo* PointLineSnapper::Find(std::string_view name) const
{
    const kernel::PropertyList& list = kernel::PropertiesOf(m_tool->ClassType());
    return list.At(list.IndexOf(name));
}

void PointLineSnapper::Write(const kernel::PropInfo* info, double value)
{
    if (m_tool && info)
        kernel::WriteValue(*m_tool, *info, value);
}

void PointLineSnapper::WriteFlag(const kernel::PropInfo* info, bool value)
{
    // Flags travel as the ordinal 1 or 0, the form in which ReadOrdinal gets them back.
    if (m_tool && info)
        kernel::WriteValue(*m_tool, *info, std::int64_t{value ? 1 : 0});
}

double PointLineSnapper::ReadFloat(const kernel::PropInfo* info) const
{
    if (!m_tool || !info)
        return 0;
    const kernel::PropValue value = kernel::ReadValue(*m_tool, *info);
    // A property that holds something other than a double reads as 0 instead of throwing.
    return std::holds_alternative<double>(value) ? std::get<double>(value) : 0;
}

long long PointLineSnapper::ReadOrdinal(const kernel::PropInfo* info) const
{
    if (!m_tool || !info)
        return 0;
    const kernel::PropValue value = kernel::ReadValue(*m_tool, *info);
    return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : 0;
}

void PointLineSnapper::SetFrameQT(TElement* tree)
{
    if (m_tool)
        SetObjectPropByName(m_tool, "FrameQT", tree);
}

void PointLineSnapper::SetTabuElement(TElement* line)
{
    if (m_tool)
        SetObjectPropByName(m_tool, "TabuElement", line);
}

void PointLineSnapper::SetSnapToLine(bool value)
{
    if (m_tool)
        WriteFlag(Find("SnapToLine"), value);
}

void PointLineSnapper::SetSnapToLinePoint(bool value)
{
    if (m_tool)
        WriteFlag(Find("SnapToLinePoint"), value);
}

void PointLineSnapper::SetSnapToLineBody(bool value)
{
    if (m_tool)
        WriteFlag(Find("SnapToLineBody"), value);
}

void PointLineSnapper::SetSnapInAngle(bool value)
{
    if (m_tool)
        WriteFlag(Find("SnapInAngle"), value);
}

void PointLineSnapper::SetNotEnds(bool value)
{
    if (m_tool)
        WriteFlag(Find("NotEnds"), value);
}

void PointLineSnapper::SetSnapDistance(double value)
{
    if (m_tool)
        Write(Find("SnapDistance"), value);
}

void PointLineSnapper::SetAngle(double value)
{
    if (m_tool)
        Write(Find("Angle"), value);
}

void PointLineSnapper::SetAngleTolerance(double value)
{
    if (m_tool)
        Write(Find("AngleTolerance"), value);
}

bool PointLineSnapper::SnapAt(double x, double y)
{
    if (!m_tool)
        return false;
    Write(m_x, x);
    Write(m_y, y);
    // The tool takes its point from X and Y, so both must be written before it runs.
    m_tool->DoIt();
    return ReadOrdinal(m_snapped) != 0;
}

double PointLineSnapper::SnapX() const
{
    return ReadFloat(m_snapX);
}

double PointLineSnapper::SnapY() const
{
    return ReadFloat(m_snapY);
}

int PointLineSnapper::SnapStatus() const
{
    return static_cast<int>(ReadOrdinal(m_snapStatus));
}

int PointLineSnapper::SnapIndex() const
{
    return static_cast<int>(ReadOrdinal(m_snapIndex));
}

bool PointLineSnapper::WasEnd() const
{
    return ReadOrdinal(m_wasEnd) != 0;
}

TPolyLineElement* PointLineSnapper::Output() const
{
    TElement* output = m_tool ? m_tool->GetOutput() : nullptr;
    // An output that is not a polyline is answered as null, so callers need just one test.
    return output && output->Is<TPolyLineElement>() ? static_cast<TPolyLineElement*>(output) : nullptr;
}

} // namespace mapmodels
