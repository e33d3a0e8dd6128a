// The pass that gives every stand of a compartment its forest manager from the owner code list, against the same
// pass done with a scan per stand (the owner list, then the owner's three forest-manager lists): a code list of
// 2,000 owners, ten of them with stand lists of 3,000 rows across six compartments, the rest with a few rows, and a
// compartment of 500 stands. Both sides read the stands' owner fields and write the same managers; the answers are
// compared before any timing.
#include "PeerRatio.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/ForestSets.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PublishedProperties.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kMajitelu = 2000;
constexpr int kVelkychMajitelu = 10;
constexpr int kOddeleniVelkych = 6; // a big owner lists every stand of compartments 1 to 6: 3,000 rows
constexpr int kDilcu = 10;
constexpr int kPorostu = 50;
constexpr int kOdd = 3;

std::string Dil(int d)
{
    return std::string(1, static_cast<char>('a' + d));
}

/// Big owners sit spread over the list, so that a scan meets them anywhere.
int IndexVelkeho(int k)
{
    return k * (kMajitelu / kVelkychMajitelu) + 37;
}

bool JeVelky(int i)
{
    return i % (kMajitelu / kVelkychMajitelu) == 37;
}

/// The owner code a stand of the compartment names: most stands belong to a big owner, every fifth to a small one.
int MajitelPorostu(int d, int p)
{
    const int s = d * kPorostu + p;
    if (s % 5 == 0)
    {
        const int small = (s * 7) % kMajitelu;
        return JeVelky(small) ? small + 1 : small;
    }
    return IndexVelkeho(s % kVelkychMajitelu);
}

TMajPoPorostech* PridejRadek(Tmajetky& owner, int odd, const std::string& dil, const std::string& por)
{
    auto* stand = kernel::NewElement<TMajPoPorostech>();
    stand->SetODD(odd);
    stand->SetDIL(dil);
    stand->SetPOR(por);
    owner.GetMajPoPorostech()->AddElement(stand);
    return stand;
}

void NaplnMajitele(TmajetkyMN& owners)
{
    for (int i = 0; i < kMajitelu; ++i)
    {
        owners.SetNovyPrvekVzdy(std::to_string(i));
        auto* owner = dynamic_cast<Tmajetky*>(owners.GetAktualniPrvek());
        owner->SetText<Tmajetky::MAJ_DRUH_C>(i % 4 == 0 ? " 1" : "1");
        owner->SetText<Tmajetky::MAJ_KOD_C>(i % 3 == 0 ? std::to_string(i) + " " : std::to_string(i));
        owner->SetText<Tmajetky::ODB_SPR_C>("spravce " + std::to_string(i));
        owner->SetText<Tmajetky::OLH1_C>("olh1 " + std::to_string(i));
        owner->SetText<Tmajetky::OLH2_C>("olh2 " + std::to_string(i));
        owner->SetText<Tmajetky::OLH3_C>("olh3 " + std::to_string(i));
        const bool big = JeVelky(i);
        const int compartments = big ? kOddeleniVelkych : 0;
        for (int odd = 1; odd <= compartments; ++odd)
            for (int d = 0; d < kDilcu; ++d)
                for (int p = 0; p < kPorostu; ++p)
                {
                    TMajPoPorostech* row = PridejRadek(*owner, odd, Dil(d), std::to_string(p + 1));
                    const int level = (odd + d + p + i) % 4; // 0: in no forest-manager list
                    if (level > 0)
                        owner->SeznamOLH(level, true)->AddElement(row);
                }
        if (!big && i % 2 == 0)
        {
            // A small owner: a few rows, one of them in the compartment, at level 1.
            const int d = i % kDilcu;
            const int p = i % kPorostu;
            owner->SeznamOLH(1, true)->AddElement(PridejRadek(*owner, kOdd, Dil(d), std::to_string(p + 1)));
            PridejRadek(*owner, kOdd + 1, Dil(d), std::to_string(p + 1));
        }
    }
}

struct Celek
{
    kernel::ElementPtr<TLesniCelek> unit = kernel::MakeElement<TLesniCelek>();
    TOddeleni* oddeleni = nullptr;

