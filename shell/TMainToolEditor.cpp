// The graphic editor of the main tool: a tool group built from the register's tool model "EDITOR", switched on
// and off by 116, its model kept in the user's configuration folder between runs.

#include "shell/TMainTool.h"

#include "kernel/MessagePump.h"
#include "kernel/TElementModel.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ScriptHost.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "shell/ProgramFiles.h"
#include "shell/TControlGroup.h"
#include "shell/TMainForm.h"
#include "shell/TMevraProject.h"
#include "shell/TOptions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr const char* kEditorName = "EDITOR";
constexpr const char* kEditorModelFile = "RyxEDITOR.mev";
constexpr const char* kEditorStartScript = "Ryx\\EditorStart.zarvo";
constexpr const char* kProjectionInfoScript = "Ryx\\ProjectionInfoModel.zarvo";

TSystemRegister* Register()
{
    return World ? World->GetSystemRegister() : nullptr;
}

TToolModel* RegisteredEditorModel()
{
    TSystemRegister* reg = Register();
    return reg ? dynamic_cast<TToolModel*>(reg->FindElementName(kEditorName)) : nullptr;
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

/// Whether the editor model kept between runs is at least as new as the script that builds the editor. A root whose
/// editor script changed since (new tasks, new tools) builds the editor again from it instead of showing the old
/// bars; without the script, or without times to compare, the kept model is all there is.
bool KeptModelIsCurrent(const std::string& keptFile, const std::string& editorScript)
{
    const std::optional<std::string> script = platform::FindCaseInsensitive(zarvo::ExpandScriptPath(editorScript));
    if (!script)
        return true;
    std::error_code keptError;
    std::error_code scriptError;
    const auto keptTime = std::filesystem::last_write_time(keptFile, keptError);
    const auto scriptTime = std::filesystem::last_write_time(*script, scriptError);
    return keptError || scriptError || keptTime >= scriptTime;
}

} // namespace

TControlGroup* TMainTool::GetEditor()
{
    // Found by name once: an editor switched off keeps its name until its quit has been handled.
    if (!m_editorSought)
    {
        m_editorSought = true;
        m_editor = dynamic_cast<TControlGroup*>(GetToolByName(kEditorName));
    }
    return m_editor.Get();
}

void TMainTool::SetEditor(TControlGroup* editor)
{
    TControlGroup* previous = GetEditor();
    if (editor == previous)
        return;
    m_editor = editor;
    if (previous)
        FreeTool(previous);
}

TToolModel* TMainTool::EditorModel()
{
    TToolModel* model = RegisteredEditorModel();
    TOptions* options = GetProgramOptions();
    if (!model && !options->Get(TOptions::NewEditor))
    {
        const std::string file = shell::SettingsFileToRead(kEditorModelFile);
        if (TSystemRegister* reg = Register();
            reg && IsFile(file) && KeptModelIsCurrent(file, options->Get(TOptions::EditorScript)))
            if (TElement* loaded = LoadElement(file))
                reg->AddElement(loaded);
        model = RegisteredEditorModel();
    }
    options->SetFlag<TOptions::NewEditor>(false);
    if (!model)
    {
        ExecuteScript(options->Get(TOptions::EditorScript));
        model = RegisteredEditorModel();
    }
    return model;
}

void TMainTool::SwitchEditorOff()
{
    TControlGroup* editor = GetEditor();
    // An editor whose tool is in the middle of its work would refuse the quit and stay in the tool list unseen,
    // forgotten: it stays on instead, and the user switches it off once the tool is done.
    if (!editor->IsPossibleToQuit())
        return;
    editor->UpdateModel();
    // Its quit ends it: the main tool frees it when its end arrives.
    PostMsg(tm_QuitTask, editor);
    m_editor = nullptr;
    if (TMainForm* form = GetMainForm())
    {
        form->UndockEditor();
        form->SetEditorChecked(false);
    }
    GetProgramOptions()->SetFlag<TOptions::EditorOn>(false);
}

void TMainTool::ToggleEditor()
{
    if (GetEditor())
    {
        SwitchEditorOff();
        return;
    }
    TToolModel* model = EditorModel();
    if (!model)
    {
        platform::Notify().ShowInformation("Chyba skriptu pro vytvoření Editoru!");
        return;
    }
    TTool* tool = CreateToolByModel(model);
    auto* editor = dynamic_cast<TControlGroup*>(tool);
    if (!editor)
    {
        if (tool)
            FreeTool(tool);
        platform::Notify().ShowInformation("Chyba skriptu pro vytvoření Editoru!");
        return;
    }
    m_editor = editor;
    kernel::PumpMessages();
    if (TMainForm* form = GetMainForm())
        form->DockEditor(*editor);
    editor->SetVisible(true);
    kernel::PumpMessages();
    if (!m_project)
    {
        if (TSystemRegister* reg = Register())
            if (TElement* projection = reg->FindElementName("Projection"))
                reg->FreeElement(projection);
        ExecuteScript(kProjectionInfoScript);
    }
    else
        ExecuteScript(GetProgramOptions()->Get(TOptions::EditorDataScript));
    GetProgramOptions()->SetFlag<TOptions::EditorOn>(true);
    if (TMainForm* form = GetMainForm())
        form->SetEditorChecked(true);
    ExecuteScript(kEditorStartScript);
}

void TMainTool::SaveEditorModel()
{
    if (TToolModel* model = RegisteredEditorModel())
        SaveElement(model, shell::SettingsFileToWrite(kEditorModelFile), false);
}
