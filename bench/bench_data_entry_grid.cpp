// The data-entry grid over a sub-compartment of 5,000 stands in eight columns: filled from the set (every cell read
// by property name, colours per property, automatic row heights as the data-entry window has them) and its first
// screen painted, beside a plain QTableView over a QStandardItemModel given the same texts, the floor. The grid
// may cost at most twice the floor.
#include "PeerRatio.h"

#include "forest/forms/TStringGridMuj.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TVlastnosti.h"
#include "kernel/PublishedProperties.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kStands = 5'000;
constexpr double kGoal = 2.0;
const char* const kCase = "5,000 stands in 8 columns, filled and painted";
const char* const kColumns[] = {"POR", "PAS_OHR", "MAJ_KOD", "MAJ_DRUH", "SDR_POR", "DRUH_POZ", "LES_OBL", "POR_P"};

QApplication& Application()
{
    // QApplication keeps references to argc and argv for as long as it lives, so both must be
    // static and the name must be a writable array.
    static int argc = 1;
    static char name[] = "bench_data_entry_grid";
    static char* argv[] = {name, nullptr};
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first;
    // the benchmark then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* application = new QApplication(argc, argv);
    return *application;
}

/// A forest unit whose one sub-compartment holds the stands.
struct Celek
{
    kernel::ElementPtr<TLesniCelek> unit = kernel::MakeElement<TLesniCelek>();
    // Points into the tree held by `unit`, so it must not be used after the Celek is gone.
    TPorostMN* porosty = nullptr;

    Celek()
    {
        TLHC* header = unit->GetLHC();
        header->GetOddeleniMN()->SetNovyPrvek("7");
        TOddeleni* odd = header->GetOddeleni();
        odd->SetODD(7);
        odd->GetDilecMN()->SetNovyPrvek("a");
        porosty = odd->GetDilec()->GetPorostMN();
        for (int i = 0; i < kStands; ++i)
        {
            auto* porost = kernel::NewElement<TPorost>();
            porosty->AddElement(porost);
            // The values cycle by row number: stand 13 gets POR "4", an empty PAS_OHR, MAJ_KOD
            // "113", MAJ_DRUH 2, SDR_POR "S", DRUH_POZ "13" and LES_OBL "32". POR_P is shown as a
            // column but not set here.
            porost->SetPOR(std::to_string(i % 10 + 1));
            porost->SetPAS_OHR(i % 7 ? "" : "P");
            porost->SetMAJ_KOD(std::to_string(100 + i % 40));
            porost->SetMAJ_DRUH(i % 4 + 1);
            porost->SetSDR_POR(i % 3 ? "S" : "");
            porost->SetDRUH_POZ(std::to_string(i % 5 + 10));
            porost->SetLES_OBL(std::to_string(30 + i % 11));
        }
    }
};

// Built on the first call and never freed. Both benchmarks call it before their timing starts, so
// building the stands is not measured, and both read the same data.
Celek& Stands()
{
    static Celek* celek = new Celek;
    return *celek;
}

// Sets `viditelny` on every column description to true or false, so an earlier choice does not
// linger. kColumns decides only which columns show; their order stays that of the returned set.
TVlastnostiSloupcuMN* Sloupce()
{
    TVlastnostiSloupcuMN* sloupce = TVlastnostiSloupcuMN::ProTridu(TPorost::StaticClass());
    const std::set<std::string> ukazane(std::begin(kColumns), std::end(kColumns));
    for (int i = 0; i < sloupce->ElementsCount(); ++i)
        if (auto* s = dynamic_cast<TVlastnostiSloupcu*>(sloupce->Get(i)))
            s->viditelny = ukazane.count(s->jmenoVlastnosti) > 0;
    return sloupce;
}

// Rendering into an image needs no shown window; the picture has the widget's own size, so the
// caller must resize first.
void Paint(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

} // namespace

static void BM_DataEntryGrid(benchmark::State& state)
{
    Application();
    Celek& celek = Stands();
    // The grid is created and destroyed inside the lambda, so its setup, column choice and
    // teardown count towards the time.
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        TStringGridMuj grid;
        grid.resize(900, 600);
        grid.NastavVychoziVzhled();
        grid.SetZvyrazneni(1);
        grid.SetAutomatickeVysky(true);
        grid.NastavSloupce(Sloupce());
        grid.NastavMnozinu(celek.porosty);
        Paint(grid);
    });
    bench::PeerRatios::Get().Ours(kCase, state, ns, kGoal);
}
BENCHMARK(BM_DataEntryGrid)->Unit(benchmark::kMillisecond)->Repetitions(3);

static void BM_QTableViewFloor(benchmark::State& state)
{
    Application();
    Celek& celek = Stands();
    // Texts are read before timing, row by row: row 2, column 3 lies at 2 * 8 + 3 = 19. The
    // filling loop below must keep this order.
    std::vector<QString> texts;
    for (int r = 0; r < celek.porosty->ElementsCount(); ++r)
        for (const char* column : kColumns)
            texts.push_back(QString::fromStdString(GetPropStringByName(celek.porosty->Get(r), column)));
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        QStandardItemModel model(kStands, static_cast<int>(std::size(kColumns)));
        std::size_t next = 0;
        for (int r = 0; r < kStands; ++r)
            for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c)
                model.setItem(r, c, new QStandardItem(texts[next++]));
        // Declared after the model, which it does not own, so the view is destroyed first.
        QTableView view;
        view.resize(900, 600);
        view.setModel(&model);
        Paint(view);
    });
    bench::PeerRatios::Get().Peer(kCase, state, ns);
}
BENCHMARK(BM_QTableViewFloor)->Unit(benchmark::kMillisecond)->Repetitions(3);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
