// The program on the laptop screen (1024 × 768), as a forester meets it at the first start: the main window whole on
// the screen, the protocol window that the stand map's build opens leaving most of the map in sight, and the status
// line of Kontroly → Grafika a TAX read whole. The same at 1920 × 1080, where nothing may get smaller than it was.
#include "ProgramOnScreen.h"

#include "shell/TMainForm.h"
#include "shell/TMemoFormDevice.h"
#include "shell/TMevraImage.h"

#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <string>

namespace {

using app_tests::ChooseFolder;
using app_tests::ModalAnswerer;
using app_tests::ProgramOnScreen;

const QSize kSmall(1024, 768);
const QSize kLarge(1920, 1080);

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + ", " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " × " +
           std::to_string(r.height());
}

class SmallScreenLayout : public ProgramOnScreen
{
};

TEST_F(SmallScreenLayout, MainWindowProtocolAndStatusLineFitTheScreen)
{
    OnEachScreen({kSmall, kLarge}, [&](std::size_t index) {
        const QSize size = index == 0 ? kSmall : kLarge;
        if (!Start(size))
            return;
        TMainForm* main = tool->GetMainForm();
        ASSERT_TRUE(main->isVisible());
        EXPECT_TRUE(screen.contains(main->frameGeometry())) << Text(main->frameGeometry()) << " on " << Text(screen);

        // Lesní mapa → Porostní mapa writes to the protocol what did not fit.
        ASSERT_NE(TriggerAction("Lesní mapa", "Porostní mapa"), nullptr);
        ASSERT_NE(tool->GetProtocol(), nullptr) << "the build wrote its protocol";
        QWidget* protocol = tool->GetProtocol()->GetForm();
        ASSERT_TRUE(protocol && protocol->isVisible());
        TMevraImage* map = Window() ? Window()->GetGraphicForm()->GetImage() : nullptr;
        ASSERT_NE(map, nullptr);
        const QRect mapArea(map->mapToGlobal(QPoint(0, 0)), map->size());
        const QRect covered = mapArea.intersected(protocol->frameGeometry());
        const double share = static_cast<double>(covered.width()) * covered.height() /
                             (static_cast<double>(mapArea.width()) * mapArea.height());
        EXPECT_LE(share, 0.25) << "protocol " << Text(protocol->frameGeometry()) << " over map " << Text(mapArea);
        EXPECT_TRUE(screen.contains(protocol->frameGeometry())) << Text(protocol->frameGeometry());
        // Still a window to read in.
        EXPECT_GE(protocol->width(), 280);
        EXPECT_GE(protocol->height(), 150);

        // Kontroly → Grafika a TAX on the folder it offers: its status line is read whole.
        ModalAnswerer answers(ChooseFolder());
        ASSERT_NE(TriggerAction("Kontroly", "Grafika a TAX"), nullptr);
        Pump();
        const std::string said = tool->GetText();
        ASSERT_EQ(said.rfind("Soulad mapy a dat ", 0), 0u) << said;
        QLabel* status = nullptr;
        for (QLabel* label : main->statusBar()->findChildren<QLabel*>())
            if (label->text().toStdString() == said)
                status = label;
        ASSERT_NE(status, nullptr) << "the status line shows " << said;
        QCoreApplication::processEvents();
        EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->contentsRect().width())
            << said << " in " << status->contentsRect().width() << " px";
    });
}

} // namespace
