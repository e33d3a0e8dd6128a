// The rule for the program's windows: whole on the main window's screen and in front of the main window.
#include "shell/WindowPlacement.h"

#include "shell/TMevraImage.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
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
    ::testing::Values(
        FitCase{"inside stays", QRect(100, 100, 400, 300), kSmall, QRect(100, 100, 400, 300)},
        FitCase{"title above the screen", QRect(300, -20, 400, 300), kSmall, QRect(300, 32, 400, 300)},
        FitCase{"bottom off the screen", QRect(500, 600, 400, 300), kSmall, QRect(500, 468, 400, 300)},
        FitCase{"right off the screen", QRect(900, 100, 400, 300), kSmall, QRect(624, 100, 400, 300)},
        FitCase{"left off the screen", QRect(-80, 100, 400, 300), kSmall, QRect(0, 100, 400, 300)},
        FitCase{"larger than the screen", QRect(10, 10, 1200, 900), kSmall, QRect(0, 32, 1024, 736)},
        FitCase{"fits the large screen", QRect(900, 600, 900, 640), kLarge, QRect(900, 440, 900, 640)},
        FitCase{"title above the large screen", QRect(700, 0, 500, 400), kLarge, QRect(700, 32, 500, 400)},
        FitCase{"on a second screen to the right", QRect(2500, 100, 400, 300), kLarge, QRect(1520, 100, 400, 300)}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return "Case" + std::to_string(info.index); });

struct BesideCase
{
    const char* what;
    QSize size;
    QRect place;
    QRect available;
    QRect frame;
};

class WindowBesidePlace : public ::testing::TestWithParam<BesideCase>
{
};

TEST_P(WindowBesidePlace, AWindowGoesBesideThePlaceOnTheFirstSideWithRoomAndOnTheScreen)
{
    const BesideCase& c = GetParam();
    const QRect frame = shell::BesidePlace(c.size, c.place, c.available);
    EXPECT_EQ(frame, c.frame) << c.what;
    EXPECT_TRUE(c.available.contains(frame)) << c.what;
}

// A stand of 100 × 80 pixels clicked on the map; the gap between the stand and the window is 16 pixels.
INSTANTIATE_TEST_SUITE_P(Screens, WindowBesidePlace,
                         ::testing::Values(BesideCase{"right of the place", QSize(400, 500), QRect(100, 200, 100, 80),
                                                      kSmall, QRect(216, 200, 400, 500)},
                                           BesideCase{"left where the right has no room", QSize(400, 500),
                                                      QRect(800, 200, 100, 80), kSmall, QRect(384, 200, 400, 500)},
                                           BesideCase{"its top as high as the place's top allows", QSize(400, 500),
                                                      QRect(100, 600, 100, 80), kSmall, QRect(216, 268, 400, 500)},
                                           BesideCase{"below where neither side has room", QSize(700, 300),
                                                      QRect(450, 100, 100, 80), kSmall, QRect(324, 196, 700, 300)},
                                           BesideCase{"above where nothing else has room", QSize(700, 300),
                                                      QRect(450, 600, 100, 80), kSmall, QRect(324, 284, 700, 300)},
                                           BesideCase{"no side has room: the roomiest, on the screen", QSize(900, 700),
                                                      QRect(400, 300, 200, 150), kSmall, QRect(124, 68, 900, 700)},
                                           BesideCase{"on the large screen right of the place", QSize(700, 834),
                                                      QRect(900, 500, 100, 80), kLarge, QRect(1016, 246, 700, 834)}),
                         [](const ::testing::TestParamInfo<BesideCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(WindowsOnScreen, TheProtocolGoesAtTheLowerLeftOfTheMainWindowAboveItsStatusBars)
{
    // The main window fills the small screen; its status bars begin at y = 700.
    EXPECT_EQ(shell::AboveStatusBars(QSize(600, 400), QRect(0, 62, 1024, 706), 700, kSmall), QRect(0, 300, 600, 400));
    // Taller than the room above the status bars: cut to it.
    EXPECT_EQ(shell::AboveStatusBars(QSize(600, 900), QRect(0, 62, 1024, 706), 700, kSmall), QRect(0, 62, 600, 638));
    // A main window moved right: the protocol follows its left edge.
    EXPECT_EQ(shell::AboveStatusBars(QSize(600, 400), QRect(300, 100, 1500, 900), 950, kLarge),
              QRect(300, 550, 600, 400));
}

TEST(WindowsOnScreen, ADialogAfterAClickOnAMapOpensBesideTheClickAndOneAfterAnotherClickWhereItStands)
{
    testsupport::ScopedQtApplication application;
    QWidget main;
    main.resize(800, 500);
    auto* placement = new shell::WindowPlacement(main);
    auto* map = new TMevraImage(&main);
    map->setGeometry(0, 0, 800, 500);
    auto* other = new QWidget(&main);
    main.show();
    const QRect screen = main.screen()->availableGeometry();
    const QPoint click(200, 150);

    QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, click);
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, click);
    const QPoint clicked = map->mapToGlobal(click);
    ASSERT_TRUE(placement->PlaceOnScreen().contains(clicked));
    QWidget dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(300, 200);
    dialog.show();
    EXPECT_FALSE(dialog.frameGeometry().intersects(placement->PlaceOnScreen())) << "beside the clicked place";
    EXPECT_GT(dialog.frameGeometry().left(), clicked.x());
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    dialog.hide();

    // A window that is no dialog is left where it stands; a press elsewhere ends the map's place.
    QWidget plain;
    plain.resize(300, 200);
    plain.move(clicked - QPoint(100, 100));
    plain.show();
    EXPECT_TRUE(plain.geometry().contains(clicked));
    plain.hide();
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(placement->PlaceOnScreen().isEmpty());
    QWidget later;
    later.setWindowModality(Qt::ApplicationModal);
    later.resize(300, 200);
    later.move(clicked - QPoint(100, 100));
    later.show();
    EXPECT_TRUE(later.geometry().contains(clicked)) << "not about the map: it stays where it opened";
    later.hide();
    delete placement;
}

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
