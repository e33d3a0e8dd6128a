// The dialogs of the checks and repairs of the task Kontroly, once the stand map is built: their layer boxes offer
// the project's map layers, each once and by the Czech name the map's legend gives it, and the stand map's areas or
// lines come first; the layer chosen by that name is the one checked.
#include "ProgramOnDemo.h"


#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
        {"Podmínka", "Porostní skupiny", nullptr},     {"Úhly", "Porostní skupiny", nullptr},
        {"Délky", "Porostní linie", nullptr},          {"Body ploch", "Porostní skupiny", nullptr},
        {"Překryvy", "Porostní linie", nullptr},       {"Blízké vrcholy", "Porostní linie", nullptr},
        {"Nulové linie", "Porostní linie", nullptr},   {"Krátké linie", "Porostní linie", nullptr},
        {"Linie a plochy", "Porostní skupiny", "Porostní linie"},
        {"Přiblížení linií", "Porostní linie", nullptr}, {"Úhly v uzlech", "Porostní linie", nullptr},
        {"Překryvy ploch", "Porostní skupiny", nullptr},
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
                EXPECT_EQ(name.find('_'), std::string::npos) << "a layer's own name, not its Czech one";
                EXPECT_NE(name, "Chyby");
            }
        }
    }
}

TEST_F(CheckDialogLayers, TheLayerChosenByItsCzechNameIsTheOneChecked)
{
    RunScript("MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n");
    // Délky on the stand map's areas, chosen in the box by the name the legend gives them; a name typed as the
    // layer's own still reaches that layer.
    const std::pair<const char*, const char*> choices[] = {{"Porostní skupiny", "Porostní skupiny"},
                                                           {"Porostni_linie", "Porostní linie"}};
    for (const auto& [chosen, said] : choices)
    {
        SCOPED_TRACE(chosen);
        bool offered = false;
        ModalAnswerer answer([&](QWidget* dialog) {
            auto* box = dialog->findChild<QComboBox*>();
            ASSERT_NE(box, nullptr);
            offered = box->findText(QString::fromUtf8(said)) >= 0;
            box->setCurrentText(QString::fromUtf8(chosen));
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                if (edit->parent() != box)
                    edit->setText("1");
            auto* ok = dialog->findChild<QPushButton*>("b_OK");
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        ASSERT_NE(TriggerAction("Kontroly", "Délky"), nullptr);
        ASSERT_EQ(answer.titles.size(), 1u);
        EXPECT_TRUE(offered);
        EXPECT_EQ(tool->GetText().rfind(std::string("Kontrola délek úseků (") + said + "): ", 0), 0u)
            << tool->GetText();
    }
}

} // namespace
