#pragma once

#include "shell/TExtendedFormTool.h"
#include "shell/TInterfaceTool.h"

#include <string>
#include <vector>

namespace window_probes {

/// One log for every probe of a test, so the order of calls across tools shows.
std::vector<std::string>& Log();

/// An interface tool that records the switching calls and answers CanSwitch as told.
class TRecordingTool : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TRecordingTool)

    void Activate() override;
    void Deactivate() override;
    bool CanSwitch() override;
    void FlashBegin() override;
    void FlashEnd() override;

    bool canSwitch = true;
};

/// A command (no interface tool) that counts its runs.
class TCountingCommand : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCountingCommand)

    void DoIt() override;

    int runs = 0;
};

/// A window tool that records its status texts and menu-change calls.
class TProbeWindow : public TExtendedFormTool
{
public:
    QUORDA_ELEMENT_CLASS(TProbeWindow)

    void SetText(const std::string& text) override { texts.push_back(text); }
    void SetText1(const std::string& text) override { text1 = text; }
    void BeforeMenuChange() override { Log().push_back("Before"); }
    void AfterMenuChange() override { Log().push_back("After"); }

    std::vector<std::string> texts;
    std::string text1 = "unset";
};

} // namespace window_probes
