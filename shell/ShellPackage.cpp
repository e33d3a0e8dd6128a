#include "shell/ShellPackage.h"

#include "device/DevicePackage.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/output/PrintServices.h"
#include "shell/HelpJump.h"
#include "shell/ProgramFiles.h"
#include "shell/SmallScriptTools.h"
#include "shell/TConditionFilterDialog.h"
#include "shell/TControlGroup.h"
#include "shell/TD_TxtBlkTool.h"
#include "shell/TExtendedFormTool.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TF_layimpForm.h"
#include "shell/TFileVersion.h"
#include "shell/TFormTool.h"
#include "shell/TFormToolManager.h"
#include "shell/TGraphicForm.h"
#include "shell/TInterfaceTool.h"
#include "shell/TMainTool.h"
#include "shell/TMemoFormDevice.h"
#include "shell/TMevraConfirmDialog.h"
#include "shell/TMevraDialog.h"
#include "shell/TMevraFrame.h"
#include "shell/TMevraGraphicFrame.h"
#include "shell/TMevraProject.h"
#include "shell/TMevraShortCutScripts.h"
#include "shell/TOptions.h"
#include "shell/TProjectDialogs.h"
#include "shell/TProjectionsFrame.h"
#include "shell/TScriptControls.h"
#include "shell/TSelectDirDialog.h"
#include "shell/TSelectFileDialog.h"
#include "shell/TStatLayerInfo.h"
#include "shell/TTaskForm.h"
#include "shell/TTaskModel.h"
#include "shell/TTextFileDevice.h"
#include "shell/TVersionInfoElement.h"
#include "shell/TViewer.h"

#include "outside/zarvo/ScriptMethods.h"

#include <memory>
#include <span>
#include <string>
#include <variant>

namespace {

double RealArgument(std::span<const zarvo::ScriptValue> arguments, std::size_t index)
{
    if (index < arguments.size())
    {
        if (const auto* real = std::get_if<double>(&arguments[index]))
            return *real;
        if (const auto* whole = std::get_if<std::int64_t>(&arguments[index]))
            return static_cast<double>(*whole);
    }
    throw EScriptError("ShowExtent: argument " + std::to_string(index + 1) + " není číslo");
}

/// `window:ShowExtent(minX, minY, maxX, maxY)` → whether the view moved.
template <class Window> void RegisterShowExtent()
{
    zarvo::RegisterScriptMethod(Window::StaticClass(), "ShowExtent",
                                [](TElement& self, std::span<const zarvo::ScriptValue> arguments) {
                                    auto& window = static_cast<Window&>(self);
                                    return zarvo::ScriptValue(window.ShowExtent(
                                        RealArgument(arguments, 0), RealArgument(arguments, 1),
                                        RealArgument(arguments, 2), RealArgument(arguments, 3)));
                                });
}

} // namespace

void Shell_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Device_Initialize();
    MapDoc_Initialize();
    RegisterMevraClass(TInterfaceTool::StaticClass());
    RegisterMevraClass(TFormTool::StaticClass());
    RegisterMevraClass(TMevraDialog::StaticClass());
    RegisterMevraClass(TMevraConfirmDialog::StaticClass());
    RegisterMevraClass(TMemoFormDevice::StaticClass());
    RegisterMevraClass(TTextFileDevice::StaticClass());
    RegisterMevraClass(TSelectDirDialog::StaticClass());
    RegisterMevraClass(TSelectFileDialog::StaticClass());
    RegisterMevraClass(TConditionFilterDialog::StaticClass());
    RegisterMevraClass(TBaseOptions::StaticClass());
    RegisterMevraClass(TOptions::StaticClass());
    RegisterMevraClass(TOldMainTool::StaticClass());
    RegisterMevraClass(TMainTool::StaticClass());
    RegisterMevraClass(TVersionInfoElement::StaticClass());
    RegisterMevraClass(TFileVersion::StaticClass());
    RegisterMevraClass(TStatLayerInfo::StaticClass());
    RegisterMevraClass(TStatLayerInfos::StaticClass());
    // Projects and their dialogs.
    RegisterMevraClass(TMevraProject::StaticClass());
    RegisterMevraClass(TMevraLHCProject::StaticClass());
    RegisterMevraClass(TLHCProjectDialog::StaticClass());
    RegisterMevraClass(TLHCProjectManager::StaticClass());
    // The pieces windows are built of.
    RegisterMevraClass(TMevraFrame::StaticClass());
    RegisterMevraClass(TProjectionsFrame::StaticClass());
    RegisterMevraClass(TControlGroup::StaticClass());
    RegisterMevraClass(TExtendedFormTool::StaticClass());
    RegisterMevraClass(TExtendedToolGroup::StaticClass());
    RegisterMevraClass(TGraphicForm::StaticClass());
    RegisterMevraClass(TFormToolManager::StaticClass());
    RegisterMevraClass(TMevraGraphicFrame::StaticClass());
    RegisterMevraClass(TViewer::StaticClass());
    // The lines dialog of a text block; the print command, its dialog and layout are made by code only.
    RegisterMevraClass(TD_TxtBlkTool::StaticClass());
    RegisterMevraClass(TMenuGroup::StaticClass());
    RegisterMevraClass(TMevraShortCutScript::StaticClass());
    RegisterMevraClass(TMevraShortCutScripts::StaticClass());
    // Task palettes and the task sets that describe them.
    RegisterMevraClass(TTaskForm::StaticClass());
    RegisterMevraClass(TTaskModel::StaticClass());
    RegisterMevraClass(TTaskModelEntity::StaticClass());
    RegisterMevraClass(TGroup::StaticClass());
    // Small tools of scripts: a message box, an ini file, freeing and running a script in the background.
    RegisterSmallScriptTools();
    // The map windows show an extent a script names by its corners.
    RegisterShowExtent<TGraphicForm>();
    RegisterShowExtent<TFormToolManager>();
    RegisterShowExtent<TMevraGraphicFrame>();
    // The pages and controls scripts build their windows of.
    RegisterScriptControls();
    // The layers library shows its import dialog through the form the shell gives it.
    lumaro::InstallLayerImportForm(std::make_unique<LayerImportFormShower>());
    // The print dialog keeps its setting in the program's options file and opens the program's help.
    mapdoc::InstallPrintServices({
        [] {
            TOldMainTool* tool = TOldMainTool::Current();
            return tool ? tool->GetIniFileName() : shell::SettingsFileToRead(shell::kOptionsFileName);
        },
        [] {
            TOldMainTool* tool = TOldMainTool::Current();
            return tool ? tool->OptionsFileToWrite() : shell::SettingsFileToWrite(shell::kOptionsFileName);
        },
        [](const std::string& topic) { return HelpJump(topic); },
    });
}
