// The sheet index of the derived state map beside GEOS's STRtree on the same sheet rectangles and points: an index
// of 400 sheets of 1:50 000 (20 by 20), 1,000,000 random points inside it. Names of the 1:5 000 sheet at a point
// need only the 1:50 000 sheet (GEOS: a tree of the 400 rectangles); the 1:5 000 sheet objects are looked up after
// every detail exists (GEOS: a tree of the 40,000 rectangles of 1:5 000). The 1:50 000 sheet objects alone are
// looked up beside the same 400-rectangle tree, so that one row compares the look-up without the name; in another
// row GEOS's side also works out and writes the 1:5 000 name from the rectangle it found, so that both sides name.
// Before timing, both sides are checked to find the same sheets and names for the first 10,000 points (and the
// index to name the 1:5 000 one, for points more than a metre inside); a mismatch aborts the run.
#include "PeerRatio.h"

#include "mapdoc/sheets/TSMO.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 1000000;
constexpr int kChecked = 10000;
constexpr int kSide = 20; // sheets of 1:50 000 along each axis

struct Data
{
    kernel::ElementPtr<TSMO> index = kernel::MakeElement<TSMO>();
    std::vector<TDoubleCoord> points;
    std::vector<TSMO_50*> sheets50;
    std::vector<TSMO_5*> sheets5;

    Data()
    {
        for (int a = 0; a < kSide; ++a)
            for (int b = 0; b < kSide; ++b)
                index->AddSMO50ByLine(20 + a, 50 + b, "S" + std::to_string(a * kSide + b), "List");
        std::mt19937_64 random(87);
        std::uniform_real_distribution<double> x(index->GetMinX(), index->GetMaxX());
        std::uniform_real_distribution<double> y(index->GetMinY(), index->GetMaxY());
        points.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i)
            points.push_back({x(random), y(random)});
    }
    void CreateAllDetail()
    {
        if (!sheets5.empty())
            return;
        for (int c = 0; c < index->ColumnCount(); ++c)
            for (int s = 0; s < index->GetColumn(c)->ElementsCount(); ++s)
            {
                auto* sheet = dynamic_cast<TSMO_50*>(index->GetColumn(c)->GetSpace(s));
                sheets50.push_back(sheet);
                sheet->CreateDetail10();
                for (int dc = 0; dc <= 9; dc += 2)
                    for (int dr = 0; dr <= 9; dr += 2)
                        sheet->FindSMO10(dc, dr)->CreateDetail();
                for (int dc = 0; dc <= 9; ++dc)
                    for (int dr = 0; dr <= 9; ++dr)
                        sheets5.push_back(sheet->FindSMO5(dc, dr));
            }
    }
};

Data& TheData()
{
    static Data data;
    return data;
}

/// An STRtree of rectangles, each item the position of its rectangle, and the points as GEOS geometries.
struct Geos
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSSTRtree* tree = GEOSSTRtree_create_r(ctx, 10);
    std::vector<GEOSGeometry*> boxes;
    std::vector<GEOSGeometry*> points;

    template <class Sheet> explicit Geos(const std::vector<Sheet*>& sheets)
    {
        for (std::size_t i = 0; i < sheets.size(); ++i)
        {
            const Sheet& s = *sheets[i];
            boxes.push_back(GEOSGeom_createRectangle_r(ctx, s.GetMinX(), s.GetMinY(), s.GetMaxX(), s.GetMaxY()));
            GEOSSTRtree_insert_r(ctx, tree, boxes.back(), reinterpret_cast<void*>(i));
        }
        for (const TDoubleCoord& p : TheData().points)
            points.push_back(GEOSGeom_createPointFromXY_r(ctx, p.X, p.Y));
        Find(0); // the first query packs the tree
    }
    /// The position of the first rectangle that holds point i (bounds included), or −1.
    long Find(std::size_t i) const
    {
        struct Hit
        {
            long found = -1;
        } hit;
        GEOSSTRtree_query_r(
            ctx, tree, points[i],
            [](void* item, void* data) {
                auto* h = static_cast<Hit*>(data);
                if (h->found < 0)
                    h->found = static_cast<long>(reinterpret_cast<std::size_t>(item));
            },
            &hit);
        return hit.found;
    }
};

