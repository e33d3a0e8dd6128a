#pragma once

#include <string_view>

class TElement;
class TPolyLineElement;
class TTool;

namespace kernel {
struct PropInfo;
}

namespace mapmodels {

/**
 * The point-to-line snap tool of the interactive editing, run without a window. The map models come before the
 * editing library, so the tool is created by its registered class name and driven by its published properties;
 * the property descriptors are looked up once, so a snap costs no name search. Without the editing library's
 * classes registered nothing snaps.
 */
class PointLineSnapper
{
public:
    PointLineSnapper();
    PointLineSnapper(const PointLineSnapper&) = delete;
    PointLineSnapper& operator=(const PointLineSnapper&) = delete;
    ~PointLineSnapper();

    bool Available() const { return m_tool != nullptr; }

    /// The quad tree searched (a rectangle-entity quad tree); the tool does not own it.
    void SetFrameQT(TElement* tree);
    /// The line that is never a candidate; null for none.
    void SetTabuElement(TElement* line);
    void SetSnapToLine(bool value);
    void SetSnapToLinePoint(bool value);
    void SetSnapToLineBody(bool value);
    void SetSnapInAngle(bool value);
    void SetNotEnds(bool value);
    void SetSnapDistance(double value);
    void SetAngle(double value);
    void SetAngleTolerance(double value);

    /// One snapping run at (x, y); answers whether a candidate was taken.
    bool SnapAt(double x, double y);
    double SnapX() const;
    double SnapY() const;
    /// 1 snapped onto a vertex, 2 onto a segment body.
    int SnapStatus() const;
    /// The vertex, or the first vertex of the segment, snapped to.
    int SnapIndex() const;
    bool WasEnd() const;
    /// The line snapped to; null when nothing snapped.
    TPolyLineElement* Output() const;

private:
    const kernel::PropInfo* Find(std::string_view name) const;
    void Write(const kernel::PropInfo* info, double value);
    void WriteFlag(const kernel::PropInfo* info, bool value);
    double ReadFloat(const kernel::PropInfo* info) const;
    long long ReadOrdinal(const kernel::PropInfo* info) const;

    TTool* m_tool = nullptr;
    const kernel::PropInfo* m_x = nullptr;
    const kernel::PropInfo* m_y = nullptr;
    const kernel::PropInfo* m_snapped = nullptr;
    const kernel::PropInfo* m_snapX = nullptr;
    const kernel::PropInfo* m_snapY = nullptr;
    const kernel::PropInfo* m_snapStatus = nullptr;
    const kernel::PropInfo* m_snapIndex = nullptr;
    const kernel::PropInfo* m_wasEnd = nullptr;
};

} // namespace mapmodels
