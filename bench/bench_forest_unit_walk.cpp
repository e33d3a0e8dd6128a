// A forest unit of 200 compartments (5,000 stand groups each) walked compartment by compartment through a data
// module that builds them in memory, with 20,000 owner transformations applied on the way; beside it the same
// compartments built and freed without the unit, the floor. The ratio says what the walk costs beyond building;
// the peak resident memory shows that the unit holds one compartment at a time.
#include "PeerRatio.h"

#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

// Both benchmarks build compartments with PostavOddeleni and report under the same name,
// "unit_walk", one as Ours and one as Peer, which is how the ratio pairs them. The walk reaches
// the builder indirectly: GeneratorServices is installed as the data source, hands the unit a
// Generator, and that builds one compartment per request. Changing the shape of a compartment
// therefore changes both sides of the ratio alike.
constexpr int kOddeleni = 200;
constexpr int kDilce = 10;
constexpr int kPorosty = 50;
constexpr int kSkupiny = 10;                 // 10 × 50 × 10 = 5,000 stand groups per compartment
constexpr int kTransformaciNaOddeleni = 100; // 20,000 in all

// Valid for 0 to 25 only; kDilce = 10 uses 'a' to 'j'.
std::string Pismeno(int i)
{
    return std::string(1, static_cast<char>('a' + i));
}

// The caller owns the result. At each level the getter is called after SetNovyPrvek, because the
// element it returns is the one filled next.
TOddeleni* PostavOddeleni(int odd)
{
    auto* compartment = kernel::NewElement<TOddeleniMoje>();
    compartment->SetODD(odd);
    TDilecMN* dilce = compartment->GetDilecMN();
    for (int d = 0; d < kDilce; ++d)
    {
        dilce->SetNovyPrvek(Pismeno(d));
        TDilec* dilec = dilce->GetDilec();
        dilec->SetDIL(Pismeno(d));
        TPorostMN* porosty = dilec->GetPorostMN();
        for (int p = 0; p < kPorosty; ++p)
        {
            porosty->SetNovyPrvek(std::to_string(p + 1));
            TPorost* porost = porosty->GetPorost();
            porost->SetPOR(std::to_string(p + 1));
            TPorostniSkupinaMN* skupiny = porost->GetPorostniSkupinaMN();
            for (int s = 0; s < kSkupiny; ++s)
            {
                skupiny->SetNovyPrvek(std::to_string(s + 1));
                skupiny->GetPorostniSkupina()->SetPSK(std::to_string(s + 1));
            }
        }
    }
    return compartment;
}

class Generator : public forest::UnitSource
{
public:
    void NactiHlavicku(TLHC& header) override { header.SetLHC_NAZ("Bench"); }
    // Must name the same numbers, 1 to 200, that NactiOddeleni hands out.
    std::vector<std::string> SeznamOddeleni(TLHC&) override
    {
        std::vector<std::string> list;
        for (int odd = 1; odd <= kOddeleni; ++odd)
            list.push_back(std::to_string(odd));
        return list;
    }
    void NaPrvniOddeleni() override { m_next = 1; }
    TOddeleni* NactiOddeleni() override { return JeKonec() ? nullptr : PostavOddeleni(m_next++); }
    // m_next is the next number to hand out, so the end is reported as soon as compartment 200 is
    // out (m_next = 201), and a further NactiOddeleni returns null.
    bool JeKonec() override { return m_next > kOddeleni; }

private:
    int m_next = 1;
};

class GeneratorServices : public forest::DataSourceServices
{
public:
    // Both arguments are ignored: whatever kind of source the unit asks for, it gets a fresh
    // Generator starting at compartment 1.
    std::unique_ptr<forest::UnitSource> VytvorZdroj(TLesniCelek&, std::uint8_t) override
    {
        return std::make_unique<Generator>();
    }
};

// A high-water mark of the whole process that never falls; Linux gives it in kilobytes.
long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Owner codes differ within a compartment but places repeat: i = 7 and i = 57 both give "h" and
// "8".
void PridejTransformace(TLesniCelek& unit)
{
    TTransforDleMajiteleMN* rows = unit.GetTransforDleMajiteleMN();
    for (int odd = 1; odd <= kOddeleni; ++odd)
        for (int i = 0; i < kTransformaciNaOddeleni; ++i)
        {
            auto* row = kernel::NewElement<TTransforDleMajitele>();
            row->SetODD(odd);
            row->SetDIL(Pismeno(i % kDilce));
            row->SetPOR(std::to_string(i % kPorosty + 1));
            row->SetMAJ_KOD(std::to_string(i));
            rows->AddElement(row);
        }
    // Rows arrive ordered by compartment only (i = 9 gives "j", i = 10 gives "a" again), so they
    // are sorted once after the last is added.
    rows->Setrid("OddDilPor", true);
}

} // namespace

static void BM_UnitWalk(benchmark::State& state)
{
    // Kept so that the earlier services can be put back after the timing.
    std::unique_ptr<forest::DataSourceServices> previous = forest::InstallZdroje(std::make_unique<GeneratorServices>());
    int walked = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        auto unit = kernel::MakeElement<TLesniCelek>();
        unit->GetCiselMevra();
        PridejTransformace(*unit);
        unit->SetProvadetTransformace(true);
        unit->SetZdroj(TLesniCelek::kRur98);
        unit->NactiCelek();
        // NactiCelek counts as loading the first compartment, so the loop has 199 left to add.
        walked = 1;
        while (!unit->JeKonecZdroje())
        {
            unit->NactiDalsiOddeleni(false);
            ++walked;
        }
    });
    forest::InstallZdroje(std::move(previous));
    state.counters["compartments/s"] = walked / (ns / 1e9);
    state.counters["peak_rss_MB"] = static_cast<double>(PeakResidentKilobytes()) / 1024.0;
    bench::PeerRatios::Instance().Ours("unit_walk", state, ns, 1.5);
    bench::PeerRatios::Instance().Note(
        "rss", "peak resident memory after the walk: " + std::to_string(PeakResidentKilobytes() / 1024) + " MB");
}
// Registered ahead of the floor, so the floor's allocations cannot raise the peak read here.
BENCHMARK(BM_UnitWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_CompartmentsWithoutUnit(benchmark::State& state)
{
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // Each compartment is freed before the next is built, so the time covers both and only one
        // is alive.
        for (int odd = 1; odd <= kOddeleni; ++odd)
            kernel::Free(PostavOddeleni(odd));
    });
    state.counters["compartments/s"] = kOddeleni / (ns / 1e9);
    bench::PeerRatios::Instance().Peer("unit_walk", state, ns);
}
BENCHMARK(BM_CompartmentsWithoutUnit)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
