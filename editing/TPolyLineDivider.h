#pragma once

#include "editing/TPolyLineEditorNoFrame.h"
#include "kernel/Ref.h"

#include <cstdint>

class TGeometryElement;
class TPolyLineElement;

/**
 * Cuts a line of the level in two at one of its inner vertices: the operator points at a line and clicks it, the
 * inner vertex nearest to the cursor follows the mouse (a dotted line to it and a large mark), and a second click
 * cuts there. The vertices up to the split vertex become a new line, which the map object that holds the line
 * copies itself around (message 64), and the old line keeps the split vertex and the rest. A right click gives up.
 * The picked line stays in its level meanwhile; the divider never draws lines of its own.
 */
class TPolyLineDivider : public TPolyLineEditorNoFrame
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineDivider)

    void Activate() override;
    void RegisterCursors() override;
    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseMove(TMevraMessage*& msg, bool& handled) override;
    void DrawFeedback() override;
    /// The cut at the split vertex.
    void Commit() override;

    /// The vertex the line will be cut at (1 .. last − 1).
    std::int32_t GetSplitIndex() const { return m_splitIndex; }
    /// The line being cut; none while pointing.
    TPolyLineElement* GetDivided() const;

    /// The cursor position (model units) the dotted line runs to.
    double GetCursorX() const { return m_cursorX; }
    double GetCursorY() const { return m_cursorY; }

private:
    void Abandon();
    void Drop();

    std::int32_t m_splitIndex = 1;
    bool m_busy = false;
    double m_cursorX = 0.0;
    double m_cursorY = 0.0;
    kernel::Ref<TElement> m_picked;
    kernel::Ref<TPolyLineElement> m_line;
};
