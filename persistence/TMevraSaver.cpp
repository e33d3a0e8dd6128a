#include "persistence/TMevraSaver.h"

#include "kernel/MainThread.h"
#include "kernel/MessagePump.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "persistence/ObjectStreamFormat.h"
#include "platform/BusyCursor.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr kernel::PropInfo kMevraSaverProperties[] = {
    kernel::Property<&TMevraSaver::GetFileName, &TMevraSaver::SetFileName>("FileName"),
    kernel::Property<&TMevraSaver::GetNoGandalf, &TMevraSaver::SetNoGandalf>("NoGandalf"),
};

// Elements that wait for their record carry an ID at or below this mark: below every visit mark (−31999..−3),
// below −1 and −2, so no ID an element had before the save can pass for one (and the number is checked against
// the writer's own list anyway).
constexpr std::int64_t kPendingBase = -40000;

constexpr int kProgressStep = 500;

/// How many children ahead of the one being numbered are fetched into the cache.
constexpr int kPrefetchAhead = 8;
constexpr int kProgressThreshold = 500;

/// The element as an entity, or null. The class chain answers this faster than a cross-library dynamic_cast.
TEntity* AsEntity(TElement* element)
{
    return element && element->Is<TEntity>() ? static_cast<TEntity*>(element) : nullptr;
}

bool HasChildren(const TEntity* entity)
{
    if (!entity)
        return false;
    for (int i = 0; i < entity->ElementsCount(); ++i)
        if (entity->Get(i))
            return true;
    return false;
}

