// Stands drawn through the stand interpret on a 4000 × 3000 image beside QPainter drawing the same rings itself.
//
// Fill: 50,000 generated stands of a plain symbol (a fill in the colour of their colour number with a black
// outline) through the interpret's whole drawing pass: the walk of the stand layer, the visibility and size tests,
// the colour look-up and the device's polygon (projection, clipping). The peer is QPainter filling and outlining
// the very page points, prepared before the clock starts, in one painting session: the floor any drawing on Qt
// can reach.
//
// The same stands drawn by the least code that reads them from the model: the peer walks the stand list, takes each
// stand's area and its vertex objects, turns them into page pixels with the device's own projection and has
// QPainter fill and outline them. Beside it, the interpret does the same work on the same input, so that ratio is
// the price of the interpret and the device themselves (the tests of class, size and visibility, the colour look-up,
// the clipping, the pen and brush of each stand); the first one adds the reading of the model.
//
// Hatch: 5,000 stands of a hatch symbol (diagonal lines 2 mm apart), stroked line by line inside the rings by the
// hatch library, beside QPainter filling the same rings with a brush of diagonal lines as dense as the hatch (a
// texture of the period that colours the same share of the rings' pixels): Qt fills the pattern span by span in its
// rasteriser, so the ratio is the price of a hatch drawn as strokes that any device, a printer or an exported
// drawing included, can take.
#include "bench/BitmapPage.h"
#include "bench/PeerRatio.h"
#include "bench/ScratchFolder.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TColorPalette.h"
#include "graphics/TCoordinate.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/MapAreaInterprets.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/Tgis_Porost.h"
#include "outside/symbol/SymbolSettings.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kFillStands = 50000; // 250 × 200 cells of 16 × 15 pixels
constexpr int kHatchStands = 5000; // 100 × 50 cells of 40 × 60 pixels
constexpr int kFillSymbol = 12;
constexpr int kHatchSymbol = 1001;
constexpr int kColorNumber = 9;

/// A whole drawing pass may spend under a third more than QPainter drawing prepared points, and under a fifth more
/// than the least code reading the same model; a hatch drawn as strokes up to twice Qt's pattern brush.
constexpr double kFillGoal = 1.3;
constexpr double kFillFromModelGoal = 1.2;
constexpr double kHatchGoal = 2.0;

/// The symbol folder of the benchmark, holding the one hatch it draws, and the palette the colour numbers read.
struct Setting
{
    Setting()
    {
        MapModels_Initialize();
        InitSystemColorPalette();
        std::ofstream(folder / "Srafy.txt") << kHatchSymbol << "\n45 2\n";
        symbol::SetPathOfLibraries(folder.string());
    }
    std::filesystem::path folder = bench::ScratchFolder("area-interpret");
};

void EnsureSetting()
{
    static Setting setting;
}

/// A white page of kWidth × kHeight pixels, a model metre a pixel.
using Page = bench::BitmapPage<kWidth, kHeight>;

/// An irregular ring of eight vertices inside a cell, as digitised stand borders are.
std::vector<TDoubleCoord> StandRing(double minX, double minY, double width, double height, std::mt19937& random)
{
    std::uniform_real_distribution<double> wobble(0.8, 1.0);
    std::vector<TDoubleCoord> ring;
    for (int i = 0; i < 8; ++i)
    {
        const double angle = 2 * std::numbers::pi * i / 8;
        const double r = wobble(random) / 2;
        ring.push_back({minX + width * (0.5 + r * std::cos(angle)), minY + height * (0.5 + r * std::sin(angle))});
    }
    return ring;
}

/// The stand layer: `count` stands in a grid of `columns` over the page, and the page points of their rings.
struct Layer
{
    Layer(int count, int columns, int symbol)
    {
        EnsureSetting();
        const int rows = count / columns;
        const double width = double(kWidth) / columns;
        const double height = double(kHeight) / rows;
        std::mt19937 random(count);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
            {
                auto* area = kernel::NewElement<TAreaElement>();
                QPolygon polygon;
                for (const TDoubleCoord& point : StandRing(column * width, row * height, width, height, random))
                {
                    area->AddXY(point.X, point.Y);
                    polygon.append(QPoint(int(std::lround(point.X)), int(std::lround(kHeight - point.Y))));
                }
                area->RecalculateRect();
                auto* stand = kernel::NewElement<Tgis_Porost>();
                stand->SetGeometry(area);
                stand->SetZnacka(symbol);
                stand->SetBarva(kColorNumber);
                stands->AddAndUpdateRect(stand);
                polygons.push_back(std::move(polygon));
            }
    }

