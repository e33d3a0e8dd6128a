// Kontroly → Seznam chyb after the checks of the task have run over the demo's stand map: one window lists every
// error element of the layer "Chyby", grouped by the check that found it, beside the map and not over the dialog
// of the next check.
#include "ProgramOnDemo.h"

#include "processing/TGeometryListForm.h"

#include <QListWidget>
#include <QScreen>
#include <QWindow>

#include <set>

namespace {

using app_tests::ModalAnswerer;

class FaultListComplete : public app_tests::ProgramOnDemo
{
protected:
    std::vector<TGeometryListForm*> ListWindows()
    {
        std::vector<TGeometryListForm*> lists;
        for (int i = 0; i < tool->ToolsCount(); ++i)
            if (auto* list = dynamic_cast<TGeometryListForm*>(tool->GetTool(i)))
                lists.push_back(list);
        return lists;
    }
};

TEST_F(FaultListComplete, OneWindowListsEveryErrorElementGroupedByItsCheckBesideTheMap)
{
    RunScript("MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n");
    TEntity* data = ProjectData();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->FindElementName("Porostni_skupiny"), nullptr);
    const std::string layers = "local lesnik = require(\"Lesnik\")\n"
                               "local linie = lesnik.Data():FindElementByName(\"Porostni_linie\")\n"
                               "local plochy = lesnik.Data():FindElementByName(\"Porostni_skupiny\")\n";
    for (const char* run : {"lesnik.KontrolaLiniiPloch(plochy, linie)", "lesnik.KontrolaPrekryvu(linie, \"0,01\")",
                            "lesnik.KontrolaPriblizeni(linie, \"0,5\")", "lesnik.KontrolaUhluVUzlech(linie, \"5\")",
                            "lesnik.KontrolaDelek(linie, \"0,5\")", "lesnik.KontrolaBoduPloch(plochy)",
                            "lesnik.KontrolaUhlu(plochy, \"91\", \"180\")"})
        RunScript(layers + run + "\n");

    // What the checks found: every error element of every collection of the layer, with its check.
    auto* errors = dynamic_cast<TEntity*>(data->FindElementName("Chyby"));
    ASSERT_NE(errors, nullptr);
    std::set<const TElement*> found;
    std::vector<std::string> headings;
    for (int c = 0; c < errors->ElementsCount(); ++c)
        if (auto* collection = dynamic_cast<TEntity*>(errors->Get(c)); collection && collection->ElementsCount() > 0)
        {
            headings.push_back(collection->GetName() + " (" + std::to_string(collection->ElementsCount()) + ")");
            for (int i = 0; i < collection->ElementsCount(); ++i)
                found.insert(collection->Get(i));
        }
    ASSERT_GE(headings.size(), 4u) << "the demo's planted faults are found by several checks";

    // Twice: the second call fills the window already open.
    for (int call = 0; call < 2; ++call)
        ASSERT_NE(TriggerAction("Kontroly", "Seznam chyb"), nullptr);
    const std::vector<TGeometryListForm*> lists = ListWindows();
    ASSERT_EQ(lists.size(), 1u) << "one window for all checks";
    TGeometryList_Form* form = lists.front()->GetListForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    std::vector<std::string> listedHeadings;
    std::set<const TElement*> listed;
    for (int row = 0; row < form->List->count(); ++row)
        if (const TElement* element = form->ElementAt(row))
            listed.insert(element);
        else
            listedHeadings.push_back(form->List->item(row)->text().toStdString());
    EXPECT_EQ(listedHeadings, headings);
    EXPECT_EQ(listed, found);
    EXPECT_EQ(form->List->count(), static_cast<int>(found.size() + headings.size()));

    // Beside the map, whole on its screen, and no window over every other: a window of the map, which the dialog of
    // the next check (a newer window of the program) covers, not the other way round.
    EXPECT_FALSE(form->GetStayOnTop());
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form->frameGeometry())) << "the list lies whole on the screen";
    ASSERT_NE(form->windowHandle(), nullptr);
    QWidget* map = Window()->GetForm()->window();
    EXPECT_EQ(form->windowHandle()->transientParent(), map->windowHandle()) << "it goes with the map window";
    const QRect mapOnScreen(Window()->GetForm()->mapToGlobal(QPoint(0, 0)), Window()->GetForm()->size());
    EXPECT_GT(form->frameGeometry().center().x(), mapOnScreen.center().x()) << "at the map's edge, not its middle";

    // The next check's dialog still opens and answers.
    ModalAnswerer answer([](QWidget* dialog) { dialog->close(); });
    ASSERT_NE(TriggerAction("Kontroly", "Překryvy"), nullptr);
    EXPECT_EQ(answer.titles, std::vector<std::string>{"Kontrola překryvů linií"});
}

} // namespace
