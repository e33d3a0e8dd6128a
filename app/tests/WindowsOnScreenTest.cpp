// Every window the task bars open lies whole on the screen that holds the main window, title bar included, and
// stays in front of the main window; a dialog about a clicked place on the map opens beside it, and the protocol
// above the status bars. Each case runs in a process of its own whose offscreen screen has the size it is checked
// at (a screen's size is fixed for a process's life): the small laptop screen and the usual desktop one.
#include "ProgramOnScreen.h"

#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "kernel/TMevraMessage.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMainForm.h"
#include "shell/TMemoFormDevice.h"
#include "shell/TMevraImage.h"
#include "shell/TOldMainTool.h"
#include "space/TGeometry.h"

#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <tuple>

namespace {

using app_tests::ModalAnswerer;

const QSize kScreens[] = {{1024, 768}, {1920, 1080}};
const char* const kTasks[] = {"Prohlížení", "Data",     "Lesní mapa", "Editace", "Výstupy",
                              "Přístroje",  "Kontroly", "Zpracování", "Popisy",  "Katastr"};

/// A window that showed, as it showed.
struct Opened
{
    std::string title;
    QRect frame;
    bool inFront = false;
};

/**
 * The program on the demo on a screen of one size, its main window filling the screen as a forester's maximised
 * window does; each case is a task's windows or the dialogs about a place on the map.
 */
class WindowsOnScreen : public app_tests::ProgramOnScreen, public ::testing::WithParamInterface<std::tuple<int, QSize>>
{
protected:
    bool StartFillingTheScreen(const QSize& size)
    {
        if (!Start(size))
            return false;
        TMainForm* main = tool->GetMainForm();
        main->setGeometry(screen.adjusted(0, 30, 0, 0));
        QCoreApplication::processEvents();
        Pump();
        return true;
    }

    /// What a window shows of itself now: its title, its frame, and whether it is kept in front of the main window.
    Opened Look(const QWidget& window) const
    {
        const QWindow* handle = window.windowHandle();
        const QWidget* main = tool->GetMainForm();
        bool inFront = window.parentWidget() != nullptr;
        for (const QWindow* parent = handle ? handle->transientParent() : nullptr; parent && !inFront;
             parent = parent->transientParent())
            inFront = main && parent == main->windowHandle();
        return {window.windowTitle().toStdString(), window.frameGeometry(), inFront};
    }

    void EveryWindowOfTheTaskOpensWholeOnTheScreenInFrontOfTheMainWindow(const char* task);
    void TheStandDialogOpensBesideTheClickedStandAndTheProtocolAboveTheStatusBars();
};

void WindowsOnScreen::EveryWindowOfTheTaskOpensWholeOnTheScreenInFrontOfTheMainWindow(const char* taskCaption)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMainForm* main = tool->GetMainForm();
    std::vector<Opened> opened;
    ModalAnswerer closer([this, &opened](QWidget* modal) {
        opened.push_back(Look(*modal));
        modal->close();
    });
    TMevraAction* task = ActionCaptioned(window->GetTasks()->Actions(), taskCaption);
    ASSERT_NE(task, nullptr);
    task->trigger();
    Pump();
    // An action may build the task's bar anew: each is looked up by its caption when its turn comes.
    std::vector<std::string> captions;
    for (const TMevraAction* action : window->GetTaskTools()->Actions())
        captions.push_back(action->text().toStdString());
    for (const std::string& caption : captions)
    {
        TMevraAction* action = ActionCaptioned(window->GetTaskTools()->Actions(), caption.c_str());
        if (!action)
            continue;
        std::set<QWidget*> before;
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown->isVisible())
                before.insert(shown);
        action->trigger();
        Pump();
        // Closing one window may free another: each is looked at while it is still there.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* shown : QApplication::topLevelWidgets())
            windows.emplace_back(shown);
        for (const QPointer<QWidget>& shown : windows)
            if (shown && shown->isVisible() && !before.count(shown) && shown != main &&
                shown->windowType() != Qt::Popup && shown->windowType() != Qt::ToolTip)
            {
                opened.push_back(Look(*shown));
                shown->close();
                Pump();
            }
    }
    for (const Opened& seen : opened)
    {
        SCOPED_TRACE(seen.title);
        EXPECT_TRUE(screen.contains(seen.frame))
            << seen.frame.x() << ", " << seen.frame.y() << " " << seen.frame.width() << " × " << seen.frame.height();
        EXPECT_TRUE(seen.inFront);
        EXPECT_FALSE(seen.title.empty() || seen.title == "?") << "a window says what it is";
        EXPECT_EQ(seen.title.find("_Form"), std::string::npos) << "no internal name for a caption";
    }
}

