#include "persistence/TMevraLoader.h"

#include "kernel/ComponentRecords.h"
#include "kernel/CzechCollation.h"
#include "kernel/ErrorSentence.h"
#include "kernel/LoadingScope.h"
#include "kernel/NumberText.h"
#include "kernel/PropertyRefusals.h"
#include "kernel/Ref.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TQuickEntity.h"
#include "persistence/ObjectStreamFormat.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr kernel::PropInfo kMevraLoaderProperties[] = {
    kernel::Property<&TMevraLoader::GetFileName, &TMevraLoader::SetFileName>("FileName"),
    kernel::Property<&TMevraLoader::GetContainerEntity, &TMevraLoader::SetContainerEntity>("ContainerEntity"),
    kernel::ReadOnly<&TMevraLoader::GetContainer>("_Container"),
};

using persistence::ElementRecords;

std::string KindName(int kind)
{
    return kernel::TypeKindName(kind);
}

std::int32_t ClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

/// The stored value in the class's kind, for a property whose kind changed between the kinds that have a text
/// form; monostate when the pair has none.
kernel::PropValue ConvertValue(const kernel::PropValue& value, int storedKind, const kernel::PropInfo& info)
{
    const int classKind = info.kind;
    using persistence::IsStringKind;
    if (IsStringKind(classKind))
    {
        if (const auto* ordinal = std::get_if<std::int64_t>(&value))
        {
            if (storedKind == kernel::tkChar)
            {
                std::string text;
                platform::AppendUtf8(text, static_cast<char32_t>(*ordinal));
                return text;
            }
            return std::to_string(*ordinal);
        }
        if (const auto* real = std::get_if<double>(&value))
            return kernel::FloatToStr(*real);
        return {};
    }
    const auto* text = std::get_if<std::string>(&value);
    if (!text)
        return {};
    // A whole number or a real must be one: a word that an older version stored as text is refused (no value)
    // instead of read as 0; blank text is 0, as the setters from text take it.
    const bool blank = text->find_first_not_of(' ') == std::string::npos;
    if (classKind == kernel::tkInteger)
    {
        std::int64_t number = 0;
        if (!blank && !kernel::TryReadWholeNumber(*text, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max(), number))
            return {};
        return number;
    }
    if (classKind == kernel::tkEnumeration)
    {
        // The number of a value or its name, as the setters from text take it; a name the enumeration no longer
        // has, or a number beyond its values, is refused rather than read as the first value.
        std::int64_t ordinal = 0;
        if (!blank && !kernel::TryReadWholeNumber(*text, 0, std::numeric_limits<std::int32_t>::max(), ordinal))
        {
            const auto named = std::find_if(info.identifiers.begin(), info.identifiers.end(),
                                            [&](const auto& identifier) { return kernel::SameText(identifier, *text); });
            if (named == info.identifiers.end())
                return {};
            ordinal = named - info.identifiers.begin();
        }
        if (static_cast<std::uint64_t>(ordinal) >= info.identifiers.size())
            return {};
        return ordinal;
    }
    if (classKind == kernel::tkSet)
    {
        // A set is stored as the number of its member bits; text that is none is refused rather than read as
        // the empty set.
        std::int64_t bits = 0;
        if (!blank && !kernel::TryReadWholeNumber(*text, 0, std::numeric_limits<std::uint32_t>::max(), bits))
            return {};
        return bits;
    }
    if (classKind == kernel::tkChar)
    {
        if (text->empty())
            return static_cast<std::int64_t>(U'-');
        std::size_t at = 0;
        return static_cast<std::int64_t>(platform::DecodeUtf8(*text, at));
    }
    if (classKind == kernel::tkFloat)
    {
        if (!blank && !kernel::StringIsFloat(*text))
            return {};
        return kernel::StrToExtended(*text);
    }
    return {};
}

