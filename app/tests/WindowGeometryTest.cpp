// Where the program's windows come up on the laptop screen (1024 × 768) and the usual desktop one (1920 × 1080),
// through the program's own start on a copy of the demo root: the main window saved on a larger screen, the stand
// dialog beside the stand clicked in the middle of the map, the road dialog, the print viewer after its printer
// setup, and a palette the user or a script put somewhere. Each case runs in a process of its own whose offscreen
// screen has the size it is checked at.
#include "ProgramOnScreen.h"

#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "shell/TFormTool.h"
#include "shell/TFormToolManager.h"
#include "shell/TStandardImageForm.h"
#include "space/TGeometry.h"

#include <QMenu>
#include <QMenuBar>
#include <QWindow>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

using app_tests::ModalAnswerer;
using app_tests::ProgramOnScreen;

const QSize kSmall(1024, 768);
const QSize kLarge(1920, 1080);

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + ", " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " × " +
           std::to_string(r.height());
}

/// The main window's placement in the options file, as the program writes it when it ends.
void SavePlacement(const std::string& root, const QRect& bounds)
{
    std::ofstream(root + "quorda.INI", std::ios::app)
        << "\n[MainForm]\nLeft=" << bounds.x() << "\nTop=" << bounds.y() << "\nWidth=" << bounds.width()
        << "\nHeight=" << bounds.height() << "\n";
}

/// The main window saved filling a screen of `size`, as a maximised window leaves it: its frame on the screen.
QRect FillingTheScreen(const QSize& size)
{
    return {2, 2, size.width() - 4, size.height() - 4};
}

/// Whether the window, or the window that owns it, is kept in front of `main`.
bool InFrontOf(const QWidget& window, const QWidget& main)
{
    const QWidget* own = window.parentWidget() ? window.parentWidget()->window() : &window;
    if (own == &main)
        return true;
    for (const QWindow* parent = own->windowHandle() ? own->windowHandle()->transientParent() : nullptr; parent;
         parent = parent->transientParent())
        if (parent == main.windowHandle())
            return true;
    return false;
}

class WindowGeometry : public ProgramOnScreen
{
protected:
    /// The program started with its main window filling the screen of `size`.
    bool StartFilling(const QSize& size)
    {
        return Start(size, [&](const std::string& root) { SavePlacement(root, FillingTheScreen(size)); });
    }

    /// A palette a script made and showed (the script may place it first), added to the main tool.
    TFormTool* Palette(const std::string& placing)
    {
        RunScript("local okno = create(\"TFormTool\")\n"
                  "okno.Name = \"Paleta\"\n"
                  "MainTool.ToolToAdd = okno\n"
                  "okno.Caption = \"Paleta\"\n"
                  "okno.Width = 300\n"
                  "okno.Height = 200\n" +
                  placing + "okno.Visible = true\n");
        return dynamic_cast<TFormTool*>(tool->GetToolByName("Paleta"));
    }

    /// Hides the palette and shows it again, as its task does when it is chosen again.
    void ShowAgain(TFormTool& palette)
    {
        palette.SetPropertyStringByName("Visible", "False");
        Pump();
        palette.SetPropertyStringByName("Visible", "True");
        Pump();
        QCoreApplication::processEvents();
    }
};

// --- The main window's saved placement ---

TEST_F(WindowGeometry, TheMainWindowComesBackWholeOnTheScreenItStartsOn)
{
    struct Saved
    {
        const char* what;
        QSize screen;
        QRect saved;
        bool comesBackAsSaved; ///< the saved bounds fit the screen: the window opens as the user left it
    };
    const Saved cases[] = {
        {"saved maximised on a 1920 × 1080 screen, started on 1024 × 768", kSmall, QRect(0, 19, 1920, 1061), false},
        {"saved maximised on a 1920 × 1080 screen, started there again", kLarge, QRect(0, 19, 1920, 1061), true},
        {"saved on a second screen no longer attached", kSmall, QRect(2500, 200, 800, 600), false},
        {"saved partly past the right edge, in reach", kSmall, QRect(500, 100, 800, 500), true},
    };
    std::vector<QSize> screens;
    for (const Saved& c : cases)
        screens.push_back(c.screen);
    OnEachScreen(screens, [&](std::size_t index) {
        const Saved& c = cases[index];
        SCOPED_TRACE(c.what);
        if (!Start(c.screen, [&](const std::string& root) { SavePlacement(root, c.saved); }))
            return;
        TMainForm* main = tool->GetMainForm();
        ASSERT_TRUE(main->isVisible());
        if (c.comesBackAsSaved)
        {
            // Where it was left, give or take the frame's border.
            EXPECT_EQ(main->size(), c.saved.size()) << Text(main->geometry());
            EXPECT_LE((main->pos() - c.saved.topLeft()).manhattanLength(), 4) << Text(main->geometry());
            return;
        }
        const QRect frame = main->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << Text(frame) << " on " << Text(screen);
        // Cut to the screen, not shrunk to a stamp: a window saved larger than the screen fills most of it.
        const QSize kept(std::min(c.saved.width(), screen.width()), std::min(c.saved.height(), screen.height()));
        EXPECT_GE(main->width(), kept.width() - 16) << Text(main->geometry());
        EXPECT_GE(main->height(), kept.height() - 48) << Text(main->geometry());
    });
}

