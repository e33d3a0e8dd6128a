// Loading and saving a generated forest unit of 300 compartments and 4,000 stands (about 73,000 rows over all data
// tables) through the Rur98 data module, beside pxlib reading every record of the same tables and writing the same
// records (read before its clock starts) into tables of its own (PX_put_record). The save is timed as the tools
// save: into copies of the set's tables, checked and put in place of the set's. Each side prints rows per second;
// the ratio line compares the times; the saved set is checked against the source with pxlib.
#include "bench/PeerRatio.h"
#include "bench/PxlibPeer.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/Rur98Layout.h"
#include "forest/sources/Rur98Loader.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/TOvr98.h"
#include "forest/sources/TableSetSaving.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace rur98 = forest_sources::rur98;

/// The model keeps its values and names; the loader and saver add the per-row look-ups and the row numbering.
constexpr double kLoadGoal = 30.0;
/// Saving writes each row once, as pxlib does, plus the model's values and the copies' check and replacing.
constexpr double kSaveGoal = 2.0;
const char* const kLoadCase = "load of 300 compartments, 4,000 stands";
const char* const kSaveCase = "save of 300 compartments, 4,000 stands";

struct GeneratedSet
{
    std::string root = (fs::temp_directory_path() / ("quorda-bench-rur98-" + std::to_string(::getpid()))).string();
    testsupport::Rur98SetBuilder builder{root + "/zdroj"};
    int rows = 0;

    GeneratedSet()
    {
        ::setenv("XDG_DATA_HOME", (root + "/kopie").c_str(), 1);
        testsupport::Rur98UnitSize size;
        size.compartments = 300;
        size.subcompartmentsPerCompartment = 2;
        size.stands = 4000;
        size.groupsPerStand = 1;
        size.storeysPerGroup = 1;
        size.speciesPerStorey = 3;
        size.landPerStand = 1;
        size.textLength = 200;
        rows = testsupport::GenerateRur98Unit(builder, size).Total();
        builder.Write();
    }
    ~GeneratedSet() { fs::remove_all(root); }
};

GeneratedSet& Set()
{
    static GeneratedSet set;
    return set;
}

struct Unit
{
    kernel::ElementPtr<TLHC> header = kernel::MakeElement<TLHC>();
    std::vector<kernel::ElementPtr<TOddeleni>> compartments;
};

Unit Load(forest_sources::TOvr98& module)
{
    Unit unit;
    module.TB_LHC.First();
    module.TB_ODD.First();
    forest_sources::NactiLHC_DB98(*unit.header, module);
    while (!module.TB_ODD.Eof())
        unit.compartments.emplace_back(forest_sources::NactiOddeleni_DB98(module));
    return unit;
}

void BM_LoadUnit(benchmark::State& state)
{
    GeneratedSet& set = Set();
    forest_sources::TOvr98 module(set.builder.Umisteni());
    module.FormCreate();
    const double ns = bench::NanosecondsPerIteration(state, [&] { benchmark::DoNotOptimize(Load(module)); });
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(set.rows) * 1e9 / ns);
    bench::PeerRatios::Instance().Ours(kLoadCase, state, ns, kLoadGoal);
}
BENCHMARK(BM_LoadUnit)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Every record of every data table of the set, read with pxlib.
void BM_PxlibReadTables(benchmark::State& state)
{
    GeneratedSet& set = Set();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (const rur98::TableLayout& table : rur98::Tables())
        {
            if (table.database != rur98::Database::Data)
                continue;
            pxdoc_t* doc = bench::NewPxlibDocument();
            if (PX_open_file(doc, set.builder.File(table.name).c_str()) < 0)
            {
                PX_delete(doc);
                continue;
            }
            std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc)));
            for (int r = 0; r < PX_get_num_records(doc); ++r)
                benchmark::DoNotOptimize(PX_get_record(doc, r, record.data()));
            PX_close(doc);
            PX_delete(doc);
        }
    });
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(set.rows) * 1e9 / ns);
    bench::PeerRatios::Instance().Peer(kLoadCase, state, ns);
}
BENCHMARK(BM_PxlibReadTables)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The records of a table as pxlib counts them; -1 when pxlib cannot open it.
int PxlibRecordCount(const std::string& file)
{
    pxdoc_t* doc = bench::NewPxlibDocument();
    if (PX_open_file(doc, file.c_str()) < 0)
    {
        PX_delete(doc);
        return -1;
    }
    const int count = PX_get_num_records(doc);
    PX_close(doc);
    PX_delete(doc);
    return count;
}

