// One redraw cycle of the graphic window: a 4000 × 3000 image, the redraw message (34), the universal interpret
// filling 20,000 polygons through the image-canvas device, the end of drawing (3) and the repaint of the image,
// beside filling the same polygons (converted by the same view) with QPainter into a QImage directly. What the
// window adds to the drawing itself (messages, the device's conversions and clipping, the repaint) should stay
// within a tenth of the drawing.
//
// The repaint alone copies the whole 48 MB picture to the window, which the drawing-only peer never does; a second
// case compares the redraw with a peer that also shows its picture in a widget of the same size, and the repaint
// is timed on its own. Before timing, the window's picture is checked against QPainter's, pixel for pixel.
//
// Both peers draw rings copied out of the map before the clock starts, while the window reads them from the map's
// polygon and vertex objects on every redraw. A third case has the peer read the same objects the least way it
// can (each polygon's listed vertices, through the window's view) and show its picture: the window's own share
// then is the walk, the device's conversions and clipping and the messages, on the same input.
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

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kColumns = 200;
constexpr int kRows = 100;
constexpr double kCell = 10.0;
constexpr double kGoal = 1.10;
const char* const kCase = "redraw of 20,000 polygons at 4000 x 3000";
const char* const kShownCase = "redraw of 20,000 polygons at 4000 x 3000, both pictures shown";
const char* const kFromModelCase =
    "redraw of 20,000 polygons at 4000 x 3000, both read from the map and both pictures shown";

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

/// The peer's drawing: the same rings, converted by the window's own view, filled by QPainter into an image.
class PeerDrawing
{
public:
    explicit PeerDrawing(Scene& scene) : m_view(*scene.window->GetProjection())
    {
        // The page's colour, as the window clears its image with it.
        const std::int32_t page = scene.window->GetPageColor();
        m_page = QColor(page & 0xFF, (page >> 8) & 0xFF, (page >> 16) & 0xFF);
        for (int index = 0; index < scene.map->ElementsCount(); ++index)
        {
            auto* polygon = static_cast<TEntity*>(scene.map->Get(index));
            std::vector<TDoubleCoord>& ring = m_rings.emplace_back();
            for (int corner = 0; corner < polygon->ElementsCount(); ++corner)
            {
                auto* point = static_cast<T2DCoordinate*>(polygon->Get(corner));
                ring.push_back({point->GetX(), point->GetY()});
            }
        }
    }

    void Draw(QImage& image) const
    {
        image.fill(m_page);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setBrush(QColor(255, 0, 0));
        QPolygon pixels;
        for (const std::vector<TDoubleCoord>& ring : m_rings)
        {
            pixels.clear();
            for (const TDoubleCoord& point : ring)
                pixels.append(QPoint(m_view.GetPageX(point.X), m_view.GetPageY(point.Y)));
            painter.drawPolygon(pixels, Qt::OddEvenFill);
        }
        painter.end();
    }

private:
    const TPageProjection& m_view;
    QColor m_page;
    std::vector<std::vector<TDoubleCoord>> m_rings;
};

/// The peer reading the map itself at each drawing: each polygon's listed vertex objects, converted by the
/// window's own view and filled by QPainter into an image.
class PeerFromModel
{
public:
    explicit PeerFromModel(Scene& scene) : m_view(*scene.window->GetProjection()), m_map(*scene.map)
    {
        const std::int32_t page = scene.window->GetPageColor();
        m_page = QColor(page & 0xFF, (page >> 8) & 0xFF, (page >> 16) & 0xFF);
    }

    void Draw(QImage& image)
    {
        image.fill(m_page);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setBrush(QColor(255, 0, 0));
        for (int index = 0; const TElement* polygon = m_map.ListedChild(index); ++index)
        {
            m_pixels.clear();
            const auto& corners = static_cast<const TEntity&>(*polygon);
            for (int corner = 0; const TElement* vertex = corners.ListedChild(corner); ++corner)
            {
                const auto* point = static_cast<const T2DCoordinate*>(vertex);
                m_pixels.append(QPoint(m_view.GetPageX(point->GetX()), m_view.GetPageY(point->GetY())));
            }
            painter.drawPolygon(m_pixels, Qt::OddEvenFill);
        }
        painter.end();
    }

private:
    const TPageProjection& m_view;
    const TEntity& m_map;
    QColor m_page;
    QPolygon m_pixels;
};

/// A plain widget showing an image pixel for pixel: how a Qt program shows a picture it drew off the screen.
class PictureView : public QWidget
{
public:
    explicit PictureView(const QImage& picture) : m_picture(picture)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(picture.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_picture);
    }