// --- Dialogs about a place on the map, and the print viewer ---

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

TEST_F(WindowGeometry, TheStandDialogOfAStandClickedInTheMiddleOfTheMapLeavesTheStandInSight)
{
    OnEachScreen({kSmall, kLarge}, [&](std::size_t index) {
        if (!StartFilling(index == 0 ? kSmall : kLarge))
            return;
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
        // A working scale, nine stands high, the stand in the middle of the map.
        const double halfHeight = 4.5 * size;
        const double halfWidth = halfHeight * imageOnScreen.width() / imageOnScreen.height();
        auto view = kernel::MakeElement<TRectEntity>();
        view->SetByDoubleRect({x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight});
        window->SetElementForProjection(view.get());
        QCoreApplication::processEvents();
        Pump();
        const TRect pixels =
            window->GetProjection()->GetPageRect(area->GetMinX(), area->GetMinY(), area->GetMaxX(), area->GetMaxY());
        const QRect standOnScreen = QRect(QPoint(pixels.Left, pixels.Top), QPoint(pixels.Right, pixels.Bottom))
                                        .normalized()
                                        .translated(imageOnScreen.topLeft());
        ASSERT_TRUE(standOnScreen.contains(imageOnScreen.center(), false) ||
                    standOnScreen.intersects(QRect(imageOnScreen.center() - QPoint(40, 40), QSize(80, 80))))
            << "the stand lies in the middle of the map: " << Text(standOnScreen) << " in " << Text(imageOnScreen);
        const TPoint click = window->GetProjection()->GetPagePoint(x, y);
        QRect dialogFrame;
        std::string title;
        ModalAnswerer closer([&](QWidget* modal) {
            title = modal->windowTitle().toStdString();
            dialogFrame = modal->frameGeometry();
            modal->close();
        });
        QTest::mouseClick(window->GetGraphicForm()->GetImage(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(click.X, click.Y));
        Pump();
        ASSERT_EQ(closer.titles.size(), 1u);
        EXPECT_EQ(title, "Porostní skupina") << "the stand attribute dialog";
        EXPECT_TRUE(screen.contains(dialogFrame)) << Text(dialogFrame) << " on " << Text(screen);
        EXPECT_FALSE(dialogFrame.intersects(standOnScreen))
            << "beside the stand, not over it: " << Text(dialogFrame) << " over " << Text(standOnScreen);
    });
}

TEST_F(WindowGeometry, TheRoadDialogOpenedLowOnTheMapLiesWholeOnTheScreen)
{
    OnEachScreen({kSmall, kLarge}, [&](std::size_t index) {
        if (!StartFilling(index == 0 ? kSmall : kLarge))
            return;
        TGraphicForm* window = Window();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(TriggerAction("Editace", "Silnice"), nullptr);
        TGraphic_Form* form = window->GetGraphicForm();
        const int w = form->GetImageWidth();
        const int h = form->GetImageHeight();
        // The road drawn towards the lower right corner; the right button there opens its dialog at the cursor.
        const QPoint pixels[] = {{w / 2, h / 2}, {w - 40, h - 12}};
        for (const QPoint& pixel : pixels)
        {
            QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
            Pump();
        }
        QRect dialogFrame;
        std::string title;
        ModalAnswerer closer([&](QWidget* modal) {
            title = modal->windowTitle().toStdString();
            dialogFrame = modal->frameGeometry();
            modal->close();
        });
        QCursor::setPos(form->GetImage()->mapToGlobal(pixels[1]));
        QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, pixels[1]);
        Pump();
        ASSERT_FALSE(closer.titles.empty()) << "the right button opens the road's dialog";
        EXPECT_TRUE(screen.contains(dialogFrame)) << title << ": " << Text(dialogFrame) << " on " << Text(screen);
    });
}