/// The first stand group of the element's tree.
Tgis_PorostniSkupina* FirstStandGroup(TElement* element)
{
    if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(element))
        return group->GetGeometry() ? group : nullptr;
    auto* entity = dynamic_cast<TEntity*>(element);
    for (int i = 0; entity && !dynamic_cast<TGeometry*>(entity) && i < entity->ElementsCount(); ++i)
        if (Tgis_PorostniSkupina* found = FirstStandGroup(entity->Get(i)))
            return found;
    return nullptr;
}

/// Where the map window shows the model rectangle, in screen pixels.
QRect OnScreen(TGraphicForm& window, double minX, double minY, double maxX, double maxY)
{
    const TRect pixels = window.GetProjection()->GetPageRect(minX, minY, maxX, maxY);
    const QWidget* image = window.GetGraphicForm()->GetImage();
    return QRect(QPoint(pixels.Left, pixels.Top), QPoint(pixels.Right, pixels.Bottom))
        .normalized()
        .translated(image->mapToGlobal(QPoint(0, 0)));
}

void WindowsOnScreen::TheStandDialogOpensBesideTheClickedStandAndTheProtocolAboveTheStatusBars()
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(TriggerAction("Prohlížení", "Vlastnosti"), nullptr);
    Tgis_PorostniSkupina* stand = FirstStandGroup(window->GetInput());
    ASSERT_NE(stand, nullptr) << "the demo map's areas are stand groups";
    TGeometry* area = stand->GetGeometry();
    const double size = std::max(area->GetMaxX() - area->GetMinX(), area->GetMaxY() - area->GetMinY());
    const double x = (area->GetMinX() + area->GetMaxX()) / 2, y = (area->GetMinY() + area->GetMaxY()) / 2;
    const QWidget* image = window->GetGraphicForm()->GetImage();
    const QRect imageOnScreen(image->mapToGlobal(QPoint(0, 0)), image->size());
    // The view at a working scale, nine stands high and as wide as the image's shape, moved so that the stand lies
    // a stand's width from one edge of the map: the dialog opens on a side with room and leaves the stand in sight.
    const double halfHeight = 4.5 * size;
    const double halfWidth = halfHeight * imageOnScreen.width() / imageOnScreen.height();
    struct Edge
    {
        const char* name;
        double right; ///< where the view's middle lies from the stand, in map units
        double up;
        std::function<bool(const QRect&)> near; ///< whether the stand on the screen lies near that edge
    };
    const Edge edges[] = {
        {"stand near the left edge", halfWidth - 1.5 * size, 0,
         [&](const QRect& r) { return r.right() < imageOnScreen.left() + imageOnScreen.width() / 4; }},
        {"stand near the right edge", -(halfWidth - 1.5 * size), 0,
         [&](const QRect& r) { return r.left() > imageOnScreen.right() - imageOnScreen.width() / 4; }},
        {"stand near the top edge", 0, -(halfHeight - 1.5 * size),
         [&](const QRect& r) { return r.bottom() < imageOnScreen.top() + imageOnScreen.height() / 4; }},
        {"stand near the bottom edge", 0, halfHeight - 1.5 * size,
         [&](const QRect& r) { return r.top() > imageOnScreen.bottom() - imageOnScreen.height() / 4; }},
    };
    for (const Edge& edge : edges)
    {
        SCOPED_TRACE(edge.name);
        auto view = kernel::MakeElement<TRectEntity>();
        view->SetByDoubleRect({x + edge.right - halfWidth, y + edge.up - halfHeight, x + edge.right + halfWidth,
                               y + edge.up + halfHeight});
        // The view is set once, right after the window took its size: it holds, the page being the image's size.
        window->SetElementForProjection(view.get());
        QCoreApplication::processEvents();
        Pump();
        const QRect standOnScreen =
            OnScreen(*window, area->GetMinX(), area->GetMinY(), area->GetMaxX(), area->GetMaxY());
        ASSERT_TRUE(imageOnScreen.contains(standOnScreen) && edge.near(standOnScreen))
            << standOnScreen.x() << ", " << standOnScreen.y() << " in the map at " << imageOnScreen.x() << ", "
            << imageOnScreen.y() << " " << imageOnScreen.width() << " × " << imageOnScreen.height();
        const TPoint pixel = window->GetProjection()->GetPagePoint(x, y);
        std::vector<Opened> opened;
        ModalAnswerer closer([this, &opened](QWidget* modal) {
            opened.push_back(Look(*modal));
            modal->close();
        });
        QTest::mouseClick(window->GetGraphicForm()->GetImage(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(pixel.X, pixel.Y));
        Pump();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].title, "Porostní skupina") << "the stand attribute dialog";
        EXPECT_TRUE(screen.contains(opened[0].frame)) << "whole on the screen";
        const auto text = [](const QRect& r) {
            return std::to_string(r.x()) + ", " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " × " +
                   std::to_string(r.height());
        };
        EXPECT_FALSE(opened[0].frame.intersects(standOnScreen))
            << "beside the stand, not over it: " << text(opened[0].frame) << " over " << text(standOnScreen);
    }

    // The protocol window: above the status bars of the main window, which stay in sight.
    tool->PostTextMsg(tm_Protocol, "Řádek protokolu");
    Pump();
    ASSERT_NE(tool->GetProtocol(), nullptr);
    QWidget* protocol = tool->GetProtocol()->GetForm();
    ASSERT_NE(protocol, nullptr);
    ASSERT_TRUE(protocol->isVisible());
    EXPECT_TRUE(screen.contains(protocol->frameGeometry()));
    const QList<QStatusBar*> bars = tool->GetMainForm()->findChildren<QStatusBar*>();
    ASSERT_FALSE(bars.empty());
    for (const QStatusBar* bar : bars)
    {
        if (bar->isVisible())
            EXPECT_LT(protocol->frameGeometry().bottom(), bar->mapToGlobal(QPoint(0, 0)).y()) << "above the status bar";
    }
}

TEST_P(WindowsOnScreen, OnEachScreenSize)
{
    const auto [task, size] = GetParam();
    OnEachScreen({size}, [&](std::size_t) {
        if (!StartFillingTheScreen(size))
            return;
        if (task < static_cast<int>(std::size(kTasks)))
            EveryWindowOfTheTaskOpensWholeOnTheScreenInFrontOfTheMainWindow(kTasks[task]);
        else
            TheStandDialogOpensBesideTheClickedStandAndTheProtocolAboveTheStatusBars();
    });
}

INSTANTIATE_TEST_SUITE_P(Window, WindowsOnScreen,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kTasks)) + 1),
                                            ::testing::ValuesIn(kScreens)),
                         [](const ::testing::TestParamInfo<std::tuple<int, QSize>>& info) {
                             const int task = std::get<0>(info.param);
                             return (task < static_cast<int>(std::size(kTasks))
                                         ? "Task" + std::to_string(task)
                                         : std::string("StandDialogAndProtocol")) +
                                    "_" + app_tests::SizeText(std::get<1>(info.param));
                         });

} // namespace
