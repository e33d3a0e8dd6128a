// Coordinate grids and labels drawn on a 4000 × 3000 image through their interprets, beside QPainter drawing the
// same figures itself.
//
// Grid: the largest cross grid the interpret lets through, 1001 × 1001 crosses (a spacing of 4 × 3 pixels over the
// whole page), each two strokes through the device (projection, clipping, one MoveTo and LineTo a stroke). The
// peer is one QPainter::drawLines call of the same two million segments, prepared as page points before the clock
// starts: the floor any drawing on Qt can reach.
//
// Labels: 20,000 labels "Por. <number> " built from two items of PropText, read from each element's properties,
// sized and centred by the label interpret, beside QPainter::drawText of the same texts at the same points in the
// same font, the texts made before the clock starts.
#include "bench/BitmapPage.h"
#include "bench/PeerRatio.h"
#include "graphics/TRectEntity.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/CoordinateGrid.h"
#include "mapdoc/interprets/LabelInterprets.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kLabels = 20000; // 200 × 100 cells of 20 × 30 pixels
constexpr int kLabelColumns = 200;
/// Label height in sheet units: 2 mm at the nominal scale 5000 is 10 model metres, 10 pixels here.
constexpr double kLabelHeight = 0.002;

/// The grid goes through the device stroke by stroke (projection and clipping of each); a label is built from
/// properties read by name and measured twice (width and height) to be centred before it is written.
constexpr double kGridGoal = 2.0;
constexpr double kLabelGoal = 2.0;

/// A labelled element: a stand number and the point of its label.
class TBenchStand : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TBenchStand)

    const std::string& GetPSK() const { return m_psk; }
    void SetPSK(const std::string& value) { m_psk = value; }
    double GetX() const { return m_x; }
    void SetX(double value) { m_x = value; }
    double GetY() const { return m_y; }
    void SetY(double value) { m_y = value; }

private:
    std::string m_psk;
    double m_x = 0.0;
    double m_y = 0.0;
};

constexpr kernel::PropInfo kBenchStandProperties[] = {
    kernel::Property<&TBenchStand::GetPSK, &TBenchStand::SetPSK>("PSK"),
    kernel::Property<&TBenchStand::GetX, &TBenchStand::SetX>("X"),
    kernel::Property<&TBenchStand::GetY, &TBenchStand::SetY>("Y"),
};

/// A white page of kWidth × kHeight pixels, a model metre a pixel.
using Page = bench::BitmapPage<kWidth, kHeight>;

/// The grid element and the page segments of its crosses.
struct Grid
{
    Grid()
    {
        MapDoc_Initialize();
        cross->SetWidth(4);
        cross->SetHeight(3);
        cross->SetSize(2);
        for (int x = 0; x <= kWidth; x += 4)
            for (int y = 0; y <= kHeight; y += 3)
            {
                segments.emplace_back(x - 1, kHeight - y, x + 1, kHeight - y);
                segments.emplace_back(x, kHeight - y + 1, x, kHeight - y - 1);
            }
    }
    kernel::ElementPtr<TCross> cross = kernel::MakeElement<TCross>();
    std::vector<QLineF> segments;
};

const Grid& TheGrid()
{
    static const Grid* grid = new Grid;
    return *grid;
}

/// The labelled elements and, for the peer, their texts and page points.
struct Labels
{
    Labels()
    {
        MapDoc_Initialize();
        RegisterMevraClass(TBenchStand::StaticClass());
        const int rows = kLabels / kLabelColumns;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < kLabelColumns; ++column)
            {
                auto* stand = kernel::NewElement<TBenchStand>();
                stand->SetPSK(std::to_string(row * kLabelColumns + column) + "a");
                stand->SetX(column * 20.0 + 10.0);
                stand->SetY(row * 30.0 + 15.0);
                layer->AddElement(stand);
                texts.push_back(QString::fromStdString("Por. " + stand->GetPSK() + " "));
                points.emplace_back(stand->GetX(), kHeight - stand->GetY());
            }
    }
    kernel::ElementPtr<TRectEntity> layer = kernel::MakeElement<TRectEntity>();
    std::vector<QString> texts;
    std::vector<QPointF> points;
};

const Labels& TheLabels()
{
    static const Labels* labels = new Labels;
    return *labels;
}

void BM_InterpretGrid(benchmark::State& state)
{
    const Grid& grid = TheGrid();
    Page page;
    auto interpret = kernel::MakeElement<TInterpretKrizku>();
    interpret->SetInput(grid.cross.get());
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        interpret->Reset(page.device.get());
        interpret->DoIt();
        interpret->Close();
    });
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid.segments.size()));
    bench::PeerRatios::Instance().Ours("grid 1001 x 1001 crosses", state, ns, kGridGoal);
}

void BM_QPainterDrawLines(benchmark::State& state)
{
    const Grid& grid = TheGrid();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLines(grid.segments.data(), static_cast<int>(grid.segments.size()));
    });
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid.segments.size()));
    bench::PeerRatios::Instance().Peer("grid 1001 x 1001 crosses", state, ns);
}

void BM_InterpretLabels(benchmark::State& state)
{
    const Labels& labels = TheLabels();
    Page page;
    auto interpret = kernel::MakeElement<TGeneralTextInterpret>();
    interpret->SetProcessClassName("TBenchStand");
    interpret->SetPropText("'Por.',PSK");
    interpret->SetPropX("X");
    interpret->SetPropY("Y");
    interpret->SetValHeight(kLabelHeight);
    interpret->SetValFont("DejaVu Sans");
    interpret->SetInput(labels.layer.get());
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        interpret->Reset(page.device.get());
        interpret->DoIt();
        interpret->Close();
    });
    state.SetItemsProcessed(state.iterations() * kLabels);
    bench::PeerRatios::Instance().Ours("20000 labels", state, ns, kLabelGoal);
}

void BM_QPainterDrawText(benchmark::State& state)
{
    const Labels& labels = TheLabels();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (std::size_t i = 0; i < labels.texts.size(); ++i)
            painter.drawText(labels.points[i], labels.texts[i]);
    });
    state.SetItemsProcessed(state.iterations() * kLabels);
    bench::PeerRatios::Instance().Peer("20000 labels", state, ns);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TBenchStand, TElement, kBenchStandProperties);

BENCHMARK(BM_InterpretGrid)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QPainterDrawLines)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_InterpretLabels)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QPainterDrawText)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    // Texts need the platform's fonts, which come with a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "bench_grid_and_labels";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    return bench::RunAndPrintRatios(argc, argv);
}
