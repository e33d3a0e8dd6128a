/*
 * Lets tests check the order of calls across several tools: the probes append their name and the
 * call, such as "X.Activate" for a tool named X, to one shared log.
 */
#include "WindowToolProbes.h"

namespace window_probes {

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingTool, TInterfaceTool);
QUORDA_DEFINE_ELEMENT_CLASS(TCountingCommand, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TProbeWindow, TExtendedFormTool);

std::vector<std::string>& Log()
{
    // The log lives as long as the process, so entries of an earlier test stay until something
    // clears them.
    static std::vector<std::string> log;
    return log;
}

void TRecordingTool::Activate()
{
    Log().push_back(GetName() + ".Activate");
    SetActive(true);
}

void TRecordingTool::Deactivate()
{
    Log().push_back(GetName() + ".Deactivate");
    SetActive(false);
}

bool TRecordingTool::CanSwitch()
{
    Log().push_back(GetName() + ".CanSwitch");
    return canSwitch;
}

void TRecordingTool::FlashBegin()
{
    Log().push_back(GetName() + ".FlashBegin");
}

void TRecordingTool::FlashEnd()
{
    Log().push_back(GetName() + ".FlashEnd");
}

void TCountingCommand::DoIt()
{
    ++runs;
    Log().push_back(GetName() + ".DoIt");
}

} // namespace window_probes
