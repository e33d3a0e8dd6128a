// Writing and reading an XML file of 1,000,000 elements, each side beside the peer doing the same work: our
// writer (TXMLSave of a node tree) beside libxml2's xmlTextWriter, our node-tree reader (TXMLLoad) beside
// libxml2's xmlReadFile building a document, our event parser beside libxml2's streaming xmlTextReader (and
// `xmllint --stream --noout` for scale). Every side reads the same file, written in Windows-1250 with Czech
// texts, so each pays for the code page. After the runs, one line per pair gives the ratio of CPU times and its
// goal; the temporary files (about 200 MB) are removed at the end.

#include "kernel/TStringListElement.h"
#include "persistence/TXMLLoader.h"
#include "persistence/TXMLNode.h"
#include "persistence/TXMLSaver.h"
#include "persistence/XmlParser.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <malloc.h>

namespace {

constexpr int kElements = 1'000'000;
constexpr const char* kText = "Smrk ztepilý, borovice lesní";

std::string KodOf(int i)
{
    return std::to_string(i % 9000 + 1) + "a";
}

/** A scratch folder for the files of the run, with the node tree every writer writes. */
class Workspace
{
public:
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorda-bench-xml-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_folder = pattern;
        m_tree = kernel::NewElement<TXML_FileElement>();
        m_tree->SetHeader("<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>");
        auto* root = kernel::NewElement<TXML_NodeElement>();
        root->SetName("plan");
        m_tree->AddElement(root);
        for (int i = 0; i < kElements - 1; ++i)
        {
            auto* node = kernel::NewElement<TXML_NodeElement>();
            node->SetName("porost");
            node->GetAttributes()->AddNameString("kod", KodOf(i));
            node->GetAttributes()->AddNameString("plocha", "1,25");
            node->SetText(kText);
            root->AddElement(node);
        }
        WriteOurs(Path("input.xml"));
    }
    ~Workspace()
    {
        kernel::Free(m_tree);
        std::filesystem::remove_all(m_folder);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    /// The file every reader reads.
    std::string Input() const { return Path("input.xml"); }

    void WriteOurs(const std::string& path)
    {
        auto save = kernel::MakeElement<TXMLSave>();
        save->SetInput(m_tree);
        save->SetFileName(path);
        save->DoIt();
    }

private:
    std::filesystem::path m_folder;
    TXML_FileElement* m_tree = nullptr;
};

/// The workspace of the run: made on first use, freed by main while the element registry still stands (a static
/// would free the tree after it, at exit).
std::unique_ptr<Workspace>& WorkspaceSlot()
{
    static std::unique_ptr<Workspace> workspace;
    return workspace;
}

Workspace& Files()
{
    if (!WorkspaceSlot())
        WorkspaceSlot() = std::make_unique<Workspace>();
    return *WorkspaceSlot();
}

void Report(benchmark::State& state, const std::string& path)
{
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

// --- Writing ---

void BM_TXMLSave_Write(benchmark::State& state)
{
    Workspace& files = Files();
    const std::string path = files.Path("ours.xml");
    for (auto _ : state)
        files.WriteOurs(path);
    Report(state, path);
}

void BM_LibXml2_TextWriter_Write(benchmark::State& state)
{
    const std::string path = Files().Path("libxml2.xml");
    const auto* text = reinterpret_cast<const xmlChar*>(kText);
    for (auto _ : state)
    {
        xmlTextWriterPtr writer = xmlNewTextWriterFilename(path.c_str(), 0);
        xmlTextWriterSetIndent(writer, 1);
        xmlTextWriterSetIndentString(writer, BAD_CAST "  ");
        xmlTextWriterStartDocument(writer, "1.0", "Windows-1250", nullptr);
        xmlTextWriterStartElement(writer, BAD_CAST "plan");
        for (int i = 0; i < kElements - 1; ++i)
        {
            xmlTextWriterStartElement(writer, BAD_CAST "porost");
            xmlTextWriterWriteAttribute(writer, BAD_CAST "kod", BAD_CAST KodOf(i).c_str());
            xmlTextWriterWriteAttribute(writer, BAD_CAST "plocha", BAD_CAST "1,25");
            xmlTextWriterWriteString(writer, text);
            xmlTextWriterEndElement(writer);
        }
        xmlTextWriterEndElement(writer);
        xmlTextWriterEndDocument(writer);
        xmlFreeTextWriter(writer);
    }
    Report(state, path);
}

// --- Reading ---

/// After a tree of millions of small nodes is freed, the allocator holds them as fast-bin chunks and merges them
/// all on the next large request, which would charge the next row (ours or the peer's) for this row's freeing: the
/// heap is settled while the timer is paused.
void SettleHeap()
{
    malloc_trim(0);
}

void BM_TXMLLoad_Read(benchmark::State& state)
{
    const std::string path = Files().Input();
    for (auto _ : state)
    {
        auto load = kernel::MakeElement<TXMLLoad>();
        load->SetNoProgress(true);
        load->SetFileName(path);
        load->DoIt();
        state.PauseTiming();
        if (load->GetError() != xml_LoadOK)
            state.SkipWithError("the file did not read");
        kernel::Free(load->GetOutput());
        SettleHeap();
        state.ResumeTiming();
    }
    Report(state, path);
}

/** Counts what the parser delivers, touching every name, value and text as a reader would. */
class CountingHandler : public persistence::XmlHandler
{
public:
    void StartElement(const std::string& name) override { m_bytes += name.size(), ++m_elements; }
    void Attribute(const std::string& name, const std::string& value) override { m_bytes += value.size(); }
    void Text(const std::string& text) override { m_bytes += text.size(); }

    int Elements() const { return m_elements; }
    std::size_t Bytes() const { return m_bytes; }

private:
    int m_elements = 0;
    std::size_t m_bytes = 0;
};

void BM_XmlParser_Events(benchmark::State& state)
{
    const std::string path = Files().Input();
    for (auto _ : state)
    {
        std::ifstream in(path, std::ios::binary);
        persistence::XmlSource source(in);
        CountingHandler handler;
        persistence::XmlParser parser(source, handler);
        parser.Parse();
        if (handler.Elements() != kElements)
            state.SkipWithError("wrong element count");
        benchmark::DoNotOptimize(handler.Bytes());
    }
    Report(state, path);
}

void BM_LibXml2_TextReader_Read(benchmark::State& state)
{
    const std::string path = Files().Input();
    for (auto _ : state)
    {
        xmlTextReaderPtr reader = xmlReaderForFile(path.c_str(), nullptr, 0);
        int elements = 0;
        std::size_t bytes = 0;
        while (xmlTextReaderRead(reader) == 1)
        {
            const int type = xmlTextReaderNodeType(reader);
            if (type == XML_READER_TYPE_ELEMENT)
            {
                ++elements;
                bytes += xmlStrlen(xmlTextReaderConstName(reader));
                while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                    bytes += xmlStrlen(xmlTextReaderConstValue(reader));
            }
            else if (type == XML_READER_TYPE_TEXT)
                bytes += xmlStrlen(xmlTextReaderConstValue(reader));
        }
        xmlFreeTextReader(reader);
        if (elements != kElements)
            state.SkipWithError("wrong element count");
        benchmark::DoNotOptimize(bytes);
    }
    Report(state, path);
}

/// Counts the elements of a libxml2 document.
int CountElements(xmlNodePtr node)
{
    int count = 0;
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE)
            count += 1 + CountElements(node->children);
    return count;
}

void BM_LibXml2_ReadFile_Tree(benchmark::State& state)
{
    const std::string path = Files().Input();
    for (auto _ : state)
    {
        xmlDocPtr document = xmlReadFile(path.c_str(), nullptr, 0);
        state.PauseTiming();
        if (!document || CountElements(xmlDocGetRootElement(document)) != kElements)
            state.SkipWithError("the file did not read");
        xmlFreeDoc(document);
        SettleHeap();
        state.ResumeTiming();
    }
    Report(state, path);
}

void BM_Xmllint_Stream(benchmark::State& state)
{
    const std::string path = Files().Input();
    const std::string command = "xmllint --stream --noout '" + path + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("xmllint refused the file");
    Report(state, path);
}

} // namespace

