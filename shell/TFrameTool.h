#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "shell/TInterfaceTool.h"

#include <string>

/**
 * Picks the frame (the enclosing area) at a model point. The base finds nothing: derived selectors look for the
 * frame under X, Y.
 */
class TFrameSelector : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFrameSelector)

    /// The tool's construction body, then InitSelector.
    void Create() override;

    // --- Virtual slot added by the frame selector ---
    virtual void InitSelector();

    /// Nothing here.
    void DoIt() override;

    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }

private:
    double m_x = 0.0;
    double m_y = 0.0;
};

/**
 * An interface tool that works on the frame a frame selector picks: the base of the graphic editors and
 * selectors. The window that activates it gives it the selector named by FrameName (or the one active).
 */
class TFrameTool : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TFrameTool)

    TFrameSelector* GetFrameSelector() const { return m_frameSelector.Get(); }
    void SetFrameSelector(TFrameSelector* selector) { m_frameSelector = selector; }
    const std::string& GetFrameName() const { return m_frameName; }
    void SetFrameName(const std::string& name) { m_frameName = name; }

private:
    kernel::Ref<TFrameSelector> m_frameSelector;
    std::string m_frameName;
};
