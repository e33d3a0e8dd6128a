#pragma once

#include "shell/TFrameTool.h"

#include <string>

/**
 * A frame selector whose frame is one level of the project, named by a script expression (LevelName): a selector
 * that picks with a frame then searches the whole level, as a tool bound to one layer (the stand lines) needs.
 * The level is resolved at every DoIt, so a layer made or replaced after the window was built is found; the Output
 * is none while the expression names no entity.
 */
class TLevelFrameSelector : public TFrameSelector
{
public:
    QUORDA_ELEMENT_CLASS(TLevelFrameSelector)

    void DoIt() override;

    const std::string& GetLevelName() const { return m_levelName; }
    void SetLevelName(const std::string& expression) { m_levelName = expression; }

private:
    std::string m_levelName;
};
