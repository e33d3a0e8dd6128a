#include "kernel/ComponentRecords.h"

#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TSuperList.h"
#include "platform/ErrorKind.h"
#include "platform/StreamError.h"

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

void SaveElement(const TElement* element, kernel::ComponentWriter& writer)
{
    writer.WriteInteger(element ? element->GetID() : -1);
}

TElement* LoadElement(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    const std::int32_t position = reader.ReadInteger();
    if (position < 0)
        return nullptr;
    if (static_cast<std::size_t>(position) >= elements.size())
        throw EListError(position);
    return elements[static_cast<std::size_t>(position)];
}

namespace kernel {

void WriteRawDouble(ComponentWriter& writer, double value)
{
    writer.WriteRawDouble(value);
}

double ReadRawDouble(ComponentReader& reader)
{
    return reader.ReadRawDouble();
}

namespace {

// Detaches the element's children without freeing them, so it can be freed on its own.
void CutChildren(TElement& element)
{
    auto* entity = dynamic_cast<TEntity*>(&element);
    if (!entity)
        return;
    while (entity->ElementsCount() > 0)
    {
        const int before = entity->ElementsCount();
        entity->RemoveElementIndex(before - 1);
        if (entity->ElementsCount() >= before)
            entity->Clear(); // an override that refuses to remove: drop the slots without telling the children
    }
}

void DiscardHalfRead(TElement* element) noexcept
{
    try
    {
        CutChildren(*element);
        Free(element);
    }
    catch (...)
    {
        // The read error is the one the caller needs to see. Not reported: this runs while that error unwinds,
        // and a half-read element that cannot be freed fails for the same cause.
    }
}

} // namespace

void DiscardElements(const std::vector<TElement*>& elements)
{
    std::unordered_set<TElement*> unique;
    std::vector<TElement*> order;
    for (TElement* element : elements)
        if (element && unique.insert(element).second)
            order.push_back(element);
    // Every link among them is cut before the first one dies, so no death reaches an element freed before it.
    for (TElement* element : order)
        CutChildren(*element);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        Free(*it);
}

ComponentRecordReader::ComponentRecordReader(ComponentReader& reader) : m_reader(reader)
{
}

ComponentRecordReader::~ComponentRecordReader()
{
    try
    {
        Discard();
    }
    catch (...)
    {
        // A destructor does not throw, and has nobody to report to: it runs when the reader is left, most often
        // while a read error unwinds. What could not be freed is lost.
    }
}

TElement* ComponentRecordReader::ReadRecord()
{
    m_className.clear();
    try
    {
        m_className = m_reader.ReadString();
    }
    catch (const platform::StreamError& error)
    {
        throw platform::Named<EBadStream>(platform::ErrorKind::Damaged, std::string(),
                                          EBadStream::FromStreamError(error));
    }
    const ElementClass* cls = GetMevraClass(m_className);
    if (m_classCheck)
        m_classCheck(m_className, cls);
    TElement* element = cls ? cls->NewInstance() : nullptr;
    if (!element)
        return nullptr;
    try
    {
        element->Load(m_reader, m_elements);
        TakeChildren(*element);
    }
    catch (const platform::StreamError& error)
    {
        DiscardHalfRead(element);
        throw platform::Named<EBadStream>(platform::ErrorKind::Damaged, std::string(),
                                          EBadStream::FromStreamError(error));
    }
    catch (...)
    {
        DiscardHalfRead(element);
        throw;
    }
    m_elements.push_back(element);
    m_takenAt.push_back(false);
    return element;
}

void ComponentRecordReader::TakeChildren(TElement& element)
{
    const auto* entity = dynamic_cast<const TEntity*>(&element);
    if (!entity)
        return;
    std::vector<const TElement*> marked;
    for (int i = 0; i < entity->ElementsCount(); ++i)
    {
        const TElement* child = entity->Get(i);
        if (!child || !child->NoOwners())
            continue;
        if (!Mark(child, true))
        {
            for (const TElement* done : marked)
                Mark(done, false);
            throw EBadStream("The " + child->ClassName() + " with ID " + std::to_string(child->GetID()) +
                             " records no owners, yet more than one entity slot lists it (at byte " +
                             std::to_string(m_reader.Position()) + ")");
        }
        marked.push_back(child);
    }
}

bool ComponentRecordReader::Mark(const TElement* child, bool taken)
{
    // A child's ID is its stream position unless the stream lies about it; only such children need the set.
    const std::int32_t id = child->GetID();
    if (id >= 0 && static_cast<std::size_t>(id) < m_elements.size() &&
        m_elements[static_cast<std::size_t>(id)] == child)
    {
        std::vector<bool>::reference slot = m_takenAt[static_cast<std::size_t>(id)];
        if (taken && slot)
            return false;
        slot = taken;
        return true;
    }
    if (!taken)
        return m_takenElsewhere.erase(child) > 0;
    return m_takenElsewhere.insert(child).second;
}

std::vector<TElement*> ComponentRecordReader::Release()
{
    m_takenAt.clear();
    m_takenElsewhere.clear();
    return std::exchange(m_elements, {});
}

void ComponentRecordReader::Discard()
{
    m_takenAt.clear();
    m_takenElsewhere.clear();
    DiscardElements(std::exchange(m_elements, {}));
}

} // namespace kernel
