/*
 * Sets up a started main tool in a sandbox whose root holds the project scripts and whose
 * temporary folder holds the projects, for tests that open, save and lock them. The constructor
 * writes the files before it starts the tool, then clears the traces of that start so a test sees
 * just its own effects. Helpers write project and data files through the same saver element, and a
 * mark in the first child of "DATA" tells one saved state from another.
 */
#pragma once

#include "kernel/TOwnerEntity.h"
#include "kernel/TWorld.h"
#include "persistence/TStreamSaver.h"
#include "shell/ProgramStart.h"
#include "shell/ProjectLock.h"
#include "shell/TMainForm.h"
#include "shell/TMainTool.h"
#include "shell/TMevraProject.h"
#include "shell/TOptions.h"
#include "shell/TVersionInfoElement.h"
#include "shell/tests/MainToolFixture.h"

#include <filesystem>
#include <string>

namespace main_tool_tests {

/// The object model of a project in the sandbox: "DATA", "STAT" and the model's version 2.0.
inline constexpr const char* kModelScript = R"(local model = World.ObjectModel
for _, name in ipairs({"DATA", "STAT"}) do
    if not model:FindElementByName(name) then
        local entity = create("TOwnerEntity")
        entity.Name = name
        model:AddElement(entity)
    end
end
local version = create("TVersionInfoElement")
version.Name = "Version"
version.MajorVersion = 2
version.MinorVersion = 0
model:AddElement(version)
)";

// LayersPath points into the "DATA" entity, so that entity must be in the object model for the
// path to lead anywhere.
inline constexpr const char* kMapsScript = R"(local maps = create("TThematicMaps")
maps.Name = "MAPS"
maps.LayersPath = "World.ObjectModel.DATA"
maps.NewMap = "Porostni"
World.ObjectModel:AddElement(maps)
)";

// The input and the file name have to be set before DoIt, which does the writing. Callers here
// keep the element in their own pointer.
inline void Save(TElement* element, const std::string& file)
{
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(element);
    saver->SetFileName(file);
    saver->DoIt();
}

/** TMainToolProjects in the sandbox: the project scripts of the root, a model script and a folder of projects. */
class TMainToolProjects : public TMainTool
{
protected:
    TMainToolProjects()
    {
        testsupport::WriteBytes(scripts + "Model.zarvo", kModelScript);
        std::filesystem::create_directories(scene.root + "Ryx");
        // Each script gets a marker file named after itself, such as Project_After_Load.txt in the
        // temporary folder, so a test can tell which scripts ran.
        for (const char* name : {"Project_Before_Save", "Project_CheckForSave", "Project_After_Load", "UpgradeVersion",
                                 "ProjectionInfoModel"})
            testsupport::WriteBytes(scene.root + "Ryx/" + name + ".zarvo",
                                    MarkerScript(scene.temp / (std::string(name) + ".txt"), name));
        testsupport::WriteBytes(scene.root + "Ryx/Maps.zarvo", kMapsScript);
        auto kinds = kernel::MakeElement<TOwnerEntity>();
        kinds->SetName("Znacky_DBF");
        Save(kinds.get(), scene.root + "Ryx/Zn.mev");
        std::filesystem::create_directories(projects);
        // The leading :: picks the program's main tool; inside this namespace the bare name is the
        // fixture's base class.
        tool = dynamic_cast<::TMainTool*>(shell::StartMainTool(
            {OptionsFile("", "ProjectDirectory=" + projects + "\r\nDontViewProjectIntroDialog=True\r\n")}));
        PendingCodes();
        // The options file was the first argument; a start would open it as a project.
        tool->SetArguments({});
        // The start may have left these two markers; removing one that does not exist is no error.
        for (const char* name : {"sysreg", "model"})
            std::filesystem::remove(scene.temp / (std::string(name) + ".txt"));
    }

    /// A project file `name`.mpr in the folder, with a data file holding "DATA" whose first child is `mark`
    /// (none without a mark).
    std::string WriteProject(const std::string& name, const std::string& mark, const std::string& folder = {})
    {
        // The name is appended directly, so a given folder must end with a slash, as `projects`
        // does.
        const std::string place = folder.empty() ? projects : folder;
        auto project = kernel::MakeElement<TMevraLHCProject>();
        project->SetName(name);
        // The stored data directory is deliberately not the folder the files go to, so opening the
        // project cannot depend on the two being equal.
        project->SetDataDirectory("C:\\Jinde\\");
        Save(project.get(), place + name + ".mpr");
        if (!mark.empty())
            WriteData(place + name + ".mev", mark, 2, 0);
        return place + name + ".mpr";
    }

    // The marked child is added before the version, which puts it at index 0, where MarkData looks
    // for it.
    static void WriteData(const std::string& file, const std::string& mark, int major, int minor)
    {
        auto data = kernel::MakeElement<TOwnerEntity>();
        data->SetName("DATA");
        auto* child = kernel::NewElement<TOwnerEntity>();
        child->SetName(mark);
        data->AddElement(child);
        auto* version = kernel::NewElement<TVersionInfoElement>();
        version->SetName("Version");
        version->SetMajorVersion(major);
        version->SetMinorVersion(minor);
        data->AddElement(version);
        Save(data.get(), file);
    }

    /// Renames the first child of the open "DATA", so the next save can be told apart.
    void MarkData(const std::string& mark)
    {
        auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
        // A fatal assertion leaves this helper alone; the calling test goes on with the failure
        // recorded.
        ASSERT_NE(data, nullptr);
        data->Get(0)->SetName(mark);
    }

    std::string OwnId() const { return shell::LockId(tool->GetUserName(), tool->GetComputerName()); }
    std::string Caption() const { return tool->GetMainForm()->windowTitle().toStdString(); }
    std::string Option(TOptions::Text option) const { return tool->GetProgramOptions()->Get(option); }
    // Writes no process entry, and names a user other than the tool's expected one. Such a lock
    // counts as held by somebody else unless the same user asks for it.
    void ForeignLock(const std::string& projectFile)
    {
        testsupport::WriteBytes(shell::LockFileOf(projectFile),
                                "[LOCK]\r\nID=novak@stroj\r\nUser=novak\r\nComputer=stroj\r\nTime=1.1.2024\r\n");
    }

    // Initialised before the constructor's body runs, which already puts this path into the
    // options file.
    const std::string projects = scene.temp / "projekty/";
    ::TMainTool* tool = nullptr;
};

} // namespace main_tool_tests
