// The flat stand view over a storey with three species: 1,000,000 properties read by name on the view (a mix of
// the unit, compartment, stand, stand group, storey and species levels), beside the same values read through the
// model's accessors along the header's chain of current elements, the floor; and one compiled condition tested
// over 100,000 views, beside the same test written with the accessors. No outside program does this work.
#include "PeerRatio.h"

#include "forest/model/ForestSets.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/TKolonkaDotazu.h"
#include "forest/sources/TLHCPrezCele.h"
#include "kernel/PublishedProperties.h"
#include "outside/zarvo/TCondCreator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Times two kinds of work on a small model tree, each as a pair of benchmarks. Every benchmark
// builds its own Celek, a single path from the unit down to one storey with three species, and
// hands its header either to a TLHCPrezCele view or straight to the accessors of the current
// elements. One pair reads a fixed mix of properties, the other tests one condition. Both sides of
// a pair report to PeerRatios under the same case name, so a name has to be changed on both sides
// together.
constexpr int kCteni = 1'000'000;
constexpr int kPohledy = 100'000;

// The order matters: BM_ReadsThroughAccessors switches on i % 12 and its cases follow this array,
// from 0 for LHC_KOD to 11 (the default) for BON_A. A name added or moved here needs the same
// change there. In a pass of 1,000,000 reads each name is read 83,333 times, and the first four
// once more.
const char* const kVlastnosti[] = {"LHC_KOD", "ODD",  "POR",     "MAJ_KOD", "PSK",    "LT",
                                   "VEK",     "ZAKM", "ETAZ_PS", "ZAST",    "DR_ZKR", "BON_A"};

struct Celek
{
    // Members are initialised in declaration order and header is taken from unit, so unit has to
    // stay first.
    kernel::ElementPtr<TLesniCelek> unit = kernel::MakeElement<TLesniCelek>();
    TLHC* header = unit->GetLHC();

    Celek()
    {
        header->SetLHC_KOD(123);
        // Each level is made through the set of the level above, and the getter that follows
        // returns the element just made. The accessor benchmarks later walk this same chain of
        // current elements.
        header->GetOddeleniMN()->SetNovyPrvek("7");
        TOddeleni* odd = header->GetOddeleni();
        odd->SetODD(7);
        odd->GetDilecMN()->SetNovyPrvek("a");
        odd->GetDilec()->GetPorostMN()->SetNovyPrvek("1");
        TPorost* porost = odd->GetDilec()->GetPorost();
        porost->SetMAJ_KOD("17");
        porost->GetPorostniSkupinaMN()->SetNovyPrvek("1a");
        TPorostniSkupina* skupina = porost->GetPorostniSkupina();
        skupina->SetLT("3A1");
        skupina->GetEtazMN()->SetNovyPrvek("1");
        TEtaz* etaz = skupina->GetEtazMN()->GetEtaz();
        // 85 passes the VEK > 80 half of the tested condition, so the outcome rests on the
        // species.
        etaz->SetVEK(85);
        etaz->SetZAKM(9);
        etaz->SetETAZ_PS(2.5);
        for (const char* kod : {"SM", "BK", "JD"})
        {
            auto* drevina = kernel::NewElement<TDrevina>();
            etaz->GetDrevinaMN()->AddElement(drevina);
            drevina->SetDR_ZKR(kod);
            drevina->SetZAST(30);
        }
    }
};

} // namespace

static void BM_ReadsByName(benchmark::State& state)
{
    Celek c;
    auto view = kernel::MakeElement<TLHCPrezCele>();
    view->SetLHC(c.header);
    // The list is fetched once, outside the timing; the look-up of each name in it is timed.
    const kernel::PropertyList& list = kernel::PropertiesOf(view->ClassType());
    std::int64_t sum = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (int i = 0; i < kCteni; ++i)
        {
            // IndexOf feeds At directly, so every name in kVlastnosti has to be a published
            // property of the view's class.
            const kernel::PropInfo* info = list.At(list.IndexOf(kVlastnosti[i % std::size(kVlastnosti)]));
            const kernel::PropValue value = kernel::ReadValue(*view, *info);
            // Adds the index of the kind of value held, not the value, so numbers and texts go
            // into one integer sum.
            sum += static_cast<std::int64_t>(value.index());
        }
    });
    benchmark::DoNotOptimize(sum);
    bench::PeerRatios::Instance().Ours("reads_by_name", state, ns, 3.0);
}

