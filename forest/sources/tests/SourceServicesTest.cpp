// The project a forest unit keeps its map caches in comes from the main tool, read through published properties
// so the data sources need not know the shell's classes.
#include "forest/sources/SourceServices.h"

#include "kernel/ElementClass.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PropInfo.h"
#include "kernel/TElement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TProjectProbe : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TProjectProbe)

    const std::string& GetDataDirectory() const { return dataDirectory; }
    void SetDataDirectory(const std::string& folder) { dataDirectory = folder; }
    bool GetExternalDataExists() const { return externalData; }

    std::string dataDirectory;
    bool externalData = false;
};

// A main tool that refers to a project without owning it. The project has to be freed by whoever
// made it.
class TMainToolProbe : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TMainToolProbe)

    TProjectProbe* GetProject() const { return project; }
    void SetProject(TProjectProbe* value) { project = value; }

    TProjectProbe* project = nullptr;
};

// The names in quotes are what the look-up goes by, so they must stay as the services spell them,
// whatever the C++ members are called. ExternalDataExists has no setter, which is why the test
// writes the field directly.
constexpr kernel::PropInfo kProjectProbeProperties[] = {
    kernel::Property<&TProjectProbe::GetDataDirectory, &TProjectProbe::SetDataDirectory>("DataDirectory"),
    kernel::ReadOnly<&TProjectProbe::GetExternalDataExists>("ExternalDataExists"),
};

constexpr kernel::PropInfo kMainToolProbeProperties[] = {
    kernel::Property<&TMainToolProbe::GetProject, &TMainToolProbe::SetProject>("Project"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProjectProbe, TElement, kProjectProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMainToolProbe, TElement, kMainToolProbeProperties);

TEST(TableSetSourceServices, ProjectFolderAndMapKindFollowTheMainToolsProject)
{
    forest_sources::TableSetSourceServices sluzby;
    // The main tool is shared by the whole process, so the one found here is kept and put back at
    // the end.
    TElement* previous = kernel::GetMainTool();

    // With no main tool at all both answers are empty strings, and nothing is thrown.
    kernel::SetMainTool(nullptr);
    EXPECT_EQ(sluzby.AdresarProjektu(), "");
    EXPECT_EQ(sluzby.DruhMapyProjektu(), "");

    auto tool = kernel::MakeElement<TMainToolProbe>();
    kernel::SetMainTool(tool.get());
    EXPECT_EQ(sluzby.AdresarProjektu(), "") << "no project open";
    EXPECT_EQ(sluzby.DruhMapyProjektu(), "");

    auto project = kernel::MakeElement<TProjectProbe>();
    project->dataDirectory = "C:\\Projekty\\Les\\";
    tool->project = project.get();
    EXPECT_EQ(sluzby.AdresarProjektu(), "/Projekty/Les/") << "a stored Windows folder is read as a Linux one";
    EXPECT_EQ(sluzby.DruhMapyProjektu(), "MEVRA");
    // Only this flag changes between the two answers, so the map kind turns from MEVRA to DUNEL on
    // it alone.
    project->externalData = true;
    EXPECT_EQ(sluzby.DruhMapyProjektu(), "DUNEL");

    // Both probes are freed when the test ends, the project first. The links to them are cut
    // before that, so neither the tool nor the process is left pointing at a freed element.
    tool->project = nullptr;
    kernel::SetMainTool(previous);
}
