// The main tool's commands outside the project life cycle: scripts run for a hook, the status of a project marked
// by message, the windows opened on an element, the data and layer imports, the export and the palette.

#include "shell/TMainTool.h"

#include "graphics/PaletteEditorHook.h"
#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "layers/TLayerImportDialog.h"
#include "layers/TLayerImporter.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "outside/explorer/TCommandLineDlg.h"
#include "outside/explorer/TExplorer.h"
#include "outside/interpret/TInterpret.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/zarvo/TCommandLine.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TFormToolManager.h"
#include "shell/TMainForm.h"
#include "shell/TMevraProject.h"
#include "shell/TOptions.h"

#include <QApplication>

#include <exception>

namespace {

constexpr const char* kDataName = "DATA";
constexpr const char* kProjectManagerScript = "Ryx\\Project.zarvo";
/// The property editor lives in a library above this one: it is created by its class name.
constexpr const char* kPropertyEditorClass = "TObjectPropertyEditor";
constexpr std::int32_t kSilver = 0xC0C0C0;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kHighestAction = 4;

/// Lifts `NoAutoSave` for as long as a script of the user's import or export runs; an auto-save that came due
/// meanwhile runs when it ends, also after an error.
class NoAutoSaveScope
{
public:
    explicit NoAutoSaveScope(TMainTool& tool) : m_tool(tool) { m_tool.SetNoAutoSave(true); }
    ~NoAutoSaveScope()
    {
        try
        {
            m_tool.SetNoAutoSave(false);
        }
        catch (const std::exception& failure)
        {
            if (World)
                World->HandleException(&m_tool, failure);
        }
    }
    NoAutoSaveScope(const NoAutoSaveScope&) = delete;
    NoAutoSaveScope& operator=(const NoAutoSaveScope&) = delete;

private:
    TMainTool& m_tool;
};

/// Runs the tool as a sub-tool of the main tool on `input`.
void RunSubTool(TMainTool& main, TTool* tool, TElement* input)
{
    main.AddTool(tool);
    tool->SetInput(input);
    tool->DoIt();
}

} // namespace

void TMainTool::SetActualAction(std::int32_t action)
{
    m_actualAction = action > kHighestAction ? kHighestAction : action;
}

void TMainTool::DropCommandLine()
{
    SetCommandLine(nullptr);
}

void TMainTool::RunScriptMessage(TMevraMessage* msg)
{
    auto* text = dynamic_cast<TMevraTextMessage*>(msg);
    if (!text)
        return;
    struct SenderScope
    {
        TMainTool& tool;
        ~SenderScope() { tool.SetScriptSender(nullptr); }
    } scope{*this};
    SetScriptSender(msg->GetSender());
    ExecuteScript(text->GetMessageText());
}

void TMainTool::SetModifiedByMessage(TMevraMessage* msg)
{
    TElement* data = msg->GetData();
    if (!data)
    {
        if (m_project)
            m_project->SetModified(true);
        return;
    }
    // An editor that changed an auxiliary project names that project itself.
    if (auto* project = dynamic_cast<TMevraLHCProject*>(data))
    {
        project->SetModified(true);
        return;
    }
    auto* entity = dynamic_cast<TEntity*>(data);
    if (!entity)
        return;
    if (auto* project = entity->FindElementClass<TMevraLHCProject>())
        project->SetModified(true);
}

void TMainTool::ShowInGraphicWindow(TElement* element)
{
    auto* window = kernel::NewElement<TFormToolManager>();
    AddTool(window);
    window->SetInterpretScript(CreateDefaultInterpretScript(false));
    window->SetPageColor(element ? kSilver : kWhite);
    window->SetInput(element);
    window->DoIt();
}

void TMainTool::ExploreElement(TElement* element)
{
    RunSubTool(*this, kernel::NewElement<TExplorer>(), element);
}