/// What the GEOS side keeps of each 1:50 000 sheet to name the 1:5 000 sheet at a point: the east and north edges
/// and the abbreviation, in the order of the tree's items.
struct PeerSheet
{
    double east;
    double north;
    std::string abbreviation;
};

const std::vector<PeerSheet>& PeerSheets()
{
    static const std::vector<PeerSheet> sheets = [] {
        std::vector<PeerSheet> kept;
        for (const TSMO_50* sheet : TheData().sheets50)
            kept.push_back({sheet->GetMaxX(), sheet->GetMaxY(), sheet->GetZkratka()});
        return kept;
    }();
    return sheets;
}

/// The 1:5 000 name at point i from the 1:50 000 rectangle GEOS finds: the column and row counted in whole metres
/// from the sheet's east and north edges, written as "abbreviation column-row" (the index's rule and text).
std::string PeerName(const Geos& geos, const std::vector<PeerSheet>& sheets, std::size_t i)
{
    const long found = geos.Find(i);
    if (found < 0)
        return {};
    const PeerSheet& sheet = sheets[static_cast<std::size_t>(found)];
    const TDoubleCoord& p = TheData().points[i];
    const auto column = std::min<long long>(static_cast<long long>(std::nearbyint(sheet.east - p.X)) / 2500, 9);
    const auto row = std::min<long long>(static_cast<long long>(std::nearbyint(sheet.north - p.Y)) / 2000, 9);
    // Abbreviations have at most 4 characters; the bound keeps the numbers inside the buffer.
    char text[64];
    char* out = std::copy_n(sheet.abbreviation.data(), std::min<std::size_t>(sheet.abbreviation.size(), 16), text);
    *out++ = ' ';
    out = std::to_chars(out, out + 20, column).ptr;
    *out++ = '-';
    out = std::to_chars(out, out + 20, row).ptr;
    return std::string(text, static_cast<std::size_t>(out - text));
}

Geos& Geos50()
{
    TheData().CreateAllDetail();
    static Geos geos(TheData().sheets50);
    static bool checked = false;
    if (!checked)
    {
        checked = true;
        Data& data = TheData();
        for (int i = 0; i < kChecked; ++i)
        {
            const long theirs = geos.Find(i);
            const TDoubleCoord& p = data.points[i];
            if (theirs < 0 || data.index->SMO50At(p.X, p.Y) != data.sheets50[theirs] ||
                PeerName(geos, PeerSheets(), i) != data.index->SMO5NameAt(p.X, p.Y))
            {
                std::fprintf(stderr, "point %d: the index and GEOS disagree on the 1:50 000 sheet\n", i);
                std::abort();
            }
        }
    }
    return geos;
}

Geos& Geos5()
{
    TheData().CreateAllDetail();
    static Geos geos(TheData().sheets5);
    static bool checked = false;
    if (!checked)
    {
        checked = true;
        Data& data = TheData();
        for (int i = 0; i < kChecked; ++i)
        {
            const TDoubleCoord& p = data.points[i];
            const long theirs = geos.Find(i);
            TSMO_5* ours = data.index->SMO5At(p.X, p.Y);
            // Names round the point to whole metres, so within half a metre of an edge they may name the
            // neighbour; farther inside they must name the sheet itself.
            const TSMO_5* sheet = theirs < 0 ? nullptr : data.sheets5[theirs];
            const bool inner = sheet && p.X > sheet->GetMinX() + 1 && p.X < sheet->GetMaxX() - 1 &&
                               p.Y > sheet->GetMinY() + 1 && p.Y < sheet->GetMaxY() - 1;
            if (!sheet || ours != sheet || (inner && data.index->SMO5NameAt(p.X, p.Y) != sheet->GetName()))
            {
                std::fprintf(stderr, "point %d: the index and GEOS disagree\n", i);
                std::abort();
            }
        }
    }
    return geos;
}

