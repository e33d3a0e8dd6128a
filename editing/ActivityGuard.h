#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

namespace editing {

/**
 * Holds a tool in high activity for one click's action, so that an auto-save waiting for zero activity does not
 * start in the middle of it; the activity ends however the action leaves (unless a handler freed the tool).
 */
class ActivityGuard
{
public:
    explicit ActivityGuard(TTool& tool) : m_tool(&tool) { tool.SetHighActivity(true); }
    ~ActivityGuard()
    {
        if (m_tool)
            m_tool->SetHighActivity(false);
    }
    ActivityGuard(const ActivityGuard&) = delete;
    ActivityGuard& operator=(const ActivityGuard&) = delete;

private:
    kernel::Ref<TTool> m_tool;
};

} // namespace editing