/// Whether an ordinal is one the property can hold: an enumeration's ordinal names one of its identifiers.
bool FitsOrdinal(const kernel::PropInfo& info, std::int64_t ordinal)
{
    if (info.kind == kernel::tkEnumeration)
        return ordinal >= 0 && static_cast<std::uint64_t>(ordinal) < info.identifiers.size();
    if (info.kind == kernel::tkChar)
        return ordinal >= 0 && ordinal <= 0x10FFFF;
    return true;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraLoader, TTool, kMevraLoaderProperties);

// --- TMevraLoader ---

TEntity* TMevraLoader::GetContainerEntity() const
{
    return m_containerEntity.Get();
}

void TMevraLoader::SetContainerEntity(TEntity* entity)
{
    m_containerEntity = entity;
}

std::string TMevraLoader::NumberToPropertyName(int number)
{
    return number == 0 ? "FileName" : "ContainerEntity";
}

void TMevraLoader::DoIt()
{
    SetOutput(nullptr);
    ClearBookkeeping();
    StartReading();
    // Texts an older version stored for what is now a number, and that are none, are said once after the file:
    // the user learns which value the model lacks before saving it over.
    kernel::PropertyRefusals refusals;
    try
    {
        CreateContainer();
        TElement* result = nullptr;
        {
            kernel::ScopedModelLoad loading;
            ReadHeader();
            AfterHeader();
            ReadRecords();
            result = TakeResult();
            ResolveDeferred();
        }
        SetOutput(result);
        FinishContainer();
    }
    catch (...)
    {
        Abandon();
        EndReading();
        throw;
    }
    ClearBookkeeping();
    EndReading();
    if (refusals.Count() > 0)
        platform::Notify().ShowError("Soubor " + m_fileName + " se nenačetl celý: " + refusals.Summary() +
                                     " Prvky si ponechaly výchozí hodnoty místo odmítnutých.");
}

void TMevraLoader::StartReading()
{
    m_busy = std::make_unique<platform::BusyCursor>();
    StartProgress("Načítání modelu ze souboru " + m_fileName, 0, ClampToInt32(GetSourceSize()));
}

void TMevraLoader::EndReading()
{
    m_busy.reset();
    EndProgress();
}

void TMevraLoader::RecordRead()
{
}

std::int64_t TMevraLoader::GetSourceSize()
{
    return 0;
}

void TMevraLoader::CreateContainer()
{
    if (m_container)
    {
        m_container->Clear();
        kernel::Free(m_container);
    }
    m_container = kernel::NewElement<TQuickEntity>();
    m_containerShown = false;
    m_containerListed = 0;
    if (m_instance)
        FreeElement(m_instance);
    m_instance = kernel::NewElement<TMevraInstance>();
    m_instanceUnsettled = false;
    AddElement(m_instance);
    CreateClassList();
}

void TMevraLoader::CreateClassList()
{
    if (m_fileClasses)
        FreeElement(m_fileClasses);
    m_fileClasses = kernel::NewElement<TMevraClasses>();
    AddElement(m_fileClasses);
    m_classes.clear();
    m_descriptorCount = 0;
    m_classPropertyCount = 0;
}

void TMevraLoader::FinishContainer()
{
    // The container only lists what was read; it is emptied before anything read may be freed, and stays empty.
    if (m_container)
        m_container->Clear();
    m_containerListed = m_records.Size();
    if (TEntity* target = GetContainerEntity())
        m_records.HandTo(*target);
    else
        m_records.FreeUnclaimed();
    if (m_container)
    {
        kernel::Free(m_container);
        m_container = nullptr;
    }
}

void TMevraLoader::ReadHeader()
{
}

void TMevraLoader::AfterHeader()
{
}

void TMevraLoader::ReadClassRecord()
{
}

void TMevraLoader::ReadRecords()
{
}

void TMevraLoader::ReadPropertyValues()
{
}

void TMevraLoader::ReadChildren()
{
}

