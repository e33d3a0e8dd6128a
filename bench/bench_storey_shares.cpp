// The storeys of 10,000 stand groups, five species each: a new total stock is distributed over the species by
// their shares, then the shares are recalculated from the stock (reduced areas by the table stock) with the
// largest share taking up the rounding. Beside it the same arithmetic over plain arrays, the floor. The ratio
// says what the model's way (species reached through their sets, colour lists consulted, the bark switch scoped)
// costs beyond the arithmetic. Most of it is the colour look-ups by property name: each species' way of entry and
// each kept-by-hand test reads its colour list, and the distribution colours two entries per species. A look-up is
// one probe of the list's name index and builds no text, but every species keeps a list of its own with an entry
// object per property, so each probe and each entry is a fresh memory read that the arrays never make.
#include "PeerRatio.h"

#include "forest/model/ForestSets.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kSkupiny = 10000;
constexpr int kDreviny = 5;
constexpr const char* kZkratky[kDreviny] = {"SM", "BO", "BK", "DB", "MD"};
constexpr int kZastoupeni[kDreviny] = {35, 25, 20, 15, 5};
constexpr int kTabulkovaZasoba[kDreviny] = {420, 380, 350, 330, 300};

/// The new total of a storey in a pass: it changes every pass, so every pass really recomputes.
int NovaZasoba(int skupina, int pruchod)
{
    return 200 + (skupina * 7 + pruchod * 13) % 400;
}

struct Model
{
    kernel::ElementPtr<TLHC> header{kernel::MakeElement<TLHC>()};
    std::vector<TEtaz*> etaze;

    Model()
    {
        header->GetOddeleniMN()->SetNovyPrvek("1");
        TOddeleni* odd = header->GetOddeleni();
        odd->SetODD(1);
        odd->GetDilecMN()->SetNovyPrvek("a");
        TPorostMN* porosty = odd->GetDilec()->GetPorostMN();
        porosty->SetNovyPrvek("1");
        TPorostniSkupinaMN* skupiny = porosty->GetPorost()->GetPorostniSkupinaMN();
        for (int s = 0; s < kSkupiny; ++s)
        {
            skupiny->SetNovyPrvek(std::to_string(s));
            TPorostniSkupina* skupina = skupiny->GetPorostniSkupina();
            skupina->SetPlocha(2.0);
            skupina->GetEtazMN()->SetNovyPrvek("1");
            TEtaz* etaz = skupina->GetEtazMN()->GetEtaz();
            etaz->SetETAZ_PP(2.0);
            etaz->SetETAZ_PS(2.0);
            for (int d = 0; d < kDreviny; ++d)
            {
                etaz->GetDrevinaMN()->SetNovyPrvek(kZkratky[d]);
                TDrevina* drevina = etaz->GetDrevinaMN()->GetDrevina();
                drevina->SetDR_ZKR(kZkratky[d]);
                drevina->SetZAST(kZastoupeni[d]);
                drevina->SetZAS_TAB_HA(kTabulkovaZasoba[d]);
                drevina->VytvorVlastnosti();
            }
            etaze.push_back(etaz);
        }
    }
};

// --- The floor: the same storeys as plain arrays ---

struct Drevina
{
    int zast;
    int volny;
    int tabulkova;
    int zasobaCelkem;
    int zasobaHa;
};

struct Etaz
{
    double ps = 2.0;
    std::array<Drevina, kDreviny> dreviny;
};

int Zaokrouhli(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

void Rozpocitej(Etaz& etaz, int celkem)
{
    int soucet = 0;
    int nejvetsi = 0;
    for (int d = 0; d < kDreviny; ++d)
    {
        Drevina& drevina = etaz.dreviny[d];
        drevina.zasobaCelkem = Zaokrouhli(celkem * drevina.zast / 100.0);
        drevina.zasobaHa = Zaokrouhli(drevina.zasobaCelkem / etaz.ps);
        soucet += drevina.zasobaCelkem;
        if (drevina.zast > etaz.dreviny[nejvetsi].zast)
            nejvetsi = d;
    }
    Drevina& zbytek = etaz.dreviny[nejvetsi];
    zbytek.zasobaCelkem += celkem - soucet;
    zbytek.zasobaHa = Zaokrouhli(zbytek.zasobaCelkem / etaz.ps);
    if (zbytek.zasobaCelkem < 0)
        zbytek.zasobaCelkem = 0;
}

void Zastoupeni(Etaz& etaz)
{
    double redukovana = 0;
    for (const Drevina& drevina : etaz.dreviny)
        redukovana += static_cast<double>(drevina.zasobaCelkem) / drevina.tabulkova;
    int soucet = 0;
    for (Drevina& drevina : etaz.dreviny)
    {
        drevina.volny = drevina.zast;
        if (redukovana > 0.00001)
            drevina.zast = Zaokrouhli(static_cast<double>(drevina.zasobaCelkem) / drevina.tabulkova / redukovana * 100);
        soucet += drevina.zast;
    }
    if (soucet == 100)
        return;
    // With no way of entry marked the largest share takes up the rounding, the first of equal ones.
    Drevina* dorovnani = &etaz.dreviny[0];
    for (Drevina& drevina : etaz.dreviny)
        if (drevina.zast > dorovnani->zast)
            dorovnani = &drevina;
    dorovnani->zast += 100 - soucet;
}

std::vector<Etaz> PostavPole()
{
    std::vector<Etaz> etaze(kSkupiny);
    for (Etaz& etaz : etaze)
        for (int d = 0; d < kDreviny; ++d)
            etaz.dreviny[d] = {kZastoupeni[d], 0, kTabulkovaZasoba[d], 0, 0};
    return etaze;
}

} // namespace

static void BM_SharesThroughTheModel(benchmark::State& state)
{
    Model model;
    int pruchod = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        ++pruchod;
        for (std::size_t s = 0; s < model.etaze.size(); ++s)
        {
            TEtaz* etaz = model.etaze[s];
            etaz->SetEtaz_ZAS_CELKRozpocit(NovaZasoba(static_cast<int>(s), pruchod));
            etaz->VypoctiZastoupeni();
        }
        benchmark::DoNotOptimize(model.etaze.front()->GetZastoupeniDrevin());
    });
    bench::PeerRatios::Instance().Ours("storey_stock_and_shares", state, ns, 450.0);
}
BENCHMARK(BM_SharesThroughTheModel)->Unit(benchmark::kMillisecond);

static void BM_SharesOverPlainArrays(benchmark::State& state)
{
    std::vector<Etaz> etaze = PostavPole();
    int pruchod = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        ++pruchod;
        for (std::size_t s = 0; s < etaze.size(); ++s)
        {
            Rozpocitej(etaze[s], NovaZasoba(static_cast<int>(s), pruchod));
            Zastoupeni(etaze[s]);
        }
        benchmark::DoNotOptimize(etaze.front().dreviny[0].zast);
    });
    bench::PeerRatios::Instance().Peer("storey_stock_and_shares", state, ns);
}
BENCHMARK(BM_SharesOverPlainArrays)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
