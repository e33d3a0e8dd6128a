// The main tool's auto-save and its session log: a daily text file noting the program's start and end and how the
// layers of each project grew while it was open.

#include "shell/TMainTool.h"

#include "kernel/DateTimeText.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/TWorld.h"
#include "kernel/TextFileLines.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/TextCodec.h"
#include "platform/Timer.h"
#include "shell/ProgramFiles.h"
#include "shell/TMainForm.h"
#include "shell/TMevraProject.h"
#include "shell/TOptions.h"
#include "shell/TStatLayerInfo.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

namespace {

constexpr int kMillisecondsPerMinute = 60000;

std::string Now()
{
    return kernel::DateTimeToStr(kernel::DateTimeFromWallTime(platform::CurrentClock().Now()));
}

/// The layers of the project's data ("Layers" of "DATA"); null when the model lacks either.
TEntity* ProjectLayers()
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    return data ? dynamic_cast<TEntity*>(data->FindElementName("Layers")) : nullptr;
}

std::string LayerLine(const TStatLayerInfo& info)
{
    std::string line = "  " + info.GetName();
    if (info.GetIsNew())
    {
        line += "  NEW  count:" + std::to_string(info.GetCount());
        if (info.GetIsArea())
            line += " area:" + kernel::FloatToStr(info.GetArea());
        return line;
    }
    const double areaGrowth = info.GetNewArea() - info.GetArea();
    const bool countChanged = info.GetNewCount() != info.GetCount();
    const bool areaChanged = info.GetIsArea() && areaGrowth != 0;
    if (!countChanged && !areaChanged)
        return {};
    line += "  change ";
    if (countChanged)
        line += " count+:" + std::to_string(std::int64_t(info.GetNewCount()) - info.GetCount());
    if (areaChanged)
        line += " area+:" + kernel::FloatToStr(areaGrowth);
    return line;
}

/// Ends the zero activity of the tool tree and puts the timer back however the save ends.
class AutoSaveScope
{
public:
    AutoSaveScope(TMainTool& tool, bool& saving) : m_tool(tool), m_saving(saving)
    {
        m_saving = true;
        if (TMainForm* form = m_tool.GetMainForm())
        {
            m_timerWasOn = form->Timer().GetEnabled();
            form->Timer().SetEnabled(false);
        }
    }
    ~AutoSaveScope()
    {
        if (TMainForm* form = m_tool.GetMainForm())
            form->Timer().SetEnabled(m_timerWasOn);
        m_tool.EndZeroActivity();
        m_saving = false;
    }
    AutoSaveScope(const AutoSaveScope&) = delete;
    AutoSaveScope& operator=(const AutoSaveScope&) = delete;

private:
    TMainTool& m_tool;
    bool& m_saving;
    bool m_timerWasOn = false;
};

} // namespace

// --- Auto-save ---

void TMainTool::SetTimeToAutoSave(bool)
{
    if (!m_project || !m_project->GetModified())
    {
        m_autoSavePending = false;
        return;
    }
    if (m_noAutoSave)
    {
        m_autoSavePending = true;
        return;
    }
    m_autoSavePending = false;
    // Another user's project is theirs to write, and data that never came in must not turn the backups over.
    if (m_projectLocked || m_dataUnread || m_autoSaving)
        return;
    if (!ReadyForZeroActivity())
        return;
    AutoSaveNow();
}

void TMainTool::AutoSaveNow()
{
    try
    {
        AutoSaveScope scope(*this, m_autoSaving);
        kernel::PumpMessages();
        SaveProjectData();
    }
    catch (const std::exception& failure)
    {
        // The timer runs on and the tools are free again; the next tick tries once more.
        if (World)
            World->HandleException(this, failure);
    }
}

void TMainTool::SetNoAutoSave(bool value)
{
    m_noAutoSave = value;
    if (!value && m_autoSavePending)
        SetTimeToAutoSave(true);
}

