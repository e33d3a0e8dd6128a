#pragma once

#include "kernel/MessageDispatch.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"
#include "testsupport/ScopedQueue.h"

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace probes {

/** Remembers which elements died, by address (never dereferenced after death). */
struct DeathLog
{
    std::multiset<const void*> dead;
    bool Died(const void* element) const { return dead.count(element) > 0; }
    std::size_t Deaths(const void* element) const { return dead.count(element); }
};

} // namespace probes

/** A plain element (records no owners) that logs its death. */
class TProbeElement : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TProbeElement)
    void Destroy() override;
    probes::DeathLog* log = nullptr;
};

/** An owner-aware leaf that logs its death. */
class TProbeOwnerElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TProbeOwnerElement)
    void Destroy() override;
    probes::DeathLog* log = nullptr;
};

/** An owner-aware entity that logs its death and can run something while it dies. */
class TProbeOwnerEntity : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TProbeOwnerEntity)
    void Destroy() override;
    probes::DeathLog* log = nullptr;
    std::function<void()> onDestroy;
};

/** An entity that lets its shared children be freed (as some model classes do). */
class TLenientEntity : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLenientEntity)
    bool CanFreeElement(const TElement*) override { return true; }
};

/** An element whose construction body fails. */
class TFailingElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TFailingElement)
    using TOwnerElement::Create;
    void Create(probes::DeathLog* deathLog);
    void Destroy() override;
    probes::DeathLog* log = nullptr;
};

/** An owner-aware entity that records the messages it handles and runs an optional reaction. */
class TRecorder : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TRecorder)

    struct Seen
    {
        int code;
        TElement* sender;
        TElement* receiver;
        TElement* data;
        std::string text;
    };

    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    std::vector<Seen> seen;
    std::function<void(TMevraMessage*&, bool&)> react;
};

namespace probes {

/** A fresh headless queue with the element dispatcher installed; drops (and frees) what is left at the end. */
class DispatchingQueue
{
public:
    DispatchingQueue() { kernel::InstallElementDispatcher(*m_queue); }
    ~DispatchingQueue()
    {
        for (const platform::PostedMessage& posted : m_queue->TakePending())
            kernel::DiscardElementMessage(posted);
    }
    platform::HeadlessMessageQueue& operator*() { return *m_queue; }
    platform::HeadlessMessageQueue* operator->() { return &*m_queue; }

private:
    testsupport::ScopedQueue m_queue;
};

/** Makes an element the main tool for one scope. */
class ScopedMainTool
{
public:
    explicit ScopedMainTool(TElement* mainTool) : m_previous(kernel::GetMainTool()) { kernel::SetMainTool(mainTool); }
    ~ScopedMainTool() { kernel::SetMainTool(m_previous); }
    ScopedMainTool(const ScopedMainTool&) = delete;
    ScopedMainTool& operator=(const ScopedMainTool&) = delete;

private:
    TElement* m_previous;
};

template <class T> T* Named(const std::string& name, DeathLog* log = nullptr)
{
    T* element = kernel::NewElement<T>();
    element->SetName(name);
    if constexpr (requires(T * e) { e->log; })
        element->log = log;
    return element;
}

} // namespace probes
