// Reads a generated PP.FST of 200 MB (QUORDA_BENCH_FST_MB sets another size) row by row with the FST data reader,
// beside the floor: a plain split of the same file at its value separators and line ends, through a buffer of the
// same size, keeping each row's values. Then the whole file is imported into a forest unit compartment by
// compartment, as opening an FST folder does. Prints MB/s, rows per second and the ratio of the read to the split.
#include "PeerRatio.h"
#include "bench/ScratchFolder.h"

#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/FstDataReader.h"
#include "exchange/forestplan/FstServices.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "kernel/TElement.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kReadGoal = 2.0;
constexpr const char* kRead = "FST data file read row by row";

std::int64_t Megabytes()
{
    const char* text = std::getenv("QUORDA_BENCH_FST_MB");
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? value : 200;
}

struct Generated
{
    std::string folder;
    std::string file;
    std::int64_t bytes = 0;
    std::int64_t rows = 0;
};

/// A folder of the standard whose PP.FST has species rows of 2,000-row compartments, with empty companions.
const Generated& Folder()
{
    static const Generated generated = [] {
        Generated made;
        made.folder = bench::ScratchFolder("fst").string();
        made.file = made.folder + "/PP.FST";
        const std::vector<std::string> columns = {"ODD",  "DIL",   "POR",      "PSK",   "PSK_P0",
                                                  "LT",   "ETAZ",  "VEK",      "ZAKM",  "DR_ZKR",
                                                  "ZAST", "VYSKA", "TLOUSTKA", "BON_A", "PSK_TEXT"};
        const std::int64_t target = Megabytes() * 1000 * 1000;
        std::string rows;
        std::int64_t count = 0;
        static const char* const species[] = {"SM", "BK", "JD", "BO", "DB"};
        // The rows first, to know their count for the header.
        while (static_cast<std::int64_t>(rows.size()) < target)
        {
            const std::int64_t odd = count / 2000 + 1;
            const std::int64_t group = count / 10;
            rows += std::to_string(odd) + ";" + static_cast<char>('a' + group % 3) + ";" +
                    std::to_string(group % 50 + 1) + ";" + std::to_string(group % 7 + 1) + ";" +
                    std::to_string(group % 900) + ".25;3K;" + std::to_string(count % 2 + 1) + ";" +
                    std::to_string(count % 140) + ";9;" + species[count % 5] + ";20;25;32;28;" +
                    "Porost na svahu u lesni cesty\r\n";
            ++count;
        }
        std::string header = ";\r\n,\r\n" + std::to_string(columns.size()) + "\r\n";
        for (const std::string& column : columns)
            header += column + "\r\n";
        header += std::to_string(count) + "\r\n";
        std::ofstream(made.file, std::ios::binary) << header << rows;
        const std::string empty = ";\r\n,\r\n3\r\nODD\r\nDIL\r\nPOR\r\n0\r\n";
        std::ofstream(made.folder + "/BZL.FST", std::ios::binary) << empty;
        std::ofstream(made.folder + "/JP.FST", std::ios::binary) << empty;
        std::ofstream(made.folder + "/LHC.FST", std::ios::binary) << ";\r\n,\r\n1\r\nLHC_KOD\r\n1\r\n123\r\n";
        std::ofstream(made.folder + "/KATALOG.FST", std::ios::binary) << "98\r\n";
        made.bytes = static_cast<std::int64_t>(std::filesystem::file_size(made.file));
        made.rows = count;
        return made;
    }();
    return generated;
}

void Rates(benchmark::State& state, double nanoseconds)
{
    const Generated& input = Folder();
    state.counters["MB/s"] = static_cast<double>(input.bytes) / 1e6 / (nanoseconds / 1e9);
    state.counters["rows/s"] = static_cast<double>(input.rows) / (nanoseconds / 1e9);
}

void BM_ReadRows(benchmark::State& state)
{
    const Generated& input = Folder();
    std::int64_t rows = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        TPrenasecZeStandarduData reader(input.file);
        rows = 0;
        while (reader.NactiRadek() && !reader.Konec())
        {
            benchmark::DoNotOptimize(reader.Radek().data());
            ++rows;
        }
    });
    if (rows != input.rows)
        state.SkipWithError("the reader did not read every row");
    Rates(state, ns);
    bench::PeerRatios::Instance().Ours(kRead, state, ns, kReadGoal);
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same bytes through the same buffer size, cut at the separators, each row's values kept.
void BM_PlainSplit(benchmark::State& state)
{
    const Generated& input = Folder();
    std::int64_t rows = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        std::FILE* file = std::fopen(input.file.c_str(), "rb");
        std::vector<char> buffer(TPrenasecZeStandarduData::kVelikostBloku);
        std::vector<std::string> values(15);
        std::size_t column = 0;
        int lines = 0;
        rows = 0;
        while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file))
            for (std::size_t i = 0; i < n; ++i)
            {
                const char c = buffer[i];
                if (c == '\n')
                {
                    // The header's lines are not rows.
                    if (++lines > 19)
                        ++rows;
                    benchmark::DoNotOptimize(values.data());
                    column = 0;
                    values[0].clear();
                }
                else if (c == ';' && column + 1 < values.size())
                    values[++column].clear();
                else if (c != '\r')
                    values[column] += c;
            }
        std::fclose(file);
    });
    if (rows != input.rows)
        state.SkipWithError("the split did not count every row");
    Rates(state, ns);
    bench::PeerRatios::Instance().Peer(kRead, state, ns);
}
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole file into a forest unit, one compartment at a time, as opening the folder and walking it does.
void BM_ImportIntoForestUnit(benchmark::State& state)
{
    const Generated& input = Folder();
    ForestPlan_Initialize();
    std::size_t compartments = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        auto unit = kernel::MakeElement<TLesniCelek>();
        unit->UrciZdroj(false, input.folder);
        unit->NactiCelek();
        compartments = unit->GetSeznamOddeleni().size();
        for (std::size_t i = 1; i < compartments; ++i)
            unit->NactiDalsiOddeleni(false);
    });
    if (compartments == 0)
        state.SkipWithError("no compartment was read");
    Rates(state, ns);
    bench::PeerRatios::Instance().Note(
        "fst import", "import of the FST file into a forest unit: " + std::to_string(compartments) + " compartments, " +
                          std::to_string(static_cast<long long>(static_cast<double>(input.rows) / (ns / 1e9))) +
                          " rows/s");
}
BENCHMARK(BM_ImportIntoForestUnit)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
