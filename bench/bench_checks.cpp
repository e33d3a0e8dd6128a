// The check framework over a forest unit's worth of objects, and the drawing of what it finds.
//
// Run: a condition check ("VEK < 100") over 100,000 generated stand objects, a tenth of them too old, through
// TCheckAndCreateErrorElements: the first run, which makes 10,000 error elements, and a second run over the same
// data, which makes none. The floor beside them is the same compiled condition evaluated over the same objects in a
// plain loop: what the framework adds (the report cycle, the scan of the geometry's owners, the pumping and the
// progress) is the ratio's excess over 1.
//
// Watch: the first run made, done and freed under a script's creation watch (every element made is noted, every
// element freed leaves it) beside the same run without one, alternating within each iteration; goal: the watch costs
// at most 5 %.
//
// Draw: 10,000 error elements (lines, hatched areas, crossed points, a third with a fault position) drawn by the
// error interpret on a 4000 × 3000 image, beside QPainter drawing the same figures with the same pens and brushes
// from page points prepared before the clock starts, in one painting session.
#include "bench/BitmapPage.h"
#include "bench/PeerRatio.h"
#include "device/QtDrawing.h"
#include "kernel/CreationWatch.h"
#include "kernel/TMevraClasses.h"
#include "outside/zarvo/TCondCreator.h"
#include "processing/ProcessingPackage.h"
#include "processing/TCheckAndCreateErrorElements.h"
#include "processing/TCheckPropsTool.h"
#include "processing/TErrorGeometryElement.h"
#include "processing/TErrorGeometryElementInterpret.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kStands = 100000;
constexpr int kOld = 10; // every tenth stand fails
constexpr const char* kCondition = "VEK < 100";
/// The framework may add under a third to the evaluation of the condition itself.
constexpr double kRunGoal = 1.3;
/// A script's creation watch adds at most 5 % to a step that makes and frees many elements.
constexpr double kWatchGoal = 1.05;
/// Drawing through the interpret and its device within a tenth of QPainter drawing prepared points.
constexpr double kDrawGoal = 1.1;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kErrors = 10000; // 100 × 100 cells of 40 × 30 pixels
constexpr int kColumns = 100;

struct Registered
{
    Registered() { Processing_Initialize(); }
};

void EnsureRegistered()
{
    static Registered registered;
}

/// The stand layer: square stands in a grid, each with its age as a run-time property.
struct Stands
{
    Stands()
    {
        EnsureRegistered();
        for (int i = 0; i < kStands; ++i)
        {
            const double x = (i % 400) * 10.0;
            const double y = (i / 400) * 10.0;
            auto* area = kernel::NewElement<TAreaElement>();
            for (auto [dx, dy] : {std::pair{0.0, 0.0}, {0.0, 8.0}, {8.0, 8.0}, {8.0, 0.0}})
                area->AddXY(x + dx, y + dy);
            area->RecalculateRect();
            auto* stand = kernel::NewElement<TPropertyGeometryElement>();
            stand->SetProperties(kernel::NewElement<TDynamicProperties>());
            stand->SetPropertyStringByName("VEK", i % kOld == 0 ? "120" : std::to_string(20 + i % 70));
            stand->SetGeometry(area);
            layer->AddElement(stand);
        }
    }
    kernel::ElementPtr<TAreaCollection> layer = kernel::MakeElement<TAreaCollection>();
};

const Stands& TheStands()
{
    static const Stands* stands = new Stands();
    return *stands;
}

/// A run over the stands with a condition check; the caller frees it, and with it the error elements.
kernel::ElementPtr<TCheckAndCreateErrorElements> NewRun()
{
    auto run = kernel::MakeElement<TCheckAndCreateErrorElements>();
    run->SetComment("Věk porostů");
    auto* check = kernel::NewElement<TCheckPropsTool>();
    check->SetTestCondition(kCondition);
    check->SetMsgProp("VEK");
    run->AddTool(check);
    run->SetInput(TheStands().layer.get());
    return run;
}

