// Drawing polygons of 1,000,000 vertices through the canvas device (model coordinates in elements, projection,
// duplicates dropped, clipping, one polygon call) beside QPainter drawing the very points the device hands to it,
// the floor any device on Qt can reach: the ratio is drawing against drawing. A second QPainter row draws the raw
// projected points (every vertex, unclipped), the work a device that did not reduce the ring would leave to Qt. The
// last rows read the ring's coordinates alone, the part of the device's time no drawing from elements avoids, and
// turn the ring into the page pixels the device draws, its own part of the drawing.
#include "bench/PeerRatio.h"
#include "device/Bitmap.h"
#include "device/Canvas.h"
#include "device/TBitmapDevice.h"
#include "device/TBorderBuffer.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>

namespace {

constexpr int kVertices = 1000000;
constexpr int kWidth = 1000;
constexpr int kHeight = 800;

/// Radius of the ring in page pixels: inside the page, or reaching beyond every edge (clipped).
enum Placement : int
{
    Inside = 0,
    Crossing = 1,
};

double RadiusOf(int placement)
{
    return placement == Inside ? 350.0 : 700.0;
}

/// The device's ratio to QPainter on the same points; the device may spend a tenth more.
constexpr double kGoal = 1.1;

std::string CaseName(int placement)
{
    return placement == Inside ? "polygon inside the page" : "polygon crossing the page";
}

/// A bitmap device on a white page of 1000 × 800 pixels at 1 : 5000 around a point in negated S-JTSK.
struct Page
{
    device::Bitmap bitmap{kWidth, kHeight};
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();

