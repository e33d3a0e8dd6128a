// The program's windows on the laptop screen (1024 × 768) and on a large one: Seznam chyb opens beside the map below
// the task bars and left of the legend, so their buttons and rows stay in reach; the protocol and the other side
// windows stay in front of the program's window only, never over a dialog; the floating bars and the Dunel form are
// titled by what they do.
#include "ProgramOnScreen.h"

#include "processing/TGeometryListForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMainForm.h"
#include "shell/TMemoFormDevice.h"

#include <QDockWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app_tests::ProgramOnScreen;

const QSize kSmall(1024, 768);
const QSize kLarge(1920, 1080);

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + ", " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " × " +
           std::to_string(r.height());
}

class WindowsOverOwner : public ProgramOnScreen
{
protected:
    TGeometryList_Form* ErrorList()
    {
        for (int i = 0; i < tool->ToolsCount(); ++i)
            if (auto* list = dynamic_cast<TGeometryListForm*>(tool->GetTool(i)))
                return list->GetListForm();
        return nullptr;
    }
};

TEST_F(WindowsOverOwner, SeznamChybLeavesTheTaskBarsAndTheLegendInSight)
{
    OnEachScreen({kSmall, kLarge}, [&](std::size_t index) {
        if (!Start(index == 0 ? kSmall : kLarge))
            return;
        ASSERT_NE(TriggerAction("Lesní mapa", "Porostní mapa"), nullptr);
        RunScript("local lesnik = require(\"Lesnik\")\n"
                  "lesnik.KontrolaUhlu(lesnik.Data():FindElementByName(\"Porosty\"), \"91\", \"180\")\n");
        // Kontroly is the task chosen: its bar of buttons floats over the map.
        ASSERT_NE(TriggerAction("Kontroly", "Seznam chyb"), nullptr);
        TGeometryList_Form* list = ErrorList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        const QRect listFrame = list->frameGeometry();
        EXPECT_TRUE(screen.contains(listFrame)) << Text(listFrame);
        TMevraForm* mapForm = Window()->GetForm();
        std::vector<std::string> titles;
        for (QToolBar* bar : mapForm->findChildren<QToolBar*>())
            if (bar->isWindow() && bar->isVisible())
            {
                titles.push_back(bar->windowTitle().toStdString());
                EXPECT_FALSE(listFrame.intersects(bar->frameGeometry()))
                    << "Seznam chyb " << Text(listFrame) << " covers the bar " << bar->windowTitle().toStdString()
                    << " " << Text(bar->frameGeometry());
            }
        EXPECT_EQ(titles, (std::vector<std::string>{"Úlohy", "Nástroje úlohy"})) << "the floating bars in words";
        if (auto* legend = mapForm->findChild<QDockWidget*>(TGraphic_Form::kLegendPanelName);
            legend && legend->isVisible())
        {
            const QRect legendArea(legend->mapToGlobal(QPoint(0, 0)), legend->size());
            EXPECT_FALSE(listFrame.intersects(legendArea))
                << "Seznam chyb " << Text(listFrame) << " covers the legend " << Text(legendArea);
        }
    });
}

TEST_F(WindowsOverOwner, NoSideWindowStaysOverEveryWindow)
{
    OnEachScreen({kSmall}, [&](std::size_t) {
        if (!Start(kSmall))
            return;
        ASSERT_NE(TriggerAction("Lesní mapa", "Porostní mapa"), nullptr);
        ASSERT_NE(tool->GetProtocol(), nullptr) << "the build wrote its protocol";
        // A window kept over every window would cover the dialogs the user answers (the property inspector, Zápis
        // porostů, the questions): the side windows stay only in front of the program's window.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                    << window->objectName().toStdString() << " \"" << window->windowTitle().toStdString() << "\"";
    });
}

} // namespace
