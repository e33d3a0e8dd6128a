/*
 * Implements the root element of a running program: it owns the main tool, system register, class
 * registry and object model as children and passes application settings through to the platform.
 * The first, second and fourth of these are also kept in raw pointer fields, so reads go through
 * Held, which checks the pointer against the child list, and replacements go through Exchange.
 * Posted messages and unhandled exceptions arrive through the hooks set by InstallWorldHandlers,
 * which look up the global World at each call. Create does not set World; the code that creates
 * the program's world must assign it.
 */
#include "kernel/TWorld.h"

#include "kernel/ErrorSentence.h"
#include "kernel/LoadingScope.h"
#include "kernel/MainThread.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PostedReceivers.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TTechnology.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/MessageQueue.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <optional>

TWorld* World = nullptr;

namespace {

constexpr kernel::PropInfo kWorldProperties[] = {
    kernel::ReadOnly<&TWorld::GetApplication>("Application"),
    kernel::ReadOnly<&TWorld::GetApplicExeName>("ApplicExeName"),
    kernel::ReadOnly<&TWorld::GetApplicDir>("ApplicDir"),
    kernel::Property<&TWorld::GetApplicHelpFile, &TWorld::SetApplicHelpFile>("ApplicHelpFile"),
    kernel::Property<&TWorld::GetApplicHint, &TWorld::SetApplicHint>("ApplicHint"),
    kernel::Property<&TWorld::GetApplicShowHint, &TWorld::SetApplicShowHint>("ApplicShowHint"),
    kernel::Property<&TWorld::GetApplicHintColor, &TWorld::SetApplicHintColor>("ApplicHintColor"),
    kernel::Property<&TWorld::GetApplicHintPause, &TWorld::SetApplicHintPause>("ApplicHintPause"),
    kernel::ReadOnly<&TWorld::GetApplicMainForm>("ApplicMainForm"),
    kernel::Property<&TWorld::GetApplicTitle, &TWorld::SetApplicTitle>("ApplicTitle"),
    kernel::WriteOnly<&TWorld::SetTestElement>("TestElement"),
    kernel::Property<&TWorld::GetMainTool, &TWorld::SetMainTool>("MainTool"),
    kernel::Property<&TWorld::GetSystemRegister, &TWorld::SetSystemRegister>("SystemRegister"),
    kernel::Property<&TWorld::GetObjectClasses, &TWorld::SetObjectClasses>("ObjectClasses"),
    kernel::Property<&TWorld::GetObjectModel, &TWorld::SetObjectModel>("ObjectModel"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TObjectModel, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TWorld, TEntity, kWorldProperties);

// --- Life ---

void TWorld::Create()
{
    // The base must be constructed first, because GetObjectClasses below adds a child.
    TEntity::Create();
    kernel::RecordMainThread();
    GetObjectClasses();
}

void TWorld::Destroy()
{
    // Handlers that run while the children die (large clean-ups pump messages) must not find a dying world, nor
    // be handed the messages that wait for its tools.
    std::optional<kernel::WorldEndingScope> ending;
    // Freeing some other world, such as one read from a model file, leaves the running program's
    // World in place and opens no ending scope.
    if (World == this)
    {
        World = nullptr;
        // The optional lives until the function returns, so the scope also covers
        // TEntity::Destroy, where the children are freed.
        ending.emplace();
    }
    if (TTechnology* mainTool = Held(m_mainTool); mainTool && kernel::GetMainTool() == mainTool)
        kernel::SetMainTool(nullptr);
    // Registration runs once per process: a registry freed with this world could never be filled again.
    if (TMevraClasses* registry = MevraClasses(); registry && IndexOf(registry) >= 0)
        RemoveElement(registry);
    // Cleared before the base frees the children, so Held has no pointer to a dying element left
    // to answer.
    m_mainTool = nullptr;
    m_systemRegister = nullptr;
    m_objectModel = nullptr;
    TEntity::Destroy();
}

// --- Children kept in fields ---

template <class T> T* TWorld::Held(T*& field) const
{
    // The child list decides whether the pointer still counts. Since field is a reference, a stale
    // pointer is cleared in the member itself, not just in the answer.
    if (field && IndexOf(field) < 0)
        field = nullptr;
    return field;
}

template <class T> void TWorld::Exchange(T*& field, T* element)
{
    // Setting the element already held must stop here, otherwise FreeElement would destroy the
    // very element being assigned. A null element frees the current one and leaves the field
    // empty.
    T* current = Held(field);
    if (current == element)
        return;
    if (current)
        FreeElement(current);
    field = element;
    // An element that is already a child is only recorded in the field, not added a second time.
    if (element && IndexOf(element) < 0)
        AddElement(element);
}

TTechnology* TWorld::GetMainTool()
{
    TTechnology* mainTool = Held(m_mainTool);
    // Error is virtual, but the answer is already fixed in the local variable: an override that
    // sets a tool changes the next read, not this one.
    if (!mainTool)
        Error();
    return mainTool;
}

void TWorld::SetMainTool(TTechnology* tool)
{
    TTechnology* previous = Held(m_mainTool);
    if (previous == tool)
        return;
    if (kernel::IsLoadingModel())
    {
        // A world record of a model file: its tool is only this world's child, never the program's main tool.
        if (tool && IndexOf(tool) < 0)
            AddElement(tool);
        // m_mainTool is left as it was, so GetMainTool does not answer the tool that was just
        // loaded.
        return;
    }
    // The dispatcher must let go of the old tool before Exchange frees it, or messages could be
    // sent to a dead receiver.
    if (previous && kernel::GetMainTool() == previous)
        kernel::SetMainTool(nullptr);
    Exchange(m_mainTool, tool);
    // World has to be assigned before the main tool is set; in the other order the tool is stored
    // but the dispatcher does not learn of it.
    if (tool && World == this)
        kernel::SetMainTool(tool);
}

TSystemRegister* TWorld::GetSystemRegister()
{
    // After SetSystemRegister(nullptr), or once the register has been freed elsewhere, the next
    // read lands here again and creates a fresh one.
    if (!Held(m_systemRegister))
    {
        auto* created = kernel::NewElement<TSystemRegister>();
        created->SetName("System register");
        Exchange(m_systemRegister, created);
    }
    return m_systemRegister;
}

void TWorld::SetSystemRegister(TSystemRegister* systemRegister)
{
    Exchange(m_systemRegister, systemRegister);
}

TMevraClasses* TWorld::GetObjectClasses()
{
    TMevraClasses* registry = MevraClasses();
    // The registry exists apart from any world, so it is only named and attached here, on the
    // first call that finds it is not a child. Without a registry the answer is null.
    if (registry && IndexOf(registry) < 0)
    {
        registry->SetName("ObjectClasses");
        AddElement(registry);
    }
    return registry;
}

TObjectModel* TWorld::GetObjectModel()
{
    // Works as GetSystemRegister does: a missing or freed model is replaced by a new one owned by
    // this world.
    if (!Held(m_objectModel))
    {
        auto* created = kernel::NewElement<TObjectModel>();
        created->SetName("Object model");
        Exchange(m_objectModel, created);
    }
    return m_objectModel;
}

void TWorld::SetObjectModel(TObjectModel* objectModel)
{
    Exchange(m_objectModel, objectModel);
}

// --- Messages and errors ---

void TWorld::Error()
{
}

void TWorld::HandleWinMessage(const platform::PostedMessage& msg, bool& handled)
{
    kernel::DispatchElementMessage(msg, handled);
}

void TWorld::HandleException(TElement*, const std::exception& exception)
{
    platform::Notify().ShowError(kernel::SayError(exception));
}

void TWorld::ReportError(const std::string& text)
{
    // The exception is built only to carry the text and is not thrown, so control returns to the
    // caller once the handler is done. A subclass that overrides HandleException receives these
    // errors too.
    HandleException(nullptr, platform::Exception(text));
}

// --- The application's settings ---
// The setters leave the running application alone while a loader sets properties: a world record in a model file
// would otherwise retitle the program or change its hints.

std::int32_t TWorld::GetApplication() const
{
    return platform::App().GetObjectHandle();
}

std::int32_t TWorld::GetApplicMainForm() const
{
    return platform::App().GetMainWindowHandle();
}

std::string TWorld::GetApplicExeName() const
{
    return platform::App().GetExeName();
}

std::string TWorld::GetApplicDir() const
{
    const std::string exe = GetApplicExeName();
    // For "/opt/app/run" the last slash is at index 8, so the first 9 characters, "/opt/app/", are
    // returned. A name without a slash gives the empty text.
    const auto slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

std::string TWorld::GetApplicHelpFile() const
{
    return platform::App().GetHelpFile();
}

void TWorld::SetApplicHelpFile(const std::string& helpFile)
{
    if (!kernel::IsLoadingModel())
        platform::App().SetHelpFile(helpFile);
}

std::string TWorld::GetApplicHint() const
{
    return platform::App().GetHint();
}

void TWorld::SetApplicHint(const std::string& hint)
{
    if (!kernel::IsLoadingModel())
        platform::App().SetHint(hint);
}

bool TWorld::GetApplicShowHint() const
{
    return platform::App().GetShowHint();
}

void TWorld::SetApplicShowHint(bool showHint)
{
    if (!kernel::IsLoadingModel())
        platform::App().SetShowHint(showHint);
}

std::int32_t TWorld::GetApplicHintColor() const
{
    return platform::App().GetHintColor();
}

void TWorld::SetApplicHintColor(std::int32_t color)
{
    if (!kernel::IsLoadingModel())
        platform::App().SetHintColor(color);
}

std::int32_t TWorld::GetApplicHintPause() const
{
    return platform::App().GetHintPause();
}

void TWorld::SetApplicHintPause(std::int32_t milliseconds)
{
    if (!kernel::IsLoadingModel())
        platform::App().SetHintPause(milliseconds);
}

std::string TWorld::GetApplicTitle() const
{
    return platform::App().GetTitle();
}

void TWorld::SetApplicTitle(const std::string& title)
{
    if (!kernel::IsLoadingModel())
        platform::App().SetTitle(title);
}

void TWorld::SetTestElement(TOwnerElement* element)
{
    SetTestedElement(element);
}

// --- Module routines ---

std::string MainToolPropString(const std::string& name)
{
    if (!World)
        return {};
    // A lookup without a main tool also triggers the world's Error before the empty text is
    // returned.
    TTechnology* mainTool = World->GetMainTool();
    return mainTool ? mainTool->GetPropertyStringByName(name) : std::string();
}

namespace kernel {

void InstallWorldHandlers()
{
    platform::MessageQueue& queue = platform::Queue();
    // Call this once: a second call would pick up the first hook as the ordinary dispatcher, and
    // an unhandled ordinary message would then pass through the world twice.
    platform::MessageQueue::Dispatcher ordinary = queue.GetDispatcher();
    queue.SetDispatcher([ordinary](const platform::PostedMessage& posted) {
        bool handled = false;
        // The kind is determined before delivery, because delivery frees an element message and it
        // could not be examined afterwards.
        const bool elementMessage = IsElementMessage(posted);
        if (World)
            World->HandleWinMessage(posted, handled);
        else if (elementMessage)
            DispatchElementMessage(posted, handled);
        // An element message has been delivered and freed by now: it must never reach a second dispatcher.
        if (!elementMessage && !handled && ordinary)
            ordinary(posted);
    });
    platform::App().SetExceptionHandler([](const std::exception& exception) {
        // Both branches report the error, but only the first lets a subclass's HandleException
        // decide how.
        if (World)
            World->HandleException(nullptr, exception);
        else
            platform::Notify().ShowError(SayError(exception));
    });
}

} // namespace kernel
