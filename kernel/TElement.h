#pragma once

#include "kernel/ElementClass.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TEntity;
class TMevraMessage;

namespace platform {
class ComponentReader;
class ComponentWriter;
} // namespace platform

namespace kernel {
/// The component-stream codec that Save and Load work with (platform/ComponentStream.h); records and references
/// are in kernel/ComponentRecords.h.
using ComponentReader = platform::ComponentReader;
using ComponentWriter = platform::ComponentWriter;

void Free(TElement* element);
void FreePlainly(TElement* element) noexcept;
void DiscardHalfBuilt(TElement* element) noexcept;
std::int32_t HandleOf(TElement* element);
void ReleaseHandle(TElement& element) noexcept;
class CreationWatch;
namespace detail {
void NoteInWatch(TElement* element) noexcept;
void ForgetInWatches(TElement* element) noexcept;
} // namespace detail
} // namespace kernel

/**
 * The root of every object the system keeps, hands between packages, shows or saves.
 *
 * Construction has two phases: the C++ constructor only sets fields to their zero values (ID 0), the virtual
 * `Create()` holds the construction body (ID −1); create with kernel::NewElement<T>(args...). Freeing runs the
 * virtual `Destroy()` (each override calls its parent's last) and then deletes: free with kernel::Free or
 * through an owning entity (`FreeElement`, `FreeAll`), never with `delete`.
 *
 * A plain element records no owners: any entity that holds it may free it, so it must not be held by two
 * entities at once. The operations of this class are the slots that every element class may override.
 *
 * Save writes the element's record of the component stream: the class name and the ID, then what each class adds
 * (a class that adds state calls its parent's Save first and appends its fields). Load reads the record from the
 * ID on, in the same order; the class name has been read by whoever created the element. References to other
 * elements travel as stream positions (SaveElement, LoadElement in kernel/ComponentRecords.h).
 *
 * Published properties (kernel/PropInfo.h) are read and written by name as text; names ignore the case of ASCII
 * letters. Where an element travels as text it is its checked handle (kernel/ElementHandle.h), never its address.
 */
class TElement
{
public:
    static const kernel::ElementClass s_elementClass;
    static const kernel::ElementClass& StaticClass() { return s_elementClass; }
    virtual const kernel::ElementClass& ClassType() const { return s_elementClass; }

    TElement() = default;
    TElement(const TElement&) = delete;
    TElement& operator=(const TElement&) = delete;

    std::string ClassName() const { return ClassType().name; }
    bool InheritsFrom(const kernel::ElementClass& cls) const { return ClassType().InheritsFrom(cls); }
    template <class T> bool Is() const { return InheritsFrom(T::StaticClass()); }

    /// Stream number while a stream is read or written, otherwise the visit mark of walks (see ResetBaseID).
    std::int32_t GetID() const { return m_id; }
    void SetID(std::int32_t id) { m_id = id; }

    // --- The virtual catalogue, in slot order ---

    /// The memory size of an instance of the element's class.
    virtual int GetInstanceSize() const;
    /// Memory of everything reachable downwards, shared elements counted once (draws a fresh BaseID).
    virtual int GetWholeSize();
    virtual int GetWholeSizes();
    /// The class name unless the class stores a name.
    virtual std::string GetName() const;
    virtual void SetName(const std::string& name);
    virtual TEntity* GetOwnerEntity(int index) const;
    virtual void PutOwner(int index, TEntity* owner);
    virtual int GetOwnersCount() const;
    /// The construction body (the virtual constructor); sets ID to −1.
    virtual void Create();
    /// The destruction body; runs before the object is deleted.
    virtual void Destroy();
    virtual bool StoreName() const;
    virtual void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements);
    virtual void Save(kernel::ComponentWriter& writer);
    virtual bool NoElements() const;
    /// A new unowned object of this class made by the plain constructor and named "Obálka: " + name.
    virtual TElement* CreateEnvelope();
    virtual void HandleMessage(TMevraMessage*& msg, bool& handled);
    virtual void OwnersHandleMessage(TMevraMessage*& msg, bool& handled);
    virtual void SendMsg(int message, TElement* receiver = nullptr, TElement* data = nullptr, bool killData = false);
    virtual void PostMsg(int message, TElement* receiver = nullptr, TElement* data = nullptr, bool killData = false);
    virtual void SendMsgToOwners(int message, TElement* data = nullptr, bool killData = false);
    virtual void PostMsgToOwners(int message, TElement* data = nullptr, bool killData = false);
    virtual void OnTimer();
    virtual void AddOwner(TEntity* owner);
    virtual void RemoveOwner(TEntity* owner);
    virtual bool IsMyOwner(const TEntity* owner) const;
    virtual bool NoOwners() const;
    virtual TEntity* FindOwnerClass(const kernel::ElementClass& cls) const;
    virtual TEntity* FindOwnerName(const std::string& name) const;
    virtual TElement* FindClassInOwners(const kernel::ElementClass& cls);
    virtual TElement* FindClassWithOwnerInOwners(const kernel::ElementClass& cls, const TEntity* owner);
    virtual TElement* FindFirstClassWithOwnerInOwners(const kernel::ElementClass& cls, const TEntity* owner);
    /// True with at most one owner; otherwise only when every owner agrees (CanFreeElement).
    virtual bool IsPossibleToFree();
    virtual void ResetID();
    virtual void ResetIDs();
    /// Path queries such as "Model.FindElementByName(Stand).Area" (kernel/PathQuery.h); they raise
    /// platform::Exception with the query's error text.
    virtual std::string ExecuteCommandLine(const std::string& query);
    virtual std::vector<std::string> ExecuteCommandLineToList(const std::string& query);
    virtual TElement* ExecuteCommandLineToElement(const std::string& query);
    virtual bool HasPropertyByName(const std::string& name);
    virtual std::string GetPropertyStringByName(const std::string& name);
    virtual void SetPropertyStringByName(const std::string& name, const std::string& text);
    virtual std::int32_t GetPropertyLongIntByName(const std::string& name);
    virtual void SetPropertyLongIntByName(const std::string& name, std::int32_t value);
    virtual bool GetPropertyBooleanByName(const std::string& name);
    virtual void SetPropertyBooleanByName(const std::string& name, bool value);

    /// The index of the last published property (count − 1).
    int GetLastPropertyIndex();

    // --- Messages (non-virtual helpers) ---

    /// A text message (no data) with this element as sender; protocol lines are PostTextMsg(tm_Protocol, text).
    void PostTextMsg(int message, const std::string& text, TElement* receiver = nullptr);
    void PostTextMsgToOwners(int message, const std::string& text);

    template <class T> T* FindClassInOwners() { return static_cast<T*>(FindClassInOwners(T::StaticClass())); }

