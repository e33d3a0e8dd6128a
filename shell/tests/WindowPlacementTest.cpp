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

#include <vector>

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
    QSize smallest = {}; ///< the frame of the window's smallest usable size; empty: the window's whole size
};

class WindowBesidePlace : public ::testing::TestWithParam<BesideCase>
{
};

TEST_P(WindowBesidePlace, AWindowGoesBesideThePlaceOnTheFirstSideWithRoomAndOnTheScreen)
{
    const BesideCase& c = GetParam();
    const QRect frame = shell::BesidePlace(c.size, c.smallest.isEmpty() ? c.size : c.smallest, c.place, c.available);
    EXPECT_EQ(frame, c.frame) << c.what;
    EXPECT_TRUE(c.available.contains(frame)) << c.what;
}

// A stand of 100 × 80 pixels clicked on the map; the gap between the stand and the window is 16 pixels.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowBesidePlace,
    ::testing::Values(BesideCase{"right of the place", QSize(400, 500), QRect(100, 200, 100, 80), kSmall,
                                 QRect(216, 200, 400, 500)},
                      BesideCase{"left where the right has no room", QSize(400, 500), QRect(800, 200, 100, 80), kSmall,
                                 QRect(384, 200, 400, 500)},
                      BesideCase{"its top as high as the place's top allows", QSize(400, 500), QRect(100, 600, 100, 80),
                                 kSmall, QRect(216, 268, 400, 500)},
                      BesideCase{"below where neither side has room", QSize(700, 300), QRect(450, 100, 100, 80), kSmall,
                                 QRect(324, 196, 700, 300)},
                      BesideCase{"above where nothing else has room", QSize(700, 300), QRect(450, 600, 100, 80), kSmall,
                                 QRect(324, 284, 700, 300)},
                      BesideCase{"no side has room: the roomiest, on the screen", QSize(900, 700),
                                 QRect(400, 300, 200, 150), kSmall, QRect(124, 68, 900, 700)},
                      BesideCase{"on the large screen right of the place", QSize(700, 834), QRect(900, 500, 100, 80),
                                 kLarge, QRect(1016, 246, 700, 834)},
                      // The stand dialog (650 × 490 with its title bar) about a stand in the
                      // middle of the small screen: no side holds it whole.
                      BesideCase{"cut to the room right of the place", QSize(650, 490), QRect(488, 360, 48, 48), kSmall,
                                 QRect(552, 278, 472, 490), QSize(400, 300)},
                      BesideCase{"cut to the room left of the place, which keeps the most", QSize(650, 490),
                                 QRect(600, 360, 48, 48), kSmall, QRect(0, 278, 584, 490), QSize(400, 300)},
                      BesideCase{"cut to the room below where the sides are too narrow", QSize(650, 490),
                                 QRect(470, 300, 100, 60), kSmall, QRect(374, 376, 650, 392), QSize(460, 300)}),
    [](const ::testing::TestParamInfo<BesideCase>& info) { return "Case" + std::to_string(info.index); });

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

TEST(WindowsOnScreen, AWindowIsOutOfReachWhenNoScreenShowsEnoughOfItsTitleBarToTakeItBy)
{
    // The small screen under its panel and a second screen right of it.
    const std::vector<QRect> screens = {kSmall, QRect(1024, 0, 1280, 1024)};
    const struct
    {
        const char* what;
        QRect frame;
        bool reachable;
    } cases[] = {
        {"on the first screen", QRect(100, 100, 300, 200), true},
        {"on the second screen", QRect(1500, 100, 300, 200), true},
        {"across both", QRect(900, 100, 300, 200), true},
        {"mostly past the right edge of the second", QRect(2200, 100, 300, 200), true},
        {"its title bar above the screens, its body on them", QRect(100, -20, 300, 200), false},
        {"only its right edge on the screen", QRect(-280, 100, 300, 200), false},
        {"far left of every screen", QRect(-3000, 100, 300, 200), false},
        {"below every screen", QRect(100, 4000, 300, 200), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::WithinReach(c.frame, screens), c.reachable) << c.what;
}

TEST(WindowsOnScreen, AWindowNotYetFramedIsMovedByItsFramesPosition)
{
    testsupport::ScopedQtApplication application;
    QWidget window;
    window.resize(300, 200);
    const QRect frame = shell::ExpectedFrame(window);
    EXPECT_GT(frame.height(), 200) << "a title bar is reckoned with";
    shell::MoveFrameTo(window, QRect(QPoint(100, 60), frame.size()));
    // The window system puts the frame there: the window's inside lies below its title bar, not a title bar lower.
    EXPECT_EQ(window.pos(), QPoint(100, 60));
    EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST(WindowsOnScreen, AWindowShownAgainStaysWhereItWasPutUnlessItIsOutOfReach)
{
    testsupport::ScopedQtApplication application;
    QWidget main;
    main.resize(300, 200);
    auto* placement = new shell::WindowPlacement(main);
    main.show();
    const QRect screen = main.screen()->availableGeometry();

    QWidget palette;
    palette.resize(200, 150);
    palette.show();
    ASSERT_TRUE(screen.contains(palette.frameGeometry()));
    // Dragged partly past the right edge, its title bar still in reach: left there when it shows again.
    const QPoint dragged(screen.right() - 100, screen.top() + 50);
    palette.move(dragged);
    palette.hide();
    palette.show();
    EXPECT_EQ(palette.pos(), dragged);
    // Moved off every screen: brought back whole onto the main window's screen.
    palette.move(screen.left() - 3000, screen.top() + 50);
    palette.hide();
    palette.show();
    EXPECT_TRUE(screen.contains(palette.frameGeometry()));

    // A window put somewhere on purpose before it first shows opens there.
    QWidget put;
    put.resize(200, 150);
    put.move(dragged);
    shell::KeepWherePut(put);
    put.show();
    EXPECT_EQ(put.pos(), dragged);
    // A window that first shows there is placed whole on the screen.
    QWidget unplaced;
    unplaced.resize(200, 150);
    unplaced.move(dragged);
    unplaced.show();
    EXPECT_TRUE(screen.contains(unplaced.frameGeometry()));
    delete placement;
}

TEST(WindowsOnScreen, ADialogShownAgainAfterAClickMovesOnlyWhenItCoversTheClickedPlace)
{
    testsupport::ScopedQtApplication application;
    QWidget main;
    main.resize(780, 560);
    auto* placement = new shell::WindowPlacement(main);
    auto* map = new TMevraImage(&main);
    map->setGeometry(0, 0, 780, 560);
    main.show();
    QWidget dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(200, 120);

    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    dialog.show();
    ASSERT_FALSE(dialog.frameGeometry().intersects(placement->PlaceOnScreen()));
    dialog.hide();
    // The user moved the dialog aside; a click elsewhere leaves it there.
    const QPoint aside = map->mapToGlobal(QPoint(500, 380));
    dialog.move(aside);
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    dialog.show();
    EXPECT_EQ(dialog.pos(), aside);
    dialog.hide();
    // A click on the place the dialog stands over: it moves beside the click.
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->mapFromGlobal(aside + QPoint(60, 60)));
    dialog.show();
    EXPECT_FALSE(dialog.frameGeometry().intersects(placement->PlaceOnScreen()));
    dialog.hide();
    delete placement;
}

} // namespace