void Verify(benchmark::State& state, TCheckAndCreateErrorElements& run)
{
    auto* check = static_cast<TCheckTool*>(run.GetTool(0));
    if (!check->FindErrors() || check->FindErrors()->ElementsCount() != kStands / kOld)
        state.SkipWithError("the run did not find the old stands");
}

void BM_CheckFirstRun(benchmark::State& state)
{
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress messages
    TheStands();
    double total = 0;
    for (auto _ : state)
    {
        auto run = NewRun();
        const double start = bench::ThreadNanoseconds();
        run->DoIt();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        Verify(state, *run);
        run.reset();
        mainTool->Clear();
        state.ResumeTiming();
    }
    const double ns = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kStands);
    bench::PeerRatios::Instance().Ours("first run over 100000 stands", state, ns, kRunGoal);
}

/// One first run made, done and freed, under a creation watch or not: the processor time in nanoseconds.
double TimedFirstRun(benchmark::State& state, testsupport::ScopedRecordingMainTool& mainTool, bool watched)
{
    std::optional<kernel::CreationWatch> watch;
    if (watched)
        watch.emplace();
    const double start = bench::ThreadNanoseconds();
    auto run = NewRun();
    run->DoIt();
    const double done = bench::ThreadNanoseconds();
    Verify(state, *run);
    const double verified = bench::ThreadNanoseconds();
    run.reset();
    const double end = bench::ThreadNanoseconds();
    mainTool->Clear();
    return (done - start) + (end - verified);
}

void BM_CreationWatchCost(benchmark::State& state)
{
    testsupport::ScopedRecordingMainTool mainTool;
    TheStands();
    // Every run is one sample, so the ratio is that of the median runs: a run that meets a heap just emptied by the
    // other side's run moves its own sample, not a sum.
    const std::string name = "creation watch over the first run";
    bool watchFirst = false;
    for (auto _ : state)
    {
        // Alternating which goes first keeps the caches' and the allocator's warm-up off one side.
        watchFirst = !watchFirst;
        if (watchFirst)
            bench::PeerRatios::Instance().Ours(name, TimedFirstRun(state, mainTool, true));
        bench::PeerRatios::Instance().Peer(name, TimedFirstRun(state, mainTool, false), kWatchGoal);
        if (!watchFirst)
            bench::PeerRatios::Instance().Ours(name, TimedFirstRun(state, mainTool, true));
    }
}

void BM_CheckSecondRun(benchmark::State& state)
{
    testsupport::ScopedRecordingMainTool mainTool;
    TheStands();
    auto run = NewRun();
    run->DoIt();
    Verify(state, *run);
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        run->DoIt();
        mainTool->Clear();
    });
    Verify(state, *run);
    state.SetItemsProcessed(state.iterations() * kStands);
    bench::PeerRatios::Instance().Ours("second run over 100000 stands", state, ns, kRunGoal);
}

void BM_ConditionLoop(benchmark::State& state)
{
    const Stands& stands = TheStands();
    auto creator = kernel::MakeElement<TCondCreator>();
    creator->SetCondition(kCondition);
    creator->DoIt();
    kernel::ElementPtr<TCondition> condition(creator->TakeCondition());
    int failed = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        failed = 0;
        const int count = stands.layer->ElementsCount();
        for (int i = 0; i < count; ++i)
        {
            condition->SetObject(0, stands.layer->Get(i));
            failed += condition->Evaluate() ? 0 : 1;
        }
        benchmark::DoNotOptimize(failed);
    });
    if (failed != kStands / kOld)
        state.SkipWithError("the loop did not find the old stands");
    state.SetItemsProcessed(state.iterations() * kStands);
    bench::PeerRatios::Instance().Peer("first run over 100000 stands", state, ns);
    bench::PeerRatios::Instance().Peer("second run over 100000 stands", state, ns);
}

// --- Drawing ---

using Page = bench::BitmapPage<kWidth, kHeight>;

/// The figures of one error element in page pixels, as the interpret draws them at 1 : 1000 (a model metre a pixel).
struct Figure
{
    enum Kind
    {
        LineKind,
        AreaKind,
        PointKind
    } kind = LineKind;
    QPolygon shape; ///< the line's vertices, the area's ring or the point
    QRect box;      ///< the extent
    bool positioned = false;
    QPoint position;
};

