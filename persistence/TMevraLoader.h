#pragma once

#include "kernel/PublishedProperties.h"
#include "kernel/Ref.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TTool.h"
#include "persistence/ElementRecords.h"
#include "platform/BusyCursor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class TQuickEntity;

/**
 * The abstract reader of element trees: it fixes the order of the reading steps in virtual operations and keeps
 * what the steps share, so that concrete readers (TStreamLoader: the object-model stream) supply the bytes and
 * other readers override single steps.
 *
 * Class records bind each class of the file to a registered class by name (BeginClass); a class the registry does
 * not know is read as TOwnerEntity, named after it with " ?", keeping its children. Every stored property name is
 * matched with the class's property of that name (AddClassProperty): missing ones are lost, other kinds are
 * converted where the text form allows it, and everything is reported as protocol lines (code 8).
 *
 * Element records create their element through the class's virtual constructor (BeginElement) and set stored
 * values (SetPropertyValue). Safety: only registered classes are created, and only properties the class stores
 * (with both accessors) are set, enumeration ordinals within their identifiers, sets within their members,
 * references only to elements of the file of the declared class. While reading, kernel::IsLoadingModel() is true,
 * so setters that would act outside the model only keep their values. A reference to a record that comes later
 * in the file is set when the whole file has been read. Children (AddChild) are only elements whose records are
 * complete, so a file cannot make an element own itself or an ancestor; an element that records no owners is
 * taken by one entity only.
 *
 * `Output` is the element of the last top-level element record (before the end marker, which is freed); it
 * belongs to the caller unless `ContainerEntity` is set, which then receives every element read. Without a
 * container entity, elements that nothing read holds or refers to (extra top-level records) are freed. When reading
 * fails, everything read so far is freed, `Output` stays null and the exception passes on.
 *
 * The file class list and the instance view are children of the tool. `_Container` lists the elements read
 * (without owning them) and exists only during DoIt; it is filled once something asks for it, and from then on kept
 * up to the records whenever something can look at it.
 */
class TMevraLoader : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevraLoader)

    // --- Virtual slots added by the reader, in slot order ---
    /// The busy cursor, then progress start with "Načítání modelu ze souboru " and the file name, over
    /// GetSourceSize.
    virtual void StartReading();
    /// The normal cursor again and progress end.
    virtual void EndReading();
    /// Runs after every record; empty in the base.
    virtual void RecordRead();
    /// The size of the source in bytes; 0 in the base.
    virtual std::int64_t GetSourceSize();
    /// A new empty container, a new instance view, and CreateClassList.
    virtual void CreateContainer();
    /// Hands the elements read to ContainerEntity when it is set, else frees what nothing claimed
    /// (persistence::ElementRecords); then drops the container.
    virtual void FinishContainer();
    /// A new, empty file class list (replacing the last one).
    virtual void CreateClassList();
    /// Reads what precedes the records; nothing in the base.
    virtual void ReadHeader();
    /// Empty in the base.
    virtual void AfterHeader();
    /// Reads one class record; nothing in the base.
    virtual void ReadClassRecord();
    /// Appends the file class entry for the class of that name (the next class number).
    virtual void BeginClass(const std::string& className);
    /// Appends a stored property of the last class begun and matches it with the bound class's properties.
    virtual void AddClassProperty(const std::string& name, std::int32_t kind);
    /// Reads all records; nothing in the base.
    virtual void ReadRecords();
    /// Starts the record of an element of the class with that number: creates the element (none for a number
    /// without class, or a class that cannot be instantiated, with a protocol line) and makes it current.
    virtual void BeginElement(std::int32_t classNumber);
    /// Reads the current record's values; nothing in the base.
    virtual void ReadPropertyValues();
    /// Sets the value stored for property `index` of the current class entry on the current element, converted
    /// to the class's kind when the kinds differ; a value the property cannot take is dropped with a protocol line.
    virtual void SetPropertyValue(int index, const kernel::PropValue& value);
    /// Reads the current record's child list; nothing in the base.
    virtual void ReadChildren();
    /// Adds the element of the record with that identifier as a child of the current element (silently nothing
    /// when it cannot be added).
    virtual void AddChild(std::int32_t identifier);
    /// Whether a value stored for property `index` of the current record that the class has no property for is
    /// still read and handed to SetPropertyValue (a reader of older files that turns it into something else); false
    /// in the base.
    virtual bool WantsUnmatchedValue(int index);

    // --- Overrides ---
    /// StartReading; CreateContainer; ReadHeader, AfterHeader, ReadRecords; the result; FinishContainer;
    /// EndReading.
    void DoIt() override;
    /// "FileName" for 0, "ContainerEntity" for any other number.
    std::string NumberToPropertyName(int number) override;

    // --- Published accessors ---
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    /// Held as a checked reference: an entity freed meanwhile reads as none.
    TEntity* GetContainerEntity() const;
    void SetContainerEntity(TEntity* entity);
    TQuickEntity* GetContainer() const;

    // --- State the steps work on ---
    /// The element whose record is being read; null outside a record or when the record creates nothing.
    TElement* GetCurrentElement() const { return FrameElement(Frame()); }
    /// The file class entry of the current record; null when its class number has none.
    TMevraClass* GetCurrentClass() const;
    TMevraClasses* GetFileClasses() const { return m_fileClasses; }
    /// Shows the current element (bound when asked for, see SettleInstanceView).
    TMevraInstance* GetInstanceView() const
    {
        SettleInstanceView();
        return m_instance;
    }
    /// The identifier of the element record read last.
    std::int32_t GetLastIdentifier() const { return m_lastIdentifier; }
    /// The properties of the class record being read so far.
    int GetClassPropertyCount() const { return m_classPropertyCount; }

