// A compartment of about 50,000 elements built as the loaders build it, through the set accessors and the
// designation setters (each level selected by NovyPrvek, its element designated and so renamed), and freed by
// adding the next compartment to the header; beside it the same tree built and freed as plain structs, the floor.
// The ratio says what the object model (named, owned, indexed elements with their sets) costs beyond bare data.
#include "PeerRatio.h"

#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The sizes multiply down the tree: 100 DIL, 1,000 POR, 3,000 groups, 6,000 ETAZ and 36,000 DREV
// elements. With 3 extra elements per POR, 900 POSK elements and the compartment itself that makes
// 50,001.
constexpr int kDilce = 100;
constexpr int kPorosty = 10;
constexpr int kSkupiny = 3;
constexpr int kEtaze = 2;
constexpr int kDreviny = 6;
constexpr int kKazdaDrevinaSPoskozenim = 40;

const char* const kDreviny3[kDreviny] = {"SM", "BO", "BK", "DB", "MD", "JD"};

// Gives a distinct text for each index from 0 up: 0 is "a", 25 is "z", 26 is "a1" and 99 is "v3"
// (99 % 26 = 21, 99 / 26 = 3).
std::string Pismeno(int i)
{
    return std::string(1, static_cast<char>('a' + i % 26)) + (i >= 26 ? std::to_string(i / 26) : std::string());
}

/// Builds the compartment `odd` below the header; answers the number of plan elements made.
int PostavOddeleni(TLHC& header, int odd)
{
    int count = 1;
    TOddeleniMN* oddeleni = header.GetOddeleniMN();
    // SetNovyPrvek has to come before GetOddeleni, which answers the element just selected. The
    // levels below repeat the same pair of calls.
    oddeleni->SetNovyPrvek(std::to_string(odd));
    TOddeleni* compartment = oddeleni->GetOddeleni();
    compartment->SetODD(odd);
    TDilecMN* dilce = compartment->GetDilecMN();
    // Counts across the whole compartment and is not restarted per ETAZ, so the 40th, 80th and
    // 120th DREV elements fall on different entries of kDreviny3: "DB", "BO" and "JD", and then in
    // the same turn again.
    int druhy = 0;
    for (int d = 0; d < kDilce; ++d)
    {
        dilce->SetNovyPrvek(Pismeno(d));
        TDilec* dilec = dilce->GetDilec();
        dilec->SetDIL(Pismeno(d));
        ++count;
        TPorostMN* porosty = dilec->GetPorostMN();
        for (int p = 0; p < kPorosty; ++p)
        {
            porosty->SetNovyPrvek(std::to_string(p + 1));
            TPorost* porost = porosty->GetPorost();
            porost->SetPOR(std::to_string(p + 1));
            porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("10/32a");
            porost->GetZvlStMN()->SetNovaZvlStVcetnePrekryvu("29");
            // The POR element itself, two categories from "10/32a" and one element from "29";
            // PostavStruktury adds the same four nodes one by one.
            count += 4;
            TPorostniSkupinaMN* skupiny = porost->GetPorostniSkupinaMN();
            for (int s = 0; s < kSkupiny; ++s)
            {
                skupiny->SetNovyPrvek(std::to_string(s + 1));
                TPorostniSkupina* skupina = skupiny->GetPorostniSkupina();
                skupina->SetPSK(std::to_string(s + 1));
                ++count;
                TEtazMN* etaze = skupina->GetEtazMN();
                for (int e = 0; e < kEtaze; ++e)
                {
                    etaze->SetNovyPrvek(std::to_string(e + 1));
                    TEtaz* etaz = etaze->GetEtaz();
                    etaz->SetETAZ(std::to_string(e + 1));
                    ++count;
                    TDrevinaMN* dreviny = etaz->GetDrevinaMN();
                    for (const char* zkratka : kDreviny3)
                    {
                        dreviny->SetNovyPrvek(zkratka);
                        TDrevina* drevina = dreviny->GetDrevina();
                        drevina->SetDR_ZKR(zkratka);
                        ++count;
                        // True for the 40th, 80th and further multiples, which gives 36,000 / 40 =
                        // 900 extra elements.
                        if (++druhy % kKazdaDrevinaSPoskozenim == 0)
                        {
                            TPoskozeniMN* poskozeni = drevina->GetPoskozeniMN();
                            poskozeni->SetNovyPrvek("5");
                            poskozeni->GetPoskozeni()->SetPOSKOZ_D(5);
                            ++count;
                        }
                    }
                }
            }
        }
    }
    return count;
}

