#include "kernel/TEntity.h"

#include "kernel/ComponentRecords.h"
#include "kernel/CzechCollation.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TAliases.h"
#include "kernel/TMevraClasses.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace {

// The write-only properties are commands for scripts.
constexpr kernel::PropInfo kEntityProperties[] = {
    kernel::WriteOnly<&TEntity::AddElement>("NextElement"),
    kernel::WriteOnly<&TEntity::FreeElement>("ElementToFree"),
    kernel::WriteOnly<&TEntity::RemoveElement>("ElementToRemove"),
    kernel::WriteOnly<&TEntity::AddAllFrom>("AddAllFrom"),
    kernel::WriteOnly<&TEntity::AddAllFromRev>("AddAllFromRev"),
    kernel::ReadOnly<&TEntity::WholeCount>("WholeCount"),
    kernel::ReadOnly<&TEntity::ElementsCount>("Count"),
    kernel::ReadOnly<&TEntity::GetLastIndex>("LastIndex"),
};

/// How many children ahead a walk over a child list fetches into the cache.
constexpr int kPrefetchAhead = 8;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TEntity, TElement, kEntityProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TNameEntity, TEntity);

namespace {

// Above this many children a clean-up lets the application handle its pending messages first, so the user
// interface stays alive while a large model is freed.
constexpr int kPumpAbove = 200;
/// How far ahead FreeAll fetches the children it is about to handle.
constexpr int kFetchAhead = 8;

void ShowBookkeepingFailure(const std::string& text)
{
    platform::Notify().ShowInformation(text);
}

} // namespace

// --- The list ---

TSuperList& TEntity::List()
{
    if (!m_elements)
        m_elements.emplace();
    return *m_elements;
}

int TEntity::ElementsCount() const
{
    return m_elements ? m_elements->Count() : 0;
}

int TEntity::GetLastIndex() const
{
    return ElementsCount() - 1;
}

TElement* TEntity::Get(int index) const
{
    return m_elements ? m_elements->Get(index) : nullptr;
}

void TEntity::Put(int index, TElement* element)
{
    TSuperList& list = List();
    if (list.Empty() && index == 0)
        list.Add(element);
    else
        list.Put(index, element);
}

int TEntity::IndexOf(const TElement* element) const
{
    return m_elements ? m_elements->IndexOf(element) : -1;
}

bool TEntity::NoElements() const
{
    return !m_elements || m_elements->Empty();
}

// --- Adding and removing ---

void TEntity::PlaceElement(int index, TElement* element, bool record)
{
    if (!element)
        return;
    if (index < 0)
    {
        if (record)
            element->AddOwner(this);
        List().Add(element);
        return;
    }
    if (!m_elements && index != 0)
        return;
    List().Insert(index, element);
    if (record)
        element->AddOwner(this);
}

void TEntity::AddElement(TElement* element)
{
    PlaceElement(-1, element, true);
}

void TEntity::InsertElement(int index, TElement* element)
{
    PlaceElement(index, element, true);
}

void TEntity::RemoveElement(TElement* element)
{
    if (!element || !m_elements)
        return;
    try
    {
        element->RemoveOwner(this);
    }
    catch (const std::exception&)
    {
        platform::Notify().Beep();
    }
    m_elements->Discard(element);
}

void TEntity::RemoveElementIndex(int index)
{
    if (index < 0 || index >= ElementsCount())
        return;
    if (TElement* element = m_elements->Get(index))
    {
        try
        {
            element->RemoveOwner(this);
        }
        catch (const std::exception&)
        {
            platform::Notify().Beep();
        }
    }
    m_elements->Delete(index);
}

void TEntity::Clear()
{
    if (m_elements)
        m_elements->Clear();
}

// --- Freeing ---

namespace {

// The freeing rule for a child already taken out of `owner`'s list: free it when it may be freed (it then leaves
// its other owners by itself), otherwise only detach it from `owner`.
void FreeOrDetach(TEntity& owner, TElement* element)
{
    if (element->IsPossibleToFree())
        kernel::Free(element);
    else
        element->RemoveOwner(&owner);
}

} // namespace

void TEntity::FreeElement(TElement* element)
{
    if (!element || !m_elements)
        return;
    try
    {
        m_elements->Discard(element);
        FreeOrDetach(*this, element);
    }
    catch (const std::exception& e)
    {
        ShowBookkeepingFailure(std::string("TEntity.FreeElement\r\n") + kernel::SayError(e));
    }
}

void TEntity::FreeElementIndex(int index)
{
    if (index < 0 || index >= ElementsCount())
        return;
    try
    {
        TElement* element = m_elements->Get(index);
        m_elements->Delete(index);
        if (element)
            FreeOrDetach(*this, element);
    }
    catch (const std::exception& e)
    {
        ShowBookkeepingFailure(std::string("TEntity.FreeElement\r\n") + kernel::SayError(e));
    }
}

