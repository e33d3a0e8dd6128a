#include "shell/ProjectFileReader.h"

#include "kernel/ErrorSentence.h"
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
/// element of that class exists. Project files are object-model streams; older ones are component streams, whose
/// records are looked at in the same way, each before its element is made.
class TProjectFileLoad : public TStreamLoader
{
public:
    QUORDA_ELEMENT_CLASS(TProjectFileLoad)

    void Create() override
    {
        TStreamLoader::Create();
        SetComponentClassCheck([this](const std::string& className) { CheckClass(className, false); });
    }

    void BeginClass(const std::string& className) override
    {
        // A class the registry does not know is read as a plain owner entity, which a project may hold.
        CheckClass(className, true);
        TStreamLoader::BeginClass(className);
    }

private:
    /// An unknown class is let through where the stream reads it as a plain entity; the component stream cannot
    /// make it and ends the reading itself.
    void CheckClass(const std::string& className, bool unknownIsEntity) const
    {
        const kernel::ElementClass* cls = GetMevraClass(className);
        if ((cls && !ProjectMayHold(*cls)) || (!cls && !unknownIsEntity))
            throw EBadStream("Projektový soubor " + GetFileName() + " obsahuje prvek třídy " + className +
                             ", kterou projekt neobsahuje.");
    }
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
        // A file cut short (a full disk, a copy broken off) is said to be damaged, with how far it could be read; the
        // codec's own reason is for the protocol.
        kernel::ProtocolErrorDetail(kernel::SayError(broken));
        throw EBadStream("Projektový soubor " + file + " je poškozený: přečteno " + std::to_string(broken.Position()) +
                         " z " + std::to_string(broken.Size()) + " bajtů.");
    }
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    auto* project = dynamic_cast<TMevraLHCProject*>(loaded.get());
    if (!project || !IsPlainFileName(project->GetName()))
        throw EBadStream::UnknownFileType(file);
    loaded.release();
    return kernel::ElementPtr<TMevraLHCProject>(project);
}

} // namespace shell
