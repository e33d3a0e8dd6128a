// The forest-plan XML writer (TExportLHCtoXML) on a generated unit of 300 compartments, 4,000 stands and 10,000
// stand groups with 40-vertex outlines, storeys and tree rows, and a KLO layer of 20,000 lines, beside libxml2's
// xmlTextWriter writing the same elements and values from the same model. Both walk the descriptive unit
// compartment by compartment and look each unit up in the graphic model; each prints MB/s, then the ratio.
//
// The reader (TLHC_XMLLoader) reads the writer's file into a new forest model and layers beside libxml2's
// xmlTextReader walking the same file and every attribute, and imports it into a new Rur98 set, printing MB/s,
// rows per second and the ratio.

#include "bench/PeerRatio.h"
#include "bench/Rur98SqlitePeer.h"
#include "dunel/TDunelElement.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "kernel/TOwnerEntity.h"
#include "persistence/TDTDModel.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "space/TPolyElement.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/forestplan/ForestPlanUnits.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace forestplan_tests;

// The writer and the model from which the peer takes its attribute lists both get this file, so
// the two outputs carry the attributes of one DTD.
constexpr const char* kDtd = QUORDA_FOREST_PLAN_DTD;
/// Reading the XML into a Rur98 set beside its floor: libxml2's SAX of the same file and SQLite writing the rows
/// the import wrote, in one transaction.
const char* const kIntoSetCase = "forest-plan XML into a Rur98 set";
// A ratio of times: a floor of 2 s allows the import 6 s.
constexpr double kIntoSetGoal = 3.0;

/** The generated unit, its sources and a scratch folder, made once for the program. */
struct Workspace
{
    // The order of the steps counts: the settings folder is in the environment before the package
    // is initialised, and the graphic model is built before the plans are handed over. The element
    // members have their own initialisers, so they already exist when this body starts.
    Workspace()
    {
        // The process id keeps two runs on one machine out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("quorda-bench-plan-" + std::to_string(::getpid()));
        // Creates the scratch folder and its child in one call.
        std::filesystem::create_directories(folder / "config");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ForestPlan_Initialize();
        auto planned = std::make_unique<PlannedServices>();
        // On average that is about 13 stands to a compartment and 2.5 groups to a stand.
        planned->plans = GeneratedUnit(300, 4000, 10000);
        planned->header = [](TLHC& header) { header.SetLHC_KOD(123); };
        // Must come before the move below, which leaves `planned` null. The last argument is the
        // number of vertices in an outline.
        BuildGraphic(*model, planned->plans, kWest, kNorth, {}, 40);
        forest::InstallZdroje(std::move(planned));
        celek->SetZdroj(TLesniCelek::kRur98);
        layers->SetName("Layers");
        auto* lines = kernel::NewElement<TOwnerEntity>();
        lines->SetName("cesty");
        layers->AddElement(lines);
        for (int i = 0; i < 20000; ++i)
        {
            auto* polyline = kernel::NewElement<TPolyLineElement>();
            for (int v = 0; v < 8; ++v)
                polyline->AddXY(kWest + i % 1000 * 10 + v, kNorth + i / 1000 * 10 + v % 2);
            // Called once all eight vertices are in, so that the rectangle covers the whole line.
            polyline->RecalculateRect();
            auto* line = kernel::NewElement<TDunelLineElement>();
            line->SetGeometry(polyline);
            // Gives the values 0 to 49, each on 400 lines.
            line->SetDruh(static_cast<std::int32_t>(i % 50));
            lines->AddElement(line);
        }
        dtd->SetTemplateDTDFileName(kDtd);
    }
    // The body runs before the members are released, so the elements outlive the folder.
    ~Workspace() { std::filesystem::remove_all(folder); }