void TMainTool::SetupAutoSaveTimer()
{
    TMainForm* form = GetMainForm();
    if (!form)
        return;
    TOptions* options = GetProgramOptions();
    // A negative interval never fires, as 0 does not.
    const std::int64_t minutes = std::max<std::int32_t>(options->GetAutoSaveInterval(), 0);
    const std::int64_t interval =
        std::min<std::int64_t>(minutes * kMillisecondsPerMinute, std::numeric_limits<std::uint32_t>::max());
    form->Timer().SetInterval(static_cast<std::uint32_t>(interval));
    form->Timer().SetEnabled(options->Get(TOptions::AutoSave));
}

// --- The session log ---

std::string TMainTool::SessionLogFile() const
{
    const platform::LocalDateTime today = platform::CurrentClock().LocalNow();
    char name[32];
    std::snprintf(name, sizeof name, "Ryx%02d%02d%02d.log", today.year % 100, today.month, today.day);
    return shell::DataFileToWrite(name);
}

std::vector<std::string> TMainTool::LoadSessionLog() const
{
    const std::optional<std::string> bytes = kernel::ReadFileBytes(SessionLogFile());
    if (!bytes)
        return {};
    return kernel::SplitTextLines(platform::ToUtf8(*bytes, platform::CodePage::Windows1250));
}

void TMainTool::SaveSessionLog(const std::vector<std::string>& lines) const
{
    if (lines.empty())
        return;
    const std::string file = SessionLogFile();
    std::string text;
    for (const std::string& line : lines)
        text += platform::FromUtf8(line, platform::CodePage::Windows1250) + "\r\n";
    // Appending leaves the file that reading it whole and writing it back would, without the window in which a
    // failed rewrite loses the lines written earlier today.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out)
        throw EFCreateError("Nelze zapsat soubor " + file);
}

void TMainTool::LogSessionStart()
{
    if (GetProgramOptions()->Get(TOptions::LOG))
        SaveSessionLog({"*Ryx START " + Now()});
}

void TMainTool::WriteLayerStatistics()
{
    if (GetProgramOptions()->Get(TOptions::LOG))
        SaveSessionLog(LayerStatisticsLines());
}

void TMainTool::LogSessionEnd()
{
    if (!GetProgramOptions()->Get(TOptions::LOG))
        return;
    std::vector<std::string> lines = LayerStatisticsLines();
    lines.push_back("*Ryx END   " + Now());
    lines.push_back(std::string(32, '*'));
    SaveSessionLog(lines);
}

std::vector<std::string> TMainTool::LayerStatisticsLines()
{
    if (!m_project)
        return {};
    std::vector<std::string> lines{" Project: " + m_project->GetName()};
    TStatLayerInfos* infos = World->GetObjectModel()->FindElementClass<TStatLayerInfos>();
    if (!infos)
        return lines;
    if (TEntity* layers = ProjectLayers())
        shell::UpdateStatLayerInfos(*infos, *layers);
    bool anyLayer = false;
    for (int i = 0; i < infos->ElementsCount(); ++i)
        if (auto* info = dynamic_cast<TStatLayerInfo*>(infos->Get(i)))
            if (std::string line = LayerLine(*info); !line.empty())
            {
                lines.push_back(std::move(line));
                anyLayer = true;
            }
    if (anyLayer)
        lines.push_back(std::string("  Ulozeno: ") + (m_project->GetModified() ? "NE (teda ne vsechno)" : "ANO"));
    return lines;
}

void TMainTool::TakeLayerStatistics()
{
    TObjectModel* model = World->GetObjectModel();
    // The statistics own the name: an earlier "STAT" would hide them from scripts that look them up by name.
    while (TElement* previous = model->FindElementName("STAT"))
        model->FreeElement(previous);
    if (TStatLayerInfos* previous = model->FindElementClass<TStatLayerInfos>())
        model->FreeElement(previous);
    auto* infos = kernel::NewElement<TStatLayerInfos>();
    infos->SetName("STAT");
    model->AddElement(infos);
    if (TEntity* layers = ProjectLayers())
        shell::TakeStatLayerInfos(*infos, *layers);
}
