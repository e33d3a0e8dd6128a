/*
 * Reads an XML file and turns what the parser reports into overridable steps that decide what
 * becomes of each element. DoIt opens the file, has CreateRoot set Output and runs the parser; a
 * handler in between keeps one frame per open element, so each step receives the node its data
 * belongs to. The base steps make no nodes: attributes gather in a temporary list that is handed
 * over when the start tag ends. TXMLLoad overrides the steps to build a tree of nodes under a file
 * element.
 */
#include "persistence/TXMLLoader.h"

#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/StreamErrors.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "persistence/TXMLNode.h"
#include "persistence/XmlParser.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/RegularFile.h"
#include "platform/Services.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace persistence {

std::uint64_t OpenXmlFile(const std::string& fileName, std::ifstream& in)
{
    const std::string path = kernel::ResolveStoredPath(fileName);
    // The file checks use the resolved path, while the messages show the name as the caller gave
    // it.
    if (fileName.empty() || !platform::FileExists(path))
        throw EBadStream::MissingFile(fileName);
    if (!platform::IsRegularFile(path))
        throw EBadStream("Soubor " + fileName + " nelze číst!");
    in.open(path, std::ios::binary);
    const auto size = platform::GetFileSize(path);
    // The size is tested for being known, not for being zero, so an empty file passes and returns
    // 0.
    if (!in || !size)
        throw EBadStream("Soubor " + fileName + " nelze číst!");
    return static_cast<std::uint64_t>(*size);
}

FileReadProgress::FileReadProgress(TTool& tool, std::uint64_t size, std::uint64_t threshold,
                                   const std::string& processName, const std::string& text)
    : m_tool(tool)
{
    if (size <= threshold)
        return;
    constexpr std::uint64_t kRange = std::numeric_limits<std::int32_t>::max();
    // Progress counts in signed 32 bits, so larger files are scaled down: 5,000,000,000 bytes give
    // 2 + 1 = 3 and a maximum of 1,666,666,666. Below 2,147,483,647 bytes the scale is 1 and
    // progress is in bytes.
    m_scale = size / kRange + 1;
    m_tool.StartProgress(processName, 0, static_cast<std::int32_t>(size / m_scale));
    m_tool.SetProgressText(text);
    kernel::PumpMessages();
    m_started = true;
}

FileReadProgress::~FileReadProgress()
{
    if (!m_started)
        return;
    try
    {
        m_tool.EndProgress();
    }
    catch (...)
    {
        // A handler that fails while the display closes must not end the program; what the reader was doing
        // (or the error that brought it here) is what counts.
    }
}

void FileReadProgress::Report(std::uint64_t position)
{
    if (!m_started)
        return;
    // Uses the scale of the maximum, so a position within the file's size fits 32 bits.
    m_tool.SetProgress(static_cast<std::int32_t>(position / m_scale));
    kernel::PumpMessages();
}

} // namespace persistence

namespace {

constexpr kernel::PropInfo kXMLLoaderProperties[] = {
    kernel::ReadOnly<&TXMLLoader::GetXMLSize>("XMLSize"),
};

/// Files up to this size are read without a progress display.
constexpr std::uint64_t kProgressThreshold = 256;

/**
 * Turns parser events into the loader's steps, keeping the node of every open element. Temporary attribute
 * lists of elements without node are freed here, also when the parse stops early.
 */
class NodeBuilder : public persistence::XmlHandler
{
public:
    explicit NodeBuilder(TXMLLoader& loader) : m_loader(loader) {}
    ~NodeBuilder() override
    {
        for (Frame& frame : m_frames)
            kernel::Free(frame.list);
    }
    // A copy would hold the same list pointers and free them a second time.
    NodeBuilder(const NodeBuilder&) = delete;
    NodeBuilder& operator=(const NodeBuilder&) = delete;

    void Declaration(const std::string& text) override { m_loader.OnHeader(text); }