    // Only joins the names; the file need not exist.
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
    kernel::ElementPtr<TLesniCelek> celek = kernel::MakeElement<TLesniCelek>();
    // Its current LHC, compartment, sub-compartment and stand are a shared position, which the
    // peer moves as it walks; each walk therefore sets it again from the top.
    kernel::ElementPtr<Tgis_ForestModel> model = kernel::MakeElement<Tgis_ForestModel>();
    // Holds a single child, "cesty". The writer is given that name, while the peer takes child 0,
    // so a second layer would have to be added after it.
    kernel::ElementPtr<TOwnerEntity> layers = kernel::MakeElement<TOwnerEntity>();
    // Used by the peer alone; the writer under test loads the same template into a DTD of its own.
    kernel::ElementPtr<TDTDModel> dtd = kernel::MakeElement<TDTDModel>();
};

// Returns the pointer itself by reference, so that Files() can fill it and main can empty it
// before static objects are destroyed.
std::unique_ptr<Workspace>& WorkspaceSlot()
{
    static std::unique_ptr<Workspace> workspace;
    return workspace;
}

/// The workspace, made on first use; main frees it while the program's services still stand, whichever
/// benchmarks a filter chose.
Workspace& Files()
{
    // The benchmarks call this before their timed part, so the cost of generating the unit stays
    // out of the figures.
    if (!WorkspaceSlot())
        WorkspaceSlot() = std::make_unique<Workspace>();
    return *WorkspaceSlot();
}

void WriteOurs(Workspace& files, const std::string& path)
{
    // The peer makes the same call at the start of its walk, so loading the unit counts on both
    // sides.
    files.celek->NactiCelek();
    auto writer = kernel::MakeElement<TExportLHCtoXML>();
    writer->SetFileName(path);
    writer->GetDTD()->SetTemplateDTDFileName(kDtd);
    writer->SetLesniCelek(files.celek.get());
    writer->SetRUR(true);
    writer->SetForestModel(files.model.get());
    writer->SetLayers(files.layers.get());
    // Must match the name given to the layer in Workspace.
    writer->SetKLONames("cesty");
    // Runs last, when the file name, the unit, the model and the layers are all set.
    writer->DoIt();
}

// --- The peer: the same walk, values asked of each object by name, written by xmlTextWriter ---

class PeerWriter
{
public:
    // Keeps a reference to the workspace, which must outlive the writer.
    PeerWriter(Workspace& files, const std::string& path) : m_files(files)
    {
        // The 0 turns compression off, so the file size used for MB/s is that of plain text.
        m_writer = xmlNewTextWriterFilename(path.c_str(), 0);
        xmlTextWriterSetIndent(m_writer, 1);
        // Indenting with an empty string puts elements on lines of their own without leading
        // blanks.
        xmlTextWriterSetIndentString(m_writer, BAD_CAST "");
    }
    // Closes the file. The benchmark uses a temporary PeerWriter inside its timed lambda, so the
    // closing is timed too.
    ~PeerWriter() { xmlFreeTextWriter(m_writer); }