BENCHMARK(BM_TXMLSave_Write)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibXml2_TextWriter_Write)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TXMLLoad_Read)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibXml2_ReadFile_Tree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XmlParser_Events)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibXml2_TextReader_Read)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Xmllint_Stream)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

namespace {

/**
 * The console report, keeping each run's CPU time for the ratios. Without colour codes: the ratio lines follow the
 * table, and a reader that takes the output line by line must find them at the start of their lines.
 */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                m_cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }

    /// "ratio <case>: ours/peer = X.XX (goal <= Y.YY)" when both ran.
    void PrintRatio(const char* name, const std::string& ours, const std::string& peer, double goal) const
    {
        const auto a = m_cpu.find(ours);
        const auto b = m_cpu.find(peer);
        if (a == m_cpu.end() || b == m_cpu.end() || b->second <= 0)
            return;
        std::printf("ratio %s: ours/peer = %.2f (goal <= %.2f)\n", name, a->second / b->second, goal);
    }

private:
    std::map<std::string, double> m_cpu;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("write", "BM_TXMLSave_Write/iterations:3", "BM_LibXml2_TextWriter_Write/iterations:3", 1 / 1.5);
    reporter.PrintRatio("read events", "BM_XmlParser_Events/iterations:3", "BM_LibXml2_TextReader_Read/iterations:3",
                        1 / 1.5);
    reporter.PrintRatio("read tree", "BM_TXMLLoad_Read/iterations:3", "BM_LibXml2_ReadFile_Tree/iterations:3", 1.0);
    WorkspaceSlot().reset();
    benchmark::Shutdown();
    return 0;
}
