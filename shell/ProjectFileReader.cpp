#include "shell/ProjectFileReader.h"

#include "kernel/StreamErrors.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "persistence/TStreamLoader.h"
#include "shell/ProjectFiles.h"

namespace {

/// Whether a project file may hold elements of the class: the project itself, the end marker of the stream, and
/// the plain named elements and entities a project can carry as its children. A tool (the main tool's class among
/// them) acts on the program as it is made, so a file must not make one.
bool ProjectMayHold(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TMevraProject::StaticClass()) || &cls == &TYouShallNotPass::StaticClass() ||
           &cls == &TNameElement::StaticClass() || &cls == &TOwnerEntity::StaticClass() ||
           &cls == &TStringEntity::StaticClass();
}

} // namespace

/// The stream reader of a project file: a class record of a class no project holds ends the reading before an
/// element of that class exists. Project files are object-model streams; the older component stream makes its
/// elements before their classes could be looked at, so it is not taken.
class TProjectFileLoad : public TStreamLoader
{
public:
    QUORDA_ELEMENT_CLASS(TProjectFileLoad)

    void BeginClass(const std::string& className) override
    {
        // A class the registry does not know is read as a plain owner entity, which a project may hold.
        if (const kernel::ElementClass* cls = GetMevraClass(className); cls && !ProjectMayHold(*cls))
            throw EBadStream("Projektový soubor " + GetFileName() + " obsahuje prvek třídy " + className +
                             ", kterou projekt neobsahuje.");
        TStreamLoader::BeginClass(className);
    }

    void LoadComponentStream() override { throw EBadStream::UnknownFileType(GetFileName()); }
};

QUORDA_DEFINE_ELEMENT_CLASS(TProjectFileLoad, TStreamLoader);

namespace shell {

kernel::ElementPtr<TMevraLHCProject> ReadProjectFile(const std::string& file)
{
    auto loader = kernel::MakeElement<TProjectFileLoad>();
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