    // Walks two structures in step: the descriptive unit supplies the attributes, and the graphic
    // model, moved to the same unit by key, supplies the outline. Compartments are loaded one at a
    // time; the KLO lines follow the last of them, still inside the LHC element.
    void Write()
    {
        // xmlTextWriter takes UTF-8 and converts it to the named encoding, so that conversion is
        // part of the peer's time.
        xmlTextWriterStartDocument(m_writer, "1.0", "Windows-1250", nullptr);
        xmlTextWriterStartElement(m_writer, BAD_CAST "DATAISLH");
        m_files.celek->NactiCelek();
        TLHC* header = m_files.celek->GetLHC();
        Tgis_ForestModel& model = *m_files.model;
        // Makes the model's LHC the current one, which the outline below and the look-ups by key
        // start from.
        model.SetActualLHC(model.FindElementClass<Tgis_LHC>());
        Start("LHC", *header);
        Outline("LHC_OBRAZ", model.GetActualLHC());
        const std::size_t count = m_files.celek->GetSeznamOddeleni().size();
        for (std::size_t i = 0; i < count; ++i)
        {
            // Asked for anew in each round, because the load at the end of the loop moves the
            // header on to the next compartment.
            TOddeleni* compartment = header->GetOddeleni();
            // Each round starts with no current LS, and the compartment is then looked up by its
            // number alone.
            model.SetActualLS(nullptr);
            model.FindOddeleni(compartment->GetODD());
            Start("ODD", *compartment);
            Outline("ODD_OBRAZ", model.GetActualOddeleni());
            for (int d = 0; d < compartment->GetDilecMN()->ElementsCount(); ++d)
                WriteSubCompartment(*static_cast<TDilec*>(compartment->GetDilecMN()->Get(d)));
            End();
            // Skipped after the last compartment: with 300 of them it runs 299 times. It comes
            // after the end tag because everything below the present compartment must be written
            // before the next one is loaded.
            if (i + 1 < count)
                m_files.celek->NactiDalsiOddeleni(false);
        }
        TEntity* lines = static_cast<TEntity*>(m_files.layers->Get(0));
        for (int i = 0; i < lines->ElementsCount(); ++i)
        {
            auto* line = static_cast<TGeometryElement*>(lines->Get(i));
            StartGraphic("KLO", *line, "cesty");
            xmlTextWriterStartElement(m_writer, BAD_CAST "LIN_OBRAZ");
            // An open line: its eight vertices give eight points, with no closing one.
            Points(*line->GetGeometry(), false);
            End();
            End();
        }
        // Closes LHC, then DATAISLH.
        End();
        End();
        xmlTextWriterEndDocument(m_writer);
    }

private:
    // Expects the model to stand at the compartment that owns this sub-compartment. Each look-up
    // narrows the position for the next one: sub-compartment, then stand, then group. Calling them
    // in another order would search under the wrong parent.
    void WriteSubCompartment(TDilec& subCompartment)
    {
        Tgis_ForestModel& model = *m_files.model;
        Start("DIL", subCompartment);
        Outline("DIL_OBRAZ", model.FindDilec(subCompartment.GetDIL()));
        for (int p = 0; p < subCompartment.GetPorostMN()->ElementsCount(); ++p)
        {
            auto& stand = *static_cast<TPorost*>(subCompartment.GetPorostMN()->Get(p));
            // The result is not used: a stand is written without an outline, and the call only
            // moves the model so that the groups below are searched in this stand.
            model.FindPorost(stand.GetPOR());
            Start("POR", stand);
            for (int k = 0; k < stand.GetKategorie1MN()->ElementsCount(); ++k)
            {
                // These have no children here, so the element is closed at once.
                Start("KAT", *stand.GetKategorie1MN()->Get(k));
                End();
            }
            for (int g = 0; g < stand.GetPorostniSkupinaMN()->ElementsCount(); ++g)
            {
                auto& group = *static_cast<TPorostniSkupina*>(stand.GetPorostniSkupinaMN()->Get(g));
                Start("PSK", group);
                // The key is read by property name and stripped of its blanks before the model is
                // searched with it.
                Outline("PSK_OBRAZ", model.FindSkupina(forestplan::WithoutBlanks(GetPropStringByName(&group, "PSK"))));
                for (int e = 0; e < group.GetEtazMN()->ElementsCount(); ++e)
                {
                    auto& storey = *static_cast<TEtaz*>(group.GetEtazMN()->Get(e));
                    Start("ETZ", storey);
                    for (int t = 0; t < storey.GetDrevinaMN()->ElementsCount(); ++t)
                    {
                        auto& tree = *static_cast<TDrevina*>(storey.GetDrevinaMN()->Get(t));
                        Start("DRV", tree);
                        for (int s = 0; s < tree.GetPoskozeniMN()->ElementsCount(); ++s)
                        {
                            Start("POS", *tree.GetPoskozeniMN()->Get(s));
                            End();
                        }
                        End();
                    }
                    End();
                }
                End();
            }
            for (int b = 0; b < stand.GetBezlesiMN()->ElementsCount(); ++b)
            {
                TElement& land = *stand.GetBezlesiMN()->Get(b);
                Start("BZL", land);
                // These units are found by the same call as the groups, so in the graphic model
                // they lie at group level under the current stand. Their key is passed as it is
                // read.
                Outline("BZL_OBRAZ", model.FindSkupina(GetPropStringByName(&land, "BZL")));
                End();
            }
            End();
        }
        End();
    }