static void BM_ReadsThroughAccessors(benchmark::State& state)
{
    Celek c;
    TLHC* h = c.header;
    std::int64_t sum = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (int i = 0; i < kCteni; ++i)
        {
            switch (i % std::size(kVlastnosti))
            {
            case 0:
                sum += h->GetLHC_KOD();
                break;
            case 1:
                sum += h->AktualniOddeleniVzdy()->GetODD();
                break;
            case 2:
                // Texts add their length, so the sum stays an integer: a MAJ_KOD of "17" adds 2
                // and an LT of "3A1" adds 3.
                sum += static_cast<std::int64_t>(h->AktualniPorostVzdy()->GetPOR().size());
                break;
            case 3:
                sum += static_cast<std::int64_t>(h->AktualniPorostVzdy()->GetMAJ_KOD().size());
                break;
            case 4:
                sum += static_cast<std::int64_t>(h->AktualniSkupinaVzdy()->GetPSK().size());
                break;
            case 5:
                sum += static_cast<std::int64_t>(h->AktualniSkupinaVzdy()->GetLT().size());
                break;
            case 6:
                sum += h->AktualniEtazVzdy()->GetVEK();
                break;
            case 7:
                sum += h->AktualniEtazVzdy()->GetZAKM();
                break;
            case 8:
                // The cast drops the fraction: 2.5 adds 2.
                sum += static_cast<std::int64_t>(h->AktualniEtazVzdy()->GetETAZ_PS());
                break;
            case 9:
                // The species is asked for only after the check that there is one; without one the
                // read adds 0.
                sum += h->AktualniDrevinaKdyzJe() ? h->AktualniDrevinaVzdy()->GetZAST() : 0;
                break;
            case 10:
                sum += h->AktualniDrevinaKdyzJe()
                           ? static_cast<std::int64_t>(h->AktualniDrevinaVzdy()->GetDR_ZKR().size())
                           : 0;
                break;
            default:
                sum += h->AktualniDrevinaKdyzJe() ? h->AktualniDrevinaVzdy()->GetBON_A() : 0;
                break;
            }
        }
    });
    benchmark::DoNotOptimize(sum);
    bench::PeerRatios::Instance().Peer("reads_by_name", state, ns);
}

static void BM_ConditionOverViews(benchmark::State& state)
{
    Celek c;
    // The condition is compiled once, before the timing, and the same object tests every view.
    kernel::ElementPtr<TCondition> podminka(forest_sources::VytvorPodminku("VEK > 80 AND DR_ZKR = 'JD'"));
    int splnenych = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (int i = 0; i < kPohledy; ++i)
        {
            // A fresh view is made and bound to the header for each test, so that cost is part of
            // the measured time.
            auto view = kernel::MakeElement<TLHCPrezCele>();
            view->SetLHC(c.header);
            splnenych += forest_sources::SplnujePodminku(*view, podminka.get()) ? 1 : 0;
        }
    });
    benchmark::DoNotOptimize(splnenych);
    bench::PeerRatios::Instance().Ours("condition_over_views", state, ns, 3.0);
}

static void BM_ConditionThroughAccessors(benchmark::State& state)
{
    Celek c;
    TLHC* h = c.header;
    int splnenych = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (int i = 0; i < kPohledy; ++i)
        {
            TDrevina* drevina = h->AktualniDrevinaKdyzJe() ? h->AktualniDrevinaVzdy() : nullptr;
            // && binds tighter than ?:, so the whole test picks 1 or 0. The null check has to
            // stand before GetDR_ZKR, which is called on the species.
            splnenych += h->AktualniEtazVzdy()->GetVEK() > 80 && drevina && drevina->GetDR_ZKR() == "JD" ? 1 : 0;
        }
    });
    benchmark::DoNotOptimize(splnenych);
    bench::PeerRatios::Instance().Peer("condition_over_views", state, ns);
}

BENCHMARK(BM_ReadsByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadsThroughAccessors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConditionOverViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConditionThroughAccessors)->Unit(benchmark::kMillisecond);
