/*
 * Gives drawing tests a Qt application on demand, checks of an image's pixels, and ring and area
 * entities to draw. The application lives in a test environment that is registered during static
 * initialisation but creates nothing until EnsureGuiApplication is called. The pixel helpers
 * convert each pixel with FromQRgb before comparing, so tests work with the drawing code's own
 * colours.
 */
#include "CanvasFixtures.h"

#include "device/QtDrawing.h"
#include "graphics/TCoordinate.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <memory>

namespace {

constexpr kernel::PropInfo kTestAreaProperties[] = {
    kernel::Property<&TTestArea::GetHoles, &TTestArea::SetHoles>("HOLES"),
};

class GuiApplication : public testing::Environment
{
public:
    void Create()
    {
        if (m_application)
            return;
        // The variable has to be set before the constructor below, which picks the platform plugin
        // from it.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    // QGuiApplication keeps referring to argc and argv, so they are members, declared before
    // m_application and therefore destroyed after it.
    int m_argc = 1;
    char m_name[16] = "device_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_application;
};

GuiApplication* const g_guiApplication =
    static_cast<GuiApplication*>(testing::AddGlobalTestEnvironment(new GuiApplication));

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTestArea, TRectEntity, kTestAreaProperties);

void TTestArea::SetHoles(TEntity* holes)
{
    // Without this test, setting the current holes again would free them and then add the freed
    // entity.
    if (holes == m_holes)
        return;
    if (m_holes)
        FreeElement(m_holes);
    m_holes = holes;
    if (holes)
        AddElement(holes); // after the ring's coordinates; the device skips children that are no coordinates
}

// Earlier holes are freed by SetHoles, so pointers to them end here.
TEntity* TTestArea::MakeHoles()
{
    auto* holes = kernel::NewElement<TOwnerEntity>();
    SetHoles(holes);
    return holes;
}

namespace fixtures {

void EnsureGuiApplication()
{
    g_guiApplication->Create();
}

std::vector<std::string> Picture(const QImage& image, graphics::Color ink)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y)
    {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
        {
            const graphics::Color color = device::FromQRgb(image.pixel(x, y));
            // Ink is tested first, so white ink gives '#'. With black ink, a row of black, white
            // and red reads "#.?".
            row += color == ink ? '#' : color == graphics::clWhite ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

int CountPixels(const QImage& image, graphics::Color ink)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += device::FromQRgb(image.pixel(x, y)) == ink ? 1 : 0;
    return count;
}

TRect InkBounds(const QImage& image)
{
    // Starts inside out, so the first inked pixel replaces all four sides. In a 10 by 8 image, one
    // at (3, 2) gives {3, 2, 3, 2}; a blank image keeps {10, 8, -1, -1}.
    TRect bounds{image.width(), image.height(), -1, -1};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (device::FromQRgb(image.pixel(x, y)) != graphics::clWhite)
            {
                bounds.Left = std::min(bounds.Left, x);
                bounds.Top = std::min(bounds.Top, y);
                bounds.Right = std::max(bounds.Right, x);
                bounds.Bottom = std::max(bounds.Bottom, y);
            }
    return bounds;
}

kernel::ElementPtr<TRectEntity> MakeRing(std::initializer_list<TDoubleCoord> points)
{
    auto ring = kernel::MakeElement<TRectEntity>();
    for (const TDoubleCoord& point : points)
        ring->AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    return ring;
}

TRectEntity* AddRing(TEntity& owner, std::initializer_list<TDoubleCoord> points)
{
    kernel::ElementPtr<TRectEntity> ring = MakeRing(points);
    owner.AddElement(ring.get());
    // Gives up the pointer only after the owner has the ring; otherwise both would free it.
    return ring.release();
}

} // namespace fixtures