void TMevraLoader::BeginClass(const std::string& className)
{
    auto* entry = kernel::NewElement<TMevraClass>();
    if (const kernel::ElementClass* cls = GetMevraClass(className))
    {
        entry->SetElementClass(cls);
    }
    else
    {
        PostTextMsg(tm_Protocol, className + " - Unknown class !");
        entry->SetElementClass(&TOwnerEntity::StaticClass());
        entry->SetName(className + " ?");
    }
    m_fileClasses->AddMevraClass(entry);
    entry->SetID(static_cast<std::int32_t>(m_classes.size()));
    m_classes.push_back({entry, {}});
    m_classPropertyCount = 0;
}

void TMevraLoader::AddClassProperty(const std::string& name, std::int32_t kind)
{
    if (m_classes.empty())
        return;
    FileClassInfo& fileClass = m_classes.back();
    TMevraClass* entry = fileClass.entry;
    const std::string className = entry->GetName();
    auto* descriptor = kernel::NewElement<TMevraClassProperty>();
    descriptor->SetName(name);
    descriptor->SetPropIndex(m_classPropertyCount++);
    const bool knownKind = kind >= kernel::tkUnknown && kind <= kernel::tkDynArray;
    descriptor->SetLostTypeKind(knownKind ? static_cast<kernel::TypeKind>(kind) : kernel::tkUnknown);
    entry->AddElement(descriptor);
    fileClass.descriptors.push_back(descriptor);
    ++m_descriptorCount;

    const kernel::PropertyList& list = kernel::PropertiesOf(*entry->GetElementClass());
    const int matched = list.IndexOf(name);
    if (matched < 0)
    {
        descriptor->SetLostProperty(true);
        descriptor->SetMatchedIndex(-1);
        PostTextMsg(tm_Protocol, className + " lost property: " + name);
        return;
    }
    const kernel::PropInfo& info = *list.At(matched);
    descriptor->SetPropInfo(&info);
    const int classKind = info.kind;
    const std::string quoted = className + " property \"" + name + "\"";
    using persistence::IsStringKind;
    if (knownKind && (kind == classKind || (IsStringKind(kind) && IsStringKind(classKind))))
    {
        descriptor->SetMatchedIndex(matched);
    }
    else if (knownKind && ((IsStringKind(classKind) && kind != kernel::tkClass) ||
                           (IsStringKind(kind) && classKind != kernel::tkClass && !IsStringKind(classKind))))
    {
        descriptor->SetMatchedIndex(matched);
        descriptor->SetTypeMishmash(true);
        PostTextMsg(tm_Protocol, quoted + " type conv.: " + KindName(kind) + " to " + KindName(classKind));
    }
    else
    {
        descriptor->SetMatchedIndex(-1);
        PostTextMsg(tm_Protocol, quoted + " type error: " + std::to_string(kind));
        return;
    }
    if (info.storage == kernel::Storage::Never)
        return;
    if (kind == kernel::tkClass && classKind == kernel::tkClass && !info.PropertyClass())
        PostTextMsg(tm_Protocol, quoted + " is not Element!");
    if (!info.CanRead() || !info.CanWrite())
        PostTextMsg(tm_Protocol, quoted + " is Read or Write Only!");
}

void TMevraLoader::BeginElement(std::int32_t classNumber)
{
    const auto position = static_cast<std::int32_t>(m_records.Size());
    TElement* element = nullptr;
    if (TMevraClass* entry = FileClass(classNumber))
    {
        const kernel::ElementClass* cls = entry->GetElementClass();
        try
        {
            element = cls->CreateInstance();
            if (!element)
                PostTextMsg(tm_Protocol, "Loader Error: " + entry->GetName() + " cannot be created");
        }
        catch (const std::exception& error)
        {
            PostTextMsg(tm_Protocol, "Loader Error: " + entry->GetName() + " " + kernel::SayError(error));
        }
    }
    else
    {
        PostTextMsg(tm_Protocol, "Loader Error: class number " + std::to_string(classNumber));
    }
    m_records.Add(element);
    m_frames.push_back({position, classNumber, -1});
    BindInstance();
}