void TEntity::FreeAll()
{
    if (NoElements())
        return;
    if (ElementsCount() > kPumpAbove)
    {
        // A handler run by the pump may free this entity with its children; then nothing is left to do.
        const kernel::Alive self(this);
        try
        {
            kernel::PumpMessages();
        }
        catch (const std::exception& e)
        {
            if (self)
                ShowBookkeepingFailure(GetName() + " TEntity.FreeAll\r\n" + kernel::SayError(e));
        }
        if (!self)
            return;
    }
    // Each child leaves the list before anything happens to it, last first; whatever a dying child or a handler
    // does to this list then only concerns children not yet visited.
    while (m_elements && !m_elements->Empty())
    {
        TElement* child = m_elements->PopLast();
        // Children of a large list lie scattered in memory: those a few places on are fetched (the line of their
        // class and the next, where an owner-aware child keeps its owner record) while this one is handled.
        if (m_elements->Count() >= kFetchAhead)
        {
            const char* ahead = reinterpret_cast<const char*>(*(m_elements->end() - kFetchAhead));
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(ahead + 64, 1);
        }
        if (!child)
            continue;
        // Vertices and other plain elements keep no owner records and have no destruction body: nothing to ask.
        if (child->ClassType().freesPlainly)
        {
            kernel::FreePlainly(child);
            continue;
        }
        try
        {
            const bool mayFree = child->IsPossibleToFree();
            child->RemoveOwner(this);
            if (mayFree)
                kernel::Free(child);
        }
        catch (const std::exception& e)
        {
            ShowBookkeepingFailure(GetName() + " TEntity.FreeAll\r\n" + kernel::SayError(e));
        }
    }
}

void TEntity::HardFreeAll()
{
    if (NoElements())
        return;
    if (ElementsCount() > kPumpAbove)
    {
        const kernel::Alive self(this);
        try
        {
            kernel::PumpMessages();
        }
        catch (const std::exception& e)
        {
            ShowBookkeepingFailure(std::string("TEntity.HardFreeAll\r\n") + kernel::SayError(e));
        }
        if (!self)
            return;
    }
    while (m_elements && !m_elements->Empty())
    {
        TElement* child = m_elements->PopLast();
        if (!child)
            continue;
        try
        {
            child->RemoveOwner(this);
            // Listed again in an earlier slot: that slot frees it, so it is freed once.
            if (!child->IsMyOwner(this))
                kernel::Free(child);
        }
        catch (const std::exception&)
        {
            // One child failing to die must not keep the others alive.
        }
    }
}

void TEntity::FastFreeAll()
{
    if (m_elements)
        m_elements->FastFreeAll(this);
}

bool TEntity::CanFreeElement(const TElement*)
{
    return false;
}

void TEntity::Destroy()
{
    FreeAll();
    m_elements.reset();
    TElement::Destroy();
}

// --- Lookups ---

TElement* TEntity::CreateElement(const std::string& className, const std::string& name)
{
    const kernel::ElementClass* cls = GetMevraClass(className);
    TElement* created = cls ? cls->CreateInstance() : nullptr;
    if (created)
    {
        created->SetName(name);
        AddElement(created);
    }
    return created;
}

TElement* TEntity::FindElementClass(const kernel::ElementClass& cls) const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = m_elements->Get(i); child && child->InheritsFrom(cls))
            return child;
    return nullptr;
}

TElement* TEntity::FindElementName(const std::string& name) const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = m_elements->Get(i); child && kernel::SameText(child->GetName(), name))
            return child;
    return nullptr;
}

int TEntity::GetClassCount(const kernel::ElementClass& cls) const
{
    int count = 0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = m_elements->Get(i); child && child->InheritsFrom(cls))
            ++count;
    return count;
}

TElement* TEntity::FindOrCreateElementName(const kernel::ElementClass& cls, const std::string& name)
{
    if (TElement* found = FindElementName(name))
        return found;
    TElement* created = cls.CreateInstance();
    if (created)
    {
        created->SetName(name);
        AddElement(created);
    }
    return created;
}

TElement* TEntity::GetElement(const std::string& name) const
{
    if (const auto* aliases = FindElementClass<TAliases>())
        if (TElement* aliased = aliases->GetAlias(name))
            return aliased;
    return FindElementName(name);
}

void TEntity::SetElement(const std::string& name, TElement* element)
{
    auto* aliases = FindElementClass<TAliases>();
    if (!aliases)
    {
        aliases = kernel::NewElement<TAliases>();
        AddElement(aliases);
    }
    TElement* previous = aliases->GetAlias(name);
    if (previous == element)
        return;
    if (previous)
    {
        FreeElement(previous);
        // The alias must not point at what was just freed.
        if (auto* alias = dynamic_cast<TAliasElement*>(aliases->FindElementName(name)))
            alias->SetElement(nullptr);
    }
    aliases->SetAlias(name, element);
    AddElement(element);
}

