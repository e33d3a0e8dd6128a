// The rule for the program's windows: whole on the main window's screen and in front of the main window.
#include "shell/WindowPlacement.h"

#include "testsupport/qt/ScopedQtApplication.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

struct FitCase
{
    const char* what;
    QRect frame;
    QRect available;
    QRect fitted;
};

class WindowPlacementFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(WindowPlacementFit, AFrameIsMovedAndCutIntoTheFreeAreaOfTheScreen)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(shell::FitIntoArea(c.frame, c.available), c.fitted) << c.what;
}

// The free area of a 1024 × 768 and of a 1920 × 1080 screen under a panel of 32 pixels at the top.
const QRect kSmall(0, 32, 1024, 736);
const QRect kLarge(0, 32, 1920, 1048);

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlacementFit,
    ::testing::Values(FitCase{"inside stays", QRect(100, 100, 400, 300), kSmall, QRect(100, 100, 400, 300)},
                      FitCase{"title above the screen", QRect(300, -20, 400, 300), kSmall, QRect(300, 32, 400, 300)},
                      FitCase{"bottom off the screen", QRect(500, 600, 400, 300), kSmall, QRect(500, 468, 400, 300)},
                      FitCase{"right off the screen", QRect(900, 100, 400, 300), kSmall, QRect(624, 100, 400, 300)},
                      FitCase{"left off the screen", QRect(-80, 100, 400, 300), kSmall, QRect(0, 100, 400, 300)},
                      FitCase{"larger than the screen", QRect(10, 10, 1200, 900), kSmall, QRect(0, 32, 1024, 736)},
                      FitCase{"fits the large screen", QRect(900, 600, 900, 640), kLarge, QRect(900, 440, 900, 640)},
                      FitCase{"title above the large screen", QRect(700, 0, 500, 400), kLarge,
                              QRect(700, 32, 500, 400)},
                      FitCase{"on a second screen to the right", QRect(2500, 100, 400, 300), kLarge,
                              QRect(1520, 100, 400, 300)}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return "Case" + std::to_string(info.index); });

TEST(WindowsOnScreen, AWindowOpeningOffTheScreenOpensWholeOnItInFrontOfTheMainWindow)
{
    testsupport::ScopedQtApplication application;
    QWidget main;
    main.resize(300, 200);
    auto* placement = new shell::WindowPlacement(main);
    main.show();
    const QRect screen = main.screen()->availableGeometry();

    QWidget window;
    window.resize(200, 150);
    window.move(screen.right() - 50, screen.top() - 100);
    window.show();
    EXPECT_TRUE(screen.contains(window.geometry())) << "the window lies on the screen";
    EXPECT_GE(window.geometry().top(), screen.top() + 1) << "its title bar too";
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->transientParent(), main.windowHandle()) << "in front of the main window";

    // A window larger than the screen is cut to it.
    QWidget huge;
    huge.resize(screen.width() + 400, screen.height() + 300);
    huge.show();
    EXPECT_LE(huge.frameGeometry().width(), screen.width());
    EXPECT_LE(huge.frameGeometry().height(), screen.height());
    EXPECT_TRUE(screen.contains(huge.geometry()));

    // The main window itself is left as the user placed it.
    main.move(screen.left() - 40, screen.top());
    main.hide();
    main.show();
    EXPECT_EQ(main.pos().x(), screen.left() - 40);
    delete placement;
}

} // namespace