/// Whether a property of this kind ever goes into the file: the kinds the value writers take.
bool IsWrittenKind(kernel::TypeKind kind)
{
    switch (kind)
    {
    case kernel::tkInteger:
    case kernel::tkEnumeration:
    case kernel::tkSet:
    case kernel::tkChar:
    case kernel::tkFloat:
    case kernel::tkString:
    case kernel::tkLString:
    case kernel::tkClass:
        return true;
    default:
        return false;
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraSaver, TRecursor, kMevraSaverProperties);

// --- TMevraSaver ---

void TMevraSaver::Create()
{
    TRecursor::Create();
    m_comment = persistence::kNoComment;
}

void TMevraSaver::DoIt()
{
    if (m_instance)
        FreeElement(m_instance);
    m_instance = kernel::NewElement<TMevraInstance>();
    AddElement(m_instance);
    TElement* input = GetInput();
    if (!input)
        return;
    ClearNumbering();
    // The hour-glass from the start of the save progress to its end, also when writing fails.
    platform::BusyCursor busy;
    StartSaveProgress();
    try
    {
        PrepareClasses();
        NumberTree(input);
        // Every element numbered gets its record, and the end marker one more: the list of records never grows by
        // copying itself (at the marker it would copy the whole list into new memory).
        m_written.reserve(m_pending.Size() + 1);
        WriteHeader();
        TRecursor::DoIt();
        if (!m_noGandalf)
        {
            kernel::ElementPtr<TYouShallNotPass> marker(kernel::NewElement<TYouShallNotPass>());
            marker->SetID(GetBaseID());
            Process(marker.get());
            if (!m_written.empty() && m_written.back() == marker.get())
                m_written.back() = nullptr; // gone with the marker: no later look-up may match its address
        }
    }
    catch (...)
    {
        m_current = nullptr;
        m_currentFacts = nullptr;
        m_factsElement = nullptr;
        m_instanceUnsettled = false;
        m_instance->SetInstance(nullptr);
        EndProgress();
        throw;
    }
    m_current = nullptr;
    m_currentFacts = nullptr;
    m_factsElement = nullptr;
    m_instanceUnsettled = false;
    m_instance->SetInstance(nullptr);
    EndProgress();
}

void TMevraSaver::SettleInstanceView() const
{
    if (!m_instanceUnsettled)
        return;
    m_instanceUnsettled = false;
    if (m_instance)
        m_instance->SetInstance(m_current);
}

void TMevraSaver::StartSaveProgress()
{
    // Counting walks the whole tree: only worth it when a progress display can open.
    TEntity* entity = AsEntity(GetInput());
    if (!entity || GetNoProgress() || !kernel::IsMainThread())
        return;
    const int count = entity->WholeCount();
    if (count > kProgressThreshold)
        StartProgress("Ukládání modelu do souboru " + m_fileName + " -celkem " + std::to_string(count) + " Elementů", 0,
                      count);
}

void TMevraSaver::PrepareClasses()
{
    // A walk over the whole tree, only where its marks reach the file.
    if (GetNotInside())
        GetInput()->ResetID();
    else
        ResetBaseID();
    if (m_fileClasses)
        FreeElement(m_fileClasses);
    m_fileClasses = kernel::NewElement<TMevraClasses>();
    AddElement(m_fileClasses);
    ++m_saveNumber; // the file class entries of the last save are gone with its class list
    m_fileClassCount = 0;
    m_currentClass = nullptr;
    m_currentClassType = nullptr;
    m_currentClassNumber = -1;
}

void TMevraSaver::ClearNumbering()
{
    m_written.clear();
    m_written.shrink_to_fit();
    m_pending.Clear();
    m_open.clear();
    m_nesting = 0;
}

std::int32_t TMevraSaver::AddPending(TElement* element)
{
    const auto number = static_cast<std::int32_t>(m_pending.Add(element));
    element->SetID(static_cast<std::int32_t>(kPendingBase - number));
    return number;
}

void TMevraSaver::NumberTree(TElement* input)
{
    AddPending(input);
    TEntity* root = AsEntity(input);
    if (!root || GetNotInside())
        return;
    // Iterative, so a deep tree cannot exhaust the stack here; each element is numbered once however often it
    // is listed.
    std::vector<std::pair<TEntity*, int>> stack{{root, 0}};
    while (!stack.empty())
    {
        TEntity* entity = stack.back().first;
        const int index = stack.back().second++;
        if (index >= entity->ElementsCount())
        {
            stack.pop_back();
            continue;
        }
        // A large tree lies beyond the processor's caches: the child a few places ahead is fetched while this
        // one is numbered.
        if (const TElement* ahead = entity->ListedChild(index + kPrefetchAhead))
            __builtin_prefetch(ahead);
        TElement* child = entity->Get(index);
        if (!child)
            continue;
        // PendingNumber and AddPending written out: the loop is short, so the processor reaches the next
        // children while this one's memory is still coming.
        const std::int64_t seen = kPendingBase - child->GetID();
        if (seen >= 0 && m_pending.At(static_cast<std::size_t>(seen)) == child)
            continue;
        child->SetID(static_cast<std::int32_t>(kPendingBase - static_cast<std::int64_t>(m_pending.Add(child))));
        if (TEntity* childEntity = EntityOf(child))
            stack.emplace_back(childEntity, 0);
    }
}

std::int32_t TMevraSaver::WrittenIdentifier(const TElement* element) const
{
    if (!element)
        return -1;
    const std::int32_t id = element->GetID();
    if (id < 0 || static_cast<std::size_t>(id) >= m_written.size() ||
        m_written[static_cast<std::size_t>(id)] != element)
        return -1;
    return id;
}

std::int32_t TMevraSaver::PendingNumber(const TElement* element) const
{
    if (!element)
        return -1;
    const std::int64_t number = kPendingBase - element->GetID();
    if (number < 0 || m_pending.At(static_cast<std::size_t>(number)) != element)
        return -1;
    return static_cast<std::int32_t>(number);
}

std::int32_t TMevraSaver::IdentifierOfPending(std::int32_t number) const
{
    return number < 0 ? -1 : m_pending.Identifier(static_cast<std::size_t>(number));
}

TMevraSaver::ReferenceKind TMevraSaver::ClassifyReference(const TElement* element) const
{
    if (!element)
        return ReferenceKind::Nil;
    if (WrittenIdentifier(element) >= 0)
        return ReferenceKind::Written;
    if (PendingNumber(element) >= 0)
        return ReferenceKind::Later;
    return ReferenceKind::Nested;
}

void TMevraSaver::GoInside(TElement* element)
{
    TEntity* entity = EntityOf(element);
    if (!entity || entity->ElementsCount() == 0)
        return; // nothing to walk

    // An entity met inside a nested walk gets a number too: a reference to it from below then waits for its
    // record instead of nesting it a second time inside its own subtree.
    if (m_nesting > 0 && WrittenIdentifier(entity) < 0 && PendingNumber(entity) < 0)
        AddPending(entity);
    const bool opened = m_open.insert(entity).second;
    try
    {
        TRecursor::GoInside(element);
    }
    catch (...)
    {
        if (opened)
            m_open.erase(entity);
        throw;
    }
    if (opened)
        m_open.erase(entity);
}

bool TMevraSaver::QGoInside(TElement* element)
{
    return IsEntity(element);
}

bool TMevraSaver::QProcessAfter(TElement*)
{
    return true;
}

void TMevraSaver::Process(TElement* element)
{
    // Written already (a shared element met again), or its own children are still being walked (a tree that
    // holds itself): the record is where the element's own walk ends.
    if (!element || WrittenIdentifier(element) >= 0)
        return;
    // The class is asked once for the whole record.
    ClassFacts& facts = FactsOf(element->ClassType());
    // Only entities are ever open: the set is asked about them alone.
    if (facts.entity && m_open.contains(element))
        return;
    const std::int32_t pending = PendingNumber(element);
    const std::int32_t id = GetWriteIndex();
    element->SetID(id);
    m_written.push_back(element);
    if (pending >= 0)
        m_pending.SetIdentifier(static_cast<std::size_t>(pending), id);
    if ((id + 1) % kProgressStep == 0)
    {
        // Handlers run by the pump see the view of the record written last.
        SettleInstanceView();
        SetProgress(id + 1);
        SetProgressText("Uloženo " + std::to_string(id + 1) + " elementů");
        kernel::PumpMessages();
    }
    m_current = element;
    m_currentFacts = &facts;
    m_factsElement = element;
    m_instanceUnsettled = true;
    if (!EnsureClass())
        WriteClassRecord();
    WriteElementHead();
    WritePropertyValues();
    WriteChildren(facts.entity && HasChildren(static_cast<TEntity*>(element)));
}

bool TMevraSaver::EnsureClass()
{
    ClassFacts& facts = CurrentFacts();
    const kernel::ElementClass* cls = facts.cls;
    if (cls == m_currentClassType)
        return true;
    if (facts.entry && facts.entrySave == m_saveNumber)
    {
        m_currentClassType = cls;
        m_currentClass = facts.entry;
        m_currentClassNumber = facts.number;
        return true;
    }
    if (!GetMevraClass(cls->name))
    {
        PostTextMsg(tm_Protocol, std::string(cls->name) + " - Unknown class !");
        RegisterMevraClass(*cls);
    }
    auto* entry = kernel::NewElement<TMevraClass>();
    entry->SetElementClass(cls);
    const std::int32_t number = m_fileClassCount;
    m_fileClasses->AddMevraClass(entry);
    entry->SetID(number);
    ++m_fileClassCount;
    facts.entrySave = m_saveNumber;
    facts.entry = entry;
    facts.number = number;
    m_currentClassType = cls;
    m_currentClass = entry;
    m_currentClassNumber = number;
    return false;
}

TMevraSaver::ClassFacts& TMevraSaver::FactsOf(const kernel::ElementClass& cls)
{
    // Elements of a few classes alternate in a tree: a small table by address answers most questions without
    // hashing, the map the rest.
    CachedFacts& slot = m_factsCache[(reinterpret_cast<std::uintptr_t>(&cls) >> 4) % m_factsCache.size()];
    if (slot.cls == &cls)
        return *slot.facts;
    auto [found, added] = m_classFacts.try_emplace(&cls);
    ClassFacts& facts = found->second;
    if (added)
    {
        facts.cls = &cls;
        facts.entity = cls.InheritsFrom(TEntity::StaticClass());
        // What the class alone decides is decided once: the properties never stored, not both readable and
        // writable, or of a kind no value writer takes drop out here, not for every element.
        int index = 0;
        for (const kernel::PropInfo* info : kernel::PropertiesOf(cls).All())
        {
            if (info->storage != kernel::Storage::Never && info->CanRead() && info->CanWrite() &&
                IsWrittenKind(info->kind))
                facts.properties.push_back({info, index});
            ++index;
        }
    }
    slot = {&cls, &facts};
    return facts;
}

bool TMevraSaver::IsEntity(const TElement* element)
{
    return element && FactsOf(element->ClassType()).entity;
}

TMevraSaver::ClassFacts& TMevraSaver::CurrentFacts()
{
    // A step called outside Process (by a writer that drives the steps itself) finds the facts of its own.
    if (!m_currentFacts || m_factsElement != m_current)
    {
        m_currentFacts = &FactsOf(m_current->ClassType());
        m_factsElement = m_current;
    }
    return *m_currentFacts;
}

TEntity* TMevraSaver::EntityOf(TElement* element)
{
    return IsEntity(element) ? static_cast<TEntity*>(element) : nullptr;
}

void TMevraSaver::WritePropertyValues()
{
    for (const WrittenProperty& property : CurrentFacts().properties)
        WriteOneProperty(*m_current, *property.info, property.index);
    m_propertyIndex = -1;
}

void TMevraSaver::WriteOneProperty(TElement& element, const kernel::PropInfo& info, int index)
{
    // The value is read first and written after, so that only a failing getter (not a failing write) is caught.
    std::int64_t ordinal = 0;
    double real = 0.0;
    TElement* reference = nullptr;
    bool broken = false;
    try
    {
        if (info.storage == kernel::Storage::Condition && info.storedIf && !info.storedIf(element))
            return;
        switch (info.kind)
        {
        case kernel::tkInteger:
        case kernel::tkEnumeration:
        case kernel::tkSet:
        case kernel::tkChar:
            ordinal = info.getOrdinal ? info.getOrdinal(element) : 0;
            break;
        case kernel::tkFloat:
            real = info.getFloat ? info.getFloat(element) : 0.0;
            break;
        case kernel::tkString:
        case kernel::tkLString:
            m_text.clear();
            if (info.getString)
                m_text = info.getString(element);
            break;
        case kernel::tkClass:
            try
            {
                reference = info.getElement ? info.getElement(element) : nullptr;
            }
            catch (const std::exception&)
            {
                broken = true;
            }
            break;
        default:
            return;
        }
    }
    catch (const std::exception&)
    {
        // A getter that fails must not cost the whole file: the property keeps its constructor value on loading.
        PostTextMsg(tm_Protocol,
                    element.ClassName() + " property \"" + info.name + "\" read error: " + element.GetName());
        return;
    }
    m_propertyIndex = index;
    switch (info.kind)
    {
    case kernel::tkInteger:
    case kernel::tkEnumeration:
    case kernel::tkSet:
        // A property that declares a non-zero default gets that value from its constructor, so its 0 must be
        // written too or it would come back as the default. Unsigned 32-bit values go out as the signed integer
        // of the same bits and read back into the type.
        if (ordinal != 0 || (info.hasDefault && info.defaultValue != 0))
            WriteIntegerValue(static_cast<std::int32_t>(ordinal));
        break;
    case kernel::tkChar:
        WriteCharValue(static_cast<char32_t>(ordinal));
        break;
    case kernel::tkFloat:
        if (real != 0.0 || real != real || info.zeroStored)
            WriteFloatValue(real);
        break;
    case kernel::tkString:
    case kernel::tkLString:
        if (!m_text.empty())
            WriteStringValue(m_text);
        break;
    case kernel::tkClass:
        if (broken)
            WriteIntegerValue(persistence::kNilReference);
        else if (reference)
            WriteElementValue(reference);
        break;
    default:
        break;
    }
}

void TMevraSaver::WriteNested(TElement* element)
{
    AddPending(element);
    TElement* const current = m_current;
    const int propertyIndex = m_propertyIndex;
    TMevraClass* const currentClass = m_currentClass;
    const kernel::ElementClass* const currentClassType = m_currentClassType;
    const std::int32_t currentClassNumber = m_currentClassNumber;
    auto restore = [&] {
        --m_nesting;
        m_current = current;
        m_propertyIndex = propertyIndex;
        m_currentClass = currentClass;
        m_currentClassType = currentClassType;
        m_currentClassNumber = currentClassNumber;
        m_instanceUnsettled = true; // shows `current` again when next settled
    };
    ++m_nesting;
    try
    {
        Visit(element);
    }
    catch (...)
    {
        restore();
        throw;
    }
    restore();
}

std::string TMevraSaver::NumberToPropertyName(int)
{
    return "FileName";
}

void TMevraSaver::WriteHeader()
{
}

void TMevraSaver::WriteClassRecord()
{
}

void TMevraSaver::WriteElementHead()
{
}

void TMevraSaver::WriteChildren(bool)
{
}

void TMevraSaver::WriteIntegerValue(std::int32_t)
{
}

void TMevraSaver::WriteCharValue(char32_t)
{
}

void TMevraSaver::WriteFloatValue(double)
{
}

void TMevraSaver::WriteStringValue(const std::string&)
{
}

void TMevraSaver::WriteElementValue(TElement*)
{
}
