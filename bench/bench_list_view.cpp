// The script-bound list view: an entity of 100,000 children with 4 property columns set as its input and the
// first screen shown, beside filling a QStandardItemModel with the same texts in a QTreeView. The list view keeps
// a text array per column where the peer makes an item per cell, and also reads every text by property name.
#include "PeerRatio.h"

#include "kernel/KernelPackage.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringListElement.h"
#include "shell/ListViewWidgets.h"
#include "shell/ShellPackage.h"
#include "shell/TMevraListView.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

constexpr int kRows = 100'000;
constexpr std::array<const char*, 4> kProperties = {"Druh", "Vek", "Zasoba", "Plocha"};
/// Reading every text by property name must still cost no more than the peer's item per cell.
constexpr double kGoal = 1.0;
const char* const kCase = "100,000 rows of 4 property columns";

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_list_view";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* application = new QApplication(argc, argv);
    return *application;
}

/// Stands whose four values a string list answers as properties by name.
TOwnerEntity& Stands()
{
    static TOwnerEntity* stands = [] {
        Kernel_Initialize();
        Shell_Initialize();
        auto* made = kernel::NewElement<TOwnerEntity>();
        for (int i = 0; i < kRows; ++i)
        {
            auto* stand = kernel::NewElement<TStringListElement>();
            stand->SetName(std::to_string(i / 10) + static_cast<char>('a' + i % 10));
            stand->SetStringByName("Druh", i % 3 ? "SM" : "BK");
            stand->SetStringByName("Vek", std::to_string(20 + i % 120));
            stand->SetStringByName("Zasoba", std::to_string(i % 700));
            stand->SetStringByName("Plocha", std::to_string((i % 97) / 10.0));
            made->AddElement(stand);
        }
        return made;
    }();
    return *stands;
}

void Report(benchmark::State& state, double nanoseconds, bool ours)
{
    state.counters["rows_per_second"] = static_cast<double>(kRows) * 1e9 / nanoseconds;
    if (ours)
        bench::PeerRatios::Instance().Ours(kCase, state, nanoseconds, kGoal);
    else
        bench::PeerRatios::Instance().Peer(kCase, state, nanoseconds);
}

} // namespace

static void BM_MevraListView(benchmark::State& state)
{
    Application();
    TOwnerEntity& stands = Stands();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        auto* view = kernel::NewElement<TMevra_ListView>();
        view->SetDestroyControl(true);
        view->SetViewStyle(vsReport);
        for (const char* property : kProperties)
        {
            view->GetColumns()->SetNextColumnName(property);
            view->GetColumns()->GetLastColumn()->SetPropertyName(property);
        }
        view->SetInput(&stands);
        view->GetControl()->resize(600, 400);
        view->GetControl()->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view->View()->grab());
        kernel::Free(view);
    });
    Report(state, ns, true);
}
BENCHMARK(BM_MevraListView)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

static void BM_QStandardItemModelTreeView(benchmark::State& state)
{
    Application();
    TOwnerEntity& stands = Stands();
    // The peer gets its texts ready-made: only the items and the view are its work.
    static const std::vector<std::array<QString, 5>> texts = [&] {
        std::vector<std::array<QString, 5>> made;
        for (int i = 0; i < stands.ElementsCount(); ++i)
        {
            auto* stand = static_cast<TStringListElement*>(stands.Get(i));
            std::array<QString, 5> row;
            row[0] = QString::fromStdString(stand->GetName());
            for (std::size_t c = 0; c < kProperties.size(); ++c)
                row[c + 1] = QString::fromStdString(stand->GetStringByName(kProperties[c]));
            made.push_back(row);
        }
        return made;
    }();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        QTreeView view;
        QStandardItemModel model(0, 5);
        model.setHorizontalHeaderLabels({"Name", "Druh", "Vek", "Zasoba", "Plocha"});
        for (const std::array<QString, 5>& row : texts)
        {
            QList<QStandardItem*> items;
            for (const QString& text : row)
                items.append(new QStandardItem(text));
            model.appendRow(items);
        }
        view.setUniformRowHeights(true);
        view.setModel(&model);
        view.resize(600, 400);
        view.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.grab());
    });
    Report(state, ns, false);
}
BENCHMARK(BM_QStandardItemModelTreeView)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