    // The element must be declared in the DTD, since the result of the search is used directly.
    // The search is repeated for every start tag and counts in the peer's time.
    Txs_Attributes* Attributes(const char* element)
    {
        return m_files.dtd->GetDTDElements()->FindModel(element, false)->GetAttributes();
    }

    /// The start tag with every attribute of the DTD: the property with "_xml", else the property, by name.
    void Start(const char* element, TElement& object)
    {
        xmlTextWriterStartElement(m_writer, BAD_CAST element);
        Txs_Attributes* attributes = Attributes(element);
        for (int i = 0; i < attributes->ElementsCount(); ++i)
        {
            const std::string& name = attributes->GetAttribute(i)->GetName();
            // For an attribute PSK the object is first asked for a property PSK_xml; an index of 0
            // or more means it has one, and its value is taken. Otherwise PSK itself is read. An
            // empty value still gives an attribute, so every element carries its full list.
            const std::string xmlName = name + "_xml";
            const std::string value = GetPropIndex(&object, xmlName) >= 0 ? GetPropStringByName(&object, xmlName)
                                                                          : GetPropStringByName(&object, name);
            xmlTextWriterWriteAttribute(m_writer, BAD_CAST name.c_str(), BAD_CAST value.c_str());
        }
    }

    // The counterpart of Start for objects of a layer, whose properties are not named like the
    // attributes. The element stays open for the caller to close.
    void StartGraphic(const char* element, TElement& object, const char* layer)
    {
        xmlTextWriterStartElement(m_writer, BAD_CAST element);
        Txs_Attributes* attributes = Attributes(element);
        for (int i = 0; i < attributes->ElementsCount(); ++i)
        {
            const std::string& name = attributes->GetAttribute(i)->GetName();
            const std::string tail = std::string(forestplan::NameTail(name));
            // The tests run in order: the whole name "L_" takes the layer's name, a tail beginning
            // with DRUH takes the property Group, and the rest read the property named by the
            // tail.
            const std::string value = name == "L_"               ? std::string(layer)
                                      : tail.starts_with("DRUH") ? GetPropStringByName(&object, "Group")
                                                                 : GetPropStringByName(&object, tail);
            xmlTextWriterWriteAttribute(m_writer, BAD_CAST name.c_str(), BAD_CAST value.c_str());
        }
    }

    // Takes no name and closes the innermost open element, so each start needs exactly one End in
    // nesting order; a missing one would shift all the later closings.
    void End() { xmlTextWriterEndElement(m_writer); }

    // The unit must have been found in the model and have a geometry, as both are used without a
    // test. Points closes its own element, so the three calls at the end close P, MP and the
    // outline.
    void Outline(const char* element, TGeometryElement* unit)
    {
        xmlTextWriterStartElement(m_writer, BAD_CAST element);
        xmlTextWriterStartElement(m_writer, BAD_CAST "MP");
        xmlTextWriterStartElement(m_writer, BAD_CAST "P");
        Points(*unit->GetGeometry(), true);
        End();
        End();
        End();
    }

