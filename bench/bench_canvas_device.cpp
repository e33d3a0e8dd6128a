// Drawing polygons of 1,000,000 vertices through the canvas device (model coordinates in elements, projection,
// duplicates dropped, clipping, one polygon call) beside drawing the same pixel path with QPainter directly, the
// floor any device on Qt can reach. Each QPainter benchmark runs after the device's on the same ring and reports
// the device's time over its own as "device_over_qpainter".
#include "device/Bitmap.h"
#include "device/Canvas.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <chrono>
#include <cmath>
#include <map>
#include <numbers>
#include <random>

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

std::map<int, double>& DeviceTimes()
{
    static std::map<int, double> times;
    return times;
}

template <class Body> double NanosecondsPerIteration(benchmark::State& state, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(state.iterations() * kVertices);
    return elapsed / static_cast<double>(state.iterations());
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
kernel::ElementPtr<TRectEntity> StarRing(const TPageProjection& projection, double radius)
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
    return ring;
}

void BM_DevicePolygon(benchmark::State& state)
{
    Page page;
    auto ring = StarRing(*page.device->GetProjection(), RadiusOf(static_cast<int>(state.range(0))));
    DeviceTimes()[static_cast<int>(state.range(0))] =
        NanosecondsPerIteration(state, [&] { page.device->Polygon(ring.get()); });
}

void BM_QPainterPolygon(benchmark::State& state)
{
    // The same pixels as the device computes, clipped by QPainter itself.
    Page page;
    auto ring = StarRing(*page.device->GetProjection(), RadiusOf(static_cast<int>(state.range(0))));
    QPolygon polygon;
    polygon.reserve(kVertices);
    const TPageProjection* projection = page.device->GetProjection();
    for (int i = 0; i < ring->ElementsCount(); ++i)
    {
        const auto* point = static_cast<const T2DCoordinate*>(ring->Get(i));
        polygon.append(QPoint(projection->GetPageX(point->GetX()), projection->GetPageY(point->GetY())));
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(QColor(0, 0xA0, 0));
    const double ns = NanosecondsPerIteration(state, [&] { painter.drawPolygon(polygon, Qt::OddEvenFill); });
    const auto device = DeviceTimes().find(static_cast<int>(state.range(0)));
    if (device != DeviceTimes().end() && ns > 0)
        state.counters["device_over_qpainter"] = device->second / ns;
}

} // namespace

BENCHMARK(BM_DevicePolygon)->Arg(Inside)->Arg(Crossing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterPolygon)->Arg(Inside)->Arg(Crossing)->Unit(benchmark::kMillisecond);