/// The error elements in a grid of cells, in turn a line, an area and a point, and their figures.
struct Errors
{
    Errors()
    {
        EnsureRegistered();
        const double width = double(kWidth) / kColumns;
        const double height = double(kHeight) / (kErrors / kColumns);
        std::mt19937 random(kErrors);
        std::uniform_real_distribution<double> inset(0.2, 0.4);
        for (int i = 0; i < kErrors; ++i)
        {
            const double x0 = (i % kColumns) * width;
            const double y0 = (i / kColumns) * height;
            const double x1 = x0 + width * inset(random);
            const double y1 = y0 + height * inset(random);
            const double x2 = x0 + width * (1 - inset(random));
            const double y2 = y0 + height * (1 - inset(random));
            Figure figure;
            TGeometry* geometry = nullptr;
            if (i % 3 == 0)
            {
                auto* line = kernel::NewElement<TPolyLineElement>();
                for (auto [x, y] : {std::pair{x1, y1}, {x2, y1}, {x2, y2}})
                    line->AddXY(x, y);
                line->RecalculateRect();
                geometry = line;
            }
            else if (i % 3 == 1)
            {
                auto* area = kernel::NewElement<TAreaElement>();
                for (auto [x, y] : {std::pair{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}})
                    area->AddXY(x, y);
                area->RecalculateRect();
                geometry = area;
                figure.kind = Figure::AreaKind;
            }
            else
            {
                auto* point = kernel::NewElement<TPointElement>();
                point->SetMinX((x1 + x2) / 2);
                point->SetMinY((y1 + y2) / 2);
                geometry = point;
                figure.kind = Figure::PointKind;
            }
            auto* error = kernel::NewElement<TErrorGeometryElement>();
            error->SetGeometry(geometry);
            if (i % 3 == 0 || i % 5 == 0)
            {
                error->SetErrX(x2);
                error->SetErrY(y2);
            }
            collection->AddAndUpdateRect(error);
            figures.push_back(Project(*error, figure));
        }
    }

    Figure Project(const TErrorGeometryElement& error, Figure figure) const
    {
        const TPageProjection& view = *page.device->GetProjection();
        auto pixel = [&view](double x, double y) {
            const TPoint p = view.GetPagePixel(x, y);
            return QPoint(p.X, p.Y);
        };
        const TGeometry* geometry = error.GetGeometry();
        if (const auto* chain = dynamic_cast<const TPolyElement*>(geometry))
            for (int k = 0; k < chain->GetCoordsCount(); ++k)
                figure.shape.append(pixel(chain->GetX(k), chain->GetY(k)));
        else
            figure.shape.append(pixel(geometry->GetRefX(), geometry->GetRefY()));
        figure.box = QRect(pixel(error.GetMinX(), error.GetMaxY()), pixel(error.GetMaxX(), error.GetMinY()));
        figure.positioned = error.HasPosition();
        figure.position = pixel(error.GetErrX(), error.GetErrY());
        return figure;
    }

    Page page; ///< only its projection: the figures' page points
    kernel::ElementPtr<TErrorElementCollection> collection = kernel::MakeElement<TErrorElementCollection>();
    std::vector<Figure> figures;
};

const Errors& TheErrors()
{
    static const Errors* errors = new Errors();
    return *errors;
}

void BM_ErrorInterpret(benchmark::State& state)
{
    const Errors& errors = TheErrors();
    Page page;
    auto interpret = kernel::MakeElement<TErrorGeometryElementInterpret>();
    interpret->SetColor(0xFF0000);
    interpret->SetInput(errors.collection.get());
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        interpret->Reset(page.device.get());
        interpret->DoIt();
        interpret->Close();
    });
    state.SetItemsProcessed(state.iterations() * kErrors);
    bench::PeerRatios::Instance().Ours("draw 10000 error elements", state, ns, kDrawGoal);
}