private:
    const QImage& m_picture;
};

/// The pixels in which two pictures differ (-1 for pictures of different sizes).
long long DifferingPixels(const QImage& ours, const QImage& theirs)
{
    if (ours.size() != theirs.size())
        return -1;
    long long differing = 0;
    for (int y = 0; y < ours.height(); ++y)
    {
        const auto* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(theirs.constScanLine(y));
        for (int x = 0; x < ours.width(); ++x)
            differing += (a[x] & 0xFFFFFFu) != (b[x] & 0xFFFFFFu);
    }
    return differing;
}

/// The window's picture after one redraw against the peer's, once on the window's page and once on white paper
/// (where the black outlines show): a note of how many pixels differ.
void ComparePictures(Scene& scene)
{
    static bool compared = false;
    if (compared)
        return;
    compared = true;
    const std::int32_t page = scene.window->GetPageColor();
    std::string line = "pictures: the window's and QPainter's differ in";
    const char* separator = " ";
    for (const std::int32_t paper : {page, std::int32_t{0xFFFFFF}})
    {
        scene.window->SetPageColor(paper);
        shell::PostToSelf(*scene.window, 34);
        scene.Settle();
        const QImage& ours = scene.window->GetGraphicForm()->GetImage()->GetBitmap().GetImage();
        QImage theirs(kWidth, kHeight, QImage::Format_RGB32);
        PeerDrawing(scene).Draw(theirs);
        char figure[64];
        std::snprintf(figure, sizeof figure, "%s%lld pixels on page colour %06X", separator,
                      DifferingPixels(ours, theirs), static_cast<unsigned>(paper));
        line += figure;
        separator = ", ";
    }
    scene.window->SetPageColor(page);
    bench::PeerRatios::Instance().Note("pictures", line);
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
    bench::PeerRatios::Instance().Ours(kShownCase, state, ns, kGoal);
    bench::PeerRatios::Instance().Ours(kFromModelCase, state, ns, kGoal);
}
BENCHMARK(BM_GraphicWindowRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5);

static void BM_QPainterPolygons(benchmark::State& state)
{
    Scene& scene = TheScene();
    ComparePictures(scene);
    const PeerDrawing peer(scene);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // The window's picture has its memory at hand before a redraw: so has the peer's, or its first drawing would
    // time the system handing out 48 MB of fresh pages.
    image.fill(Qt::white);
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        peer.Draw(image);
        benchmark::DoNotOptimize(image.constBits());
    });
    bench::PeerRatios::Instance().Peer(kCase, state, ns);
}
BENCHMARK(BM_QPainterPolygons)->Unit(benchmark::kMillisecond)->Repetitions(5);

// A peer's drawing into `image` followed by the repaint of a window showing it, as the window's redraw ends.
template <class Peer> double ShownNanoseconds(benchmark::State& state, Peer& peer, QImage& image)
{
    PictureView view(image);
    view.show();
    // The window is laid out and exposed before its first repaint, as the graphic window is.
    QCoreApplication::processEvents();
    return bench::NanosecondsPerIteration(state, [&] {
        peer.Draw(image);
        view.repaint();
        benchmark::DoNotOptimize(image.constBits());
    });
}

// The peer that also shows its picture, as the window does after every redraw.
static void BM_QPainterPolygonsShown(benchmark::State& state)
{
    Scene& scene = TheScene();
    const PeerDrawing peer(scene);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    bench::PeerRatios::Instance().Peer(kShownCase, state, ShownNanoseconds(state, peer, image));
}
BENCHMARK(BM_QPainterPolygonsShown)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The peer that reads the map at each drawing and shows its picture. Before the clock starts its picture is
// checked against the peer drawing copied rings, which the window's picture was checked against.
static void BM_QPainterPolygonsFromMapShown(benchmark::State& state)
{
    Scene& scene = TheScene();
    PeerFromModel peer(scene);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QImage copied(kWidth, kHeight, QImage::Format_RGB32);
        PeerDrawing(scene).Draw(copied);
        peer.Draw(image);
        if (DifferingPixels(image, copied) != 0)
            state.SkipWithError("the peer reading the map draws other pixels than the peer drawing copied rings");
    }
    bench::PeerRatios::Instance().Peer(kFromModelCase, state, ShownNanoseconds(state, peer, image));
}
BENCHMARK(BM_QPainterPolygonsFromMapShown)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The window's repaint alone (52): the copy of the picture to the window that every redraw ends with.
static void BM_GraphicWindowRepaint(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        shell::PostToSelf(*scene.window, tm_RefreshImage);
        scene.Settle();
    }
}
BENCHMARK(BM_GraphicWindowRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5);