    void StartElement(const std::string& name) override
    {
        TElement* parent = Parent();
        Frame frame;
        // Asked for each element, also with a null parent when the enclosing element has no node.
        frame.node = m_loader.CreateNode(name, parent);
        if (frame.node)
        {
            if (parent && parent->Is<TEntity>())
                static_cast<TEntity*>(parent)->AddElement(frame.node);
        }
        else
        {
            // The list bears the element's name because OnElementRead receives nothing else to
            // tell it by.
            frame.list = kernel::NewElement<TStringListElement>();
            frame.list->SetName(name);
        }
        m_frames.push_back(frame);
    }

    void Attribute(const std::string& name, const std::string& value) override
    {
        const Frame& frame = m_frames.back();
        // Valid only between StartElement and StartTagEnd: after that an element without node has
        // no list either.
        m_loader.OnAttribute(frame.node ? frame.node : frame.list, name, value);
    }

    void StartTagEnd(bool) override
    {
        Frame& frame = m_frames.back();
        if (!frame.list)
            return;
        kernel::ElementPtr<TStringListElement> list(frame.list);
        // The local pointer owns the list from here on; the frame must forget it first, or the
        // destructor would free it again if OnElementRead throws.
        frame.list = nullptr;
        m_loader.OnElementRead(list.get());
    }

    // Only the frame goes; the node stays in the tree, and text after a closed child belongs to
    // the parent again.
    void EndElement() override { m_frames.pop_back(); }

    void Text(const std::string& text) override
    {
        // Text directly inside an element without node is dropped, not passed to a node further
        // out.
        if (TElement* parent = Parent())
            m_loader.OnText(parent, text);
    }

    void Warning(const std::string& message) override { m_loader.PostTextMsg(tm_Protocol, message); }

private:
    // After StartElement one of the two pointers is set; for an element without node both are null
    // once its start tag has ended.
    struct Frame
    {
        TElement* node = nullptr;           ///< the element's node; null inside an element without node
        TStringListElement* list = nullptr; ///< the temporary attribute list until the start tag ends
    };

    /// The node of the innermost open element, Output at the top level.
    TElement* Parent() const { return m_frames.empty() ? m_loader.GetOutput() : m_frames.back().node; }