    Page()
    {
        device->GetProjection()->ChangeProjection({-700000.0, -1100000.0}, 5000.0, nullptr);
        device->SetBitmap(&bitmap);
        device->SetPen({graphics::clBlack, 1});
        device->SetBrush({0x00A000, graphics::BrushStyle::bsSolid});
    }
    ~Page() { device->SetBitmap(nullptr); }
};

/// A wavy ring of kVertices model points around the page centre at about `radius` pixels, with a pixel of noise,
/// as a digitised boundary is: most neighbouring vertices fall on one pixel.
TRectEntity* StarRing(const TPageProjection& projection, double radius)
{
    std::mt19937 random(kVertices);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    auto ring = kernel::MakeElement<TRectEntity>();
    for (int i = 0; i < kVertices; ++i)
    {
        const double angle = 2 * std::numbers::pi * i / kVertices;
        const double r = radius * (0.9 + 0.1 * std::sin(13 * angle)) + noise(random);
        const double px = kWidth / 2.0 + r * std::cos(angle);
        const double py = kHeight / 2.0 + r * std::sin(angle);
        ring->AddElement(kernel::NewElement<T2DCoordinate>(projection.GetModelX(px), projection.GetModelY(py)));
    }
    ring->Update();
    return ring.release();
}

/// The ring of a placement, made once and drawn by every benchmark and repetition: all of them read the same
/// vertices from the same memory. It lives to the end of the program, past the last benchmark.
TRectEntity* Ring(const Page& page, int placement)
{
    static auto* rings = new std::map<int, TRectEntity*>();
    TRectEntity*& ring = (*rings)[placement];
    if (!ring)
        ring = StarRing(*page.device->GetProjection(), RadiusOf(placement));
    return ring;
}

QPolygon PolygonOf(const TBorderBuffer& buffer)
{
    QPolygon polygon;
    polygon.reserve(buffer.GetPointNo());
    for (int i = 0; i < buffer.GetPointNo(); ++i)
        polygon.append(QPoint(buffer.GetBuffer()[i].X, buffer.GetBuffer()[i].Y));
    return polygon;
}

/// The page pixels the device draws for the ring: projected, duplicates dropped, clipped to the page as the device
/// clips (TCanvasDevice::Polygon and its border buffer). The device leaves out runs of points beyond one side
/// before projecting (TBorderBuffer::ClipRing); its points are checked to be those of the whole ring projected and
/// clipped, so QPainter draws what the device draws.
QPolygon DrawnPoints(benchmark::State& state, Page& page, TRectEntity* ring)
{
    const auto bufferFor = [&page] {
        auto buffer = kernel::MakeElement<TBorderBuffer>();
        buffer->SetProjection(page.device->GetProjection());
        buffer->SetMinPointNo(3);
        buffer->SetClipWindow(page.device->GetPage()->GetClipRegion());
        return buffer;
    };
    auto whole = bufferFor();
    whole->SetEntity(ring);
    whole->ClipIt();
    auto drawn = bufferFor();
    drawn->ClipRing(ring);
    const QPolygon polygon = PolygonOf(*drawn);
    if (polygon != PolygonOf(*whole))
        state.SkipWithError("the device's points differ from the whole ring's clipped");
    return polygon;
}

/// Every vertex of the ring projected to its pixel, nothing dropped and nothing clipped.
QPolygon RawPoints(Page& page, TRectEntity* ring)
{
    const TPageProjection* projection = page.device->GetProjection();
    QPolygon polygon;
    polygon.reserve(ring->ElementsCount());
    for (int i = 0; i < ring->ElementsCount(); ++i)
    {
        const auto* point = static_cast<const T2DCoordinate*>(ring->Get(i));
        polygon.append(QPoint(projection->GetPageX(point->GetX()), projection->GetPageY(point->GetY())));
    }
    return polygon;
}

/// QPainter on an image like the device's bitmap, with the pen and brush the device's canvas sets.
double QPainterNanoseconds(benchmark::State& state, const QPolygon& polygon)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QPen pen(Qt::black, 0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(QColor(0, 0xA0, 0));
    state.counters["points"] = static_cast<double>(polygon.size());
    const double ns = bench::NanosecondsPerIteration(state, [&] { painter.drawPolygon(polygon, Qt::OddEvenFill); });
    state.SetItemsProcessed(state.iterations() * kVertices);
    return ns;
}

void BM_DevicePolygon(benchmark::State& state)
{
    const int placement = static_cast<int>(state.range(0));
    Page page;
    TRectEntity* ring = Ring(page, placement);
    const double ns = bench::NanosecondsPerIteration(state, [&] { page.device->Polygon(ring); });
    state.SetItemsProcessed(state.iterations() * kVertices);
    bench::PeerRatios::Instance().Ours(CaseName(placement), state, ns, kGoal);
    bench::PeerRatios::Instance().Ours(CaseName(placement) + ", QPainter on raw points", state, ns, kGoal);
}

void BM_QPainterPolygon(benchmark::State& state)
{
    const int placement = static_cast<int>(state.range(0));
    Page page;
    bench::PeerRatios::Instance().Peer(CaseName(placement), state,
                                       QPainterNanoseconds(state, DrawnPoints(state, page, Ring(page, placement))));
}

void BM_QPainterRawPolygon(benchmark::State& state)
{
    const int placement = static_cast<int>(state.range(0));
    Page page;
    bench::PeerRatios::Instance().Peer(CaseName(placement) + ", QPainter on raw points", state,
                                       QPainterNanoseconds(state, RawPoints(page, Ring(page, placement))));
}

/// Reading the ring's coordinates alone, through the element tree as the device reads them: the floor of any
/// drawing of the ring from its elements (no ratio; for reading the device's figures).
void BM_ReadRingCoordinates(benchmark::State& state)
{
    Page page;
    TRectEntity* ring = Ring(page, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        double sum = 0.0;
        const int count = ring->ElementsCount();
        for (int i = 0; i < count; ++i)
        {
            const auto* point = static_cast<const T2DCoordinate*>(ring->Get(i));
            sum += point->GetX() + point->GetY();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

/// The device's own work on the ring without the drawing: its points projected, repeats dropped, runs beyond one
/// side shortened and the ring clipped to the page, as TCanvasDevice::Polygon does before it hands the points to Qt
/// (no ratio; the device's time less this is Qt's).
void BM_DeviceRingPixels(benchmark::State& state)
{
    Page page;
    TRectEntity* ring = Ring(page, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        auto buffer = kernel::MakeElement<TBorderBuffer>();
        buffer->SetProjection(page.device->GetProjection());
        buffer->SetMinPointNo(3);
        buffer->SetClipWindow(page.device->GetPage()->GetClipRegion());
        buffer->ClipRing(ring);
        benchmark::DoNotOptimize(buffer->GetPointNo());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

} // namespace

BENCHMARK(BM_DevicePolygon)->Arg(Inside)->Arg(Crossing)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QPainterPolygon)->Arg(Inside)->Arg(Crossing)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QPainterRawPolygon)->Arg(Inside)->Arg(Crossing)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadRingCoordinates)->Arg(Inside)->Arg(Crossing)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DeviceRingPixels)->Arg(Inside)->Arg(Crossing)->Unit(benchmark::kMillisecond)->MinTime(2);
