// A redraw of 1,000,000 elements of 20 classes through a universal interpret, which finds each element's
// interpret by its script (the row of its class, kept per class) and lets it walk the element.
//
// Two comparisons. On a device that draws nothing, the floor is a loop that hands the same elements, in the same
// order, straight to the interpret that draws them: the ratio is the cost of the walk and the look-up. On a
// bitmap, the peer is QPainter drawing the same rectangles itself in one painting session, the floor any
// interpret drawing through Qt can reach: the ratio is a whole redraw against drawing alone.
#include "bench/PeerRatio.h"
#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "kernel/TOwnerElement.h"
#include "outside/interpret/InterpretPackage.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <array>
#include <utility>
#include <vector>

namespace {

constexpr int kClasses = 20;
constexpr int kGroups = 1000;
constexpr int kPerGroup = 1000; // 1,000,000 shapes
constexpr int kWidth = 1000;
constexpr int kHeight = 800;

/// The walk (four questions and a look-up an element, over a tree instead of a flat list) may cost three and a
/// half times the bare calls; a whole redraw through the device may spend under a third more than QPainter alone.
constexpr double kWalkGoal = 3.5;
constexpr double kDrawGoal = 1.3;

/// A small rectangle in model units; its subclasses differ only in class, as the kinds of a map do.
class TBenchShape : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TBenchShape)
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TBenchShape, TOwnerElement);