void TMevraLoader::EndElement(std::int32_t identifier)
{
    if (m_frames.empty())
        return;
    const std::int32_t record = m_frames.back().record;
    m_frames.pop_back();
    m_records.Mark(static_cast<std::size_t>(record), ElementRecords::kComplete);
    m_lastIdentifier = identifier;
    if (!m_lists.empty())
    {
        m_lists.back().previous = m_lists.back().last;
        m_lists.back().last = record;
    }
    BindInstance();
}

void TMevraLoader::BeginRecordList()
{
    m_lists.push_back({});
}

TElement* TMevraLoader::EndRecordList()
{
    if (m_lists.empty())
        return nullptr;
    const RecordList list = m_lists.back();
    m_lists.pop_back();
    if (m_lists.empty())
    {
        // The top-level list: its last element records decide the output (TakeResult).
        m_topLast = list.last;
        m_topPrevious = list.previous;
        return list.last >= 0 ? m_records.At(static_cast<std::size_t>(list.last)) : nullptr;
    }
    return list.last >= 0 ? ReferToRecord(list.last) : nullptr;
}

TMevraClass* TMevraLoader::GetCurrentClass() const
{
    const FileClassInfo* fileClass = FrameClass(Frame());
    return fileClass ? fileClass->entry : nullptr;
}

TMevraClass* TMevraLoader::FileClass(std::int32_t number) const
{
    if (number < 0 || static_cast<std::size_t>(number) >= m_classes.size())
        return nullptr;
    return m_classes[static_cast<std::size_t>(number)].entry;
}

std::string TMevraLoader::CurrentClassName() const
{
    const TMevraClass* entry = GetCurrentClass();
    return entry ? entry->GetName() : std::string("?");
}

void TMevraLoader::ReportReferenceError(int index)
{
    const TMevraClassProperty* descriptor = CurrentDescriptor(index);
    PostTextMsg(tm_Protocol, "Loader Error: " + CurrentClassName() + " ClassProperty " +
                                 (descriptor ? descriptor->GetName() : std::to_string(index)));
}

TElement* TMevraLoader::ReferToRecord(std::int32_t identifier)
{
    if (identifier < 0 || static_cast<std::size_t>(identifier) >= m_records.Size())
        return nullptr;
    const auto at = static_cast<std::size_t>(identifier);
    if (const RecordFrame* frame = Frame())
        m_records.NoteReference(at, static_cast<std::size_t>(frame->record));
    else
        m_records.NoteReference(at, at);
    return m_records.At(at);
}

void TMevraLoader::DeferReference(int index, std::int32_t identifier)
{
    const RecordFrame* frame = Frame();
    if (!frame)
        return;
    m_deferred.push_back({frame->record, frame->classNumber, index, identifier});
}

bool TMevraLoader::WantsUnmatchedValue(int)
{
    return false;
}

std::int32_t TMevraLoader::CurrentRecord() const
{
    const RecordFrame* frame = Frame();
    return frame ? frame->record : -1;
}

void TMevraLoader::ForgetReference(const TElement* target)
{
    const RecordFrame* frame = Frame();
    if (!frame || !target)
        return;
    m_records.DropReference(target, static_cast<std::size_t>(frame->record));
}

TQuickEntity* TMevraLoader::GetContainer() const
{
    if (m_container)
    {
        m_containerShown = true;
        ListRecordsRead();
    }
    return m_container;
}

void TMevraLoader::ListRecordsRead() const
{
    for (; m_containerListed < m_records.Size(); ++m_containerListed)
        if (TElement* element = m_records.At(m_containerListed))
            m_container->AddElement(element);
}

void TMevraLoader::UnlistRecord(std::size_t position)
{
    if (TElement* element = m_records.At(position); element && m_container && position < m_containerListed)
        m_container->RemoveElement(element);
}