// --- The floor: the same tree as plain structs with their designations and names ---

struct Uzel
{
    std::string name;
    std::string oznaceni;
    // Each node owns its children, so destroying the root frees the whole tree.
    std::vector<std::unique_ptr<Uzel>> deti;

    // Appends a child named prefix, space, designation and returns a pointer that the parent still
    // owns. The pointer stays valid when deti grows, because the vector then moves the unique_ptrs
    // and not the nodes they point to.
    Uzel* Pridej(const std::string& prefix, const std::string& designation)
    {
        deti.push_back(std::make_unique<Uzel>(Uzel{prefix + " " + designation, designation, {}}));
        return deti.back().get();
    }
};

// Mirrors PostavOddeleni loop by loop and must keep the same shape and counting; otherwise the two
// benchmarks would compare trees of different sizes.
int PostavStruktury(int odd)
{
    int count = 1;
    auto compartment = std::make_unique<Uzel>(Uzel{"ODD " + std::to_string(odd), std::to_string(odd), {}});
    int druhy = 0;
    for (int d = 0; d < kDilce; ++d)
    {
        Uzel* dilec = compartment->Pridej("DIL", Pismeno(d));
        ++count;
        for (int p = 0; p < kPorosty; ++p)
        {
            Uzel* porost = dilec->Pridej("POR", std::to_string(p + 1));
            porost->Pridej("KTG", "10");
            porost->Pridej("KTG", "32a");
            porost->Pridej("ZVLST", "29");
            count += 4;
            for (int s = 0; s < kSkupiny; ++s)
            {
                // The designation carries its own spaces, so for s = 0 the name becomes "SKUP",
                // two spaces, "1" and a closing space.
                Uzel* skupina = porost->Pridej("SKUP", " " + std::to_string(s + 1) + " ");
                ++count;
                for (int e = 0; e < kEtaze; ++e)
                {
                    Uzel* etaz = skupina->Pridej("ETAZ", " " + std::to_string(e + 1) + " ");
                    ++count;
                    for (const char* zkratka : kDreviny3)
                    {
                        Uzel* drevina = etaz->Pridej("DREV", std::string(zkratka) + " ");
                        ++count;
                        if (++druhy % kKazdaDrevinaSPoskozenim == 0)
                        {
                            drevina->Pridej("POSK", "5");
                            ++count;
                        }
                    }
                }
            }
        }
    }
    // Keeps the compiler from dropping a tree that nobody reads. The tree is freed when
    // compartment leaves scope on return, so the caller's measurement covers building and freeing.
    benchmark::DoNotOptimize(compartment.get());
    return count;
}

} // namespace

static void BM_CompartmentThroughTheModel(benchmark::State& state)
{
    // One header serves all passes, so an element left in it by one pass is still there when the
    // next begins.
    auto header = kernel::MakeElement<TLHC>();
    int odd = 0;
    int count = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // odd rises twice per pass: the first pass builds 1 and replaces it with an empty 2, the
        // second builds 3 and replaces that with 4. A number is therefore not reused, and count
        // covers the full compartment but not the empty one.
        count = PostavOddeleni(*header, ++odd);
        // The next compartment frees this one with its whole subtree.
        header->GetOddeleniMN()->SetNovyPrvek(std::to_string(++odd));
    });
    // Set after the measurement from the last pass; the count doesn't depend on odd, so it is the
    // same for each pass.
    state.counters["elements"] = count;
    bench::PeerRatios::Instance().Ours("compartment_build_and_free", state, ns, 40.0);
    bench::PeerRatios::Instance().Note("elements", "elements per compartment: " + std::to_string(count));
}
BENCHMARK(BM_CompartmentThroughTheModel)->Unit(benchmark::kMillisecond);

static void BM_CompartmentAsPlainStructs(benchmark::State& state)
{
    int count = 0;
    // The number can stay 7, since each call builds its own tree and leaves nothing behind for the
    // next.
    const double ns = bench::NanosecondsPerIteration(state, [&] { count = PostavStruktury(7); });
    state.counters["elements"] = count;
    // The same case name as in BM_CompartmentThroughTheModel, which ties the floor to that
    // measurement.
    bench::PeerRatios::Instance().Peer("compartment_build_and_free", state, ns);
}
BENCHMARK(BM_CompartmentAsPlainStructs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The result of the benchmark run becomes the exit code of the program.
    return bench::RunAndPrintRatios(argc, argv);
}