    // The geometry must be a TPolyElement, because the cast is not checked. With `ring` set it
    // must also have at least one vertex, which is read again to close the outline.
    void Points(const TGeometry& geometry, bool ring)
    {
        space::VertexReader vertices(static_cast<const TPolyElement&>(geometry));
        xmlTextWriterStartElement(m_writer, BAD_CAST "L");
        // A ring runs one step further than its vertices: for 40 vertices `i` goes from 0 to 40,
        // and at 40 vertex 0 is written again, giving 41 points.
        for (int i = 0; i < vertices.Count() + (ring ? 1 : 0); ++i)
        {
            const TDoubleCoord point = space::VertexValue(vertices.At(i == vertices.Count() ? 0 : i));
            xmlTextWriterStartElement(m_writer, BAD_CAST "B");
            // The formatted string is a temporary that lives until the call returns, so the
            // pointer passed stays valid.
            xmlTextWriterWriteAttribute(m_writer, BAD_CAST "S",
                                        BAD_CAST forestplan::PointValue(point.X, point.Y).c_str());
            End();
        }
        End();
    }

    Workspace& m_files;
    xmlTextWriterPtr m_writer = nullptr;
};

// Takes the time of one iteration, which is one whole file, and must be called after the run, when
// the file is there to be measured. Both sides report under the same case name, which is what
// pairs them in the ratio.
void Report(benchmark::State& state, const std::string& path, const char* side, double nanoseconds)
{
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    // A file of 50,000,000 bytes written in 2e9 ns gives 50 MB / 2 s = 25 MB/s.
    const double megabytesPerSecond = bytes / 1e6 / (nanoseconds / 1e9);
    if (std::string(side) == "ours")
        bench::PeerRatios::Instance().Ours("forest-plan XML", state, nanoseconds, 1.5);
    else
        bench::PeerRatios::Instance().Peer("forest-plan XML", state, nanoseconds);
    bench::PeerRatios::Instance().Note(std::string("forest-plan XML ") + side,
                                       std::string(side) + ": " + std::to_string(megabytesPerSecond) + " MB/s");
}

void BM_TExportLHCtoXML_Write(benchmark::State& state)
{
    Workspace& files = Files();
    const std::string path = files.Path("ours.xml");
    // Each iteration writes over the same file; the last one stays for the reading benchmarks.
    const double time = bench::NanosecondsPerIteration(state, [&] { WriteOurs(files, path); });
    Report(state, path, "ours", time);
}

/// The writer's file, written once when no benchmark before has written it.
std::string WrittenFile(Workspace& files)
{
    const std::string path = files.Path("ours.xml");
    // Lets a reading benchmark run alone under a filter. The callers ask for the path before their
    // clock starts, so this write is not timed.
    if (!std::filesystem::exists(path))
        WriteOurs(files, path);
    return path;
}

void BM_TLHC_XMLLoader_Read(benchmark::State& state)
{
    Workspace& files = Files();
    const std::string path = WrittenFile(files);
    const double time = bench::NanosecondsPerIteration(state, [&] {
        // The model and layers are new in each iteration, so every read fills empty ones; making
        // and freeing them is part of the time.
        auto model = kernel::MakeElement<Tgis_ForestModel>();
        auto layers = kernel::MakeElement<TOwnerEntity>();
        auto reader = kernel::MakeElement<TLHC_XMLLoader>();
        reader->SetLHCModel(model.get());
        reader->SetLayers(layers.get());
        reader->SetFileName(path);
        reader->DoIt();
        // Frees the reader while the model and layers it was given still exist.
        reader.reset();
    });
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    bench::PeerRatios::Instance().Ours("forest-plan XML read", state, time, 3.0);
    bench::PeerRatios::Instance().Note("forest-plan XML read ours",
                                       "ours: " + std::to_string(bytes / 1e6 / (time / 1e9)) + " MB/s");
}