    TXMLLoader& m_loader;
    std::vector<Frame> m_frames;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TXMLLoader, TXMLTool, kXMLLoaderProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXMLLoad, TXMLLoader);

// --- TXMLLoader ---

void TXMLLoader::OnElementRead(TStringListElement*)
{
}

TElement* TXMLLoader::CreateNode(const std::string&, TElement*)
{
    return nullptr;
}

void TXMLLoader::OnText(TElement*, const std::string&)
{
}

void TXMLLoader::OnHeader(const std::string&)
{
}

// Fills the temporary lists; a loader whose CreateNode returns nodes of another type must override
// this to keep their attributes.
void TXMLLoader::OnAttribute(TElement* node, const std::string& name, const std::string& value)
{
    if (node && node->Is<TStringListElement>())
        static_cast<TStringListElement*>(node)->AddNameString(name, value);
}

// An override must set Output as well, since it serves as the parent of top-level elements.
void TXMLLoader::CreateRoot()
{
    auto* root = kernel::NewElement<TOwnerEntity>();
    root->SetName("XML");
    SetOutput(root);
}

void TXMLLoader::DoIt()
{
    TXMLTool::DoIt();
    SetError(xml_LoadOK);
    // Cleared before the file is opened, so a failure there leaves no Output or size of an earlier
    // run.
    SetOutput(nullptr);
    m_xmlSize = 0;
    std::ifstream in;
    const std::uint64_t size = persistence::OpenXmlFile(GetFileName(), in);
    // The property stops at 2,147,483,647 for larger files; progress and parser get the full size.
    m_xmlSize = static_cast<std::int32_t>(std::min<std::uint64_t>(size, std::numeric_limits<std::int32_t>::max()));
    persistence::FileReadProgress progress(*this, size, kProgressThreshold, "xml", GetFileName());

    CreateRoot();
    persistence::XmlSource source(in);
    // The hook refers to `progress`, which is declared before `source` and therefore outlives it.
    source.SetBlockHook([&progress](std::uint64_t position) { progress.Report(position); });
    NodeBuilder builder(*this);
    persistence::XmlReadOptions options;
    options.sourceName = GetFileName();
    options.sourceSize = size;
    persistence::XmlParser parser(source, builder, options);
    try
    {
        parser.Parse();
    }
    catch (const persistence::XmlSyntaxError& error)
    {
        // Only syntax errors end here, others leave DoIt. What was built before the error stays in
        // Output, so the error code is what tells a partial tree from a whole one.
        SetError(xml_Malformed);
        platform::Notify().ShowInformation(kernel::SayError(error));
    }
}

// --- TXMLLoad ---

TElement* TXMLLoad::CreateNode(const std::string& name, TElement*)
{
    auto* node = kernel::NewElement<TXML_NodeElement>();
    node->SetName(name);
    // Attributes follow their start tag, so the index is made ready for this node: empty, as is a
    // list without entries.
    m_attributeNode = node;
    m_attributeIndex.clear();
    return node;
}

void TXMLLoad::OnText(TElement* node, const std::string& text)
{
    if (node && node->Is<TXML_NodeElement>())
        static_cast<TXML_NodeElement*>(node)->SetText(text);
}

void TXMLLoad::OnHeader(const std::string& text)
{
    if (TElement* output = GetOutput(); output && output->Is<TXML_FileElement>())
        static_cast<TXML_FileElement*>(output)->SetHeader(text);
}

void TXMLLoad::OnAttribute(TElement* node, const std::string& name, const std::string& value)
{
    if (!node || !node->Is<TXML_NodeElement>())
        return;
    const std::string key = TXML_NodeElement::AttributeKey(name);
    auto* element = static_cast<TXML_NodeElement*>(node);
    // The index stands in for a search of the list at each attribute. It is used as it is only for
    // the same node and while it has as many entries as the list; otherwise it is rebuilt.
    TStringListElement* attributes = element->GetAttributes();
    // XML names differ by case ("id" and "ID" are two attributes), so entries are matched exactly, not as the
    // list's own look-up by name matches them: no attribute of a file is lost on its way back.
    const bool indexed = element == m_attributeNode && static_cast<int>(m_attributeIndex.size()) == attributes->Count();
    if (!indexed)
    {
        m_attributeNode = element;
        m_attributeIndex.clear();
        // Runs backwards so that the first of equal names wins: for a, b, a the index ends as a =
        // 0, b = 1, and its 2 entries against 3 show the duplicate.
        for (int i = attributes->Count() - 1; i >= 0; --i)
            m_attributeIndex[attributes->GetNameAtIndex(i)] = i;
        if (static_cast<int>(m_attributeIndex.size()) != attributes->Count())
            m_attributeNode = nullptr; // entries of equal names from elsewhere: the index cannot follow the list
    }
    // Holds even when m_attributeNode was just cleared, as the index was rebuilt in this call. A
    // repeated key replaces the value and leaves the count alone.
    if (const auto found = m_attributeIndex.find(key); found != m_attributeIndex.end())
    {
        attributes->PutString(found->second, value);
        return;
    }
    attributes->AddNameString(key, value);
    // Keeps index and list equally long, so the next attribute needs no rebuild; the third entry
    // gets index 2.
    if (m_attributeNode == element)
        m_attributeIndex.emplace(key, attributes->Count() - 1);
}

void TXMLLoad::CreateRoot()
{
    // The pointer may be left from an earlier run, and a new node could be given the same address.
    m_attributeNode = nullptr;
    m_attributeIndex.clear();
    auto* root = kernel::NewElement<TXML_FileElement>();
    root->SetName(GetFileName());
    SetOutput(root);
}