void TMainTool::ExploreOwners(TElement* element)
{
    auto* explorer = kernel::NewElement<TExplorer>();
    explorer->SetOwners(true);
    explorer->SetTitle("Model vlastníků");
    RunSubTool(*this, explorer, element);
}

void TMainTool::ScriptEditorWindow(TElement* element)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return; // a start without windows
    // The window frees itself when closed; it goes with the main window at the latest.
    auto* window = new TCommandLineDlg(GetMainForm());
    window->SetFE(element ? element : World);
    window->show();
}

void TMainTool::EditProperties(TElement* element)
{
    const kernel::ElementClass* editorClass = GetMevraClass(kPropertyEditorClass);
    if (!editorClass || !editorClass->InheritsFrom(TTool::StaticClass()))
        return; // a program built without the property editor
    // One editor for an element: asked again (Kontroly → Chyby after each round of checks), the open one is filled
    // anew and shown instead of another editor piling up beside it.
    TEntity* tools = GetTools();
    for (int i = 0; element && tools && i < tools->ElementsCount(); ++i)
    {
        auto* open = dynamic_cast<TTool*>(tools->Get(i));
        if (open && open->InheritsFrom(*editorClass) && open->GetInput() == element)
        {
            open->DoIt();
            return;
        }
    }
    RunSubTool(*this, static_cast<TTool*>(editorClass->CreateInstance()), element);
}

void TMainTool::ImportData()
{
    if (!m_project)
    {
        platform::Notify().ShowInformation("Člověče, nemáte tady žádný projekt, něco si vytvořte nebo otevřete!");
        return;
    }
    {
        NoAutoSaveScope noAutoSave(*this);
        kernel::PumpMessages();
        ExecuteScript(GetProgramOptions()->Get(TOptions::ImportScript));
        kernel::PumpMessages();
        if (TMevraLHCProject* project = m_project.Get())
        {
            project->SetModified(true);
            project->SetLastChangesExported(true);
        }
    }
}

void TMainTool::ExportData()
{
    NoAutoSaveScope noAutoSave(*this);
    ExecuteScript(GetProgramOptions()->Get(TOptions::ExportScript));
}

void TMainTool::ImportLayers()
{
    TObjectModel* model = World ? World->GetObjectModel() : nullptr;
    if (!model)
        return;
    auto dialog = kernel::MakeElement<TLayerImportDialog>();
    const std::string& dataFolder = GetProgramOptions()->Get(TOptions::DataDirectory);
    dialog->SetInitialDir(dataFolder);
    dialog->DoIt();
    // The dialog's lines are the caller's.
    kernel::ElementPtr<TElement> lines(dialog->GetOutput());
    if (!lines)
        return;
    // The menu's script takes the same road: TLayerImporter holds the import's rules once.
    auto importer = kernel::MakeElement<TLayerImporter>();
    importer->SetInput(lines.get());
    importer->SetDataDirectory(dataFolder);
    // Saves write the first "DATA" they find: the layers join it, so that they are saved with the project.
    TElement* data = model->FindElementName(kDataName);
    if (dynamic_cast<TEntity*>(data))
        importer->SetOutput(data);
    try
    {
        importer->DoIt();
    }
    catch (const std::exception&)
    {
        // The layers read before the failure stay; the readers have reported it.
    }
    TElement* built = importer->GetOutput();
    if (built && built != data)
    {
        if (importer->GetNewLayersCount() == 0)
        {
            kernel::Free(built);
            return;
        }
        built->SetName(kDataName);
        model->AddElement(built);
    }
    if (m_project && importer->GetNewLayersCount() > 0)
        m_project->SetModified(true);
}

void TMainTool::ProjectManager()
{
    ExecuteScript(kProjectManagerScript);
}

void TMainTool::PaletteDialog()
{
    NastavBarvicky();
}

void TMainTool::ExploreMapSheets()
{
    TObjectModel* model = World ? World->GetObjectModel() : nullptr;
    PostMsg(tm_ExploreElement, this, model ? model->FindElementClass<TMapSheets>() : nullptr);
}
