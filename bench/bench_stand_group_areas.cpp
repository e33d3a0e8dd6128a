// 10,000 stand groups, each of two storeys with two measured species, written new areas as a taxation loader
// does: the storeys are rescaled, their stocks recomputed from the entered per-hectare stocks, the species'
// shares re-derived from the reduced areas and the partial areas split. Beside it the same arithmetic over plain
// arrays, the floor that no element model can go under.
#include "bench/PeerRatio.h"

#include "forest/codelists/ForestNumber.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TPorost.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kGroups = 10000;
constexpr int kStoreys = 2;
constexpr int kSpecies = 2;
constexpr const char* kCase = "10,000 stand groups rescaled with stocks and shares vs plain arrays";

/// The entered per-hectare stock and the table stock of species `s` in storey `e` (of group `g`).
std::int32_t ZasobaHa(int g, int e, int s)
{
    return 150 + (g * 7 + e * 31 + s * 13) % 300;
}
std::int32_t TabulkovaZasoba(int e, int s)
{
    return 350 + e * 20 + s * 40;
}

/// The two areas each group takes in turn.
double Plocha(int g, bool second)
{
    return (second ? 2.0 : 3.0) + (g % 10) * 0.1;
}

struct Model
{
    std::vector<kernel::ElementPtr<TPorostniSkupina>> groups;

    Model()
    {
        groups.reserve(kGroups);
        for (int g = 0; g < kGroups; ++g)
        {
            groups.emplace_back(kernel::MakeElement<TPorostniSkupinaMoje>());
            TPorostniSkupina& skupina = *groups.back();
            skupina.SetPlocha(Plocha(g, true));
            for (int e = 0; e < kStoreys; ++e)
            {
                auto* etaz = kernel::NewElement<TEtaz>();
                skupina.GetEtazMN()->AddElement(etaz);
                etaz->SetETAZ(std::to_string(e + 1));
                etaz->SetPODIL_ET(e ? 40 : 60);
                etaz->SetETAZ_PS(skupina.GetPlocha() * etaz->GetPODIL_ET() / 100);
                etaz->SetZAKM(9);
                for (int s = 0; s < kSpecies; ++s)
                {
                    auto* drevina = kernel::NewElement<TDrevina>();
                    etaz->GetDrevinaMN()->AddElement(drevina);
                    drevina->SetDR_ZKR(s ? "BK" : "SM");
                    drevina->SetZpZadZasT(dleVsHA);
                    drevina->SetZAST(50);
                    drevina->SetDR_ZAS_HA(ZasobaHa(g, e, s));
                    drevina->SetZAS_TAB_HA(TabulkovaZasoba(e, s));
                }
            }
        }
    }
};

/// The same values as plain arrays.
struct Species
{
    std::int32_t zastoupeni, zasobaHa, zasobaCel, tabulkova;
};
struct Storey
{
    double ps, pp;
    std::int32_t podil, zakm;
    std::array<Species, kSpecies> species;
};
struct Group
{
    double plocha, staraPlocha;
    std::array<Storey, kStoreys> storeys;
};

std::int32_t Round(double value)
{
    return static_cast<std::int32_t>(forest::ZaokrouhliNaSude(value));
}

void Rescale(Group& group, double plocha)
{
    group.staraPlocha = group.plocha;
    group.plocha = plocha;
    for (Storey& storey : group.storeys)
    {
        storey.ps = forest::ZaokrouhliNaSude(plocha * storey.podil) / 100;
        double reduced = 0;
        for (Species& sp : storey.species)
        {
            sp.zasobaCel = Round(sp.zasobaHa * storey.ps);
            reduced += static_cast<double>(sp.zasobaCel) / sp.tabulkova;
        }
        if (reduced >= 0.003)
        {
            storey.zakm = Round(reduced / storey.ps * 10);
            for (Species& sp : storey.species)
                sp.zastoupeni = Round(static_cast<double>(sp.zasobaCel) / sp.tabulkova / reduced * 100);
        }
        std::int32_t sum = 0;
        Species* largest = &storey.species[0];
        for (Species& sp : storey.species)
        {
            sum += sp.zastoupeni;
            if (sp.zastoupeni > largest->zastoupeni)
                largest = &sp;
        }
        largest->zastoupeni += 100 - sum;
    }
    double weight = 0;
    for (const Storey& storey : group.storeys)
        weight += storey.zakm * storey.ps;
    double sum = 0;
    Storey* largest = &group.storeys[0];
    for (Storey& storey : group.storeys)
    {
        storey.pp = weight < 0.001 ? storey.ps : forest::Zaokrouhli2(storey.ps * plocha * storey.zakm / weight);
        sum += storey.pp;
        if (storey.pp > largest->pp)
            largest = &storey;
    }
    largest->pp = plocha - sum + largest->pp;
}

} // namespace

static void BM_StandGroupRecomputation(benchmark::State& state)
{
    Model model;
    bool second = false;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        second = !second;
        for (int g = 0; g < kGroups; ++g)
            model.groups[g]->SetPSK_P_RUR(Plocha(g, second));
        benchmark::DoNotOptimize(model.groups.back()->EtazIndexem(0)->GetZAKM());
    });
    // What is left beside the arrays is reaching each storey and species through its sets and owners and looking
    // among an element's few children for the colour list it lacks; no colour look-up builds a text.
    bench::PeerRatios::Instance().Ours(kCase, state, ns, 120.0);
}
BENCHMARK(BM_StandGroupRecomputation)->Unit(benchmark::kMillisecond);

static void BM_PlainArrays(benchmark::State& state)
{
    std::vector<Group> groups(kGroups);
    for (int g = 0; g < kGroups; ++g)
    {
        Group& group = groups[g];
        group.plocha = Plocha(g, true);
        for (int e = 0; e < kStoreys; ++e)
        {
            Storey& storey = group.storeys[e];
            storey.podil = e ? 40 : 60;
            storey.ps = group.plocha * storey.podil / 100;
            storey.zakm = 9;
            for (int s = 0; s < kSpecies; ++s)
                storey.species[s] = {50, ZasobaHa(g, e, s), 0, TabulkovaZasoba(e, s)};
        }
    }
    bool second = false;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        second = !second;
        for (int g = 0; g < kGroups; ++g)
            Rescale(groups[g], Plocha(g, second));
        benchmark::DoNotOptimize(groups.back().storeys[0].zakm);
    });
    bench::PeerRatios::Instance().Peer(kCase, state, ns);
}
BENCHMARK(BM_PlainArrays)->Unit(benchmark::kMillisecond);