protected:
    /// The file class entry with that number; null when there is none.
    TMevraClass* FileClass(std::int32_t number) const;
    /// The number of class records read.
    int FileClassCount() const { return static_cast<int>(m_classes.size()); }
    /// The number of properties all class records read have listed.
    int DescriptorCount() const { return m_descriptorCount; }
    /// Descriptor `index` of the current class entry; null when there is none.
    TMevraClassProperty* CurrentDescriptor(int index) const;
    /// The kind the file stores for descriptor `index` of the current class entry; −1 when there is none.
    int StoredKind(int index) const;
    /// Whether a value read for descriptor `index` of the current record could be set: the record has an element,
    /// the property was matched, and `index` follows the indices set before in this record (a repeated index is
    /// dropped, so no setter replaces a value it was given from the file).
    bool AcceptsValue(int index);
    /// The number of element records begun so far; identifiers below it name records already begun.
    std::int32_t RecordCount() const { return static_cast<std::int32_t>(m_records.Size()); }
    /// The elements read and what became of each.
    persistence::ElementRecords& Records() { return m_records; }
    /// The element of the record with that identifier (null when the record created none); marks it referenced.
    TElement* ReferToRecord(std::int32_t identifier);
    /// A reference to a record not yet read: property `index` of the current element is set when the whole file
    /// has been read.
    void DeferReference(int index, std::int32_t identifier);
    /// Ends the current element record (its identifier as read).
    void EndElement(std::int32_t identifier);
    /// A list of records begins (the top-level one or a nested one).
    void BeginRecordList();
    /// The list of records ends: the element of its last element record (null when it has none).
    TElement* EndRecordList();
    /// How many lists of records are open.
    int RecordListDepth() const { return static_cast<int>(m_lists.size()); }
    /// The position of the current element record in Records(); −1 outside a record.
    std::int32_t CurrentRecord() const;
    /// The reference to `target` that the current record's value just noted is dropped: the value was not set, so
    /// it keeps nothing alive.
    void ForgetReference(const TElement* target);
    /**
     * Binds the instance view to the current element if the current record changed since it was last bound, and
     * lists the elements read since in the container once something has asked for it. Both follow the records
     * only when something can look at them (every record changes the view twice, and binding costs a tenth of a
     * load; listing a large model's elements a second time costs a twentieth): readers call this before they pump
     * messages or report progress.
     */
    void SettleInstanceView() const;
    /// Takes the element of the record at `position` out of the container (an end marker about to be freed).
    void UnlistRecord(std::size_t position);
    /// "Loader Error: " + class + " ClassProperty " + property (of the current class entry).
    void ReportReferenceError(int index);
    /// The name of the current class entry as protocol lines give it.
    std::string CurrentClassName() const;

