// The text output window: 100,000 protocol lines written through TMemoFormDevice beside
// QPlainTextEdit::appendPlainText of the same lines. A long protocol must cost the same per line at its end as
// at its start.
#include "PeerRatio.h"

#include "kernel/TElement.h"
#include "shell/TMemoFormDevice.h"
#include "shell/TStdtxtForm.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kLines = 100'000;
/// The device keeps a coloured rich-text line per write where the peer appends plain text.
constexpr double kGoal = 4.0;
const char* const kCase = "100,000 protocol lines";

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_text_window";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* application = new QApplication(argc, argv);
    return *application;
}

const std::vector<std::string>& Lines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> made;
        for (int i = 0; i < kLines; ++i)
            made.push_back("Porost " + std::to_string(i) + "a: smrk 60 %, buk 40 %, zásoba " + std::to_string(i % 700));
        return made;
    }();
    return lines;
}

void Report(benchmark::State& state, double nanoseconds, bool ours)
{
    state.counters["lines_per_second"] = static_cast<double>(kLines) * 1e9 / nanoseconds;
    if (ours)
        bench::PeerRatios::Instance().Ours(kCase, state, nanoseconds, kGoal);
    else
        bench::PeerRatios::Instance().Peer(kCase, state, nanoseconds);
}

} // namespace

static void BM_MemoFormDevice(benchmark::State& state)
{
    Application();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        auto* device = kernel::NewElement<TMemoFormDevice>();
        TStdtxtForm* form = device->GetForm();
        for (const std::string& line : Lines())
            device->WriteLnText(line);
        kernel::Free(device);
        delete form;
    });
    Report(state, ns, true);
}
BENCHMARK(BM_MemoFormDevice)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_QPlainTextEditAppend(benchmark::State& state)
{
    Application();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        QPlainTextEdit edit;
        for (const std::string& line : Lines())
            edit.appendPlainText(QString::fromStdString(line));
    });
    Report(state, ns, false);
}
BENCHMARK(BM_QPlainTextEditAppend)->Unit(benchmark::kMillisecond)->Iterations(1);
