// Building the DTD model from a large DTD (TDTDModel reading its template file) and from a large XML schema
// (TXSDLoad), each beside libxml2 doing the same job on the same file (xmlParseDTD; xmlSchemaNewParserCtxt with
// xmlSchemaParse), and freeing a model whose "#PCDATA" every element allows beside xmlFreeDtd of the same DTD:
// freeing such a model used to take quadratic time.
//
// Each benchmark runs both sides in every iteration, one after the other, so they see the same machine state. The
// row's time is ours; the counters give both times and the ratio ours/libxml2, and the line after the table the
// ratio against its goal.
//
// The DTD is read with two and with five attributes per element: with 100,000 attribute declarations libxml2 (2.9)
// spends most of its time in hash look-ups of its attribute table (xmlHashLookup3), which grow much faster than the
// file; the two-attribute file shows it in its good range.

#include "bench/PeerRatio.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TDTDModel.h"
#include "persistence/TXSDLoad.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr int kDtdElements = 20'000;
constexpr int kSchemaTypes = 5'000;
constexpr int kSimpleTypes = 500;
constexpr int kEnumerationValues = 6;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string ElementName(int i)
{
    return "porost" + std::to_string(i % kDtdElements);
}

/// Every element names three others; a quarter have element content (sequences and a nested choice), the rest mixed
/// content with #PCDATA. With `allText` every element is mixed, so "#PCDATA" is allowed by all of them. Each element
/// has an ATTLIST of `attributes` (2 or 5) attributes.
std::string DtdText(bool allText, int attributes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Lesní hospodářský plán -->\n";
    for (int i = 0; i < kDtdElements; ++i)
    {
        const std::string a = ElementName(i + 1), b = ElementName(i + 17), c = ElementName(i + 301);
        const std::string name = ElementName(i);
        if (!allText && i % 4 == 0)
            text += "<!ELEMENT " + name + " (" + a + ", (" + b + " | " + c + ")*, poznamka?)>\n";
        else
            text += "<!ELEMENT " + name + " (#PCDATA | " + a + " | " + b + " | " + c + ")*>\n";
        text += "<!ATTLIST " + name + "\n    kod CDATA #REQUIRED\n    id ID #IMPLIED";
        if (attributes > 2)
            text += "\n    plocha CDATA #IMPLIED\n    druh (LHP|LHO|ZL) \"LHP\"\n    verze CDATA #FIXED \"1.0\"";
        text += ">\n";
    }
    text += "<!ELEMENT poznamka (#PCDATA)>\n";
    return text;
}

/// Named complex types with a sequence of references to global elements, a local element and attributes, one
/// global element per type, and simple types with enumerations that the attributes use.
std::string SchemaText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" elementFormDefault=\"qualified\">\n";
    for (int i = 0; i < kSimpleTypes; ++i)
    {
        text += "  <xs:simpleType name=\"Druh" + std::to_string(i) +
                "\">\n"
                "    <xs:restriction base=\"xs:string\">\n";
        for (int k = 0; k < kEnumerationValues; ++k)
            text += "      <xs:enumeration value=\"D" + std::to_string(i) + "_" + std::to_string(k) + "\"/>\n";
        text += "    </xs:restriction>\n  </xs:simpleType>\n";
    }
    const auto element = [](int i) { return "Porost" + std::to_string(i % kSchemaTypes); };
    for (int i = 0; i < kSchemaTypes; ++i)
    {
        const std::string n = std::to_string(i);
        text += "  <xs:element name=\"" + element(i) + "\" type=\"PorostType" + n +
                "\"/>\n"
                "  <xs:complexType name=\"PorostType" +
                n +
                "\">\n"
                "    <xs:sequence>\n"
                "      <xs:element ref=\"" +
                element(i + 1) +
                "\" minOccurs=\"0\"/>\n"
                "      <xs:element ref=\"" +
                element(i + 17) +
                "\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>\n"
                "      <xs:element name=\"poznamka\" type=\"xs:string\" minOccurs=\"0\"/>\n"
                "    </xs:sequence>\n"
                "    <xs:attribute name=\"kod\" use=\"required\">\n"
                "      <xs:simpleType>\n"
                "        <xs:restriction base=\"xs:string\">\n"
                "          <xs:maxLength value=\"6\"/>\n"
                "          <xs:pattern value=\"[0-9]+[a-z]?\"/>\n"
                "        </xs:restriction>\n"
                "      </xs:simpleType>\n"
                "    </xs:attribute>\n"
                "    <xs:attribute name=\"plocha\" type=\"xs:decimal\"/>\n"
                "    <xs:attribute name=\"druh\" type=\"Druh" +
                std::to_string(i % kSimpleTypes) +
                "\"/>\n"
                "  </xs:complexType>\n";
    }
    text += "</xs:schema>\n";
    return text;
}

/** A scratch folder holding the generated DTDs and schema, removed with them at the end of the run. */
class Workspace
{
public:
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorda-bench-dtd-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_folder = pattern;
        for (const int attributes : {2, 5})
            Write(Dtd(attributes), DtdText(false, attributes));
        Write(TextDtd(), DtdText(true, 5));
        Write(Schema(), SchemaText());
    }
    ~Workspace() { std::filesystem::remove_all(m_folder); }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::string Dtd(int attributes) const
    {
        return (m_folder / ("plan-" + std::to_string(attributes) + ".dtd")).string();
    }
    /// The DTD whose every element allows text.
    std::string TextDtd() const { return (m_folder / "text.dtd").string(); }
    std::string Schema() const { return (m_folder / "plan.xsd").string(); }

