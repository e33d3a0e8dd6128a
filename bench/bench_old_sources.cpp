// Reading an old LHP160 plan file of about 100,000 records into compartments of the forest model, record by record
// through the file reader: sub-compartments, stands by owner, stand groups, storeys, species, afforestation and
// damage. The floor reads the same file's lines and cuts every line into its 65 fields, which any reader of the
// format must do. Records per second are the items per second printed.
#include "bench/PeerRatio.h"
#include "bench/ScratchFolder.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/Lhp160Loader.h"
#include "forest/sources/TUnivStareLHP.h"
#include "testsupport/forest/Lhp160Writer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// 18 records a compartment.
constexpr int kCompartments = 5'556;
constexpr int kRecords = kCompartments * 18;
/// Ours builds a dozen model elements with their published properties per record; the floor only cuts text.
constexpr double kGoal = 10.0;
const char* const kCase = "100,000 LHP160 records";

const std::string& PlanFile()
{
    static const std::string path = [] {
        const fs::path& folder = bench::ScratchFolder("lhp160"); // removed when the program ends
        const std::string file = (folder / "123456.01V").string();
        testsupport::ZapisLhp160(file, testsupport::Lhp160Celek(kCompartments));
        return file;
    }();
    return path;
}

void BM_ReadIntoModel(benchmark::State& state)
{
    const std::string& file = PlanFile();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        kernel::ElementPtr<TUnivStareLHP> reader = kernel::MakeElement<TUnivStareLHP>();
        reader->SetJmenoSouboru(file);
        reader->Open();
        int compartments = 0;
        while (!reader->Eof())
        {
            kernel::ElementPtr<TOddeleni> odd(forest_sources::NactiOddeleni_LHP(*reader, nullptr));
            compartments += odd != nullptr;
        }
        if (compartments != kCompartments)
            std::abort();
    });
    state.SetItemsProcessed(state.iterations() * kRecords);
    bench::PeerRatios::Instance().Ours(kCase, state, ns, kGoal);
}
BENCHMARK(BM_ReadIntoModel)->Unit(benchmark::kMillisecond);

void BM_LinesAndColumns(benchmark::State& state)
{
    const std::string& file = PlanFile();
    static constexpr int kWidths[] = {5, 1, 2, 2, 1, 2, 3, 1, 2, 3, 2, 2, 1, 1, 5, 3, 4, 3, 3, 5, 3, 2,
                                      3, 3, 4, 2, 2, 2, 1, 4, 3, 5, 2, 2, 2, 2, 1, 2, 4, 5, 3, 4, 2, 4,
                                      2, 1, 4, 2, 1, 4, 2, 1, 4, 2, 1, 4, 2, 2, 1, 2, 1, 1, 2, 2, 1};
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        std::size_t bytes = 0;
        int records = 0;
        while (std::getline(in, line))
        {
            std::size_t at = 0;
            for (const int width : kWidths)
            {
                const std::string field = at < line.size() ? line.substr(at, static_cast<std::size_t>(width)) : "";
                bytes += field.size();
                at += static_cast<std::size_t>(width);
            }
            ++records;
        }
        benchmark::DoNotOptimize(bytes);
        if (records != kRecords)
            std::abort();
    });
    state.SetItemsProcessed(state.iterations() * kRecords);
    bench::PeerRatios::Instance().Peer(kCase, state, ns);
}
BENCHMARK(BM_LinesAndColumns)->Unit(benchmark::kMillisecond);

} // namespace