void BM_LibXml2_TextReader_ForestPlan(benchmark::State& state)
{
    Workspace& files = Files();
    const std::string path = WrittenFile(files);
    std::int64_t elements = 0;
    const double time = bench::NanosecondsPerIteration(state, [&] {
        xmlTextReaderPtr reader = xmlReaderForFile(path.c_str(), nullptr, 0);
        std::size_t values = 0;
        // The call returns 1 for as long as there is a node to visit.
        while (xmlTextReaderRead(reader) == 1)
        {
            // End tags and text are passed over; only start tags have attributes to read.
            if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT)
                continue;
            ++elements;
            // From an element the first call goes to its first attribute, and the loop ends after
            // the last.
            while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                if (const xmlChar* value = xmlTextReaderConstValue(reader))
                    values += static_cast<std::size_t>(xmlStrlen(value));
        }
        xmlFreeTextReader(reader);
        // Keeps the compiler from dropping the sum and the reads behind it.
        benchmark::DoNotOptimize(values);
    });
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    // The count grows over all iterations, so it is divided to give the elements of one file.
    state.counters["elements"] = static_cast<double>(elements / std::max<std::int64_t>(state.iterations(), 1));
    bench::PeerRatios::Instance().Peer("forest-plan XML read", state, time);
    bench::PeerRatios::Instance().Note("forest-plan XML read peer",
                                       "peer: " + std::to_string(bytes / 1e6 / (time / 1e9)) + " MB/s");
}

void BM_TLHC_XMLLoader_ImportIntoRur98Set(benchmark::State& state)
{
    Workspace& files = Files();
    const std::string path = WrittenFile(files);
    std::int64_t rows = 0;
    double total = 0;
    for (auto _ : state)
    {
        // A new set each time: only the import itself is timed.
        state.PauseTiming();
        // Clears what the previous round imported, so the rows counted below come from one import.
        std::filesystem::remove_all(files.folder / "rur");
        testsupport::Rur98SetBuilder set((files.folder / "rur").string());
        set.Write();
        state.ResumeTiming();
        // The ratio rests on this thread clock, summed in `total`, and not on the benchmark's own
        // timer.
        const double start = bench::ThreadNanoseconds();
        auto reader = kernel::MakeElement<TLHC_XMLLoader>();
        reader->SetProgramFolder(set.Program());
        reader->SetPripravLesniCelekZAdresare(set.Data());
        reader->SetFileName(path);
        reader->DoIt();
        // Ending the unit and freeing the reader lie inside the clock, so their cost counts as
        // import; the tables are opened for counting only afterwards.
        reader->SetUkonciLesniCelek(true);
        reader.reset();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        // Each table on its own: a data module's detail tables count the rows of their current master row only.
        for (const char* name : {"ODDELENI", "DILEC", "POROST", "PS", "ETAZ", "DREVINA", "POSKOZ", "BEZLESI"})
        {
            platform::db::Session session;
            // Given to the session before the table is opened through it.
            session.AddPassword(platform::db::Settings().tableSetPassword);
            platform::db::Table table(session);
            table.SetTableName(set.File(name));
            table.Open();
            // Adds up over the eight tables and over all iterations; the division below brings it
            // back to one import.
            rows += table.RecordCount();
        }
        state.ResumeTiming();
    }
    const double time = total / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    // With 60,000 rows in 3e9 ns the note would read 20,000 rows/s.
    const double perIteration =
        static_cast<double>(rows) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["rows"] = perIteration;
    bench::PeerRatios::Instance().Ours(kIntoSetCase, state, time, kIntoSetGoal);
    bench::PeerRatios::Instance().Note("forest-plan XML import",
                                       "import: " + std::to_string(bytes / 1e6 / (time / 1e9)) + " MB/s, " +
                                           std::to_string(perIteration / (time / 1e9)) + " rows/s");
}

