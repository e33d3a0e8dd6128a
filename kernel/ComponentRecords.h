#pragma once

#include "kernel/StreamErrors.h"
#include "kernel/TElement.h"
#include "platform/ComponentStream.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

// Element records of the component stream ("TPF0").
//
// Every element record opens with the class name and the element's ID; each class then appends its own fields in
// its Save and reads them back in the same order in its Load, after its parent's part:
//
//     void TFoo::Save(kernel::ComponentWriter& writer)
//     {
//         TParent::Save(writer);
//         writer.WriteFloat(m_width);
//         SaveElement(m_partner, writer);
//     }
//     void TFoo::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
//     {
//         TParent::Load(reader, elements);
//         m_width = reader.ReadFloat();
//         m_partner = LoadElement(reader, elements);
//     }
//
// Inside one stream an element's number is its position in the sequence of records; the writer puts that number
// into the element's ID before Save, so a reference is written as the ID and read back by position in the list of
// elements read so far. A referenced element must therefore be written before the element that refers to it.
// Codec faults raise platform::StreamError; a Load may also raise EListError (a reference beyond the elements read)
// or EBadStream (a value the class cannot take).

/// Writes a reference: the element's ID (its stream position while the stream is written), −1 for null.
void SaveElement(const TElement* element, kernel::ComponentWriter& writer);

/// Reads a reference: null for a negative number, else the element at that position of `elements`. A position
/// beyond the elements read so far raises EListError.
TElement* LoadElement(kernel::ComponentReader& reader, const std::vector<TElement*>& elements);

namespace kernel {

/// LoadElement for a reference of a declared class: null stays null; an element of another class raises EBadStream
/// (a broken stream must not make a field point at the wrong kind of object).
template <class T> T* LoadElementOf(ComponentReader& reader, const std::vector<TElement*>& elements);

/// A double as 8 raw little-endian IEEE bytes, without a tag (records that store coordinates verbatim).
void WriteRawDouble(ComponentWriter& writer, double value);
/// Reads 8 raw little-endian IEEE bytes; a stream that ends first raises platform::StreamError.
double ReadRawDouble(ComponentReader& reader);

/**
 * Reads the element records of one component stream in order and keeps the flat list of elements read, against
 * which each Load resolves its references.
 *
 * A record's class name picks the registered class (kernel's class registry), whose plain constructor makes the
 * element (ID 0, no Create(), as the component-stream reader always did); the element then loads the rest of its
 * record and is appended to the list. The reader holds every element it has read until Release: its destructor and
 * Discard cut the child links among them and free each element once, so an abandoned load leaks nothing and frees
 * nothing twice. A class that keeps a reference read by LoadElement in a field must therefore not free that
 * element in its Destroy unless it also holds it as a child.
 *
 * Safety beyond the record layout: an element that records no owners (a plain element or entity) may be listed by
 * one entity only, once; a second listing would have it freed twice later, so such a stream is refused with
 * EBadStream, as is any codec fault (its text kept). The half-read element of a failed record is freed and not
 * appended; the elements read before it stay in the list.
 */
class ComponentRecordReader
{
public:
    explicit ComponentRecordReader(ComponentReader& reader);
    ~ComponentRecordReader();
    ComponentRecordReader(const ComponentRecordReader&) = delete;
    ComponentRecordReader& operator=(const ComponentRecordReader&) = delete;

    /// Reads one whole record and answers its element, appended to Elements(). Null when no class of the record's
    /// name is registered or it cannot be instantiated (LastClassName() says which); the rest of such a record
    /// cannot be skipped, so the caller stops there. Raises EBadStream or EListError for a broken record.
    TElement* ReadRecord();

    /// Looks at the class of every record before an element of it is made (the class is null when the registry
    /// does not know the name); what it raises ends the reading with nothing of that record made.
    using ClassCheck = std::function<void(const std::string& className, const ElementClass* cls)>;
    void SetClassCheck(ClassCheck check) { m_classCheck = std::move(check); }

    /// The class name of the record read last (also of a failed one).
    const std::string& LastClassName() const { return m_className; }
    const std::vector<TElement*>& Elements() const { return m_elements; }

    /// Hands the elements over: those listed by entities belong to them, the others to the caller. The reader is
    /// left empty.
    std::vector<TElement*> Release();
    /// Frees every element still held (see the class comment) and empties the list.
    void Discard();

private:
    /// Children that record no owners are recorded as taken; one taken before raises EBadStream.
    void TakeChildren(TElement& element);
    /// Sets or clears a child's taken mark; false when setting a mark already set.
    bool Mark(const TElement* child, bool taken);

    ComponentReader& m_reader;
    std::vector<TElement*> m_elements;
    std::vector<bool> m_takenAt;                          ///< by position: a bit per element read
    std::unordered_set<const TElement*> m_takenElsewhere; ///< taken elements whose ID is not their position
    std::string m_className;
    ClassCheck m_classCheck;
};

/// Cuts every child link among `elements` and frees each of them once (duplicates in the list are freed once).
/// For elements read from a stream whose load was abandoned.
void DiscardElements(const std::vector<TElement*>& elements);

template <class T> T* LoadElementOf(ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TElement* element = LoadElement(reader, elements);
    if (!element)
        return nullptr;
    if (!element->Is<T>())
        throw EBadStream("A reference to a " + element->ClassName() + " where a " + T::StaticClass().name +
                         " is expected (at byte " + std::to_string(reader.Position()) + ")");
    return static_cast<T*>(element);
}

} // namespace kernel
