// Block attribute tables and block drawing beside their peers.
// Lookups: 100,000 objects found by CISLO through the kind table's index and their name read, beside shapelib's
// DBFReadStringAttribute of the same records by record number (the index's work is the one seek and read it adds).
// Drawing: 100,000 block lines and 20,000 areas drawn by the Dunel interprets into a bitmap device, beside QPainter
// drawing the same paths into a QImage directly.
#include "bench/PeerRatio.h"
#include "bench/ScratchFolder.h"
#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "dunel/DunelPackage.h"
#include "dunel/TDunelDBFTable.h"
#include "dunel/TDunelElement.h"
#include "dunel/TInterpretDunel.h"
#include "graphics/TColorPalette.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Two pairs of benchmarks share their input through function-local statics: KindTable writes the
// table file and BlockShapes fills the vertex lists, each on its first call, so both halves of a
// pair work on the same data whichever runs first. The lookup pair sums the lengths of the names
// it reads. The drawing pair starts from the same vertex lists, which our side turns into element
// collections before the timing, while the peer converts them to image coordinates as it draws.
// Both halves of a pair report to PeerRatios under the same case text, so a changed text has to be
// changed in both.
constexpr int kRecords = 100000;
constexpr int kLines = 100000;
constexpr int kAreas = 20000;
constexpr int kImageSize = 1000;

/// The kind table: CISLO shuffled, so record numbers and object numbers differ. Answers its path.
const std::string& KindTable()
{
    static const std::string path = [] {
        const auto& folder = bench::ScratchFolder("dunel-attributes");
        const std::string stem = (folder / "L0012").string();
        DBFHandle dbf = DBFCreate(stem.c_str());
        DBFAddField(dbf, "CISLO", FTInteger, 8, 0);
        DBFAddField(dbf, "NAZEV", FTString, 20, 0);
        std::vector<int> numbers(kRecords);
        for (int i = 0; i < kRecords; ++i)
            numbers[static_cast<std::size_t>(i)] = i + 1;
        // The fixed seed repeats the same shuffle in each run with the same library, so timings of
        // different runs stay comparable.
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(12));
        // The name carries the record number, not the CISLO: record 0 holds "linie 0" beside
        // whatever number the shuffle put first. Both lookup benchmarks therefore read the same
        // set of names, only in a different order.
        for (int i = 0; i < kRecords; ++i)
        {
            DBFWriteIntegerAttribute(dbf, i, 0, numbers[static_cast<std::size_t>(i)]);
            DBFWriteStringAttribute(dbf, i, 1, ("linie " + std::to_string(i)).c_str());
        }
        // Closing completes the file on disk, so it has to come before the path is handed to a
        // reader.
        DBFClose(dbf);
        return stem + ".dbf";
    }();
    return path;
}

void BM_LookupsByCislo(benchmark::State& state)
{
    Dunel_Initialize();
    auto table = kernel::MakeElement<TDunelDBFTable>();
    table->SetReadOnly(true);
    table->SetForNameCislo(KindTable(), 1); // the index is built outside the timing
    std::size_t length = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // The CISLO values are a permutation of 1 to 100,000, so each n has exactly one record.
        // Going up by CISLO makes the record numbers jump about the file.
        for (int n = 1; n <= kRecords; ++n)
            if (table->SetRecordForCislo(n))
                length += table->GetFieldAsString("NAZEV").size();
    });
    // The sum is used here so that the compiler cannot drop the reads as having no effect.
    benchmark::DoNotOptimize(length);
    bench::PeerRatios::Instance().Ours("100,000 lookups by CISLO", state, ns, 0.0);
}
BENCHMARK(BM_LookupsByCislo)->Unit(benchmark::kMillisecond);

void BM_ShapelibReadByRecord(benchmark::State& state)
{
    DBFHandle dbf = DBFOpen(KindTable().c_str(), "rb");
    std::size_t length = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (int i = 0; i < kRecords; ++i)
            length += std::string(DBFReadStringAttribute(dbf, i, 1)).size();
    });
    DBFClose(dbf);
    benchmark::DoNotOptimize(length);
    bench::PeerRatios::Instance().Peer("100,000 lookups by CISLO", state, ns);
}
BENCHMARK(BM_ShapelibReadByRecord)->Unit(benchmark::kMillisecond);

/// The block's lines and areas, laid over a square of 1000 × 1000 m, as model coordinates.
struct Shapes
{
    std::vector<std::vector<QPointF>> lines;
    std::vector<std::vector<QPointF>> areas;
};

