#pragma once

#include "shell/TInterfaceTool.h"

#include <cstdint>
#include <string>

class TMevraMouseEvent;

/**
 * The simplest map tool of a graphic window: a mouse button going down or up starts a script (message 112 to the
 * main tool, which resolves the path under the program's root as every script path), after the model position of
 * the event (X, Y) and its button (MB: 0 left, 1 right, 2 middle) are stored, so the script reads them by name
 * from its ScriptSender. The queue is pumped at once, so the script runs before the next input. An empty script
 * property leaves the event to the window.
 */
class TSimpleGraphicEditor : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TSimpleGraphicEditor)

    void on_tm_MouseDown(TMevraMessage*& msg, bool& handled) override;
    void on_tm_MouseUp(TMevraMessage*& msg, bool& handled) override;

    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    const std::string& GetOnMouseUpScript() const { return m_onMouseUpScript; }
    void SetOnMouseUpScript(const std::string& script) { m_onMouseUpScript = script; }
    const std::string& GetOnMouseDownScript() const { return m_onMouseDownScript; }
    void SetOnMouseDownScript(const std::string& script) { m_onMouseDownScript = script; }
    std::int32_t GetMB() const { return m_mb; }
    void SetMB(std::int32_t button) { m_mb = button; }

private:
    /// Stores the event's position and button and starts the script; nothing for an empty script.
    void RunScriptFor(TMevraMessage* msg, const std::string& script, bool& handled);

    double m_y = 0.0;
    double m_x = 0.0;
    std::string m_onMouseUpScript;
    std::string m_onMouseDownScript;
    std::int32_t m_mb = 0;
};
