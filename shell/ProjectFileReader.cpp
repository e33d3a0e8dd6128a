#include "shell/ProjectFileReader.h"

#include "kernel/StreamErrors.h"
#include "persistence/TStreamLoader.h"
#include "shell/ProjectFiles.h"

namespace shell {

kernel::ElementPtr<TMevraLHCProject> ReadProjectFile(const std::string& file)
{
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(file);
    loader->DoIt();
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    auto* project = dynamic_cast<TMevraLHCProject*>(loaded.get());
    if (!project || !IsPlainFileName(project->GetName()))
        throw EBadStream::UnknownFileType(file);
    loaded.release();
    return kernel::ElementPtr<TMevraLHCProject>(project);
}

} // namespace shell
