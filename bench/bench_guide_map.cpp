// A guide map of 200 sheets of 1:50 000 (20 by 10) with every detail down to the 1:2 000 pages: one 1:5 000 page
// in ten is selected, the guide is pruned and streamed out and in (component stream, in memory). The floor is
// streaming the same number of plain named entities in the same shape of tree; the ratio line compares the two.
#include "PeerRatio.h"

#include "kernel/ComponentRecords.h"
#include "kernel/TOwnerEntity.h"
#include "mapdoc/sheets/SheetsPackage.h"
#include "mapdoc/sheets/TGuide.h"
#include "platform/ComponentStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 10;

/// Every element under `element`, children first, as the stream needs them.
void InStreamOrder(TElement* element, std::vector<TElement*>& order)
{
    if (auto* entity = dynamic_cast<TEntity*>(element))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            InStreamOrder(entity->Get(i), order);
    order.push_back(element);
}

/// Writes the tree and reads it back; answers the number of elements read.
std::size_t RoundTrip(TElement* root)
{
    std::vector<TElement*> order;
    InStreamOrder(root, order);
    std::string bytes;
    {
        platform::ComponentWriter writer(bytes);
        writer.WriteSignature();
        writer.WriteListBegin();
        for (std::size_t i = 0; i < order.size(); ++i)
        {
            order[i]->SetID(static_cast<std::int32_t>(i));
            order[i]->Save(writer);
        }
        writer.WriteListEnd();
    }
    std::istringstream in(bytes);
    platform::ComponentReader reader(in);
    reader.ReadSignature();
    reader.ReadListBegin();
    kernel::ComponentRecordReader records(reader);
    while (!reader.EndOfList())
        if (!records.ReadRecord())
            std::abort();
    reader.ReadListEnd();
    const std::vector<TElement*> read = records.Release();
    kernel::ElementPtr<TElement> back(read.back());
    return read.size();
}

/// A guide with every detail, one 1:5 000 page in ten selected.
kernel::ElementPtr<TGuide> BuildGuide()
{
    auto guide = kernel::MakeElement<TGuide>();
    for (int a = 0; a < kColumns; ++a)
        for (int b = 0; b < kRows; ++b)
            guide->AddSMO50ByLine(20 + a, 50 + b, "S" + std::to_string(a * kRows + b), "List");
    int counter = 0;
    for (int c = 0; c < guide->ColumnCount(); ++c)
        for (int s = 0; s < guide->GetColumn(c)->ElementsCount(); ++s)
        {
            auto* sheet = static_cast<TSMO_50*>(guide->GetColumn(c)->GetSpace(s));
            sheet->CreateDetail10();
            for (int c10 = 0; c10 < sheet->ColumnCount(); ++c10)
                for (int s10 = 0; s10 < sheet->GetColumn(c10)->ElementsCount(); ++s10)
                {
                    auto* ten = static_cast<TSMO_10*>(sheet->GetColumn(c10)->GetSpace(s10));
                    ten->CreateDetail();
                    for (int c5 = 0; c5 < ten->ColumnCount(); ++c5)
                        for (int s5 = 0; s5 < ten->GetColumn(c5)->ElementsCount(); ++s5)
                        {
                            auto* five = static_cast<TSMO_5*>(ten->GetColumn(c5)->GetSpace(s5));
                            five->CreateDetail();
                            five->SetSelected(counter++ % 10 == 0);
                        }
                }
        }
    guide->EnsureParts();
    return guide;
}

/// Plain named entities in a tree of the same shape as the pruned guide.
kernel::ElementPtr<TOwnerEntity> PlainCopyOf(TElement* element)
{
    auto copy = kernel::MakeElement<TOwnerEntity>();
    copy->SetName("Prvek");
    if (auto* entity = dynamic_cast<TEntity*>(element))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            copy->AddElement(PlainCopyOf(entity->Get(i)).release());
    return copy;
}

std::size_t g_prunedElements = 0;

void BM_GuidePruneAndStream(benchmark::State& state)
{
    MapSheets_Initialize();
    double total = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        kernel::ElementPtr<TGuide> guide = BuildGuide();
        state.ResumeTiming();
        const double start = bench::ThreadNanoseconds();
        for (int c = 0; c < guide->ColumnCount(); ++c)
            for (int s = 0; s < guide->GetColumn(c)->ElementsCount(); ++s)
                guide->GetColumn(c)->GetSpace(s)->RemoveLeafSpaces();
        guide->RemoveLeafSpaces();
        g_prunedElements = RoundTrip(guide.get());
        const double elapsed = bench::ThreadNanoseconds() - start;
        total += elapsed;
        state.PauseTiming();
        guide.reset();
        state.ResumeTiming();
    }
    bench::PeerRatios::Get().Ours("guide prune and stream", state, total / state.iterations(), 0);
    state.counters["elements"] = static_cast<double>(g_prunedElements);
}

void BM_PlainStream(benchmark::State& state)
{
    MapSheets_Initialize();
    kernel::ElementPtr<TGuide> guide = BuildGuide();
    for (int c = 0; c < guide->ColumnCount(); ++c)
        for (int s = 0; s < guide->GetColumn(c)->ElementsCount(); ++s)
            guide->GetColumn(c)->GetSpace(s)->RemoveLeafSpaces();
    guide->RemoveLeafSpaces();
    kernel::ElementPtr<TOwnerEntity> plain = PlainCopyOf(guide.get());
    guide.reset();
    std::size_t count = 0;
    const double time = bench::NanosecondsPerIteration(state, [&] { count = RoundTrip(plain.get()); });
    bench::PeerRatios::Get().Peer("guide prune and stream", state, time);
    state.counters["elements"] = static_cast<double>(count);
}

} // namespace

BENCHMARK(BM_GuidePruneAndStream)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainStream)->Unit(benchmark::kMillisecond);
