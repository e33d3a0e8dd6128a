// Dragging a vertex of a long line in the polyline editor. One step of the drag is what the editor does for each
// mouse move: erase the feedback (drawn in XOR), move the vertex, draw the feedback again, on a 2000 × 1500 image.
// Lines of 10,000 and 100,000 vertices of two-pixel segments winding across the page. The peer (the floor) is QPainter
// drawing the same polyline twice in XOR into a QImage of the same size, without the vertex marks the editor adds.

#include "bench/BitmapPage.h"
#include "bench/PeerRatio.h"
#include "editing/EditingPackage.h"
#include "editing/TPolyLineEditor.h"
#include "space/TPolyElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using bench::PeerRatios;

constexpr int kWidth = 2000;
constexpr int kHeight = 1500;
constexpr double kGoal = 1.2;

/// A line as an operator digitizes one: short segments (two model metres, two pixels of the page) that wind
/// across the page in rows, `count` vertices in all.
std::vector<QPointF> Winding(int count)
{
    constexpr double kStep = 2;
    constexpr double kMargin = 10;
    const double rowLength = kWidth - 2 * kMargin;
    const int perRow = static_cast<int>(rowLength / kStep);
    const int rows = count / perRow + 1;
    const double rowGap = (kHeight - 2 * kMargin) / rows;
    std::vector<QPointF> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        const int row = i / perRow;
        const int along = i % perRow;
        const double x = kMargin + (row % 2 == 0 ? along : perRow - 1 - along) * kStep;
        points.emplace_back(x, kMargin + row * rowGap + (along % 2) * 0.5);
    }
    return points;
}

std::string CaseName(int count)
{
    return "drag a vertex of a line of " + std::to_string(count) + " vertices";
}

void BM_PolyLineEditorDragStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Editing_Initialize();
    testsupport::ScopedRecordingMainTool mainTool;
    bench::BitmapPage<kWidth, kHeight> page;
    kernel::ElementPtr<TPolyLineEditor> editor = kernel::MakeElement<TPolyLineEditor>();
    editor->SetDevice(page.device.get());
    TPolyElement* list = editor->GetPointList();
    for (const QPointF& point : Winding(count))
        list->AddXY(point.x(), point.y());
    const int moved = count / 2;
    const double baseY = list->GetY(moved);
    editor->DrawFeedback();
    double shift = 0;
    const double time = bench::NanosecondsPerIteration(state, [&] {
        editor->DrawFeedback();
        shift = shift > 20 ? 0 : shift + 1;
        list->SetY(moved, baseY + shift);
        editor->DrawFeedback();
    });
    editor->DrawFeedback();
    editor->SetDevice(nullptr); // the page keeps its device
    PeerRatios::Get().Ours(CaseName(count), state, time, kGoal);
}
BENCHMARK(BM_PolyLineEditorDragStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_QPainterXorPolylineTwice(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<QPointF> points = Winding(count);
    const int moved = count / 2;
    const double baseY = points[moved].y();
    double shift = 0;
    const double time = bench::NanosecondsPerIteration(state, [&] {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(QColor(192, 192, 192), 1));
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        shift = shift > 20 ? 0 : shift + 1;
        points[moved].setY(baseY + shift);
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    });
    PeerRatios::Get().Peer(CaseName(count), state, time);
}
BENCHMARK(BM_QPainterXorPolylineTwice)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