private:
    /// SetPropertyValue's work: whether the value was set.
    bool WritePropertyValue(int index, const kernel::PropValue& value);
    struct FileClassInfo
    {
        TMevraClass* entry = nullptr;
        std::vector<TMevraClassProperty*> descriptors;
    };
    struct RecordFrame
    {
        std::int32_t record = -1; ///< position in m_records
        std::int32_t classNumber = -1;
        int lastIndex = -1; ///< the last property index accepted
    };
    struct RecordList
    {
        std::int32_t last = -1;     ///< the last element record completed in this list
        std::int32_t previous = -1; ///< the one before it
    };
    struct Deferred
    {
        std::int32_t record;
        std::int32_t classNumber;
        int index;
        std::int32_t identifier;
    };

    const RecordFrame* Frame() const { return m_frames.empty() ? nullptr : &m_frames.back(); }
    // Asked several times for every value read: kept inline.
    const FileClassInfo* FrameClass(const RecordFrame* frame) const
    {
        if (!frame || frame->classNumber < 0 || static_cast<std::size_t>(frame->classNumber) >= m_classes.size())
            return nullptr;
        return &m_classes[static_cast<std::size_t>(frame->classNumber)];
    }
    TElement* FrameElement(const RecordFrame* frame) const
    {
        return frame ? m_records.At(static_cast<std::size_t>(frame->record)) : nullptr;
    }
    /// The current record changed: the instance view is bound when next settled.
    void BindInstance() { m_instanceUnsettled = true; }
    /// The output: the last top-level element record's element, the end marker taken out and freed.
    TElement* TakeResult();
    void ResolveDeferred();
    /// Frees everything read (a load that failed) and empties the bookkeeping.
    void Abandon() noexcept;
    void ClearBookkeeping();
    /// Lists the elements of the records read since the last call in the container.
    void ListRecordsRead() const;
    /// The current element as an entity (null when it is none), cast once per record.
    TEntity* CurrentEntity();

    std::string m_fileName;
    kernel::Ref<TEntity> m_containerEntity;
    TQuickEntity* m_container = nullptr;
    /// Open from StartReading to EndReading.
    std::unique_ptr<platform::BusyCursor> m_busy;
    TMevraClasses* m_fileClasses = nullptr;
    TMevraInstance* m_instance = nullptr;
    /// The instance view does not show the current element yet.
    mutable bool m_instanceUnsettled = false;
    /// Something has asked for the container during this load: it follows the records from then on.
    mutable bool m_containerShown = false;
    /// The records whose elements the container lists (those from here on are still to be listed).
    mutable std::size_t m_containerListed = 0;
    std::int32_t m_lastIdentifier = -1;
    int m_classPropertyCount = 0;
    int m_descriptorCount = 0;

    std::vector<FileClassInfo> m_classes;  ///< by class number
    persistence::ElementRecords m_records; ///< by identifier (position): null where a record created nothing
    std::vector<RecordFrame> m_frames;     ///< the element records open, outermost first
    std::vector<RecordList> m_lists;       ///< the record lists open, outermost first
    std::vector<Deferred> m_deferred;
    std::int32_t m_topLast = -1;                               ///< the last element record of the top-level list
    std::int32_t m_topPrevious = -1;                           ///< the one before it
    std::unordered_set<const TMevraClassProperty*> m_reported; ///< descriptors already reported at a value
    std::int32_t m_entityRecord = -1;       ///< the record CurrentEntity cast last
    const TElement* m_entityElement = nullptr; ///< its element
    TEntity* m_entity = nullptr;            ///< that element as an entity
};

inline TMevraClassProperty* TMevraLoader::CurrentDescriptor(int index) const
{
    const FileClassInfo* fileClass = FrameClass(Frame());
    if (!fileClass || index < 0 || static_cast<std::size_t>(index) >= fileClass->descriptors.size())
        return nullptr;
    return fileClass->descriptors[static_cast<std::size_t>(index)];
}

// Asked for every value read: kept inline.
inline int TMevraLoader::StoredKind(int index) const
{
    const TMevraClassProperty* descriptor = CurrentDescriptor(index);
    return descriptor ? descriptor->GetLostTypeKind() : -1;
}

inline bool TMevraLoader::AcceptsValue(int index)
{
    const TMevraClassProperty* descriptor = CurrentDescriptor(index);
    if (m_frames.empty() || !descriptor || !GetCurrentElement())
        return false;
    if (descriptor->GetMatchedIndex() < 0 && !WantsUnmatchedValue(index))
        return false;
    RecordFrame& frame = m_frames.back();
    if (index <= frame.lastIndex)
        return false;
    frame.lastIndex = index;
    return true;
}