    Celek()
    {
        NaplnMajitele(*unit->GetCiselMevra()->GetMajetky());
        auto* compartment = kernel::NewElement<TOddeleniMoje>();
        compartment->SetODD(kOdd);
        TDilecMN* dilce = compartment->GetDilecMN();
        for (int d = 0; d < kDilcu; ++d)
        {
            dilce->SetNovyPrvek(Dil(d));
            TDilec* dilec = dilce->GetDilec();
            dilec->SetDIL(Dil(d));
            TPorostMN* porosty = dilec->GetPorostMN();
            for (int p = 0; p < kPorostu; ++p)
            {
                porosty->SetNovyPrvek(std::to_string(p + 1));
                TPorost* porost = porosty->GetPorost();
                porost->SetPOR(std::to_string(p + 1));
                porost->SetMAJ_DRUH(1);
                porost->SetMAJ_KOD(std::to_string(MajitelPorostu(d, p)));
            }
        }
        unit->GetLHC()->GetOddeleniMN()->AddElement(compartment);
        oddeleni = compartment;
    }

    template <class Action> void ProKazdyPorost(Action action)
    {
        TDilecMN* dilce = oddeleni->GetDilecMN();
        for (int d = 0; d < dilce->ElementsCount(); ++d)
            if (auto* dilec = dynamic_cast<TDilec*>(dilce->Get(d)))
            {
                TPorostMN* porosty = dilec->GetPorostMN();
                for (int p = 0; p < porosty->ElementsCount(); ++p)
                    if (auto* porost = dynamic_cast<TPorost*>(porosty->Get(p)))
                        action(*dilec, *porost);
            }
    }

    std::vector<std::string> Spravci()
    {
        std::vector<std::string> managers;
        ProKazdyPorost([&](TDilec&, TPorost& porost) { managers.push_back(porost.GetOLH_98()); });
        return managers;
    }

    void Smaz()
    {
        ProKazdyPorost([](TDilec&, TPorost& porost) { porost.SetOLH_98(""); });
    }

    /// The pass as it was: a scan of the owner list and of the owner's three lists for every stand.
    void SkenujPorosty()
    {
        TCiselMevra* ciselMevra = oddeleni->OwnerLHC()->GetciselMevra();
        ProKazdyPorost([&](TDilec& dilec, TPorost& porost) {
            const std::string olh =
                forest::OLHPorostu(ciselMevra->GetMajetky(), GetPropStringByName(&porost, "MAJ_DRUH"),
                                   GetPropStringByName(&porost, "MAJ_KOD"), kOdd, dilec.GetDIL(), porost.GetPOR(), "");
            if (!forest::BezMezer(olh).empty())
                SetPropStringByName(&porost, "OLH_98n", olh);
        });
    }

    void Pruchod()
    {
        auto empty = kernel::MakeElement<TTransforDleMajiteleMN>();
        oddeleni->ProvedTransformaceDleMajitele(*empty);
    }
};

Celek& Sdileny()
{
    static Celek* celek = [] {
        auto* built = new Celek;
        built->SkenujPorosty();
        const std::vector<std::string> scanned = built->Spravci();
        built->Smaz();
        built->Pruchod();
        if (built->Spravci() != scanned)
        {
            std::fprintf(stderr, "the pass and the scan give different managers\n");
            std::exit(1);
        }
        return built;
    }();
    return *celek;
}

} // namespace

static void BM_StandManagersPass(benchmark::State& state)
{
    Celek& celek = Sdileny();
    const double ns = bench::NanosecondsPerIteration(state, [&] { celek.Pruchod(); });
    state.counters["stands/s"] = kDilcu * kPorostu / (ns / 1e9);
    bench::PeerRatios::Instance().Ours("stand_managers", state, ns, 0.1);
}
BENCHMARK(BM_StandManagersPass)->Unit(benchmark::kMillisecond);

static void BM_StandManagersScan(benchmark::State& state)
{
    Celek& celek = Sdileny();
    const double ns = bench::NanosecondsPerIteration(state, [&] { celek.SkenujPorosty(); });
    state.counters["stands/s"] = kDilcu * kPorostu / (ns / 1e9);
    bench::PeerRatios::Instance().Peer("stand_managers", state, ns);
}
BENCHMARK(BM_StandManagersScan)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
