// One redraw cycle of the graphic window: a 4000 × 3000 image, the redraw message (34), the universal interpret
// filling 20,000 polygons through the image-canvas device, the end of drawing (3) and the repaint of the image,
// beside filling the same polygons (converted by the same view) with QPainter into a QImage directly. What the
// window adds to the drawing itself (messages, the device's conversions and clipping, the repaint) should stay
// within a tenth of the drawing.
#include "PeerRatio.h"

#include "device/TPageProjection.h"
#include "graphics/TCoordinate.h"
#include "kernel/MessagePump.h"
#include "outside/interpret/TInterpretScript.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraImage.h"
#include "testsupport/interpret/PolygonMap.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kColumns = 200;
constexpr int kRows = 100;
constexpr double kCell = 10.0;
constexpr double kGoal = 1.10;
const char* const kCase = "redraw of 20,000 polygons at 4000 x 3000";

/// The shown window with its polygon map, made once.
struct Scene
{
    Scene()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<testsupport::ScopedQtApplication>();
        mainTool = std::make_unique<testsupport::ScopedRecordingMainTool>();
        models = kernel::MakeElement<TOwnerEntity>();
        map = testsupport::NewPolygonMap(kColumns, kRows, kCell).release();
        models->AddElement(map);
        window = kernel::NewElement<TGraphicForm>();
        window->SetInterpretScript(testsupport::NewPolygonScript());
        TGraphic_Form* form = window->GetGraphicForm();
        form->GetImage()->setFixedSize(kWidth, kHeight);
        form->show();
        form->ExitSizeMove();
        Settle();
        window->SetInput(map);
        Settle();
    }

    /// Lets every pending message run, and what they post.
    void Settle()
    {
        while (mainTool->Pump() > 0)
            mainTool->get()->Clear();
    }

    std::unique_ptr<testsupport::ScopedQtApplication> application;
    std::unique_ptr<testsupport::ScopedRecordingMainTool> mainTool;
    kernel::ElementPtr<TOwnerEntity> models;
    TRectEntity* map = nullptr;
    TGraphicForm* window = nullptr;
};

Scene& TheScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

} // namespace

static void BM_GraphicWindowRedraw(benchmark::State& state)
{
    Scene& scene = TheScene();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        shell::PostToSelf(*scene.window, 34);
        scene.Settle();
    });
    bench::PeerRatios::Instance().Ours(kCase, state, ns, kGoal);
}
BENCHMARK(BM_GraphicWindowRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5);

static void BM_QPainterPolygons(benchmark::State& state)
{
    Scene& scene = TheScene();
    // The same rings, converted by the window's own view.
    const TPageProjection& view = *scene.window->GetProjection();
    std::vector<std::vector<TDoubleCoord>> rings;
    for (int index = 0; index < scene.map->ElementsCount(); ++index)
    {
        auto* polygon = static_cast<TEntity*>(scene.map->Get(index));
        std::vector<TDoubleCoord>& ring = rings.emplace_back();
        for (int corner = 0; corner < polygon->ElementsCount(); ++corner)
        {
            auto* point = static_cast<T2DCoordinate*>(polygon->Get(corner));
            ring.push_back({point->GetX(), point->GetY()});
        }
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setBrush(QColor(255, 0, 0));
        QPolygon pixels;
        for (const std::vector<TDoubleCoord>& ring : rings)
        {
            pixels.clear();
            for (const TDoubleCoord& point : ring)
                pixels.append(QPoint(view.GetPageX(point.X), view.GetPageY(point.Y)));
            painter.drawPolygon(pixels, Qt::OddEvenFill);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    });
    bench::PeerRatios::Instance().Peer(kCase, state, ns);
}
BENCHMARK(BM_QPainterPolygons)->Unit(benchmark::kMillisecond)->Repetitions(5);
