// The shipped root, the outputs task: the stand map's sheet and its print.
#include "ShippedRoot.h"

#include "dunel/TDunelElement.h"
#include "mapdoc/interprets/TDesktop.h"
#include "persistence/TStreamLoader.h"
#include "shell/TStandardImageForm.h"
#include "space/TDynamicProperties.h"
#include "shell/TFormToolManager.h"

#include <gtest/gtest.h>

using namespace app_tests;

namespace fs = std::filesystem;

/// The map sheet of the stand map that Výstupy → Tisk do PDF prints, made from the root's template.
using ShippedMapSheet = ShippedRoot;

TEST_F(ShippedMapSheet, TheStandMapsSheetFramesTheMapShownAtAUsualScaleWithTheGridAndTheLegendOfItsLayers)
{
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
              "local data = lesnik.Data()\n"
              "local vlastniku = data.OwnersCount\n"
              "local list = lesnik.ListPorostniMapy()\n"
              "assert(list, \"mapový list nevznikl\")\n"
              "local ramec = list:FindElementByName(\"MAIN\")\n"
              "local mapy = World.ObjectModel:FindElementByName(\"MAPS\")\n"
              "assert(ramec.Model == mapy.ActualMap, \"rám neukazuje mapu okna\")\n"
              "local linie = data:FindElementByName(\"Porostni_linie\")\n"
              "assert(ramec.ModelMinX <= linie.MinX and ramec.ModelMaxX >= linie.MaxX, \"mapa přesahuje rám\")\n"
              "assert(ramec.ModelMinY <= linie.MinY and ramec.ModelMaxY >= linie.MaxY, \"mapa přesahuje rám\")\n"
              "local sitRamec = list:FindElementByName(\"SIT\")\n"
              "assert(sitRamec.ModelCenterX == ramec.ModelCenterX and sitRamec.ModelMinY == ramec.ModelMinY,\n"
              "    \"síť neleží na mapě\")\n"
              "local sit = sitRamec.Model:FindElementByClass(\"TCross\")\n"
              "local radky = list:FindElementByName(\"Legenda\"):FindElementByName(\"GES\")\n"
              "local popisky = {}\n"
              "for i = 0, radky.Count - 1 do popisky[#popisky + 1] = radky:Get(i).Value end\n"
              "MainTool.Text = string.format(\"%.3f x %.3f|%s|%s|%g|%s\", list.Width, list.Height,\n"
              "    list:FindElementByName(\"Meritko\").Text, list:FindElementByName(\"Projekt\").Text,\n"
              "    sit.Width / ramec.Scale, table.concat(popisky, \";\"))\n"
              "free(list)\n"
              "assert(data.OwnersCount == vlastniku, \"data projektu zůstala v listu\")\n"
              "assert(lesnik.Data() == data and data.Count > 0)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_TRUE(scene.notifier->GetShown().empty()) << scene.notifier->GetShown().front().text;
    // The demo's stand map is 3 km wide: at 1 : 10 000 it fits the frame's 32 cm. The legend gives the map's
    // classes first (the old map's stands by their colours, named in words, the stand lines), then the stand map's
    // other layers.
    EXPECT_EQ(tool->GetText(), "0.420 x 0.297|Měřítko 1 : 10 000|Ukázkový projekt|0.05|"
                               "Porosty – tmavě zelená;Porosty – zelená;Porosty – světle zelená;Porostní linie;"
                               "Porostní skupiny;Hranice dílců;Hranice oddělení;Hranice lesní správy");
}

TEST_F(ShippedMapSheet, ThePrintActionShowsTheSheetInTheWindowItsPrintDialogPrintsFrom)
{
    TriggerAction("Lesní mapa", "Porostní mapa");
    TriggerAction("Výstupy", "Tisk");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    const TDesktop* shown = nullptr;
    const QWidget* sheetWindow = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TStandardImageForm*>(window); form && form->GetManager())
            if (auto* envelope = dynamic_cast<TEntity*>(form->GetManager()->GetInput()))
                if ((shown = dynamic_cast<TDesktop*>(envelope->FindElementClass(TDesktop::StaticClass()))))
                    sheetWindow = form;
    ASSERT_NE(shown, nullptr) << "a window shows the map sheet";
    EXPECT_EQ(shown->GetName(), "Porostní mapa");
    EXPECT_DOUBLE_EQ(shown->GetWidth(), 0.42);
    // Large enough to read the sheet in, and on a 1024 x 768 screen.
    const QRect frame = sheetWindow->frameGeometry();
    EXPECT_GE(frame.width(), 800);
    EXPECT_GE(frame.height(), 600);
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width()
                                                         << "x" << frame.height();
}