protected:
    virtual ~TElement() = default;

private:
    friend void kernel::Free(TElement* element);
    friend void kernel::FreePlainly(TElement* element) noexcept;
    friend void kernel::DiscardHalfBuilt(TElement* element) noexcept;
    friend std::int32_t kernel::HandleOf(TElement* element);
    friend void kernel::ReleaseHandle(TElement& element) noexcept;
    friend class kernel::CreationWatch;
    friend void kernel::detail::NoteInWatch(TElement* element) noexcept;
    friend void kernel::detail::ForgetInWatches(TElement* element) noexcept;

    std::int32_t m_id = 0;
    std::int32_t m_handle = 0; ///< 0 until a handle is asked for (kernel/ElementHandle.h)
    /// The generation of the creation watch the element was made under, 0 for none (kernel/CreationWatch.h). It
    /// sits in what was the element's tail padding for the classes that follow it with a small field (the vertex).
    std::uint32_t m_watchGeneration = 0;
};

/** An element with a stored name; unnamed, it answers its class name. */
class TNameElement : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TNameElement)

    int GetInstanceSize() const override;
    std::string GetName() const override;
    void SetName(const std::string& name) override;
    bool StoreName() const override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

private:
    std::string m_name;
};

/** The end marker the object-model stream writes after a model; no state or behaviour of its own. */
class TYouShallNotPass : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TYouShallNotPass)
};

// --- The visit mark of walks ---

/// The current visit mark; 0 until the first ResetBaseID.
std::int32_t GetBaseID();
/// Draws a fresh visit mark in −31999..−3, never equal to the previous one. 0, −1 and −2 are left out: −1 is the
/// ID of every new element and the object-model stream uses 0 and −2 as markers, so no element can look
/// visited before a walk reaches it.
void ResetBaseID();

namespace kernel {

/// Destroys and deletes an element (null is ignored). Elements held by entities go through their entities.
void Free(TElement* element);
/// Free for an element whose class frees plainly (ElementClass::freesPlainly): the same end without the calls
/// to its empty destruction body. Lines and areas free their vertices this way by the million.
void FreePlainly(TElement* element) noexcept;

/// Every entity holding the element, in owner order, once per slot it holds it in; taken before the caller changes
/// them. Empty for an element that records no owners.
std::vector<TEntity*> OwnersOf(const TElement& element);

struct ElementDeleter
{
    void operator()(TElement* element) const { Free(element); }
};

/// An element owned outside the model (tests, a message before it is posted).
template <class T> using ElementPtr = std::unique_ptr<T, ElementDeleter>;

/**
 * Creates an element through both phases: the plain constructor, then Create(args...). When Create throws, the
 * half-built element is destroyed and freed and the exception passes on. The caller owns the result.
 */
/// Frees an element whose Create() failed; a failure of its Destroy() is dropped so the first error passes on.
void DiscardHalfBuilt(TElement* element) noexcept;

namespace detail {
/// The innermost creation watch of this thread (kernel/CreationWatch.h); null while none runs. Initial-exec, as
/// the kernel is linked with the program, never opened late: every element created asks for it.
extern __attribute__((tls_model("initial-exec"))) constinit thread_local CreationWatch* t_innermostWatch;
} // namespace detail

/// Tells the thread's creation watch about a new element (kernel/CreationWatch.h). Inline, as nearly every
/// element is created with no watch running.
inline void NoteCreated(TElement* element) noexcept
{
    if (detail::t_innermostWatch && element)
        detail::NoteInWatch(element);
}

template <class T, class... Args> T* NewElement(Args&&... args)
{
    static_assert(DeclaresElementClass<T>, "the class lacks QUORDA_ELEMENT_CLASS");
    T* element = new T();
    try
    {
        element->Create(std::forward<Args>(args)...);
    }
    catch (...)
    {
        DiscardHalfBuilt(element);
        throw;
    }
    NoteCreated(element);
    return element;
}

template <class T, class... Args> ElementPtr<T> MakeElement(Args&&... args)
{
    return ElementPtr<T>(NewElement<T>(std::forward<Args>(args)...));
}

} // namespace kernel
