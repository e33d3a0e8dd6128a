#pragma once

#include "kernel/TEntity.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <exception>
#include <string>

class TMevraClasses;
class TOwnerElement;
class TSystemRegister;
class TTechnology;

namespace platform {
struct PostedMessage;
}

/** The root entity of the application's data; the program creates its data entities inside it. */
class TObjectModel : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TObjectModel)
};

/**
 * The root of a running program, held in the global `World`: it holds the main tool, the system register, the
 * class registry (child "ObjectClasses") and the object model, each of them also a child. The system register
 * ("System register") and the object model ("Object model") come into being when first read.
 *
 * It is the program's link to the platform application object: HandleWinMessage is the element-message
 * dispatcher and HandleException the last-resort error handler ("World Level Error :" + message), both installed
 * by kernel::InstallWorldHandlers; the Applic* properties read and write the application's settings.
 *
 * Setting the main tool of the program's world (`World`) also makes it the dispatcher's receiver of messages posted
 * without one (kernel::SetMainTool). A world record read from a model file must not take over the running
 * program: while a loader sets properties (kernel::IsLoadingModel) the Applic* setters change nothing and
 * MainTool only keeps its tool as a child. The class registry outlives the world: freeing a world detaches it instead of freeing it,
 * since the registry is filled once per process. Subclass it for a world with more (the program's world).
 */
class TWorld : public TEntity
{
public:
    QUORDA_ELEMENT_CLASS(TWorld)

    /// The element constructor, then the class registry is attached; records the calling thread as the main one.
    void Create() override;
    /// Forgets itself as `World` and as the dispatcher's main tool, detaches the registry, frees the rest.
    void Destroy() override;

    // --- Virtual slots added by the world, in slot order ---
    /// Called when the main tool is read before one was set; does nothing here.
    virtual void Error();
    /// The element-message dispatcher: delivers and frees an element message (kernel::DispatchElementMessage);
    /// ignores every other posted item.
    virtual void HandleWinMessage(const platform::PostedMessage& msg, bool& handled);
    /// Shows "World Level Error :" followed by the exception's message in a plain message box; the program goes on.
    virtual void HandleException(TElement* sender, const std::exception& exception);

    /// Reports an error text through HandleException (the path of errors that scripts raise).
    void ReportError(const std::string& text);

    // --- Published accessors ---
    /// The handle of the platform application object (a checked handle of a platform object, see
    /// kernel/ElementHandle.h); 0 where the application is no object of a window system.
    std::int32_t GetApplication() const;
    std::string GetApplicExeName() const;
    /// The folder of the program file, ending with "/".
    std::string GetApplicDir() const;
    std::string GetApplicHelpFile() const;
    void SetApplicHelpFile(const std::string& helpFile);
    std::string GetApplicHint() const;
    void SetApplicHint(const std::string& hint);
    bool GetApplicShowHint() const;
    void SetApplicShowHint(bool showHint);
    std::int32_t GetApplicHintColor() const;
    void SetApplicHintColor(std::int32_t color);
    std::int32_t GetApplicHintPause() const;
    void SetApplicHintPause(std::int32_t milliseconds);
    /// The handle of the application's main window; 0 until the program sets one and after it closed.
    std::int32_t GetApplicMainForm() const;
    std::string GetApplicTitle() const;
    void SetApplicTitle(const std::string& title);
    /// Keeps the element in the global TestedElement.
    void SetTestElement(TOwnerElement* element);

    /// The main tool; without one Error is called and null answered.
    TTechnology* GetMainTool();
    /// The previous main tool goes through FreeElement; the new one is added and becomes the dispatcher's.
    void SetMainTool(TTechnology* tool);
    /// Created on first read as "System register".
    TSystemRegister* GetSystemRegister();
    void SetSystemRegister(TSystemRegister* systemRegister);
    /// The program's class registry, attached as "ObjectClasses" when first asked; writing changes nothing.
    TMevraClasses* GetObjectClasses();
    void SetObjectClasses(TMevraClasses*) {}
    /// Created on first read as "Object model".
    TObjectModel* GetObjectModel();
    void SetObjectModel(TObjectModel* objectModel);

private:
    /// The field's element while it is still a child (something may have freed it meanwhile), else null.
    template <class T> T* Held(T*& field) const;
    template <class T> void Exchange(T*& field, T* element);

    TTechnology* m_mainTool = nullptr;
    TSystemRegister* m_systemRegister = nullptr;
    TObjectModel* m_objectModel = nullptr;
};

/// The one world of the running program; null until the program creates it, cleared when it is freed.
extern TWorld* World;

/// The text of the main tool's published property `name`; empty without a world, a main tool or such a property.
std::string MainToolPropString(const std::string& name);

namespace kernel {

/**
 * Installs the world's handlers on the platform services: the message hook on the platform queue (every posted
 * item goes to World->HandleWinMessage first; element messages end there, other items go on to the dispatcher the
 * queue had unless the hook marked them handled) and the exception handler of the application object
 * (World->HandleException). Both look `World` up on each call, so freeing the world leaves nothing dangling:
 * without a world element messages still reach the plain dispatcher and exceptions the default error box.
 */
void InstallWorldHandlers();

} // namespace kernel
