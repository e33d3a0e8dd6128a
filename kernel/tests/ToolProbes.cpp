/*
 * Implements the probe tools that tests run in place of real ones. A run copies the prepared error
 * and output into the tool and notes its name and input, and a destruction is noted in a death log
 * if the test gave one. The property tables make the probes usable by name once they are
 * registered.
 */
#include "ToolProbes.h"

#include "kernel/KernelPackage.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"

namespace {

constexpr kernel::PropInfo kProbeToolProperties[] = {
    kernel::Property<&TProbeTool::GetWidth, &TProbeTool::SetWidth>("Width"),
    kernel::Property<&TProbeTool::GetLabel, &TProbeTool::SetLabel>("Label"),
    kernel::Property<&TProbeTool::GetPartner, &TProbeTool::SetPartner>("Partner"),
    kernel::WriteOnly<&TProbeTool::Bump>("Bump"),
};

constexpr kernel::PropInfo kProbeTechnologyProperties[] = {
    kernel::Property<&TProbeTechnology::GetWorker, &TProbeTechnology::SetWorker>("Worker"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProbeTool, TTool, kProbeToolProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TProbeTechnology, TSeqTechnology, kProbeTechnologyProperties);

void TProbeTool::DoIt()
{
    // The base runs first, so the prepared Error and Output set below are what remains after the
    // run.
    TTool::DoIt();
    ++totalRuns;
    if (runs)
        runs->push_back(GetName());
    inputs.push_back(GetInput());
    SetError(failWith);
    SetOutput(produce);
}

void TProbeTool::Destroy()
{
    // Logged before the base class takes the tool apart; the log keeps only the address.
    if (log)
        log->dead.insert(this);
    TTool::Destroy();
}

std::string TProbeTool::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 1:
        return "Width";
    case 2:
        return "Label";
    default:
        return {};
    }
}

void TProbeTool::Bump(const std::string& value)
{
    ++bumps;
    lastBump = value;
}

void TProbeTechnology::Destroy()
{
    if (log)
        log->dead.insert(this);
    TSeqTechnology::Destroy();
}

namespace probes {

void RegisterToolProbes()
{
    // Runs on every call, ahead of the guard; only the registration below is limited to once per
    // process.
    Kernel_Initialize();
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterMevraClass(TProbeTool::StaticClass());
    RegisterMevraClass(TProbeTechnology::StaticClass());
}

TProbeTool* NamedTool(const std::string& name, std::vector<std::string>* runs, DeathLog* log)
{
    TProbeTool* tool = kernel::NewElement<TProbeTool>();
    tool->SetName(name);
    tool->runs = runs;
    tool->log = log;
    return tool;
}

} // namespace probes
