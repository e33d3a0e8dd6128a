// A grid showing every published property of every stand group of a stand with 1,000 groups: each value read by
// the property's name (the column's name found in the class's property index, then read as text), names of codes
// looked up in the unit's code lists. Beside it the floor: the same number of values read as text from plain
// structs. The ratio says what reading through the published properties costs beyond bare data.
#include "PeerRatio.h"

#include "testsupport/forest/CodeListFixture.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TPorost.h"
#include "kernel/NumberText.h"
#include "kernel/PublishedProperties.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr int kSkupiny = 1000;

/// A unit whose code lists hold the area qualities and the vegetation zones, with one stand of 1,000 groups.
struct Porost
{
    codelists_test::CodeListFolder program;
    kernel::ElementPtr<TLesniCelek> unit;
    TPorost* porost = nullptr;
    std::vector<std::string> columns;

    Porost()
    {
        program.WriteCodeList("KVAL_P.DB", {{"1", "Katastr"}, {"2", "Mapa"}});
        program.WriteCodeList("CIS_LVS.DB", {{"3", "Dubobukový"}, {"4", "Bukový"}});
        unit = kernel::MakeElement<TLesniCelek>();
        TPorost* stand = unit->GetLHC()->AktualniPorostVzdy();
        TPorostniSkupinaMN* skupiny = stand->GetPorostniSkupinaMN();
        for (int i = 0; i < kSkupiny; ++i)
        {
            skupiny->SetNovyPrvek(std::to_string(i + 1));
            TPorostniSkupina* group = skupiny->GetPorostniSkupina();
            group->SetPSK(std::to_string(i + 1));
            group->SetPlocha(0.5 + i % 7);
            group->SetKVAL_P(1 + i % 2);
            group->SetLVS(3 + i % 2);
            group->SetLT("3K2");
            group->SetPSK_TEXT("poznámka NMD:x DTO:y");
        }
        porost = stand;
        TElement* first = skupiny->Get(0);
        for (int i = 0; i < GetPropCount(first); ++i)
            columns.push_back(GetPropName(first, i));
    }
};

/// The floor: a group as a plain struct with as many values as the group publishes.
struct Radek
{
    std::array<double, 24> areas{};
    std::array<std::string, 24> texts{};
};

} // namespace

static void BM_GroupsReadByName(benchmark::State& state)
{
    Porost data;
    TPorostniSkupinaMN* skupiny = data.porost->GetPorostniSkupinaMN();
    std::size_t characters = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (int g = 0; g < skupiny->ElementsCount(); ++g)
        {
            TElement* group = skupiny->Get(g);
            for (const std::string& column : data.columns)
                characters += GetPropString(group, GetPropIndex(group, column)).size();
        }
    });
    benchmark::DoNotOptimize(characters);
    state.counters["values"] = static_cast<double>(data.columns.size() * kSkupiny);
    bench::PeerRatios::Instance().Ours("stand_group_grid", state, ns, 400.0);
    bench::PeerRatios::Instance().Note("columns",
                                       "published properties per group: " + std::to_string(data.columns.size()));
}
BENCHMARK(BM_GroupsReadByName)->Unit(benchmark::kMillisecond);

static void BM_GroupsAsPlainStructs(benchmark::State& state)
{
    const std::size_t columns = Porost().columns.size();
    std::vector<Radek> rows(kSkupiny);
    for (int i = 0; i < kSkupiny; ++i)
        for (std::size_t c = 0; c < rows[i].areas.size(); ++c)
        {
            rows[i].areas[c] = 0.5 + static_cast<double>((i + c) % 7);
            rows[i].texts[c] = "text " + std::to_string(c);
        }
    std::size_t characters = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (const Radek& row : rows)
            for (std::size_t c = 0; c < columns; ++c)
            {
                const std::size_t slot = c % row.areas.size();
                characters += c % 2 == 0 ? kernel::FloatToStr(row.areas[slot]).size() : row.texts[slot].size();
            }
    });
    benchmark::DoNotOptimize(characters);
    bench::PeerRatios::Instance().Peer("stand_group_grid", state, ns);
}
BENCHMARK(BM_GroupsAsPlainStructs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