const Shapes& BlockShapes()
{
    static const Shapes shapes = [] {
        Shapes result;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> where(0.0, 1000.0);
        std::uniform_real_distribution<double> step(-15.0, 15.0);
        for (int i = 0; i < kLines; ++i)
        {
            // A line has five vertices: a random start and four steps of at most 15 m along each
            // axis. One that starts at x = 1000 can thus reach x = 1060, so lines may run past the
            // edge of the square.
            std::vector<QPointF> line{{where(random), where(random)}};
            for (int v = 0; v < 4; ++v)
                line.push_back(line.back() + QPointF(step(random), step(random)));
            result.lines.push_back(std::move(line));
        }
        for (int i = 0; i < kAreas; ++i)
        {
            const double x = where(random);
            const double y = where(random);
            // Each area is the same convex pentagon of 75 square metres moved to (x, y), with the
            // first vertex not repeated at the end. Together the 20,000 make 1.5 million square
            // metres on a square of 1 million, so many of them overlap.
            result.areas.push_back({{x, y}, {x, y + 8}, {x + 6, y + 10}, {x + 9, y + 3}, {x + 4, y - 2}});
        }
        return result;
    }();
    return shapes;
}

void BM_InterpretsDrawBlock(benchmark::State& state)
{
    Dunel_Initialize();
    InitSystemColorPalette();
    auto lines = kernel::MakeElement<TPolyLineCollection>();
    for (const auto& vertices : BlockShapes().lines)
    {
        auto* line = kernel::NewElement<TDunelLineElement>();
        auto* chain = kernel::NewElement<TPolyLineElement>();
        for (const QPointF& p : vertices)
            chain->AddXY(p.x(), p.y());
        // The rectangle is recalculated once the last vertex is in and before the chain becomes
        // the geometry of an element that joins the collection.
        chain->RecalculateRect();
        line->SetGeometry(chain);
        line->SetBarva(11);
        line->SetZnacka(1);
        lines->AddAndUpdateRect(line);
    }
    auto areas = kernel::MakeElement<TAreaCollection>();
    for (const auto& vertices : BlockShapes().areas)
    {
        auto* area = kernel::NewElement<TDunelAreaElement>();
        auto* ring = kernel::NewElement<TAreaElement>();
        for (const QPointF& p : vertices)
            ring->AddXY(p.x(), p.y());
        ring->RecalculateRect();
        area->SetGeometry(ring);
        area->SetBarva(9);
        area->SetZnacka(5);
        areas->AddAndUpdateRect(area);
    }
    device::Bitmap bitmap(kImageSize, kImageSize);
    auto device = kernel::MakeElement<TBitmapDevice>();
    device->SetBitmap(&bitmap);
    // The model square of 1000 × 1000 m is fitted to the device's page, as the peer does with its
    // own factor and flipped y.
    device->GetProjection()->ChangeProjectionByRect({0.0, 0.0, 1000.0, 1000.0}, device->GetPage());
    auto lineInterpret = kernel::MakeElement<TInterpretDunelLinii>();
    auto areaInterpret = kernel::MakeElement<TInterpretDunelPloch>();
    lineInterpret->SetDevice(device.get());
    lineInterpret->SetInput(lines.get());
    areaInterpret->SetDevice(device.get());
    areaInterpret->SetInput(areas.get());
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // The reset is part of the timed work, as the fill of the image is for the peer. Areas go
        // before lines on both sides, so that the lines end up on top.
        device->Reset();
        areaInterpret->DoIt();
        lineInterpret->DoIt();
    });
    // The device was given a pointer to the local bitmap, and this takes it away before the locals
    // are destroyed.
    device->SetBitmap(nullptr);
    bench::PeerRatios::Instance().Ours("100,000 lines and 20,000 areas drawn", state, ns, 0.0);
}
BENCHMARK(BM_InterpretsDrawBlock)->Unit(benchmark::kMillisecond);

void BM_QPainterDrawsSamePaths(benchmark::State& state)
{
    QImage image(kImageSize, kImageSize, QImage::Format_RGB32);
    const double factor = kImageSize / 1000.0;
    // Model y grows upwards and image y downwards, so y is flipped. With 1000 pixels for 1000 m
    // the factor is 1, and (250, 900) becomes (250, 100).
    auto page = [&](const QPointF& p) { return QPointF(p.x() * factor, (1000.0 - p.y()) * factor); };
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // A new QImage has undefined pixels, and later iterations would otherwise paint over the
        // previous picture.
        image.fill(Qt::white);
        // The painter lives inside the timed function, so its set-up and its end are counted in
        // each iteration. It has to be gone before the image is.
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::green);
        for (const auto& area : BlockShapes().areas)
        {
            QPolygonF polygon;
            for (const QPointF& p : area)
                polygon << page(p);
            painter.drawPolygon(polygon);
        }
        painter.setPen(QPen(Qt::red, 1));
        for (const auto& line : BlockShapes().lines)
        {
            QPainterPath path(page(line.front()));
            for (std::size_t i = 1; i < line.size(); ++i)
                path.lineTo(page(line[i]));
            painter.drawPath(path);
        }
    });
    bench::PeerRatios::Instance().Peer("100,000 lines and 20,000 areas drawn", state, ns);
}
BENCHMARK(BM_QPainterDrawsSamePaths)->Unit(benchmark::kMillisecond);

} // namespace