void BM_SaveUnit(benchmark::State& state)
{
    GeneratedSet& set = Set();
    forest_sources::TOvr98 source(set.builder.Umisteni());
    source.FormCreate();
    Unit unit = Load(source);
    int round = 0;
    double total = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        testsupport::Rur98SetBuilder target(set.root + "/cil" + std::to_string(round++));
        target.Write();
        auto module = std::make_unique<forest_sources::TOvr98>(target.Umisteni());
        module->FormCreate();
        module->TB_LHC.First();
        state.ResumeTiming();
        // As the tools save: into copies of the set's tables, which replace the set's when the unit is whole.
        const double start = bench::ThreadNanoseconds();
        forest_sources::TableSetSaving save(*module);
        module->VymazZdroj(false);
        forest_sources::UlozLHC_DB98(*unit.header, *module);
        for (auto& compartment : unit.compartments)
            forest_sources::UlozOddeleni_DB98(*compartment, *module);
        save.Dokonci();
        total += bench::ThreadNanoseconds() - start;
    }
    // The saved set holds the rows pxlib copies: table by table as many records as the source, as pxlib reads them.
    const testsupport::Rur98SetBuilder saved(set.root + "/cil" + std::to_string(round - 1));
    for (const rur98::TableLayout& table : rur98::Tables())
    {
        if (table.database != rur98::Database::Data || table.name == "ID")
            continue;
        const int expected = PxlibRecordCount(set.builder.File(table.name));
        const int written = PxlibRecordCount(saved.File(table.name));
        if (expected != written)
        {
            state.SkipWithError((table.name + ": " + std::to_string(written) + " records saved, the source has " +
                                 std::to_string(expected))
                                    .c_str());
            return;
        }
    }
    const double ns = total / static_cast<double>(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(set.rows) * 1e9 / ns);
    bench::PeerRatios::Instance().Ours(kSaveCase, state, ns, kSaveGoal);
}
BENCHMARK(BM_SaveUnit)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The same records written into new tables of pxlib's own, record by record. The records are read before the
/// clock starts (pxlib finds a record by its number from the first block on, which would time its reading, not
/// its writing), so the rows per second printed are pxlib's writing alone.
void BM_PxlibWriteTables(benchmark::State& state)
{
    GeneratedSet& set = Set();
    struct Field
    {
        std::string name;
        char type;
        int length;
    };
    struct Source
    {
        std::string name;
        std::vector<Field> fields;
        std::vector<std::vector<char>> records;
    };
    std::vector<Source> sources;
    for (const rur98::TableLayout& table : rur98::Tables())
    {
        if (table.database != rur98::Database::Data)
            continue;
        pxdoc_t* doc = bench::NewPxlibDocument();
        if (PX_open_file(doc, set.builder.File(table.name).c_str()) < 0)
        {
            PX_delete(doc);
            continue;
        }
        Source& source = sources.emplace_back();
        source.name = table.name;
        for (int i = 0; i < PX_get_num_fields(doc); ++i)
        {
            const pxfield_t* field = PX_get_field(doc, i);
            source.fields.push_back({field->px_fname, field->px_ftype, field->px_flen});
        }
        for (int r = 0; r < PX_get_num_records(doc); ++r)
        {
            std::vector<char>& record = source.records.emplace_back(static_cast<std::size_t>(PX_get_recordsize(doc)));
            PX_get_record(doc, r, record.data());
        }
        PX_close(doc);
        PX_delete(doc);
    }
    int written = 0;
    int round = 0;
    double total = 0;
    for (auto _ : state)
    {
        const std::string folder = set.root + "/px" + std::to_string(round++);
        fs::create_directories(folder);
        written = 0;
        const double start = bench::ThreadNanoseconds();
        for (Source& source : sources)
        {
            const int fieldCount = static_cast<int>(source.fields.size());
            auto* fields =
                static_cast<pxfield_t*>(std::calloc(static_cast<std::size_t>(fieldCount), sizeof(pxfield_t)));
            for (int i = 0; i < fieldCount; ++i)
            {
                const Field& field = source.fields[static_cast<std::size_t>(i)];
                fields[i].px_fname = strdup(field.name.c_str());
                fields[i].px_ftype = field.type;
                fields[i].px_flen = field.length;
            }
            pxdoc_t* copy = bench::NewPxlibDocument();
            FILE* file = std::fopen((folder + "/" + source.name + ".DB").c_str(), "w+b");
            PX_create_fp(copy, fields, fieldCount, file, pxfFileTypNonIndexDB);
            copy->px_stream->close = px_true;
            for (std::vector<char>& record : source.records)
                written += PX_put_record(copy, record.data()) >= 0 ? 1 : 0;
            PX_close(copy);
            PX_delete(copy);
        }
        total += bench::ThreadNanoseconds() - start;
    }
    const double ns = total / static_cast<double>(state.iterations());
    const double rowsPerSecond = static_cast<double>(written) * 1e9 / ns;
    state.counters["rows/s"] = benchmark::Counter(rowsPerSecond);
    bench::PeerRatios::Instance().Peer(kSaveCase, state, ns);
    bench::PeerRatios::Instance().Note("pxlib save", "pxlib wrote " + std::to_string(written) + " rows at " +
                                                         std::to_string(static_cast<long>(rowsPerSecond)) +
                                                         " rows/s (its own writing only, as measured in this run)");
}
BENCHMARK(BM_PxlibWriteTables)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