void TMevraLoader::SettleInstanceView() const
{
    if (m_containerShown && m_container)
        ListRecordsRead();
    if (!m_instanceUnsettled)
        return;
    m_instanceUnsettled = false;
    if (m_instance)
        m_instance->SetInstance(GetCurrentElement());
}

void TMevraLoader::SetPropertyValue(int index, const kernel::PropValue& value)
{
    // An element that was read as the value but not set is referred to by nothing: it must not stay alive as if
    // it were.
    if (!WritePropertyValue(index, value))
        if (TElement* const* element = std::get_if<TElement*>(&value); element && *element)
            ForgetReference(*element);
}

bool TMevraLoader::WritePropertyValue(int index, const kernel::PropValue& value)
{
    TElement* element = GetCurrentElement();
    TMevraClassProperty* descriptor = CurrentDescriptor(index);
    if (!element || !descriptor || descriptor->GetMatchedIndex() < 0 || !descriptor->GetPropInfo())
        return false;
    const kernel::PropInfo& info = *descriptor->GetPropInfo();
    // Only what the class stores comes from a file: commands and derived values are never set by loading.
    if (info.storage == kernel::Storage::Never || !info.CanRead() || !info.CanWrite())
    {
        if (m_reported.insert(descriptor).second)
            PostTextMsg(tm_Protocol, CurrentClassName() + " property \"" + descriptor->GetName() + "\" is not stored!");
        return false;
    }
    // The value read is set as it is unless its kind must be converted or its ordinal limited: no copy of a text
    // for every value of a large file.
    kernel::PropValue converted;
    if (descriptor->GetTypeMishmash())
        converted = ConvertValue(value, descriptor->GetLostTypeKind(), info);
    const kernel::PropValue& given = descriptor->GetTypeMishmash() ? converted : value;
    if (std::holds_alternative<std::monostate>(given))
    {
        // A text the number, enumeration or set refused: the run says it once (DoIt), the property keeps the
        // class's value.
        if (const auto* text = std::get_if<std::string>(&value);
            text && (info.kind == kernel::tkInteger || info.kind == kernel::tkFloat ||
                     info.kind == kernel::tkEnumeration || info.kind == kernel::tkSet))
            if (!kernel::PropertyRefusals::Note(*element, info, *text))
                PostTextMsg(tm_Protocol,
                            "Loader Property Set Error: " + CurrentClassName() + " " + descriptor->GetName());
        return false;
    }
    const kernel::PropValue* accepted = &given;
    kernel::PropValue limited;
    if (const auto* ordinal = std::get_if<std::int64_t>(&given))
    {
        if (info.kind == kernel::tkSet)
        {
            const std::size_t members = info.identifiers.size();
            const std::uint64_t mask = members >= 32 ? 0xFFFFFFFFu : ((std::uint64_t(1) << members) - 1);
            limited = static_cast<std::int64_t>(static_cast<std::uint64_t>(*ordinal) & mask);
            accepted = &limited;
        }
        else if (!FitsOrdinal(info, *ordinal))
        {
            PostTextMsg(tm_Protocol, "Loader Property Set Error: " + CurrentClassName() + " " + descriptor->GetName());
            return false;
        }
    }
    try
    {
        if (kernel::WriteValue(*element, info, *accepted))
            return true;
        if (std::holds_alternative<TElement*>(*accepted))
            ReportReferenceError(index);
        else
            PostTextMsg(tm_Protocol, "Loader Property Set Error: " + CurrentClassName() + " " + descriptor->GetName());
    }
    catch (const std::exception&)
    {
        PostTextMsg(tm_Protocol, "Loader Property Set Error: " + CurrentClassName() + " " + descriptor->GetName());
    }
    return false;
}

TEntity* TMevraLoader::CurrentEntity()
{
    // A child list names many children of one record: the record's element is cast once for all of them.
    const std::int32_t record = CurrentRecord();
    TElement* element = GetCurrentElement();
    if (record != m_entityRecord || element != m_entityElement)
    {
        m_entityRecord = record;
        m_entityElement = element;
        m_entity = dynamic_cast<TEntity*>(element);
    }
    return m_entity;
}