TEST_F(WindowGeometry, ThePrintViewerStaysInFrontAfterItsPrinterSetup)
{
    OnEachScreen({kSmall, kLarge}, [&](std::size_t index) {
        if (!StartFilling(index == 0 ? kSmall : kLarge))
            return;
        ASSERT_NE(TriggerAction("Lesní mapa", "Porostní mapa"), nullptr);
        ASSERT_NE(TriggerAction("Výstupy", "Tisk"), nullptr);
        TStandardImageForm* viewer = nullptr;
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<TStandardImageForm*>(shown); form && form->isVisible() && form->GetManager())
                viewer = form;
        ASSERT_NE(viewer, nullptr) << "Tisk shows the sheet in a viewer";
        QAction* setup = nullptr;
        for (QAction* menu : viewer->menuBar()->actions())
            if (menu->menu() && menu->text() == "&Tisk")
                for (QAction* item : menu->menu()->actions())
                    if (item->text() == QString::fromUtf8("&Nastavení"))
                        setup = item;
        ASSERT_NE(setup, nullptr) << "Tisk → Nastavení in the viewer's menu";
        const QWidget* setupOwner = nullptr;
        ModalAnswerer closer([&](QWidget* modal) {
            setupOwner = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
            modal->close();
        });
        setup->trigger();
        Pump();
        QCoreApplication::processEvents();
        ASSERT_EQ(closer.titles.size(), 1u) << "the printer setup opened";
        EXPECT_EQ(setupOwner, viewer) << "the setup opens in front of the viewer it was asked from";
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), viewer) << "the viewer, not the main window, is in front after it";
        EXPECT_TRUE(InFrontOf(*viewer, *tool->GetMainForm()));
        EXPECT_TRUE(screen.contains(viewer->frameGeometry())) << Text(viewer->frameGeometry());
    });
}

// --- A palette the user or a script put somewhere ---

TEST_F(WindowGeometry, APaletteStaysWhereTheUserOrAScriptPutItAndComesBackWhenOffEveryScreen)
{
    OnEachScreen(
        {kSmall},
        [&](std::size_t) {
            if (!StartFilling(kSmall))
                return;
            ASSERT_EQ(QGuiApplication::screens().size(), 2) << "a second screen right of the laptop's";
            QRect second;
            for (const QScreen* other : QGuiApplication::screens())
                if (other != QGuiApplication::primaryScreen())
                    second = other->availableGeometry();
            const QRect mainScreen = tool->GetMainForm()->screen()->availableGeometry();

            // A script places the palette on the second screen before it first shows: it opens there.
            TFormTool* palette = Palette("okno.Left = " + std::to_string(second.left() + 200) + "\nokno.Top = 150\n");
            ASSERT_NE(palette, nullptr);
            QWidget* form = palette->GetForm();
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(form->isVisible());
            EXPECT_EQ(form->pos(), QPoint(second.left() + 200, 150)) << "where the script put it";
            EXPECT_TRUE(InFrontOf(*form, *tool->GetMainForm()));

            struct Put
            {
                const char* what;
                std::function<void()> put;
                bool staysPut;
            };
            const Put puts[] = {
                {"the user drags it elsewhere on the second screen", [&] { form->move(second.left() + 400, 300); },
                 true},
                {"a script moves it partly past the right edge of the main screen",
                 [&] {
                     palette->SetPropertyStringByName("Left", std::to_string(mainScreen.right() - 120));
                     palette->SetPropertyStringByName("Top", "80");
                 },
                 true},
                {"the user drags it back onto the main screen", [&] { form->move(100, 120); }, true},
                {"a script moves it far left of every screen",
                 [&] { palette->SetPropertyStringByName("Left", "-3000"); }, false},
                {"a script moves it below every screen", [&] { palette->SetPropertyStringByName("Top", "4000"); },
                 false},
            };
            for (const Put& put : puts)
            {
                SCOPED_TRACE(put.what);
                put.put();
                const QPoint where = form->pos();
                ShowAgain(*palette);
                ASSERT_TRUE(form->isVisible());
                if (put.staysPut)
                    EXPECT_EQ(form->pos(), where) << "left where it was put";
                else
                    EXPECT_TRUE(mainScreen.contains(form->frameGeometry()))
                        << "brought back whole onto the main window's screen: " << Text(form->frameGeometry());
                EXPECT_TRUE(InFrontOf(*form, *tool->GetMainForm()));
            }
        },
        true);
}

} // namespace
