// The dialogs of the checks and repairs of the task Kontroly, once the stand map is built: their layer boxes offer
// the project's map layers, each once, and the stand map's areas or lines come first.
#include "ProgramOnDemo.h"

#include "space/TGeometryElement.h"

#include <QComboBox>

#include <set>

namespace {

using app_tests::ModalAnswerer;

struct DialogCase
{
    const char* caption;     // the button of the task Kontroly
    const char* layer;       // what the dialog's layer box offers first
    const char* secondLayer; // the second layer box's first offer; null: the dialog has none
};

class CheckDialogLayers : public app_tests::ProgramOnDemo
{
protected:
    /// The names of the box's items, in order.
    static std::vector<std::string> Items(const QComboBox& box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box.count(); ++i)
            items.push_back(box.itemText(i).toStdString());
        return items;
    }
};

TEST_F(CheckDialogLayers, OfferTheMapLayersOnceEachWithTheStandMapFirst)
{
    RunScript("MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n");
    TEntity* data = ProjectData();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->FindElementName("Porostni_linie"), nullptr);
    const DialogCase cases[] = {
        {"Podmínka", "Porostni_skupiny", nullptr},     {"Úhly", "Porostni_skupiny", nullptr},
        {"Délky", "Porostni_linie", nullptr},          {"Body ploch", "Porostni_skupiny", nullptr},
        {"Překryvy", "Porostni_linie", nullptr},       {"Blízké vrcholy", "Porostni_linie", nullptr},
        {"Nulové linie", "Porostni_linie", nullptr},   {"Krátké linie", "Porostni_linie", nullptr},
        {"Linie a plochy", "Porostni_skupiny", "Porostni_linie"},
        {"Přiblížení linií", "Porostni_linie", nullptr}, {"Úhly v uzlech", "Porostni_linie", nullptr},
        {"Překryvy ploch", "Porostni_skupiny", nullptr},
    };
    for (const DialogCase& dialogCase : cases)
    {
        SCOPED_TRACE(dialogCase.caption);
        std::vector<std::vector<std::string>> offered;
        std::vector<std::string> chosen;
        ModalAnswerer answer([&](QWidget* dialog) {
            for (const QComboBox* box : dialog->findChildren<QComboBox*>())
            {
                offered.push_back(Items(*box));
                chosen.push_back(box->currentText().toStdString());
            }
            dialog->close();
        });
        ASSERT_NE(TriggerAction("Kontroly", dialogCase.caption), nullptr);
        ASSERT_EQ(answer.titles.size(), 1u);
        ASSERT_EQ(offered.size(), dialogCase.secondLayer ? 2u : 1u);
        EXPECT_EQ(chosen[0], dialogCase.layer);
        if (dialogCase.secondLayer)
        {
            EXPECT_EQ(chosen[1], dialogCase.secondLayer);
        }
        for (const std::vector<std::string>& items : offered)
        {
            EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size()) << "a name offered twice";
            for (const std::string& name : items)
            {
                SCOPED_TRACE(name);
                auto* layer = dynamic_cast<TEntity*>(data->FindElementName(name));
                ASSERT_NE(layer, nullptr) << "only the project's layers";
                ASSERT_GT(layer->ElementsCount(), 0);
                EXPECT_NE(dynamic_cast<TGeometryElement*>(layer->Get(0)), nullptr) << "a layer of map objects";
                EXPECT_NE(name, "Chyby");
            }
        }
    }
}

} // namespace