void TMevraLoader::AddChild(std::int32_t identifier)
{
    TEntity* entity = CurrentEntity();
    if (!entity || identifier < 0 || static_cast<std::size_t>(identifier) >= m_records.Size())
        return;
    const auto at = static_cast<std::size_t>(identifier);
    TElement* child = m_records.At(at);
    // A record still being read is the current element or one holding it: making it a child would close a cycle
    // of holders, which freeing could never end.
    if (!child || !m_records.Has(at, ElementRecords::kComplete) || m_records.Has(at, ElementRecords::kTaken))
        return;
    // A property read before the child list may have taken the child already (a geometry object's geometry is
    // both a stored property and a child): listing it once more would make the entity hold it twice.
    if (!child->NoOwners() && child->IsMyOwner(entity))
    {
        m_records.NoteHeld(at);
        return;
    }
    try
    {
        entity->AddElement(child);
    }
    catch (const std::exception&)
    {
        return;
    }
    m_records.NoteHeld(at);
}

TElement* TMevraLoader::TakeResult()
{
    if (m_records.Size() == 0)
        return nullptr;
    // The top-level list has been closed by now; its last two element records were kept for this.
    const std::int32_t last = m_topLast;
    const std::int32_t previous = m_topPrevious;
    if (last < 0)
        return nullptr;
    const auto at = static_cast<std::size_t>(last);
    TElement* element = m_records.At(at);
    if (!element || !element->Is<TYouShallNotPass>())
    {
        m_records.Mark(at, ElementRecords::kOutput);
        return element;
    }
    // A marker that something holds or refers to (a broken file) stays with the other elements read.
    if (!m_records.Has(at, ElementRecords::kTaken | ElementRecords::kReferenced) && element->NoOwners())
    {
        UnlistRecord(at);
        m_records.FreeAt(at);
    }
    if (previous < 0)
        return nullptr;
    m_records.Mark(static_cast<std::size_t>(previous), ElementRecords::kOutput);
    return m_records.At(static_cast<std::size_t>(previous));
}

void TMevraLoader::ResolveDeferred()
{
    const std::vector<Deferred> deferred = std::exchange(m_deferred, {});
    for (const Deferred& reference : deferred)
    {
        m_frames.push_back({reference.record, reference.classNumber, -1});
        BindInstance();
        TElement* target = ReferToRecord(reference.identifier);
        if (!target)
            ReportReferenceError(reference.index);
        SetPropertyValue(reference.index, target);
        m_frames.pop_back();
    }
    // What follows (handing the elements on, the end of the progress) may run handlers that look at the view.
    BindInstance();
    SettleInstanceView();
}

void TMevraLoader::ClearBookkeeping()
{
    m_records.Clear();
    m_frames.clear();
    m_lists.clear();
    m_deferred.clear();
    m_reported.clear();
    m_topLast = -1;
    m_topPrevious = -1;
    m_entityRecord = -1;
    m_entityElement = nullptr;
    m_entity = nullptr;
    m_instanceUnsettled = false;
    m_containerShown = false;
    m_containerListed = 0;
    if (m_instance)
        m_instance->SetInstance(nullptr);
}

void TMevraLoader::Abandon() noexcept
{
    m_instanceUnsettled = false;
    try
    {
        if (m_instance)
            m_instance->SetInstance(nullptr);
        if (m_container)
        {
            m_container->Clear();
            kernel::Free(m_container);
            m_container = nullptr;
        }
        SetOutput(nullptr);
    }
    catch (...)
    {
        // The reading error is what the caller must see. Not reported: the load is abandoned while that error
        // unwinds, and a half-read container that cannot be freed fails for the same cause.
    }
    m_records.DiscardAll();
    ClearBookkeeping();
}