/// The set the import wrote, imported once when no benchmark before has done it.
const testsupport::Rur98SetBuilder& ImportedSet(Workspace& files)
{
    static std::unique_ptr<testsupport::Rur98SetBuilder> imported;
    if (!imported)
    {
        // A folder apart from "rur", which the import benchmark deletes in each round.
        const std::filesystem::path folder = files.folder / "rur-floor";
        imported = std::make_unique<testsupport::Rur98SetBuilder>(folder.string());
        imported->Write();
        auto reader = kernel::MakeElement<TLHC_XMLLoader>();
        reader->SetProgramFolder(imported->Program());
        reader->SetPripravLesniCelekZAdresare(imported->Data());
        reader->SetFileName(WrittenFile(files));
        reader->DoIt();
        // The unit is ended and the reader freed before the set is returned, so the caller decodes
        // tables that the import has finished with.
        reader->SetUkonciLesniCelek(true);
    }
    return *imported;
}

/// What the import's own work costs with libraries built for it: libxml2's SAX reading every element and attribute
/// of the file, and SQLite writing the rows the import wrote (decoded by pxlib before the clock starts).
void BM_LibXml2Sax_SqliteRows_Floor(benchmark::State& state)
{
    Workspace& files = Files();
    const std::string path = WrittenFile(files);
    // Done once before the loop; the rounds write the same decoded rows.
    const std::vector<bench::DecodedTable> tables = bench::DecodeTables(ImportedSet(files));
    std::size_t values = 0;
    int round = 0;
    double total = 0;
    for (auto _ : state)
    {
        // A new name for each round (floor0.db, floor1.db) gives SQLite an empty database to start
        // from.
        const std::string file = files.Path("floor" + std::to_string(round++) + ".db");
        const double start = bench::ThreadNanoseconds();
        // Zeroed, so every callback but the one set below is absent and the parser passes over
        // text and end tags.
        xmlSAXHandler handler{};
        // libxml2 calls startElementNs only when this marks the handler as SAX2.
        handler.initialized = XML_SAX2_MAGIC;
        // `context` is the address of `values`, passed to the parse call. The values are not
        // null-terminated, so a length is end minus start: for the third attribute, entry 14 minus
        // entry 13.
        handler.startElementNs = [](void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**,
                                    int count, int, const xmlChar** attributes) {
            // Each attribute: local name, prefix, URI, value start, value end.
            for (int i = 0; i < count; ++i)
                *static_cast<std::size_t*>(context) +=
                    static_cast<std::size_t>(attributes[i * 5 + 4] - attributes[i * 5 + 3]);
        };
        const bool parsed = xmlSAXUserParseFile(&handler, &values, path.c_str()) == 0;
        const int written = bench::WriteIntoSqlite(tables, file);
        total += bench::ThreadNanoseconds() - start;
        std::filesystem::remove(file);
        // Tested after the file is removed, so a failed round leaves nothing behind. Returning
        // here also keeps a floor that did only part of the work out of the ratio.
        if (!parsed || written <= 0)
        {
            state.SkipWithError("the floor did not read the file or write the rows");
            return;
        }
    }
    benchmark::DoNotOptimize(values);
    bench::PeerRatios::Instance().Peer(kIntoSetCase, state, total / static_cast<double>(state.iterations()));
}

void BM_LibXml2_TextWriter_ForestPlan(benchmark::State& state)
{
    Workspace& files = Files();
    const std::string path = files.Path("libxml2.xml");
    // One iteration opens, writes and closes a complete file.
    const double time = bench::NanosecondsPerIteration(state, [&] { PeerWriter(files, path).Write(); });
    Report(state, path, "peer", time);
}

} // namespace

// The iteration counts are fixed because one pass handles the whole file. Benchmarks run in the
// order registered, so without a filter this one leaves the file that the readers use.
BENCHMARK(BM_TExportLHCtoXML_Write)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TLHC_XMLLoader_Read)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LibXml2_TextReader_ForestPlan)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TLHC_XMLLoader_ImportIntoRur98Set)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibXml2Sax_SqliteRows_Floor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibXml2_TextWriter_ForestPlan)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    const int status = bench::RunAndPrintRatios(argc, argv);
    // Also deletes the scratch folder. If the filter chose no benchmark, the slot is empty and
    // this does nothing.
    WorkspaceSlot().reset();
    return status;
}