void TEntity::ExchangeFieldElement(TElement*& field, TElement* newElement)
{
    if (field == newElement)
        return;
    if (field)
    {
        FreeElement(field);
        field = newElement;
        AddElement(newElement);
        return;
    }
    field = newElement;
    if (newElement && IndexOf(newElement) < 0)
        AddElement(newElement);
}

void TEntity::ExchangeElements(TElement* first, TElement* second)
{
    const int i = IndexOf(first);
    const int j = IndexOf(second);
    if (i >= 0 && j >= 0)
        m_elements->Exchange(i, j);
}

void TEntity::ExchangeElementsIndex(int first, int second)
{
    if (m_elements)
        m_elements->Exchange(first, second);
}

void TEntity::GetElements(const TEntity& source, int from, int to)
{
    for (int i = from; i <= to; ++i)
        AddElement(source.Get(i));
}

void TEntity::AddAllFrom(TElement* source)
{
    auto* entity = dynamic_cast<TEntity*>(source);
    if (!entity)
        return;
    // Counted first: adding an entity's children to itself must not run on forever.
    const int count = entity->ElementsCount();
    for (int i = 0; i < count && i < entity->ElementsCount(); ++i)
        AddElement(entity->Get(i));
}

void TEntity::AddAllFromRev(TElement* source)
{
    auto* entity = dynamic_cast<TEntity*>(source);
    if (!entity)
        return;
    for (int i = entity->ElementsCount() - 1; i >= 0; --i)
        if (i < entity->ElementsCount())
            AddElement(entity->Get(i));
}

// --- Walks ---

int TEntity::GetWholeSizes()
{
    const std::int32_t mark = GetBaseID();
    SetID(mark);
    int size = GetInstanceSize();
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = m_elements->Get(i); child && child->GetID() != mark)
            size += child->GetWholeSizes();
    return size;
}

void TEntity::ResetIDs()
{
    const std::int32_t mark = GetBaseID();
    SetID(mark);
    for (int i = 0; i < ElementsCount(); ++i)
    {
        // The children of a large tree are scattered beyond the caches: one a few places ahead is fetched
        // while this one is reset.
        if (const TElement* ahead = ListedChild(i + kPrefetchAhead))
            __builtin_prefetch(ahead);
        if (TElement* child = m_elements->Get(i); child && child->GetID() != mark)
            child->ResetIDs();
    }
}

int TEntity::WholeCount()
{
    ResetBaseID();
    return CountWhole();
}

int TEntity::CountWhole()
{
    const std::int32_t mark = GetBaseID();
    SetID(mark);
    int count = 0;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = m_elements->Get(i);
        if (!child || child->GetID() == mark)
            continue;
        if (auto* entity = dynamic_cast<TEntity*>(child))
            count += entity->CountWhole();
        else
            child->SetID(mark);
    }
    return count + ElementsCount();
}

void TEntity::OnTimer()
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = m_elements->Get(i))
            child->OnTimer();
}

void TEntity::HandleMessage(TMevraMessage*&, bool&)
{
    // An entity does not pass messages on to its children.
}

TElement* TEntity::CreateEnvelope()
{
    TElement* envelope = TElement::CreateEnvelope();
    auto* entity = dynamic_cast<TEntity*>(envelope);
    if (!entity)
        return envelope;
    // Owner-aware children are shared with the envelope; the others are copied as their own envelopes.
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = m_elements->Get(i))
            entity->AddElement(child->NoOwners() ? child->CreateEnvelope() : child);
    return envelope;
}

void TEntity::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TElement::Load(reader, elements);
    // Each child again through AddElement, so owner-aware children record this entity (once per slot). A negative
    // number (a null slot) gives null, which AddElement skips.
    reader.ReadListBegin();
    while (!reader.EndOfList())
        AddElement(LoadElement(reader, elements));
    reader.ReadListEnd();
}

void TEntity::Save(kernel::ComponentWriter& writer)
{
    TElement::Save(writer);
    writer.WriteListBegin();
    for (int i = 0; i < ElementsCount(); ++i)
        SaveElement(m_elements->Get(i), writer);
    writer.WriteListEnd();
}

// --- TNameEntity ---

int TNameEntity::GetInstanceSize() const
{
    return TEntity::GetInstanceSize() + (m_name.empty() ? 0 : static_cast<int>(m_name.size()) + 1);
}

std::string TNameEntity::GetName() const
{
    return m_name.empty() ? ClassName() : m_name;
}

void TNameEntity::SetName(const std::string& name)
{
    m_name = name;
}

bool TNameEntity::StoreName() const
{
    return !m_name.empty();
}

void TNameEntity::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TEntity::Load(reader, elements);
    SetName(reader.ReadString());
}

void TNameEntity::Save(kernel::ComponentWriter& writer)
{
    TEntity::Save(writer);
    writer.WriteString(GetName());
}