    kernel::ElementPtr<TAreaCollection> stands = kernel::MakeElement<TAreaCollection>();
    std::vector<QPolygon> polygons;
};

const Layer& FillLayer()
{
    static const Layer* layer = new Layer(kFillStands, 250, kFillSymbol);
    return *layer;
}

const Layer& HatchLayer()
{
    static const Layer* layer = new Layer(kHatchStands, 100, kHatchSymbol);
    return *layer;
}

/// One whole drawing pass of the layer through the stand interpret.
double InterpretNanoseconds(benchmark::State& state, const Layer& layer)
{
    Page page;
    kernel::ElementPtr<TElement> created(CreateElementByName("Tgis_PorostInterpret"));
    auto* interpret = dynamic_cast<TInterpret*>(created.get());
    interpret->SetInput(layer.stands.get());
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        interpret->Reset(page.device.get());
        interpret->DoIt();
        interpret->Close();
    });
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(layer.polygons.size()));
    return ns;
}

/// QPainter drawing the layer's rings with the pen and brush given, on an image like the device's bitmap.
double QPainterNanoseconds(benchmark::State& state, const Layer& layer, const QPen& pen, const QBrush& brush)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        QPainter painter(&image);
        painter.setPen(pen);
        painter.setBrush(brush);
        for (const QPolygon& polygon : layer.polygons)
            painter.drawPolygon(polygon, Qt::OddEvenFill);
    });
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(layer.polygons.size()));
    return ns;
}

/// QPainter drawing the layer's stands read from the model as the page shows them: each stand's area, its vertex
/// objects turned into page pixels by the page's projection, in one painting session. Before the clock starts, one
/// pass is checked to draw the very pixels of one pass of the interpret.
double QPainterFromModelNanoseconds(benchmark::State& state, const Layer& layer, const QPen& pen,
                                    const QBrush& brush)
{
    Page page;
    const TPageProjection& projection = *page.device->GetProjection();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPolygon polygon;
    const TEntity& stands = *layer.stands;
    const int count = stands.ElementsCount();
    const auto draw = [&] {
        QPainter painter(&image);
        painter.setPen(pen);
        painter.setBrush(brush);
        for (int i = 0; i < count; ++i)
        {
            const auto* stand = static_cast<const Tgis_Porost*>(stands.ListedChild(i));
            const auto* area = static_cast<const TAreaElement*>(stand->GetGeometry());
            polygon.resize(0);
            for (int k = 0; const TElement* vertex = area->ListedChild(k); ++k)
            {
                const auto* coordinate = static_cast<const T2DCoordinate*>(vertex);
                const TPoint pixel = projection.GetPagePixel(coordinate->GetX(), coordinate->GetY());
                polygon.append(QPoint(pixel.X, pixel.Y));
            }
            painter.drawPolygon(polygon, Qt::OddEvenFill);
        }
    };
    draw();
    {
        kernel::ElementPtr<TElement> created(CreateElementByName("Tgis_PorostInterpret"));
        auto* interpret = dynamic_cast<TInterpret*>(created.get());
        interpret->SetInput(layer.stands.get());
        interpret->Reset(page.device.get());
        interpret->DoIt();
        interpret->Close();
        if (page.bitmap.GetImage().convertToFormat(QImage::Format_RGB32) != image)
            state.SkipWithError("the peer draws other pixels than the interpret");
    }
    const double ns = bench::NanosecondsPerIteration(state, draw);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
    return ns;
}

QColor ColorOfNumber()
{
    // The palette is set up with the layers; a peer may ask for its colour before its layer is made.
    EnsureSetting();
    const graphics::Color color = DejBarvicku(kColorNumber);
    return QColor(graphics::RedOf(color), graphics::GreenOf(color), graphics::BlueOf(color));
}

void BM_InterpretFill(benchmark::State& state)
{
    // One pass, compared with both peers.
    const double ns = InterpretNanoseconds(state, FillLayer());
    bench::PeerRatios::Instance().Ours("fill 50000 stands", state, ns, kFillGoal);
    bench::PeerRatios::Instance().Ours("fill 50000 stands read from the model", state, ns, kFillFromModelGoal);
}

