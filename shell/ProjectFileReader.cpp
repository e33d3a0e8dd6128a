#include "shell/ProjectFileReader.h"

#include "kernel/StreamErrors.h"
#include "persistence/TStreamLoader.h"
#include "shell/ProjectFiles.h"

namespace shell {

kernel::ElementPtr<TMevraLHCProject> ReadProjectFile(const std::string& file)
{
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(file);
    try
    {
        loader->DoIt();
    }
    catch (const EBrokenStream& broken)
    {
        // A file cut short (a full disk, a copy broken off) is said to be damaged, with how far it could be read.
        throw EBadStream("Projektový soubor " + file + " je poškozený: přečteno " + std::to_string(broken.Position()) +
                         " z " + std::to_string(broken.Size()) + " bajtů (" + broken.Reason() + ").");
    }
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    auto* project = dynamic_cast<TMevraLHCProject*>(loaded.get());
    if (!project || !IsPlainFileName(project->GetName()))
        throw EBadStream::UnknownFileType(file);
    loaded.release();
    return kernel::ElementPtr<TMevraLHCProject>(project);
}

} // namespace shell