/// Times our look-up at every point; `lookUp(index, point)` answers a number summed so the work is kept.
template <class LookUp> void TimeOurs(benchmark::State& state, const char* caseName, LookUp lookUp)
{
    Data& data = TheData();
    std::size_t sum = 0;
    const double ns = bench::NanosecondsPerItem(state, kPoints, [&] {
        for (const TDoubleCoord& p : data.points)
            sum += lookUp(*data.index, p);
    });
    benchmark::DoNotOptimize(sum);
    bench::PeerRatios::Get().Ours(caseName, ns);
}

/// Times GEOS's look-up of the same points.
void TimeGeos(benchmark::State& state, Geos& geos, const char* caseName)
{
    long sum = 0;
    const double ns = bench::NanosecondsPerItem(state, kPoints, [&] {
        for (std::size_t i = 0; i < geos.points.size(); ++i)
            sum += geos.Find(i);
    });
    benchmark::DoNotOptimize(sum);
    bench::PeerRatios::Get().Peer(caseName, ns, 1.0);
}

void BM_SheetIndexNameAt(benchmark::State& state)
{
    Geos5(); // checked once
    TimeOurs(state, "1:5 000 name at a point over 400 sheets",
             [](auto& index, const TDoubleCoord& p) -> std::size_t { return index.SMO5NameAt(p.X, p.Y).size(); });
}
BENCHMARK(BM_SheetIndexNameAt)->Unit(benchmark::kMillisecond);

void BM_GeosSheetAt(benchmark::State& state)
{
    TimeGeos(state, Geos50(), "1:5 000 name at a point over 400 sheets");
}
BENCHMARK(BM_GeosSheetAt)->Unit(benchmark::kMillisecond);

// The same name on both sides: GEOS finds the 1:50 000 rectangle and the name is worked out and written from it.
void BM_SheetIndexNameAtBothNaming(benchmark::State& state)
{
    Geos50(); // checked once, names included
    TimeOurs(state, "1:5 000 name at a point over 400 sheets, both sides naming",
             [](auto& index, const TDoubleCoord& p) -> std::size_t { return index.SMO5NameAt(p.X, p.Y).size(); });
}
BENCHMARK(BM_SheetIndexNameAtBothNaming)->Unit(benchmark::kMillisecond);

void BM_GeosNameAt(benchmark::State& state)
{
    Geos& geos = Geos50();
    const std::vector<PeerSheet>& sheets = PeerSheets();
    std::size_t sum = 0;
    const double ns = bench::NanosecondsPerItem(state, kPoints, [&] {
        for (std::size_t i = 0; i < geos.points.size(); ++i)
            sum += PeerName(geos, sheets, i).size();
    });
    benchmark::DoNotOptimize(sum);
    bench::PeerRatios::Get().Peer("1:5 000 name at a point over 400 sheets, both sides naming", ns, 1.0);
}
BENCHMARK(BM_GeosNameAt)->Unit(benchmark::kMillisecond);

// The same look-up as GEOS's over the 400 sheets, without the name: the 1:50 000 sheet object at each point.
void BM_SheetIndexFiftyThousandAt(benchmark::State& state)
{
    Geos50(); // checked once
    TimeOurs(state, "1:50 000 sheet at a point over 400 sheets",
             [](auto& index, const TDoubleCoord& p) -> std::size_t { return index.SMO50At(p.X, p.Y) ? 1 : 0; });
}
BENCHMARK(BM_SheetIndexFiftyThousandAt)->Unit(benchmark::kMillisecond);

void BM_GeosFiftyThousandAt(benchmark::State& state)
{
    TimeGeos(state, Geos50(), "1:50 000 sheet at a point over 400 sheets");
}
BENCHMARK(BM_GeosFiftyThousandAt)->Unit(benchmark::kMillisecond);

void BM_SheetIndexSheetAt(benchmark::State& state)
{
    Geos5();
    TimeOurs(state, "1:5 000 sheet at a point over 40,000 sheets",
             [](auto& index, const TDoubleCoord& p) -> std::size_t { return index.SMO5At(p.X, p.Y) ? 1 : 0; });
}
BENCHMARK(BM_SheetIndexSheetAt)->Unit(benchmark::kMillisecond);

void BM_GeosFiveThousandAt(benchmark::State& state)
{
    TimeGeos(state, Geos5(), "1:5 000 sheet at a point over 40,000 sheets");
}
BENCHMARK(BM_GeosFiveThousandAt)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