private:
    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out)
            throw std::runtime_error("cannot write " + path);
    }

    std::filesystem::path m_folder;
};

Workspace& Files()
{
    static Workspace workspace;
    return workspace;
}

/// Our model may take as long as libxml2 does for the same file.
constexpr double kGoal = 1.0;

/** Time taken by both sides over the iterations, reported as the row's time (ours), the counters and the ratio
 * line of the case `name`. */
class Pair
{
public:
    Pair(benchmark::State& state, std::string name) : m_state(state), m_name(std::move(name)) {}
    ~Pair()
    {
        if (m_ours <= 0 || m_theirs <= 0)
            return;
        const double iterations = static_cast<double>(m_state.iterations());
        m_state.counters["ours_ms"] = m_ours / iterations * 1e3;
        m_state.counters["libxml2_ms"] = m_theirs / iterations * 1e3;
        m_state.counters["ratio"] = m_ours / m_theirs;
        bench::PeerRatios::Instance().Ours(m_name, m_state, m_ours / iterations, kGoal);
        bench::PeerRatios::Instance().Peer(m_name, m_state, m_theirs / iterations);
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    void Ours(double seconds)
    {
        m_ours += seconds;
        m_state.SetIterationTime(seconds);
    }
    void Theirs(double seconds) { m_theirs += seconds; }

private:
    benchmark::State& m_state;
    std::string m_name;
    double m_ours = 0;
    double m_theirs = 0;
};

/// libxml2 prints what it dislikes; the files are valid, and a failure shows as a null result.
void QuietLibXml2(void*, const char*, ...)
{
}

void SetUp()
{
    Persistence_Initialize();
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, QuietLibXml2);
    Files();
}

kernel::ElementPtr<TDTDModel> ReadDtd(const std::string& path)
{
    auto model = kernel::MakeElement<TDTDModel>();
    model->SetTemplateDTDFileName(path);
    return model;
}

bool Complete(TDTDModel& model)
{
    // the declared elements, "poznamka" and "#PCDATA"
    return model.GetError() == 0 && model.GetDTDElements()->ElementsCount() == kDtdElements + 2;
}

void BM_DtdModel_FromDtd(benchmark::State& state)
{
    SetUp();
    const std::string path = Files().Dtd(static_cast<int>(state.range(0)));
    Pair pair(state, "DTD model from a DTD, " + std::to_string(state.range(0)) + " attributes an element");
    for (auto _ : state)
    {
        auto start = Clock::now();
        auto model = ReadDtd(path);
        pair.Ours(SecondsSince(start));
        if (!Complete(*model))
            state.SkipWithError("our model is incomplete");
        model.reset();

        start = Clock::now();
        xmlDtdPtr dtd = xmlParseDTD(nullptr, BAD_CAST path.c_str());
        pair.Theirs(SecondsSince(start));
        if (!dtd)
            state.SkipWithError("libxml2 refused the DTD");
        xmlFreeDtd(dtd);
    }
    state.SetItemsProcessed(state.iterations() * kDtdElements);
}

void BM_DtdModel_FromSchema(benchmark::State& state)
{
    SetUp();
    const std::string path = Files().Schema();
    Pair pair(state, "DTD model from an XML schema");
    for (auto _ : state)
    {
        auto start = Clock::now();
        auto loader = kernel::MakeElement<TXSDLoad>();
        loader->SetFileName(path);
        loader->SetComment("schema");
        loader->DoIt();
        pair.Ours(SecondsSince(start));
        kernel::ElementPtr<TDTDModel> model(static_cast<TDTDModel*>(loader->GetOutput()));
        // the global elements, "poznamka" and the complex types
        if (loader->GetError() != 0 || !model || model->GetDTDElements()->ElementsCount() != 2 * kSchemaTypes + 1)
            state.SkipWithError("our model is incomplete");
        model.reset();
        loader.reset();

        start = Clock::now();
        xmlSchemaParserCtxtPtr context = xmlSchemaNewParserCtxt(path.c_str());
        xmlSchemaPtr schema = xmlSchemaParse(context);
        pair.Theirs(SecondsSince(start));
        if (!schema)
            state.SkipWithError("libxml2 refused the schema");
        xmlSchemaFree(schema);
        xmlSchemaFreeParserCtxt(context);
    }
    state.SetItemsProcessed(state.iterations() * kSchemaTypes);
}

void BM_DtdModel_Free(benchmark::State& state)
{
    SetUp();
    const std::string path = Files().TextDtd();
    Pair pair(state, "freeing a DTD model");
    for (auto _ : state)
    {
        auto model = ReadDtd(path);
        if (!Complete(*model))
            state.SkipWithError("our model is incomplete");
        xmlDtdPtr dtd = xmlParseDTD(nullptr, BAD_CAST path.c_str());
        if (!dtd)
            state.SkipWithError("libxml2 refused the DTD");

        auto start = Clock::now();
        model.reset();
        pair.Ours(SecondsSince(start));

        start = Clock::now();
        xmlFreeDtd(dtd);
        pair.Theirs(SecondsSince(start));
    }
    state.SetItemsProcessed(state.iterations() * kDtdElements);
}

} // namespace

BENCHMARK(BM_DtdModel_FromDtd)
    ->ArgName("attributes")
    ->Arg(2)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_DtdModel_FromSchema)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_DtdModel_Free)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