#define BENCH_SHAPE_CLASS(N)                                                                                           \
    namespace {                                                                                                        \
    class TBenchShape##N : public TBenchShape                                                                          \
    {                                                                                                                  \
    public:                                                                                                            \
        QUORDA_ELEMENT_CLASS(TBenchShape##N)                                                                           \
    };                                                                                                                 \
    }                                                                                                                  \
    QUORDA_DEFINE_ELEMENT_CLASS(TBenchShape##N, TBenchShape);

BENCH_SHAPE_CLASS(0)
BENCH_SHAPE_CLASS(1)
BENCH_SHAPE_CLASS(2)
BENCH_SHAPE_CLASS(3)
BENCH_SHAPE_CLASS(4)
BENCH_SHAPE_CLASS(5)
BENCH_SHAPE_CLASS(6)
BENCH_SHAPE_CLASS(7)
BENCH_SHAPE_CLASS(8)
BENCH_SHAPE_CLASS(9)
BENCH_SHAPE_CLASS(10)
BENCH_SHAPE_CLASS(11)
BENCH_SHAPE_CLASS(12)
BENCH_SHAPE_CLASS(13)
BENCH_SHAPE_CLASS(14)
BENCH_SHAPE_CLASS(15)
BENCH_SHAPE_CLASS(16)
BENCH_SHAPE_CLASS(17)
BENCH_SHAPE_CLASS(18)
BENCH_SHAPE_CLASS(19)

namespace {

template <class T> TBenchShape* Make()
{
    return kernel::NewElement<T>();
}

/// A new shape of the class with the index.
TBenchShape* NewShape(int index)
{
    using Maker = TBenchShape* (*)();
    static const std::array<Maker, kClasses> makers = {
        &Make<TBenchShape0>,  &Make<TBenchShape1>,  &Make<TBenchShape2>,  &Make<TBenchShape3>,  &Make<TBenchShape4>,
        &Make<TBenchShape5>,  &Make<TBenchShape6>,  &Make<TBenchShape7>,  &Make<TBenchShape8>,  &Make<TBenchShape9>,
        &Make<TBenchShape10>, &Make<TBenchShape11>, &Make<TBenchShape12>, &Make<TBenchShape13>, &Make<TBenchShape14>,
        &Make<TBenchShape15>, &Make<TBenchShape16>, &Make<TBenchShape17>, &Make<TBenchShape18>, &Make<TBenchShape19>,
    };
    return makers[index]();
}

/// Draws a shape as a rectangle on the device it was reset on.
class TShapeInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TShapeInterpret)

    bool QProcessBefore(TElement*) override { return true; }
    bool QGoInside(TElement*) override { return false; }
    void Reset(TDevice* device) override
    {
        TInterpret::Reset(device);
        m_device = device;
    }
    void Process(TElement* element) override
    {
        const auto* shape = static_cast<const TBenchShape*>(element);
        m_device->Rectangle(shape->x, shape->y, shape->x + shape->size, shape->y + shape->size);
    }

private:
    TDevice* m_device = nullptr;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TShapeInterpret, TInterpret);

namespace {

/// The model (groups of shapes, the classes in turn), a universal interpret whose script maps each class to its
/// interpret, and the same elements listed beside their interprets in walk order for the floor.
struct Map
{
    kernel::ElementPtr<TRectEntity> model = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<TUniversalInterpret> universal = kernel::MakeElement<TUniversalInterpret>();
    std::vector<std::pair<TInterpret*, TElement*>> direct;
    std::array<TInterpret*, kClasses> interprets{};

    Map()
    {
        Interpret_Initialize();
        auto* script = kernel::NewElement<TInterpretScript>();
        script->GetBaseClass().SetIClass(&TElement::StaticClass());
        script->SetNewClass(TRectEntity::StaticClass());
        direct.reserve(kGroups * kPerGroup);
        for (int g = 0; g < kGroups; ++g)
        {
            auto* group = kernel::NewElement<TRectEntity>();
            model->AddElement(group);
            for (int i = 0; i < kPerGroup; ++i)
            {
                const int n = g * kPerGroup + i;
                TBenchShape* shape = NewShape(n % kClasses);
                // Spread over the page, a few pixels each.
                shape->x = (n % 997) * 1.0;
                shape->y = (n / 997 % 797) * 1.0;
                shape->size = 3.0 + n % 5;
                group->AddElement(shape);
                TInterpret*& interpret = interprets[n % kClasses];
                if (!interpret)
                {
                    interpret = kernel::NewElement<TShapeInterpret>();
                    script->SetNewClassAndInterpret(shape->ClassType(), interpret);
                }
                direct.emplace_back(interpret, shape);
            }
        }
        universal->SetScript(script);
        universal->SetInput(model.get());
    }

    void Walk(TDevice* device)
    {
        universal->Reset(device);
        universal->DoIt();
        universal->Close();
    }

    void Floor(TDevice* device)
    {
        for (TInterpret* interpret : interprets)
            interpret->Reset(device);
        for (auto& [interpret, element] : direct)
            if (interpret->QProcessBefore(element))
                interpret->Process(element);
        for (TInterpret* interpret : interprets)
            interpret->Close();
    }
};

Map& TheMap()
{
    static Map* map = new Map(); // built once, for every case and repetition, and left to the end of the program
    return *map;
}

/// A bitmap device on a white page of kWidth × kHeight pixels whose model units are its pixels (Y up).
struct Page
{
    device::Bitmap bitmap{kWidth, kHeight};
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();

    Page()
    {
        device->SetBitmap(&bitmap);
        device->GetProjection()->ChangeProjectionByRect({0.0, 0.0, kWidth, kHeight}, device->GetPage());
        device->SetPen({graphics::clBlack, 1});
        device->SetBrush({0x00A000, graphics::BrushStyle::bsSolid});
    }
    ~Page() { device->SetBitmap(nullptr); }
};

const char* const kWalkCase = "1,000,000 elements through the universal interpret, device drawing nothing";
const char* const kDrawCase = "1,000,000 rectangles through the universal interpret on a bitmap";

void BM_UniversalWalk(benchmark::State& state)
{
    Map& map = TheMap();
    auto device = kernel::MakeElement<TDevice_Device>(); // no target: every drawing call does nothing
    const double ns = bench::NanosecondsPerIteration(state, [&] { map.Walk(device.get()); });
    state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
    bench::PeerRatios::Instance().Ours(kWalkCase, state, ns, kWalkGoal);
}

void BM_DirectCalls(benchmark::State& state)
{
    Map& map = TheMap();
    auto device = kernel::MakeElement<TDevice_Device>();
    const double ns = bench::NanosecondsPerIteration(state, [&] { map.Floor(device.get()); });
    state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
    bench::PeerRatios::Instance().Peer(kWalkCase, state, ns);
}

void BM_UniversalDraw(benchmark::State& state)
{
    Map& map = TheMap();
    Page page;
    const double ns = bench::NanosecondsPerIteration(state, [&] { map.Walk(page.device.get()); });
    state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
    bench::PeerRatios::Instance().Ours(kDrawCase, state, ns, kDrawGoal);
}

void BM_QPainterDraw(benchmark::State& state)
{
    Map& map = TheMap();
    Page page; // for the projection the shapes are drawn through
    const TPageProjection* projection = page.device->GetProjection();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(QColor(0, 0xA0, 0));
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (auto& [interpret, element] : map.direct)
        {
            const auto* shape = static_cast<const TBenchShape*>(element);
            const int left = projection->GetPageX(shape->x);
            const int top = projection->GetPageY(shape->y + shape->size);
            const int right = projection->GetPageX(shape->x + shape->size);
            const int bottom = projection->GetPageY(shape->y);
            painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        }
    });
    state.SetItemsProcessed(state.iterations() * kGroups * kPerGroup);
    bench::PeerRatios::Instance().Peer(kDrawCase, state, ns);
}

} // namespace

BENCHMARK(BM_UniversalWalk)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_UniversalDraw)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_QPainterDraw)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
