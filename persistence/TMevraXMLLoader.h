#pragma once

#include "persistence/TMevraLoader.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace persistence {
class XmlSource;
} // namespace persistence

/**
 * Reads object-model XML (as TMevraXMLSaver writes it) back into elements. `Output` is the first element read;
 * when `Input` is an entity it receives the top-level elements as children; a trailing end marker is freed.
 *
 * Each tag creates an element of the registered class of that name (or of "T" and the name), else a name=value
 * list named after the tag. Attributes set published properties by name, with the rule every model loader keeps:
 * only properties the class stores, with both accessors, each once per element (a repeated value is dropped with
 * a protocol line), and never an element reference from text (references come only from elements written in
 * place and from shortcuts); reading runs under kernel::ScopedModelLoad, so setters do not act outside the model.
 * Attributes the class does not publish become entries of a name=value list, and are dropped on other elements.
 * Text inside an entity becomes a string element "TEXT".
 *
 * An element written as a property's value is set into that property when the element ends; a shortcut sets the
 * element read at that position into the property, or adds it as a child again (a shared child gets its second
 * owner back). A shortcut that names no element read, an element still open (it would hold itself), an element
 * that records no owners and is held already, or a value the property does not take shows "SHORTCUT ERROR" with
 * the line. Elements that end up held by nothing (after such errors, as extra top-level elements without an
 * Input, or referring only to themselves) are freed unless ContainerEntity takes them (persistence::ElementRecords);
 * what below them is the result or is referred to from an element that stays is taken out of them first. An
 * element only properties refer to (one that lay outside the saved tree) stays while an element referring to it
 * stays, since the loader cannot tell whether a property owns what it holds; when all of those were freed, it is
 * freed too. A TPointerElement never owns: what only pointer elements refer to is freed.
 *
 * Texts are Windows-1250 unless the file has a UTF-8 byte-order mark or a declaration; entity and character
 * references are decoded. A missing file raises EBadStream; a file that is not well-formed shows its fault and
 * line, keeps what was read before it and sets `Error` (xml_Malformed). Values the properties refuse (a number that
 * is no number) leave the property as the class made it; the reading goes on and ends with one message naming the
 * first of them, its line and how many there were, and `Error` xml_ValuesRefused (unless the file was malformed).
 */
class TMevraXMLLoader : public TMevraLoader
{
public:
    QUORDA_ELEMENT_CLASS(TMevraXMLLoader)

    void DoIt() override;
    /// Progress at the position reached; pumps the message queue.
    void RecordRead() override;
    /// The file size.
    std::int64_t GetSourceSize() override;
    /// Nothing: the file has no header.
    void ReadHeader() override;
    /// The parser over the whole file.
    void ReadRecords() override;

    /// The size of the file in bytes (set by DoIt).
    std::int32_t GetXMLSize() const { return m_xmlSize; }

private:
    class Builder;
    friend class Builder;

    /// Notes a new element in the records and the container; answers its position.
    std::size_t Remember(TElement* element);
    /// Takes out and frees a trailing end marker; answers the first element read.
    TElement* TakeResult();

    std::ifstream* m_in = nullptr;
    std::int64_t m_size = 0;
    std::int32_t m_xmlSize = 0;
    std::uint64_t m_position = 0;
    std::vector<std::size_t> m_topLevel; ///< positions of the top-level elements
};