/// A square of half-side `half` pixels about `p`, as four strokes.
void Square(QPainter& painter, QPoint p, int half)
{
    painter.drawLine(p.x() + half, p.y() - half, p.x() - half, p.y() - half);
    painter.drawLine(p.x() - half, p.y() - half, p.x() - half, p.y() + half);
    painter.drawLine(p.x() - half, p.y() + half, p.x() + half, p.y() + half);
    painter.drawLine(p.x() + half, p.y() + half, p.x() + half, p.y() - half);
}

/// The extent as the closed line the interpret draws, side by side; the device leaves out the box of a point, whose
/// sides have no length.
void Box(QPainter& painter, const QRect& box)
{
    if (box.width() == 1 && box.height() == 1)
        return;
    painter.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
    painter.drawLine(box.right(), box.bottom(), box.right(), box.top());
    painter.drawLine(box.right(), box.top(), box.left(), box.top());
    painter.drawLine(box.left(), box.top(), box.left(), box.bottom());
}

void BM_QPainterErrors(benchmark::State& state)
{
    const Errors& errors = TheErrors();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The very pens and brushes the device makes of the interpret's (platform colours: $FF0000 is blue).
    using graphics::PenStyle;
    const QPen thin = device::ToQPen({0xFF0000, 1, PenStyle::psSolid});
    const QPen wide = device::ToQPen({0xFF0000, 3, PenStyle::psSolid});
    const QPen redWide = device::ToQPen({0x0000FF, 3, PenStyle::psSolid});
    const QPen dotted = device::ToQPen({0x0000FF, 1, PenStyle::psDot});
    const QBrush hatch = device::ToQBrush({0xFF0000, graphics::BrushStyle::bsFDiagonal});
    const QBrush white = device::ToQBrush({graphics::clWhite, graphics::BrushStyle::bsSolid});
    const auto draw = [&] {
        QPainter painter(&image);
        for (const Figure& figure : errors.figures)
        {
            const QPoint first = figure.shape.first();
            switch (figure.kind)
            {
            case Figure::LineKind:
                painter.setPen(thin);
                painter.setBrush(white);
                Square(painter, first, 6);
                for (int k = 1; k < figure.shape.size(); ++k)
                {
                    painter.drawLine(figure.shape[k - 1], figure.shape[k]);
                    Square(painter, figure.shape[k], 4);
                }
                break;
            case Figure::AreaKind:
                painter.setPen(wide);
                painter.setBrush(hatch);
                painter.drawPolygon(figure.shape, Qt::OddEvenFill);
                break;
            case Figure::PointKind:
                painter.setPen(wide);
                painter.setBrush(white);
                painter.drawLine(first.x() - 12, first.y(), first.x() + 12, first.y());
                painter.drawLine(first.x(), first.y() - 12, first.x(), first.y() + 12);
                Square(painter, first, 6);
                Square(painter, first, 12);
                break;
            }
            if (figure.positioned)
            {
                painter.setPen(redWide);
                Square(painter, figure.position, 12);
            }
            painter.setPen(dotted);
            Box(painter, figure.box);
        }
    };
    // Before the clock starts: the peer draws the very pixels of the interpret.
    draw();
    {
        Page page;
        auto interpret = kernel::MakeElement<TErrorGeometryElementInterpret>();
        interpret->SetColor(0xFF0000);
        interpret->SetInput(errors.collection.get());
        interpret->Reset(page.device.get());
        interpret->DoIt();
        interpret->Close();
        if (page.bitmap.GetImage().convertToFormat(QImage::Format_RGB32) != image)
            state.SkipWithError("the peer draws other pixels than the interpret");
    }
    const double ns = bench::NanosecondsPerIteration(state, draw);
    state.SetItemsProcessed(state.iterations() * kErrors);
    bench::PeerRatios::Instance().Peer("draw 10000 error elements", state, ns);
}

} // namespace

BENCHMARK(BM_CheckFirstRun)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CreationWatchCost)->Unit(benchmark::kMillisecond)->MinTime(4);
BENCHMARK(BM_CheckSecondRun)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ConditionLoop)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ErrorInterpret)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QPainterErrors)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