void BM_QPainterFill(benchmark::State& state)
{
    const Layer& layer = FillLayer();
    QPen pen(Qt::black, 0);
    bench::PeerRatios::Instance().Peer("fill 50000 stands", state,
                                       QPainterNanoseconds(state, layer, pen, QBrush(ColorOfNumber())));
}

void BM_QPainterFillFromModel(benchmark::State& state)
{
    QPen pen(Qt::black, 0);
    bench::PeerRatios::Instance().Peer("fill 50000 stands read from the model", state,
                                       QPainterFromModelNanoseconds(state, FillLayer(), pen,
                                                                    QBrush(ColorOfNumber())));
}

void BM_InterpretHatch(benchmark::State& state)
{
    bench::PeerRatios::Instance().Ours("hatch 5000 stands", state, InterpretNanoseconds(state, HatchLayer()),
                                       kHatchGoal);
}

/// The share of the pixels inside the layer's rings that `paint` colours on a white page.
template <class Paint> double PaintedShare(const Layer& layer, Paint paint)
{
    QImage inside(kWidth, kHeight, QImage::Format_RGB32);
    inside.fill(Qt::white);
    {
        QPainter painter(&inside);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const QPolygon& polygon : layer.polygons)
            painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    const QImage painted = paint().convertToFormat(QImage::Format_RGB32);
    const QRgb white = QColor(Qt::white).rgb();
    long area = 0, coloured = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        const auto* in = reinterpret_cast<const QRgb*>(inside.constScanLine(y));
        const auto* out = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        for (int x = 0; x < kWidth; ++x)
            if (in[x] != white)
            {
                ++area;
                coloured += out[x] != white ? 1 : 0;
            }
    }
    return area > 0 ? double(coloured) / double(area) : 0.0;
}

/// A brush of diagonal lines a pixel wide in the layer's colour, one every `period` pixels along a row, clear
/// between them: Qt's own diagonal pattern is the same with a period of 8.
QBrush DiagonalBrush(int period)
{
    QImage texture(period, period, QImage::Format_ARGB32_Premultiplied);
    texture.fill(Qt::transparent);
    for (int y = 0; y < period; ++y)
        texture.setPixelColor(period - 1 - y, y, ColorOfNumber());
    QBrush brush;
    brush.setTextureImage(texture);
    return brush;
}

/// Qt filling the rings with diagonal lines as dense as the hatch's: the period is set from the share of the
/// rings' pixels the hatch colours, so both sides colour about as many pixels (Qt's diagonal pattern colours an
/// eighth of them, a third of what the hatch does, and measured that). Both shares are printed.
void BM_QPainterPatternBrush(benchmark::State& state)
{
    const Layer& layer = HatchLayer();
    static const double hatchShare = PaintedShare(layer, [&] {
        Page page;
        kernel::ElementPtr<TElement> created(CreateElementByName("Tgis_PorostInterpret"));
        auto* interpret = dynamic_cast<TInterpret*>(created.get());
        interpret->SetInput(layer.stands.get());
        interpret->Reset(page.device.get());
        interpret->DoIt();
        interpret->Close();
        return page.bitmap.GetImage();
    });
    const int period = std::max(2, static_cast<int>(std::lround(1.0 / std::max(hatchShare, 1e-3))));
    const QBrush brush = DiagonalBrush(period);
    static const double brushShare = PaintedShare(layer, [&] {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        for (const QPolygon& polygon : layer.polygons)
            painter.drawPolygon(polygon, Qt::OddEvenFill);
        painter.end();
        return image;
    });
    bench::PeerRatios::Instance().Note(
        "hatch density", "hatch 5000 stands: the hatch colours " + std::to_string(std::lround(hatchShare * 100)) +
                             " % of the rings' pixels, Qt's brush of diagonal lines every " + std::to_string(period) +
                             " pixels " + std::to_string(std::lround(brushShare * 100)) + " %");
    bench::PeerRatios::Instance().Peer("hatch 5000 stands", state,
                                       QPainterNanoseconds(state, layer, QPen(Qt::NoPen), brush));
}

} // namespace

BENCHMARK(BM_InterpretFill)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QPainterFill)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QPainterFillFromModel)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_InterpretHatch)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QPainterPatternBrush)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
