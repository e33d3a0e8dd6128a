#pragma once

#include "persistence/TXMLTool.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <unordered_map>

class TStringListElement;
class TXML_NodeElement;

namespace persistence {

/// Opens a file of the XML readers (a stored path: "\" separators and letter case are forgiven) and answers its
/// size. EBadStream "Soubor … neexistuje!" when there is no such file, and when it cannot be read.
std::uint64_t OpenXmlFile(const std::string& fileName, std::ifstream& in);

/**
 * The progress of a tool reading a file: started (process name, range the file size scaled to 32 bits, the
 * progress text) for files larger than `threshold` bytes, moved by Report and ended when the object goes.
 * Reporting pumps the message queue, so the application stays alive while a large file is read.
 */
class FileReadProgress
{
public:
    FileReadProgress(TTool& tool, std::uint64_t size, std::uint64_t threshold, const std::string& processName,
                     const std::string& text);
    ~FileReadProgress();
    FileReadProgress(const FileReadProgress&) = delete;
    FileReadProgress& operator=(const FileReadProgress&) = delete;

    void Report(std::uint64_t position);

private:
    TTool& m_tool;
    std::uint64_t m_scale = 1;
    bool m_started = false;
};

} // namespace persistence

/// The `Error` codes of the XML readers.
enum TXMLLoaderError : std::int32_t
{
    xml_LoadOK = 0,    ///< the whole file was read
    xml_Malformed = 1, ///< the file is not well-formed XML: a message named the fault and its line; what came
                       ///< before the fault was read
    xml_ValuesRefused = 2, ///< the object-model reader read the whole file, but properties refused values of it
                           ///< (a number that is no number): one message named the first and how many
};

/**
 * The event-style XML reader: reads the file `FileName` in blocks (never the whole file at once) and hands its
 * declaration, elements, attributes and texts to virtual steps, which descendants override to build what they
 * need (TXMLLoad: a node tree). Texts are decoded from the file's code page (a UTF-8 byte-order mark, else the
 * declared encoding, else UTF-8 with texts that are no valid UTF-8 read as Windows-1250) and their entity and
 * character references replaced; see persistence::XmlParser.
 *
 * Steps: `CreateRoot` makes `Output` (a TOwnerEntity "XML" here), the parent of the top-level elements. For each
 * element `CreateNode` (name, parent) gives its node, which the reader adds to the parent when the parent is an
 * entity (a node no entity takes stays with the step that made it); when it gives none, a temporary name=value list
 * named after the element collects the attributes, goes to `OnElementRead` and is freed, and the element's content is
 * read without a parent. `OnAttribute`, `OnText` (the text runs of an element that hold more than whitespace; a
 * later run replaces an earlier one in TXMLLoad) and `OnHeader` (the XML declaration) follow the file.
 *
 * Output belongs to the caller. A file that is missing or cannot be opened raises EBadStream from DoIt. A file
 * that is not well-formed shows one message with the fault and its line (information box), sets `Error` to
 * xml_Malformed and keeps what was read before the fault. Files over 256 bytes report progress ("xml", range the
 * file size, the file name as progress text); the message queue is pumped after every block read.
 */
class TXMLLoader : public TXMLTool
{
public:
    QUORDA_ELEMENT_CLASS(TXMLLoader)

    // --- Virtual slots added by the reader, in slot order ---
    /// A temporary attribute list of an element without node; nothing here.
    virtual void OnElementRead(TStringListElement* list);
    /// The node for an element; none here.
    virtual TElement* CreateNode(const std::string& name, TElement* parent);
    /// A text of `node`; nothing here.
    virtual void OnText(TElement* node, const std::string& text);
    /// The XML declaration; nothing here.
    virtual void OnHeader(const std::string& text);
    /// An attribute of `node`: added as name=value when the node is a name=value list.
    virtual void OnAttribute(TElement* node, const std::string& name, const std::string& value);
    /// Makes `Output`: a new TOwnerEntity named "XML".
    virtual void CreateRoot();

    void DoIt() override;

    /// The size of the file in bytes (set by DoIt).
    std::int32_t GetXMLSize() const { return m_xmlSize; }

private:
    std::int32_t m_xmlSize = 0;
};

/** The reader that builds a node tree: `Output` is a TXML_FileElement with the top-level nodes as children. */
class TXMLLoad : public TXMLLoader
{
public:
    QUORDA_ELEMENT_CLASS(TXMLLoad)

    /// A new TXML_NodeElement named after the element.
    TElement* CreateNode(const std::string& name, TElement* parent) override;
    /// The node's Text becomes the text.
    void OnText(TElement* node, const std::string& text) override;
    /// Output's Header becomes the declaration.
    void OnHeader(const std::string& text) override;
    /// Into the node's attribute list by name, compared as XML compares attribute names (exactly); a repeated
    /// attribute keeps its last value. ID, VALUE and NAME (any case) are stored with "@" in front.
    void OnAttribute(TElement* node, const std::string& name, const std::string& value) override;
    /// Output becomes a new TXML_FileElement named after FileName.
    void CreateRoot() override;

private:
    /// The node made last, whose start tag is being read, and where its attributes are in its list, so that an
    /// element with very many attributes does not cost a walk of the list for each.
    const TXML_NodeElement* m_attributeNode = nullptr;
    std::unordered_map<std::string, int> m_attributeIndex;
};
